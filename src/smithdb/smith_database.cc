#include "smithdb/smith_database.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/bytes.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "store/store.h"

namespace zanbex {
namespace {

// Forwards the store's trace lines to the opening log.
class LogSink : public StoreLog {
 public:
  explicit LogSink(OpeningLog& log) : log_(log) {}
  void Line(std::string_view line) override { log_.Line(line); }

 private:
  OpeningLog& log_;
};

// The record size stored in bytes 12-13 of a data file: 0 when the file does not exist, -1 when
// it exists but cannot be read, -2 when it is shorter than a header.
int StoredRecordSize(const std::string& path) {
  auto found = ResolvePath(path);
  if (!found) return 0;
  std::ifstream in(*found, std::ios::binary);
  if (!in) return -1;
  uint8_t header[14];
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() < static_cast<std::streamsize>(sizeof header)) return in.bad() ? -1 : -2;
  return GetU16(header + 12);
}

}  // namespace

struct SmithDatabaseSink {
  explicit SmithDatabaseSink(OpeningLog& log) : sink(log) {}
  LogSink sink;
};

SmithDatabase::SmithDatabase(Store& store, std::string program_directory)
    : store_(store),
      program_directory_(std::move(program_directory)),
      smith_file_(std::make_unique<DataFile>()),
      sink_(std::make_unique<SmithDatabaseSink>(log_)) {
  for (auto& ix : indexes_) ix = std::make_unique<IndexFile>();
  store_.SetLog(&sink_->sink);
}

SmithDatabase::~SmithDatabase() {
  CloseAllIndexes();
  if (smith_file_->IsOpen()) store_.CloseFile(*smith_file_);
  if (store_.Log() == &sink_->sink) store_.SetLog(nullptr);
}

IndexFile* SmithDatabase::Index(IndexId id) {
  auto slot = SmithIndexSlot(id);
  return slot ? indexes_[*slot].get() : nullptr;
}

bool SmithDatabase::IndexIsOpen(IndexId id) const {
  auto slot = SmithIndexSlot(id);
  return slot && index_open_[*slot];
}

std::string SmithDatabase::FilePath(std::string_view extension) const {
  const std::string path = JoinPath(directory_, UpperCase(name_) + std::string(extension));
  auto found = ResolvePath(path);
  return found ? *found : path;
}

std::string SmithDatabase::DataFilePath() const { return FilePath(".ZBD"); }

std::string SmithDatabase::IndexFilePath(IndexId id) const {
  const SmithIndexDesc* desc = FindSmithIndex(id);
  return desc ? FilePath(desc->extension) : std::string();
}

std::string SmithDatabase::LogFilePath() const {
  return ResolveForWrite(JoinPath(program_directory_, UpperCase(name_) + ".LOG"));
}

void SmithDatabase::OpenSmithIndex(IndexId id) {
  auto slot = SmithIndexSlot(id);
  // Without an open database there is no directory to put an index file in.
  if (!slot || index_open_[*slot] || !open_) return;
  const SmithIndexDesc& desc = kSmithIndexes[*slot];
  IndexFile& ix = *indexes_[*slot];
  const std::string path = IndexFilePath(id);
  store_.OpenIndex(ix, path, desc.key_length, true);
  if (!store_.StoreOK) store_.MakeIndex(ix, path, desc.key_length, true);
  index_open_[*slot] = true;
}

void SmithDatabase::CloseSmithIndex(IndexId id) {
  auto slot = SmithIndexSlot(id);
  if (!slot || !index_open_[*slot]) return;
  IndexFile& ix = *indexes_[*slot];
  if (ix.IsOpen()) store_.CloseIndex(ix);
  index_open_[*slot] = false;
}

void SmithDatabase::CloseAllIndexes() {
  for (const SmithIndexDesc& desc : kSmithIndexes) CloseSmithIndex(desc.id);
}

void SmithDatabase::CloseDatabase() {
  if (!open_) return;
  if (smith_file_->IsOpen()) store_.CloseFile(*smith_file_);
  CloseAllIndexes();
}

void SmithDatabase::ForgetDatabase() {
  CloseDatabase();
  CloseAllIndexes();
  open_ = false;
  name_.clear();
  directory_.clear();
}

bool SmithDatabase::SelectDatabase(std::string_view name, bool& converted) {
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  return SelectDatabase(name, ec ? std::string(".") : cwd, converted);
}

bool SmithDatabase::SelectDatabase(std::string_view name, std::string_view directory,
                                   bool& converted) {
  name_ = std::string(name.substr(0, kMaxNameLength));
  blade_ = !name_.empty() && name_[0] == 'B';
  directory_ = std::string(directory);
  open_ = OpenDatabase(converted);
  return open_;
}

bool SmithDatabase::OpenDatabase(bool& converted) {
  converted = false;
  // The previous database's files are closed, whatever state it was left in.
  CloseAllIndexes();
  if (smith_file_->IsOpen()) store_.CloseFile(*smith_file_);

  if (!log_.Create(LogFilePath())) return false;
  log_.Line("Opening...");

  const std::string path = DataFilePath();
  const int size = StoredRecordSize(path);
  log_.Line("rec_size " + std::to_string(size < 0 ? 0 : size));
  bool ok = false;
  std::vector<uint8_t> scratch(kRecordSize);
  if (size == -1) {
    // An existing file that cannot be read is never taken for a missing one (and truncated).
    log_.Line("cannot read " + path);
  } else if (size == -2) {
    log_.Line("not opened: " + path + " is shorter than a data file header");
  } else if (size == 0) {
    log_.Line("Creating " + path);
    store_.MakeFile(*smith_file_, path, kRecordSize);
    ok = store_.StoreOK;
    if (!ok)
      log_.Line("cannot create " + path + " (status " + std::to_string(store_.IOStatus) + ")");
  } else if (size == kRecordSize) {
    store_.OpenFile(*smith_file_, path, kRecordSize, true, scratch);
    ok = store_.StoreOK;
    if (!ok) log_.Line("not opened: " + path + " (status " + std::to_string(store_.IOStatus) + ")");
  } else if (size == kLegacyRecordSize) {
    ok = ConvertLegacy(path, converted);
  } else {
    log_.Line("not opened: record size " + std::to_string(size) + " is neither 666 nor 327");
  }
  if (!ok && smith_file_->IsOpen()) store_.CloseFile(*smith_file_);
  for (bool& flag : index_open_) flag = false;
  return ok;
}

bool SmithDatabase::ConvertLegacy(const std::string& path, bool& converted) {
  DataFile legacy;
  std::vector<uint8_t> scratch(kRecordSize);
  store_.OpenFile(legacy, path, kLegacyRecordSize, true, scratch);
  if (!store_.StoreOK) {
    log_.Line("not opened: " + path + " (status " + std::to_string(store_.IOStatus) + ")");
    return false;
  }
  log_.Line("opened older (327) database");

  const std::string new_path = JoinPath(directory_, "NEWFILE.ZBD");
  store_.MakeFile(*smith_file_, new_path, kRecordSize);
  if (!store_.StoreOK) {
    store_.CloseFile(legacy);
    log_.Line("conversion failed: cannot create " + new_path + "; " + path + " is kept");
    return false;
  }
  converted = true;

  // Every record as written, to be compared with what the new file gives back.
  std::vector<std::pair<int32_t, std::array<uint8_t, SmithRecord::kSize>>> written;
  bool write_failed = false;
  std::array<uint8_t, LegacySmithRecord::kSize> old_bytes{};
  const int32_t old_len = store_.FileLen(legacy);
  for (int32_t n = 1; n < old_len; ++n) {
    if (!store_.GetRec(legacy, n, old_bytes)) continue;
    LegacySmithRecord old;
    old.Decode(old_bytes);
    if (old.Link != 0) continue;
    std::string truncation;
    const SmithRecord record = zanbex::ConvertLegacy(old, &truncation);
    if (!truncation.empty()) log_.Line(truncation);
    const auto bytes = record.Encoded();
    int32_t number = 0;
    store_.AddRec(*smith_file_, number, bytes);
    if (store_.IOStatus != 0) write_failed = true;
    written.emplace_back(number, bytes);
    store_.FlushFile(*smith_file_);
  }
  store_.CloseFile(legacy);
  store_.CloseFile(*smith_file_);
  if (store_.IOStatus != 0) write_failed = true;

  auto fail = [&](const std::string& why) {
    log_.Line("conversion failed: " + why + "; " + path + " is kept");
    RemoveFile(new_path);
    converted = false;
    return false;
  };
  if (write_failed) return fail("a record could not be written to " + new_path);

  // Read the new file back before the old one goes.
  {
    DataFile check;
    store_.OpenFile(check, new_path, kRecordSize, false, scratch);
    if (!store_.StoreOK) return fail("cannot reopen " + new_path);
    bool same = store_.FileLen(check) == static_cast<int32_t>(written.size()) + 1;
    std::array<uint8_t, SmithRecord::kSize> back{};
    for (const auto& [number, bytes] : written) {
      if (!same) break;
      same = store_.GetRec(check, number, back) && back == bytes;
    }
    store_.CloseFile(check);
    if (!same) return fail(new_path + " does not read back as written");
  }

  // The rename replaces the old file in one step, so it is never gone before the new one is
  // in its place.
  if (!RenameFile(new_path, path)) {
    return fail("cannot rename " + new_path + " to " + path);
  }
  store_.OpenFile(*smith_file_, path, kRecordSize, true, scratch);
  return store_.StoreOK;
}

}  // namespace zanbex
