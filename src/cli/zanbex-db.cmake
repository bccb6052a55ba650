add_executable(zanbex-db ${CMAKE_CURRENT_LIST_DIR}/zanbex_db_main.cc)
target_link_libraries(zanbex-db PRIVATE zanbex_core)
install(TARGETS zanbex-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
