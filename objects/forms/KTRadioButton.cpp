/*
 * Draws a check box or radio button by hand and turns mouse and keyboard input into hooks for a
 * derived class. A press by mouse or space bar only sets m_pressed; the release goes through
 * Click, which changes the check state first and then calls OnClicked. Hovering starts with a
 * mouse move and ends through a short timer that watches the cursor. A hook may destroy the
 * button, so handlers that go on after one save the window handle first and check that it still
 * leads to this object.
 */
#include "objects/forms/KTRadioButton.h"

#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

constexpr ui::UINT IDT_BUTTONHOVER = 1;
constexpr int kGlyphSize = 13;

// The width of a blank in the glyph font (a 13-pixel face).
int SpaceWidth() {
  ui::DC measure;
  ui::Font font;
  // A negative height asks for the size of the characters themselves, without the font's internal
  // leading.
  font.height = -13;
  measure.SelectFont(font);
  return measure.GetTextExtent(" ").cx;
}

}  // namespace

CKTRadioButton::CKTRadioButton(bool checkStyle)
    : m_checkStyle(checkStyle),
      m_normalColor(ui::GetSysColor(COLOR_WINDOWTEXT)),
      m_highlightColor(ui::GetSysColor(COLOR_WINDOWTEXT)),
      m_downColor(ui::GetSysColor(COLOR_WINDOWTEXT)),
      m_disabledColor(ui::GetSysColor(COLOR_GRAYTEXT)) {}

CKTRadioButton::~CKTRadioButton() = default;

bool CKTRadioButton::Create(const std::string& caption, std::uint32_t style, const Rect& rect, ui::Window* parent,
                            int controlId) {
  m_buttonStyle = style;
  m_caption = caption;
  // Only the disabled bit is handed to the window. The button bits stay in m_buttonStyle, where
  // GetLayout and OnPaint read them.
  if (!CreateChild(parent, rect, controlId, (style & 0x08000000u) ? ui::WS_Disabled : 0u)) return false;
  // The control never fills its own background: the page shows around the glyph and the caption.
  SetSeeThrough(true);
  return true;
}

void CKTRadioButton::SetText(const std::string& text, bool redraw) {
  m_caption = text;
  if (redraw) RedrawAtOnce();
}

void CKTRadioButton::SetCaptionFont(const ui::Font& font) {
  m_captionFont = font;
  RedrawAtOnce();
}

void CKTRadioButton::SetRTLReading(int rtl, bool redraw) {
  m_rtl = rtl;
  if (redraw) RedrawAtOnce();
}

// Changes the state and the picture only; OnClicked is Click's business, so setting the check from
// code does not count as a click.
void CKTRadioButton::SetCheck(int checked) {
  m_checked = checked;
  RedrawAtOnce();
}

void CKTRadioButton::ApplyCheck() { SetCheck(m_checked == 0 ? 1 : 0); }

void CKTRadioButton::RedrawAtOnce() {
  // The setters may be called before Create, when there is nothing to redraw yet.
  if (IsWindow()) RedrawNow();
}

void CKTRadioButton::GetLayout(Rect& glyph, Rect& text) const {
  const Rect r = GetClientRect();
  const int space = SpaceWidth();
  glyph = r;
  text = r;
  // With a width of 100 and a blank of 4, the glyph at the right takes 87 to 100 and the caption 1
  // to 82; at the left they take 0 to 13 and 18 to 99.
  if (m_buttonStyle & BS_LEFTTEXT) {
    glyph.left = r.right - kGlyphSize;
    text.right = r.right - kGlyphSize - space;
  } else {
    glyph.right = r.left + kGlyphSize;
    text.left = r.left + kGlyphSize + space;
  }
  text.left += 1;
  text.right -= 1;
  text.bottom -= 1;
  // With a height of 20 and a blank of 4 this is 3 / 2 = 1, so the glyph box runs from 1 to 19 and
  // DrawGlyph centres its 13 pixels at 3 to 16. A low control makes the margin negative, and the
  // glyph still comes out centred.
  const int m = (r.bottom - r.top - space - kGlyphSize) / 2;
  glyph.top = r.top + m;
  glyph.bottom = r.bottom - m;
}

unsigned CKTRadioButton::GetGlyphState() const {
  unsigned state = m_checkStyle ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
  if (!IsWindowEnabled()) state |= DFCS_INACTIVE;
  if (m_pressed) state |= DFCS_PUSHED;
  if (m_checked) state |= DFCS_CHECKED;
  return state;
}

COLORREF CKTRadioButton::GetCaptionColour() const {
  // The order decides: disabled beats pressed, and pressed beats hovered, as a pressed button is
  // usually under the mouse too.
  if (!IsWindowEnabled()) return m_disabledColor;
  if (m_pressed) return m_downColor;
  if (m_hovered) return m_highlightColor;
  return m_normalColor;
}

bool CKTRadioButton::OnEraseBkgnd(ui::DC&) { return true; }  // the page shows through

void CKTRadioButton::DrawGlyph(ui::DC& dc, const Rect& g) const {
  // The classic glyph: a 13-pixel box or circle, centred in the glyph box.
  const int top = g.top + (g.Height() - kGlyphSize) / 2;
  Rect box{g.left, top, g.left + kGlyphSize, top + kGlyphSize};
  const unsigned state = GetGlyphState();
  const COLORREF fill = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? ui::GetSysColor(COLOR_BTNFACE) : ui::GetSysColor(COLOR_WINDOW);
  const COLORREF mark = (state & DFCS_INACTIVE) ? ui::GetSysColor(COLOR_GRAYTEXT) : ui::GetSysColor(COLOR_WINDOWTEXT);
  if (m_checkStyle) {
    Rect inner = box;
    // BF_ADJUST shrinks the rectangle to the inside of the edge, so the fill and the tick below do
    // not paint over the border.
    dc.DrawEdge(inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc.FillSolidRect(inner, fill);
    if (state & DFCS_CHECKED) {
      // The tick: seven columns, three pixels tall each, down to the fourth and up again.
      static const int kRise[7] = {2, 3, 4, 3, 2, 1, 0};
      // Offsets count downwards: the third column, with 4, is the lowest and covers rows 5 to 7 of
      // the inner box; the last, with 0, covers rows 1 to 3.
      for (int i = 0; i < 7; ++i)
        dc.FillSolidRect({inner.left + 1 + i, inner.top + 1 + kRise[i], inner.left + 2 + i, inner.top + 4 + kRise[i]},
                         mark);
    }
  } else {
    dc.SetPen(ui::PenStyle::Solid, 1, ui::GetSysColor(COLOR_3DSHADOW));
    dc.SetBrush(fill);
    dc.Ellipse(box);
    if (state & DFCS_CHECKED) {
      dc.SetPen(ui::PenStyle::Solid, 1, mark);
      dc.SetBrush(mark);
      // Four pixels off each side of the 13 leave a dot 5 pixels wide.
      dc.Ellipse({box.left + 4, box.top + 4, box.right - 4, box.bottom - 4});
    }
  }
}

void CKTRadioButton::OnPaint(ui::DC& dc) {
  unsigned format = DT_VCENTER;
  // BS_CENTER consists of the left and right bits together, so it must be compared whole and
  // before BS_RIGHT, or centred captions would be drawn at the right.
  if ((m_buttonStyle & BS_CENTER) == BS_CENTER) format |= DT_CENTER;
  else if (m_buttonStyle & BS_RIGHT) format |= DT_RIGHT;
  format |= (m_buttonStyle & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  if (m_rtl) format |= DT_RTLREADING;

  const int saved = dc.SaveDC();
  Rect glyph, text;
  GetLayout(glyph, text);
  dc.SetBkMode(TRANSPARENT);
  DrawGlyph(dc, glyph);
  dc.SelectFont(m_captionFont);
  dc.SetTextColor(GetCaptionColour());
  // The caption is drawn in a copy, so the focus frame below still starts from the layout's own
  // rectangle.
  Rect box = text;
  dc.DrawText(m_caption, box, format);
  if (m_hasFocus) {
    dc.SetPen(ui::PenStyle::Dot, 1, RGB(0, 0, 0));
    dc.SetNullBrush();
    // The frame uses the pixel that GetLayout kept free at the left, right and bottom of the
    // caption.
    dc.Rectangle({text.left - 1, text.top, text.right + 1, text.bottom + 1});
  }
  dc.RestoreDC(saved);
}

bool CKTRadioButton::Click() {
  const ui::WindowHandle self = GetHandle();
  ApplyCheck();
  // Changing the check may already have destroyed the button. A result of false tells the caller
  // to touch no member any more.
  if (ui::Window::FromHandle(self) != this) return false;
  OnClicked(GetCheck());
  return ui::Window::FromHandle(self) == this;
}

void CKTRadioButton::OnLButtonDown(ui::UINT, Point) {
  m_pressed = true;
  SetFocus();
  // Capture brings the release here even when the mouse has left the control, so m_pressed cannot
  // stay set after a drag outside.
  SetCapture();
  RedrawAtOnce();
}

void CKTRadioButton::OnLButtonUp(ui::UINT, Point p) {
  if (!m_pressed) return;
  m_pressed = false;
  if (GetCapture() == this) ReleaseCapture();
  const Rect client = GetClientRect();
  // Click runs only for a release inside the control, and the early return is taken only when it
  // reports the button gone. A release outside cancels the press and just redraws.
  if (p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom && !Click()) return;
  RedrawAtOnce();
}

void CKTRadioButton::OnMouseMove(ui::UINT, Point p) {
  const Rect client = GetClientRect();
  // While the mouse is captured, moves outside the control arrive too and must not count as
  // hovering.
  if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) return;
  m_hovered = true;
  // A running timer means the mouse is already known to be inside, so OnMouseEnter is called once
  // per visit.
  if (m_hoverTimer == 0) {
    const ui::WindowHandle self = GetHandle();
    OnMouseEnter();
    if (ui::Window::FromHandle(self) != this) return;
    SetTimer(IDT_BUTTONHOVER, 15);
    m_hoverTimer = IDT_BUTTONHOVER;
    RedrawAtOnce();
  }
}

void CKTRadioButton::OnTimer(ui::UINT) {
  // Both the rectangle and the cursor are in screen coordinates. Asking for the cursor notices a
  // departure even though no further mouse move reaches this window.
  const Rect screen = GetWindowRect();
  const Point cursor = ui::GetCursorPos();
  m_hovered = cursor.x >= screen.left && cursor.x < screen.right && cursor.y >= screen.top && cursor.y < screen.bottom;
  if (m_hovered) return;
  KillTimer(m_hoverTimer);
  m_hoverTimer = 0;
  RedrawAtOnce();
  // Called last, with the timer already cleared: the hook may release the button, and the next
  // entry starts afresh.
  OnMouseExit();
}

void CKTRadioButton::OnSetFocus() {
  m_hasFocus = true;
  const ui::WindowHandle self = GetHandle();
  OnFocusGained(GetCheck());
  if (ui::Window::FromHandle(self) == this) RedrawAtOnce();
}

void CKTRadioButton::OnKillFocus() {
  m_hasFocus = false;
  const ui::WindowHandle self = GetHandle();
  OnFocusLost(GetCheck());
  if (ui::Window::FromHandle(self) == this) RedrawAtOnce();
}

void CKTRadioButton::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  if (vk == static_cast<ui::UINT>(VK_TAB)) {
    OnTabKey(ui::IsKeyDown(VK_SHIFT));
    return;
  }
  // The four arrow keys have consecutive codes, from left through up and right to down.
  if (vk >= static_cast<ui::UINT>(VK_LEFT) && vk <= static_cast<ui::UINT>(VK_DOWN)) {
    OnArrowKey(vk);
    return;
  }
  // The space bar presses the button as the mouse does; its release clicks.
  if (vk == static_cast<ui::UINT>(VK_SPACE) && !m_pressed) {
    m_pressed = true;
    RedrawAtOnce();
  }
}

void CKTRadioButton::OnKeyUp(ui::UINT vk, ui::UINT, ui::UINT) {
  // A space bar already held down when the focus arrived has set no press here, so letting it go
  // does not click.
  if (vk != static_cast<ui::UINT>(VK_SPACE) || !m_pressed) return;
  m_pressed = false;
  if (Click()) RedrawAtOnce();
}
