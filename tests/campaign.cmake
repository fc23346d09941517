# The career from the title, headless: the title's Play leads a fresh profile to the globe, whose
# frames must match the committed ones, and the globe's Play starts level 1.
add_test(NAME HeadlessCareerFromTheTitle
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/campaign-run
                 -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/campaign -P ${CMAKE_CURRENT_SOURCE_DIR}/support/campaign_run.cmake)
set_tests_properties(HeadlessCareerFromTheTitle PROPERTIES TIMEOUT 120)
