#pragma once
// A drawing context: what the runtime draws with on windows, off-screen pictures and
// measuring. Its state follows the device-context model (selected font, text and background
// colours, background mode, pen, brush, current position, clip region, window origin), so that
// drawing code written for that model keeps its meaning; coordinates are logical pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/paint/region.h"

namespace lvx::image {
class Bitmap;
}

// DrawText formats.
constexpr unsigned DT_TOP = 0x00000000;
constexpr unsigned DT_LEFT = 0x00000000;
constexpr unsigned DT_CENTER = 0x00000001;
constexpr unsigned DT_RIGHT = 0x00000002;
constexpr unsigned DT_VCENTER = 0x00000004;
constexpr unsigned DT_BOTTOM = 0x00000008;
constexpr unsigned DT_WORDBREAK = 0x00000010;
constexpr unsigned DT_SINGLELINE = 0x00000020;
constexpr unsigned DT_EXPANDTABS = 0x00000040;
constexpr unsigned DT_TABSTOP = 0x00000080;
constexpr unsigned DT_NOCLIP = 0x00000100;
constexpr unsigned DT_EXTERNALLEADING = 0x00000200;
constexpr unsigned DT_CALCRECT = 0x00000400;
constexpr unsigned DT_NOPREFIX = 0x00000800;
constexpr unsigned DT_INTERNAL = 0x00001000;
constexpr unsigned DT_EDITCONTROL = 0x00002000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x00004000;
constexpr unsigned DT_END_ELLIPSIS = 0x00008000;
constexpr unsigned DT_MODIFYSTRING = 0x00010000;
constexpr unsigned DT_RTLREADING = 0x00020000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x00040000;
constexpr unsigned DT_HIDEPREFIX = 0x00100000;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment of TextOut.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// Edges.
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x0800;
constexpr unsigned BF_SOFT = 0x1000;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;

// System colours (the classic scheme, fixed so that drawing does not depend on the desktop).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Clip-box results.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

namespace ui {

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

COLORREF GetSysColor(int index);

enum class PenStyle { Solid, Dash, Dot, DashDot, Null };

// A picture in memory: 32-bit pixels 0xAARRGGBB (alpha not premultiplied), rows top-down,
// `stride` bytes apart. The memory belongs to the caller and must outlive the use.
struct PixelView {
  std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// How a picture is put onto a DC.
struct BlitOptions {
  std::optional<COLORREF> transparentColor;  // pixels of this colour are not drawn
  std::uint8_t opacity = 255;                // constant alpha applied to the whole picture
  bool usePixelAlpha = true;                 // false: the picture counts as opaque
  bool smooth = false;                       // filtered scaling instead of nearest pixel
};

// A text laid out by DrawText's rules (DC::LayOutText): its lines, their widths and the line
// height. Copies share the one layout; an empty one has no lines.
class TextLayout {
 public:
  TextLayout();
  ~TextLayout();
  TextLayout(const TextLayout&);
  TextLayout& operator=(const TextLayout&);
  bool IsEmpty() const { return m_data == nullptr; }
  int LineCount() const;
  int LineHeight() const;
  int Width() const;  // of the widest line
  int Height() const { return LineCount() * LineHeight(); }
  int LineWidth(int line) const;
  struct Data;

 private:
  friend class DC;
  explicit TextLayout(std::shared_ptr<const Data> data);
  std::shared_ptr<const Data> m_data;
};

class DC {
 public:
  // A measuring context: text can be measured, drawing goes nowhere visible.
  DC();
  // An off-screen context with its own picture (white, opaque).
  DC(int width, int height);
  // A context over caller-owned pixels; nothing is copied.
  explicit DC(const PixelView& pixels);
  explicit DC(lvx::image::Bitmap& bitmap);
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;
  ~DC();

  bool IsValid() const;
  Size GetDeviceSize() const;
  // The pixels behind an off-screen context (empty view for window and measuring contexts).
  PixelView GetPixels() const;

  // State.
  int SaveDC();
  bool RestoreDC(int saved);  // -1: the last saved state
  Font SelectFont(const Font& font);  // returns the previous font
  const Font& GetCurrentFont() const;
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  unsigned SetTextAlign(unsigned align);
  void SetPen(PenStyle style, int width, COLORREF color);
  void SetBrush(COLORREF color);
  void SetNullBrush();
  Point SetWindowOrg(Point org);  // logical point that maps to the device origin
  Point GetWindowOrg() const;
  Point SetViewportOrg(Point org);
  Point GetViewportOrg() const;
  Point LPtoDP(Point p) const;
  Point DPtoLP(Point p) const;

  // Clipping. The clip box is the smallest rectangle around what can be drawn now (the clip
  // region, the paint area of a window and the device), in logical coordinates.
  int GetClipBox(Rect& box) const;
  bool RectVisible(const Rect& r) const;
  bool PtVisible(Point p) const;
  int IntersectClipRect(const Rect& r);
  int ExcludeClipRect(const Rect& r);
  // Replaces the clip region (logical coordinates); nullptr removes it.
  int SelectClipRgn(const Region* rgn);

  // Filling and lines.
  void FillSolidRect(const Rect& r, COLORREF c);
  void FrameRect(const Rect& r, COLORREF c);  // one pixel inside the rectangle
  void Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight);
  bool DrawEdge(Rect& r, unsigned edge, unsigned flags);
  // Two-colour gradient over the rectangle, top to bottom (vertical) or left to right.
  void GradientFill(const Rect& r, COLORREF from, COLORREF to, bool vertical);
  void Rectangle(const Rect& r);  // pen outline, brush inside
  void Ellipse(const Rect& r);
  void RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight);
  void Polygon(const std::vector<Point>& points);
  void Polyline(const std::vector<Point>& points);
  Point MoveTo(Point p);
  void LineTo(Point p);  // the end point itself is not drawn
  Point GetCurrentPosition() const;
  COLORREF SetPixel(Point p, COLORREF c);
  // The colour at a point of an off-screen context; CLR_INVALID outside it or elsewhere.
  COLORREF GetPixel(Point p) const;
  // The alpha at a point of an off-screen context; -1 outside it or elsewhere.
  int GetPixelAlpha(Point p) const;

  // Text.
  TextMetrics GetTextMetrics() const;
  Size GetTextExtent(const std::string& text) const;  // UTF-8, one line
  bool TextOut(int x, int y, const std::string& text);
  // Opaque fill of the rectangle (when given and the mode is OPAQUE) and clipping to it.
  bool ExtTextOut(int x, int y, const Rect* clip, bool opaqueRect, const std::string& text);
  // Lays out and draws text in a rectangle by the DT_ rules. Returns the height of the text,
  // or with DT_VCENTER/DT_BOTTOM the offset from the rectangle's top to the bottom of the text;
  // with DT_CALCRECT draws nothing and sets the rectangle's right and bottom to what the text
  // needs. With DT_MODIFYSTRING and an ellipsis, *modified receives the shown text.
  int DrawText(const std::string& text, Rect& r, unsigned format, std::string* modified = nullptr);
  // The text laid out as DrawText lays it out in a rectangle `width` wide with the current font,
  // to be kept while the text, font, format and width stay and drawn in part.
  TextLayout LayOutText(const std::string& text, unsigned format, int width) const;
  // Draws lines [first, end) of the layout in the current font (the one it was laid out with)
  // exactly where DrawText(text, r, format) draws them: line i at r.top + i x its line height,
  // aligned in r. Answers the number of lines drawn.
  int DrawTextLines(const TextLayout& layout, const Rect& r, unsigned format, int first, int end);
  // The lines of text this context has drawn (DrawText, DrawTextLines), for tests of what a
  // paint touches.
  int TextLinesDrawn() const;

  // Pictures.
  bool BitBlt(int x, int y, int w, int h, const DC& src, int sx, int sy);
  bool StretchBlt(const Rect& dst, const DC& src, const Rect& srcRect, const BlitOptions& opt = {});
  bool TransparentBlt(const Rect& dst, const DC& src, const Rect& srcRect, COLORREF transparent);
  bool AlphaBlend(const Rect& dst, const DC& src, const Rect& srcRect, std::uint8_t opacity,
                  bool usePixelAlpha);
  // Puts (part of) a picture into the destination rectangle, scaled when the sizes differ.
  bool DrawPixels(const Rect& dst, const PixelView& src, const Rect& srcRect, const BlitOptions& opt = {});
  bool DrawBitmap(const Rect& dst, const lvx::image::Bitmap& src, const Rect& srcRect,
                  const BlitOptions& opt = {});
  bool DrawBitmap(Point at, const lvx::image::Bitmap& src, const BlitOptions& opt = {});

  struct Impl;
  Impl& impl() const { return *m_impl; }
  explicit DC(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
