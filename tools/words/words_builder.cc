// Builds the word list WORDS.DAT: the vocabulary of data/words/*.tsv (WORD, TAG, KANJI in UTF-8)
// in the order of the files given, then every era of the program's era tables with its KANJI
// from ICU. Every line is checked: the word and tag fit the format, every KANJI has a number in
// the dictionary's numbering, and the line reads back as written. Any fault is reported with its
// source and nothing is written.
//
// zanbex_words --out WORDS.DAT --spellings era_spellings.tsv --extra-eras extra_eras.tsv
//              [--dictionary KANJIS.DAT] A.tsv...
// With a dictionary, every KANJI must also be a record of it with a glyph to draw.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "era_words.h"
#include "eras/eras.h"
#include "eras/words.h"
#include "kanji/dictionary.h"
#include "kanji/jis.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace zanbex::words {
namespace {

// The rows of a tab-separated file after its header, blank and "#" lines left out.
struct Row {
  std::vector<std::string> fields;
  std::string source;  // FILE:LINE
};

bool ReadRows(const std::string& path, std::size_t fieldCount, std::vector<Row>& rows,
              std::vector<std::string>& errors) {
  std::optional<std::string> content = ReadWholeFile(path);
  if (!content) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  bool header = true;
  std::size_t number = 0, start = 0;
  while (start < content->size()) {
    std::size_t end = content->find('\n', start);
    if (end == std::string::npos) end = content->size();
    std::string line = content->substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trimmed(line).empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    Row row{{}, path + ":" + std::to_string(number)};
    std::size_t from = 0;
    while (true) {
      std::size_t tab = line.find('\t', from);
      row.fields.push_back(Trimmed(line.substr(from, tab == std::string::npos ? tab : tab - from)));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (row.fields.size() != fieldCount) {
      errors.push_back(row.source + ": " + std::to_string(fieldCount) + " fields expected, " +
                       std::to_string(row.fields.size()) + " found");
      continue;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

// The KanjiNumbers of a UTF-8 text, one per character; an error for a character without one.
std::vector<int32_t> KanjiNumbers(const WordEntry& entry, std::vector<std::string>& errors) {
  std::vector<int32_t> numbers;
  const std::string& s = entry.kanji;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::string ch = s.substr(i, length);
    i += length;
    int32_t number = KanjiNumberOfUtf8(ch);
    if (number == 0) {
      errors.push_back(entry.source + ": " + entry.word + ": \"" + ch +
                       "\" has no number in the KANJI dictionary");
    }
    numbers.push_back(number);
  }
  if (numbers.empty()) errors.push_back(entry.source + ": " + entry.word + " has no KANJI");
  return numbers;
}

bool ValidWord(const std::string& word) {
  if (word.empty() || word.size() > 15 || word[0] < 'A' || word[0] > 'Z') return false;
  for (char c : word) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ValidTag(const std::string& tag) {
  if (tag.empty() || tag.size() > 6) return false;
  for (char c : tag) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// True when record n of the dictionary has ink in its glyph.
bool HasGlyph(KanjiDictionary& dictionary, int32_t n) {
  if (!dictionary.ReadKanji(n)) return false;
  for (uint8_t b : dictionary.Current().Glyph) {
    if (b != 0) return true;
  }
  return false;
}

// The line of an entry, checked to read back as written and, given a dictionary, to have a glyph
// for every KANJI; empty on a fault.
std::string MakeLine(const WordEntry& entry, KanjiDictionary* dictionary,
                     std::vector<std::string>& errors) {
  std::size_t before = errors.size();
  if (!ValidWord(entry.word)) {
    errors.push_back(entry.source + ": word \"" + entry.word +
                     "\" is not 1-15 upper-case letters, digits, ( ) or -, "
                     "beginning with a letter");
  }
  if (!ValidTag(entry.tag)) {
    errors.push_back(entry.source + ": tag \"" + entry.tag + "\" is not 1-6 upper-case letters");
  }
  std::vector<int32_t> numbers = KanjiNumbers(entry, errors);
  if (errors.size() != before) return "";
  for (int32_t n : numbers) {
    if (dictionary != nullptr && !HasGlyph(*dictionary, n)) {
      errors.push_back(entry.source + ": " + entry.word + ": KANJI " + std::to_string(n) + " (" +
                       Utf8OfKanjiNumber(n) + ") has no glyph in the dictionary");
      return "";
    }
  }
  std::string line = entry.word + " " + entry.tag;
  for (int32_t n : numbers) line += " " + std::to_string(n);
  WordLine back = ParseWordLine(line);
  if (line.size() > 80 || back.word != entry.word || back.tag != entry.tag ||
      back.numbers != numbers) {
    errors.push_back(entry.source + ": line \"" + line + "\" does not read back as written");
    return "";
  }
  return line;
}

int Run(int argc, char** argv) {
  std::string out, spellingsPath, extraPath, dictionaryPath;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--out" || arg == "--spellings" || arg == "--extra-eras" ||
         arg == "--dictionary") &&
        i + 1 < argc) {
      (arg == "--out"          ? out
       : arg == "--spellings"  ? spellingsPath
       : arg == "--extra-eras" ? extraPath
                               : dictionaryPath) = argv[++i];
    } else {
      inputs.push_back(arg);
    }
  }
  if (out.empty() || spellingsPath.empty() || extraPath.empty()) {
    std::fprintf(stderr,
                 "usage: zanbex_words --out WORDS.DAT --spellings FILE --extra-eras FILE "
                 "WORDS.tsv...\n");
    return 2;
  }

  std::vector<std::string> errors;
  KanjiDictionary dictionary;
  if (!dictionaryPath.empty() && !dictionary.OpenFile(dictionaryPath)) {
    errors.push_back(dictionaryPath + ": the KANJI dictionary cannot be opened");
  }
  KanjiDictionary* checked = dictionary.IsOpen() ? &dictionary : nullptr;
  std::vector<WordEntry> entries;
  for (const std::string& path : inputs) {
    std::vector<Row> rows;
    ReadRows(path, 3, rows, errors);
    for (Row& row : rows) {
      entries.push_back({row.fields[0], row.fields[1], row.fields[2], row.source});
    }
  }
  std::vector<Row> spellingRows, extraRows;
  ReadRows(spellingsPath, 3, spellingRows, errors);
  ReadRows(extraPath, 3, extraRows, errors);
  std::vector<EraSpelling> spellings;
  for (const Row& r : spellingRows) {
    spellings.push_back({r.fields[0], StrToInt(r.fields[1]), r.fields[2]});
  }
  std::vector<ExtraEra> extra;
  for (const Row& r : extraRows) extra.push_back({r.fields[0], StrToInt(r.fields[1]), r.fields[2]});

  std::string icuError;
  std::vector<IcuEra> icu = ReadIcuEras(icuError);
  if (icu.empty()) errors.push_back(icuError);
  std::vector<WordEntry> eras = EraWords(icu, spellings, extra, errors);
  entries.insert(entries.end(), eras.begin(), eras.end());

  // The periods of the name table come from the vocabulary.
  std::set<std::string> words;
  for (const WordEntry& e : entries) words.insert(e.word);
  for (std::size_t i = 0; i < kEraPeriodEntries; ++i) {
    if (!words.count(std::string(EraNameTable[i].key))) {
      errors.push_back("period " + std::string(EraNameTable[i].key) + " has no line");
    }
  }

  std::string text;
  std::set<std::string> written;
  std::size_t count = 0;
  for (const WordEntry& entry : entries) {
    std::string line = MakeLine(entry, checked, errors);
    if (line.empty() || !written.insert(line).second) continue;
    text += line + "\n";
    ++count;
  }
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "zanbex_words: %s\n", e.c_str());
    std::fprintf(stderr, "zanbex_words: %zu faults, %s not written\n", errors.size(), out.c_str());
    return 1;
  }
  if (!WriteWholeFile(out, text)) {
    std::fprintf(stderr, "zanbex_words: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("zanbex_words: %zu lines written to %s\n", count, out.c_str());
  return 0;
}

}  // namespace
}  // namespace zanbex::words

int main(int argc, char** argv) { return zanbex::words::Run(argc, argv); }
