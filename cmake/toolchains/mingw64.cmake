# 64-bit Windows, cross-built with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORBIVIEW_MINGW_TRIPLE x86_64-w64-mingw32)
set(ORBIVIEW_DEPS_TARGET mingw64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
