# Every 68000 program of the tests becomes a raw image through kovra_m68k_image, which links it
# (cmake/m68k_image.cmake) and fails the build when a reference would stay unresolved.
# KOVRA_M68K_TOOLS_FOUND says whether the 68000 binutils are installed.
find_program(KOVRA_M68K_AS m68k-linux-gnu-as)
find_program(KOVRA_M68K_LD m68k-linux-gnu-ld)
find_program(KOVRA_M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_program(KOVRA_M68K_READELF m68k-linux-gnu-readelf)
if(KOVRA_M68K_AS AND KOVRA_M68K_LD AND KOVRA_M68K_OBJCOPY AND KOVRA_M68K_READELF)
  set(KOVRA_M68K_TOOLS_FOUND ON)
else()
  set(KOVRA_M68K_TOOLS_FOUND OFF)
endif()
set(KOVRA_M68K_IMAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/m68k_image.cmake)

# kovra_m68k_image(<image> <source> [ADDRESS <address>] [PAD_TO <bytes>] [INCLUDE_DIR <folder>]
#                  [DEPENDS <files>...] COMMENT <text>): the command that makes <image> from the
# 68000 program <source>, linked at ADDRESS (without it the program must run wherever it is
# loaded and may hold no relocation), padded with $FF to PAD_TO bytes. The object is
# <source's name>.o in the calling folder's build folder.
function(kovra_m68k_image image source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ADDRESS;PAD_TO;INCLUDE_DIR;COMMENT" "DEPENDS")
  if(NOT KOVRA_M68K_TOOLS_FOUND)
    message(FATAL_ERROR "The 68000 binutils (m68k-linux-gnu-as, ld, objcopy, readelf) are needed for ${image}")
  endif()
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${CMAKE_COMMAND} -DAS=${KOVRA_M68K_AS} -DLD=${KOVRA_M68K_LD} -DOBJCOPY=${KOVRA_M68K_OBJCOPY}
            -DREADELF=${KOVRA_M68K_READELF} -DSOURCE=${source} -DOBJECT=${CMAKE_CURRENT_BINARY_DIR}/${name}.o
            -DOUTPUT=${image} -DINCLUDE_DIR=${arg_INCLUDE_DIR} -DADDRESS=${arg_ADDRESS} -DPAD_TO=${arg_PAD_TO}
            -P ${KOVRA_M68K_IMAGE_SCRIPT}
    DEPENDS ${source} ${arg_DEPENDS} ${KOVRA_M68K_IMAGE_SCRIPT}
    COMMENT "${arg_COMMENT}"
    VERBATIM)
endfunction()

# kovra_test_rom(<target> <name> <what>): assembles the test TOS image <name>.s of the calling
# folder (linked at $FC0000, starting with machine/tests/tos_header.inc) into <name>.img in its
# build folder, made by the target <target>, padded with $FF to the 192 KB of a TOS at $FC0000;
# the image's path is returned in <name>_image.
function(kovra_test_rom target name what)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}.img)
  set(header_dir ${CMAKE_SOURCE_DIR}/machine/tests)
  kovra_m68k_image(${image} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.s ADDRESS 0xFC0000 PAD_TO 0x30000
    INCLUDE_DIR ${header_dir} DEPENDS ${header_dir}/tos_header.inc ${header_dir}/low_res_screen.inc
    ${header_dir}/timer_b_lines.inc
    COMMENT "Assembling the ${what}")
  add_custom_target(${target} ALL DEPENDS ${image})
  set(${name}_image ${image} PARENT_SCOPE)
endfunction()

# kovra_auto_prg(<target> <name> <PRG> [<folder>]): assembles the AUTO folder program <name>.s of
# the calling folder, or of <folder> (built on tests/boot/prg.inc), into <PRG> in the build folder,
# made by <target>; the program's path is returned in <name>.
function(kovra_auto_prg target name prg)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}.s)
  if(ARGC GREATER 3)
    set(source ${ARGV3}/${name}.s)
  endif()
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${prg})
  kovra_m68k_image(${program} ${source} INCLUDE_DIR ${CMAKE_SOURCE_DIR}/tests/boot
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/boot/prg.inc COMMENT "Assembling AUTO\\${prg}")
  add_custom_target(${target} ALL DEPENDS ${program})
  set(${name} ${program} PARENT_SCOPE)
endfunction()
