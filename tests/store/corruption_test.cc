// Damaged index and data files: every operation ends with a false result, never a crash, a hang
// or an access outside a buffer (run under the sanitizers).
#include <gtest/gtest.h>

#include <functional>

#include "store/store.h"
#include "store_fixture.h"

namespace zanbex {
namespace {

using testing::Bytes;
using testing::IndexImage;
using testing::LeafPage;
using testing::TempDir;
using testing::WalkTree;

// A sound two-level tree: root (page 1) with K50 between leaves 2 (K01..K08) and 3 (K51..K58).
std::vector<IndexPage> TwoLevels() {
  IndexPage root;
  root.ItemCount = 1;
  root.LeftRef = 2;
  root.entry(1).set_key("K50");
  root.entry(1).DataRef = 50;
  root.entry(1).ChildRef = 3;
  return {root, LeafPage(8, 1), LeafPage(8, 51)};
}

struct Damage {
  const char* what;
  std::function<std::string()> image;
  bool root_bad;  // the root itself is unusable: every search and update fails
  // A key whose insertion path crosses the damage (nullptr: none); `stored` when the sound tree
  // holds it, so that FindKey of it must fail too.
  const char* crossing = nullptr;
  bool stored = false;
};

std::vector<Damage> Damages() {
  auto with = [](auto change) {
    return [change] {
      auto pages = TwoLevels();
      int32_t root = 1;
      change(pages, root);
      return IndexImage(4, root, pages);
    };
  };
  using P = std::vector<IndexPage>;
  return {
      {"root ItemCount 17", with([](P& p, int32_t&) { p[0].ItemCount = 17; }), true, "K05", true},
      {"root ItemCount -1", with([](P& p, int32_t&) { p[0].ItemCount = -1; }), true, "K05", true},
      {"root beyond the file", with([](P&, int32_t& r) { r = 40; }), true, "K05", true},
      {"negative root", with([](P&, int32_t& r) { r = -2; }), true, "K05", true},
      {"root above 32767", with([](P&, int32_t& r) { r = 70000; }), true, "K05", true},
      {"key length above K", with([](P& p, int32_t&) { p[0].entry(1).KeyLen = 200; }), true, "K05",
       true},
      {"leaf ItemCount 100", with([](P& p, int32_t&) { p[1].ItemCount = 100; }), false, "K05",
       true},
      {"child beyond the file", with([](P& p, int32_t&) { p[0].entry(1).ChildRef = 9; }), false,
       "K55", true},
      {"negative child", with([](P& p, int32_t&) { p[0].LeftRef = -5; }), false, "K05", true},
      {"root is its own child", with([](P& p, int32_t&) { p[0].LeftRef = 1; }), false, "K05", true},
      {"leaf points back to root", with([](P& p, int32_t&) {
         p[2].LeftRef = 1;
         p[2].entry(3).ChildRef = 1;
       }),
       false, "K535"},
      {"leaf points to sibling", with([](P& p, int32_t&) { p[1].entry(8).ChildRef = 3; }), false},
      {"small inner sibling", with([](P& p, int32_t&) { p[2].ItemCount = 3; }), false},
      {"free chain beyond the file", [] { return IndexImage(4, 1, TwoLevels(), 77, 1); }, false},
      {"free chain into a live page", [] { return IndexImage(4, 1, TwoLevels(), 2, 1); }, false},
      {"seven levels",
       [] {
         std::vector<IndexPage> pages;
         for (int level = 1; level <= 7; ++level) {
           IndexPage p = LeafPage(9, 1);
           if (level < 7) {
             p.LeftRef = level + 1;
             for (int i = 1; i <= 9; ++i) p.entry(i).ChildRef = level + 1;
           }
           pages.push_back(p);
         }
         return IndexImage(4, 1, pages);
       },
       true, "K055"},
  };
}

TEST(Corruption, DamagedIndexPages) {
  TempDir dir;
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.what);
    Store store;
    IndexFile ix;
    const std::string path = dir.File("BAD.IDX");
    ASSERT_TRUE(WriteWholeFile(path, d.image()));
    if (d.crossing) {
      // The operations that meet the damage fail and leave the file as it was.
      store.OpenIndex(ix, path, 4, false);
      int32_t ref = 0;
      std::string key = d.crossing;
      store.FindKey(ix, ref, key);
      if (d.stored) {
        EXPECT_FALSE(store.StoreOK);
      }
      key = d.stored ? std::string(d.crossing) + "5" : d.crossing;
      store.AddKey(ix, ref, key);
      EXPECT_FALSE(store.StoreOK);
      EXPECT_EQ(store.IOStatus, kIOBadPage);
      if (d.stored) {
        key = d.crossing;
        store.DeleteKey(ix, ref, key);
        EXPECT_FALSE(store.StoreOK);
      }
      store.CloseIndex(ix);
      EXPECT_EQ(Bytes(path), d.image());
    }
    store.OpenIndex(ix, path, 4, false);
    ASSERT_TRUE(store.StoreOK);
    int32_t ref = 0;
    std::string key = "K10";
    store.FindKey(ix, ref, key);
    if (d.root_bad) {
      EXPECT_FALSE(store.StoreOK);
    }
    int steps = 0;
    key.clear();
    ix.PathDepth = 0;
    do {
      store.NextKey(ix, ref, key);
    } while (store.StoreOK && ++steps < 100000);
    EXPECT_LT(steps, 100000);
    for (std::string k : {"K99", "K00", "K30", "K07"}) {
      ref = 1;
      store.AddKey(ix, ref, k);
      if (d.root_bad) {
        EXPECT_FALSE(store.StoreOK) << k;
      }
    }
    for (std::string k : {"K05", "K01", "K02", "K51", "K52", "K53", "K99"}) {
      store.DeleteKey(ix, ref, k);
      if (d.root_bad) {
        EXPECT_FALSE(store.StoreOK) << k;
      }
    }
    WalkTree(store, ix);  // must end, whatever it finds
    store.CloseIndex(ix);
    for (const CacheSlot& s : store.Cache.slots) EXPECT_EQ(s.owner, nullptr);
  }
}

// A leaf that drops to 7 entries next to a damaged sibling of 3: the deletion ends as failed.
TEST(Corruption, UnderflowBesideADamagedSibling) {
  TempDir dir;
  Store store;
  IndexFile ix;
  auto pages = TwoLevels();
  pages[2].ItemCount = 3;
  const std::string path = dir.File("BAD.IDX");
  ASSERT_TRUE(WriteWholeFile(path, IndexImage(4, 1, pages)));
  store.OpenIndex(ix, path, 4, false);
  int32_t ref = 0;
  std::string key = "K05";
  store.DeleteKey(ix, ref, key);
  EXPECT_FALSE(store.StoreOK);
  EXPECT_EQ(store.IOStatus, kIOBadPage);
}

TEST(Corruption, IndexFilesShorterThanTheirHeader) {
  TempDir dir;
  Store store;
  for (std::size_t size : {0u, 13u, 212u}) {
    SCOPED_TRACE(size);
    const std::string path = dir.File("SHORT.IDX");
    ASSERT_TRUE(WriteWholeFile(path, std::string(size, '\x7F')));
    IndexFile ix;
    store.OpenIndex(ix, path, 4, false);
    EXPECT_FALSE(store.StoreOK);
    EXPECT_FALSE(ix.IsOpen());
    int32_t ref = 1;
    std::string key = "K01";
    store.FindKey(ix, ref, key);
    EXPECT_FALSE(store.StoreOK);
    store.AddKey(ix, ref, key);
    EXPECT_FALSE(store.StoreOK);
    store.DeleteKey(ix, ref, key);
    EXPECT_FALSE(store.StoreOK);
    EXPECT_EQ(Bytes(path), std::string(size, '\x7F'));
  }
}

// An index whose free chain points outside the file grows by appending.
TEST(Corruption, DamagedFreeChainAppends) {
  TempDir dir;
  Store store;
  IndexFile ix;
  const std::string path = dir.File("CHAIN.IDX");
  ASSERT_TRUE(WriteWholeFile(path, IndexImage(4, 1, TwoLevels(), 77, 1)));
  store.OpenIndex(ix, path, 4, false);
  for (int i = 9; i <= 20; ++i) {
    int32_t ref = i;
    std::string key = "K" + std::to_string(i);
    store.AddKey(ix, ref, key);
    ASSERT_TRUE(store.StoreOK);
  }
  EXPECT_EQ(ix.file.FirstFree, -1);
  EXPECT_EQ(ix.file.NumRec, 5);  // one split: one page appended at slot 4
  auto shape = WalkTree(store, ix);
  EXPECT_EQ(shape.fault, "");
  EXPECT_EQ(shape.entries.size(), 29u);
}

}  // namespace
}  // namespace zanbex
