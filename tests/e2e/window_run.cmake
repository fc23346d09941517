# Called with -DEXE=<program> -DXVFB_RUN=<xvfb-run> -DWORK=<scratch> -DSCRIPT=<input script>. Plays the
# script in a real window on a virtual X screen of the frame's size, one program run for each
# "# run [ARGS]" line, each writing a frame log; then reports the figures its "# figures" lines ask
# for. The figures are reported, never judged: only a failed run fails.
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_runs.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg")

fen_split_script_runs("${SCRIPT}" figures asks)

foreach(n RANGE 1 ${runs})
  file(WRITE "${WORK}/run${n}.txt" "${text_${n}}")
  separate_arguments(extra UNIX_COMMAND "${args_${n}}")
  # This run is for timing: the desktop's GL libraries keep allocations until exit, and leaks are
  # checked by the other whole-program runs.
  execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1024x768x24" ${CMAKE_COMMAND} -E env
                          XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "${EXE}" --input "${WORK}/run${n}.txt"
                          --frame-log "${WORK}/run${n}.log" ${extra}
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 400)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${n} ended with ${rc}: ${err}")
  endif()
endforeach()

# Log lines: frame, elapsed, interval, work, cpu (microseconds).
set(budget_us 16667)  # the game's 60 frames a second
set(report "")
foreach(ask IN LISTS asks)
  string(REPLACE ":" ";" ask "${ask}")
  list(GET ask 0 run)
  list(GET ask 1 first)
  list(GET ask 2 last)
  list(GET ask 3 name)
  file(STRINGS "${WORK}/run${run}.log" log REGEX "^[0-9]+ ")
  set(count 0)
  set(within 0)
  set(paced 0)
  unset(t0)
  unset(t1)
  foreach(entry IN LISTS log)
    string(REPLACE " " ";" f "${entry}")
    list(GET f 0 frame)
    if(frame LESS first OR frame GREATER last)
      continue()
    endif()
    list(GET f 1 elapsed)
    list(GET f 2 interval)
    list(GET f 3 work)
    list(GET f 4 cpu)
    if(NOT DEFINED t0)
      set(t0 ${elapsed})
      set(c0 ${cpu})
    endif()
    set(t1 ${elapsed})
    set(c1 ${cpu})
    math(EXPR count "${count} + 1")
    if(NOT work GREATER budget_us)
      math(EXPR within "${within} + 1")
    endif()
    # The frame timer counts whole milliseconds, so a kept pace is up to a millisecond late.
    if(NOT interval GREATER 17667)
      math(EXPR paced "${paced} + 1")
    endif()
  endforeach()
  if(count LESS 2)
    message(FATAL_ERROR "${name}: run ${run} logged no frames from ${first} to ${last}")
  endif()
  math(EXPR permille "${within} * 1000 / ${count}")
  math(EXPR paced_permille "${paced} * 1000 / ${count}")
  math(EXPR a "${permille} / 10")
  math(EXPR b "${permille} % 10")
  math(EXPR c "${paced_permille} / 10")
  math(EXPR d "${paced_permille} % 10")
  math(EXPR millicores "(${c1} - ${c0}) * 1000 / (${t1} - ${t0})")
  math(EXPR e "${millicores} / 1000")
  math(EXPR g "${millicores} % 1000")
  string(LENGTH "${g}" digits)
  while(digits LESS 3)
    string(PREPEND g "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(APPEND report "${name}: ${a}.${b} % of ${count} frames did their work within the 16.7 ms frame period, "
                       "${c}.${d} % came within 17.7 ms of the frame before; ${e}.${g} cores over all the "
                       "process's threads\n")
endforeach()
file(WRITE "${WORK}/figures.txt" "${report}")
message("${report}")
