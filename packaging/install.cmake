# What `cmake --install` puts in place besides the programs' own rules: zanbex-db, the share
# directory with the data the builders made, the desktop entry and the icon.
foreach(program zanbex-db)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${ZANBEX_SHARE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zanbex)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zanbex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zanbex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
