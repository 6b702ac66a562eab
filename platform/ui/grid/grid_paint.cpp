// Painting grid cells on any QPainter (the window, a cell painted at once, a printed page) and
// measuring their texts.

#include "platform/ui/grid/grid_paint.h"

#include <QImage>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "platform/ui/paint/dc.h"
#include "platform/ui/qt/internal.h"

namespace ui::grid::detail {

namespace {

// Distinct cell fonts kept before the cache starts over (a script could ask for any number).
constexpr size_t kMaxFonts = 64;

// Each advance is measured once here, so that LineWidth can add table values instead of asking Qt
// for every text. Character c goes to slot c - 0x20: 'A' (0x41) is at 33, and 0x20 to 0x7E fill
// the 95 slots. Height and average width are rounded up to whole pixels, so a line gets at least
// the room it needs.
std::unique_ptr<Fonts::Entry> MakeEntry(const Font& desc) {
  auto e = std::make_unique<Fonts::Entry>();
  e->desc = desc;
  e->font = ui::detail::ToQFont(desc);
  e->metrics = std::make_unique<QFontMetricsF>(e->font);
  for (int c = 0x20; c < 0x7F; ++c)
    e->ascii[static_cast<size_t>(c - 0x20)] = static_cast<float>(e->metrics->horizontalAdvance(QChar(c)));
  e->lineHeight = static_cast<int>(std::ceil(e->metrics->height()));
  e->averageWidth = static_cast<int>(std::ceil(e->metrics->averageCharWidth()));
  return e;
}

QColor Q(COLORREF c) { return ui::detail::ToQColor(c); }

}  // namespace

// An equal font keeps the cache. A different one drops all entries, the cells' own fonts included,
// so a reference got from Base or Get must not be used after the change.
void Fonts::SetBase(const Font& font) {
  if (!m_entries.empty() && m_entries.front()->desc == font) return;
  m_entries.clear();
  m_entries.push_back(MakeEntry(font));
}

// A null font means the grid's own, entry 0; if SetBase has not run yet, a default font takes that
// place. Other fonts are searched for by description and added when new. Entries are held by
// pointer, so a growing vector leaves earlier references valid.
const Fonts::Entry& Fonts::Get(const Font* font) {
  if (m_entries.empty()) m_entries.push_back(MakeEntry(Font{}));
  if (font == nullptr) return *m_entries.front();
  for (const auto& e : m_entries)
    if (e->desc == *font) return *e;
  // At 64 entries everything but the grid's font is dropped, which ends the life of references
  // handed out before. While a paint has the fonts pinned, the list grows past the limit instead.
  if (m_entries.size() >= kMaxFonts && m_pinned == 0) m_entries.resize(1);
  m_entries.push_back(MakeEntry(*font));
  return *m_entries.back();
}

// Adds the kept advances while the line is printable ASCII. The first other byte (a tab, or part
// of a longer UTF-8 sequence) discards the sum and has Qt measure the whole line, since such a
// byte has no slot in the table.
qreal Fonts::LineWidth(const Entry& e, std::string_view line) const {
  qreal width = 0;
  for (char ch : line) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x7F)
      return e.metrics->horizontalAdvance(
          QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    width += e.ascii[b - 0x20];
  }
  return width;
}

// Takes the widest line and counts every line break, so a text ending in LF is one line higher;
// word wrapping plays no part. With a widest line of 40.2 and two lines of height 16 the result is
// 41 + 6 + 1 = 48 by 32 + 4 + 1 = 37, the last 1 being the grid line.
lvx::base::Size Fonts::Measure(const std::string& text, const Font* font, unsigned format) {
  const Entry& e = Get(font);
  qreal width = 0;
  int lines = 1;
  if (format & DT_SINGLELINE) {
    width = LineWidth(e, text);
  } else {
    size_t start = 0;
    for (;;) {
      size_t end = text.find('\n', start);
      const bool last = end == std::string::npos;
      if (last) end = text.size();
      std::string_view line(text.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      width = std::max(width, LineWidth(e, line));
      if (last) break;
      ++lines;
      start = end + 1;
    }
  }
  return {static_cast<int>(std::ceil(width)) + 2 * kMarginX + 1, lines * e.lineHeight + 2 * kMarginY + 1};
}

QString ShownText(const std::string& text) {
  constexpr size_t kMost = 8192;
  size_t n = std::min(text.size(), kMost);
  // Steps back over UTF-8 continuation bytes to the start of a character. If a three-byte
  // character occupies bytes 8190 to 8192, n goes from 8192 to 8190 and the character is left out
  // whole.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(n));
}

// Where format bits conflict, the first one tested wins: centre over right, vertical centre over
// bottom, single line over word wrap. Left and top apply when no bit is set.
int AlignmentOf(unsigned format) {
  int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  if (format & DT_SINGLELINE)
    flags |= Qt::TextSingleLine;
  else if (format & DT_WORDBREAK)
    flags |= Qt::TextWordWrap;
  return flags;
}

namespace {

void DrawEdge(QPainter& p, const QRect& r, bool sunken) {
  if (r.width() < 2 || r.height() < 2) return;
  const QColor light = Q(GetSysColor(COLOR_3DHILIGHT));
  const QColor dark = Q(GetSysColor(COLOR_3DSHADOW));
  p.setPen(sunken ? dark : light);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(sunken ? light : dark);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// Takes its room from the right end of the text rectangle, so it must run before the text is
// drawn. With right() at 99 the triangle spans 91 to 99 and the text then ends at 89. A cell too
// small for the mark keeps its full text area.
void DrawSortMark(QPainter& p, QRect& text, bool ascending, const QColor& colour) {
  if (text.width() < 16 || text.height() < 6) return;
  const int size = 4;
  const int x = text.right() - size;
  const int y = text.center().y();
  QPolygon tri;
  if (ascending)
    tri << QPoint(x - size, y + size / 2) << QPoint(x + size, y + size / 2) << QPoint(x, y - size / 2);
  else
    tri << QPoint(x - size, y - size / 2) << QPoint(x + size, y - size / 2) << QPoint(x, y + size / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(tri);
  p.setBrush(Qt::NoBrush);
  text.setRight(text.right() - 2 * size - 2);
}

// A count rather than a flag, so that the end of one paint does not unpin the fonts for another
// still running. The destructor covers the early return in PaintGrid.
struct PinFonts {
  explicit PinFonts(int& pinned) : pinned(pinned) { ++pinned; }
  ~PinFonts() { --pinned; }
  int& pinned;
};

}  // namespace

// Works in layers: background, then each cell's fill, edge, image, sort mark and text, then the
// grid lines, and the focus frame on top. Bands must be in ascending position, because the last
// one in each list gives the far end of the grid lines.
void PaintGrid(QPainter& p, const PaintInput& in) {
  const Model& m = *in.model;
  Fonts& fonts = *in.fonts;
  PinFonts pin(fonts.m_pinned);
  p.fillRect(in.area, in.shaded ? Q(m.backgroundColour) : QColor(Qt::white));
  if (in.rows.empty() || in.cols.empty()) return;
  const int cellsRight = in.cols.back().pos + in.cols.back().size;
  const int cellsBottom = in.rows.back().pos + in.rows.back().size;
  const CellId focus = m.GetFocusCell();
  const Switches& sw = m.switches;
  const QColor highlight = Q(GetSysColor(COLOR_HIGHLIGHT));
  const QColor highlightText = Q(GetSysColor(COLOR_HIGHLIGHTTEXT));
  const Fonts::Entry* current = nullptr;
  for (const Band& rb : in.rows) {
    // QRect's bottom() is the last row of pixels inside, hence the + 1: a band starting exactly
    // below the area is skipped.
    if (rb.size <= 0 || rb.pos >= in.area.bottom() + 1 || rb.pos + rb.size <= in.area.top()) continue;
    for (const Band& cb : in.cols) {
      if (cb.size <= 0) continue;
      const QRect r(cb.pos, rb.pos, cb.size, rb.size);
      if (!r.intersects(in.area)) continue;
      const int row = rb.index, col = cb.index;
      const bool fixed = m.IsFixed(row, col);
      const unsigned state = m.GetItemState(row, col);
      const bool marked =
          in.marks && !fixed && m.switches.selectable && (state & (kSelected | kDropHighlighted));
      // The cell without its grid lines (a cell covers the place of a line that is not drawn).
      const QRect inner(r.left(), r.top(), r.width() - ((m.gridLines & kLinesVertical) ? 1 : 0),
                        r.height() - ((m.gridLines & kLinesHorizontal) ? 1 : 0));
      if (marked)
        p.fillRect(inner, highlight);
      else if (in.shaded)
        p.fillRect(inner, Q(m.ResolvedBkColour(row, col)));
      if (fixed && in.shaded) {
        // The fixed cells in line with the focus cell are drawn sunken, which points out its row
        // and column.
        const bool tracked = in.marks && sw.trackFocusCell && focus.row >= 0 && focus.col >= 0 &&
                             ((row == focus.row && col < m.GetFixedColumnCount()) ||
                              (col == focus.col && row < m.GetFixedRowCount()));
        DrawEdge(p, inner, tracked);
      }
      QRect text = inner.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
      const int image = m.GetItemImage(row, col);
      if (in.images && image >= 0 && static_cast<size_t>(image) < in.images->size()) {
        const lvx::image::Bitmap& bmp = (*in.images)[static_cast<size_t>(image)];
        if (!bmp.IsEmpty()) {
          // The QImage only wraps the bitmap's pixels without copying them, so it must not outlive
          // the bitmap; here it is used at once and dropped.
          const QImage pic(reinterpret_cast<const uchar*>(bmp.Data()), bmp.Width(), bmp.Height(),
                           bmp.StrideBytes(), QImage::Format_ARGB32);
          p.save();
          p.setClipRect(inner);
          p.drawImage(QPoint(text.left(), inner.top() + (inner.height() - bmp.Height()) / 2), pic);
          p.restore();
          text.setLeft(text.left() + bmp.Width() + kMarginX);
        }
      }
      const QColor ink = marked ? highlightText : Q(m.ResolvedFgColour(row, col));
      if (in.marks && row == 0 && fixed && col == m.GetSortColumn())
        DrawSortMark(p, text, m.GetSortAscending(), ink);
      // Tested this late so that the cell being edited still gets its fill, image and sort mark.
      if (row == in.editing.row && col == in.editing.col) continue;
      const std::string& s = m.GetItemText(row, col);
      if (s.empty() || text.width() <= 0 || text.height() <= 0) continue;
      const Fonts::Entry& e = fonts.Get(m.GetItemFont(row, col));
      // Sets the font only when it differs from the last cell's. Comparing addresses works because
      // the pin keeps the entries alive for the whole paint.
      if (&e != current) {
        p.setFont(e.font);
        current = &e;
      }
      const unsigned format = m.GetItemFormat(row, col);
      QString q = ShownText(s);
      // Both bits are needed for an ellipsis. The width is checked first with the cheap LineWidth,
      // so Qt's eliding runs only for texts that are too wide.
      if ((format & (DT_SINGLELINE | DT_END_ELLIPSIS)) == (DT_SINGLELINE | DT_END_ELLIPSIS) &&
          fonts.LineWidth(e, std::string_view(s).substr(0, 8192)) > text.width())
        q = e.metrics->elidedText(q, Qt::ElideRight, text.width());
      p.setPen(ink);
      if (format & DT_RTLREADING) {
        p.setLayoutDirection(Qt::RightToLeft);
        p.drawText(text, AlignmentOf(format), q);
        p.setLayoutDirection(Qt::LeftToRight);
      } else {
        p.drawText(text, AlignmentOf(format), q);
      }
    }
  }
  // Lines below and right of each cell, in the mode's directions.
  p.setPen(Q(m.gridLineColour));
  if (m.gridLines & kLinesHorizontal) {
    const int left = in.cols.front().pos;
    for (const Band& rb : in.rows)
      if (rb.size > 0) p.drawLine(left, rb.pos + rb.size - 1, cellsRight - 1, rb.pos + rb.size - 1);
  }
  if (m.gridLines & kLinesVertical) {
    const int top = in.rows.front().pos;
    for (const Band& cb : in.cols)
      if (cb.size > 0) p.drawLine(cb.pos + cb.size - 1, top, cb.pos + cb.size - 1, cellsBottom - 1);
  }
  // The focus cell may be scrolled out of view, so its bands are looked up and the frame is left
  // out if either is not among those painted.
  if (in.marks && sw.frameFocusCell && m.IsValid(focus.row, focus.col)) {
    auto rb =
        std::find_if(in.rows.begin(), in.rows.end(), [&](const Band& b) { return b.index == focus.row; });
    auto cb =
        std::find_if(in.cols.begin(), in.cols.end(), [&](const Band& b) { return b.index == focus.col; });
    if (rb != in.rows.end() && cb != in.cols.end() && rb->size > 2 && cb->size > 2) {
      p.setPen(Q(GetSysColor(COLOR_WINDOWTEXT)));
      p.setBrush(Qt::NoBrush);
      // An outline drawn by QPainter covers one pixel more than the given size. For a band of 20
      // the width 18 covers 19 pixels and leaves the twentieth to the grid line.
      p.drawRect(cb->pos, rb->pos, cb->size - 2, rb->size - 2);
    }
  }
}

}  // namespace ui::grid::detail
