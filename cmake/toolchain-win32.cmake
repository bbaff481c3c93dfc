# 32-bit Windows (i686-w64-mingw32): the programs for users. Their tests run under 32-bit Wine
# where the machine executes 32-bit code (-DKOVRA_HOST_RUNS_32BIT=ON); else built and linked only.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KOVRA_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
