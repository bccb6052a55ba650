// The thirteen indexes of a smith database and the rule that turns a record field into a key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "smithdb/smith_record.h"

namespace zanbex {

// One character names an index: '0'..'8' and 'B'..'E'. Other characters name none.
using IndexId = char;

struct SmithIndexDesc {
  IndexId id;
  std::string_view extension;  // with the dot, upper case
  uint8_t key_length;
  uint16_t record_size;  // 16 * key_length + 149
  SmithField field;
  int key_count;  // characters MakeKey takes from the field
};

inline constexpr std::size_t kSmithIndexCount = 13;
// In the order '0'..'8', 'B'..'E'.
extern const std::array<SmithIndexDesc, kSmithIndexCount> kSmithIndexes;

// The index of that id, or nullptr when the id names none.
const SmithIndexDesc* FindSmithIndex(IndexId id);
// Position of the id in kSmithIndexes, or nullopt.
std::optional<std::size_t> SmithIndexSlot(IndexId id);

// The first `count` characters of text (the last `count` when from_end), upper-cased (a to z
// only); at most the first 80 characters of text are looked at and the key never exceeds 15.
std::string MakeKey(std::string_view text, bool from_end, int count);
void MakeKey(std::string_view text, bool from_end, int count, std::string& key);

// The key of the record for that index: its field through MakeKey with the index's count.
std::string IndexKey(const SmithRecord& record, const SmithIndexDesc& index);

}  // namespace zanbex
