// The smith database against SQLite on one workload: import 30,000 generated smiths (13 index
// entries each), look them up by province and by first name character, rebuild every index.
// SQLite holds the same records with the same thirteen keys, each indexed (synchronous=OFF,
// one transaction per record as the store writes each record at once). Prints each figure and
// the ratio Zanbex / SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "smithdb/maintenance.h"
#include "store/store.h"

namespace zanbex {
namespace {

constexpr int kSmiths = 30000;

const char* kProvinces[] = {"YAMASHIRO", "YAMATO",  "SETTSU",  "BIZEN",  "BITCHU", "MINO",
                            "SAGAMI",    "MUSASHI", "ECHIZEN", "KAGA",   "ETCHU",  "CHIKUZEN",
                            "HIZEN",     "SATSUMA", "BUNGO",   "HOKI",   "IWAMI",  "AKI",
                            "OMI",       "ISE",     "OWARI",   "MUTSU",  "DEWA",   "SHINANO",
                            "KAI",       "SURUGA",  "TOTOMI",  "MIKAWA", "HARIMA", "TAJIMA"};
const char* kNames[] = {"MASA",  "MUNE",  "KUNI", "SADA", "TSUNA", "YOSHI", "KANE", "NAGA",
                        "MITSU", "TADA",  "HIRO", "SUKE", "NORI",  "TOSHI", "KIYO", "YASU",
                        "SHIGE", "TAKA",  "HIDE", "KAGE", "TOMO",  "NOBU",  "MORI", "TERU",
                        "HARU",  "KATSU", "AKI",  "UJI",  "ZANE",  "FUSA"};

std::vector<SmithRecord> Generate() {
  std::mt19937 rng(12345);
  auto pick = [&](auto& list) { return list[rng() % std::size(list)]; };
  std::vector<SmithRecord> out;
  for (int i = 1; i <= kSmiths; ++i) {
    SmithRecord r;
    r.Reference.assign("R" + std::to_string(i));
    r.Name1.assign(pick(kNames));
    r.Name2.assign(pick(kNames));
    r.Kanji1.assign(std::to_string(rng() % 6000 + 1));
    r.Kanji2.assign(std::to_string(rng() % 6000 + 1));
    r.Sensei.assign("R" + std::to_string(rng() % kSmiths + 1));
    r.Father.assign("R" + std::to_string(rng() % kSmiths + 1));
    r.Era.assign(std::string("ERA") + std::to_string(rng() % 200));
    r.Province.assign(pick(kProvinces));
    r.School.assign(std::string("SCH") + std::to_string(rng() % 90));
    r.Misc1.assign(rng() % 3 == 0 ? "JUYO" : "");
    r.Misc2.assign(rng() % 5 == 0 ? "TOKUBETSU" : "");
    r.Signatures.assign("MEI " + std::to_string(i) + ", KAO");
    r.Remarks.assign(std::string(60 + rng() % 100, 'x'));
    out.push_back(r);
  }
  return out;
}

struct Figures {
  std::map<std::string, double> zanbex, sqlite;  // seconds
};

Figures& Results() {
  static Figures f;
  return f;
}

std::string TempDirectory() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "smithdb-bench-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Keys of the record for the thirteen indexes, in table order.
std::vector<std::string> Keys(const SmithRecord& r) {
  std::vector<std::string> keys;
  for (const SmithIndexDesc& d : kSmithIndexes) keys.push_back(IndexKey(r, d));
  return keys;
}

class ZanbexSide {
 public:
  explicit ZanbexSide(const std::string& dir) : db_(store_, dir) {
    bool converted = false;
    db_.SelectDatabase("BENCH", dir, converted);
  }
  void Import(const std::vector<SmithRecord>& smiths) {
    int32_t n = 0;
    for (const SmithRecord& r : smiths) AddSmith(db_, r, n);
  }
  // Records found through index `id` with `key`, each read from the data file.
  int Find(IndexId id, const std::string& key) {
    db_.OpenSmithIndex(id);
    IndexFile& ix = *db_.Index(id);
    std::array<uint8_t, SmithRecord::kSize> bytes{};
    int count = 0;
    int32_t ref = 0;
    std::string k = key;
    store_.FindKey(ix, ref, k);
    while (store_.StoreOK && k == key) {
      if (store_.GetRec(db_.SmithFile(), ref, bytes)) ++count;
      store_.NextKey(ix, ref, k);
    }
    db_.CloseSmithIndex(id);
    return count;
  }
  void Rebuild() { RebuildIndexes(db_); }

 private:
  Store store_;
  SmithDatabase db_;
};

class SqliteSide {
 public:
  explicit SqliteSide(const std::string& dir) {
    sqlite3_open((dir + "/bench.sqlite").c_str(), &db_);
    Exec("PRAGMA synchronous=OFF");
    std::string create = "CREATE TABLE smiths(id INTEGER PRIMARY KEY, record BLOB";
    for (std::size_t i = 0; i < kSmithIndexCount; ++i)
      create += ", k" + std::to_string(i) + " TEXT";
    Exec(create + ")");
    for (std::size_t i = 0; i < kSmithIndexCount; ++i) {
      Exec("CREATE INDEX ix" + std::to_string(i) + " ON smiths(k" + std::to_string(i) + ")");
    }
  }
  ~SqliteSide() { sqlite3_close(db_); }

  void Import(const std::vector<SmithRecord>& smiths) {
    std::string sql = "INSERT INTO smiths VALUES(NULL, ?";
    for (std::size_t i = 0; i < kSmithIndexCount; ++i) sql += ", ?";
    sqlite3_stmt* st = Prepare(sql + ")");
    for (const SmithRecord& r : smiths) {
      const auto bytes = r.Encoded();
      sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      const auto keys = Keys(r);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        sqlite3_bind_text(st, static_cast<int>(i + 2), keys[i].data(),
                          static_cast<int>(keys[i].size()), SQLITE_TRANSIENT);
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  int Find(std::size_t slot, const std::string& key) {
    sqlite3_stmt* st = Prepare("SELECT record FROM smiths WHERE k" + std::to_string(slot) +
                               " = ? ORDER BY k" + std::to_string(slot) + ", id");
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int count = 0;
    while (sqlite3_step(st) == SQLITE_ROW) count += sqlite3_column_bytes(st, 0) > 0;
    sqlite3_finalize(st);
    return count;
  }
  void Rebuild() { Exec("REINDEX"); }

 private:
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", error);
      std::exit(1);
    }
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    return st;
  }
  sqlite3* db_ = nullptr;
};

// One full run of the workload on both sides, timed step by step.
template <class Side>
void Workload(benchmark::State& state, std::map<std::string, double>& out, auto&& slot_of) {
  static const std::vector<SmithRecord> smiths = Generate();
  for (auto _ : state) {
    const std::string dir = TempDirectory();
    {
      Side side(dir);
      auto t = std::chrono::steady_clock::now();
      side.Import(smiths);
      out["import 30,000"] = Seconds(t);

      int found = 0;
      t = std::chrono::steady_clock::now();
      for (const char* p : kProvinces) found += side.Find(slot_of('7'), MakeKey(p, false, 5));
      out["find by province (30 keys)"] = Seconds(t);
      if (found != kSmiths) state.SkipWithError("province lookups missed records");

      found = 0;
      t = std::chrono::steady_clock::now();
      for (const char* n : kNames) found += side.Find(slot_of('1'), MakeKey(n, false, 5));
      out["find by Name1 (30 keys)"] = Seconds(t);
      if (found != kSmiths) state.SkipWithError("name lookups missed records");

      t = std::chrono::steady_clock::now();
      side.Rebuild();
      out["rebuild 13 indexes"] = Seconds(t);
    }
    std::filesystem::remove_all(dir);
  }
}

void BM_Zanbex(benchmark::State& state) {
  Workload<ZanbexSide>(state, Results().zanbex, [](IndexId id) { return id; });
}
void BM_Sqlite(benchmark::State& state) {
  Workload<SqliteSide>(state, Results().sqlite, [](IndexId id) { return *SmithIndexSlot(id); });
}

BENCHMARK(BM_Zanbex)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Sqlite)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zanbex

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& f = zanbex::Results();
  std::printf("\n%-28s %12s %12s %8s\n", "step", "Zanbex s", "SQLite s", "ratio");
  for (const auto& [step, z] : f.zanbex) {
    const auto it = f.sqlite.find(step);
    if (it == f.sqlite.end()) continue;
    std::printf("%-28s %12.4f %12.4f %8.2f\n", step.c_str(), z, it->second,
                it->second > 0 ? z / it->second : 0.0);
  }
  return 0;
}
