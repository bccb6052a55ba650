// The genealogy chart: the line of a smith's teachers upwards and the tree of his students
// downwards, one generation a row, each name a hot spot that shows that smith.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanbex {

class MainForm;

struct ChartEntry {
  std::string reference;
  int16_t generation = 0;  // 0 the smith of the chart, -1 his teacher, 1 his students, ...
  int16_t x = 0, y = 0;    // where its text was drawn; hot spot (x, y) to (x + 140, y + 16)
};

struct GenealogyChart {
  static constexpr std::size_t kMaxTeacherLine = 15;
  static constexpr std::size_t kMaxEntries = 35;
  std::vector<ChartEntry> entries;
};

void GeneButtonClick(MainForm& main);
// A mouse press on the image window: in the chart, shows the smith whose name was pressed.
void MultiImage1MouseDown(MainForm& main, int x, int y, bool right);

}  // namespace zanbex
