# The exact comparison the headless frame runs use, tried on a fixture frame: the unchanged frame
# passes, one changed pixel and a painted block fail.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
  add_test(NAME GoldenFrameComparison
           COMMAND ${CMAKE_COMMAND} -DCONVERT=${FEN_IM_CONVERT} -DCOMPARE=${FEN_IM_COMPARE}
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/golden-frame-test -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/goldenframe
                   -DFRAME=${CMAKE_CURRENT_SOURCE_DIR}/support/fixtures/frame.png
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/support/golden_frame_test.cmake)
else()
  fen_missing_tool_test(GoldenFrameComparison "ImageMagick's convert and compare")
endif()
