// The Image Save options dialog: write resolution, JPEG quality and smoothing, TIFF compression.
// One instance lives for the run, so its controls keep their values from one save to the next.
#pragma once

#include "forms/form.h"

namespace zanbex {

extern const FormDesc kImageSaveDialog;

}  // namespace zanbex
