/*
 * Runs the button window behind a check control: creates it with an id from the kind's pool,
 * copies text, font and colours into it, and turns its hooks into the object's sounds and events.
 * The object owns the window, and the window points back to its owner. Since the look is copied at
 * creation, a later change must also be handed to the window, as SetReadOrder does.
 */
#include "objects/forms/CheckControlObject.h"

#include "objects/base/ControlEvents.h"
#include "platform/ui/paint/font.h"

using lvx::base::Point;

CCheckControlObject::CCheckControlObject(int kind, const char* caption) : m_text(caption) {
  m_kind = kind;
  m_rect = lvx::base::Rect{0, 0, 200, 17};
  m_font.m_height = PointsToFontHeight(10);
  // Without a project host the read order keeps its default.
  if (IObjectProjectHost* host = ProjectHost()) m_readOrder = host->IsRightToLeft() ? 1 : 0;
  AddDefaultEvents(m_events);
}

CCheckControlObject::~CCheckControlObject() { ReleaseResources(); }

void CCheckControlObject::AddDefaultEvents(EventList& events) {
  for (const char* name : {"On Click", "On Right-Click", "On Enter", "On Leave"}) EnsureEvent(events, name, "", false);
}

std::uint32_t CCheckControlObject::WindowStyle(bool enabled, int buttonAlignment, int textAlignment) {
  std::uint32_t style = WS_CHILD | WS_GROUP | WS_TABSTOP | BS_MULTILINE | BS_OWNERDRAW;
  if (!enabled) style |= WS_DISABLED;
  if (buttonAlignment == 1) style |= BS_LEFTTEXT;
  // A text alignment other than 0, 1 or 2 adds no alignment bit.
  if (textAlignment == 0) style |= BS_LEFT;
  else if (textAlignment == 1) style |= BS_CENTER;
  else if (textAlignment == 2) style |= BS_RIGHT;
  return style;
}

bool CCheckControlObject::CreateButton(ui::Window* pageWnd, std::unique_ptr<CCheckControlWindow> window) {
  m_controlId = AllocateControlId(ControlHost(), GetKind());
  // Stored before Create, because ReleaseResources returns early without m_window and would then
  // not give the id back after a failed creation.
  m_window = std::move(window);
  if (!m_window->Create(m_text, WindowStyle(m_enabled, m_buttonAlignment, m_textAlignment), m_rect, pageWnd,
                        m_controlId)) {
    ReleaseResources();
    return false;
  }
  ui::Font font;
  m_font.CreateFont(&font, 0);
  m_window->SetCaptionFont(font);
  m_window->SetText(m_text, false);
  m_window->SetLastRect(m_rect);
  m_window->SetRTLReading(m_readOrder, false);
  m_window->SetNormalColor(m_colorNormal);
  m_window->SetDownColor(m_colorDown);
  m_window->SetDisabledColor(m_colorDisabled);
  m_window->SetHighlightColor(m_colorHighlight);
  return true;
}

void CCheckControlObject::ReleaseResources() {
  if (!m_window) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  // m_window is already null while DestroyWindow runs, so a call that comes back in meanwhile
  // finds no window, and a second release does nothing.
  std::unique_ptr<CCheckControlWindow> window = std::move(m_window);
  if (window->IsWindow()) window->DestroyWindow();
}

ui::Window* CCheckControlObject::GetControlWnd(bool onlyIfValid) {
  // Without the check the result may be an object whose window is already gone.
  if (!onlyIfValid) return m_window.get();
  return m_window && m_window->IsWindow() ? m_window.get() : nullptr;
}

void CCheckControlObject::SetReadOrder(int readOrder) {
  m_readOrder = readOrder;
  if (m_window) m_window->SetRTLReading(readOrder, false);
}

// ---- the control's hooks ----

void CCheckControlWindow::OnClicked(int newState) {
  if (m_owner == nullptr) return;
  // Stored before the event, so that the "On Click" script finds the new state in the object. The
  // event itself comes last, and nothing here touches the owner after the script.
  m_owner->m_checked = newState;
  m_owner->PlaySound(true);
  m_owner->FireEvent("On Click", ThisPrefix(m_owner->GetName()));
}

void CCheckControlWindow::OnTabKey(bool shiftDown) {
  // The flag is inverted because Shift+Tab goes backwards.
  if (m_owner != nullptr) TabToNextObject(*m_owner, !shiftDown);
}

void CCheckControlWindow::OnMouseEnter() {
  if (m_owner == nullptr) return;
  m_owner->PlaySound(false);
  if (IObjectDisplayHost* host = m_owner->DisplayHost()) host->SetObjectCursor(GetParent(), m_owner->GetCursor());
  m_owner->FireEvent("On Enter", ThisPrefix(m_owner->GetName()));
}

void CCheckControlWindow::OnMouseExit() {
  if (m_owner) m_owner->FireEvent("On Leave", ThisPrefix(m_owner->GetName()));
}

void CCheckControlWindow::OnRButtonUp(ui::UINT, Point) {
  if (m_owner) m_owner->FireEvent("On Right-Click", ThisPrefix(m_owner->GetName()));
}
