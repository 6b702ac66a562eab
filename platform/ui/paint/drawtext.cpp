// Text on a DC: metrics, TextOut and the DrawText layout rules.

#include <QFontMetrics>
#include <QPainter>
#include <memory>

#include "platform/ui/paint/dc.h"
#include "platform/ui/qt/dc_impl.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/qt/recent_cache.h"

namespace ui {

using detail::ToQ;
using detail::ToQColor;

namespace {

// Measures text in one font under one set of DrawText flags. MakeLayout and DrawLines each get
// one, and both must be built from the same font and format, or the stored widths would not match
// what is drawn.
class Measure {
 public:
  Measure(const QFont& f, unsigned format) : m_fm(f) {
    m_tab = 0;
    if (format & DT_EXPANDTABS) {
      // With DT_TABSTOP, bits 8 to 15 of the format hold the tab size in average characters; a
      // size of 0 falls back to 8. The lower limit of 1 pixel below keeps m_tab positive, since
      // Width divides by it.
      int chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
      if (chars <= 0) chars = 8;
      m_tab = std::max(1, chars * m_fm.averageCharWidth());
    }
  }
  // Width of a line, tabs going to the next stop when they are expanded.
  int Width(const QString& s) const {
    if (m_tab <= 0 || !s.contains(QLatin1Char('\t'))) return m_fm.horizontalAdvance(s);
    int x = 0;
    const auto parts = s.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      x += m_fm.horizontalAdvance(parts[i]);
      // The stop is the next multiple strictly past x: with m_tab 48, a part ending at 50 goes on
      // at 96, and one ending exactly at 48 also moves on to 96. DrawLines repeats this sum when
      // it places the parts, so the two must change together.
      if (i + 1 < parts.size()) x = (x / m_tab + 1) * m_tab;
    }
    return x;
  }
  int TabStop() const { return m_tab; }
  const QFontMetrics& fm() const { return m_fm; }

 private:
  QFontMetrics m_fm;
  // Distance between tab stops in pixels; 0 means that tabs are not expanded.
  int m_tab;
};

// Removes prefix marks: "&&" shows one "&", "&x" underlines x (unless hidden).
QString StripPrefix(const QString& s, bool keepUnderline, int& underline) {
  // The underline is an index into the returned string, taken before the marked character is
  // appended: "Save &As" gives "Save As" with 5. When several characters are marked, the last one
  // wins. With keepUnderline false the marks still go, but underline stays -1.
  QString out;
  out.reserve(s.size());
  underline = -1;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
      ++i;
      if (s[i] != QLatin1Char('&') && keepUnderline) underline = static_cast<int>(out.size());
    } else if (s[i] == QLatin1Char('&')) {
      continue;  // a lone mark at the end shows nothing
    }
    out += s[i];
  }
  return out;
}

bool IsBreakSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString TrimRight(QString s) {
  while (!s.isEmpty() && IsBreakSpace(s.back())) s.chop(1);
  return s;
}

// Greedy word wrap of one paragraph into (start, length) ranges: breaks at spaces, and the
// spaces at a break belong to neither line. A word wider than the line stays whole unless the
// edit-control rule breaks it between characters.
std::vector<std::pair<qsizetype, qsizetype>> Wrap(const QString& para, int width, const Measure& m,
                                                  bool breakWords) {
  std::vector<std::pair<qsizetype, qsizetype>> out;
  const qsizetype n = para.size();
  qsizetype pos = 0;
  // An empty paragraph still yields one empty line, so blank lines in the text keep their height.
  if (n == 0) return {{0, 0}};
  // A paragraph that fits is one line (widths grow with what is added): one measure, not one
  // per word.
  if (const QString trimmed = TrimRight(para); m.Width(trimmed) <= width && !trimmed.isEmpty())
    return {{0, trimmed.size()}};
  // Each pass takes as many words as fit. If "aa bb" fits and "aa bb cc" does not, the ranges are
  // (0, 5) and (6, 2). The passes end because the first word always covers at least one character,
  // so pos moves forward even when nothing fits.
  while (pos < n) {
    const qsizetype start = pos;
    qsizetype end = -1;
    qsizetype firstWordEnd = -1;
    for (qsizetype i = pos; i < n;) {
      qsizetype we = i;
      while (we < n && IsBreakSpace(para[we])) ++we;
      while (we < n && !IsBreakSpace(para[we])) ++we;
      if (firstWordEnd < 0) firstWordEnd = we;
      // Trailing spaces are left out of the measured width, so they never push a word onto the
      // next line.
      if (m.Width(TrimRight(para.mid(start, we - start))) > width) break;
      end = we;
      i = we;
    }
    // Not even the first word fits. Without breakWords it is taken whole and runs past the width.
    // A long word that follows words that fit does not get here at once: it first moves to a line
    // of its own.
    if (end < 0) {
      end = firstWordEnd;
      if (breakWords) {
        // Starting one past start puts at least one character on the line, however narrow the
        // width is; otherwise the outer loop would not advance.
        qsizetype k = start + 1;
        while (k < firstWordEnd && m.Width(para.mid(start, k + 1 - start)) <= width) ++k;
        end = k;
      }
    }
    qsizetype len = end - start;
    while (len > 0 && IsBreakSpace(para[start + len - 1])) --len;
    out.emplace_back(start, len);
    pos = end;
    while (pos < n && IsBreakSpace(para[pos])) ++pos;
  }
  return out;
}

const QString kEllipsis = QStringLiteral("...");

// Always appends the dots, so it is meant for text already found too wide. At 10 pixels per
// character and a width of 70, "Document" becomes "Docu...". If the dots alone do not fit, they
// are returned anyway.
QString EndEllipsis(const QString& s, int width, const Measure& m) {
  QString base = s;
  while (!base.isEmpty() && m.Width(base + kEllipsis) > width) base.chop(1);
  return base + kEllipsis;
}

// Drops whole words from the end until the rest fits with the dots. At 10 pixels per character and
// a width of 100, "open the file" first tries "open the..." (110) and then gives "open..." (70).
// When no space is left to cut at, the full text is shortened by characters instead.
QString WordEllipsis(const QString& s, int width, const Measure& m) {
  QString base = s;
  while (!base.isEmpty()) {
    qsizetype cut = base.lastIndexOf(QLatin1Char(' '));
    if (cut <= 0) break;
    base = base.left(cut);
    while (!base.isEmpty() && base.back() == QLatin1Char(' ')) base.chop(1);
    if (m.Width(base + kEllipsis) <= width) return base + kEllipsis;
  }
  return EndEllipsis(s, width, m);
}

// Keeps everything from the last separator on and shortens only what precedes it. At 10 pixels per
// character and a width of 120, "C:\docs\a.txt" becomes "C:\...\a.txt". The tail is never cut, so
// a long file name can still exceed the width. Text without a separator is shortened at its end.
QString PathEllipsis(const QString& s, int width, const Measure& m) {
  qsizetype slash = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  if (slash < 0) return EndEllipsis(s, width, m);
  QString head = s.left(slash);
  const QString tail = s.mid(slash);
  while (!head.isEmpty() && m.Width(head + kEllipsis + tail) > width) head.chop(1);
  return head + kEllipsis + tail;
}

}  // namespace

TextMetrics DC::GetTextMetrics() const {
  QFontMetrics fm(m_impl->state.qfont);
  TextMetrics t;
  t.ascent = fm.ascent();
  t.descent = fm.descent();
  t.height = t.ascent + t.descent;
  // Relies on the font being sized in pixels, as ToQFont does; QFont answers -1 here for a font
  // sized in points. With an em of 13 and a height of 16, the internal leading is 3.
  int em = m_impl->state.qfont.pixelSize();
  t.internalLeading = std::max(0, t.height - em);
  t.externalLeading = std::max(0, fm.leading());
  t.aveCharWidth = fm.averageCharWidth();
  t.maxCharWidth = fm.maxWidth();
  t.weight = m_impl->state.font.weight;
  return t;
}

// Measures the text as a single run: tabs, line ends and prefix marks get no special treatment. It
// uses only the selected font, so it works without a painter.
Size DC::GetTextExtent(const std::string& text) const {
  QFontMetrics fm(m_impl->state.qfont);
  return Size{fm.horizontalAdvance(ToQ(text)), fm.ascent() + fm.descent()};
}

static void DrawRun(DC::Impl& d, QPointF topLeft, int width, int height, int ascent, const QString& s,
                    bool rtl) {
  QPainter* p = d.painter;
  if (!rtl) {
    // Left to right, a run is one line already: drawn on its baseline without a second layout
    // pass (the hinted ascent is whole pixels, so the glyphs land where a layout puts them).
    p->drawText(QPointF(topLeft.x(), topLeft.y() + ascent), s);
    return;
  }
  // The caller has already worked out the left edge. AlignAbsolute keeps AlignLeft at that
  // physical edge, because Qt would otherwise mirror it for right-to-left text.
  int flags = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine |
              (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
  p->drawText(QRectF(topLeft.x(), topLeft.y(), width + 2, height), flags, s);
}

bool DC::ExtTextOut(int x, int y, const Rect* clip, bool opaqueRect, const std::string& utf8) {
  Impl& d = *m_impl;
  QPainter* p = d.painter;
  // Leaves before anything changes, so a failed call does not move the current position.
  if (!p) return false;
  const QString s = ToQ(utf8);
  QFontMetrics fm(d.state.qfont);
  const int w = fm.horizontalAdvance(s);
  const int h = fm.ascent() + fm.descent();
  const bool updateCp = d.state.textAlign & TA_UPDATECP;
  if (updateCp) {
    x = d.state.position.x;
    y = d.state.position.y;
  }
  // Reference point to the top-left corner of the text box.
  double left = x, top = y;
  // TA_CENTER contains the TA_RIGHT bit, so the masked value is compared for equality; a plain
  // test for TA_RIGHT would also match centred text.
  unsigned h_align = d.state.textAlign & TA_CENTER;
  if (h_align == TA_CENTER) left -= w / 2.0;
  else if (h_align == TA_RIGHT) left -= w;
  if ((d.state.textAlign & TA_BASELINE) == TA_BASELINE) top -= fm.ascent();
  else if (d.state.textAlign & TA_BOTTOM) top -= h;

  p->save();
  if (clip) {
    if (opaqueRect) p->fillRect(ToQ(*clip), ToQColor(d.state.bkColor));
    // Set before the rotation below, so the clip and its fill stay upright while the text turns.
    p->setClipRect(ToQ(*clip), Qt::IntersectClip);
  }
  if (d.state.font.escapement != 0) {
    // Turns about the reference point, not about the corner of the text box. Escapement counts
    // tenths of a degree counter-clockwise and QPainter::rotate turns clockwise, hence the sign:
    // 900 becomes -90.
    p->translate(x, y);
    p->rotate(-d.state.font.escapement / 10.0);
    p->translate(-x, -y);
  }
  if (d.state.bkMode == OPAQUE) p->fillRect(QRectF(left, top, w, h), ToQColor(d.state.bkColor));
  p->setPen(ToQColor(d.state.textColor));
  DrawRun(d, QPointF(left, top), w, h, fm.ascent(), s, false);
  p->restore();
  if (updateCp) {
    // Only x moves. From x = 100 with a text 30 wide, the position becomes 130 for left alignment,
    // 70 for right, and stays at 100 for centred text.
    d.state.position.x += (h_align == TA_RIGHT) ? -w : (h_align == TA_CENTER ? 0 : w);
  }
  return true;
}

bool DC::TextOut(int x, int y, const std::string& text) { return ExtTextOut(x, y, nullptr, false, text); }

// What DrawText lays out before it draws: the lines with their widths and the measures the
// drawing needs. A page repaints the same texts in the same boxes again and again, so DrawText
// keeps the last layouts (per thread: off-screen DCs may draw on other threads) and a repaint
// only draws; TextLayout hands one out to be kept and drawn in part.
struct TextLayout::Data {
  // One line: the characters shown and where an underline (from a prefix character) goes, -1
  // for none.
  struct Line {
    QString text;
    int underline = -1;
  };
  std::vector<Line> lines;
  // Runs parallel to lines, index for index, and holds the widths of the text as shown, after any
  // ellipsis.
  std::vector<int> widths;
  int maxWidth = 0;
  int lineHeight = 0;
  std::string modified;  // the lines joined, for DT_MODIFYSTRING
};

namespace {

using Layout = TextLayout::Data;
using Line = Layout::Line;

// Holds the inputs that decide a layout. Colours and background mode are absent because they
// matter only when drawing; a new input that affects wrapping or widths has to be added here.
struct LayoutKey {
  std::string text;
  Font font;
  unsigned format = 0;
  int width = 0;
  // Changes whenever a font is registered or removed, so layouts measured before that no longer
  // match.
  int fontGeneration = 0;
  bool operator==(const LayoutKey&) const = default;
};

int LineHeight(const QFontMetrics& fm, unsigned format) {
  int lineHeight = fm.ascent() + fm.descent();
  if (format & DT_EXTERNALLEADING) lineHeight += std::max(0, fm.leading());
  return lineHeight;
}

std::shared_ptr<const Layout> MakeLayout(const std::string& utf8, unsigned format, int width, const Measure& m) {
  const bool single = format & DT_SINGLELINE;
  QString text = ToQ(utf8);
  // Done before any measuring, so a tab left in the text means that the tabs are to be expanded.
  if (!(format & DT_EXPANDTABS)) text.replace(QLatin1Char('\t'), QLatin1Char(' '));

  // Paragraphs: CR LF, LF and CR end a line unless the text is one line.
  QStringList paras;
  if (single) {
    // The pair goes first; otherwise CR LF would turn into two spaces here, or into two line ends
    // in the other branch.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    paras << text;
  } else {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    paras = text.split(QLatin1Char('\n'));
  }

  auto made = std::make_shared<Layout>();
  Layout& out = *made;
  out.lineHeight = LineHeight(m.fm(), format);
  std::vector<Line>& lines = out.lines;
  const bool prefix = !(format & DT_NOPREFIX);
  for (const QString& para : paras) {
    int underline = -1;
    // Marks are removed before wrapping, so they take up no width and the ranges from Wrap index
    // the visible text.
    QString shown = prefix ? StripPrefix(para, !(format & DT_HIDEPREFIX), underline) : para;
    if ((format & DT_WORDBREAK) && !single) {
      for (auto [start, len] : Wrap(shown, width, m, format & DT_EDITCONTROL)) {
        Line line{shown.mid(start, len), -1};
        // Makes the index relative to its line: underline 6 in a line starting at 6 becomes 0. If
        // it falls on a space dropped at a break, no line carries it.
        if (underline >= start && underline < start + len) line.underline = static_cast<int>(underline - start);
        lines.push_back(std::move(line));
      }
    } else {
      lines.push_back(Line{shown, underline});
    }
  }
  // Splitting an empty string still gives one paragraph, which would take a line of height. A lone
  // line end is not empty and keeps its two lines.
  if (utf8.empty()) lines.clear();

  // Ellipses for lines wider than the rectangle.
  const unsigned ell = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  if (ell) {
    for (Line& l : lines) {
      if (m.Width(l.text) <= width) continue;
      if (ell & DT_PATH_ELLIPSIS) l.text = PathEllipsis(l.text, width, m);
      else if (ell & DT_WORD_ELLIPSIS) l.text = WordEllipsis(l.text, width, m);
      else l.text = EndEllipsis(l.text, width, m);
      if (l.underline >= l.text.size() - 3) l.underline = -1;
    }
    // Holds the text as laid out: prefix marks are gone and wrapped lines are joined by LF. It is
    // filled whenever an ellipsis flag is set, even if no line was shortened; DrawText checks the
    // same flags before handing it out.
    QStringList joined;
    for (const Line& l : lines) joined << l.text;
    out.modified = detail::FromQ(joined.join(QLatin1Char('\n')));
  }
  out.widths.reserve(lines.size());
  for (const Line& l : lines) {
    out.widths.push_back(m.Width(l.text));
    out.maxWidth = std::max(out.maxWidth, out.widths.back());
  }
  return made;
}

const Layout& CachedLayout(const std::string& utf8, const Font& font, unsigned format, int width,
                           const Measure& m) {
  thread_local detail::RecentCache<LayoutKey, std::shared_ptr<const Layout>, 64> cache;
  // These two flags affect only measuring mode and clipping, so a measuring call and a drawing
  // call with the same width share a layout. The Measure is not part of the key and has to match
  // the font and format given.
  const LayoutKey key{utf8, font, format & ~unsigned(DT_CALCRECT | DT_NOCLIP), width,
                      detail::FontGeneration()};
  return *cache.Get(key, [&] { return MakeLayout(utf8, format, width, m); });
}

// Draws lines [first, end) of the layout, line i at top + i * line height, as DrawText places
// them in r; answers how many it drew.
int DrawLines(DC::Impl& d, const Layout& layout, const Measure& m, const Rect& r, int top, unsigned format, int first,
              int end) {
  QPainter* p = d.painter;
  const std::vector<Line>& lines = layout.lines;
  // The range is clamped, so callers may pass one that reaches beyond the text.
  first = std::max(first, 0);
  end = std::min(end, static_cast<int>(lines.size()));
  if (!p || first >= end) return 0;
  const QFontMetrics& fm = m.fm();
  const int ascent = fm.ascent();
  const int lineHeight = layout.lineHeight;
  const int width = r.Width();
  p->save();
  if (!(format & DT_NOCLIP)) p->setClipRect(ToQ(r), Qt::IntersectClip);
  const bool rtl = format & DT_RTLREADING;
  const QColor textColor = ToQColor(d.state.textColor);
  // Lines before first are skipped but keep their place.
  int y = top + first * lineHeight;
  for (int i = first; i < end; ++i) {
    const Line& l = lines[static_cast<std::size_t>(i)];
    const int w = layout.widths[static_cast<std::size_t>(i)];
    int x = r.left;
    if (format & DT_CENTER) x = r.left + (width - w) / 2;
    else if (format & DT_RIGHT) x = r.right - w;
    if (d.state.bkMode == OPAQUE && w > 0) p->fillRect(QRect(x, y, w, lineHeight), ToQColor(d.state.bkColor));
    p->setPen(textColor);
    if (m.TabStop() > 0 && l.text.contains(QLatin1Char('\t')) && !rtl) {
      // Parts are drawn one by one so that they land on the stops Measure::Width counted. Stops
      // are counted from the start of the line, not from the edge of the rectangle.
      int cx = 0;
      const auto parts = l.text.split(QLatin1Char('\t'));
      for (qsizetype k = 0; k < parts.size(); ++k) {
        int pw = fm.horizontalAdvance(parts[k]);
        DrawRun(d, QPointF(x + cx, y), pw, lineHeight, ascent, parts[k], false);
        cx += pw;
        if (k + 1 < parts.size()) cx = (cx / m.TabStop() + 1) * m.TabStop();
      }
    } else {
      QString s = l.text;
      if (rtl) s.replace(QLatin1Char('\t'), QLatin1Char(' '));
      DrawRun(d, QPointF(x, y), w, lineHeight, ascent, s, rtl);
    }
    if (l.underline >= 0 && l.underline < l.text.size() && !rtl) {
      // Measured with Measure rather than the bare font metrics, so tabs before the marked
      // character count with their expanded width.
      int ux = x + m.Width(l.text.left(l.underline));
      int uw = fm.horizontalAdvance(l.text.mid(l.underline, 1));
      p->fillRect(QRect(ux, y + ascent + 1, uw, 1), textColor);
    }
    y += lineHeight;
  }
  p->restore();
  d.textLinesDrawn += end - first;
  return end - first;
}

}  // namespace

// A layout made this way has no data: its getters answer 0 and DrawTextLines draws nothing.
TextLayout::TextLayout() = default;
TextLayout::TextLayout(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(const TextLayout&) = default;
TextLayout& TextLayout::operator=(const TextLayout&) = default;

int TextLayout::LineCount() const { return m_data ? static_cast<int>(m_data->lines.size()) : 0; }
int TextLayout::LineHeight() const { return m_data ? m_data->lineHeight : 0; }
int TextLayout::Width() const { return m_data ? m_data->maxWidth : 0; }
int TextLayout::LineWidth(int line) const {
  return m_data && line >= 0 && line < LineCount() ? m_data->widths[static_cast<std::size_t>(line)] : 0;
}

// Builds a fresh layout outside the cache. The result owns its data, so it stays valid however
// long the caller keeps it.
TextLayout DC::LayOutText(const std::string& utf8, unsigned format, int width) const {
  const Measure m(m_impl->state.qfont, format);
  return TextLayout(MakeLayout(utf8, format, width, m));
}

int DC::DrawTextLines(const TextLayout& layout, const Rect& r, unsigned format, int first, int end) {
  if (!layout.m_data) return 0;
  const Measure m(m_impl->state.qfont, format);
  return DrawLines(*m_impl, *layout.m_data, m, r, r.top, format, first, end);
}

int DC::TextLinesDrawn() const { return m_impl->textLinesDrawn; }

int DC::DrawText(const std::string& utf8, Rect& r, unsigned format, std::string* modified) {
  Impl& d = *m_impl;
  const Measure m(d.state.qfont, format);
  const bool single = format & DT_SINGLELINE;
  const Layout& layout = CachedLayout(utf8, d.state.font, format, r.Width(), m);
  // The source text is not read after this point, so modified may point to the same string.
  if (modified && (format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))
    *modified = layout.modified;

  const int lineCount = static_cast<int>(layout.lines.size());
  const int total = lineCount * layout.lineHeight;
  int y = r.top;
  if (single && (format & DT_VCENTER)) y = r.top + (r.Height() - total) / 2;
  else if (single && (format & DT_BOTTOM)) y = r.bottom - total;
  // The answer is the distance from r.top to the bottom of the text. In a rectangle 100 high, a
  // line of 20 gives 60 when centred and 100 at the bottom; otherwise it is the text height.
  const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? (y + total - r.top) : total;

  // Measuring changes only the right and bottom edges and draws nothing, so it needs no painter.
  if (format & DT_CALCRECT) {
    r.right = r.left + layout.maxWidth;
    r.bottom = r.top + total;
    return result;
  }
  DrawLines(d, layout, m, r, y, format, 0, lineCount);
  return result;
}

}  // namespace ui
