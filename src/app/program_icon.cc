#include "app/program_icon.h"

#include <algorithm>
#include <cmath>

namespace zanbex {

namespace {

constexpr Rgb kPaper{246, 241, 227};
constexpr Rgb kRim{107, 74, 43};
constexpr Rgb kBlade{217, 222, 227};
constexpr Rgb kSteel{57, 66, 74};
constexpr Rgb kGuard{43, 43, 43};
constexpr Rgb kHandle{31, 42, 68};
constexpr Rgb kSeal{179, 38, 30};

// Distance of p from the segment a-b, in the icon's 128-unit design space.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

RgbImage DrawProgramIcon(int size) {
  size = std::max(size, 16);
  RgbImage icon(size, size, kWhite);
  const double unit = 128.0 / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) * unit, py = (y + 0.5) * unit;
      const double r = std::hypot(px - 64, py - 64);
      if (r > 62) continue;
      Rgb c = r > 57 ? kRim : kPaper;
      // The blade from the guard (46, 88) to the point (104, 20), narrowing to the tip.
      const double along = std::clamp((104 - px) / 58.0, 0.0, 1.0);
      const double blade = SegmentDistance(px, py, 46, 88, 104, 20);
      if (blade < 1.5 + 3.5 * along) c = blade < 0.5 + 2.5 * along ? kBlade : kSteel;
      if (std::hypot(px - 45, py - 89) < 8) c = kGuard;
      if (SegmentDistance(px, py, 42, 93, 24, 113) < 4.5) c = kHandle;
      if (px >= 78 && px <= 104 && py >= 78 && py <= 104) {
        c = kSeal;
        if ((std::abs(py - 85) < 1.6 || std::abs(py - 98) < 1.6) && px > 84 && px < 98) c = kPaper;
        if (std::abs(px - 91) < 1.6 && py > 85 && py < 98) c = kPaper;
      }
      icon.setPixel(x, y, c);
    }
  }
  return icon;
}

}  // namespace zanbex
