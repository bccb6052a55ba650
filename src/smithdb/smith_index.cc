#include "smithdb/smith_index.h"

#include <algorithm>

namespace zanbex {

const std::array<SmithIndexDesc, kSmithIndexCount> kSmithIndexes{{
    {'0', ".REF", 8, 277, SmithField::Reference, 8},
    {'1', ".NM1", 5, 229, SmithField::Name1, 5},
    {'2', ".NM2", 5, 229, SmithField::Name2, 5},
    {'3', ".KN1", 4, 213, SmithField::Kanji1, 4},
    {'4', ".KN2", 4, 213, SmithField::Kanji2, 4},
    {'5', ".SEN", 8, 277, SmithField::Sensei, 8},
    {'6', ".ERA", 5, 229, SmithField::Era, 5},
    {'7', ".PRV", 5, 229, SmithField::Province, 5},
    {'8', ".SCH", 5, 229, SmithField::School, 5},
    {'B', ".MS1", 5, 229, SmithField::Misc1, 5},
    {'C', ".MS2", 5, 229, SmithField::Misc2, 5},
    {'D', ".MS3", 5, 229, SmithField::Misc3, 5},
    {'E', ".FAT", 8, 277, SmithField::Father, 8},
}};

std::optional<std::size_t> SmithIndexSlot(IndexId id) {
  for (std::size_t i = 0; i < kSmithIndexes.size(); ++i) {
    if (kSmithIndexes[i].id == id) return i;
  }
  return std::nullopt;
}

const SmithIndexDesc* FindSmithIndex(IndexId id) {
  auto slot = SmithIndexSlot(id);
  return slot ? &kSmithIndexes[*slot] : nullptr;
}

void MakeKey(std::string_view text, bool from_end, int count, std::string& key) {
  const std::string upper = UpperCase(text.substr(0, std::min<std::size_t>(text.size(), 80)));
  const int length = static_cast<int>(upper.size());
  int start = from_end ? length - count : 0;  // 0-based
  if (start < 0) start = 0;
  const int take = std::max(0, std::min({count, 15, length - start}));
  key = upper.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(take));
}

std::string MakeKey(std::string_view text, bool from_end, int count) {
  std::string key;
  MakeKey(text, from_end, count, key);
  return key;
}

std::string IndexKey(const SmithRecord& record, const SmithIndexDesc& index) {
  return MakeKey(record.text(index.field), false, index.key_count);
}

}  // namespace zanbex
