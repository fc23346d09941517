# Called with -DEXE=<program> -DCONVERT=<convert> -DCOMPARE=<compare> -DWORK=<scratch> -DGOLDEN=<folder>
# -DSCRIPT=<input script>. Plays one whole level headless from an empty settings folder with logging on.
# Lines of the script that the runner reads (the program skips them as comments):
#   # run ARGS          the program's own arguments (one run a script)
#   # shot FRAME NAME   that frame, compared with GOLDEN/NAME.png
#   # log TEXT          a line of the program's log that must appear, in the order of these lines
# Frames are dumped only where a shot needs them (every K frames, K the largest common divisor of the
# shots), so a level of tens of thousands of frames stays cheap. The script ends the run with "close".
# FEN_UPDATE_GOLDENS=1 in the environment stages what this run drew (golden_frame.cmake) instead.
include("${CMAKE_CURRENT_LIST_DIR}/../support/golden_frame.cmake")
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/xdg/Fenmoor/Gablestone5")
file(MAKE_DIRECTORY "${data}" "${WORK}/frames")
file(WRITE "${data}/Gablestone5.ini" "[Internal]\nEnableLogging=1\n")

file(STRINGS "${SCRIPT}" lines)
set(args "")
set(shots "")
set(logs "")
set(every 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^# run (.*)$")
    set(args "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# shot ([0-9]+) ([a-z0-9-]+)$")
    set(frame ${CMAKE_MATCH_1})
    list(APPEND shots "${frame}:${CMAKE_MATCH_2}")
    # Euclid's step for the common divisor of the shot frames.
    set(a ${every})
    set(b ${frame})
    while(NOT b EQUAL 0)
      math(EXPR r "${a} % ${b}")
      set(a ${b})
      set(b ${r})
    endwhile()
    set(every ${a})
  elseif(line MATCHES "^# log (.+)$")
    string(REPLACE ";" "\\;" text "${CMAKE_MATCH_1}")
    list(APPEND logs "${text}")
  endif()
endforeach()
if(NOT shots)
  message(FATAL_ERROR "${SCRIPT} keeps no shot")
endif()

separate_arguments(extra UNIX_COMMAND "${args}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy "${EXE}" --headless
                        --login ${FEN_TEST_LOGIN} --frames 1000000 --input "${SCRIPT}" --dump-frames "${WORK}/frames" --dump-every ${every}
                        ${extra}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run ended with ${rc}: ${err}")
endif()

set(failed "")
foreach(shot IN LISTS shots)
  string(REPLACE ":" ";" shot "${shot}")
  list(GET shot 0 frame)
  list(GET shot 1 name)
  # Dumped frames are named with five digits.
  string(LENGTH "${frame}" digits)
  math(EXPR digits "5 - ${digits}")
  string(REPEAT "0" ${digits} zeros)
  fen_compare_frame("${WORK}/frames/frame-${zeros}${frame}.png" "${name}" fault)
  if(fault)
    list(APPEND failed "${fault}")
  endif()
endforeach()

# The log lines in order: each is looked for after the one before it.
file(READ "${data}/gablestone5.log" log)
foreach(want IN LISTS logs)
  string(FIND "${log}" "${want}" at)
  if(at EQUAL -1)
    list(APPEND failed "the log has no \"${want}\" (after the lines before it)")
    break()
  endif()
  string(LENGTH "${want}" n)
  math(EXPR at "${at} + ${n}")
  string(SUBSTRING "${log}" ${at} -1 log)
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
