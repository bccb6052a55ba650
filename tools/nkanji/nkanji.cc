// Builds the sword-specific KANJI list NKANJI.DAT from a UTF-8 TSV of KANJI and readings:
// each KANJI is looked up in the KANJI dictionary for its number and stroke count, and
// written as the line "NUMBER READING STROKES".
//
//   zanbex-nkanji --dict KANJIS.DAT --in nkanji.tsv --out NKANJI.DAT
//
// Fails (exit 1, nothing written) on a line that is not KANJI<TAB>READING, a KANJI the
// dictionary lacks or a reading that is not one word of 1 to 12 letters A to Z.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "kanji/dictionary.h"
#include "kanji/jis.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace zanbex {
namespace {

bool ValidReading(const std::string& r) {
  if (r.empty() || r.size() > 12) return false;
  for (char c : r)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

int Run(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* need : {"--dict", "--in", "--out"})
    if (!args.count(need)) {
      std::fprintf(stderr, "nkanji: missing %s\n", need);
      return 1;
    }
  KanjiDictionary dict;
  if (!dict.OpenFile(args["--dict"])) {
    std::fprintf(stderr, "nkanji: cannot open %s\n", args["--dict"].c_str());
    return 1;
  }
  const auto tsv = ReadWholeFile(args["--in"]);
  if (!tsv) {
    std::fprintf(stderr, "nkanji: cannot read %s\n", args["--in"].c_str());
    return 1;
  }
  std::istringstream in(*tsv);
  std::string line, out;
  int lineNo = 0, entries = 0, errors = 0;
  bool header = true;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (header) {  // the first line that is not a comment names the columns
      header = false;
      continue;
    }
    const std::size_t tab = line.find('\t');
    const std::string kanji = tab == std::string::npos ? line : line.substr(0, tab);
    const std::string reading = tab == std::string::npos ? "" : Trimmed(line.substr(tab + 1));
    const int32_t n = KanjiNumberOfUtf8(kanji);
    auto fail = [&](const char* what) {
      std::fprintf(stderr, "%s:%d: %s: %s\n", args["--in"].c_str(), lineNo, what, line.c_str());
      ++errors;
    };
    if (tab == std::string::npos) {
      fail("expected KANJI<TAB>READING");
    } else if (!ValidReading(reading)) {
      fail("the reading must be 1 to 12 letters A to Z");
    } else if (n == 0 || !dict.ReadKanji(n)) {
      fail("not a KANJI of the dictionary");
    } else {
      const int strokes = StrToInt(dict.Current().Strokes.str());
      if (strokes <= 0) {
        fail("the dictionary gives no stroke count");
      } else {
        out += std::to_string(n) + " " + reading + " " + std::to_string(strokes) + "\r\n";
        ++entries;
      }
    }
  }
  if (errors > 0 || entries == 0) {
    std::fprintf(stderr, "nkanji: %d bad lines, %d entries; nothing written\n", errors, entries);
    return 1;
  }
  if (!WriteWholeFile(args["--out"], out)) {
    std::fprintf(stderr, "nkanji: cannot write %s\n", args["--out"].c_str());
    return 1;
  }
  std::printf("nkanji: %d sword-specific KANJI\n", entries);
  return 0;
}

}  // namespace
}  // namespace zanbex

int main(int argc, char** argv) { return zanbex::Run(argc, argv); }
