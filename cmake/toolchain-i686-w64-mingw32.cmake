# Cross build for i686 Windows (see mingw-w64.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLON_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Test programs are run through Wine when CTest runs them, as the x86_64
# ones are: wine64 hands a 32-bit program to Wine's 32-bit loader (wine32),
# in the same prefix. Where the machine runs no 32-bit programs, the Windows
# stage says so and does not run them.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
