#include "kanji/sword_kanji.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/text_file.h"

namespace zanbex {
namespace {

TEST(SwordKanjiTest, ParsesLinesAsTheListReaderDoes) {
  struct Case {
    std::string line;
    int32_t number;
    std::string reading;
    int16_t strokes;
  } cases[] = {
      {"1234 KANE 8", 1234, "KANE", 8},
      {"1234 KANE  12", 1234, "KANE", 12},
      {"1234 kane 8", 1234, "KANE", 8},
      {"  1234   KANE 8  ", 1234, "KANE", 8},
      {"1234\tKANE\t8", 1234, "KANE", 8},  // tabs become blanks
      {"1234 KANE", 1234, "", 0},          // strokes from "234 KANE": not a number
      {"1234", 0, "", 0},                  // padded to "1234 "
      {"", 0, "", 0},
      {"ABCDEFGH", 0, "", 0},  // no blank at all
      {"1 A 3", 1, "A", 3},
      {"1234 ABCDEFGHIJKLMNOP 9", 1234, "ABCDEFGHIJKL", 9},
      {"1234 KANE 99999", 1234, "KANE", 0},  // beyond 16 bits
      {"$10 KANE 8", 16, "KANE", 8},
      {"1234 KA\xC9NE 8", 1234, "KA", 0},  // a byte above Z splits the reading
  };
  for (const Case& c : cases) {
    int32_t number = -7;
    std::string reading = "junk";
    int16_t strokes = -7;
    ParseSwordKanjiLine(c.line, number, reading, strokes);
    EXPECT_EQ(number, c.number) << c.line;
    EXPECT_EQ(reading, c.reading) << c.line;
    EXPECT_EQ(strokes, c.strokes) << c.line;
  }
  // Only the first 80 characters count.
  int32_t n;
  std::string r;
  int16_t s;
  ParseSwordKanjiLine("1234 KANE " + std::string(70, ' ') + "12", n, r, s);
  EXPECT_EQ(s, 0);
  ParseSwordKanjiLine(std::string(200, 'X'), n, r, s);
  EXPECT_EQ(n, 0);
}

TEST(SwordKanjiTest, ReadsTheFileLineByLine) {
  // A directory of this run's own: other test runs use the temporary directory at once.
  std::string dir = (std::filesystem::temp_directory_path() / "zanbex-nkanji-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/NKANJI.DAT";
  ASSERT_TRUE(
      WriteWholeFile(path, "1234 KANE 8\r\n\n" + std::string(100, '7') + " X 1\n55 masa 5"));
  TextFile f;
  ASSERT_TRUE(f.Open(path));
  int32_t n = 0;
  std::string r;
  int16_t s = 0;
  ASSERT_TRUE(ReadSwordKanjiLine(f, n, r, s));
  EXPECT_EQ(std::tie(n, r, s), std::make_tuple(1234, std::string("KANE"), int16_t{8}));
  ASSERT_TRUE(ReadSwordKanjiLine(f, n, r, s));
  EXPECT_EQ(n, 0);
  ASSERT_TRUE(ReadSwordKanjiLine(f, n, r, s));  // cut at 80 characters
  EXPECT_EQ(n, 0);
  ASSERT_TRUE(ReadSwordKanjiLine(f, n, r, s));
  EXPECT_EQ(std::tie(n, r, s), std::make_tuple(55, std::string("MASA"), int16_t{5}));
  EXPECT_FALSE(ReadSwordKanjiLine(f, n, r, s));
  EXPECT_EQ(n, 55);
  f.Rewind();
  ASSERT_TRUE(ReadSwordKanjiLine(f, n, r, s));
  EXPECT_EQ(n, 1234);
  TextFile closed;
  EXPECT_FALSE(ReadSwordKanjiLine(closed, n, r, s));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zanbex
