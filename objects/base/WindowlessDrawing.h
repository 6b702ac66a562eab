#pragma once
// Small pieces the windowless kinds share: redrawing an object's rectangle at once, keeping its
// tooltip tool on its rectangle, putting a prepared picture into the visible part of it, setting
// a DC up for an object's text, and the event firing that follows a hover look change.

#include <string>
#include <vector>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "platform/base/types.h"
#include "platform/image/bitmap.h"
#include "platform/ui/paint/font.h"

class CKTFont;
class CLumivexBaseObject;
namespace ui {
class DC;
class ToolTip;
class Window;
}  // namespace ui

// Invalidates the rectangle (erasing) on the window and paints it now.
void RedrawObjectNow(ui::Window* pageWnd, const lvx::base::Rect& rect);
// The tool of the object shows over its rectangle, or (hidden) nowhere.
void UpdateObjectTool(ui::ToolTip* tips, const CLumivexBaseObject& object, bool shown);

// A picture as the window layer draws it, rebuilt only when its source or size changes.
class CDrawnPicture {
 public:
  // Takes the picture's pixels when it differs from the last one; false for no picture.
  bool Prepare(const CISImageEx* picture);
  void Forget();
  // Draws at the rectangle's top-left, only the part inside the DC's clip box, blending alpha.
  bool Draw(ui::DC* dc, const lvx::base::Rect& rect) const;
  const lvx::image::Bitmap& Bitmap() const { return m_bitmap; }

 private:
  const CISImageEx* m_source = nullptr;
  const std::uint8_t* m_bits = nullptr;
  int m_width = 0, m_height = 0, m_bpp = 0;
  lvx::image::Bitmap m_bitmap;
  bool m_alpha = false;
};

// Text measurements of an object, kept while its text, font, flags and box stay the same: a
// repaint measures nothing again. Each entry is one DrawText in calculate mode.
class CTextMeasureCache {
 public:
  // DrawText of the text in r with flags | DT_CALCRECT on the DC's current font: the measured
  // rectangle (stored relative to r's top-left) and the height the drawing reports.
  lvx::base::Rect Calc(ui::DC* dc, const std::string& text, const lvx::base::Rect& r, unsigned flags,
                       int* height = nullptr);
  void Clear() { m_entries.clear(); }

 private:
  struct Entry {
    std::string text;
    ui::Font font;
    unsigned flags = 0;
    int width = 0, height = 0;
    lvx::base::Rect result;  // relative to the box's top-left
    int reported = 0;
  };
  std::vector<Entry> m_entries;
};

// The text colour of a visual state: the highlight, down (also down-highlighted) and disabled
// (also down-disabled) colours, else the normal one.
COLORREF TextColourForState(int visualState, COLORREF normal, COLORREF highlight, COLORREF down,
                            COLORREF disabled);

// The window layer's font of an object's font, turned by `escapement` (tenths of a degree).
ui::Font MakeDrawingFont(const CKTFont& from, int escapement);

// The DC set up for an object's text while it lives: the font selected, text drawn without a
// background, in the colour; what the DC had comes back at the end.
class CTextDrawingState {
 public:
  CTextDrawingState(ui::DC* dc, const ui::Font& font, COLORREF colour);
  ~CTextDrawingState();
  CTextDrawingState(const CTextDrawingState&) = delete;
  CTextDrawingState& operator=(const CTextDrawingState&) = delete;

 private:
  ui::DC* m_dc;
  ui::Font m_oldFont;
  int m_oldMode;
  COLORREF m_oldColour;
};

// Fires an event and, when its script changed the object's visible or enabled flag, lets the
// hover state follow at once.
void FireAndFollowHover(CLumivexBaseObject& object, const std::string& event);
