# Runs the book generator as a user would: a wrong call, a table that cannot be opened, and a one-line table.
set(out "${WORK}/cli.bok")
file(REMOVE "${out}")

execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2 OR NOT err MATCHES "usage")
  message(FATAL_ERROR "no arguments: exit code ${code}, stderr: ${err}")
endif()

execute_process(COMMAND ${PROGRAM} "${out}" "${WORK}/missing.tsv" RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "missing.tsv: cannot be opened" OR EXISTS "${out}")
  message(FATAL_ERROR "missing table: exit code ${code}, stderr: ${err}")
endif()

file(WRITE "${WORK}/one.tsv" "eco\tname\tpgn\nC20\tKing's Pawn\t1. e4\nA00\tBad\t1. e5\n")
execute_process(COMMAND ${PROGRAM} "${out}" "${WORK}/one.tsv" RESULT_VARIABLE code OUTPUT_VARIABLE stdout
                ERROR_VARIABLE err)
file(READ "${out}" bytes HEX)
if(NOT code EQUAL 0 OR NOT bytes STREQUAL "ff81" OR NOT err MATCHES "one.tsv:3: 'e5' names no legal move")
  message(FATAL_ERROR "one line: exit code ${code}, bytes ${bytes}, stdout: ${stdout}, stderr: ${err}")
endif()
