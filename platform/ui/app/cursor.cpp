// Cursors: system shapes and the program's own shapes, drawn once on first use.

#include "platform/ui/app/cursor.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

#include "platform/image/bitmap.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {

// Number of BeginWaitCursor calls still open. Qt's override cursor is set only on the step from 0
// to 1 and taken off on the step from 1 to 0, so nested calls put a single entry on Qt's override
// stack.
int g_waitDepth = 0;

// The tip is the first point, (1, 1), and both shapes that use this path give that point as their
// hot spot; move them together.
QPainterPath ArrowPath() {
  QPainterPath p;
  p.moveTo(1, 1);
  p.lineTo(1, 22);
  p.lineTo(6, 17);
  p.lineTo(10, 26);
  p.lineTo(13, 25);
  p.lineTo(9, 16);
  p.lineTo(16, 16);
  p.closeSubpath();
  return p;
}

// Builds the hand from overlapping rounded boxes. simplified() merges them into one outline;
// without it the pen would also trace the edges where fingers, thumb and palm overlap.
QPainterPath HandPath(bool pointing) {
  QPainterPath p;
  if (pointing) {
    p.addRoundedRect(QRectF(9, 1, 5, 16), 2.5, 2.5);  // index finger
  } else {
    p.addRoundedRect(QRectF(9, 4, 4, 13), 2, 2);
    p.addRoundedRect(QRectF(5, 6, 4, 11), 2, 2);
  }
  // These three fingers, the palm and the thumb are common to both hands; only the first finger or
  // two differ.
  p.addRoundedRect(QRectF(13, 8, 4, 10), 2, 2);
  p.addRoundedRect(QRectF(17, 9, 4, 10), 2, 2);
  p.addRoundedRect(QRectF(21, 10, 4, 10), 2, 2);
  p.addRoundedRect(QRectF(9, 14, 16, 13), 4, 4);  // palm
  p.addRoundedRect(QRectF(3, 14, 8, 4), 2, 2);    // thumb
  return p.simplified();
}

// Draws a program shape: white body, black outline, on a transparent 32x32 picture.
QCursor DrawProgramCursor(int id) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter g(&pm);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 1.2));
  g.setBrush(Qt::white);
  // Each case sets its own hot spot, in pixels of the 32x32 picture, at the point of the drawing
  // that does the pointing.
  QPoint hot(1, 1);
  switch (id) {
    case 148:  // open hand, for grabbing
      g.drawPath(HandPath(false));
      hot = QPoint(15, 15);
      break;
    // The index finger spans x 9 to 14 and starts at y 1, so (11, 1) lies at its tip.
    case 150:  // pointing hand
      g.drawPath(HandPath(true));
      hot = QPoint(11, 1);
      break;
    case 151: {  // closed hand, while dragging
      QPainterPath p;
      p.addRoundedRect(QRectF(6, 9, 19, 16), 5, 5);
      // Runs for x = 8, 12, 16 and 20: four knuckles, each 4 wide, side by side along the top of
      // the fist.
      for (int x = 8; x < 24; x += 4) p.addEllipse(QRectF(x, 7, 4, 5));
      g.drawPath(p.simplified());
      hot = QPoint(15, 15);
      break;
    }
    case 156: {  // not allowed
      // The same ring and bar are drawn twice, black 5 wide and then white 2.5 wide, which leaves
      // a black rim of 1.25 on either side of the white.
      g.setBrush(Qt::NoBrush);
      g.setPen(QPen(Qt::black, 5));
      g.drawEllipse(QRectF(5, 5, 22, 22));
      g.drawLine(QPointF(9, 9), QPointF(23, 23));
      g.setPen(QPen(Qt::white, 2.5));
      g.drawEllipse(QRectF(5, 5, 22, 22));
      g.drawLine(QPointF(9, 9), QPointF(23, 23));
      hot = QPoint(16, 16);
      break;
    }
    case 159: {  // target cross with a ring
      g.setBrush(Qt::NoBrush);
      // The black pass, 3 wide, must come before the white one, 1 wide, so that a black edge
      // remains on both sides and the cross shows on light and dark grounds. The arms stop at 12
      // and 20, which keeps the middle around the hot spot open.
      for (int pass = 0; pass < 2; ++pass) {
        g.setPen(QPen(pass ? Qt::white : Qt::black, pass ? 1 : 3));
        g.drawEllipse(QRectF(8, 8, 16, 16));
        g.drawLine(16, 2, 16, 12);
        g.drawLine(16, 20, 16, 30);
        g.drawLine(2, 16, 12, 16);
        g.drawLine(20, 16, 30, 16);
      }
      hot = QPoint(16, 16);
      break;
    }
    case 162: {  // magnifier
      // The handle goes first: its rounded inner end at (18, 18) reaches under the rim of the
      // lens, which is then painted over it. The hot spot is the centre of the lens.
      g.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
      g.drawLine(QPointF(18, 18), QPointF(28, 28));
      g.setPen(QPen(Qt::black, 2));
      g.setBrush(QColor(235, 245, 255));
      g.drawEllipse(QRectF(2, 2, 18, 18));
      hot = QPoint(11, 11);
      break;
    }
    case 163:  // arrow
      g.drawPath(ArrowPath());
      hot = QPoint(1, 1);
      break;
    case 164: {  // pen, writing with its tip at the lower left
      QPainterPath p;
      p.moveTo(2, 30);
      p.lineTo(5, 21);
      p.lineTo(23, 3);
      p.lineTo(29, 9);
      p.lineTo(11, 27);
      p.closeSubpath();
      g.drawPath(p);
      g.drawLine(QPointF(5, 21), QPointF(11, 27));
      hot = QPoint(2, 30);
      break;
    }
    case 165: {  // speaker
      QPainterPath p;
      p.moveTo(3, 12);
      p.lineTo(9, 12);
      p.lineTo(16, 5);
      p.lineTo(16, 27);
      p.lineTo(9, 20);
      p.lineTo(3, 20);
      p.closeSubpath();
      g.drawPath(p);
      g.setBrush(Qt::NoBrush);
      g.setPen(QPen(Qt::black, 2));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From -60
      // through 120 degrees gives the right-hand side of the ellipse, a wave leaving the speaker.
      g.drawArc(QRectF(14, 10, 8, 12), -60 * 16, 120 * 16);
      g.drawArc(QRectF(14, 6, 14, 20), -60 * 16, 120 * 16);
      hot = QPoint(3, 16);
      break;
    }
    // Shares the default branch, so a number without a drawing of its own still gets a usable
    // cursor.
    case 166:  // arrow with a small hourglass: working in the background
    default: {
      g.drawPath(ArrowPath());
      QPainterPath h;
      h.moveTo(18, 14);
      h.lineTo(28, 14);
      h.lineTo(23, 21);
      h.lineTo(28, 28);
      h.lineTo(18, 28);
      h.lineTo(23, 21);
      h.closeSubpath();
      g.drawPath(h);
      hot = QPoint(1, 1);
      break;
    }
  }
  // The painter has to let go of the pixmap before the cursor is made from it.
  g.end();
  return QCursor(pm, hot.x(), hot.y());
}

}  // namespace

namespace detail {

// System shapes map straight to Qt's; any other value falls through to the drawn shapes, keyed by
// its number.
QCursor ToQCursor(Cursor c) {
  switch (c) {
    case Cursor::Arrow: return QCursor(Qt::ArrowCursor);
    case Cursor::Cross: return QCursor(Qt::CrossCursor);
    case Cursor::Help: return QCursor(Qt::WhatsThisCursor);
    case Cursor::UpArrow: return QCursor(Qt::UpArrowCursor);
    case Cursor::SizeAll: return QCursor(Qt::SizeAllCursor);
    case Cursor::Wait: return QCursor(Qt::WaitCursor);
    case Cursor::AppStarting: return QCursor(Qt::BusyCursor);
    case Cursor::IBeam: return QCursor(Qt::IBeamCursor);
    case Cursor::No: return QCursor(Qt::ForbiddenCursor);
    case Cursor::SizeNS: return QCursor(Qt::SizeVerCursor);
    case Cursor::SizeWE: return QCursor(Qt::SizeHorCursor);
    case Cursor::SizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case Cursor::SizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case Cursor::Hand: return QCursor(Qt::PointingHandCursor);
    default: break;
  }
  // Keeps each drawn shape after its first use, so the painting is done once per number. There is
  // no lock, and pixmaps belong to the GUI thread.
  static QHash<int, QCursor> drawn;
  int id = static_cast<int>(c);
  auto it = drawn.find(id);
  if (it == drawn.end()) it = drawn.insert(id, DrawProgramCursor(id));
  return it.value();
}

}  // namespace detail

bool GetCursorImage(Cursor c, lvx::image::Bitmap& image, Point& hotSpot) {
  // System shapes are numbered from 0 to 13 and the program's own from 148, so 100 separates them.
  // On either false return, image and hotSpot are left as they were.
  if (static_cast<int>(c) < 100) return false;
  QCursor q = detail::ToQCursor(c);
  // ARGB32 fixes the layout at four bytes a pixel with alpha not multiplied in, which the copy
  // below counts on.
  QImage img = q.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  if (img.isNull()) return false;
  image.Reset(img.width(), img.height(), 0);
  // Copied row by row, since the two pictures need not have the same row stride. Each row takes
  // width * 4 bytes, 128 for a 32-pixel shape.
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(image.Row(y), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
  hotSpot = detail::FromQ(q.hotSpot());
  return true;
}

void BeginWaitCursor() {
  // Tests the depth before the increment: Begin, Begin, End, End sets the cursor at the first call
  // and restores it at the last. Without an application the call is still counted.
  if (g_waitDepth++ == 0 && qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor() {
  // An end without a beginning is ignored, so the depth cannot go below zero and spoil the next
  // pair.
  if (g_waitDepth == 0) return;
  if (--g_waitDepth == 0 && qApp) QApplication::restoreOverrideCursor();
}

bool IsWaitCursorShown() { return g_waitDepth > 0; }

}  // namespace ui
