# The archive tests build their fixtures with the archive writer of tools/.
if(TARGET test_engine AND TARGET fen_rezwriter)
  target_link_libraries(test_engine PRIVATE fen_rezwriter)
endif()
if(TARGET test_tools AND TARGET fen_rezwriter)
  target_link_libraries(test_tools PRIVATE fen_rezwriter fen_contentbuild)
endif()
