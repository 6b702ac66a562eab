#include "objects/windowless/TextBlockLayout.h"

#include <algorithm>

using lvx::base::Rect;

namespace {

// What a layout depends on beyond the text and the font: the flags that lay out, and the width
// where lines are broken or shortened to fit.
unsigned LayoutFlags(unsigned flags) { return flags & ~(DT_CALCRECT | DT_NOCLIP); }
int LayoutWidth(unsigned flags, int width) {
  return (flags & (DT_WORDBREAK | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) ? width : 0;
}

// Floor and ceiling of a / b for b > 0.
int FloorDiv(long long a, int b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int CeilDiv(long long a, int b) { return static_cast<int>(a >= 0 ? (a + b - 1) / b : -(-a / b)); }

}  // namespace

void CTextBlockLayout::Follow(ui::DC* dc, const std::string& text) {
  const ui::Font& font = dc->GetCurrentFont();
  if (m_following && m_text == text && m_font == font) return;
  m_text = text;
  m_font = font;
  m_following = true;
  m_laid.clear();
  m_sized = false;
}

const ui::TextLayout& CTextBlockLayout::Lines(ui::DC* dc, unsigned flags, int width) {
  flags = LayoutFlags(flags);
  width = LayoutWidth(flags, width);
  for (const Laid& laid : m_laid)
    if (laid.flags == flags && laid.width == width) return laid.lines;
  // Words broken greedily at a width give the same lines at any narrower width their widest line
  // still fits in: the paragraph measures its text at up to four widths, mostly that one layout.
  if ((flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS | DT_EDITCONTROL)) == 0)
    for (const Laid& laid : m_laid)
      if (laid.flags == flags && laid.lines.Width() <= width && width <= laid.width) return laid.lines;
  if (m_laid.size() >= 4) m_laid.erase(m_laid.begin());
  m_laid.push_back(Laid{flags, width, dc->LayOutText(m_text, flags, width)});
  return m_laid.back().lines;
}

Rect CTextBlockLayout::Measure(ui::DC* dc, const Rect& r, unsigned flags, int* height) {
  const ui::TextLayout& lines = Lines(dc, flags, r.Width());
  if (height) *height = lines.Height();
  return Rect{r.left, r.top, r.left + lines.Width(), r.top + lines.Height()};
}

int CTextBlockLayout::Paint(ui::DC* dc, const Rect& r, unsigned flags, const Rect& view) {
  const ui::TextLayout& lines = Lines(dc, flags, r.Width());
  const int h = lines.LineHeight();
  if (h <= 0 || view.IsRectEmpty()) return 0;
  const int first = FloorDiv(static_cast<long long>(view.top) - r.top, h) - 1;
  const int end = CeilDiv(static_cast<long long>(view.bottom) - r.top, h) + 1;
  return dc->DrawTextLines(lines, r, flags, std::max(first, 0), std::min(end, lines.LineCount()));
}

bool CTextBlockLayout::KeptSize(lvx::base::Size* size) const {
  if (!m_sized) return false;
  *size = m_size;
  return true;
}

void CTextBlockLayout::KeepSize(lvx::base::Size size) {
  m_size = size;
  m_sized = true;
}
