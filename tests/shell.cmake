# Whole-program runs of the game: headless on the null backends, and once in a real X window.
if(TARGET test_game)
  add_dependencies(test_game gablestone5)  # the single-instance test starts the program
endif()

# Each run must end where it should: the frame count, or the script's close long before it.
add_test(NAME HeadlessRun300Frames
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/run-300
                 -DFRAMES=300 -DFIRST=300 -DLAST=300 -DDUMP=100 -P ${CMAKE_CURRENT_SOURCE_DIR}/support/headless_run.cmake)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/shell_script.txt
     "# keys, mouse and text, then the window is closed before the frame count ends\n"
     "2 mouse move 512 384\n3 mouse click 512 384 left\n4 key press VK_RETURN\n5 key down VK_LCONTROL\n"
     "5 key press O\n6 key up VK_LCONTROL\n7 text hello\n8 focus out\n9 focus in\n40 close\n")
add_test(NAME HeadlessRunWithScript
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/run-script
                 -DFRAMES=100000 -DFIRST=39 -DLAST=40 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/shell_script.txt
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/support/headless_run.cmake)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bad_script.txt "1 key press VK_RETURN\nsoon key press VK_RETURN\n")
add_test(NAME HeadlessRunRefusesBadScript
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/run-bad
                 -DFRAMES=5 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/bad_script.txt
                 "-DREFUSE=line 2: frame number expected" -P ${CMAKE_CURRENT_SOURCE_DIR}/support/headless_run.cmake)
set_tests_properties(HeadlessRun300Frames HeadlessRunWithScript HeadlessRunRefusesBadScript PROPERTIES TIMEOUT 60)

# The real window under Xvfb: it must be running after a second, refuse a second copy with 0 and
# close with 0. Skipped (77) without xvfb-run. Its display loads the X and GL drivers, which keep
# allocations to the end of the process (some in modules unloaded by then, so no suppression can
# name them); leaks of our own code are checked by the headless runs and the unit suites.
add_test(NAME WindowUnderXvfb COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/shell_window.sh $<TARGET_FILE:gablestone5>)
set_tests_properties(WindowUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
                     ENVIRONMENT "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg-shell-x;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

# A first start in full screen on an X server with no window manager: the frame covers the screen.
add_test(NAME FullScreenFirstStartOnABareXServer
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/fullscreen_first_start.sh $<TARGET_FILE:gablestone5>
                 ${CMAKE_CURRENT_BINARY_DIR}/fullscreen-first-start)
set_tests_properties(FullScreenFirstStartOnABareXServer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
