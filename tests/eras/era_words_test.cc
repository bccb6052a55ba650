#include "era_words.h"

#include <gtest/gtest.h>

#include "eras/eras.h"

namespace zanbex::words {
namespace {

TEST(RomajiKeyTest, DropsMarksHyphensAndWritesMAsN) {
  EXPECT_EQ(RomajiKey("Tenpyō-shōhō"), "TENPYOSHOHO");
  EXPECT_EQ(RomajiKey("Kan’ei"), "KANEI");
  EXPECT_EQ(RomajiKey("Kemmu"), RomajiKey("Kenmu"));
  EXPECT_EQ(RomajiKey("BUMPO"), "BUNPO");
  EXPECT_EQ(RomajiKey("Ten-ō"), "TENO");
}

// An ICU era list made from the tables themselves: each row's first year and plain name.
std::vector<IcuEra> FakeIcu() {
  std::vector<IcuEra> icu;
  for (const EraYearRow& row : EraYearTable) {
    std::string name(row.name.substr(0, row.name.find('(')));
    icu.push_back({"元年", name, row.firstYear});
  }
  return icu;
}

std::vector<ExtraEra> NorthernCourt() {
  std::vector<ExtraEra> extra;
  for (std::size_t i = kEraPeriodEntries; i < EraNameTable.size(); ++i) {
    std::string key(EraNameTable[i].key);
    int year = std::stoi(std::string(EraNameTable[i].years.substr(1)));
    if (year >= 1332 && year <= 1393) extra.push_back({key, year, "北朝"});
  }
  return extra;
}

TEST(EraWordsTest, AnEraWithoutAMatchIsAnErrorNamingIt) {
  std::vector<IcuEra> icu = FakeIcu();
  for (IcuEra& era : icu) {
    if (era.romaji == "Katei") era.firstYear = 1236;  // a year that does not match
  }
  std::vector<std::string> errors;
  // TEMMON is ICU's Tenbun, but no spelling says so.
  EraWords(icu, {}, NorthernCourt(), errors);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("era KATEI (1235-1237)"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("era TEMMON (1532-1554)"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("Katei"), std::string::npos) << errors[2];
}

TEST(EraWordsTest, MatchesBySpellingAndAddsIcuSpellings) {
  std::vector<IcuEra> icu = FakeIcu();
  for (IcuEra& era : icu) {
    if (era.firstYear == 848) era = {"嘉祥", "Kajō", 848};
    if (era.firstYear == 1074) era = {"承保", "Shōho", 1074};
  }
  std::vector<std::string> errors;
  std::vector<WordEntry> lines =
      EraWords(icu, {{"KASHO", 848, "Kajo"}, {"JOHO", 1074, "Shoho"}, {"TEMMON", 1532, "Tenbun"}},
               NorthernCourt(), errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  auto has = [&](std::string_view word, std::string_view kanji) {
    for (const WordEntry& line : lines) {
      if (line.word == word && line.kanji == kanji && line.tag == "TIME") return true;
    }
    return false;
  };
  EXPECT_TRUE(has("KASHO", "嘉祥"));
  EXPECT_TRUE(has("KASHO(848-)", "嘉祥"));
  EXPECT_TRUE(has("KAJO", "嘉祥"));
  EXPECT_TRUE(has("JOHO", "承保"));
  // SHOHO is an era of the tables (1644); ICU's reading of 1074 does not become a line of it.
  EXPECT_FALSE(has("SHOHO", "承保"));
  EXPECT_TRUE(has("EMBUN", "北朝"));
}

}  // namespace
}  // namespace zanbex::words
