# Called with -DEXE=<program> -DWORK=<scratch folder> -DGOLDEN=<folder of the expected frames>.
set(data "${WORK}/xdg/Fenmoor/Gablestone5")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${data}" "${WORK}/frames")
file(WRITE "${data}/Gablestone5.ini" "[Internal]\nEnableLogging=1\n")
# Escape skips the logos; the title's Play career at frame 352, the globe's Play at frame 902.
file(WRITE "${WORK}/script.txt"
     "50 key press VK_ESCAPE\n100 key press VK_ESCAPE\n150 key press VK_ESCAPE\n200 key press VK_ESCAPE\n"
     "350 mouse move 243 691\n352 mouse click 243 691 left\n900 mouse move 512 715\n902 mouse click 512 715 left\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy "${EXE}" --headless
                        --frames 1300 --input "${WORK}/script.txt" --dump-frames "${WORK}/frames" --dump-every 100
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run ended with ${rc}: ${err}")
endif()
foreach(pair "00500:globe-newgame-500" "00800:globe-newgame-800")
  string(REPLACE ":" ";" parts "${pair}")
  list(GET parts 0 frame)
  list(GET parts 1 golden)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/frames/frame-${frame}.png" "${GOLDEN}/${golden}.png"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "frame ${frame} differs from ${golden}.png (kept in ${WORK}/frames)")
  endif()
endforeach()
file(READ "${data}/gablestone5.log" log)
string(FIND "${log}" "CPlayState::Init() - Exit" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the globe's Play did not start the level")
endif()
file(REMOVE_RECURSE "${WORK}")
