# The Debian package (cpack -G DEB in the build tree):
#   /usr/lib/ardeno/Ardeno           the executable (it reads Admin.ini beside itself)
#   /usr/lib/ardeno/Admin.ini        a link to /etc/ardeno/Admin.ini, the store's configuration
#   /etc/ardeno/Admin.ini            a copy of Admin.ini.example to fill in (kept on upgrades)
#   /usr/bin/ardeno                  the launcher (the menu entry starts it without arguments)
#   /usr/share/applications/ardeno.desktop and the icon
#   /usr/share/doc/ardeno/           README.md, Admin.ini.example and the user guide
#   /usr/share/ardeno/schema/        the databases' DDL, fiscal code lists and demo data, for a new store
# The runtime libraries become dependencies by name through dpkg-shlibdeps.
include(GNUInstallDirs)

install(TARGETS ardeno RUNTIME DESTINATION lib/ardeno COMPONENT ardeno)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/ardeno.sh DESTINATION bin RENAME ardeno)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK /etc/ardeno/Admin.ini ${CMAKE_BINARY_DIR}/packaging/Admin.ini SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/Admin.ini DESTINATION lib/ardeno)
install(FILES ${CMAKE_SOURCE_DIR}/Admin.ini.example DESTINATION /etc/ardeno RENAME Admin.ini)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ardeno.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ardeno.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/Admin.ini.example DESTINATION share/doc/ardeno)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/ardeno OPTIONAL)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/schema/ DESTINATION share/ardeno/schema FILES_MATCHING PATTERN "*.sql")

file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/ardeno/Admin.ini\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ardeno)
set(CPACK_PACKAGE_VENDOR "Ardeno")
set(CPACK_PACKAGE_CONTACT "Ardeno <suporte@ardeno.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "product registry and stock control of a chain of retail stores")
set(CPACK_PACKAGE_DESCRIPTION
    "Product search and editing with bar codes, prices and the Brazilian fiscal classification, stock history, exchanges, transfers between stores, manufacture, stock adjustments, reports (print, PDF and spreadsheet), labels and the stock position for the accountant, on MySQL/MariaDB databases shared with the other programs of the suite.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries: the reports' font, and Qt's own texts in Brazilian Portuguese (standard buttons,
# file and print dialogs, date pickers).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-server, cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
set(CPACK_STRIP_FILES ON)
include(CPack)
