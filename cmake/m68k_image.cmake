# cmake -P script: one 68000 program made into a raw image with every label resolved.
#   -DAS= -DLD= -DOBJCOPY= -DREADELF=   the 68000 binutils
#   -DSOURCE=  the .s;  -DOBJECT=  its object file;  -DOUTPUT=  the image
#   -DINCLUDE_DIR=  where its .include files are (may be empty)
#   -DADDRESS=  where the image lies in the machine: the object is linked there. Empty: the program
#               runs wherever it is loaded (an AUTO program), so its object may hold no relocation.
#   -DPAD_TO=   the image's size in bytes, filled with $FF (may be empty: the program's own size)
# Fails, leaving no image, on an undefined label or a relocation the image would keep: a raw image
# has no loader to apply one, and the reference would read 0 plus its offset.
cmake_minimum_required(VERSION 3.25)

foreach(input AS LD OBJCOPY READELF SOURCE OBJECT OUTPUT)
  if("${${input}}" STREQUAL "")
    message(FATAL_ERROR "m68k_image.cmake: -D${input}= is missing")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${SOURCE}: ${what} failed")
  endif()
endfunction()

file(REMOVE ${OUTPUT})
get_filename_component(object_dir ${OBJECT} DIRECTORY)
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${object_dir} ${output_dir})

set(include)
if(INCLUDE_DIR)
  set(include -I ${INCLUDE_DIR})
endif()
run("assembling" ${AS} -m68000 ${include} -o ${OBJECT} ${SOURCE})

set(program ${OBJECT})
set(base 0)
if(NOT "${ADDRESS}" STREQUAL "")
  set(program ${OBJECT}.elf)
  set(base ${ADDRESS})
  # ld fails on an undefined label and on a value that does not fit its field.
  run("linking at ${ADDRESS}" ${LD} -N --no-warn-rwx-segments -Ttext=${ADDRESS} -e ${ADDRESS} -o ${program} ${OBJECT})
endif()

execute_process(COMMAND ${READELF} --relocs --wide ${program} OUTPUT_VARIABLE relocations RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${SOURCE}: reading the relocations of ${program} failed")
endif()
if(relocations MATCHES "Relocation section")
  message(FATAL_ERROR "${SOURCE}: the image would keep relocations (references to labels that a raw "
                      "image cannot resolve; a program loaded anywhere uses PC-relative ones):\n${relocations}")
endif()

set(pad)
if(NOT "${PAD_TO}" STREQUAL "")
  math(EXPR end "${base} + ${PAD_TO}" OUTPUT_FORMAT HEXADECIMAL)
  set(pad --pad-to=${end} --gap-fill=0xFF)
endif()
run("making the image" ${OBJCOPY} -O binary ${pad} ${program} ${OUTPUT}.part)
file(RENAME ${OUTPUT}.part ${OUTPUT})
