# Test helpers: one throwaway MariaDB server for the whole ctest run, started and stopped by CTest
# fixtures, in a directory of this build tree (two build trees never share a server or a port).
set(ARDENO_TEST_SERVER_DIR ${CMAKE_BINARY_DIR}/test-server)

add_test(NAME db_server_start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/dbserver.sh start ${ARDENO_TEST_SERVER_DIR})
set_tests_properties(db_server_start PROPERTIES FIXTURES_SETUP db_server)
add_test(NAME db_server_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/dbserver.sh stop ${ARDENO_TEST_SERVER_DIR})
set_tests_properties(db_server_stop PROPERTIES FIXTURES_CLEANUP db_server)

# The store database on a throwaway three-node Galera cluster (scripts/galera.sh), for the tests that prove
# the program on a cluster; its tests run one at a time (they stop and kill nodes).
set(ARDENO_TEST_CLUSTER_DIR ${CMAKE_BINARY_DIR}/test-cluster)
add_test(NAME db_cluster_start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/galera.sh start ${ARDENO_TEST_CLUSTER_DIR} 3)
set_tests_properties(db_cluster_start PROPERTIES FIXTURES_SETUP db_cluster RESOURCE_LOCK db_cluster)
add_test(NAME db_cluster_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/galera.sh stop ${ARDENO_TEST_CLUSTER_DIR})
set_tests_properties(db_cluster_stop PROPERTIES FIXTURES_CLEANUP db_cluster RESOURCE_LOCK db_cluster)

# The environment of a test run against the cluster instead of the single server.
set(ARDENO_CLUSTER_TEST_ENV
    "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ARDENO_TEST_SERVER=${ARDENO_TEST_CLUSTER_DIR}/client.ini"
    "ARDENO_TEST_CLUSTER=${ARDENO_TEST_CLUSTER_DIR};ARDENO_GALERA=${CMAKE_SOURCE_DIR}/scripts/galera.sh")

# ardeno_add_test(name SOURCES ... LIBS ... [DB|CLUSTER] [LOCKS ...]) — one GoogleTest binary, run as one
# ctest test. LOCKS: resources it must not share with another test at the same time (machine_load: the
# runs of sixteen workstations, which time out when two of them share two cores).
# DB: the test needs the server; it gets its own fresh databases (see tests/support/TestDatabase.h).
# CLUSTER: the same on the three-node cluster.
function(ardeno_add_test name)
  cmake_parse_arguments(ARG "DB;CLUSTER" "" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ardeno_autogen_when_needed(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ardeno_testsupport ${ARG_LIBS} ardeno_warnings)
  ardeno_precompiled(${name} TESTS)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(ARG_DB)
    list(APPEND env "ARDENO_TEST_SERVER=${ARDENO_TEST_SERVER_DIR}/client.ini")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED db_server)
  endif()
  set(locks ${ARG_LOCKS})
  if(ARG_CLUSTER)
    set(env "${ARDENO_CLUSTER_TEST_ENV}")
    list(APPEND locks db_cluster machine_load)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED db_cluster)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()
