// The two era tables of the program and their lookups.
//
// EraYearTable lists every era from 697 to 2221 by its first year; an era runs up to the year
// before the next row's first year, the last row ("Reiwa") to kLastEraYear. Names are mixed
// case and at most 12 characters (the era field of a smith record); names that two eras share
// carry their first year in parentheses, cut at 12 ("Shoryaku(990", "Tensho(1573-").
//
// EraNameTable maps upper-case keys to year-range texts ("(848-850)", "(781)", "(1868-)"): the
// historical and sword periods, every era by its plain name and by its whole name, alternative
// romanisations and the eras of the northern court. A key may occur several times; EraYears
// joins their ranges in table order.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zanbex {

struct EraYearRow {
  std::string_view name;
  int firstYear;
};

struct EraNameEntry {
  std::string_view key;
  std::string_view years;
};

inline constexpr int kFirstEraYear = 697;
inline constexpr int kLastEraYear = 2221;

extern const std::array<EraYearRow, 227> EraYearTable;
extern const std::array<EraNameEntry, 292> EraNameTable;
// EraNameTable begins with this many historical and sword periods (NARA ... GENDAI).
inline constexpr std::size_t kEraPeriodEntries = 13;

// The row of the era that contains `year`; nullptr outside kFirstEraYear..kLastEraYear.
const EraYearRow* EraRowOfYear(int year);

// If `text` is a year number of 3 or 4 characters (number conversion of the platform) within
// the year table, replaces it by its era's name cut to maxLen; otherwise leaves it unchanged.
void EraOfYear(std::string& text, std::size_t maxLen);

// " " followed by the range texts of every EraNameTable entry whose key equals `name` (at most
// 80 characters of it, upper-cased and trimmed), at most 80 characters; "" when none matches.
std::string EraYears(std::string_view name);

// The era search key (capacity 15): "SHOO", "KOJI", "KOWA" gain a "(", a year becomes its era
// name, the result is cut to 5 characters and upper-cased. "1302" -> "KANGE".
void NormaliseEraKey(std::string& key);

}  // namespace zanbex
