# Build helpers shared by the folders of the project.

# orbiview_test(NAME SOURCES file... LIBS lib...): one GoogleTest executable, its cases run by CTest.
function(orbiview_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# orbiview_stamp_offset(TARGET): after each link, stores the executable's final size in its offset
# slot (src/shell/ContainerOffset.h), where the readers of its player files find their container.
function(orbiview_stamp_offset target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND stamp-offset $<TARGET_FILE:${target}>
    COMMENT "Stamping the container offset of ${target}"
    VERBATIM)
endfunction()
