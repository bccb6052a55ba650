#include "smithdb/smith_record.h"

#include <gtest/gtest.h>

#include "smithdb/smith_index.h"

namespace zanbex {
namespace {

TEST(SmithRecordLayout, FieldsFollowEachOtherWithoutGapsUpTo666) {
  std::size_t next = 4;  // after Link
  for (const FieldDesc& f : kSmithFields) {
    EXPECT_EQ(f.offset, next) << f.name;
    next = f.offset + 1 + f.capacity;
  }
  EXPECT_EQ(next, SmithRecord::kSize);

  next = 4;
  for (const FieldDesc& f : kLegacyFields) {
    EXPECT_EQ(f.offset, next) << f.name;
    next = f.offset + 1 + f.capacity;
  }
  EXPECT_EQ(next, LegacySmithRecord::kSize);
}

TEST(SmithRecordLayout, EncodesEachFieldAtItsHandComputedOffset) {
  // Offset of the length byte and capacity of every field, worked out by hand from the layout.
  struct Case {
    SmithField field;
    std::size_t offset;
    std::size_t capacity;
  };
  const Case cases[] = {
      {SmithField::Reference, 4, 8},   {SmithField::Name1, 13, 7},
      {SmithField::Name2, 21, 7},      {SmithField::Name3, 29, 7},
      {SmithField::Kanji1, 37, 4},     {SmithField::Kanji2, 42, 4},
      {SmithField::Kanji3, 47, 4},     {SmithField::Sensei, 52, 8},
      {SmithField::Father, 61, 8},     {SmithField::Era, 70, 12},
      {SmithField::Province, 83, 18},  {SmithField::School, 102, 18},
      {SmithField::Misc1, 121, 10},    {SmithField::Misc2, 132, 10},
      {SmithField::Misc3, 143, 10},    {SmithField::Signatures, 154, 255},
      {SmithField::Remarks, 410, 255},
  };
  for (const Case& c : cases) {
    SmithRecord r;
    r.Link = -2;
    // One character more than the field holds: the record keeps exactly the capacity.
    r.set(c.field, std::string(c.capacity + 1, 'Q'));
    const auto bytes = r.Encoded();
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[c.offset], c.capacity) << Describe(c.field).name;
    EXPECT_EQ(bytes[c.offset + 1], 'Q');
    EXPECT_EQ(bytes[c.offset + c.capacity], 'Q');
    if (c.offset + c.capacity + 1 < SmithRecord::kSize) {
      EXPECT_EQ(bytes[c.offset + c.capacity + 1], 0) << Describe(c.field).name;
    }
    EXPECT_EQ(SmithRecord::FromBytes(bytes), r);
  }
}

TEST(SmithRecordLayout, DecodesALengthByteAboveTheCapacityAsTheCapacity) {
  std::array<uint8_t, SmithRecord::kSize> bytes{};
  bytes[13] = 200;  // Name1 claims 200 characters of 7
  for (int i = 0; i < 7; ++i) bytes[14 + i] = 'A' + i;
  const SmithRecord r = SmithRecord::FromBytes(bytes);
  EXPECT_EQ(r.Name1.str(), "ABCDEFG");
  EXPECT_EQ(r.text(SmithField::Name2), "");
}

TEST(SmithRecordLayout, FieldNamesAreFoundExactly) {
  EXPECT_EQ(SmithFieldByName("Province"), SmithField::Province);
  EXPECT_EQ(SmithFieldByName("province"), std::nullopt);
  EXPECT_EQ(SmithFieldByName("Link"), std::nullopt);
}

LegacySmithRecord LegacyWith(std::string_view ref, std::string_view name2) {
  LegacySmithRecord old;
  old.Reference.assign(ref);
  old.Name1.assign("MASA");
  old.Name2.assign(name2);
  old.Kanji1.assign("12");
  old.Kanji2.assign("3456");
  old.Sensei.assign("TEACH1");
  old.Era.assign("KAMAKURA");
  old.Province.assign("YAMASHIRO");
  old.School.assign("AWATAGUCHI");
  old.Signatures.assign(std::string(158, 'S'));
  old.Remarks.assign(std::string(79, 'r'));
  return old;
}

TEST(LegacyConversion, CopiesFieldsAndEmptiesTheNewOnes) {
  const LegacySmithRecord old = LegacyWith("AWA123", "MUNE");
  std::array<uint8_t, LegacySmithRecord::kSize> bytes{};
  old.Encode(bytes);
  EXPECT_EQ(bytes[20], 4);  // Name2 length byte
  EXPECT_EQ(bytes[88], 158);
  EXPECT_EQ(bytes[247], 79);
  LegacySmithRecord back;
  back.Decode(bytes);

  std::string line = "stale";
  const SmithRecord r = ConvertLegacy(back, &line);
  EXPECT_EQ(line, "");
  EXPECT_EQ(r.Link, 0);
  EXPECT_EQ(r.Reference.str(), "AWA123");
  EXPECT_EQ(r.Name2.str(), "MUNE");
  EXPECT_EQ(r.Kanji2.str(), "3456");
  EXPECT_EQ(r.Sensei.str(), "TEACH1");
  EXPECT_EQ(r.School.str(), "AWATAGUCHI");
  EXPECT_EQ(r.Signatures.str(), std::string(158, 'S'));  // arrives whole
  EXPECT_EQ(r.Remarks.str(), std::string(79, 'r'));
  for (SmithField f : {SmithField::Name3, SmithField::Kanji3, SmithField::Father, SmithField::Misc1,
                       SmithField::Misc2, SmithField::Misc3}) {
    EXPECT_EQ(r.text(f), "") << Describe(f).name;
  }
}

TEST(LegacyConversion, Name2IsCutToSevenAndOnlyOverEightIsLogged) {
  struct Case {
    std::string name2;
    std::string kept;
    std::string line;
  };
  const Case cases[] = {
      {"ABCDEFGHIJ", "ABCDEFG", "truncating ABCDEFGHIJ in record R1"},
      {"ABCDEFGHI", "ABCDEFG", "truncating ABCDEFGHI in record R1"},
      {"ABCDEFGH", "ABCDEFG", ""},
      {"ABCDEFG", "ABCDEFG", ""},
  };
  for (const Case& c : cases) {
    std::string line;
    const SmithRecord r = ConvertLegacy(LegacyWith("R1", c.name2), &line);
    EXPECT_EQ(r.Name2.str(), c.kept) << c.name2;
    EXPECT_EQ(line, c.line) << c.name2;
  }
}

TEST(MakeKey, TakesUpperCasedLeadingOrTrailingCharacters) {
  struct Case {
    std::string text;
    bool from_end;
    int count;
    std::string key;
  };
  const Case cases[] = {
      {"masamunex", false, 5, "MASAM"},
      {"", false, 5, ""},
      {"abc", false, 5, "ABC"},
      {"abc", true, 5, "ABC"},
      {"sukehiro", true, 3, "IRO"},
      {"\xe9t\xe9-ok", false, 8, "\xe9T\xe9-OK"},  // only a to z change
      {std::string(20, 'a'), false, 20, std::string(15, 'A')},
      {std::string(80, 'a') + "zzz", true, 3, "AAA"},  // characters after the 80th are not seen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeKey(c.text, c.from_end, c.count), c.key) << c.text;
  }
}

TEST(SmithIndexTable, RecordSizesFollowKeyLengthsAndUnknownIdsNameNothing) {
  EXPECT_EQ(kSmithIndexes.front().id, '0');
  EXPECT_EQ(kSmithIndexes.back().id, 'E');
  for (const SmithIndexDesc& d : kSmithIndexes) {
    EXPECT_EQ(d.record_size, 16 * d.key_length + 149) << d.id;
    EXPECT_EQ(FindSmithIndex(d.id), &d);
  }
  for (char id : {'9', 'A', 'F', 'b', '\0'}) EXPECT_EQ(FindSmithIndex(id), nullptr) << id;

  SmithRecord r;
  r.Reference.assign("ab12cd34");
  r.Kanji1.assign("1234");
  r.Province.assign("yamashiro");
  EXPECT_EQ(IndexKey(r, *FindSmithIndex('0')), "AB12CD34");
  EXPECT_EQ(IndexKey(r, *FindSmithIndex('3')), "1234");
  EXPECT_EQ(IndexKey(r, *FindSmithIndex('7')), "YAMAS");
  EXPECT_EQ(IndexKey(r, *FindSmithIndex('E')), "");
}

}  // namespace
}  // namespace zanbex
