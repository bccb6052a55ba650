#include "eras/eras.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace zanbex {
namespace {

std::string OfYear(std::string text, std::size_t maxLen = 12) {
  EraOfYear(text, maxLen);
  return text;
}

std::string Normalised(std::string key) {
  NormaliseEraKey(key);
  return key;
}

TEST(EraTablesTest, YearTableIsChronologicalAndFitsTheEraField) {
  EXPECT_EQ(EraYearTable.front().name, "Mommu");
  EXPECT_EQ(EraYearTable.front().firstYear, kFirstEraYear);
  for (std::size_t i = 0; i + 1 < EraYearTable.size(); ++i) {
    EXPECT_LT(EraYearTable[i].firstYear, EraYearTable[i + 1].firstYear) << EraYearTable[i].name;
  }
  std::set<std::string_view> names;
  for (const EraYearRow& row : EraYearTable) {
    EXPECT_LE(row.name.size(), 12u) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << "twice: " << row.name;
  }
}

TEST(EraTablesTest, NameTableHasItsDoubledKeysInOrder) {
  std::map<std::string_view, std::vector<std::string_view>> byKey;
  for (const EraNameEntry& entry : EraNameTable) byKey[entry.key].push_back(entry.years);
  std::set<std::string_view> doubled;
  for (const auto& [key, ranges] : byKey) {
    if (ranges.size() > 1) doubled.insert(key);
    EXPECT_LE(ranges.size(), 2u) << key;
  }
  EXPECT_EQ(doubled,
            (std::set<std::string_view>{"KASHO", "SHORYAKU", "EISHO", "SHOTOKU", "KOWA", "TENSHO",
                                        "KOJI", "SHOGEN", "KANGEN", "KOAN", "SHOO", "SHOWA"}));
  EXPECT_EQ(byKey["SHOWA"], (std::vector<std::string_view>{"(1926-1988)", "(1312-1316)"}));
  EXPECT_EQ(byKey["KOAN"], (std::vector<std::string_view>{"(1278-1287)", "(1361)"}));
  // Every year row has its plain upper-case name, and its whole name where it carries a "(".
  for (std::size_t i = 0; i < EraYearTable.size(); ++i) {
    std::string name(EraYearTable[i].name);
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? c - 32 : c;
    std::string plain = name.substr(0, name.find('('));
    EXPECT_TRUE(byKey.count(plain)) << plain;
    if (plain != name) {
      EXPECT_EQ(byKey[name].size(), 1u) << name;
    }
  }
}

TEST(EraOfYearTest, NamesTheEraOfAYear) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"700", "Mommu"},  {"701", "Taiho"},     {"696", "696"},           {"2222", "2222"},
      {"1237", "Katei"}, {"1238", "Ryakunin"}, {"1989", "Heisei"},       {"2018", "Heisei"},
      {"12", "12"},      {"12345", "12345"},   {"ABC", "ABC"},           {"0800", "Enryaku"},
      {"000", "000"},    {"1340", "Kokoku"},   {"1107", "Kasho(1106-)"}, {" 990", "Shoryaku(990"},
      {"$3E8", "Choho"}, {"781", "Teno"},      {"1302", "Kangen(1302)"}, {"700 ", "700 "},
  };
  for (const auto& [year, era] : cases) EXPECT_EQ(OfYear(year), era) << year;
  EXPECT_EQ(OfYear("749", 5), "Tenpy");
}

// Reiwa began in 2019; the years from then on are no longer Heisei.
TEST(EraOfYearTest, ReiwaRunsFrom2019ToTheEndOfTheTable) {
  EXPECT_EQ(OfYear("2019"), "Reiwa");
  EXPECT_EQ(OfYear("2020"), "Reiwa");
  EXPECT_EQ(OfYear("2221"), "Reiwa");
  EXPECT_EQ(EraYears("HEISEI"), " (1989-2018)");
  EXPECT_EQ(EraYears("reiwa"), " (2019- )");
}

TEST(EraYearsTest, JoinsTheRangesOfEveryEntryOfTheKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"kasho", " (848-850)(1106-1107)"},
      {"KASHO(848-)", " (848-850)"},
      {"SHOWA", " (1926-1988)(1312-1316)"},
      {"SHINTO", " (1596-1780)"},
      {"Kasho(848", ""},
      {" koan ", " (1278-1287)(1361)"},
      {"TENO", " (781)"},
      {"KAGEN", " (1303-1305)"},
      {"Shoryaku(107", " (1077-1080)"},
      {"Shotoku(1711", " (1711-1715)"},
      {"KOEI", " (1342-1344)"},
      {"CHOKUTO", " (-900)"},
      {"TEMPO", " (1830-1843)"},
      {"XYZZY", ""},
      {"", ""},
  };
  for (const auto& [name, years] : cases) EXPECT_EQ(EraYears(name), years) << name;
}

// Every era name that EraOfYear can store gives back its own years (Koan also has a northern
// court era of the same name).
TEST(EraYearsTest, EveryStoredEraNameGivesItsOwnYears) {
  for (std::size_t i = 0; i < EraYearTable.size(); ++i) {
    int first = EraYearTable[i].firstYear;
    int last = i + 1 < EraYearTable.size() ? EraYearTable[i + 1].firstYear - 1 : kLastEraYear;
    std::string stored = OfYear(std::to_string(first));
    ASSERT_EQ(stored, EraYearTable[i].name);
    EXPECT_EQ(OfYear(std::to_string(last)), stored);
    std::string own = first == last
                          ? "(" + std::to_string(first) + ")"
                          : "(" + std::to_string(first) + "-" + std::to_string(last) + ")";
    if (i + 1 == EraYearTable.size()) own = "(" + std::to_string(first) + "- )";
    if (stored == "Koan") own += "(1361)";
    EXPECT_EQ(EraYears(stored), " " + own) << stored;
  }
}

TEST(NormaliseEraKeyTest, MakesTheFiveCharacterSearchKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1302", "KANGE"}, {"1652", "SHOO("},        {"SHOO", "SHOO("}, {"TENPYO-SHOHO", "TENPY"},
      {"KOWA", "KOWA("}, {"KOWA(1381-)", "KOWA("}, {"1390", "GENCH"}, {"KOJI", "KOJI("},
      {"EDO", "EDO"},    {"shinto", "SHINT"},      {"696", "696"},
  };
  for (const auto& [key, normalised] : cases) EXPECT_EQ(Normalised(key), normalised) << key;
}

}  // namespace
}  // namespace zanbex
