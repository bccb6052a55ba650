// The sword-specific KANJI list NKANJI.DAT: a text file, one KANJI a line, three items
// separated by blanks: the KanjiNumber, the reading (one word) and the stroke count, e.g.
// "1234 KANE 8". At most 80 characters of a line are read; letters are read as upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zanbex {

class TextFile;

inline constexpr char kSwordKanjiListName[] = "NKANJI.DAT";

// Parses one line as the list reader does: number (0 when not a number), reading (at most 12
// characters, upper case, may be empty) and strokes (0 when not a number). Any line, however
// malformed, gives some values; nothing is read out of bounds.
void ParseSwordKanjiLine(std::string_view line, int32_t& number, std::string& reading,
                         int16_t& strokes);

// Reads the next line of the list and parses it. False (outputs unchanged) at the end of the
// file or when the file is not open. Callers Rewind() the file before their first read.
bool ReadSwordKanjiLine(TextFile& list, int32_t& number, std::string& reading, int16_t& strokes);

}  // namespace zanbex
