# Runs NATIVE and, under WINE, EXE with ARGS ("|"-separated) and passes when both end with the same exit code
# and print the same, but for the lines of times and rates (Time:, Nodes/second:).
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${NATIVE} ${args} RESULT_VARIABLE native_code OUTPUT_VARIABLE native ERROR_VARIABLE native_err)
execute_process(COMMAND ${WINE} ${EXE} ${args} RESULT_VARIABLE wine_code OUTPUT_VARIABLE windows
                ERROR_VARIABLE windows_err)
foreach(out native windows)
  string(REGEX REPLACE "(Time|Nodes/second): [^\n]*\n?" "" ${out} "${${out}}")
endforeach()
if(NOT native_code STREQUAL wine_code)
  message(FATAL_ERROR "exit code ${wine_code} under wine, ${native_code} native\nstderr: ${windows_err}")
endif()
if(NOT native STREQUAL windows)
  message(FATAL_ERROR "under wine:\n${windows}\nnative:\n${native}\nstderr under wine: ${windows_err}")
endif()
message(STATUS "the same as native:\n${windows}")
