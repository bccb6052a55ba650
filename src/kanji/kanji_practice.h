// KANJI practice: a flash-card drill on the drawing surface. Each item has its KANJI (drawn at
// (10, 40)) and its reading or word (at (10, 80)); one press shows one half, the next the other,
// the one after that clears the surface and draws a new item by lot. Items are lines of
// WORDS.DAT and NKANJI.DAT, or dictionary KANJI 525..3489 (Level 1) or 525..6929 (Levels 1 and
// 2), chosen in TKANJIPracDlg.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "kanji/dictionary.h"

namespace zanbex {

class MainForm;

struct PracticeState {
  bool KanjiShown = false;
  bool ReadingShown = false;
  int32_t WordLineCount = 0;
  int32_t SwordKanjiLineCount = 0;
  int32_t PracticePick = 0;
  int32_t dictionaryNumber = 0;  // the current dictionary item (0: none could be read)
  KanjiSequence current;
  std::string text;  // the reading or word of the current item
  std::string tag;   // its word-list tag (six blanks when none)
  // A whole number from lo to hi, each equally likely; seeded from the clock when practice
  // starts. Tests may replace it.
  std::function<int32_t(int32_t lo, int32_t hi)> random;
  std::mt19937 engine;
};

// A line of NKANJI.DAT as practice reads it: a whole number (leading blanks skipped, ended by a
// blank), one further character, then at most 12 characters as they stand ("1234 KANE 8" gives
// 1234 and "KANE 8"). False when the line does not begin with a number.
bool ParsePracticeKanjiLine(std::string_view line, int32_t& number, std::string& text);

// Tools menu "KANJI practice...": options, ViewMode 2, line counts, first step.
void KANJIpracticeClick(MainForm& main);
// One step of the drill (also Find Next in ViewMode 2).
void PracticeStep(MainForm& main);

}  // namespace zanbex
