# cmake -P script: runs cmake/m68k_image.cmake on small programs and checks that the image is made
# with its labels resolved, or refused with no image left. -DAS= -DLD= -DOBJCOPY= -DREADELF=
# -DSCRIPT= (the image script), -DWORK= (a scratch folder).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A long that holds the address of the label `flag`, 8 bytes into the program.
set(absolute_reference "        tst.l   flag\n        bra.s   .\nflag:\n        .long   0x12345678\n")
set(pc_relative "        lea     flag(%pc), %a0\n        bra.s   .\nflag:\n        .long   0x12345678\n")
set(undefined_label "        tst.l   nowhere\n        bra.s   .\n")

# make(<case> <source text> <expect: made|refused> [ADDRESS] [PAD_TO]); sets <case>_image.
function(make case text expect)
  set(source ${WORK}/${case}.s)
  set(image ${WORK}/${case}.img)
  file(WRITE ${source} "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DAS=${AS} -DLD=${LD} -DOBJCOPY=${OBJCOPY} -DREADELF=${READELF} -DSOURCE=${source}
            -DOBJECT=${WORK}/${case}.o -DOUTPUT=${image} -DINCLUDE_DIR= -DADDRESS=${ARGV3} -DPAD_TO=${ARGV4}
            -P ${SCRIPT}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "made" AND (failed OR NOT EXISTS ${image}))
    message(FATAL_ERROR "${case}: no image made:\n${out}")
  endif()
  if(expect STREQUAL "refused" AND (NOT failed OR EXISTS ${image}))
    message(FATAL_ERROR "${case}: an image was made, or the script did not fail:\n${out}")
  endif()
  set(${case}_image ${image} PARENT_SCOPE)
endfunction()

# expect_bytes(<image> <offset> <hex>): the image holds <hex> at <offset>.
function(expect_bytes image offset hex)
  string(LENGTH ${hex} digits)
  math(EXPR bytes "${digits} / 2")
  file(READ ${image} found OFFSET ${offset} LIMIT ${bytes} HEX)
  if(NOT found STREQUAL hex)
    message(FATAL_ERROR "${image}: ${found} at ${offset}, not ${hex}")
  endif()
endfunction()

# Linked at its address, the reference holds the label's address; the padding is $FF.
make(linked "${absolute_reference}" made 0xFC0000 0x20)
expect_bytes(${linked_image} 0 "4ab900fc0008")
expect_bytes(${linked_image} 8 "12345678")
expect_bytes(${linked_image} 12 "ffffffff")
file(SIZE ${linked_image} size)
if(NOT size EQUAL 32)
  message(FATAL_ERROR "${linked_image}: ${size} bytes, not the 32 it is padded to")
endif()

# A program loaded anywhere: a PC-relative reference is made, an absolute one refused (as + objcopy
# alone would leave `tst.l $0`).
make(loaded_anywhere "${pc_relative}" made)
expect_bytes(${loaded_anywhere_image} 0 "41fa0004")
make(planted_relocation "${absolute_reference}" refused)

# A label that is nowhere fails the link.
make(undefined "${undefined_label}" refused 0xFC0000)
