# The whole program's start-up and shutdown, headless: every step reaches the log, in order.
add_test(NAME HeadlessStartupLogOrder
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DXDG=${CMAKE_CURRENT_BINARY_DIR}/xdg-core
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/support/startup_log_order.cmake)
set_tests_properties(HeadlessStartupLogOrder PROPERTIES TIMEOUT 60)
