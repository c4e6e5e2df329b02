# Shared by the Windows toolchains: mingw-w64 with posix threads, everything linked statically so
# that the programs need no DLL of the compiler's. Set ORBIVIEW_MINGW_TRIPLE and
# ORBIVIEW_DEPS_TARGET before including.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ORBIVIEW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBIVIEW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBIVIEW_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ORBIVIEW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# The libraries that scripts/build-deps.sh builds for this target are found like the system's.
get_filename_component(ORBIVIEW_DEPS_PREFIX
  ${CMAKE_CURRENT_LIST_DIR}/../../build/deps/${ORBIVIEW_DEPS_TARGET} ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH ${ORBIVIEW_DEPS_PREFIX})
# Tests and build steps that run a Windows program run it under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tests/support/wine-run.sh)
