# Called with -DEXE=<program> -DCONVERT=<convert> -DCOMPARE=<compare> -DWORK=<scratch> -DGOLDEN=<folder>.
# FEN_UPDATE_GOLDENS=1 in the environment stages what this run drew (golden_frame.cmake) instead.
include("${CMAKE_CURRENT_LIST_DIR}/golden_frame.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/xdg" "${WORK}/one" "${WORK}/two")

function(run script frames out)
  file(WRITE "${WORK}/${out}.txt" "${script}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy "${EXE}" --headless
                          --login ${FEN_TEST_LOGIN} --frames ${frames} --input "${WORK}/${out}.txt" --dump-frames "${WORK}/${out}" --dump-every 5
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run ended with ${rc}: ${err}")
  endif()
endfunction()

function(check dir frame name)
  fen_compare_frame("${WORK}/${dir}/frame-00${frame}.png" "${name}" fault)
  if(fault)
    message(FATAL_ERROR "${fault}")
  endif()
endfunction()

# Run one: skip the logo, Change Profile, New, a second user's name, the options (music down, full
# screen off, OK), three how-to-play pages, the in-game menu, the quit box, the mode box.
run("5 key press ESCAPE
100 mouse move 512 662
102 mouse click 512 662
140 mouse move 400 604
142 mouse click 400 604
180 text Ada
190 key press RETURN
230 mouse move 440 722
232 mouse click 440 722
270 mouse move 525 436
272 mouse down 525 436
274 mouse move 480 436
276 mouse move 420 436
278 mouse move 400 436
280 mouse up 400 436
290 mouse move 362 201
292 mouse click 362 201
300 mouse move 447 509
302 mouse click 447 509
340 command 42024 21
380 mouse move 682 512
382 mouse click 682 512
400 mouse click 682 512
440 mouse move 512 512
442 mouse click 512 512
480 command 42047
520 key press ESCAPE
560 command 42024 25
600 key press ESCAPE
640 command 42024 27
680 key press ESCAPE
700 close
" 100000 one)
check(one 095 title)
check(one 135 userlist)
check(one 185 username)
check(one 225 title-ada)
check(one 295 options)
check(one 370 howtoplay-1)
check(one 430 howtoplay-3)
check(one 510 menu)
check(one 590 quit)
check(one 670 mode)

file(GLOB ini "${WORK}/xdg/*/Gablestone5/Gablestone5.ini")
file(READ "${ini}" text)
foreach(want "MusicVolume=49" "FullScreen=0" "Name=Ada")
  string(FIND "${text}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the settings file lacks ${want}:\n${text}")
  endif()
endforeach()

# Run two: the options come back as they were left, and Ada is still the current profile.
run("5 key press ESCAPE
60 mouse move 440 722
62 mouse click 440 722
100 key press ESCAPE
120 close
" 100000 two)
check(two 095 options-again)

# Run three: the title left alone for a while, the town at work.
run("5 key press ESCAPE
520 close
" 100000 living)
check(living 500 title-living)

# Runs four and five: the snowy and the night title, chosen by the build settings' default theme
# in a loose build file beside a link of the program.
file(READ "${GOLDEN}/../../../data/archive/info/build.fif" build)
get_filename_component(name "${EXE}" NAME)
set(program "${EXE}")
# Makes EXE a link of the program in its own folder, beside the build file with one line changed.
function(loose_build folder line changed)
  set(dir "${WORK}/${folder}")
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${program}" "${dir}/${name}" COPY_ON_ERROR)
  string(REPLACE "${line}\n" "${changed}\n" text "${build}")
  if(text STREQUAL build)
    message(FATAL_ERROR "the build file has no line ${line} to change")
  endif()
  file(WRITE "${dir}/build.fif" "${text}")
  set(EXE "${dir}/${name}" PARENT_SCOPE)
endfunction()
foreach(scenery Snow Night)
  loose_build(${scenery}-program "DEFAULT_THEME=" "DEFAULT_THEME=${scenery}")
  string(TOLOWER "${scenery}" lower)
  run("5 key press ESCAPE
300 close
" 100000 ${lower})
  check(${lower} 250 title-${lower})
endforeach()

# Run six: the tell-a-friend form, with the build's button for it on: the six entries filled, the
# last one focused, every entry and label inside the box and clear of its buttons.
loose_build(tellfriend-program "TELL_FRIEND_BUTTON=false" "TELL_FRIEND_BUTTON=true")
run("5 key press ESCAPE
300 mouse move 945 555
302 mouse click 945 555 left
340 text Ada Lovelace
345 key press TAB
346 text ada@example.org
350 key press TAB
351 text bo@example.org
355 key press TAB
356 text cy@example.org
360 key press TAB
361 text di@example.org
365 key press TAB
366 text ed@example.org
370 mouse move 700 650
400 close
" 100000 tellfriend)
check(tellfriend 395 tellfriend)
