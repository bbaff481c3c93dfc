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

set(image "")
foreach(i RANGE 4095)
  list(APPEND image 255)
endforeach()

file(READ ${SREC} srec)
string(REGEX MATCHALL "S1[0-9A-Fa-f]+" records "${srec}")
foreach(record IN LISTS records)
  string(SUBSTRING "${record}" 2 2 count_hex)
  math(EXPR count "0x${count_hex}")
  string(SUBSTRING "${record}" 4 4 address_hex)
  math(EXPR address "0x${address_hex}")
  math(EXPR data_bytes "${count} - 3")
  if(address LESS 61440)
    message(FATAL_ERROR "The keyboard program has bytes below $F000")
  endif()
  math(EXPR last "${data_bytes} - 1")
  foreach(i RANGE ${last})
    math(EXPR position "8 + ${i} * 2")
    string(SUBSTRING "${record}" ${position} 2 byte_hex)
    math(EXPR value "0x${byte_hex}")
    math(EXPR index "${address} - 61440 + ${i}")
    list(REMOVE_AT image ${index})
    list(INSERT image ${index} ${value})
  endforeach()
endforeach()

set(body "")
set(column 0)
foreach(value IN LISTS image)
  string(APPEND body "${value},")
  math(EXPR column "${column} + 1")
  if(column EQUAL 24)
    string(APPEND body "\n")
    set(column 0)
  endif()
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from firmware/ikbd.asm at build time.\n#include \"chips/ikbd/hd6301.h\"\n\nconst uint8_t g_IkbdFirmware[4096] = {\n${body}};\nconst uint16_t g_IkbdMainLoop = ${main_loop};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
