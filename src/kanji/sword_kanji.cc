#include "kanji/sword_kanji.h"

#include <limits>

#include "platform/text.h"
#include "platform/text_file.h"

namespace zanbex {

void ParseSwordKanjiLine(std::string_view line, int32_t& number, std::string& reading,
                         int16_t& strokes) {
  std::string s = UpperCase(line.substr(0, 80));
  TrimText(s);
  while (s.size() < 5) s += ' ';
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < ' ' || u > 'Z') c = ' ';
  }
  // Positions are 1-based as in the format's description; at(i) is s[i - 1].
  const int last = static_cast<int>(s.size());
  auto at = [&](int i) { return s[static_cast<std::size_t>(i - 1)]; };
  auto text = [&](int from, int to) {  // positions from..to, empty when to < from
    return to < from ? std::string()
                     : s.substr(static_cast<std::size_t>(from - 1),
                                static_cast<std::size_t>(to - from + 1));
  };

  int p = 1;
  while (p < last && at(p) != ' ') ++p;
  if (p == last) p = 1;
  number = StrToInt(text(1, p - 1));

  int q = p + 1;
  while (q < last && at(q) <= ' ') ++q;
  if (q == last) q = 1;

  int r = q + 1;
  while (r < last && at(r) != ' ') ++r;
  if (r >= last) r = 1;
  reading = text(q, r - 1);
  if (reading.size() > 12) reading.resize(12);
  TrimText(reading);

  const int32_t st = StrToInt(text(r + 1, last));
  strokes = (st < std::numeric_limits<int16_t>::min() || st > std::numeric_limits<int16_t>::max())
                ? int16_t{0}
                : static_cast<int16_t>(st);
}

bool ReadSwordKanjiLine(TextFile& list, int32_t& number, std::string& reading, int16_t& strokes) {
  if (!list.IsOpen()) return false;
  std::string line;
  if (!list.ReadLine(line, 80)) return false;
  ParseSwordKanjiLine(line, number, reading, strokes);
  return true;
}

}  // namespace zanbex
