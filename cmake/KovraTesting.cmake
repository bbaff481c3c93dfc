# kovra_add_gtest(NAME SOURCES... [LIBS libs...])
# Builds a GoogleTest executable and registers it with CTest. When cross-compiling,
# CMAKE_CROSSCOMPILING_EMULATOR (the Wine runner) is used by CTest automatically.
find_package(GTest REQUIRED)

function(kovra_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
endfunction()
