# Runs a program (through the emulator, if any) with a screenshot named beyond ASCII and checks
# that the file of that very name was written: the words reach the program as UTF-8.
#   cmake -DPROGRAM=EXE [-DEMULATOR=a|b] -DWORK=DIR -P Utf8Arguments.cmake
set(name "Zoë ☃.png")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{LC_ALL} C.UTF-8)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" --headless --screenshot "${name}" --exit-after 0
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}: ${err}")
endif()
file(GLOB written RELATIVE "${WORK}" "${WORK}/*")
if(NOT written STREQUAL name)
  message(FATAL_ERROR "${PROGRAM} wrote [${written}], not [${name}]")
endif()
file(READ "${WORK}/${name}" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${name} is not a PNG file")
endif()
