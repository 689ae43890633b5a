# Starts PROGRAM once under EMULATOR with an empty input, whatever it says.
# Wine's first start in a new prefix goes on setting the prefix up in its
# own background processes after the program has ended: the wine server
# beside the emulator is waited for, so that no test starts while it does.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET
                TIMEOUT 120)
get_filename_component(emulator_dir "${EMULATOR}" DIRECTORY)
find_program(WINESERVER NAMES wineserver PATHS "${emulator_dir}" NO_DEFAULT_PATH)
if(NOT WINESERVER)
  find_program(WINESERVER NAMES wineserver)
endif()
if(WINESERVER)
  execute_process(COMMAND ${WINESERVER} -w TIMEOUT 120)
endif()
