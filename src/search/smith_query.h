// The smith query: one or two search fields turned into keys, and the tests that decide whether a
// record matches the secondary field. Producing the candidates (index walks and record scans) is
// in smith_search.h.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "smithdb/smith_record.h"

namespace zanbex {

// One character naming a search field: the index ids '0'..'8' and 'B'..'E', '9' signatures,
// 'A' remarks (text contained anywhere), 'X' no field, 'Z' first character of the reference.
using SearchCode = char;

bool IsIndexedCode(SearchCode code);

struct SmithQuery {
  SearchCode primaryCode = 'X';
  CountedString<15> primaryKey;
  SearchCode secondaryCode = 'X';
  CountedString<15> secondaryKey;
  // Data reference of the index entry last returned by the primary index walk; 0 before the walk
  // and after its end.
  int32_t indexPosition = 0;
};

// The fifteen edit fields of the search dialog in the order they are read, with their codes.
struct SearchField {
  std::string_view control;
  SearchCode code;
};
extern const std::array<SearchField, 15> kSearchFields;

// Fills codes and keys of the query from the texts of the fifteen fields (indexed like
// kSearchFields): each cut to 80 characters and trimmed; the first filled field is the primary,
// the last further filled field the secondary; a text primary with an indexed secondary is
// exchanged so that an index produces the candidates.
void FillQueryFromFields(const std::array<std::string, 15>& texts, SmithQuery& query);

// True when the upper-cased field text contains the key (at most 15 characters of it).
bool ContainsText(std::string_view fieldText, std::string_view key);

// The secondary test of a record against a code and key.
bool FieldMatches(SearchCode code, std::string_view key, const SmithRecord& record);

}  // namespace zanbex
