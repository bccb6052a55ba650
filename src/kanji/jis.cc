#include "kanji/jis.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zanbex {
namespace {

struct JisEntry {
  uint16_t jis;
  uint16_t unicode;
};

constexpr JisEntry kTable[] = {
#include "kanji/jis_table.inc"
};
static_assert(std::size(kTable) == kJisCharacterCount);

// KanjiNumbers sorted by code point, for the reverse lookup.
const std::array<uint16_t, kJisCharacterCount>& ByUnicode() {
  static const auto order = [] {
    std::array<uint16_t, kJisCharacterCount> o{};
    for (int i = 0; i < kJisCharacterCount; ++i) o[i] = static_cast<uint16_t>(i + 1);
    std::stable_sort(o.begin(), o.end(), [](uint16_t a, uint16_t b) {
      return kTable[a - 1].unicode < kTable[b - 1].unicode;
    });
    return o;
  }();
  return order;
}

// Decodes exactly one well-formed UTF-8 character; 0 otherwise.
uint32_t DecodeOne(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  int len;
  uint32_t cp;
  if (b0 < 0x80) {
    len = 1;
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (static_cast<int>(s.size()) != len) return 0;
  for (int i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return cp;
}

}  // namespace

int KanjiNumberOfJis(uint16_t jis) {
  const auto* end = std::end(kTable);
  const auto* it = std::lower_bound(std::begin(kTable), end, jis,
                                    [](const JisEntry& e, uint16_t j) { return e.jis < j; });
  if (it == end || it->jis != jis) return 0;
  return static_cast<int>(it - std::begin(kTable)) + 1;
}

uint16_t JisOfKanjiNumber(int number) {
  if (number < 1 || number > kJisCharacterCount) return 0;
  return kTable[number - 1].jis;
}

uint32_t UnicodeOfKanjiNumber(int number) {
  if (number < 1 || number > kJisCharacterCount) return 0;
  return kTable[number - 1].unicode;
}

int KanjiNumberOfUtf8(std::string_view ch) {
  const uint32_t cp = DecodeOne(ch);
  if (cp == 0 || cp > 0xFFFF) return 0;
  const auto& order = ByUnicode();
  const auto it = std::lower_bound(order.begin(), order.end(), cp, [](uint16_t n, uint32_t c) {
    return kTable[n - 1].unicode < c;
  });
  if (it == order.end() || kTable[*it - 1].unicode != cp) return 0;
  return *it;
}

std::string Utf8OfKanjiNumber(int number) {
  const uint32_t cp = UnicodeOfKanjiNumber(number);
  std::string out;
  if (cp == 0) return out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace zanbex
