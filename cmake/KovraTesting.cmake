# GoogleTest and CTest for every target.
#
# kovra_add_gtest(NAME SOURCES... [LIBS libs...])
#   Builds a GoogleTest executable (linked with gtest_main) and registers it with CTest
#   where this build's programs can run: natively, and for win64 under Wine. The win32
#   build registers none (32-bit code cannot run here) and builds them only on request.
#
# KOVRA_TESTS_RUN is true where tests are registered. In the win64 build,
# CMAKE_CROSSCOMPILING_EMULATOR is the Wine runner (scripts/wine-run.sh, a list of words);
# CTest puts it in front of every test command that is an executable target, and a test
# that starts a Windows program some other way puts ${CMAKE_CROSSCOMPILING_EMULATOR}
# in front of it itself.

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest's sources; built here with the cross compiler, out of `all`
  # unless a test links it.
  set(KOVRA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows builds")
  if(NOT EXISTS "${KOVRA_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${KOVRA_GTEST_SOURCE_DIR} (install googletest)")
  endif()
  set(INSTALL_GTEST OFF)
  set(BUILD_GMOCK ON)
  add_subdirectory("${KOVRA_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      bash "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh" --state "${CMAKE_BINARY_DIR}/wine")
endif()

if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(KOVRA_TESTS_RUN ON)
else()
  set(KOVRA_TESTS_RUN OFF)
endif()

function(kovra_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(KOVRA_TESTS_RUN)
    add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  else()
    # Nothing can run them: built on request only (`cmake --build ... --target NAME`).
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  if(KOVRA_TESTS_RUN)
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()
