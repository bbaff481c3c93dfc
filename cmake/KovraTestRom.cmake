# kovra_test_rom(<target> <name> <what>): assembles the test TOS image <name>.s of the calling
# folder (built for $FC0000, starting with machine/tests/tos_header.inc) into <name>.img in its
# build folder, made by the target <target>, padded with $FF to the 192 KB of a TOS at $FC0000;
# the image's path is returned in <name>_image.
function(kovra_test_rom target name what)
  find_program(KOVRA_M68K_AS m68k-linux-gnu-as REQUIRED)
  find_program(KOVRA_M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}.s)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.o)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}.img)
  set(header_dir ${CMAKE_SOURCE_DIR}/machine/tests)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${KOVRA_M68K_AS} -m68000 -I ${header_dir} -o ${object} ${source}
    COMMAND ${KOVRA_M68K_OBJCOPY} -O binary --pad-to=0x30000 --gap-fill=0xFF ${object} ${image}
    DEPENDS ${source} ${header_dir}/tos_header.inc ${header_dir}/low_res_screen.inc
    COMMENT "Assembling the ${what}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${image})
  set(${name}_image ${image} PARENT_SCOPE)
endfunction()

# kovra_auto_prg(<target> <name> <PRG> [<folder>]): assembles the AUTO folder program <name>.s of
# the calling folder, or of <folder> (built on tests/boot/prg.inc), into <PRG> in the build folder,
# made by <target>; the program's path is returned in <name>.
function(kovra_auto_prg target name prg)
  find_program(KOVRA_M68K_AS m68k-linux-gnu-as REQUIRED)
  find_program(KOVRA_M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}.s)
  if(ARGC GREATER 3)
    set(source ${ARGV3}/${name}.s)
  endif()
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${prg})
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${KOVRA_M68K_AS} -m68000 -I ${CMAKE_SOURCE_DIR}/tests/boot -o ${name}.o ${source}
    COMMAND ${KOVRA_M68K_OBJCOPY} -O binary ${name}.o ${program}
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/tests/boot/prg.inc
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Assembling AUTO\\${prg}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${program})
  set(${name} ${program} PARENT_SCOPE)
endfunction()
