# Common compile options for every target of the project.
add_compile_options(-Wall -Wextra)
if(KOVRA_SANITIZE)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "KOVRA_SANITIZE is for the native build only")
  endif()
  # -O1, the usual level for sanitized builds: the template-heavy CPU code compiles in about half
  # the time it takes at -O3 with the sanitizers. -g1 keeps the line tables, all a report needs for
  # its file:line frames (inlined ones included), and compiles a fifth faster than -g.
  add_compile_options(-O1 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The Windows programs are linked statically by the MinGW toolchain files (MinGWToolchain.cmake).

# kovra_host_file_access(target): 64-bit file offsets and times for a library that calls the host's
# file functions, where the C library's defaults are 32-bit (32-bit x86 Linux): files of 2 GB and
# more, and dates after 2038, are read there as on every other host. No interface of these
# libraries holds an off_t or a time_t, so the rest of the program needs no such definitions.
function(kovra_host_file_access target)
  if(UNIX AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64 _TIME_BITS=64)
  endif()
endfunction()
