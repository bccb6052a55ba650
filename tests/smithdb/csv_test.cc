#include "smithdb/csv.h"

#include <gtest/gtest.h>

namespace zanbex {
namespace {

std::vector<CsvRecord> ReadAll(std::string_view text) {
  CsvReader reader(text);
  std::vector<CsvRecord> rows;
  CsvRecord row;
  while (reader.Next(row)) rows.push_back(row);
  return rows;
}

using Fields = std::vector<std::string>;

TEST(Csv, WriterQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvRow({"a", "", "b c"}), "a,,b c\r\n");
  EXPECT_EQ(CsvRow({"x,y", "say \"hi\"", "two\r\nlines"}),
            "\"x,y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n");
}

TEST(Csv, ReaderRoundTripsWhatTheWriterWrites) {
  const std::vector<Fields> rows = {
      {"Reference", "Remarks"}, {"A,1", "\"quoted\"\r\nnext line"}, {"", ""}, {"\xC3\xA9", "end"}};
  std::string text;
  for (const auto& r : rows) text += CsvRow(r);
  const auto back = ReadAll(text);
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].fields, rows[i]);
    EXPECT_EQ(back[i].error, "");
  }
  EXPECT_EQ(back[2].line, 4);  // the quoted line break counts
  EXPECT_EQ(back[3].line, 5);
}

TEST(Csv, ReaderTakesLfRowsAByteOrderMarkAndALastRowWithoutEnd) {
  const auto rows = ReadAll("\xEF\xBB\xBFh1,h2\na,b\n\nc,d");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].fields, (Fields{"h1", "h2"}));
  EXPECT_EQ(rows[2].fields, (Fields{""}));
  EXPECT_EQ(rows[3].fields, (Fields{"c", "d"}));
  EXPECT_EQ(rows[3].line, 4);
}

TEST(Csv, MalformedRowsAreReportedAndReadingGoesOn) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"a,b\"c\nok\n", "a quote inside unquoted field 2"},
      {"\"a\"x,b\nok\n", "text after the closing quote of field 1"},
  };
  for (const Case& c : cases) {
    const auto rows = ReadAll(c.text);
    ASSERT_EQ(rows.size(), 2u) << c.text;
    EXPECT_EQ(rows[0].error, c.error);
    EXPECT_TRUE(rows[0].fields.empty());
    EXPECT_EQ(rows[1].fields, (Fields{"ok"}));
    EXPECT_EQ(rows[1].line, 2);
  }
  const auto open = ReadAll("a\n\"never closed,\nx\n");
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[1].error, "a quoted field is not closed");
  EXPECT_EQ(open[1].line, 2);
}

}  // namespace
}  // namespace zanbex
