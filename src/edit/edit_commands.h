// The Add and Edit commands of the main window and the edit dialog's exchange with a record.
#pragma once

#include <cstdint>
#include <string_view>

#include "smithdb/smith_index.h"
#include "smithdb/smith_record.h"

namespace zanbex {

class MainForm;
class SmithDatabase;

// Defaults of a new record's blade details in a blade database.
inline constexpr std::string_view kNewBladeMisc1 = "   0  0AAA";
inline constexpr std::string_view kNewBladeMisc2 = "     ZAAAZ";
inline constexpr std::string_view kNewBladeMisc3 = " !  AZBA0 ";

// Fills the edit dialog from the record and shows it. On OK the record receives the dialog's
// values (texts cut to their fields and trimmed, the era normalised, the chosen candidate
// KANJI, in a blade database the blade details), the view is cleared and the result is true;
// on any other close the record is unchanged and the result false.
bool EditRecordInDialog(MainForm& main, SmithRecord& record);

// In one open index: deletes the key of the old value and adds that of the new value, both
// with `recordNumber`, flushing the index after each.
void ReplaceIndexEntry(SmithDatabase& db, IndexId index, std::string_view oldValue,
                       std::string_view newValue, int recordNumber);

// "Edit": the smith shown is changed in place (data file, all thirteen indexes, its entry of
// LIST.REC) and shown again, whatever the dialog's result.
void EditButtonClick(MainForm& main);
// "&Add": the dialog opens with the last smith's values (blade defaults in a blade database);
// on OK the record is added and shown, on Cancel the window stays empty.
void AddClick(MainForm& main);

}  // namespace zanbex
