# Starts PROGRAM once under EMULATOR with an empty input, whatever it says.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET
                TIMEOUT 120)
