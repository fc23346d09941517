# A message box in the whole program, headless: opened by a command, drawn over the dimmed screen,
# closed by a click on its No button; frames are written as PNG and their pixels checked.
find_program(FEN_IM_CONVERT convert)
if(FEN_IM_CONVERT)
  add_test(NAME HeadlessMessageBoxFrames
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/msgbox-run -P ${CMAKE_CURRENT_SOURCE_DIR}/support/msgbox_run.cmake)
  set_tests_properties(HeadlessMessageBoxFrames PROPERTIES TIMEOUT 60)
else()
  fen_missing_tool_test(HeadlessMessageBoxFrames "ImageMagick's convert")
endif()
