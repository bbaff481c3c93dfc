cmake_minimum_required(VERSION 3.25)
# Assembles the keyboard processor's program and writes it as the C++ array g_IkbdFirmware
# (the 4,096 bytes at $F000-$FFFF; bytes the program does not fill are $FF), with the address of
# its label "main" as g_IkbdMainLoop.
# Arguments: CRASM, SOURCE, SREC, OUTPUT.
# crasm exits with 0 whatever happens; its report says how it went.
file(REMOVE ${SREC})
execute_process(COMMAND ${CRASM} -x -o ${SREC} ${SOURCE} RESULT_VARIABLE rc OUTPUT_VARIABLE listing
                ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS ${SREC} OR listing MATCHES "(ERRORS|WARNINGS): +[1-9]"
   OR NOT listing MATCHES "Successful assembly")
  message(FATAL_ERROR "crasm failed on ${SOURCE}:\n${listing}")
endif()

string(REGEX MATCH "[ ^]([0-9A-F][0-9A-F][0-9A-F][0-9A-F]) +Abs MAIN[ \t]*\n" main_symbol "${listing}")
if(NOT main_symbol)
  message(FATAL_ERROR "The keyboard program has no label main")
endif()
set(main_loop "0x${CMAKE_MATCH_1}")

# The image as hex digits, two a byte, each record's data spliced in at its place.
string(REPEAT "FF" 4096 image)
file(READ ${SREC} srec)
string(REGEX MATCHALL "S1[0-9A-Fa-f]+" records "${srec}")
foreach(record IN LISTS records)
  string(SUBSTRING "${record}" 2 2 count_hex)
  string(SUBSTRING "${record}" 4 4 address_hex)
  math(EXPR offset "(0x${address_hex} - 0xF000) * 2")
  math(EXPR length "(0x${count_hex} - 3) * 2")
  math(EXPR rest "${offset} + ${length}")
  if(offset LESS 0 OR rest GREATER 8192)
    message(FATAL_ERROR "The keyboard program has bytes outside $F000-$FFFF")
  endif()
  string(SUBSTRING "${record}" 8 ${length} data)
  string(SUBSTRING "${image}" 0 ${offset} before)
  string(SUBSTRING "${image}" ${rest} -1 after)
  set(image "${before}${data}${after}")
endforeach()

string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," body "${image}")
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n" body "${body}")
file(WRITE ${OUTPUT}.tmp "// Generated from firmware/ikbd.asm at build time.\n#include \"chips/ikbd/hd6301.h\"\n\nconst uint8_t g_IkbdFirmware[4096] = {\n${body}};\nconst uint16_t g_IkbdMainLoop = ${main_loop};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
