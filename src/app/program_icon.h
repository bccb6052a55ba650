// The program icon as a picture of the core, for the About box (the same drawing as
// packaging/zanbex.svg, which the desktop uses).
#pragma once

#include "view/surface.h"

namespace zanbex {

// A size x size picture (size at least 16): a paper disc with a sword and a red seal.
RgbImage DrawProgramIcon(int size = 64);

}  // namespace zanbex
