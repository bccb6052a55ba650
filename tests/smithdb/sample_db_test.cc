// The sample databases built at build time, and their builder's handling of bad rows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "kanji/jis.h"
#include "platform/text.h"
#include "smithdb/check.h"
#include "smithdb/maintenance.h"
#include "store/store.h"
#include "temp_dir.h"

namespace zanbex {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ReadLines;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The data rows of a TSV file, split at tabs.
std::vector<std::vector<std::string>> TsvRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  bool header = true;
  for (std::string line : ReadLines(path)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells(1);
    for (char c : line) {
      if (c == '\t')
        cells.emplace_back();
      else
        cells.back() += c;
    }
    rows.push_back(cells);
  }
  return rows;
}

class SampleDatabase : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleDatabase, IsSoundAndHoldsTheRowsOfItsTable) {
  const std::string name = GetParam();
  const char* share = std::getenv("ZANBEX_SHARE");
  const std::string tsv = std::string(ZANBEX_SOURCE_DIR) + "/data/smiths/" + name + ".tsv";
  if (share == nullptr || !fs::exists(std::string(share) + "/" + name + ".ZBD") ||
      !fs::exists(tsv)) {
    GTEST_SKIP() << name << " is not built";
  }
  // A copy: opening rewrites the header and the log.
  TempDir dir;
  for (const auto& e : fs::directory_iterator(share)) {
    if (e.path().stem() == name) fs::copy_file(e.path(), dir.file(e.path().filename().string()));
  }
  Store store;
  SmithDatabase db(store, dir.path());
  bool converted = false;
  ASSERT_TRUE(db.SelectDatabase(name, dir.path(), converted));
  EXPECT_FALSE(converted);
  EXPECT_EQ(db.BladeDatabase(), name[0] == 'B');
  const CheckReport report = CheckDatabase(db);
  for (const auto& f : report.faults) ADD_FAILURE() << f;

  const auto rows = TsvRows(tsv);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(report.live, static_cast<int32_t>(rows.size()));
  EXPECT_EQ(report.free, 0);
  std::array<uint8_t, SmithRecord::kSize> bytes{};
  for (std::size_t i : {std::size_t{0}, rows.size() / 2, rows.size() - 1}) {
    const auto& row = rows[i];
    ASSERT_TRUE(store.GetRec(db.SmithFile(), static_cast<int32_t>(i + 1), bytes));
    const SmithRecord r = SmithRecord::FromBytes(bytes);
    EXPECT_EQ(r.Reference.str(), UpperCase(Trimmed(row[0]))) << i;
    EXPECT_EQ(r.Province.str(), UpperCase(Trimmed(Utf8ToCp1252(row[10])))) << i;
    const std::string k1 = Trimmed(row[4]);
    if (!k1.empty() && static_cast<unsigned char>(k1[0]) >= 0x80) {
      EXPECT_EQ(r.Kanji1.str(), std::to_string(KanjiNumberOfUtf8(k1))) << i;
    }
    int32_t n = 0;
    EXPECT_TRUE(FindReference(db, row[0], n)) << row[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Built, SampleDatabase, ::testing::Values("KATANA", "BKATANA"));

TEST(SampleDatabaseBuilder, ABadRowStopsTheBuildNamingItsLine) {
  TempDir dir;
  const std::string header =
      "Reference\tName1\tName2\tName3\tKanji1\tKanji2\tKanji3\tSensei\tFather\tEra\tProvince\t"
      "School\tMisc1\tMisc2\tMisc3\tSignatures\tRemarks\n";
  const std::string good = "MAS1\tMASA\tMUNE\t\t\xE6\xAD\xA3\t\t\t\t\t\t\t\t\t\t\t\t\n";
  struct Case {
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {good + "# note\nX1\tONLY\n", ":4: 2 columns, expected 17"},
      {good + "X2\tA\tB\t\tAB\t\t\t\t\t\t\t\t\t\t\t\t\n", ":3: Kanji1: \"AB\" is not one JIS"},
      {"X3\tCAF\xC5\x8C\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n",
       ":2: Name1: text without a Windows-1252 form"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.file("KATANA.tsv"), header + c.body);
    const std::string cmd = std::string("'") + ZANBEX_SAMPLEDB_PROGRAM + "' --name KATANA --tsv '" +
                            dir.file("KATANA.tsv") + "' --out '" + dir.path() + "' 2>'" +
                            dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.error;
    EXPECT_NE(ReadBytes(dir.file("err.txt")).find(c.error), std::string::npos)
        << ReadBytes(dir.file("err.txt"));
    EXPECT_FALSE(fs::exists(dir.file("KATANA.ZBD"))) << c.error;
  }
}

TEST(SampleDatabaseBuilder, StoresFieldsAsTheEditDialogDoes) {
  TempDir dir;
  const std::string row =
      "kot1\tkote\ttsu\t\t\xE8\x99\x8E\t\xE5\xBE\xB9\t12\t\t\tshoo\t musashi \tedo\tab\t"
      "  Z\t\tKotetsu[\xE8\x99\x8E\xE5\xBE\xB9] saku\t remark \n";
  WriteBytes(dir.file("BTEST.tsv"),
             "Reference\tName1\tName2\tName3\tKanji1\tKanji2\tKanji3\tSensei\tFather\tEra\t"
             "Province\tSchool\tMisc1\tMisc2\tMisc3\tSignatures\tRemarks\n" +
                 row);
  const std::string cmd = std::string("'") + ZANBEX_SAMPLEDB_PROGRAM + "' --name BTEST --tsv '" +
                          dir.file("BTEST.tsv") + "' --out '" + dir.path() + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Store store;
  SmithDatabase db(store, dir.path());
  bool converted = false;
  ASSERT_TRUE(db.SelectDatabase("BTEST", dir.path(), converted));
  std::array<uint8_t, SmithRecord::kSize> bytes{};
  ASSERT_TRUE(store.GetRec(db.SmithFile(), 1, bytes));
  const SmithRecord r = SmithRecord::FromBytes(bytes);
  const std::string tora = std::to_string(KanjiNumberOfUtf8("\xE8\x99\x8E"));
  const std::string tetsu = std::to_string(KanjiNumberOfUtf8("\xE5\xBE\xB9"));
  EXPECT_EQ(r.Reference.str(), "KOT1");
  EXPECT_EQ(r.Kanji1.str(), tora);
  EXPECT_EQ(r.Kanji2.str(), tetsu);
  EXPECT_EQ(r.Kanji3.str(), "12");
  EXPECT_EQ(r.Era.str(), "SHOO(");
  EXPECT_EQ(r.Province.str(), "MUSASHI");
  EXPECT_EQ(r.Misc1.str(), "ab        ");  // blade details: neither upper-cased nor trimmed
  EXPECT_EQ(r.Misc2.str(), "  Z       ");
  EXPECT_EQ(r.Misc3.str(), std::string(10, ' '));
  EXPECT_EQ(r.Signatures.str(), "Kotetsu[" + tora + " " + tetsu + "] saku");
  EXPECT_EQ(r.Remarks.str(), "remark");
  EXPECT_TRUE(CheckDatabase(db).sound());
}

}  // namespace
}  // namespace zanbex
