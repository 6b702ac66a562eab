#pragma once
// The serialisable font description that text-bearing page objects store and draw with, and
// the conversions between font heights and point sizes.

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/serial/archive.h"

namespace ui {
class DC;
struct Font;
}  // namespace ui

// Font qualities and the system's smoothing types.
constexpr int NONANTIALIASED_QUALITY = 3;
constexpr int ANTIALIASED_QUALITY = 4;
constexpr int CLEARTYPE_QUALITY = 5;
constexpr int FE_FONTSMOOTHINGSTANDARD = 1;
constexpr int FE_FONTSMOOTHINGCLEARTYPE = 2;
// The failure result of the visual-style calls.
constexpr long E_FAIL = -2147467259L;  // 0x80004005

class CKTFont : public CObject {
  DECLARE_SERIAL(CKTFont)
 public:
  CKTFont() = default;
  CKTFont(const CKTFont& other) { *this = other; }
  CKTFont& operator=(const CKTFont& other);

  // Stream: int version (1, ignored on load), height, weight, italic, underline, strikeout,
  // charset, face, antialias. The escapement is not stored; the owner sets it.
  void Serialize(CArchive& ar) override;

  // Fills font from the description. quality 0 chooses by the antialias flag and the system's
  // smoothing; any other quality is used as given. False for a null font.
  bool CreateFont(ui::Font* font, std::uint8_t quality) const;
  static int ChooseQuality(bool antialias, int smoothingType);

  std::int32_t m_height = -16;  // logical units; negative: the character height
  std::int32_t m_weight = 400;
  std::uint8_t m_italic = 0;
  std::uint8_t m_underline = 0;
  std::uint8_t m_strikeout = 0;
  std::uint8_t m_charset = 0;
  std::string m_face = "Arial";
  std::int32_t m_antialias = 1;
  std::int32_t m_escapement = 0;  // tenths of a degree
};

// The runtime draws at 96 logical pixels per inch.
constexpr int kLogPixelsY = 96;

int FontHeightToPoints(int height);
int PointsToFontHeight(int points);

// Sets rect's right and bottom from its left and top so that the text fits: the widest line
// (lines split at "\n", a trailing "\r" dropped) plus 6, the line count times the line height
// plus 6; an empty text gives 5 x 5. With createFont the font is made from the arguments,
// otherwise dc's font is used.
void CalcTextRect(const std::string& text, int height, int weight, std::uint8_t italic, std::uint8_t underline,
                  std::uint8_t strikeout, std::uint8_t charset, const std::string& face, ui::DC* dc,
                  lvx::base::Rect* rect, int escapement, bool createFont);

// Step font's height until the text matches the rectangle's width (height), adjust the
// rectangle to the text and return the new height (-1 for an empty text). anchor null: the
// rectangle's top-left. Every text ends (see KTFontFit).
int FitFontHeightToWidth(CKTFont* font, lvx::base::Rect* rect, const std::string& text,
                         const lvx::base::Point* anchor, ui::DC* dc, bool allowEqual);
int FitFontHeightToHeight(CKTFont* font, lvx::base::Rect* rect, const std::string& text,
                          const lvx::base::Point* anchor, ui::DC* dc, bool allowEqual);

// Visual-style measurements. There is no visual-styles engine under the window layer, so each
// call answers as when the function is missing: E_FAIL, or false.
class CKTThemeHelperST {
 public:
  virtual ~CKTThemeHelperST() = default;
  long GetThemePartSize(void* theme, void* hdc, int part, int state, const lvx::base::Rect* rect, int sizeType,
                        lvx::base::Size* size);
  long GetThemeInt(void* theme, int part, int state, int prop, int* value);
  long GetThemeMargins(void* theme, void* hdc, int part, int state, int prop, const lvx::base::Rect* rect,
                       lvx::base::Rect* margins);
  long GetThemeTextExtent(void* theme, void* hdc, int part, int state, const std::string& text, unsigned flags,
                          const lvx::base::Rect* bounding, lvx::base::Rect* extent);
  bool IsThemeBackgroundPartiallyTransparent(void* theme, int part, int state);
};
