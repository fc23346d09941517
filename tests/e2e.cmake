# The new player's path through the whole program, headless: one input script (tests/e2e/newplayer.txt)
# with the frames to keep marked in it, each compared with its golden in tests/golden/newplayer.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
  add_test(NAME HeadlessNewPlayerPath
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                   -DCOMPARE=${FEN_IM_COMPARE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/newplayer-run
                   -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/newplayer
                   -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/e2e/newplayer.txt
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/newplayer_run.cmake)
  set_tests_properties(HeadlessNewPlayerPath PROPERTIES TIMEOUT 300)
else()
  fen_missing_tool_test(HeadlessNewPlayerPath "ImageMagick's convert and compare")
endif()
