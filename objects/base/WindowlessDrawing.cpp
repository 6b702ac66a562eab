/*
 * Supports windowless objects in painting, measuring and firing events. Its two caches compare the
 * inputs of the last work with the present ones and redo it only on a difference: one converts a
 * picture into a bitmap, the other measures text. A picture must pass through Prepare before Draw
 * has anything to put on the DC. Text drawing borrows the DC's settings for the lifetime of a
 * state object, which returns them when it is destroyed.
 */
#include "objects/base/WindowlessDrawing.h"

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/tooltip.h"
#include "platform/ui/windows/window.h"

using lvx::base::Rect;

void RedrawObjectNow(ui::Window* pageWnd, const Rect& rect) {
  if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
  // Only that rectangle is painted, at once (a window update would paint the whole window).
  pageWnd->RedrawNow(&rect);
}

void UpdateObjectTool(ui::ToolTip* tips, const CLumivexBaseObject& object, bool shown) {
  // A tool id of -1 means the object has no tool. A hidden object keeps its tool, shrunk to an
  // empty rectangle.
  if (tips == nullptr || object.GetToolId() == -1) return;
  tips->SetToolRect(object.GetToolId(), shown ? object.GetRect() : Rect{0, 0, 0, 0});
}

bool CDrawnPicture::Prepare(const CISImageEx* picture) {
  if (picture == nullptr || picture->IsEmpty()) {
    Forget();
    return false;
  }
  // Pixels changed in place keep their address, size and depth, so they are not noticed here;
  // Forget makes the next Prepare take them again.
  if (picture != m_source || picture->GetBits() != m_bits || picture->GetWidth() != m_width ||
      picture->GetHeight() != m_height || picture->GetBitsPerPixel() != m_bpp) {
    m_source = picture;
    m_bits = picture->GetBits();
    m_width = picture->GetWidth();
    m_height = picture->GetHeight();
    m_bpp = picture->GetBitsPerPixel();
    m_bitmap = picture->ToBitmap();
    m_alpha = m_bpp == 32;
  }
  return true;
}

void CDrawnPicture::Forget() {
  m_source = nullptr;
  m_bits = nullptr;
  m_width = m_height = m_bpp = 0;
  m_bitmap = lvx::image::Bitmap();
}

bool CDrawnPicture::Draw(ui::DC* dc, const Rect& rect) const {
  if (dc == nullptr || m_bitmap.IsEmpty()) return false;
  Rect clip, visible;
  dc->GetClipBox(clip);
  const Rect picture = lvx::base::MakeRectWH(rect.left, rect.top, m_bitmap.Width(), m_bitmap.Height());
  // Nothing visible counts as success; false is left for a missing DC, an empty bitmap or a failed
  // blit.
  if (!visible.IntersectRect(clip, picture)) return true;
  ui::BlitOptions opt;
  opt.usePixelAlpha = m_alpha;
  // Only what is visible is put on the page.
  const Rect source{visible.left - rect.left, visible.top - rect.top, visible.right - rect.left,
                    visible.bottom - rect.top};
  // The picture is cut, not scaled: with rect.left at 100 and the clip box starting at 130, the
  // source begins 30 pixels into the bitmap.
  return dc->DrawBitmap(visible, m_bitmap, source, opt);
}

Rect CTextMeasureCache::Calc(ui::DC* dc, const std::string& text, const Rect& r, unsigned flags, int* height) {
  const ui::Font& font = dc->GetCurrentFont();
  for (const Entry& e : m_entries)
    if (e.flags == flags && e.width == r.Width() && e.height == r.Height() && e.text == text && e.font == font) {
      if (height) *height = e.reported;
      // The box's position is not part of the key, so a moved object still hits. A result kept as
      // 0, 0, 80, 16 comes back for a box at 50, 20 as 50, 20, 130, 36.
      Rect out = e.result;
      out.OffsetRect(r.left, r.top);
      return out;
    }
  Rect measured = r;
  const int reported = dc->DrawText(text, measured, flags | DT_CALCRECT);
  // A few entries are enough: an object measures its text in at most four ways.
  if (m_entries.size() >= 8) m_entries.erase(m_entries.begin());
  Rect relative = measured;
  relative.OffsetRect(-r.left, -r.top);
  m_entries.push_back(Entry{text, font, flags, r.Width(), r.Height(), relative, reported});
  if (height) *height = reported;
  return measured;
}

COLORREF TextColourForState(int visualState, COLORREF normal, COLORREF highlight, COLORREF down,
                            COLORREF disabled) {
  switch (visualState) {
    case kVisualHighlight:
      return highlight;
    case kVisualDisabled:
    case kVisualDownDisabled:
      return disabled;
    case kVisualDown:
    case kVisualDownHighlight:
      return down;
    default:
      return normal;
  }
}

ui::Font MakeDrawingFont(const CKTFont& from, int escapement) {
  // The turn is applied to a copy, so the object's own font keeps its escapement.
  CKTFont copy = from;
  copy.m_escapement = escapement;
  ui::Font font;
  copy.CreateFont(&font, 0);
  font.escapement = escapement;
  return font;
}

// Each call returns the setting it replaces, and the initialisers keep these for the destructor.
// The DC must not be null and must outlive this object.
CTextDrawingState::CTextDrawingState(ui::DC* dc, const ui::Font& font, COLORREF colour)
    : m_dc(dc),
      m_oldFont(dc->SelectFont(font)),
      m_oldMode(dc->SetBkMode(TRANSPARENT)),
      m_oldColour(dc->SetTextColor(colour)) {}

CTextDrawingState::~CTextDrawingState() {
  m_dc->SetTextColor(m_oldColour);
  m_dc->SetBkMode(m_oldMode);
  m_dc->SelectFont(m_oldFont);
}

void FireAndFollowHover(CLumivexBaseObject& object, const std::string& event) {
  // Read before the event, because the script may change both flags while FireEvent runs. The
  // object is used again afterwards, so it has to survive its own script.
  const bool visible = object.IsVisible(), enabled = object.IsEnabled();
  object.FireEvent(event, ThisPrefix(object.GetName()));
  if (object.IsVisible() != visible || object.IsEnabled() != enabled)
    if (IObjectDisplayHost* host = object.DisplayHost()) host->RefreshHoverState();
}
