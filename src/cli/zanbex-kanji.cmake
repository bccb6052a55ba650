# zanbex-kanji: KANJI dictionary records and glyphs on the terminal, details as PNG.
add_executable(zanbex-kanji ${CMAKE_CURRENT_LIST_DIR}/zanbex_kanji.cc)
target_link_libraries(zanbex-kanji PRIVATE zanbex_core)
install(TARGETS zanbex-kanji RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
