# machine_run, the native whole-machine runner, and its pieces that need no machine (the key
# scripts and their key names, the screenshot PNG). Included from machine/CMakeLists.txt, so the program lands
# beside the machine's libraries in the build tree.
set(machine_run_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(kovra_machine_run_parts STATIC
  ${machine_run_dir}/key_names.cpp
  ${machine_run_dir}/key_script.cpp
  ${machine_run_dir}/png_reader.cpp
  ${machine_run_dir}/png_writer.cpp
)
target_include_directories(kovra_machine_run_parts PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kovra_machine_run_parts PUBLIC kovra_floppy_formats)

add_executable(machine_run ${machine_run_dir}/main.cpp)
target_link_libraries(machine_run PRIVATE kovra_machine_run_parts kovra_capture ${KOVRA_NATIVE_MACHINE_LIBS})

kovra_add_gtest(machine_run_test
  SOURCES ${machine_run_dir}/tests/key_script_test.cpp ${machine_run_dir}/tests/png_test.cpp
  LIBS kovra_machine_run_parts kovra_host_fake)

# The libFuzzer target over the key-script parser, built with clang by its script and run for a
# bounded time as a test where clang is on this machine.
find_program(KOVRA_KEYS_FUZZ_CLANG NAMES clang++-14 clang++)
set(KOVRA_KEYS_FUZZ_SECONDS 20 CACHE STRING "Seconds the key-script fuzzer runs as a test")
if(KOVRA_KEYS_FUZZ_CLANG AND KOVRA_TESTS_RUN AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME key_script_fuzz
           COMMAND bash "${machine_run_dir}/fuzz/run_fuzzer.sh" "${KOVRA_KEYS_FUZZ_CLANG}" "${CMAKE_SOURCE_DIR}"
                   "${CMAKE_CURRENT_BINARY_DIR}/key_script_fuzz" "${KOVRA_KEYS_FUZZ_SECONDS}"
                   "${CMAKE_SOURCE_DIR}/machine/tests")
  set_tests_properties(key_script_fuzz PROPERTIES TIMEOUT 300)
endif()
