# Display tests in a real X window, each run by xvfb-run on a screen of the given size; without an X
# server (or ImageMagick's import where a test needs it) skipped (77), failed on CI. The X and GL
# libraries keep allocations to the end of the process; leaks of our own code are checked by the unit
# suites.
find_program(FEN_XVFB_RUN xvfb-run)
function(fen_xvfb_display_test name target screen)
  target_link_libraries(${target} PRIVATE fen_engine)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE FEN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(FEN_XVFB_RUN)
    add_test(NAME ${name} COMMAND ${FEN_XVFB_RUN} -a -s "-screen 0 ${screen}" $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
                         ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
  else()
    fen_missing_tool_test(${name} xvfb-run)
  endif()
endfunction()

# The presenter: draws a test pattern through the display manager, shows it and compares a
# screenshot of the screen with the surface's pixels.
add_executable(test_present_window ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/presentshot.cpp)
fen_xvfb_display_test(PresentWindowScreenshot test_present_window 1024x768x24)

# The engine goes to full screen and back twice in a real window with a menu; screenshots check the
# picture, its centring in full screen and the window's place.
add_executable(test_fullscreen_toggle ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/fullscreentoggle.cpp)
fen_xvfb_display_test(FullScreenToggleUnderXvfb test_fullscreen_toggle 1280x1024x24)
