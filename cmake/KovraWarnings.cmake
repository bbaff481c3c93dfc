# Common compile options for every target of the project.
add_compile_options(-Wall -Wextra)
if(KOVRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(WIN32)
  # Windows programs must run without MinGW's DLLs beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
