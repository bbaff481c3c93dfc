# The tests whose programs clang builds: libFuzzer targets (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and ThreadSanitizer tests. Native build only, where clang is found.
#
# kovra_add_clang_test(NAME PROGRAM program SANITIZE fuzzer|thread
#                      [SOURCES files...] [LIBS libs...] [UNCOVERED libs...]
#                      [SECONDS s] [MAX_LEN bytes] [SEEDS folders...] [SEED_NAMES glob] [SEED_PREFIXES hex...]
#                      [ENVIRONMENT VAR=value...] TIMEOUT s)
#   Builds PROGRAM from SOURCES and the library targets LIBS (their own lists: no source is named
#   twice) in a clang build of this tree, <build>/clang-fuzzer or <build>/clang-thread, made as part
#   of this build (targets clang_fuzzers and clang_thread_tests), so that a test's TIMEOUT holds no
#   compiling. Every library there is compiled for its kind: fuzzer: coverage, AddressSanitizer and
#   UndefinedBehaviorSanitizer, but the UNCOVERED ones (for every fuzzer) the sanitizers alone;
#   thread: ThreadSanitizer. A second test of the same PROGRAM gives no SOURCES nor LIBS.
#   The test NAME: a fuzzer runs for SECONDS through scripts/run_fuzzer.sh in <binary dir>/NAME on
#   inputs of up to MAX_LEN bytes, from the files named SEED_NAMES (default all) of the SEEDS
#   folders, each once per SEED_PREFIXES entry (its bytes, in hex, put first) or as it is; a
#   ThreadSanitizer program is a test itself and stops at the first report. ENVIRONMENT is the
#   test's.

set(KOVRA_CLANG_BUILD "" CACHE STRING "Set in the clang builds this build makes: fuzzer or thread")
set_property(CACHE KOVRA_CLANG_BUILD PROPERTY STRINGS "" fuzzer thread)

# -gline-tables-only: a report's frames need file and line only (as the gcc sanitized build's -g1),
# and the CPU's template-heavy code compiles a tenth faster than with -g.
if(KOVRA_CLANG_BUILD STREQUAL "fuzzer")
  add_compile_options(-O1 -gline-tables-only -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  set(KOVRA_CLANG_PROGRAM_LINK -fsanitize=fuzzer,address,undefined)
elseif(KOVRA_CLANG_BUILD STREQUAL "thread")
  add_compile_options(-O1 -gline-tables-only -fsanitize=thread)
  set(KOVRA_CLANG_PROGRAM_LINK -fsanitize=thread)
elseif(NOT KOVRA_CLANG_BUILD STREQUAL "")
  message(FATAL_ERROR "KOVRA_CLANG_BUILD is fuzzer, thread or empty")
endif()

if(KOVRA_CLANG_BUILD)
  # What this clang build makes: the programs of its kind, nothing else.
  add_custom_target(kovra_clang_programs)
  # Once every folder is read, whatever their order, so that every library exists.
  function(kovra_uncover_libraries)
    get_property(libraries GLOBAL PROPERTY KOVRA_UNCOVERED_LIBRARIES)
    list(REMOVE_DUPLICATES libraries)
    foreach(library IN LISTS libraries)
      target_compile_options(${library} PRIVATE -fno-sanitize=fuzzer-no-link)
    endforeach()
  endfunction()
  cmake_language(DEFER CALL kovra_uncover_libraries)
elseif(NOT CMAKE_CROSSCOMPILING)
  find_program(KOVRA_CLANG NAMES clang-14 clang)
  find_program(KOVRA_CLANGXX NAMES clang++-14 clang++)
endif()

# The target of this build that makes the clang build of KIND.
function(kovra_clang_build kind target)
  if(TARGET ${target})
    return()
  endif()
  include(ExternalProject)
  set(launchers)
  foreach(language C CXX)
    if(CMAKE_${language}_COMPILER_LAUNCHER)
      list(APPEND launchers -DCMAKE_${language}_COMPILER_LAUNCHER=${CMAKE_${language}_COMPILER_LAUNCHER})
    endif()
  endforeach()
  ExternalProject_Add(${target}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/clang-${kind}
    PREFIX ${CMAKE_BINARY_DIR}/clang-${kind}-steps
    CMAKE_ARGS -DCMAKE_C_COMPILER=${KOVRA_CLANG} -DCMAKE_CXX_COMPILER=${KOVRA_CLANGXX}
               -DCMAKE_BUILD_TYPE=Release -DKOVRA_CLANG_BUILD=${kind} ${launchers}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target kovra_clang_programs
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
endfunction()

function(kovra_add_clang_test name)
  cmake_parse_arguments(ARG "" "PROGRAM;SANITIZE;SECONDS;MAX_LEN;SEED_NAMES;TIMEOUT"
                        "SOURCES;LIBS;UNCOVERED;SEEDS;SEED_PREFIXES;ENVIRONMENT" ${ARGN})
  if(NOT ARG_SANITIZE MATCHES "^(fuzzer|thread)$")
    message(FATAL_ERROR "kovra_add_clang_test(${name}): SANITIZE is fuzzer or thread")
  endif()
  if(KOVRA_CLANG_BUILD)
    if(KOVRA_CLANG_BUILD STREQUAL ARG_SANITIZE AND ARG_SOURCES)
      add_executable(${ARG_PROGRAM} EXCLUDE_FROM_ALL ${ARG_SOURCES})
      target_link_libraries(${ARG_PROGRAM} PRIVATE ${ARG_LIBS})
      target_link_options(${ARG_PROGRAM} PRIVATE ${KOVRA_CLANG_PROGRAM_LINK})
      add_dependencies(kovra_clang_programs ${ARG_PROGRAM})
      set_property(GLOBAL APPEND PROPERTY KOVRA_UNCOVERED_LIBRARIES ${ARG_UNCOVERED})
    endif()
    return()
  endif()
  if(CMAKE_CROSSCOMPILING OR NOT KOVRA_TESTS_RUN OR NOT KOVRA_CLANG OR NOT KOVRA_CLANGXX)
    return()
  endif()

  file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set(program ${CMAKE_BINARY_DIR}/clang-${ARG_SANITIZE}/${folder}/${ARG_PROGRAM})
  if(ARG_SANITIZE STREQUAL "fuzzer")
    kovra_clang_build(fuzzer clang_fuzzers)
    set(options --work ${CMAKE_CURRENT_BINARY_DIR}/${name} --seconds ${ARG_SECONDS} --max-len ${ARG_MAX_LEN})
    if(ARG_SEED_NAMES)
      list(APPEND options --seed-names ${ARG_SEED_NAMES})
    endif()
    foreach(prefix IN LISTS ARG_SEED_PREFIXES)
      list(APPEND options --seed-prefix ${prefix})
    endforeach()
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/run_fuzzer.sh ${options} ${program} ${ARG_SEEDS})
    # The longest tests of the build: CTest starts them first, so that the others fill the cores
    # beside them instead of one of them running alone at the end.
    set_tests_properties(${name} PROPERTIES COST ${ARG_SECONDS})
  else()
    kovra_clang_build(thread clang_thread_tests)
    add_test(NAME ${name} COMMAND ${program})
    list(APPEND ARG_ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
