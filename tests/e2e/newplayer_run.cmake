# Called with -DEXE=<program> -DCONVERT=<convert> -DCOMPARE=<compare> -DWORK=<scratch> -DGOLDEN=<folder>
# -DSCRIPT=<input script>. Plays the script headless from a first start (an empty settings folder) and
# compares the frame of each "# shot FRAME NAME" line with GOLDEN/NAME.png.
# FEN_UPDATE_GOLDENS=1 in the environment stages what this run drew (golden_frame.cmake) instead.
include("${CMAKE_CURRENT_LIST_DIR}/../support/golden_frame.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_runs.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg")

# A script with a line "# edition premium" plays the premium edition: the program runs from a folder
# of its own beside an edition archive (a folder named edition.rez) whose edition file turns it on.
file(STRINGS "${SCRIPT}" premium REGEX "^# edition premium$")
if(premium)
  set(dir "${WORK}/premium-program")
  file(MAKE_DIRECTORY "${dir}/edition.rez/info")
  get_filename_component(name "${EXE}" NAME)
  file(CREATE_LINK "${EXE}" "${dir}/${name}" COPY_ON_ERROR)
  file(WRITE "${dir}/edition.rez/info/edition.fif" "[EDITION]\nPremium=true\nWindowTitleSuffix=\n")
  set(EXE "${dir}/${name}")
endif()

# The script is split into runs at its "# run [ARGS]" lines; the runs share one settings folder, so
# each later run starts where the one before left off.
fen_split_script_runs("${SCRIPT}" shot shots)
if(NOT shots)
  message(FATAL_ERROR "${SCRIPT} holds no shots")
endif()
foreach(n RANGE 1 ${runs})
  file(MAKE_DIRECTORY "${WORK}/run${n}")
  file(WRITE "${WORK}/run${n}.txt" "${text_${n}}")
  separate_arguments(extra UNIX_COMMAND "${args_${n}}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy "${EXE}" --headless
                          --login ${FEN_TEST_LOGIN} --frames 100000 --input "${WORK}/run${n}.txt" --dump-frames "${WORK}/run${n}"
                          --dump-every 5 ${extra}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${n} ended with ${rc}: ${err}")
  endif()
endforeach()

set(failed "")
foreach(shot IN LISTS shots)
  string(REPLACE ":" ";" shot "${shot}")
  list(GET shot 0 run)
  list(GET shot 1 frame)
  list(GET shot 2 name)
  string(LENGTH "${frame}" digits)
  while(digits LESS 5)
    string(PREPEND frame "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  # Shots fall on every fifth frame.
  fen_compare_frame("${WORK}/run${run}/frame-${frame}.png" "${name}" fault)
  if(fault)
    list(APPEND failed "${fault}")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
