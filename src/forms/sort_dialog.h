// The sort dialog: two columns of twelve radio buttons, the first and the second sort key, one
// row per sortable field. OK is the only button; closing the window otherwise is Cancel.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "forms/form.h"

namespace zanbex {

extern const FormDesc kSortDialog;

// One row of the dialog: its label, its two radio buttons and the sort code of the field.
struct SortRow {
  std::string_view label;
  std::string_view first;   // button in SortBox1
  std::string_view second;  // button in SortBox2
  char code;
};
extern const std::array<SortRow, 12> kSortRows;

class TSortDialog : public Form {
 public:
  explicit TSortDialog(Shell& shell);
  // Checks SortNm11 and SortNm22 alone.
  void Reset();
  // The code of the checked button of SortBox1 (first) or SortBox2; nullopt when none is.
  std::optional<char> CheckedCode(bool first) const;
};

}  // namespace zanbex
