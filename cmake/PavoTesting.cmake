# pavo_unit_test(<name> SOURCES ... LINK ...): a GoogleTest binary whose cases
# CTest lists one by one, labelled "unit". The sanitizer run builds only the
# programs pavo_native_test_program names, and runs the "unit" tests but the
# page scripts' and the SDK's, which run no native code.
function(pavo_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
  pavo_target_defaults(${name})
  # The code under test keeps the build's optimisation; the test bodies, long
  # tables of cases, are compiled without, in two thirds of the time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
  pavo_native_test_program(${name})
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()

# A program of our own code that a native unit test runs.
function(pavo_native_test_program target)
  set_property(GLOBAL APPEND PROPERTY PAVO_NATIVE_TEST_PROGRAMS ${target})
endfunction()

# native_tests: every program the native unit tests run, and nothing else (the
# sanitizer build's one target). Called once all folders are added.
function(pavo_add_native_tests_target)
  get_property(programs GLOBAL PROPERTY PAVO_NATIVE_TEST_PROGRAMS)
  add_custom_target(native_tests)
  if(programs)
    add_dependencies(native_tests ${programs})
  endif()
endfunction()
