/*
 * Runs a text field on a page and keeps the object's m_text equal to what the user sees. Draw
 * makes the window and loads the stored text; from then on the field's change, key and focus-loss
 * handlers all lead to StoreWindowText, which reads the text back. Keys and characters are posted
 * by the field to itself as WM_KT_EDITKEY, and OnMessage turns them into the object's events once
 * the control has dealt with the input. ReleaseResources empties the object's window pointer
 * before it destroys the window, so late messages find nothing to write to.
 */
#include "objects/forms/InputObject.h"

#include "objects/base/ControlEvents.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/text.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/app/keys.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexEditFieldObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeInputKind() {
  return DescribeKindClass<CLumivexEditFieldObject>(
      WindowedKind(kKindInput, kRoleFlagsReachWindow | kRoleTakesFocus, {3800, 3999, true}));
}

CLumivexEditFieldObject::CLumivexEditFieldObject() {
  m_kind = kKindInput;
  m_rect = Rect{0, 0, 200, 23};
  // Without a project host the reading order keeps its default, left to right.
  if (IObjectProjectHost* host = ProjectHost()) m_readOrder = host->IsRightToLeft() ? 1 : 0;
  AddDefaultEvents(m_events);
}

CLumivexEditFieldObject::~CLumivexEditFieldObject() { ReleaseResources(); }

void CLumivexEditFieldObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On Key", "number e_Key, table e_Modifiers", false);
  EnsureEvent(events, "On Focus", "", false);
  EnsureEvent(events, "On Char", "number e_Char, table e_Modifiers", false);
}

// The field order is the record format and must not change. The window need not be asked first,
// because m_text follows it on every change.
void CLumivexEditFieldObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_text, m_textColor, m_backgroundColor, m_font, m_alignment, m_border, m_vScrollbar,
                        m_hScrollbar, m_readOrder, m_multiline, m_inputStyle, m_maskText, m_placeholder,
                        m_maskReturnMode, m_readOnly);
}

namespace {

// The prompt character of a masked field: the placeholder's one character, else a blank.
char32_t PromptOf(const std::string& placeholder) {
  // Counts characters, not bytes: "é" takes two bytes in UTF-8 but is one code point and is
  // accepted, while "ab" or an empty text gives the blank.
  const std::u32string cps = lvx::base::Utf8ToCodePoints(placeholder);
  return cps.size() == 1 ? cps[0] : U' ';
}

}  // namespace

void CLumivexEditFieldObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip*, int) {
  if (!m_window) {
    // Without a living parent nothing is made and m_window stays empty, so a later Draw tries
    // again.
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    m_controlId = AllocateControlId(ControlHost(), GetKind());
    ui::EditStyle style;
    style.multiline = m_multiline == 1;
    // Scroll bars apply to multi-line fields only, and password display to single-line ones only;
    // a stored setting that does not fit the mode is ignored.
    style.vscroll = style.multiline && m_vScrollbar != 0;
    style.hscroll = style.multiline && m_hScrollbar != 0;
    style.password = !style.multiline && m_inputStyle == 1;
    // Values other than 1 and 2 count as no border; the alignment below is limited in the same
    // way.
    style.border = m_border == 1 || m_border == 2 ? m_border : 0;
    style.rightToLeft = m_readOrder != 0;
    style.readOnly = m_readOnly != 0;
    style.alignment = m_alignment == 1 || m_alignment == 2 ? m_alignment : 0;
    m_window = std::make_unique<CLVXEditField>(this);
    m_window->Create(pageWnd, m_rect, m_controlId, style);
    if (!m_enabled) m_window->EnableWindow(false);
    m_window->SetColors(m_textColor, m_backgroundColor);
    ui::Font font;
    m_font.CreateFont(&font, 0);
    m_window->SetFont(font);
    m_window->MoveWindow(m_rect, true);
    PutTextIntoWindow();
  } else {
    KeepControlOnRect(m_window.get(), m_rect);
  }
  if (m_window->IsWindow()) m_window->ShowWindow(m_visible ? ui::Show::Show : ui::Show::Hide);
}

void CLumivexEditFieldObject::PutTextIntoWindow() {
  if (!m_window || !m_window->IsWindow()) return;
  // The window stores its text back into the object on every change, the mask's empty
  // positions too: work from a copy.
  const std::string text = m_text;
  if (m_inputStyle == 2) {
    // The prompt character and the mask go in before the data, which is laid out over the mask's
    // positions.
    m_window->SetPromptChar(PromptOf(m_placeholder));
    m_window->SetMask(m_maskText);
    m_window->SetInputData(text);
  } else {
    m_window->SetText(text);
  }
}

void CLumivexEditFieldObject::StoreWindowText() {
  // While ReleaseResources hides and destroys the window this pointer is already empty, so a focus
  // loss at that moment leaves m_text as it was.
  if (!m_window) return;
  if (m_multiline != 1 && m_inputStyle == 2 && m_maskReturnMode == 0 && m_window->HasMask())
    m_text = m_window->GetInputData();
  else
    m_text = m_window->GetText();
}

void CLumivexEditFieldObject::ReleaseResources() {
  if (!m_window) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  // The window goes first, then the object that handled it: no handler of it runs any more.
  std::unique_ptr<CLVXEditField> window = std::move(m_window);
  if (window->IsWindow()) {
    window->ShowWindow(ui::Show::Hide);
    window->DestroyWindow();
  }
}

ui::Window* CLumivexEditFieldObject::GetControlWnd(bool onlyIfValid) {
  if (!onlyIfValid) return m_window.get();
  return m_window && m_window->IsWindow() ? m_window.get() : nullptr;
}

void CLumivexEditFieldObject::OnParentResize(int newWidth, int newHeight) {
  const Rect before = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  // The base class may leave the rectangle unchanged; the window is then not moved or repainted
  // for nothing.
  if (m_rect != before && m_window && m_window->IsWindow()) m_window->MoveWindow(m_rect, true);
}

// ---- the edit field ----

void CLVXEditField::TabAndSelectAll(ui::UINT vk) {
  if (vk == static_cast<ui::UINT>(VK_TAB)) {
    if (m_owner != nullptr) TabToNextObject(*m_owner, !ui::IsKeyDown(VK_SHIFT));
  } else if (vk == 65 && ui::IsKeyDown(VK_CONTROL) && !ui::IsKeyDown(VK_MENU) && IsWindowEnabled()) {
    // 65 is the key code of A. Alt has to be up because AltGr reports itself as Ctrl and Alt
    // together and may be typing a character. The range 0 to -1 selects the whole text.
    SetSel(0, -1);
    ScrollCaret();
  }
}

void CLVXEditField::OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) {
  ui::EditControl::OnKeyDown(vk, repeat, flags);
  // Read before the Tab step, since afterwards the object itself may be gone; posting by handle
  // touches no member.
  const ui::WindowHandle self = GetHandle();
  TabAndSelectAll(vk);
  // The Tab may have run another control's "On Focus", which may have released this one.
  ui::PostMessage(self, WM_KT_EDITKEY, vk, 0);
}

void CLVXEditField::OnSysKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) {
  ui::EditControl::OnSysKeyDown(vk, repeat, flags);
  const ui::WindowHandle self = GetHandle();
  TabAndSelectAll(vk);
  // The last argument tells the two uses of this message apart: 0 for a key, as here, and 1 for a
  // character.
  ui::PostMessage(self, WM_KT_EDITKEY, vk, 0);
}

void CLVXEditField::OnChar(char32_t ch, ui::UINT repeat) {
  StoreText();
  // Posted before the control gets the character but delivered later, so the script sees the text
  // with it included. Tab gives no "On Char"; Enter gives one even where it is dropped below.
  if (ch != 9) PostMessage(WM_KT_EDITKEY, static_cast<ui::WPARAM>(ch), 1);
  // Tab moves the focus and Enter ends nothing in a single-line field: both are dropped.
  if (ch == 9 || (ch == 13 && !GetEditStyle().multiline)) return;
  ui::EditControl::OnChar(ch, repeat);
}

void CLVXEditField::OnKeyUp(ui::UINT vk, ui::UINT, ui::UINT) {
  // The release of a Tab arrives in the field that has just received the focus, where nothing was
  // typed.
  if (vk != static_cast<ui::UINT>(VK_TAB)) StoreText();
}

void CLVXEditField::OnKillFocus() { StoreText(); }

void CLVXEditField::OnChange() { StoreText(); }

void CLVXEditField::StoreText() {
  if (m_owner) m_owner->StoreWindowText();
}

void CLVXEditField::OnSetFocus() {
  if (m_owner == nullptr) return;
  const std::string script = m_owner->GetEventScript("On Focus");
  if (script.empty()) return;
  m_owner->FireEvent("On Focus", ThisPrefix(m_owner->GetName()));
}

void CLVXEditField::PostSelection(int start, int end) {
  // Widening through a signed 64-bit value keeps -1 intact on the way; OnMessage reverses the
  // casts and gets -1 back.
  PostMessage(EM_SETSEL, static_cast<ui::WPARAM>(static_cast<std::int64_t>(start)),
              static_cast<ui::LPARAM>(static_cast<std::int64_t>(end)));
}

ui::LRESULT CLVXEditField::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == WM_KT_EDITKEY) OnDeferredKey(wParam, lParam);
  else if (message == EM_SETSEL)
    SetSel(static_cast<int>(static_cast<std::int64_t>(wParam)), static_cast<int>(static_cast<std::int64_t>(lParam)));
  return 0;
}

void CLVXEditField::OnDeferredKey(ui::WPARAM code, ui::LPARAM isChar) {
  if (m_owner == nullptr) return;
  const char* event = isChar == 0 ? "On Key" : "On Char";
  // An event without a script ends here, before any prefix is built.
  if (m_owner->GetEventScript(event).empty()) return;
  m_owner->FireEvent(event, KeyEventPrefix(m_owner->GetName(), isChar == 0 ? "e_Key" : "e_Char",
                                           static_cast<int>(code)));
}
