# Build helpers shared by the folders of the project.

# orbiview_test(NAME [WINDOWS] SOURCES file... LIBS lib...): one GoogleTest executable, its cases
# run by CTest. A cross-built one runs whole, once, under the build's emulator: each start of Wine
# costs most of a second. WINDOWS: it makes real windows, so it runs on a private display.
function(orbiview_test name)
  cmake_parse_arguments(T "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(CMAKE_CROSSCOMPILING AND T_WINDOWS)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-display.sh
                                  ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# orbiview_strip_debug_info(TARGET): after each link, moves the executable's debug information into
# TARGET.debug beside it, so that the player files made of it carry none. Call it before
# orbiview_stamp_offset: the stamp holds the final size.
function(orbiview_strip_debug_info target)
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${file}.debug ${file}
    COMMENT "Moving the debug information of ${target} into its own file"
    VERBATIM)
endfunction()

# orbiview_stamp_offset(TARGET): after each link, stores the executable's final size in its offset
# slot (src/shell/ContainerOffset.h), where the readers of its player files find their container.
# The stamper runs on the build machine (tools/stamp-offset), also in a cross build.
function(orbiview_stamp_offset target)
  if(CMAKE_CROSSCOMPILING)
    set(stamper ${CMAKE_BINARY_DIR}/host-tools/stamp-offset)
  else()
    set(stamper $<TARGET_FILE:stamp-offset>)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${stamper} $<TARGET_FILE:${target}>
    COMMENT "Stamping the container offset of ${target}"
    VERBATIM)
  add_dependencies(${target} stamp-offset)
endfunction()
