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
