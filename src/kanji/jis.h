// KanjiNumber <-> JIS X 0208 code <-> Unicode.
//
// A KanjiNumber n (1..6879) is the n-th assigned character of JIS X 0208 in
// code order: 1 is JIS 2121 (ideographic space), 525 the first Level 1 KANJI
// (3021), 6879 the last character added in 1990 (7426). KANJIS.DAT holds the
// records in this order, so a KanjiNumber is also a record number there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zanbex {

inline constexpr int kJisCharacterCount = 6879;

// JIS X 0208 code 0x2121..0x7426 -> 1..6879; 0 for an unassigned code.
int KanjiNumberOfJis(uint16_t jis);
// The JIS code of a KanjiNumber; 0 when out of range.
uint16_t JisOfKanjiNumber(int number);
// Exactly one UTF-8 character -> its KanjiNumber; 0 if it has none (or the
// text is not one well-formed character).
int KanjiNumberOfUtf8(std::string_view ch);
// The UTF-8 text of a KanjiNumber; "" when out of range.
std::string Utf8OfKanjiNumber(int number);
// Unicode code point of a KanjiNumber; 0 when out of range.
uint32_t UnicodeOfKanjiNumber(int number);

}  // namespace zanbex
