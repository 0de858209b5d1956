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

# What Debian asks of every package: the copyright, the (native) changelog compressed without a time
# stamp, and a manual page for the command.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/ardeno)
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(source changelog ardeno.1)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/${source}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/${source} > ${CMAKE_BINARY_DIR}/packaging/${source}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source}
    VERBATIM)
endforeach()
add_custom_target(ardeno_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                                                  ${CMAKE_BINARY_DIR}/packaging/ardeno.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/ardeno)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ardeno.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ardeno)
set(CPACK_PACKAGE_VENDOR "Ardeno")
set(CPACK_PACKAGE_CONTACT "Ardeno <suporte@ardeno.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "product registry and stock control of a chain of retail stores")
set(CPACK_PACKAGE_DESCRIPTION
    "Product search and editing with bar codes, prices and the Brazilian fiscal\nclassification, stock history, exchanges, transfers between stores,\nmanufacture, stock adjustments, reports (print, PDF and spreadsheet), labels\nand the stock position for the accountant, on MySQL/MariaDB databases shared\nwith the other programs of the suite.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries: the reports' font, and Qt's own texts in Brazilian Portuguese (standard buttons,
# file and print dialogs, date pickers).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-translations-l10n, adduser")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-server, cups")
# The maintainer scripts give the configuration to root and the group "ardeno" (0640), and take that
# rule back on purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles ${CMAKE_SOURCE_DIR}/packaging/postinst
                                       ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
