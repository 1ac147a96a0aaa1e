# Assembles the demo's stored form with the veneer tool, run as a script at build time:
#   cmake -DVENEER=tool -DART=dir -DSOURCE=demo/Form1.txt -DOUT=Form1.dfm -DWORK=dir [-DEMULATOR=a|b]
#         -P AssembleForm.cmake
# EMULATOR, its items separated by |, runs the tool of a cross build.
# The image lists get their images in list order (masked ones drawn by their alpha), the shaper
# gets the window's silhouette, the palette gets colours chosen for the artwork with its lookup
# table, and the result is written as a component stream.

file(MAKE_DIRECTORY "${WORK}")
set(current "${SOURCE}")
set(step 0)

function(veneer)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  execute_process(COMMAND ${emulator} "${VENEER}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "veneer ${ARGV0} ${ARGV1} failed (${rc}): ${err}")
  endif()
endfunction()

# Runs one import per run of equally masked images, keeping the list order.
function(import_list list)
  file(STRINGS "${ART}/${list}.list" lines)
  set(kind "")
  set(files "")
  list(APPEND lines "end -")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([a-z]+) (.*)$" _ "${line}")
    set(k "${CMAKE_MATCH_1}")
    set(f "${CMAKE_MATCH_2}")
    if(files AND NOT k STREQUAL kind)
      math(EXPR step "${step} + 1")
      set(next "${WORK}/Form1.${step}.txt")
      if(kind STREQUAL "masked")
        veneer(images import --masked "${current}" ${list} "${next}" ${files})
      else()
        veneer(images import "${current}" ${list} "${next}" ${files})
      endif()
      set(current "${next}")
      set(files "")
    endif()
    set(kind "${k}")
    list(APPEND files "${f}")
  endforeach()
  set(current "${current}" PARENT_SCOPE)
  set(step "${step}" PARENT_SCOPE)
endfunction()

import_list(dilMain)
import_list(dilButtons)
veneer(shape import "${current}" DIBFormShaper1 "${ART}/shape.png" "${WORK}/Form1.shaped.txt")
veneer(palette build "${WORK}/Form1.shaped.txt" DIBPalette1 "${WORK}/Form1.palette.txt" --colors "${ART}/sheet.png")
veneer(form binary "${WORK}/Form1.palette.txt" "${OUT}")
