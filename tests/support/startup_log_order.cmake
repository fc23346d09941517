# Runs the program headless with logging switched on and checks the order of the start-up and
# shutdown lines in its log. Called with -DEXE=<program> -DXDG=<scratch data home>.
set(data "${XDG}/Fenmoor/Gablestone5")
file(REMOVE_RECURSE "${XDG}")
file(MAKE_DIRECTORY "${data}")
file(WRITE "${data}/Gablestone5.ini" "[Internal]\nEnableLogging=1\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${XDG} SDL_AUDIODRIVER=dummy "${EXE}" --headless
                        --frames 5
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the headless run ended with ${rc}")
endif()
get_filename_component(name "${EXE}" NAME_WE)
file(READ "${data}/${name}.log" log)
# The loading bar is full exactly when the last global item has loaded.
if(NOT log MATCHES "Loaded ([0-9]+) of ([0-9]+) expected items\n")
  message(FATAL_ERROR "the loading screen did not report its items")
endif()
if(NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2 OR CMAKE_MATCH_1 LESS 100)
  message(FATAL_ERROR "the loading bar counted ${CMAKE_MATCH_2} items but ${CMAKE_MATCH_1} loaded")
endif()
set(steps
    "Logging intitialized (with flushing)"
    "CGameMgr::Init() - Enter"
    "Initializing RezMgr by opening the main rez file..."
    "Added MAIN rez file"
    "Attempting to add optional EXTRA rez file..."
    "Initializing FreeType library..."
    "Loading fif files..."
    "loaded info\\language.fif"
    "loaded info\\lang-english.fif"
    "Loading build parameter overrides..."
    "Version string is v1.1.fen..."
    "Initializing FenText..."
    "Performing version adjustments..."
    "Initializing network communications..."
    "Loading option settings..."
    "Initializing and loading the user manager..."
    "Checking for valid window mode settings..."
    "Initializing Kiln with Flags value = 5248"
    "Kiln has been successfully initialized."
    "Adding logics..."
    "Initializing the State manager..."
    "Loading global images..."
    "Loading global sounds..."
    "Initializing message box draw statics..."
    "Initializing the house image manager..."
    "Setting starting state (1)..."
    "CGameMgr::Init() - Exit"
    "CGameMgr::Term() - Enter"
    "Saving options..."
    "Saving users..."
    "Closing RezMgr..."
    "Terminating the network communications..."
    "Terminating the log system - END")
foreach(step IN LISTS steps)
  string(FIND "${log}" "${step}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing or out of order in the log: ${step}")
  endif()
  string(LENGTH "${step}" len)
  math(EXPR at "${at} + ${len}")
  string(SUBSTRING "${log}" ${at} -1 log)
endforeach()
file(READ "${data}/Gablestone5.ini" ini)
if(NOT ini MATCHES "NumRuns=1\n")
  message(FATAL_ERROR "the settings were not written at shutdown")
endif()
