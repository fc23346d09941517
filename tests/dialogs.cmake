# The start-up options and go-to-level dialogs in a real X window: input goes through the window's
# own event loop and the settings file is read back. Without an X server: skipped (77), failed on CI.
add_executable(test_dialog_window ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/dialogwindow.cpp)
target_link_libraries(test_dialog_window PRIVATE game)
find_program(FEN_XVFB_RUN xvfb-run)
if(FEN_XVFB_RUN)
  add_test(NAME DialogWindowUnderXvfb COMMAND ${FEN_XVFB_RUN} -a $<TARGET_FILE:test_dialog_window>
                                              ${CMAKE_CURRENT_BINARY_DIR}/dialog-window)
  set_tests_properties(DialogWindowUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
else()
  fen_missing_tool_test(DialogWindowUnderXvfb xvfb-run)
endif()

add_test(NAME HeadlessAdvancedOptions
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DXDG=${CMAKE_CURRENT_BINARY_DIR}/xdg-adv
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/support/advanced_options_run.cmake)
set_tests_properties(HeadlessAdvancedOptions PROPERTIES TIMEOUT 60)
