// The era lines of the word list: every era of the program's two tables under each name a record
// or a user may hold, with its KANJI taken from the Japanese calendar eras that ICU carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zanbex::words {

// One era of ICU's Japanese calendar.
struct IcuEra {
  std::string kanji;   // UTF-8, locale "ja"
  std::string romaji;  // UTF-8 with macrons, locale "root", years cut off ("Tenpyō-shōhō")
  int firstYear = 0;
};

// The eras of ICU's Japanese calendar in order; empty with `error` set when ICU lacks them.
std::vector<IcuEra> ReadIcuEras(std::string& error);

// A romanisation of the tables that ICU spells otherwise: the era of `firstYear` named `name`
// in the tables is ICU's `icuName` (both compared as RomajiKey).
struct EraSpelling {
  std::string name;
  int firstYear = 0;
  std::string icuName;
};

// An era of the tables that ICU does not carry, with its KANJI (UTF-8).
struct ExtraEra {
  std::string name;
  int firstYear = 0;
  std::string kanji;
};

// A line of the word list before its KANJI become numbers.
struct WordEntry {
  std::string word;
  std::string tag;
  std::string kanji;   // UTF-8
  std::string source;  // where it came from, for messages
};

// Upper-case ASCII letters of a romaji text: macrons dropped, blanks, hyphens and apostrophes
// removed, "m" before b, m or p written "n" ("Kemmu" and "Kenmu" both give "KENMU").
std::string RomajiKey(std::string_view utf8);

// The era lines, tagged TIME, in EraNameTable order (periods aside): each era key of the name
// table with the KANJI of its era, then ICU's own spelling of an era where it differs from every
// name of the tables. An era is matched by its first year and its name (or a spelling); an era
// without a match, in ICU or among `extra`, is an error naming it.
std::vector<WordEntry> EraWords(const std::vector<IcuEra>& icu,
                                const std::vector<EraSpelling>& spellings,
                                const std::vector<ExtraEra>& extra,
                                std::vector<std::string>& errors);

}  // namespace zanbex::words
