// The drawing context over QPainter: state, clipping, shapes, edges and pictures.

#include "platform/ui/paint/dc.h"

#include <QPainterPath>

#include "platform/ui/qt/dc_impl.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;
using detail::ToQColor;

// Draws shapes, edges and pictures through a QPainter that is either opened on the context's own
// picture or borrowed from the caller. The selected state lives in one Impl: font, origins and
// clip are pushed to the painter when they change, while pen and brush are built from the state at
// each drawing call. Shapes are given in logical coordinates that the painter's translation maps
// to the device, but the clip is stored in device coordinates. Without a painter, drawing calls do
// nothing or report failure, while state calls still work. Pixel reading and copies from another
// context need a context that has a picture.
COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(0, 0, 0);
  }
}

DC::Impl::Impl() {
  // The converted font is kept beside the logical one with the generation it was made under, so
  // SelectFont can tell whether a kept conversion is still current.
  state.qfont = detail::ToQFont(state.font);
  state.qfontGeneration = detail::FontGeneration();
}

// Needs `painter` to be set already. Antialiasing is off so that one-pixel lines and edges stay
// sharp; SmoothPixmapTransform off is the resting state DrawImage returns to after a smooth
// picture.
void DC::Impl::Begin() {
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  ApplyFont();
  ApplyTransform();
}

// Works in device coordinates, starting from the whole device. A missing paint area or clip sets
// no limit, whereas an empty one leaves nothing visible.
QRegion DC::Impl::DeviceVisible() const {
  QRegion r(QRect(QPoint(0, 0), deviceSize));
  if (paintArea) r &= *paintArea;
  if (state.clip) r &= *state.clip;
  return r;
}

void DC::Impl::ApplyTransform() {
  if (!painter) return;
  Point o = Offset();
  // The painter gets the same shift LPtoDP adds, so shapes can be passed to it in logical
  // coordinates.
  painter->setWorldTransform(QTransform::fromTranslate(o.x, o.y));
}

void DC::Impl::ApplyClip() {
  if (!painter) return;
  if (!state.clip) {
    // No clip means unrestricted; an empty region would instead hide everything.
    painter->setClipping(false);
    return;
  }
  Point o = Offset();
  // QPainter reads a clip region through its current transform, so the offset is taken off here
  // and added back by the painter. With offset (10, 5), a clip starting at device (30, 25) is
  // passed as (20, 20). The painter must therefore already hold the current offset: call
  // ApplyTransform first.
  painter->setClipRegion(state.clip->translated(-o.x, -o.y));
}

void DC::Impl::ApplyFont() {
  if (painter) painter->setFont(state.qfont);
}

QPen DC::Impl::MakePen() const {
  if (state.penStyle == PenStyle::Null) return QPen(Qt::NoPen);
  QPen pen(ToQColor(state.penColor));
  // Width 0 is Qt's cosmetic pen, one device pixel wide; wider pens keep their width.
  pen.setWidth(state.penWidth <= 1 ? 0 : state.penWidth);
  // Flat caps add no length beyond the end points, and miter joins keep the corners of wide
  // outlines square.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (state.penStyle) {
    case PenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case PenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case PenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    default: break;
  }
  return pen;
}

// A null brush leaves the inside of a shape untouched rather than filling it with some colour.
QBrush DC::Impl::MakeBrush() const {
  return state.nullBrush ? QBrush(Qt::NoBrush) : QBrush(ToQColor(state.brushColor));
}

static std::unique_ptr<DC::Impl> ImageImpl(QImage image) {
  auto d = std::make_unique<DC::Impl>();
  // The picture is moved into its final place on the heap before the painter opens on it, because
  // the painter keeps pointing at that QImage. Moving instead of copying also leaves no second
  // reference, which would make Qt detach to a new buffer on the first write.
  d->image = std::move(image);
  d->hasImage = true;
  d->deviceSize = d->image.size();
  d->ownedPainter = std::make_unique<QPainter>(&d->image);
  d->painter = d->ownedPainter.get();
  d->Begin();
  return d;
}

// Measuring needs a live painter and font, so this is a real picture of one pixel.
DC::DC() : DC(1, 1) {}

DC::DC(int width, int height) {
  // A QImage with a zero side is null and cannot be painted on, so each side is at least 1. Its
  // memory starts uninitialised, hence the fill.
  QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  img.fill(0xFFFFFFFFu);
  m_impl = ImageImpl(std::move(img));
}

DC::DC(const PixelView& px) {
  if (!px.bits || px.width <= 0 || px.height <= 0) {
    // An unusable view gives a context without a painter: IsValid answers false and drawing calls
    // return early, but m_impl is still there for the state methods to use.
    m_impl = std::make_unique<Impl>();
    return;
  }
  // The QImage wraps the caller's memory, so drawing writes straight into those pixels and they
  // must outlive this context.
  QImage img(reinterpret_cast<uchar*>(px.bits), px.width, px.height, px.stride, QImage::Format_ARGB32);
  m_impl = ImageImpl(std::move(img));
}

DC::DC(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

DC::~DC() {
  // An owned painter has to finish before the picture it paints on is destroyed. A borrowed
  // painter is left active for its owner.
  if (m_impl && m_impl->ownedPainter) m_impl->ownedPainter->end();
}

namespace detail {
std::unique_ptr<DC> MakePainterDC(QPainter* painter, const QRegion& paintArea, const QSize& deviceSize) {
  auto d = std::make_unique<DC::Impl>();
  // The painter stays the caller's and must outlive the DC. No picture is set, so pixels cannot be
  // read back from such a context.
  d->painter = painter;
  d->paintArea = paintArea;
  d->deviceSize = deviceSize;
  d->Begin();
  return std::make_unique<DC>(std::move(d));
}
}  // namespace detail

bool DC::IsValid() const { return m_impl->painter != nullptr; }
Size DC::GetDeviceSize() const { return Size{m_impl->deviceSize.width(), m_impl->deviceSize.height()}; }

PixelView DC::GetPixels() const {
  if (!m_impl->hasImage) return {};
  QImage& img = m_impl->image;
  // The view points into the live picture, so writes through it change the context, and it must
  // not be used after the context is gone.
  return PixelView{reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(),
                   static_cast<int>(img.bytesPerLine())};
}

// Returns the depth after the push, so the first save gives 1. RestoreDC takes that number back.
int DC::SaveDC() {
  m_impl->saved.push_back(m_impl->state);
  return static_cast<int>(m_impl->saved.size());
}

bool DC::RestoreDC(int saved) {
  auto& s = m_impl->saved;
  if (s.empty()) return false;
  // Positive numbers count from the bottom, negative ones from the top. With three saved states, 2
  // gives index 1 and -1 gives index 2. A negative number reaching too far, such as -4 here, wraps
  // to a huge index and fails the range check below.
  size_t index = saved < 0 ? s.size() + static_cast<size_t>(saved) : static_cast<size_t>(saved) - 1;
  if (saved == 0 || index >= s.size()) return false;
  m_impl->state = s[index];
  // Drops the restored state and those saved after it: restoring 2 of 3 leaves one.
  s.resize(index);
  // Only font, origin and clip are held by the painter between calls. The clip comes last because
  // its translation relies on the restored transform.
  m_impl->ApplyFont();
  m_impl->ApplyTransform();
  m_impl->ApplyClip();
  return true;
}

Font DC::SelectFont(const Font& font) {
  Font old = m_impl->state.font;
  if (!(font == old)) {
    Impl& d = *m_impl;
    const int generation = detail::FontGeneration();
    // One earlier font is remembered, so code that switches to a font and back pays for the
    // conversion once. The swap makes the outgoing font the remembered one. A conversion from
    // another generation is not reused.
    if (d.previousGeneration == generation && font == d.previousFont) {
      std::swap(d.state.font, d.previousFont);
      std::swap(d.state.qfont, d.previousQFont);
      std::swap(d.state.qfontGeneration, d.previousGeneration);
    } else {
      // The outgoing font, its conversion and its generation move together; a mismatch would let a
      // stale conversion pass the check above.
      d.previousFont = std::move(d.state.font);
      d.previousQFont = std::move(d.state.qfont);
      d.previousGeneration = d.state.qfontGeneration;
      d.state.font = font;
      d.state.qfont = detail::ToQFont(font);
      d.state.qfontGeneration = generation;
    }
    d.ApplyFont();
  }
  return old;
}

const Font& DC::GetCurrentFont() const { return m_impl->state.font; }
COLORREF DC::SetTextColor(COLORREF c) { return std::exchange(m_impl->state.textColor, c); }
COLORREF DC::GetTextColor() const { return m_impl->state.textColor; }
COLORREF DC::SetBkColor(COLORREF c) { return std::exchange(m_impl->state.bkColor, c); }
COLORREF DC::GetBkColor() const { return m_impl->state.bkColor; }
// Any value other than TRANSPARENT is stored as OPAQUE.
int DC::SetBkMode(int mode) { return std::exchange(m_impl->state.bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE); }
int DC::GetBkMode() const { return m_impl->state.bkMode; }
unsigned DC::SetTextAlign(unsigned align) { return std::exchange(m_impl->state.textAlign, align); }

void DC::SetPen(PenStyle style, int width, COLORREF color) {
  m_impl->state.penStyle = style;
  // Zero and negative widths become 1; an invisible outline is asked for with PenStyle::Null.
  m_impl->state.penWidth = std::max(width, 1);
  m_impl->state.penColor = color;
}

void DC::SetBrush(COLORREF color) {
  // Choosing a colour also ends a previous SetNullBrush.
  m_impl->state.nullBrush = false;
  m_impl->state.brushColor = color;
}

void DC::SetNullBrush() { m_impl->state.nullBrush = true; }

Point DC::SetWindowOrg(Point org) {
  Point old = std::exchange(m_impl->state.windowOrg, org);
  // The transform goes first because ApplyClip translates by the new offset. The clip itself is in
  // device coordinates, so it stays at the same place on the device while the logical origin
  // moves.
  m_impl->ApplyTransform();
  m_impl->ApplyClip();
  return old;
}
Point DC::GetWindowOrg() const { return m_impl->state.windowOrg; }
Point DC::SetViewportOrg(Point org) {
  Point old = std::exchange(m_impl->state.viewportOrg, org);
  m_impl->ApplyTransform();
  m_impl->ApplyClip();
  return old;
}
Point DC::GetViewportOrg() const { return m_impl->state.viewportOrg; }

Point DC::LPtoDP(Point p) const {
  Point o = m_impl->Offset();
  return Point{p.x + o.x, p.y + o.y};
}

Point DC::DPtoLP(Point p) const {
  Point o = m_impl->Offset();
  return Point{p.x - o.x, p.y - o.y};
}

static QRect DeviceRect(const DC::Impl& d, const Rect& r) {
  Point o = d.Offset();
  Rect n = r;
  // Swapped sides are put in order first, so a rectangle given backwards covers the same area.
  n.NormalizeRect();
  return QRect(n.left + o.x, n.top + o.y, n.Width(), n.Height());
}

int DC::GetClipBox(Rect& box) const {
  QRegion v = m_impl->DeviceVisible();
  if (v.isEmpty()) {
    // With nothing visible the box is cleared, so the caller does not keep old bounds.
    box = Rect{};
    return NULLREGION;
  }
  Point o = m_impl->Offset();
  // The bounding box may include hidden parts when the region has several rectangles;
  // COMPLEXREGION tells the caller so.
  box = FromQ(v.boundingRect());
  box.OffsetRect(-o.x, -o.y);
  return v.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

bool DC::RectVisible(const Rect& r) const {
  QRect q = DeviceRect(*m_impl, r);
  // Partial overlap is enough, but an empty rectangle is never visible.
  return !q.isEmpty() && m_impl->DeviceVisible().intersects(q);
}

bool DC::PtVisible(Point p) const { return m_impl->DeviceVisible().contains(ToQ(LPtoDP(p))); }

static int ClipResult(const QRegion& r) {
  return r.isEmpty() ? NULLREGION : r.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int DC::IntersectClipRect(const Rect& r) {
  QRegion add(DeviceRect(*m_impl, r));
  auto& clip = m_impl->state.clip;
  // Clips only narrow here: without one, the rectangle becomes the clip. It is stored without
  // trimming to the paint area.
  clip = clip ? (*clip & add) : add;
  m_impl->ApplyClip();
  // The answer describes what can be drawn, not the clip alone: a plain clip rectangle over a
  // paint area of several pieces can still be COMPLEXREGION.
  return ClipResult(m_impl->DeviceVisible());
}

int DC::ExcludeClipRect(const Rect& r) {
  auto& clip = m_impl->state.clip;
  // Having no clip means everything, which has nothing to subtract from, so the full device stands
  // in for it.
  QRegion base = clip ? *clip : QRegion(QRect(QPoint(0, 0), m_impl->deviceSize));
  clip = base - QRegion(DeviceRect(*m_impl, r));
  m_impl->ApplyClip();
  return ClipResult(m_impl->DeviceVisible());
}

int DC::SelectClipRgn(const Region* rgn) {
  auto& clip = m_impl->state.clip;
  if (!rgn) {
    clip.reset();
  } else {
    Point o = m_impl->Offset();
    // The caller's region is shifted to device coordinates once, with the offset of this moment;
    // later origin changes do not move it.
    clip = rgn->impl().region.translated(o.x, o.y);
  }
  m_impl->ApplyClip();
  return ClipResult(m_impl->DeviceVisible());
}

void DC::FillSolidRect(const Rect& r, COLORREF c) {
  if (!m_impl->painter) return;
  Rect n = r;
  n.NormalizeRect();
  m_impl->painter->fillRect(ToQ(n), ToQColor(c));
}

void DC::FrameRect(const Rect& r, COLORREF c) {
  Rect n = r;
  n.NormalizeRect();
  if (n.IsRectEmpty()) return;
  // The frame is four one-pixel fills, so it ignores the selected pen. For a rectangle from 0 to
  // 10 they lie at 0 and 9 on both axes, as right and bottom are exclusive.
  FillSolidRect(Rect{n.left, n.top, n.right, n.top + 1}, c);
  FillSolidRect(Rect{n.left, n.bottom - 1, n.right, n.bottom}, c);
  FillSolidRect(Rect{n.left, n.top, n.left + 1, n.bottom}, c);
  FillSolidRect(Rect{n.right - 1, n.top, n.right, n.bottom}, c);
}

void DC::Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) {
  int x = r.left, y = r.top, cx = r.Width(), cy = r.Height();
  if (cx <= 0 || cy <= 0) return;
  // The first two strips stop one pixel short, leaving the top-right and bottom-left corners to
  // the second colour. At width 4 the top strip covers x 0 to 2 and the right strip takes x 3.
  FillSolidRect(Rect{x, y, x + cx - 1, y + 1}, topLeft);
  FillSolidRect(Rect{x, y, x + 1, y + cy - 1}, topLeft);
  FillSolidRect(Rect{x + cx - 1, y, x + cx, y + cy}, bottomRight);
  FillSolidRect(Rect{x, y + cy - 1, x + cx, y + cy}, bottomRight);
}

// One ring of an edge: the top and left sides in one colour, the bottom and right in another.
static void EdgeRing(DC& dc, const Rect& r, unsigned flags, COLORREF tl, COLORREF br) {
  if (r.IsRectEmpty()) return;
  // The corners are shared out as in Draw3dRect: the bottom-right colour owns the two where the
  // colours meet.
  if (flags & BF_TOP) dc.FillSolidRect(Rect{r.left, r.top, r.right - 1, r.top + 1}, tl);
  if (flags & BF_LEFT) dc.FillSolidRect(Rect{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
  if (flags & BF_BOTTOM) dc.FillSolidRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, br);
  if (flags & BF_RIGHT) dc.FillSolidRect(Rect{r.right - 1, r.top, r.right, r.bottom}, br);
}

bool DC::DrawEdge(Rect& r, unsigned edge, unsigned flags) {
  Rect inner = r;
  // The edge splits into an outer and an inner ring, either of which may be absent.
  unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  unsigned in = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  // Moves in only the sides being drawn, so the next ring and the middle still reach the border on
  // the others.
  auto shrink = [&](Rect& x) {
    if (flags & BF_LEFT) ++x.left;
    if (flags & BF_TOP) ++x.top;
    if (flags & BF_RIGHT) --x.right;
    if (flags & BF_BOTTOM) --x.bottom;
  };
  if (flags & BF_MONO) {
    // In the mono and flat styles raised and sunken look alike: one ring is drawn for any edge,
    // and a second only when both parts are asked for.
    if (outer || in) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
      shrink(inner);
    }
    if (outer && in) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
      shrink(inner);
    }
  } else if (flags & BF_FLAT) {
    if (outer || in) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
      shrink(inner);
    }
    if (outer && in) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
      shrink(inner);
    }
  } else {
    // Raised or sunken comes from which colour lies top-left. EDGE_ETCHED with BF_RECT on 0 to 20
    // draws shadow then highlight at the rim, shrinks to 1 to 19, draws the reverse pair there and
    // leaves 2 to 18.
    if (outer == BDR_RAISEDOUTER) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
      shrink(inner);
    } else if (outer == BDR_SUNKENOUTER) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
      shrink(inner);
    }
    if (in == BDR_RAISEDINNER) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
      shrink(inner);
    } else if (in == BDR_SUNKENINNER) {
      EdgeRing(*this, inner, flags, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
      shrink(inner);
    }
  }
  if (flags & BF_MIDDLE) FillSolidRect(inner, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
  // The caller's rectangle changes only on request, to the area left inside the rings.
  if (flags & BF_ADJUST) r = inner;
  return true;
}

void DC::GradientFill(const Rect& r, COLORREF from, COLORREF to, bool vertical) {
  if (!m_impl->painter || r.IsRectEmpty()) return;
  // The colour line runs along one axis only, from the near side to the far side, so each row or
  // column has a single colour.
  QLinearGradient g(r.left, r.top, vertical ? r.left : r.right, vertical ? r.bottom : r.top);
  g.setColorAt(0, ToQColor(from));
  g.setColorAt(1, ToQColor(to));
  m_impl->painter->fillRect(ToQ(r), g);
}

void DC::Rectangle(const Rect& r) {
  QPainter* p = m_impl->painter;
  if (!p) return;
  Rect n = r;
  n.NormalizeRect();
  if (n.IsRectEmpty()) return;
  QPen pen = m_impl->MakePen();
  if (!m_impl->state.nullBrush) {
    // With a pen, the fill leaves out the outermost pixel on each side for the outline. The
    // outline is drawn afterwards, so a wider pen covers the fill it overlaps.
    int inset = pen.style() == Qt::NoPen ? 0 : 1;
    p->fillRect(QRect(n.left + inset, n.top + inset, n.Width() - 2 * inset, n.Height() - 2 * inset),
                m_impl->MakeBrush());
  }
  if (pen.style() != Qt::NoPen) {
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel beyond the given width and height. Ten pixels are passed as
    // 9, so the outline ends on pixel 9, inside the exclusive right and bottom.
    p->drawRect(QRect(n.left, n.top, n.Width() - 1, n.Height() - 1));
  }
}

void DC::Ellipse(const Rect& r) {
  QPainter* p = m_impl->painter;
  if (!p) return;
  p->setPen(m_impl->MakePen());
  p->setBrush(m_impl->MakeBrush());
  // One less in each direction, for the same reason as in Rectangle, keeps the outline within the
  // bounds.
  p->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void DC::RoundRect(const Rect& r, int ew, int eh) {
  QPainter* p = m_impl->painter;
  if (!p) return;
  p->setPen(m_impl->MakePen());
  p->setBrush(m_impl->MakeBrush());
  // The corner sizes are full ellipse axes while Qt takes radii. Dividing by 2.0 keeps the half of
  // odd sizes: 5 gives 2.5.
  p->drawRoundedRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1), ew / 2.0, eh / 2.0);
}

void DC::Polygon(const std::vector<Point>& points) {
  QPainter* p = m_impl->painter;
  if (!p || points.size() < 2) return;
  QPolygon poly;
  for (Point pt : points) poly << ToQ(pt);
  p->setPen(m_impl->MakePen());
  p->setBrush(m_impl->MakeBrush());
  // The outline closes itself from the last point to the first. With the odd-even rule, areas
  // enclosed twice stay unfilled.
  p->drawPolygon(poly, Qt::OddEvenFill);
}

void DC::Polyline(const std::vector<Point>& points) {
  QPainter* p = m_impl->painter;
  if (!p || points.size() < 2) return;
  QPolygon poly;
  for (Point pt : points) poly << ToQ(pt);
  p->setPen(m_impl->MakePen());
  p->drawPolyline(poly);
}

Point DC::MoveTo(Point p) { return std::exchange(m_impl->state.position, p); }

void DC::LineTo(Point to) {
  QPainter* p = m_impl->painter;
  // The position advances even when nothing is drawn, so a chain of LineTo calls continues from
  // the right point.
  Point from = std::exchange(m_impl->state.position, to);
  if (!p || from == to) return;
  p->setPen(m_impl->MakePen());
  p->drawLine(ToQ(from), ToQ(to));
}

Point DC::GetCurrentPosition() const { return m_impl->state.position; }

COLORREF DC::SetPixel(Point pt, COLORREF c) {
  if (!m_impl->painter) return CLR_INVALID;
  FillSolidRect(Rect{pt.x, pt.y, pt.x + 1, pt.y + 1}, c);
  // Returns the requested colour even if the clip kept the pixel from changing.
  return c;
}

static bool PixelAt(const DC::Impl& d, Point logical, QRgb& out) {
  if (!d.hasImage) return false;
  Point o = d.Offset();
  int x = logical.x + o.x, y = logical.y + o.y;
  // Bounds are checked in device coordinates, after the offset. The clip plays no part, so hidden
  // pixels can be read too; on failure `out` is left unset.
  if (x < 0 || y < 0 || x >= d.image.width() || y >= d.image.height()) return false;
  out = reinterpret_cast<const QRgb*>(d.image.constScanLine(y))[x];
  return true;
}

COLORREF DC::GetPixel(Point p) const {
  QRgb px;
  if (!PixelAt(*m_impl, p, px)) return CLR_INVALID;
  return RGB(qRed(px), qGreen(px), qBlue(px));
}

int DC::GetPixelAlpha(Point p) const {
  QRgb px;
  // -1 lies outside the alpha range of 0 to 255, so it cannot be confused with a fully transparent
  // pixel.
  return PixelAt(*m_impl, p, px) ? qAlpha(px) : -1;
}

// Pictures. Source pixels are wrapped, not copied; a transparency colour needs one masked copy.
static QImage Wrap(const PixelView& v) {
  // The const pointer makes Qt treat the memory as read-only. The pixels must stay valid while the
  // returned image is in use.
  return QImage(reinterpret_cast<const uchar*>(v.bits), v.width, v.height, v.stride, QImage::Format_ARGB32);
}

static bool DrawImage(DC::Impl& d, const Rect& dst, const QImage& src, const Rect& srcRect, const BlitOptions& opt) {
  QPainter* p = d.painter;
  if (!p || src.isNull() || dst.IsRectEmpty() || srcRect.IsRectEmpty()) return false;
  // Only the part of the request that lies inside the picture can be drawn.
  QRect sr = ToQ(srcRect) & src.rect();
  if (sr.isEmpty()) return false;
  // Keep the scale of the full request when the source rectangle was cut at the picture edge.
  QRectF dr(dst.left, dst.top, dst.Width(), dst.Height());
  if (sr != ToQ(srcRect)) {
    // Take a picture 10 wide, a source from 5 to 15 and a target from 0 to 20. The scale is 2, the
    // source is cut to 5 to 10, and the target shrinks to 0 to 10 instead of stretching the
    // remainder over all 20.
    double sx = dr.width() / srcRect.Width(), sy = dr.height() / srcRect.Height();
    dr = QRectF(dst.left + (sr.left() - srcRect.left) * sx, dst.top + (sr.top() - srcRect.top) * sy,
                sr.width() * sx, sr.height() * sy);
  }
  QImage piece;
  const QImage* use = &src;
  if (opt.transparentColor) {
    // Masking writes to the pixels, so it works on a copy of just the needed part, in a format
    // whose pixels can be read as QRgb.
    piece = src.copy(sr).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(GetRValue(*opt.transparentColor), GetGValue(*opt.transparentColor),
                          GetBValue(*opt.transparentColor)) & 0x00FFFFFFu;
    for (int y = 0; y < piece.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
      for (int x = 0; x < piece.width(); ++x) {
        // The match looks at colour only, whatever the alpha. Matching pixels become fully
        // transparent; the rest keep their alpha, or are made opaque when pixel alpha is off.
        QRgb v = opt.usePixelAlpha ? row[x] : (row[x] | 0xFF000000u);
        row[x] = (v & 0x00FFFFFFu) == key ? 0 : v;
      }
    }
    use = &piece;
    // The copy starts at its own origin, so the source rectangle must be restated for it.
    sr = piece.rect();
  } else if (!opt.usePixelAlpha && src.hasAlphaChannel()) {
    // The same memory read as opaque pixels: the alpha bytes are ignored, nothing is copied.
    piece = QImage(src.constBits(), src.width(), src.height(), src.bytesPerLine(), QImage::Format_RGB32);
    use = &piece;
  }
  // Compared with the target after cutting; filtering is pointless when pixels map one to one.
  const bool scaled = dr.width() != sr.width() || dr.height() != sr.height();
  const bool smooth = opt.smooth && scaled;
  // Only what differs from the context's resting state is set and put back: this runs once per
  // picture of a page, so it stays close to a bare drawImage.
  if (smooth) p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (opt.opacity != 255) p->setOpacity(opt.opacity / 255.0);
  if (scaled) p->drawImage(dr, *use, sr);
  else p->drawImage(dr.topLeft(), *use, sr);
  // Other drawing calls do not set the opacity, so a value left here would fade whatever is drawn
  // next.
  if (opt.opacity != 255) p->setOpacity(1.0);
  if (smooth) p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  return true;
}

bool DC::DrawPixels(const Rect& dst, const PixelView& src, const Rect& srcRect, const BlitOptions& opt) {
  if (!src.bits) return false;
  return DrawImage(*m_impl, dst, Wrap(src), srcRect, opt);
}

bool DC::BitBlt(int x, int y, int w, int h, const DC& src, int sx, int sy) {
  QPainter* p = m_impl->painter;
  if (!p || !src.m_impl->hasImage || w <= 0 || h <= 0) return false;
  Point so = src.m_impl->Offset();
  const QImage& img = src.m_impl->image;
  // A copy of the colours: the source's alpha bytes are not looked at.
  const QImage opaque(img.constBits(), img.width(), img.height(), img.bytesPerLine(), QImage::Format_RGB32);
  p->save();
  // Source mode replaces the target pixels instead of blending over them. Save and restore keep
  // that mode from reaching later drawing.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  // The target passes through this painter's transform, but the source image knows nothing of its
  // context's origin, so that offset is added by hand.
  p->drawImage(QRect(x, y, w, h), opaque, QRect(sx + so.x, sy + so.y, w, h));
  p->restore();
  return true;
}

static Rect SourceDevice(const DC& src, const Rect& r) {
  // The mapping is a pure shift, so moving the top-left corner is enough and the size carries
  // over.
  Point a = src.LPtoDP(r.TopLeft());
  return Rect{a.x, a.y, a.x + r.Width(), a.y + r.Height()};
}

bool DC::StretchBlt(const Rect& dst, const DC& src, const Rect& srcRect, const BlitOptions& opt) {
  if (!src.m_impl->hasImage) return false;
  BlitOptions o = opt;
  // The source counts as opaque even if the caller's options say otherwise; the other options are
  // kept.
  o.usePixelAlpha = false;
  return DrawImage(*m_impl, dst, src.m_impl->image, SourceDevice(src, srcRect), o);
}

bool DC::TransparentBlt(const Rect& dst, const DC& src, const Rect& srcRect, COLORREF transparent) {
  if (!src.m_impl->hasImage) return false;
  BlitOptions o;
  o.usePixelAlpha = false;
  o.transparentColor = transparent;
  return DrawImage(*m_impl, dst, src.m_impl->image, SourceDevice(src, srcRect), o);
}

bool DC::AlphaBlend(const Rect& dst, const DC& src, const Rect& srcRect, std::uint8_t opacity, bool usePixelAlpha) {
  if (!src.m_impl->hasImage) return false;
  BlitOptions o;
  // The two alphas multiply: opacity 128 over a pixel with alpha 128 gives about a quarter
  // coverage. With usePixelAlpha false, the constant opacity alone decides.
  o.opacity = opacity;
  o.usePixelAlpha = usePixelAlpha;
  return DrawImage(*m_impl, dst, src.m_impl->image, SourceDevice(src, srcRect), o);
}

}  // namespace ui
