// The KANJI search dialog (TFindKANJIDlg: one of seven fields, also used with four of them
// hidden for the sword-specific search) and the KANJI practice options (TKANJIPracDlg: which
// half comes first and where the items come from; the image save options borrow it).
#pragma once

#include "forms/form.h"

namespace zanbex {

extern const FormDesc kFindKANJIDlg;
extern const FormDesc kKANJIPracDlg;

}  // namespace zanbex
