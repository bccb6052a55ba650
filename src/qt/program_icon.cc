#include "qt/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace zanbex {

QImage PaintProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 128.0, size / 128.0);

  // Paper disc.
  p.setPen(QPen(QColor("#6b4a2b"), 4));
  p.setBrush(QColor("#f6f1e3"));
  p.drawEllipse(QPointF(64, 64), 60, 60);

  // Blade, slightly curved from the guard up to the point.
  QPainterPath blade;
  blade.moveTo(44, 86);
  blade.cubicTo(60, 62, 80, 38, 104, 20);
  blade.cubicTo(100, 30, 86, 50, 50, 90);
  blade.closeSubpath();
  p.setPen(QPen(QColor("#39424a"), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor("#d9dee3"));
  p.drawPath(blade);

  // Temper line along the edge.
  QPainterPath temper;
  temper.moveTo(50, 85);
  temper.cubicTo(64, 66, 82, 44, 100, 26);
  QPen dashed(Qt::white, 2);
  dashed.setDashPattern({2, 1.5});
  p.setPen(dashed);
  p.setBrush(Qt::NoBrush);
  p.drawPath(temper);

  // Guard.
  p.save();
  p.translate(45, 88);
  p.rotate(-48);
  p.setPen(QPen(QColor("#111111"), 1.5));
  p.setBrush(QColor("#2b2b2b"));
  p.drawEllipse(QPointF(0, 0), 11, 5);
  p.restore();

  // Handle with its wrapping.
  QPainterPath handle;
  handle.moveTo(42, 92);
  handle.lineTo(22, 112);
  handle.lineTo(28, 116);
  handle.lineTo(47, 96);
  handle.closeSubpath();
  p.setPen(QPen(QColor("#111111"), 1.5));
  p.setBrush(QColor("#1f2a44"));
  p.drawPath(handle);
  p.setPen(QPen(QColor("#e8e2cf"), 2));
  p.drawLine(QPointF(38, 97), QPointF(42, 101));
  p.drawLine(QPointF(33, 102), QPointF(37, 106));
  p.drawLine(QPointF(28, 107), QPointF(32, 111));

  // Red seal.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#b3261e"));
  p.drawRoundedRect(QRectF(78, 78, 26, 26), 3, 3);
  p.setPen(QPen(QColor("#f6f1e3"), 3));
  p.setBrush(Qt::NoBrush);
  QPainterPath seal;
  seal.moveTo(84, 85);
  seal.lineTo(98, 85);
  seal.moveTo(91, 85);
  seal.lineTo(91, 98);
  seal.moveTo(84, 98);
  seal.lineTo(98, 98);
  p.drawPath(seal);
  return image;
}

}  // namespace zanbex
