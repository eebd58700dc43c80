# pavo_unit_test(<name> SOURCES ... LINK ...): a GoogleTest binary whose cases
# CTest lists one by one, labelled "unit" so the sanitizer run can pick them.
function(pavo_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
  pavo_target_defaults(${name})
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()
