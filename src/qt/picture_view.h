// The image window: shows one RgbImage (the drawing surface or a loaded picture) inside a scroll
// area. At its own size the pixels are shown unscaled (one picture pixel on one screen pixel,
// also where the screen has a device pixel ratio above 1) and the scroll area scrolls; with
// ratio-keeping stretching on the picture is fitted into a box keeping its proportions.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

#include "view/surface.h"

namespace zanbex {

// A copy of the picture as a QImage (RGB888, rows top to bottom); a null image when empty.
QImage ToQImage(const RgbImage& image);
RgbImage FromQImage(const QImage& image);

// The rectangle, centred in `box`, of a picture of size `picture` scaled to fit `box` keeping its
// proportions (enlarged too when smaller). Empty when either size is empty.
QRect FitRect(QSize picture, QSize box);

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // Takes a copy of `image` and repaints.
  void setPicture(const RgbImage& image);
  const QImage& picture() const { return picture_; }

  // Natural: the widget is exactly the picture's size. Fit: the widget has the box size and the
  // picture is fitted into it keeping its proportions. Boxed: the box size, the picture unscaled
  // and centred (clipped when larger).
  enum class Mode { Natural, Fit, Boxed };
  void setMode(Mode mode);
  Mode mode() const { return mode_; }
  void setFit(bool fit) { setMode(fit ? Mode::Fit : Mode::Natural); }
  void setBox(QSize box);

  // Mouse presses, in picture pixels, for the model's handler.
  std::function<void(int x, int y, Qt::MouseButton button)> onMouseDown;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void applySize();
  // The picture's size in widget units when each of its pixels takes one screen pixel.
  QSize shownSize() const;
  // Where the picture is drawn inside the widget.
  QRect pictureRect() const;

  QImage picture_;
  Mode mode_ = Mode::Natural;
  QSize box_{515, 421};
};

}  // namespace zanbex
