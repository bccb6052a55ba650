// The search dialog: one or two of fifteen fields (reference, name characters, KANJI numbers,
// teacher and father, era, province, school, three miscellaneous words, signature and remark
// text). Every edit field upper-cases what is typed and keeps the previous query when reopened.
#pragma once

#include "forms/form.h"

namespace zanbex {

extern const FormDesc kFindDialog;

class TFindDialog : public Form {
 public:
  explicit TFindDialog(Shell& shell);
  // Empties all fifteen edit fields.
  void FindClrBtnClick();
  // Shows the miscellaneous row, or hides it (in a blade database).
  void ShowMiscellaneous(bool show);
};

}  // namespace zanbex
