// The blade details a blade database keeps in the thirty characters of Misc1..Misc3, and their
// exchange with the two blade pages of the edit dialog.
//
// Every position holds a code letter (the checked radio button of a group: "A", "B", ...; a
// blank when none is checked), a flag character (32 + the sum of the checked boxes' values, low
// eight bits) or digits (lengths in tenths of a centimetre, right-aligned in blanks).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "smithdb/smith_record.h"

namespace zanbex {

class Form;

// A position of the blade details: field 0..2 (Misc1..Misc3), character 1..10.
struct BladePosition {
  int field;
  int index;
};

struct BladeChoice {
  std::string_view control;
  char letter;    // code groups
  uint8_t value;  // flag groups
};

struct BladeGroup {
  BladePosition at;
  std::span<const BladeChoice> choices;
};

// The coded groups (shape first) and the flag characters, as stored.
std::span<const BladeGroup> BladeCodeGroups();
std::span<const BladeGroup> BladeFlagGroups();

// The thirty characters of a record; a character past a field's stored length reads as a blank.
std::string BladeInfoText(const SmithRecord& record);

// "%N.1f" of a stored length: the characters trimmed, read as a whole number (0 when none),
// divided by 10, right-aligned in `width` characters ("715" -> " 71.5").
std::string FormatBladeLength(std::string_view stored, int width);
// The stored form of a typed length: every character but digits and "." becomes a blank, the
// rest trimmed ("0" when empty) and read as a decimal number (0 when it is none or above
// `limit`), times 10 rounded, right-aligned in `width` characters ("71.56" -> " 716").
std::string StoreBladeLength(std::string_view typed, double limit, int width);

// Shows the blade groups (blade database) or the "Not a Blade Database" labels, and hides or
// shows EdMisc1..EdMisc3 the other way round. The picture boxes are left as they are.
void ShowBladePages(Form& dialog, bool bladeDatabase);
// Sets every control of the blade pages from the record.
void FillBladePages(Form& dialog, const SmithRecord& record);
// Writes Misc1..Misc3 (ten characters each) from the blade pages.
void WriteBladePages(const Form& dialog, SmithRecord& record);
// The blade half of "Clear All".
void SetBladeDefaults(Form& dialog);
// The shape buttons: HIRA hides the SHINOGI sub-groups, the other four show them.
void ShapeButtonClicked(Form& dialog, std::string_view button);

}  // namespace zanbex
