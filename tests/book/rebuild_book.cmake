# The committed book is what data/README.md's command makes from the committed opening lines, byte for
# byte: a change to the generator or the lines that alters it shows here, and a fresh clone can rebuild it.
file(GLOB tables "${SOURCE_DIR}/data/openings/*.tsv")
list(SORT tables)
list(LENGTH tables count)
if(count EQUAL 0)
  message(FATAL_ERROR "no opening lines in ${SOURCE_DIR}/data/openings")
endif()
set(out "${WORK}/rebuilt.bok")
file(REMOVE "${out}")
execute_process(COMMAND ${PROGRAM} "${out}" ${tables} RESULT_VARIABLE code OUTPUT_VARIABLE stdout
                ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "velmarik-make-book: exit code ${code}, stdout: ${stdout}, stderr: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${out}" "${SOURCE_DIR}/data/OPENING.BOK"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the book rebuilt from data/openings differs from data/OPENING.BOK (${stdout}${err})")
endif()
message(STATUS "${stdout}${err}")
