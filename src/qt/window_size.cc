#include "qt/window_size.h"

#include <QScreen>
#include <cmath>

namespace zanbex {

int ScreenPixelsPerInch(const QScreen* screen) {
  if (!screen) return 96;
  const int ppi = int(std::lround(screen->logicalDotsPerInch()));
  return ppi > 0 ? ppi : 96;
}

QSize DesignedWindowSize(int pixelsPerInch) {
  return QSize(int(std::lround(pixelsPerInch * 5.61)), int(std::lround(pixelsPerInch * 4.46)));
}

}  // namespace zanbex
