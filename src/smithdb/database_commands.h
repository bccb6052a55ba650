// The File menu's database commands: open (or create) a database chosen in a file dialog, and
// delete the current database's data file and index files.
#pragma once

namespace zanbex {

class MainForm;

void OpenDatabaseClick(MainForm& main);
void DeleteDatabaseClick(MainForm& main);

}  // namespace zanbex
