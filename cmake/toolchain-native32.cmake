# 32-bit x86 Linux (g++ -m32): the portable libraries and their tests with 32-bit pointers,
# size_t and long, as the users' 32-bit program has them. Its programs run under the emulator that
# CTest and custom commands put in front: qemu-i386, or where the machine executes 32-bit code
# (-DKOVRA_HOST_RUNS_32BIT=ON) `env`, which runs them as they are (CMake runs a cross build's
# programs only through an emulator). Optimised with assertions on; no sanitizers.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")

# Release without NDEBUG: the asserts stay in.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(CMAKE_C_FLAGS_RELEASE "-O2" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "")

if(KOVRA_HOST_RUNS_32BIT)
  find_program(KOVRA_ENV env REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KOVRA_ENV})
else()
  find_program(KOVRA_QEMU_I386 qemu-i386 REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KOVRA_QEMU_I386})
endif()
