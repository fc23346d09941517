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
  set_tests_properties(HeadlessNewPlayerPath PROPERTIES TIMEOUT 900)
else()
  fen_missing_tool_test(HeadlessNewPlayerPath "ImageMagick's convert and compare")
endif()

# A stretch of the same path in a real window under Xvfb, with its frame-budget and still-screen CPU
# figures (reported in the test's output and in window-run/figures.txt). It runs alone so that the
# other tests do not take its processor time.
find_program(FEN_XVFB_RUN xvfb-run)
if(FEN_XVFB_RUN)
  add_test(NAME WindowRunFigures
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DXVFB_RUN=${FEN_XVFB_RUN}
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/window-run -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/e2e/window.txt
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_run.cmake)
  set_tests_properties(WindowRunFigures PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
else()
  fen_missing_tool_test(WindowRunFigures xvfb-run)
endif()
