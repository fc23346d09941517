# Compares a frame the game dumped, at half size, with GOLDEN/<name>.png; up to 3000 pixels may
# differ (the greeting shows the machine's login name). A missing golden fails. The comparison never
# writes into the repository: on an explicit update (FEN_UPDATE_GOLDENS=1 with FEN_GOLDEN_STAGE, which
# scripts/update-goldens.sh sets) the drawn frame is left in the stage folder for that script to copy,
# and nothing is compared. Needs CONVERT, COMPARE, WORK and GOLDEN; sets <result> to "" or the fault.
function(fen_compare_frame png name result)
  set(${result} "" PARENT_SCOPE)
  if(NOT EXISTS "${png}")
    set(${result} "${name}: ${png} was not written" PARENT_SCOPE)
    return()
  endif()
  set(small "${WORK}/${name}.png")
  execute_process(COMMAND "${CONVERT}" "${png}" -resize 50% -strip "PNG24:${small}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(${result} "${name}: convert failed on ${png}" PARENT_SCOPE)
    return()
  endif()
  if("$ENV{FEN_UPDATE_GOLDENS}" STREQUAL "1" AND NOT "$ENV{FEN_GOLDEN_STAGE}" STREQUAL "")
    get_filename_component(folder "${GOLDEN}" NAME)
    file(MAKE_DIRECTORY "$ENV{FEN_GOLDEN_STAGE}/${folder}")
    file(COPY "${small}" DESTINATION "$ENV{FEN_GOLDEN_STAGE}/${folder}")
    return()
  endif()
  if(NOT EXISTS "${GOLDEN}/${name}.png")
    set(${result} "${name}: no golden ${GOLDEN}/${name}.png (run scripts/update-goldens.sh)" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND "${COMPARE}" -metric AE -fuzz 3% "${small}" "${GOLDEN}/${name}.png" null:
                  ERROR_VARIABLE diff RESULT_VARIABLE rc)
  string(REGEX MATCH "^[0-9.e+]+" count "${diff}")
  if(count STREQUAL "" OR count GREATER 3000)
    set(${result} "${name}: ${diff} pixels differ from the golden (frame ${png})" PARENT_SCOPE)
  endif()
endfunction()
