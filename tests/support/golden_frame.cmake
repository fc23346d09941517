# Compares a frame the game dumped with its golden, exactly. GOLDEN/<name>.sum holds the frame's size
# and the SHA-256 of its full-size 8-bit RGB pixels; GOLDEN/<name>.png is the same frame at half size,
# kept to look at (full-size pictures would make the repository several times larger), and must be
# the half-size picture of this very frame. The runs give the game a fixed login name (--login), so
# nothing in a frame depends on the machine: one changed pixel fails. A missing golden fails.
# The comparison never writes into the repository: on an explicit update (FEN_UPDATE_GOLDENS=1 with
# FEN_GOLDEN_STAGE, which scripts/update-goldens.sh sets) the sum and the half-size picture are left
# in the stage folder for that script to copy, the full frame in its full/ folder to look at, and
# nothing is compared. Needs CONVERT, COMPARE, WORK and GOLDEN; sets <result> to "" or the fault.
set(FEN_TEST_LOGIN "tester")

# "<width>x<height> <sha256>" of the pixels of png, or "" when they cannot be read.
function(fen_frame_sum png raw result)
  set(${result} "" PARENT_SCOPE)
  execute_process(COMMAND "${CONVERT}" "${png}" -format "%wx%h" info: OUTPUT_VARIABLE size RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT size MATCHES "^[0-9]+x[0-9]+$")
    return()
  endif()
  execute_process(COMMAND "${CONVERT}" "${png}" -depth 8 "RGB:${raw}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    return()
  endif()
  file(SHA256 "${raw}" sum)
  file(REMOVE "${raw}")
  set(${result} "${size} ${sum}" PARENT_SCOPE)
endfunction()

function(fen_compare_frame png name result)
  set(${result} "" PARENT_SCOPE)
  if(NOT EXISTS "${png}")
    set(${result} "${name}: ${png} was not written" PARENT_SCOPE)
    return()
  endif()
  fen_frame_sum("${png}" "${WORK}/${name}.rgb" sum)
  set(small "${WORK}/${name}.png")
  execute_process(COMMAND "${CONVERT}" "${png}" -resize 50% -strip "PNG24:${small}" RESULT_VARIABLE rc)
  if(sum STREQUAL "" OR NOT rc EQUAL 0)
    set(${result} "${name}: convert failed on ${png}" PARENT_SCOPE)
    return()
  endif()
  if("$ENV{FEN_UPDATE_GOLDENS}" STREQUAL "1" AND NOT "$ENV{FEN_GOLDEN_STAGE}" STREQUAL "")
    get_filename_component(folder "${GOLDEN}" NAME)
    set(stage "$ENV{FEN_GOLDEN_STAGE}/${folder}")
    file(MAKE_DIRECTORY "${stage}/full")
    file(COPY "${small}" DESTINATION "${stage}")
    file(WRITE "${stage}/${name}.sum" "${sum}\n")
    file(COPY_FILE "${png}" "${stage}/full/${name}.png")
    return()
  endif()
  if(NOT EXISTS "${GOLDEN}/${name}.sum" OR NOT EXISTS "${GOLDEN}/${name}.png")
    set(${result} "${name}: no golden ${GOLDEN}/${name}.sum and .png (run scripts/update-goldens.sh)" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS "${GOLDEN}/${name}.sum" want LIMIT_COUNT 1)
  # The half-size pictures, compared without any allowance: how much differs when the frame does,
  # and whether the picture kept to look at still shows the frame the sum was made of.
  execute_process(COMMAND "${COMPARE}" -metric AE "${small}" "${GOLDEN}/${name}.png" null:
                  ERROR_VARIABLE diff RESULT_VARIABLE rc)
  string(REGEX MATCH "^[0-9.e+]+" count "${diff}")
  if(NOT sum STREQUAL want)
    set(${result} "${name}: the frame differs from the golden (${sum}, golden ${want}; at half size ${diff} pixels differ; frame ${png})" PARENT_SCOPE)
  elseif(NOT count STREQUAL "0")
    set(${result} "${name}: the frame matches its sum but ${GOLDEN}/${name}.png is not its half-size picture (${diff} pixels differ)" PARENT_SCOPE)
  endif()
endfunction()
