# The presenter in a real X window: draws a test pattern through the display manager, shows it and
# compares a screenshot of the screen with the surface's pixels. Without an X server or ImageMagick's
# import: skipped (77), failed on CI.
add_executable(test_present_window ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/presentshot.cpp)
target_link_libraries(test_present_window PRIVATE fen_engine)
target_compile_definitions(test_present_window PRIVATE FEN_BINARY_DIR="${PROJECT_BINARY_DIR}")
find_program(FEN_XVFB_RUN xvfb-run)
if(FEN_XVFB_RUN)
  add_test(NAME PresentWindowScreenshot
           COMMAND ${FEN_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:test_present_window>)
  # The X and GL libraries keep allocations to the end of the process; leaks of our own code are
  # checked by the unit suites.
  set_tests_properties(PresentWindowScreenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
else()
  fen_missing_tool_test(PresentWindowScreenshot xvfb-run)
endif()
