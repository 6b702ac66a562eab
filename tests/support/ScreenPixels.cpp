/*
 * Copies a rectangle of the primary screen into plain colour values through Qt, giving an empty
 * result whenever there is no usable picture.
 */
#include "tests/support/ScreenPixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace lvx::test {

ScreenPixels GrabScreen(const lvx::base::Rect& area) {
  ScreenPixels shot;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || area.Width() <= 0 || area.Height() <= 0) return shot;
  const QImage image = screen->grabWindow(0, area.left, area.top, area.Width(), area.Height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  // A smaller grab would be read past its edge below; a larger one is cut to its top left part.
  if (image.width() < area.Width() || image.height() < area.Height()) return shot;
  shot.width = area.Width();
  shot.height = area.Height();
  shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
  for (int y = 0; y < shot.height; ++y) {
    // The conversion to Format_RGB32 makes each row an array of QRgb, which this cast relies on.
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
  }
  return shot;
}

}  // namespace lvx::test
