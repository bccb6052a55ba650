// Walks the era tables against the WORDS.DAT that the build made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "eras/eras.h"
#include "eras/words.h"
#include "kanji/dictionary.h"
#include "kanji/jis.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace zanbex {
namespace {

class WordsDatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* share = std::getenv("ZANBEX_SHARE");
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(words_.Open(JoinPath(share, kWordListFileName)));
  }
  // The KANJI of every TIME line of the word, in file order.
  std::vector<std::vector<int32_t>> TimeLines(std::string_view word) {
    std::vector<std::vector<int32_t>> found;
    words_.Rewind();
    WordLine line;
    while (FindWordLine(words_, word, line)) {
      if (line.tag == "TIME") found.push_back(line.numbers);
    }
    return found;
  }
  TextFile words_;
};

TEST_F(WordsDatTest, EveryEraHasItsKanjiUnderEveryName) {
  for (const EraYearRow& row : EraYearTable) {
    std::string stored = UpperCase(row.name);
    std::string plain = stored.substr(0, stored.find('('));
    auto lines = TimeLines(stored);
    // KOAN is also the northern court era of 1361.
    ASSERT_EQ(lines.size(), stored == "KOAN" ? 2u : 1u) << stored;
    EXPECT_EQ(lines[0].size(), row.name == "Tenpyo-Shoho" || row.name == "Tenpyo-Hoji" ||
                                       row.name == "Tenpyo-Jingo" || row.name == "Jingo-Keiun"
                                   ? 4u
                                   : 2u)
        << stored;
    for (int32_t n : lines[0]) EXPECT_GE(n, 525) << stored << ": not a KANJI";
    // The plain name lists this era among its lines.
    auto plainLines = TimeLines(plain);
    EXPECT_NE(std::find(plainLines.begin(), plainLines.end(), lines[0]), plainLines.end()) << plain;
  }
  for (const EraNameEntry& entry : EraNameTable) {
    EXPECT_FALSE(TimeLines(entry.key).empty()) << entry.key;
  }
}

TEST_F(WordsDatTest, SharedNamesListTheirErasInTableOrder) {
  auto utf8 = [](const std::vector<int32_t>& numbers) {
    std::string s;
    for (int32_t n : numbers) s += Utf8OfKanjiNumber(n);
    return s;
  };
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"KASHO", {"嘉祥", "嘉承"}}, {"SHOWA", {"昭和", "正和"}}, {"KOAN", {"弘安", "康安"}},
      {"SHOO", {"正応", "承応"}},  {"HEISEI", {"平成"}},        {"REIWA", {"令和"}},
      {"KOKOKU", {"興国"}},        {"KOEI", {"康永"}},          {"TEMMON", {"天文"}},
  };
  for (const auto& [word, kanji] : cases) {
    std::vector<std::string> found;
    for (const auto& line : TimeLines(word)) found.push_back(utf8(line));
    EXPECT_EQ(found, kanji) << word;
  }
}

// Every KANJI of the list is a record of the built dictionary with a glyph to draw.
TEST_F(WordsDatTest, EveryKanjiHasAGlyphInTheDictionary) {
  KanjiDictionary dictionary;
  ASSERT_TRUE(dictionary.OpenFile(JoinPath(std::getenv("ZANBEX_SHARE"), kKanjiDictionaryName)));
  words_.Rewind();
  WordLine line;
  int lines = 0;
  while (ReadWordLine(words_, line)) {
    ++lines;
    for (int32_t n : line.numbers) {
      ASSERT_TRUE(dictionary.ReadKanji(n)) << line.word << " " << n;
      const KanjiGlyph& glyph = dictionary.Current().Glyph;
      EXPECT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](uint8_t b) { return b != 0; }))
          << line.word << ": KANJI " << n << " (" << Utf8OfKanjiNumber(n) << ") has no glyph";
    }
  }
  EXPECT_GT(lines, 800);
}

TEST_F(WordsDatTest, TranslatesASignature) {
  KanjiSequence s =
      TranslateToKanji(words_, "Bishu Osafune ju Kagemitsu", "", "    ", "    ", "    ", false);
  std::string text;
  for (int i = 0; i < s.Count; ++i) text += Utf8OfKanjiNumber(s.Numbers[i]);
  EXPECT_EQ(text, "備州長船住景光");
  s = TranslateToKanji(words_, "Kanei ni nen hachigatsu kichijitsu", "", "", "", "", false);
  text.clear();
  for (int i = 0; i < s.Count; ++i) text += Utf8OfKanjiNumber(s.Numbers[i]);
  EXPECT_EQ(text, "寛永二年八月吉日");
}

}  // namespace
}  // namespace zanbex
