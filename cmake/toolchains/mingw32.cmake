# 32-bit Windows, cross-built with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ORBIVIEW_MINGW_TRIPLE i686-w64-mingw32)
set(ORBIVIEW_DEPS_TARGET mingw32)
# SSE2 arithmetic rather than the x87's extended precision, so that the view geometry and the
# kernel compute the same doubles as on 64-bit systems.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
