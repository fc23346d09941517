# Paths a player takes through the screens, headless, one input script each (tests/playerpaths/*.txt,
# split into program runs at its "# run" lines); the frame of each "# shot FRAME NAME" line is
# compared with its golden in tests/golden/playerpaths.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
file(GLOB fen_player_paths CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/playerpaths/*.txt)
foreach(script ${fen_player_paths})
  get_filename_component(name "${script}" NAME_WE)
  if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
    add_test(NAME PlayerPath.${name}
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                     -DCOMPARE=${FEN_IM_COMPARE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/playerpath-${name}
                     -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/playerpaths -DSCRIPT=${script}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/newplayer_run.cmake)
    set_tests_properties(PlayerPath.${name} PROPERTIES TIMEOUT 600)
  else()
    fen_missing_tool_test(PlayerPath.${name} "ImageMagick's convert and compare")
  endif()
endforeach()
