# The front end in the whole program, headless: the title with its town, the profile dialogs, the
# options (saved and read back by a second run), the how-to-play pages, the in-game menu, the quit
# box and the mode box, the town left alone at work, and the snowy and night titles, each frame
# compared with its golden in tests/golden/frontend.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
  add_test(NAME HeadlessFrontEndFrames
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                   -DCOMPARE=${FEN_IM_COMPARE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/frontend-run
                   -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/frontend
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/support/frontend_run.cmake)
  set_tests_properties(HeadlessFrontEndFrames PROPERTIES TIMEOUT 300)
else()
  fen_missing_tool_test(HeadlessFrontEndFrames "ImageMagick's convert and compare")
endif()
