# GoogleTest and CTest for every target.
#
# kovra_add_gtest(NAME SOURCES... [LIBS libs...])
#   Builds a GoogleTest executable (linked with gtest_main) and registers it with CTest
#   where this build's programs can run: natively, win64 under Wine, and the 32-bit builds as
#   KOVRA_HOST_RUNS_32BIT says: where it is on, native32 directly and win32 under 32-bit Wine;
#   where it is off, native32 under qemu-i386, and win32 registers none and builds them only
#   on request.
#
# kovra_program_command(VAR TARGET)
#   Sets VAR to a command that runs the program TARGET of this build from a script or another
#   program: the program itself, or in native32 a small script beside it that starts it under
#   the emulator (qemu-i386, or `env` where the machine runs 32-bit programs).
#
# KOVRA_TESTS_RUN is true where tests are registered. In the Windows builds that run tests,
# CMAKE_CROSSCOMPILING_EMULATOR is the Wine runner (scripts/wine-run.sh, a list of words);
# CTest puts it in front of every test command that is an executable target, and a test
# that starts a Windows program some other way puts ${CMAKE_CROSSCOMPILING_EMULATOR}
# in front of it itself.

# Read by toolchain-native32.cmake too. scripts/test.sh sets it from a probe of this machine.
option(KOVRA_HOST_RUNS_32BIT "This machine executes 32-bit x86 programs: native32's tests run directly and win32's under 32-bit Wine" OFF)

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest's sources; built here with the build's own compiler, out of `all`
  # unless a test links it.
  set(KOVRA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross builds")
  if(NOT EXISTS "${KOVRA_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${KOVRA_GTEST_SOURCE_DIR} (install googletest)")
  endif()
  set(INSTALL_GTEST OFF)
  set(BUILD_GMOCK ON)
  add_subdirectory("${KOVRA_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(library gtest gtest_main gmock gmock_main)
    target_compile_options(${library} PRIVATE -O0)  # as the tests' own sources (kovra_add_gtest)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING AND WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR
   AND (CMAKE_SIZEOF_VOID_P EQUAL 8 OR KOVRA_HOST_RUNS_32BIT))
  # The runner picks the 64-bit or the 32-bit Wine from the program.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      bash "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh" --state "${CMAKE_BINARY_DIR}/wine")
endif()

if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(KOVRA_TESTS_RUN ON)
else()
  set(KOVRA_TESTS_RUN OFF)
endif()

function(kovra_program_command var target)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT WIN32)
    set(wrapper ${CMAKE_BINARY_DIR}/emulated/${target})
    get_property(made GLOBAL PROPERTY KOVRA_EMULATED_${target})
    if(NOT made)
      list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
      file(GENERATE OUTPUT ${wrapper}
        CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      set_property(GLOBAL PROPERTY KOVRA_EMULATED_${target} ON)
    endif()
    set(${var} ${wrapper} PARENT_SCOPE)
  else()
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()

function(kovra_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(KOVRA_TESTS_RUN)
    add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  else()
    # Nothing can run them: built on request only (`cmake --build ... --target NAME`).
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  # The test's own sources unoptimised: they compile in half the time of the build's level or less
  # (GoogleTest's macros and the sanitizers make them the bulk of each build; -O0 takes 10-30% less
  # than -Og), and the code under test keeps the build's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  if(KOVRA_TESTS_RUN)
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()
