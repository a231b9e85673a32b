# Runs PROGRAM with ARGS ("|"-separated) and passes when it ends with exit code CODE and its standard
# output is exactly the file EXPECTED.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${EXPECTED}" expected)
if(NOT code EQUAL ${CODE})
  message(FATAL_ERROR "exit code ${code}, expected ${CODE}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "stdout:\n${out}\nexpected:\n${expected}")
endif()
