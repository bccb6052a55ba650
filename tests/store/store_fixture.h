// Shared helpers of the store tests: a temporary directory, raw file images, and a checker that
// walks a whole B-tree and verifies its shape.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/paths.h"
#include "store/store.h"

namespace zanbex::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zanbex-store-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(std::string_view name) const { return JoinPath(path_, name); }

 private:
  std::string path_;
};

inline std::string Bytes(const std::string& path) { return ReadWholeFile(path).value_or(""); }

// A page of ascending keys "name" + two digits from `first`, DataRefs from `first`.
inline IndexPage LeafPage(int count, int first = 1, std::string_view name = "K") {
  IndexPage p;
  p.ItemCount = static_cast<int8_t>(count);
  for (int i = 1; i <= count; ++i) {
    int n = first + i - 1;
    p.entry(i).DataRef = n;
    p.entry(i).set_key(std::string(name) + static_cast<char>('0' + n / 10 % 10) +
                       static_cast<char>('0' + n % 10));
  }
  return p;
}

// An index file made of a header and pages 1..n as given.
inline std::string IndexImage(int key_length, int32_t root, const std::vector<IndexPage>& pages,
                              int32_t first_free = -1, int32_t number_free = 0) {
  const int size = IndexRecordSize(key_length);
  std::string out(static_cast<std::size_t>(size) * (pages.size() + 1), '\0');
  auto* b = reinterpret_cast<uint8_t*>(out.data());
  PutI32(b, first_free);
  PutI32(b + 4, number_free);
  PutI32(b + 8, root);
  PutU16(b + 12, static_cast<uint16_t>(size));
  for (std::size_t i = 0; i < pages.size(); ++i)
    PackPage(pages[i], key_length, {b + size * (i + 1), static_cast<std::size_t>(size)});
  return out;
}

struct TreeShape {
  std::vector<std::pair<std::string, int32_t>> entries;  // in tree order
  int depth = 0;
  int pages = 0;
  std::string fault;  // empty when the shape is sound
};

// Walks the tree through the cache: counts 8..16 below the root, 1..16 at a non-empty root,
// all leaves at one depth, keys no longer than KeyLength.
inline TreeShape WalkTree(Store& store, IndexFile& ix) {
  TreeShape shape;
  int leaf_depth = -1;
  auto walk = [&](auto& self, int32_t p, int depth) -> void {
    if (!shape.fault.empty()) return;
    if (depth > kMaxPathDepth) {
      shape.fault = "too deep";
      return;
    }
    IndexPage* got = store.GetPage(ix, p);
    if (!got) {
      shape.fault = "unreadable page " + std::to_string(p);
      return;
    }
    IndexPage page = *got;
    ++shape.pages;
    const int n = page.ItemCount;
    if (depth == 1 ? (n < 1 || n > 16) : (n < 8 || n > 16)) {
      shape.fault = "page " + std::to_string(p) + " holds " + std::to_string(n);
      return;
    }
    const bool leaf = page.LeftRef == 0;
    if (leaf) {
      if (leaf_depth == -1) leaf_depth = depth;
      if (leaf_depth != depth)
        shape.fault =
            "leaves at depths " + std::to_string(leaf_depth) + " and " + std::to_string(depth);
    } else {
      self(self, page.LeftRef, depth + 1);
    }
    for (int i = 1; i <= n; ++i) {
      const IndexEntry& e = page.entry(i);
      if (e.KeyLen > ix.KeyLength) shape.fault = "key too long";
      if (leaf != (e.ChildRef == 0)) shape.fault = "mixed leaf page " + std::to_string(p);
      shape.entries.emplace_back(std::string(e.key()), e.DataRef);
      if (!leaf) self(self, e.ChildRef, depth + 1);
    }
  };
  if (ix.Root != 0) walk(walk, ix.Root, 1);
  shape.depth = leaf_depth < 0 ? 0 : leaf_depth;
  return shape;
}

}  // namespace zanbex::testing
