# Runs PROGRAM for a game in a scratch directory WORK where partie.txt cannot be created (a folder holds
# the name); passes when it ends at once with exit code 1, a message naming the log on stderr, and
# nothing written to the terminal's screen on stdout.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/partie.txt")
execute_process(COMMAND ${PROGRAM} WORKING_DIRECTORY "${WORK}" INPUT_FILE /dev/null TIMEOUT 20
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, expected 1\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "partie.txt")
  message(FATAL_ERROR "the message does not name the log: ${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "the screen was used: ${out}")
endif()
message(STATUS "${err}")
