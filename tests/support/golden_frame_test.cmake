# The frame comparison of golden_frame.cmake against a small fixture frame and its golden
# (tests/golden/goldenframe): the frame passes; one changed pixel, a painted 50x50 block, a missing
# golden and a picture kept to look at that no longer shows the frame all fail; an update stages the
# sum, the half-size picture and the full frame.
# Called with -DCONVERT=<convert> -DCOMPARE=<compare> -DWORK=<scratch> -DGOLDEN=<golden folder>
# -DFRAME=<the fixture frame>.
include("${CMAKE_CURRENT_LIST_DIR}/golden_frame.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/frames")
set(ENV{FEN_UPDATE_GOLDENS} "")
set(ENV{FEN_GOLDEN_STAGE} "")

function(paint out)
  execute_process(COMMAND "${CONVERT}" "${FRAME}" ${ARGN} -strip "PNG24:${WORK}/frames/${out}.png" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "convert could not paint ${out}")
  endif()
endfunction()

paint(same)
# One pixel, a shade off; and a block well inside the frame.
paint(pixel -fill "#000081" -draw "point 3 90")
paint(block -fill "#203040" -draw "rectangle 60 30 109 79")

set(failed "")
function(expect png name want)
  fen_compare_frame("${png}" "${name}" fault)
  if(want STREQUAL "pass" AND fault)
    set(failed "${failed}\n${png} as ${name} should pass: ${fault}" PARENT_SCOPE)
  elseif(NOT want STREQUAL "pass" AND NOT fault MATCHES "${want}")
    set(failed "${failed}\n${png} as ${name} should fail with \"${want}\", got \"${fault}\"" PARENT_SCOPE)
  endif()
endfunction()

expect("${WORK}/frames/same.png" frame pass)
expect("${WORK}/frames/pixel.png" frame "the frame differs from the golden")
expect("${WORK}/frames/block.png" frame "the frame differs from the golden")
expect("${WORK}/frames/none.png" frame "was not written")
expect("${WORK}/frames/same.png" nothing "no golden")
# The sum of the frame beside a picture of another one.
expect("${WORK}/frames/same.png" stale "is not its half-size picture")

# An update compares nothing and leaves the frame's golden in the stage folder.
set(ENV{FEN_UPDATE_GOLDENS} 1)
set(ENV{FEN_GOLDEN_STAGE} "${WORK}/stage")
expect("${WORK}/frames/block.png" frame pass)
file(READ "${WORK}/stage/goldenframe/frame.sum" staged)
file(READ "${GOLDEN}/frame.sum" kept)
if(staged STREQUAL kept)
  string(APPEND failed "\nthe update staged the golden's own sum for a changed frame")
endif()
foreach(want goldenframe/frame.png goldenframe/full/frame.png)
  if(NOT EXISTS "${WORK}/stage/${want}")
    string(APPEND failed "\nthe update staged no ${want}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "${failed}")
endif()
