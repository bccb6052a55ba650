// The program's icon, painted (the same picture as the installed zanbex.svg), for the window
// and the About box.
#pragma once

#include <QImage>

namespace zanbex {

// The icon at `size` x `size` pixels on a transparent ground.
QImage PaintProgramIcon(int size);

}  // namespace zanbex
