#pragma once
// The Label object (kind 1, class CLumivexTextObject): windowless text in one font with a colour
// per look, aligned left, centred or right and turned by 0, 90, 180 or 270 degrees. Its
// rectangle follows its text at every paint; a rectangle set from outside fits the font instead.
// The Paragraph shares its mouse handling and events.

#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "objects/windowless/TextBlockLayout.h"

class CLumivexTextObject : public CSoundingObject, public IObjectTextRole, public IFontFitRole {
  DECLARE_SERIAL(CLumivexTextObject)
 public:
  CLumivexTextObject();

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void CaptureLayout() override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnParentResize(int newWidth, int newHeight) override;
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  CKTEvent* GetEvent(const std::string& name) const { return FindEvent(name); }

  // Stores the new angle and turns the rectangle.
  void SetOrientation(int oldAngle, int newAngle);
  // The rectangle that fits the text in the font at the orientation; the object is not changed.
  lvx::base::Rect CalcRectFromText() const;
  // Fits the font height to the current rectangle, then sizes the rectangle to the text.
  void FitFontToRect() override;
  const std::string& GetObjectText() const override { return m_text; }
  // The fitting step of anchored resizing; 0 without a drawing context. A text with nothing to
  // measure keeps the font's height, and the height never grows past kMaxFitHeight.
  static int RefitFontHeight(CKTFont font, const std::string& text, const lvx::base::Rect* box, ui::DC* dc,
                             int marginX, int marginY);
  static constexpr int kMaxFitHeight = 1000;

  // "On Click", "On Right-Click", "On Enter", "On Leave" (no arguments), each when missing.
  static void AddDefaultEvents(EventList& events);

  // The text colour of a look.
  COLORREF ColourForState() const;
  const lvx::base::Rect& GetLayoutRect() const { return m_layoutRect; }
  void SetLayoutRect(const lvx::base::Rect& rect) { m_layoutRect = rect; }

  std::string m_text;
  COLORREF m_colorNormal = 0x993300;
  COLORREF m_colorHighlight = 0x993300;
  COLORREF m_colorDown = 0x993300;
  COLORREF m_colorDisabled = 0xC0C0C0;
  CKTFont m_font;
  int m_alignment = 0;
  int m_orientation = 0;
  int m_autoSize = 1;

 private:
  // The text size at the last paint, kept while the text and the font stay the same.
  lvx::base::Size TextSizeNow(ui::DC* dc);
  lvx::base::Rect m_layoutRect{0, 0, 200, 150};
  CTextBlockLayout m_layout;
};

// The mouse handling the Label and the Paragraph share: a button without a picture.
namespace TextMouse {
void Over(CLumivexBaseObject& object, ui::Window* wnd);
void Out(CLumivexBaseObject& object, ui::Window* wnd);
void Down(CLumivexBaseObject& object, ui::Window* wnd);
void Up(CLumivexBaseObject& object, ui::Window* wnd);
}  // namespace TextMouse

// The text flags of the Label and the Paragraph: no prefixes, tabs expanded, the alignment and
// the project's reading order.
unsigned TextDrawFlags(int alignment, const IObjectProjectHost* host);

// The Label kind as the kind list enters it.
ObjectKind DescribeLabelKind();
