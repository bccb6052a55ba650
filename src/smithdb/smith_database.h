// The files of one smith database and their opening.
//
// A database is the data file DatabaseName + ".ZBD" of 666-byte SmithRecords and thirteen index
// files DatabaseName + extension (smith_index.h) in DatabaseDirectory, plus the opening log
// DatabaseName + ".LOG" in ProgramDirectory. SmithDatabase holds the state of the current
// database: its name, directory, the open data file, and each index with its open flag. Index
// files are opened on demand (OpenSmithIndex) and closed by whoever opened them.
//
// Files the program creates get upper-case names (KATANA.ZBD); an existing database is found
// whatever the case of its file names on disk.
//
// Requires: the Store outlives the SmithDatabase; one operation at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "smithdb/opening_log.h"
#include "smithdb/smith_index.h"
#include "smithdb/smith_record.h"

namespace zanbex {

class Store;
struct DataFile;
struct IndexFile;
struct SmithDatabaseSink;

class SmithDatabase {
 public:
  static constexpr std::size_t kMaxNameLength = 10;
  static constexpr int kRecordSize = 666;
  static constexpr int kLegacyRecordSize = 327;

  // program_directory holds the opening logs (the working directory at start-up).
  SmithDatabase(Store& store, std::string program_directory);
  ~SmithDatabase();  // closes whatever is still open
  SmithDatabase(const SmithDatabase&) = delete;
  SmithDatabase& operator=(const SmithDatabase&) = delete;

  // --- state ---
  const std::string& DatabaseName() const { return name_; }
  const std::string& DatabaseDirectory() const { return directory_; }
  const std::string& ProgramDirectory() const { return program_directory_; }
  bool DatabaseOpen() const { return open_; }
  bool BladeDatabase() const { return blade_; }
  Store& store() { return store_; }
  OpeningLog& Log() { return log_; }

  // The open data file of SmithRecords (valid while DatabaseOpen).
  DataFile& SmithFile() { return *smith_file_; }
  // The index of that id, or nullptr when the id names no index. Use it only between
  // OpenSmithIndex and CloseSmithIndex.
  IndexFile* Index(IndexId id);
  bool IndexIsOpen(IndexId id) const;

  // Paths of the database's files: the one on disk when it exists (found ignoring case), else
  // the upper-case name the program creates.
  std::string DataFilePath() const;
  std::string IndexFilePath(IndexId id) const;
  std::string LogFilePath() const;

  // --- operations ---
  // If not open: OpenIndex of the index file with its key length and duplicates allowed; when
  // that fails, MakeIndex of the same file. The index counts as open afterwards even if both
  // failed (it then finds nothing). No effect for an open index, an id naming none, or when no
  // database is open.
  void OpenSmithIndex(IndexId id);
  // If open: CloseIndex; it counts as closed afterwards.
  void CloseSmithIndex(IndexId id);
  void CloseAllIndexes();
  // If DatabaseOpen: CloseFile of the data file, then CloseSmithIndex of every index.
  // DatabaseOpen is not changed.
  void CloseDatabase();

  // Opens, creates or converts the current database (DatabaseName in DatabaseDirectory) and
  // rewrites the opening log. Returns whether the database is open; `converted` tells that a
  // 327-byte database was converted (the caller then runs RebuildIndexes). Every index counts
  // as closed afterwards. A conversion that fails keeps the old data file untouched and logs
  // why. A data file of another record size, or shorter than its header, is not opened.
  bool OpenDatabase(bool& converted);

  // Makes `name` (cut to 10 characters) the current database in `directory` and opens it;
  // BladeDatabase when its first character is a capital B. The one-argument form uses the
  // process's current working directory. Returns DatabaseOpen.
  bool SelectDatabase(std::string_view name, bool& converted);
  bool SelectDatabase(std::string_view name, std::string_view directory, bool& converted);

  // After the database's files were deleted: closes it, DatabaseOpen false, DatabaseName and
  // DatabaseDirectory empty.
  void ForgetDatabase();

 private:
  bool ConvertLegacy(const std::string& path, bool& converted);
  std::string FilePath(std::string_view extension) const;

  Store& store_;
  std::string program_directory_;
  std::string name_;
  std::string directory_;
  bool open_ = false;
  bool blade_ = false;
  OpeningLog log_;
  std::unique_ptr<DataFile> smith_file_;
  std::unique_ptr<SmithDatabaseSink> sink_;  // passes the store's trace lines to log_
  std::array<std::unique_ptr<IndexFile>, kSmithIndexCount> indexes_;
  std::array<bool, kSmithIndexCount> index_open_{};
};

}  // namespace zanbex
