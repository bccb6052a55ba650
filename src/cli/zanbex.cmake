# The headless driver's library (scenario runner, PDF printing) and the zanbex program.
add_library(zanbex_headless STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scenario.cc
  ${CMAKE_CURRENT_LIST_DIR}/pdf.cc)
target_link_libraries(zanbex_headless PUBLIC zanbex_core)
