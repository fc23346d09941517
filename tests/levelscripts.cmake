# Whole levels played headless through what a player clicks: one test for each input script in
# tests/levels-scripts, its frames compared with tests/golden/levelscripts and its log lines checked.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
file(GLOB fen_level_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels-scripts/*.txt)
foreach(script ${fen_level_scripts})
  get_filename_component(name "${script}" NAME_WE)
  if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
    add_test(NAME LevelScript.${name}
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                     -DCOMPARE=${FEN_IM_COMPARE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/levelscript-${name}
                     -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/levelscripts -DSCRIPT=${script}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/levels-scripts/levelrun.cmake)
    set_tests_properties(LevelScript.${name} PROPERTIES TIMEOUT 600)
  else()
    fen_missing_tool_test(LevelScript.${name} "ImageMagick's convert and compare")
  endif()
endforeach()
