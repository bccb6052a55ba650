#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "store/store.h"
#include "store_fixture.h"

namespace zanbex {
namespace {

using testing::Bytes;
using testing::IndexImage;
using testing::LeafPage;
using testing::TempDir;

TEST(PageFormat, PackAndUnpackPerKeyLength) {
  IndexPage page = LeafPage(16, 1, "AB");
  page.LeftRef = 0x01020304;
  page.entry(2).ChildRef = -9;
  page.entry(16).DataRef = 70000;
  for (int k : {1, 4, 5, 8}) {
    SCOPED_TRACE(k);
    IndexPage src = page;
    for (int i = 1; i <= 16; ++i) {
      std::string key(src.entry(i).key().substr(0, static_cast<std::size_t>(k)));
      src.entry(i).set_key(key);
    }
    std::vector<uint8_t> disk(static_cast<std::size_t>(IndexRecordSize(k)), 0xEE);
    PackPage(src, k, disk);
    EXPECT_EQ(disk[0], 16);
    EXPECT_EQ(GetI32(&disk[1]), 0x01020304);
    // Entry 2 starts after the 5 page bytes and one entry of K + 9 bytes.
    const std::size_t e2 = 5 + static_cast<std::size_t>(k) + 9;
    EXPECT_EQ(GetI32(&disk[e2]), 2);
    EXPECT_EQ(GetI32(&disk[e2 + 4]), -9);
    EXPECT_EQ(disk[e2 + 8], src.entry(2).KeyLen);
    EXPECT_EQ(disk.back(),
              static_cast<uint8_t>(src.entry(16).Key[static_cast<std::size_t>(k - 1)]));
    IndexPage back;
    ASSERT_TRUE(UnpackPage(disk, k, back));
    EXPECT_EQ(back.ItemCount, 16);
    EXPECT_EQ(back.LeftRef, src.LeftRef);
    for (int i = 1; i <= 16; ++i) {
      EXPECT_EQ(back.entry(i).DataRef, src.entry(i).DataRef);
      EXPECT_EQ(back.entry(i).ChildRef, src.entry(i).ChildRef);
      EXPECT_EQ(back.entry(i).key(), src.entry(i).key());
    }
  }
}

TEST(PageFormat, UnpackRejectsDamagedPages) {
  std::vector<uint8_t> disk(static_cast<std::size_t>(IndexRecordSize(4)), 0);
  IndexPage page;
  for (int count : {-1, 17, 127}) {
    disk[0] = static_cast<uint8_t>(count);
    EXPECT_FALSE(UnpackPage(disk, 4, page)) << count;
  }
  disk[0] = 2;
  disk[5 + 13 + 8] = 5;  // entry 2 claims a 5-character key in a K = 4 page
  EXPECT_FALSE(UnpackPage(disk, 4, page));
  disk[0] = 1;  // the same entry unused: no fault
  EXPECT_TRUE(UnpackPage(disk, 4, page));
  EXPECT_FALSE(UnpackPage(std::span<const uint8_t>(disk).first(100), 4, page));
}

class IndexFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  Store store_;
};

TEST_F(IndexFileTest, NewIndexFileAndFirstPage) {
  IndexFile ix;
  store_.MakeIndex(ix, dir_.File("A.REF"), 5, false);
  EXPECT_TRUE(store_.StoreOK);
  EXPECT_EQ(Bytes(dir_.File("A.REF")).size(), 229u);
  int32_t ref = 7;
  std::string key = "HELLO";
  store_.AddKey(ix, ref, key);
  store_.CloseIndex(ix);
  std::string bytes = Bytes(dir_.File("A.REF"));
  ASSERT_EQ(bytes.size(), 458u);  // the page occupies bytes 229 to 457
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(GetI32(b + 8), 1);  // RootRef
  EXPECT_EQ(GetU16(b + 12), 229);
  EXPECT_EQ(b[229], 1);
  EXPECT_EQ(GetI32(b + 229 + 5), 7);
  EXPECT_EQ(bytes.substr(229 + 5 + 8, 6), std::string("\x05HELLO"));
}

TEST_F(IndexFileTest, OpenWithOtherKeyLength) {
  IndexFile ix;
  store_.MakeIndex(ix, dir_.File("A.REF"), 8, false);
  store_.CloseIndex(ix);
  store_.OpenIndex(ix, dir_.File("a.ref"), 5, false);
  EXPECT_TRUE(store_.StoreOK);
  EXPECT_EQ(store_.IOStatus, kIOIndexSizeMismatch);
  EXPECT_EQ(ix.file.ItemSize, 229);
  IndexFile other;
  store_.MakeIndex(other, dir_.File("B.REF"), 9, true);
  EXPECT_EQ(store_.IOStatus, kIOKeyTooLong);
  EXPECT_EQ(other.KeyLength, 8);
  store_.OpenIndex(other, dir_.File("NONE.REF"), 4, true);
  EXPECT_FALSE(store_.StoreOK);
}

// Six indexes each touch one page in turn: the first one's page is written back when the
// sixth is loaded, and only when it was dirty.
TEST_F(IndexFileTest, LeastRecentlyUsedPageIsWrittenBackOnlyWhenDirty) {
  for (bool dirty : {false, true}) {
    SCOPED_TRACE(dirty);
    std::array<std::unique_ptr<IndexFile>, 6> ix;
    for (int i = 0; i < 6; ++i) {
      const std::string name = "I" + std::to_string(i) + ".REF";
      ASSERT_TRUE(WriteWholeFile(dir_.File(name), IndexImage(4, 1, {LeafPage(3)})));
      ix[static_cast<std::size_t>(i)] = std::make_unique<IndexFile>();
      store_.OpenIndex(*ix[static_cast<std::size_t>(i)], dir_.File(name), 4, false);
      ASSERT_TRUE(store_.StoreOK);
    }
    IndexPage* first = store_.GetPage(*ix[0], 1);
    ASSERT_NE(first, nullptr);
    first->entry(1).DataRef = 99;
    if (dirty) store_.UpdatePage(first);
    for (int i = 1; i < 5; ++i)
      ASSERT_NE(store_.GetPage(*ix[static_cast<std::size_t>(i)], 1), nullptr);
    const std::string before = Bytes(dir_.File("I0.REF"));
    EXPECT_EQ(GetI32(reinterpret_cast<const uint8_t*>(before.data()) + 213 + 5), 1);
    ASSERT_NE(store_.GetPage(*ix[5], 1), nullptr);
    const std::string after = Bytes(dir_.File("I0.REF"));
    EXPECT_EQ(GetI32(reinterpret_cast<const uint8_t*>(after.data()) + 213 + 5), dirty ? 99 : 1);
    for (const CacheSlot& s : store_.Cache.slots) EXPECT_NE(s.owner, ix[0].get());
    for (auto& i : ix) store_.CloseIndex(*i);
    for (const CacheSlot& s : store_.Cache.slots) EXPECT_EQ(s.owner, nullptr);
  }
}

TEST_F(IndexFileTest, ReleasePagesLeavesOtherIndexesResident) {
  IndexFile a, b;
  ASSERT_TRUE(WriteWholeFile(dir_.File("A.REF"), IndexImage(4, 1, {LeafPage(3), LeafPage(3)})));
  ASSERT_TRUE(WriteWholeFile(dir_.File("B.REF"), IndexImage(4, 1, {LeafPage(3), LeafPage(3)})));
  store_.OpenIndex(a, dir_.File("A.REF"), 4, false);
  store_.OpenIndex(b, dir_.File("B.REF"), 4, false);
  IndexPage* pa = store_.GetPage(a, 1);
  IndexPage* pb = store_.GetPage(b, 2);
  ASSERT_TRUE(pa && pb);
  store_.UpdatePage(pb);
  store_.GetPage(a, 2);
  store_.ReleasePages(a);
  int b_slots = 0, a_slots = 0;
  for (const CacheSlot& s : store_.Cache.slots) {
    b_slots += s.owner == &b;
    a_slots += s.owner == &a;
    if (s.owner == &b) {
      EXPECT_TRUE(s.dirty);
    }
  }
  EXPECT_EQ(a_slots, 0);
  EXPECT_EQ(b_slots, 1);
  EXPECT_EQ(store_.GetPage(b, 2), pb);  // still the resident copy
}

TEST_F(IndexFileTest, MarkRecentMovesSlotToTheEnd) {
  store_.MarkRecent(2);
  EXPECT_EQ(store_.Cache.Recency, (std::array<int, 5>{1, 3, 4, 5, 2}));
  store_.MarkRecent(2);
  EXPECT_EQ(store_.Cache.Recency, (std::array<int, 5>{1, 3, 4, 5, 2}));
  store_.MarkRecent(1);
  EXPECT_EQ(store_.Cache.Recency, (std::array<int, 5>{3, 4, 5, 2, 1}));
}

TEST_F(IndexFileTest, ReturnedPageSlotIsReusedFirst) {
  IndexFile ix;
  ASSERT_TRUE(WriteWholeFile(dir_.File("A.REF"), IndexImage(4, 1, {LeafPage(3), LeafPage(3)})));
  store_.OpenIndex(ix, dir_.File("A.REF"), 4, false);
  IndexPage* p = store_.GetPage(ix, 2);
  store_.ReturnPage(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(ix.file.FirstFree, 2);
  for (const CacheSlot& s : store_.Cache.slots) EXPECT_FALSE(s.owner == &ix && s.page_number == 2);
  int32_t n = 0;
  ASSERT_NE(store_.NewPage(ix, n), nullptr);
  EXPECT_EQ(n, 2);
  ASSERT_NE(store_.NewPage(ix, n), nullptr);
  EXPECT_EQ(n, 3);
}

TEST_F(IndexFileTest, DestroyingAnOpenIndexWritesItBack) {
  {
    IndexFile ix;
    store_.MakeIndex(ix, dir_.File("A.REF"), 4, false);
    int32_t ref = 3;
    std::string key = "ABCD";
    store_.AddKey(ix, ref, key);
  }
  for (const CacheSlot& s : store_.Cache.slots) EXPECT_EQ(s.owner, nullptr);
  IndexFile ix;
  store_.OpenIndex(ix, dir_.File("A.REF"), 4, false);
  int32_t ref = 0;
  std::string key = "ABCD";
  store_.FindKey(ix, ref, key);
  EXPECT_TRUE(store_.StoreOK);
  EXPECT_EQ(ref, 3);
}

}  // namespace
}  // namespace zanbex

namespace zanbex {
namespace {

TEST(IndexLifetime, StoreClosesTheIndexesStillOpenOnIt) {
  testing::TempDir dir;
  IndexFile ix;  // outlives the first store
  {
    Store store;
    store.MakeIndex(ix, dir.File("A.REF"), 4, false);
    int32_t ref = 8;
    std::string key = "KEY";
    store.AddKey(ix, ref, key);
  }
  EXPECT_FALSE(ix.IsOpen());
  EXPECT_EQ(ix.store, nullptr);
  Store store;
  store.OpenIndex(ix, dir.File("A.REF"), 4, false);
  int32_t ref = 0;
  std::string key = "KEY";
  store.FindKey(ix, ref, key);
  EXPECT_TRUE(store.StoreOK);
  EXPECT_EQ(ref, 8);
}

}  // namespace
}  // namespace zanbex
