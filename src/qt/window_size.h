// The main window's designed size: 5.61 by 4.46 inches at the screen's logical resolution.
#pragma once

#include <QSize>

class QScreen;

namespace zanbex {

// Pixels per inch of the screen (its logical resolution, rounded); 96 without a screen.
int ScreenPixelsPerInch(const QScreen* screen);

// Width = ppi x 5.61, height = ppi x 4.46, each rounded to the nearest pixel.
QSize DesignedWindowSize(int pixelsPerInch);

}  // namespace zanbex
