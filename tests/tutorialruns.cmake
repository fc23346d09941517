# The tutorial levels played headless by following the mayor's arrows, one input script a level
# (tests/tutorialruns/levelN.txt), the frame at each tip compared with its golden in
# tests/golden/tutorialruns.
find_program(FEN_IM_CONVERT convert)
find_program(FEN_IM_COMPARE compare)
file(GLOB tutorial_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tutorialruns/level*.txt)
foreach(script ${tutorial_scripts})
  get_filename_component(level ${script} NAME_WE)
  if(FEN_IM_CONVERT AND FEN_IM_COMPARE)
    add_test(NAME HeadlessTutorial-${level}
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:gablestone5> -DCONVERT=${FEN_IM_CONVERT}
                     -DCOMPARE=${FEN_IM_COMPARE} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tutorial-${level}-run
                     -DGOLDEN=${CMAKE_CURRENT_SOURCE_DIR}/golden/tutorialruns -DSCRIPT=${script}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/newplayer_run.cmake)
    set_tests_properties(HeadlessTutorial-${level} PROPERTIES TIMEOUT 600)
  else()
    fen_missing_tool_test(HeadlessTutorial-${level} "ImageMagick's convert and compare")
  endif()
endforeach()
