// The edit dialog (TEditDialog) as designed: a notebook of three pages, "Smith Info" with the
// text fields of a smith and the KANJI chooser, and the two blade pages "Blade Info - 1" and
// "Blade Info - 2". Its behaviour lives in edit/edit_dialog.h.
#pragma once

#include "forms/form.h"

namespace zanbex {

extern const FormDesc kEditDialog;

}  // namespace zanbex
