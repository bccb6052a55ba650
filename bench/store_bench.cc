// Index workload on disk, Zanbex's B-tree against SQLite in the same run: AddKey of 30,000
// random 8-character keys, FindKey of each, a full NextKey walk, DeleteKey of all. SQLite gets
// an indexed table on disk (synchronous=OFF), each phase in one transaction. Prints every
// phase's time and the ratio Zanbex / SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "store/store.h"

namespace {

// Sets the length of the key list and of each add, find and delete loop. The benchmark names
// registered in main spell the number out, so they change with it.
constexpr int kKeys = 30000;
// These must equal the phase strings passed to RecordPhase: main looks them up with operator[], so
// a name without a match prints 0.00 instead of failing.
const char* const kPhases[] = {"add", "find", "walk", "delete"};

// The keys are distinct and in random order, and both systems work on the same list. Position i
// doubles as identity: the key is stored with ref i + 1, which the find loops check.
std::vector<std::string> MakeKeys() {
  std::mt19937 rng(2024);
  std::vector<std::string> keys;
  // Draws 33,000 keys, a surplus of 3,000 for duplicates removed below. With fewer than kKeys
  // left, resize would pad the list with empty strings.
  while (static_cast<int>(keys.size()) < kKeys * 11 / 10) {
    std::string k(8, ' ');
    for (char& c : k) c = static_cast<char>('A' + rng() % 26);
    keys.push_back(k);
  }
  // unique drops only adjacent equals, so the sort comes first. The shuffle then breaks the order
  // again, and cutting after it leaves out random keys, not the alphabetically last.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::shuffle(keys.begin(), keys.end(), rng);
  keys.resize(kKeys);
  return keys;
}

struct TempDir {
  TempDir() {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/zanbex-bench-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string path;
};

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Seconds per phase, summed over iterations, per system.
using Results = std::map<std::string, std::map<std::string, std::pair<double, int>>>;

// Adds milliseconds and a count to a pair that operator[] creates as zero on first use. The
// counter is overwritten instead, so the library's report shows the last iteration and main's
// table the mean.
void RecordPhase(benchmark::State& state, Results& results, const std::string& system,
                 const char* phase, double ms) {
  auto& r = results[system][phase];
  r.first += ms;
  r.second += 1;
  state.counters[std::string(phase) + "_ms"] = ms;
}

void ZanbexWorkload(benchmark::State& state, const std::vector<std::string>& keys,
                    Results& results) {
  for (auto _ : state) {
    // Declared before store and ix, so it is destroyed after them and the directory outlives both.
    TempDir dir;
    zanbex::Store store;
    zanbex::IndexFile ix;
    const std::string path = zanbex::JoinPath(dir.path, "BENCH.IDX");
    store.MakeIndex(ix, path, 8, false);
    auto t0 = Clock::now();
    for (int i = 0; i < kKeys; ++i) {
      int32_t ref = i + 1;
      std::string key = keys[static_cast<std::size_t>(i)];
      store.AddKey(ix, ref, key);
      if (!store.StoreOK) state.SkipWithError("AddKey failed");
    }
    // The flush falls before t1, so the add time includes it, as it includes COMMIT for SQLite.
    store.FlushIndex(ix);
    auto t1 = Clock::now();
    for (int i = 0; i < kKeys; ++i) {
      int32_t ref = 0;
      std::string key = keys[static_cast<std::size_t>(i)];
      store.FindKey(ix, ref, key);
      if (!store.StoreOK || ref != i + 1) state.SkipWithError("FindKey failed");
    }
    auto t2 = Clock::now();
    int walked = 0;
    int32_t ref = 0;
    std::string key;
    ix.PathDepth = 0;
    // The first NextKey that clears StoreOK ends the walk and is not counted, so a false StoreOK
    // is the normal end here.
    for (store.NextKey(ix, ref, key); store.StoreOK; store.NextKey(ix, ref, key)) ++walked;
    if (walked != kKeys) state.SkipWithError("walk incomplete");
    auto t3 = Clock::now();
    for (int i = 0; i < kKeys; ++i) {
      int32_t r = 0;
      std::string k = keys[static_cast<std::size_t>(i)];
      store.DeleteKey(ix, r, k);
      if (!store.StoreOK) state.SkipWithError("DeleteKey failed");
    }
    store.CloseIndex(ix);
    auto t4 = Clock::now();
    RecordPhase(state, results, "zanbex", "add", Ms(t0, t1));
    RecordPhase(state, results, "zanbex", "find", Ms(t1, t2));
    RecordPhase(state, results, "zanbex", "walk", Ms(t2, t3));
    RecordPhase(state, results, "zanbex", "delete", Ms(t3, t4));
    state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
  }
}

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void SqliteWorkload(benchmark::State& state, const std::vector<std::string>& keys,
                    Results& results) {
  for (auto _ : state) {
    TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path + "/bench.db").c_str(), &db);
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db, "CREATE TABLE idx(key BLOB NOT NULL, ref INTEGER NOT NULL)");
    // Created while the table is empty, so each insert has to maintain the index, as AddKey does.
    Exec(db, "CREATE UNIQUE INDEX idx_key ON idx(key)");
    sqlite3_stmt *ins, *sel, *all, *del;
    sqlite3_prepare_v2(db, "INSERT INTO idx(key, ref) VALUES(?, ?)", -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "SELECT ref FROM idx WHERE key = ?", -1, &sel, nullptr);
    sqlite3_prepare_v2(db, "SELECT key, ref FROM idx ORDER BY key", -1, &all, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM idx WHERE key = ?", -1, &del, nullptr);
    auto t0 = Clock::now();
    // Without an explicit transaction SQLite would commit after every single insert.
    Exec(db, "BEGIN");
    for (int i = 0; i < kKeys; ++i) {
      const std::string& k = keys[static_cast<std::size_t>(i)];
      // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because keys
      // outlives the statements. The blob type matters too: a text value never equals a blob in a
      // comparison.
      sqlite3_bind_blob(ins, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      sqlite3_bind_int(ins, 2, i + 1);
      if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError("insert failed");
      // A stepped statement must be reset before its parameters can be bound again.
      sqlite3_reset(ins);
    }
    Exec(db, "COMMIT");
    auto t1 = Clock::now();
    Exec(db, "BEGIN");
    for (int i = 0; i < kKeys; ++i) {
      const std::string& k = keys[static_cast<std::size_t>(i)];
      sqlite3_bind_blob(sel, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      if (sqlite3_step(sel) != SQLITE_ROW || sqlite3_column_int(sel, 0) != i + 1)
        state.SkipWithError("select failed");
      sqlite3_reset(sel);
    }
    Exec(db, "COMMIT");
    auto t2 = Clock::now();
    int walked = 0;
    // No BEGIN is needed: one SELECT holds a single read transaction from its first step to its
    // end.
    while (sqlite3_step(all) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(all, 0));
      ++walked;
    }
    sqlite3_reset(all);
    if (walked != kKeys) state.SkipWithError("walk incomplete");
    auto t3 = Clock::now();
    Exec(db, "BEGIN");
    for (int i = 0; i < kKeys; ++i) {
      const std::string& k = keys[static_cast<std::size_t>(i)];
      sqlite3_bind_blob(del, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      sqlite3_step(del);
      sqlite3_reset(del);
    }
    Exec(db, "COMMIT");
    auto t4 = Clock::now();
    // sqlite3_close refuses to close while prepared statements remain, so they are finalized
    // first.
    for (sqlite3_stmt* s : {ins, sel, all, del}) sqlite3_finalize(s);
    sqlite3_close(db);
    RecordPhase(state, results, "sqlite", "add", Ms(t0, t1));
    RecordPhase(state, results, "sqlite", "find", Ms(t1, t2));
    RecordPhase(state, results, "sqlite", "walk", Ms(t2, t3));
    RecordPhase(state, results, "sqlite", "delete", Ms(t3, t4));
    state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> keys = MakeKeys();
  Results results;
  // The lambdas hold keys and results by reference, so both must live until the run ends. Manual
  // time makes the library use SetIterationTime, which leaves out the set-up before t0.
  benchmark::RegisterBenchmark("Zanbex/IndexWorkload30000",
                               [&](benchmark::State& s) { ZanbexWorkload(s, keys, results); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SQLite/IndexWorkload30000",
                               [&](benchmark::State& s) { SqliteWorkload(s, keys, results); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-8s %12s %12s %10s\n", "phase", "zanbex ms", "sqlite ms", "ratio");
  double zt = 0, st = 0;
  for (const char* phase : kPhases) {
    // A phase with no record, as when a filter leaves one system out, gives 0 instead of dividing
    // by zero.
    auto avg = [&](const char* system) {
      const auto& r = results[system][phase];
      return r.second ? r.first / r.second : 0.0;
    };
    const double z = avg("zanbex"), s = avg("sqlite");
    zt += z;
    st += s;
    std::printf("%-8s %12.2f %12.2f %10.2f\n", phase, z, s, s > 0 ? z / s : 0.0);
  }
  // This is the ratio of the sums, not the mean of the ratios, so long phases weigh more. With 30
  // ms against 60 ms it prints 0.50.
  std::printf("%-8s %12.2f %12.2f %10.2f\n", "total", zt, st, st > 0 ? zt / st : 0.0);
  return 0;
}
