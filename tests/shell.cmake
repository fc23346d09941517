# Whole-program runs of the game: headless on the null backends, and once in a real X window.
if(TARGET test_game)
  add_dependencies(test_game gablestone5)  # the single-instance test starts the program
endif()

set(FEN_SHELL_XDG ${CMAKE_CURRENT_BINARY_DIR}/xdg-shell)
add_test(NAME HeadlessRun300Frames COMMAND gablestone5 --headless --frames 300)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/shell_script.txt
     "# keys, mouse and text, then the window is closed before the frame count ends\n"
     "2 mouse move 512 384\n3 mouse click 512 384 left\n4 key press VK_RETURN\n5 key down VK_LCONTROL\n"
     "5 key press O\n6 key up VK_LCONTROL\n7 text hello\n8 focus out\n9 focus in\n40 close\n")
add_test(NAME HeadlessRunWithScript
         COMMAND gablestone5 --headless --frames 100000 --input ${CMAKE_CURRENT_BINARY_DIR}/shell_script.txt)
add_test(NAME HeadlessRunRefusesBadScript COMMAND gablestone5 --headless --frames 5 --input
         ${CMAKE_CURRENT_SOURCE_DIR}/shell.cmake)
set_tests_properties(HeadlessRunRefusesBadScript PROPERTIES WILL_FAIL TRUE)
set_tests_properties(HeadlessRun300Frames HeadlessRunWithScript HeadlessRunRefusesBadScript
                     PROPERTIES TIMEOUT 60 ENVIRONMENT "XDG_DATA_HOME=${FEN_SHELL_XDG};SDL_AUDIODRIVER=dummy")

# The real window under Xvfb: it must be running after a second, refuse a second copy with 0 and
# close with 0. Skipped (77) without xvfb-run. Its display loads the X and GL drivers, which keep
# allocations to the end of the process (some in modules unloaded by then, so no suppression can
# name them); leaks of our own code are checked by the headless runs and the unit suites.
add_test(NAME WindowUnderXvfb COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/shell_window.sh $<TARGET_FILE:gablestone5>)
set_tests_properties(WindowUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
                     ENVIRONMENT "XDG_DATA_HOME=${FEN_SHELL_XDG}-x;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
