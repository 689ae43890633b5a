# Runs PROGRAM (under EMULATOR, when set) with INPUT as its standard input and
# checks that it exits with status 0, writes exactly the bytes of EXPECTED to
# standard output, and nothing to standard error.
get_filename_component(actual_dir ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_dir})
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM}
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${ACTUAL}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "standard error was not empty:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL}
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "output differs from ${EXPECTED}; see ${ACTUAL} (cmp -l shows where)")
endif()
