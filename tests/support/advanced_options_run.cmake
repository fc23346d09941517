# Runs the program headless with "-adv": once with scripted clicks and Play, which writes the
# settings file before the game starts, and once unanswered, which cancels before any window.
# Called with -DEXE=<program> -DXDG=<scratch data home>.
set(data "${XDG}/Fenmoor/Gablestone5")
file(REMOVE_RECURSE "${XDG}")
file(MAKE_DIRECTORY "${data}")
file(WRITE "${XDG}/script.txt" "0 dialog click 1009\n0 dialog click 1015\n0 dialog key VK_RETURN\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${XDG} SDL_AUDIODRIVER=dummy "${EXE}" --headless
                        --frames 5 --input "${XDG}/script.txt" -adv
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the played run ended with ${rc}: ${err}")
endif()
file(READ "${data}/Gablestone5.ini" ini)
foreach(line "DisableAllAudio=1" "EnableSleep=1" "EnableLogging=0")
  string(FIND "${ini}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "\"${line}\" missing from the settings file:\n${ini}")
  endif()
endforeach()
# The game ran: its own keys are there too.
string(FIND "${ini}" "NumRuns=" at)
if(at LESS 0)
  message(FATAL_ERROR "the game did not run after Play:\n${ini}")
endif()

file(REMOVE_RECURSE "${XDG}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${XDG} SDL_AUDIODRIVER=dummy "${EXE}" --headless
                        --frames 5 -ADV
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the cancelled run ended with ${rc}")
endif()
if(EXISTS "${data}/Gablestone5.ini")
  message(FATAL_ERROR "a cancelled start wrote the settings file")
endif()
