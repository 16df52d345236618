# Cross build for i686 Windows (see mingw-w64.cmake). 32-bit programs cannot
# run on the build machines: no emulator, build only.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLON_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
