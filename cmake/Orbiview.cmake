# Build helpers shared by the folders of the project.

# orbiview_test(NAME SOURCES file... LIBS lib...): one GoogleTest executable, its cases run by CTest.
function(orbiview_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
