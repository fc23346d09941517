# A career in one headless run: the title's Play leads a fresh profile to the globe, level 1 is
# started and its tutorial skipped, the globe shows the next pin, the home village is visited from
# the globe and from the title, endless mode starts its first town, and a restart keeps the
# progress. The frames marked in tests/campaign/career.txt are compared with tests/golden/campaign.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
  add_test(NAME HeadlessCareerFromTheTitle
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                   -DCOMPARE=${FEN_IM_COMPARE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/campaign-run
                   -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/campaign
                   -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/campaign/career.txt
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/newplayer_run.cmake)
  set_tests_properties(HeadlessCareerFromTheTitle PROPERTIES TIMEOUT 600)
else()
  fen_missing_tool_test(HeadlessCareerFromTheTitle "ImageMagick's convert and compare")
endif()
