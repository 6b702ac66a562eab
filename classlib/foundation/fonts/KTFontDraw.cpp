// The drawing side of the font description: making window-layer fonts from it, measuring
// text into rectangles and fitting a font's height to a rectangle.

#include "classlib/foundation/fonts/KTFont.h"
#include "classlib/foundation/fonts/KTFontFit.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {

// The smoothing type the system reports; the window system here offers greyscale smoothing,
// not the sub-pixel kind.
constexpr int kSystemSmoothingType = FE_FONTSMOOTHINGSTANDARD;

// Only NONANTIALIASED_QUALITY turns smoothing off, so the antialiased and ClearType qualities make
// the same font here.
ui::Font MakeFont(int height, int weight, bool italic, bool underline, bool strikeout, std::uint8_t charset,
                  const std::string& face, int escapement, int quality) {
  ui::Font f;
  f.face = face;
  f.height = height;
  f.width = 0;
  f.escapement = escapement;
  f.weight = weight;
  f.italic = italic;
  f.underline = underline;
  f.strikeout = strikeout;
  f.charset = charset;
  f.antialias = quality != NONANTIALIASED_QUALITY;
  return f;
}

// The widest line of the text in the selected font (the first of equal widths) and the line
// height.
Size MeasureLines(ui::DC& dc, const std::vector<std::string>& lines, std::string* widestText) {
  // The height starts at the font's line height, so a text of empty lines still has one. In that
  // case widestText is left untouched, which CalcTextRect tests for.
  Size widest{0, dc.GetTextMetrics().height};
  bool found = false;
  for (const auto& line : lines) {
    if (line.empty()) continue;
    Size s = dc.GetTextExtent(line);
    // The found flag lets the first non-empty line in even if it measures 0 wide.
    if (!found || s.cx > widest.cx) {
      widest.cx = s.cx;
      widest.cy = s.cy;
      if (widestText) *widestText = line;
      found = true;
    }
  }
  return widest;
}

}  // namespace

int CKTFont::ChooseQuality(bool antialias, int smoothingType) {
  if (!antialias) return NONANTIALIASED_QUALITY;
  return smoothingType == FE_FONTSMOOTHINGCLEARTYPE ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
}

bool CKTFont::CreateFont(ui::Font* font, std::uint8_t quality) const {
  if (!font) return false;
  // With the standard smoothing type, quality 0 becomes 4 when the antialias flag is set and 3
  // when it is not.
  int q = quality ? quality : ChooseQuality(m_antialias != 0, kSystemSmoothingType);
  *font = MakeFont(m_height, m_weight, m_italic, m_underline, m_strikeout, m_charset, m_face, m_escapement, q);
  return true;
}

void CalcTextRect(const std::string& text, int height, int weight, std::uint8_t italic, std::uint8_t underline,
                  std::uint8_t strikeout, std::uint8_t charset, const std::string& face, ui::DC* dc, Rect* rect,
                  int escapement, bool createFont) {
  if (!rect) return;
  // Without a dc nothing can be measured, so the rectangle gets the size of an empty text.
  if (text.empty() || !dc) {
    rect->right = rect->left + 5;
    rect->bottom = rect->top + 5;
    return;
  }
  ui::Font old;
  if (createFont)
    old = dc->SelectFont(MakeFont(height, weight, italic, underline, strikeout, charset, face, escapement,
                                  ANTIALIASED_QUALITY));
  const auto lines = KTFontFit::SplitLines(text);
  std::string widest;
  MeasureLines(*dc, lines, &widest);
  const int count = static_cast<int>(lines.size());
  // The text has only line breaks: "\n\n" splits into three empty lines and gives a rectangle 6
  // wide and 18 high.
  if (widest.empty()) {
    rect->right = rect->left + 6;
    rect->bottom = rect->top + count * 6;
  } else {
    Rect measured = *rect;
    // DT_CALCRECT makes this a measurement that draws nothing. It works on a copy, so rect's left
    // and top stay put. DT_NOPREFIX counts an ampersand as an ordinary character.
    dc->DrawText(widest, measured, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    rect->right = rect->left + measured.Width() + 6;
    // The margin of 6 is added once, not per line: two lines of height 18 give 42.
    rect->bottom = rect->top + count * measured.Height() + 6;
  }
  if (createFont) dc->SelectFont(old);
}

namespace {

// Shared by both public fitters. It lends KTFontFit a way to measure the text at a given height,
// then stores the height found in font; KTFontFit itself resizes rect. A null font, rect or dc
// gives -1 and changes nothing.
int Fit(CKTFont* font, Rect* rect, const std::string& text, const Point* anchor, ui::DC* dc, bool allowEqual,
        bool byHeight) {
  if (!font || !rect || !dc) return -1;
  // KTFontFit compares this point with rect's left and top. An edge that equals it stays and the
  // opposite edge moves; otherwise the right or bottom edge stays. Without an anchor the top-left
  // corner is therefore fixed.
  const Point at = anchor ? *anchor : rect->TopLeft();
  const auto lines = KTFontFit::SplitLines(text);
  // Taken before the search, because each measurement below leaves its own font selected in dc.
  const ui::Font old = dc->GetCurrentFont();
  auto measure = [&](int height) {
    // The trial height goes into a copy, so font keeps its starting height until the search is
    // over.
    CKTFont probe(*font);
    probe.m_height = height;
    ui::Font f;
    probe.CreateFont(&f, 0);
    dc->SelectFont(f);
    return MeasureLines(*dc, lines, nullptr);
  };
  int height = byHeight ? KTFontFit::FitToHeight(font->m_height, *rect, text, at, allowEqual, measure)
                        : KTFontFit::FitToWidth(font->m_height, *rect, text, at, allowEqual, measure);
  dc->SelectFont(old);
  // For an empty text the result -1 only marks that nothing was fitted, so it must not replace the
  // font's height.
  if (!text.empty()) font->m_height = height;
  return height;
}

}  // namespace

int FitFontHeightToWidth(CKTFont* font, Rect* rect, const std::string& text, const Point* anchor, ui::DC* dc,
                         bool allowEqual) {
  // The last argument picks what is compared: false the widest line with the width, true the line
  // heights with the rectangle's height.
  return Fit(font, rect, text, anchor, dc, allowEqual, false);
}

int FitFontHeightToHeight(CKTFont* font, Rect* rect, const std::string& text, const Point* anchor, ui::DC* dc,
                          bool allowEqual) {
  return Fit(font, rect, text, anchor, dc, allowEqual, true);
}

// These calls leave their output arguments as the caller had them, so the result must be checked
// before an output is read.
long CKTThemeHelperST::GetThemePartSize(void*, void*, int, int, const Rect*, int, Size*) { return E_FAIL; }
long CKTThemeHelperST::GetThemeInt(void*, int, int, int, int*) { return E_FAIL; }
long CKTThemeHelperST::GetThemeMargins(void*, void*, int, int, int, const Rect*, Rect*) { return E_FAIL; }
long CKTThemeHelperST::GetThemeTextExtent(void*, void*, int, int, const std::string&, unsigned, const Rect*,
                                          Rect*) {
  return E_FAIL;
}
bool CKTThemeHelperST::IsThemeBackgroundPartiallyTransparent(void*, int, int) { return false; }
