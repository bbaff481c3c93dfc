# 32-bit Windows (i686-w64-mingw32): the program for users. Built and linked, never run here.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KOVRA_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
