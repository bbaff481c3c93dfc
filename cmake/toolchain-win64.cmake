# 64-bit Windows (x86_64-w64-mingw32): the Windows build whose tests run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KOVRA_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
