// Opens an index file made of the fuzzer's bytes and runs searches, walks, inserts and deletes
// on it. Byte 0 chooses the key length (bits 0-2, 1..8) and duplicates (bit 3); byte 1 seeds the
// choice of calls; the rest is the file.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/paths.h"
#include "store/store.h"

namespace {

// One directory for the whole run, removed at exit.
struct FuzzDir {
  FuzzDir() {
    char tmpl[] = "/tmp/zanbex-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {  // no fixed name in /tmp to fall back on
      perror("index_fuzz: mkdtemp");
      abort();
    }
    dir = made;
    file = zanbex::JoinPath(dir, "FUZZ.IDX");
  }
  ~FuzzDir() {
    zanbex::RemoveFile(file);
    ::rmdir(dir.c_str());
  }
  std::string dir, file;
};

const std::string& FuzzFile() {
  static const FuzzDir fuzz_dir;
  return fuzz_dir.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zanbex;
  if (size < 2) return 0;
  const uint8_t key_length = static_cast<uint8_t>((data[0] & 7) + 1);
  const bool dup = (data[0] & 8) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  if (!WriteWholeFile(FuzzFile(), bytes)) return 0;

  Store store;
  IndexFile ix;
  store.OpenIndex(ix, FuzzFile(), key_length, dup);
  if (!store.StoreOK) return 0;
  std::mt19937 rng(data[1] * 7919u + static_cast<unsigned>(size));
  auto random_key = [&] {
    std::string k;
    const unsigned len = rng() % 10;
    for (unsigned i = 0; i < len; ++i) {
      // Mostly bytes of the file itself, so that keys meet the stored ones.
      k += bytes.empty() || rng() % 3 == 0 ? static_cast<char>('A' + rng() % 4)
                                           : bytes[rng() % bytes.size()];
    }
    return k;
  };
  for (int call = 0; call < 40; ++call) {
    int32_t ref = static_cast<int32_t>(rng() % 8) - 1;
    std::string key = random_key();
    switch (rng() % 4) {
      case 0:
        store.FindKey(ix, ref, key);
        for (int i = 0; i < 20 && store.StoreOK; ++i) store.NextKey(ix, ref, key);
        break;
      case 1:
        store.AddKey(ix, ref, key);
        break;
      case 2:
        store.DeleteKey(ix, ref, key);
        break;
      default: {
        ix.PathDepth = 0;
        int steps = 0;
        do store.NextKey(ix, ref, key);
        while (store.StoreOK && ++steps < 3000);
      }
    }
  }
  store.CloseIndex(ix);
  return 0;
}
