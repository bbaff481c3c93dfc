# Common compile options for every target of the project.
add_compile_options(-Wall -Wextra)
if(KOVRA_SANITIZE)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "KOVRA_SANITIZE is for the native build only")
  endif()
  # -O1 -g, the usual level for sanitized builds: reports with source lines, and the template-heavy
  # CPU code compiles in about half the time it takes at -O3 with the sanitizers.
  add_compile_options(-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The Windows programs are linked statically by the MinGW toolchain files (MinGWToolchain.cmake).
