/*
 * Creates the list window for a ListBox object on its first drawing, fills it from the object's
 * items and keeps the two in step. Data flows from items to window in RefillControl and
 * InsertIntoControl, and back in the window's selection and check handlers, which update the items
 * before firing the event so that a script sees the new state. m_listType decides which of the two
 * window members counts; when it no longer fits the existing window, Draw releases that window and
 * builds the other kind. A script run by an event may release the window, so the handlers touch
 * nothing of it after firing.
 */
#include "objects/forms/ListBoxObject.h"

#include <algorithm>

#include "objects/base/ControlEvents.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/app/keys.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexListBoxObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr int kBorderWidth = 1;  // SM_CXBORDER

}  // namespace

ObjectKind DescribeListBoxKind() {
  ObjectKind kind = WindowedKind(kKindListBox, kRoleFlagsReachWindow | kRoleTakesFocus, {3600, 3799, true});
  kind.recordClasses = {RUNTIME_CLASS(CListBoxItem)};
  return DescribeKindClass<CLumivexListBoxObject>(kind);
}

// ---- the windows ----

void CLVXListBox::CopySelectionToItems() {
  const auto& items = m_pOwner->m_items.Items();
  // The smaller count bounds the walk, so neither side is read past its end when window and items
  // differ in number.
  const int n = std::min(GetCount(), static_cast<int>(items.size()));
  for (int i = 0; i < n; ++i) items[static_cast<std::size_t>(i)]->m_selected = GetSel(i) ? 1 : 0;
}

void CLVXListBox::OnSelChange() {
  if (m_pOwner == nullptr) return;
  CopySelectionToItems();
  // The script may release this window; nothing of it is read afterwards.
  m_pOwner->FireThisEvent("On Select");
}

void CLVXCheckListBox::OnCheckChange() {
  if (m_pOwner == nullptr) return;
  const auto& items = m_pOwner->m_items.Items();
  const int n = std::min(GetCount(), static_cast<int>(items.size()));
  // All entries are copied, not just the one clicked, because the notice does not say which entry
  // changed.
  for (int i = 0; i < n; ++i) items[static_cast<std::size_t>(i)]->m_checkState = GetCheck(i);
  m_pOwner->FireThisEvent("On Check");
}

void CLVXListBox::OnLButtonDblClk(ui::UINT, ui::Point) {
  if (m_pOwner == nullptr) return;
  // Kept in a local because the script may release this window, and m_pOwner could then no longer
  // be read for the comparison below.
  CLumivexListBoxObject* owner = m_pOwner;
  // The object outlives the script even when the script deletes it.
  CObjectDispatchScope dispatch(owner->GetContainer());
  const bool visible = owner->IsVisible(), enabled = owner->IsEnabled();
  owner->FireThisEvent("On Double-Click");
  // The hover state is refreshed only if the script showed, hid, enabled or disabled this object,
  // as that can change what lies under the pointer.
  if (owner->IsVisible() != visible || owner->IsEnabled() != enabled) {
    if (IObjectDisplayHost* host = owner->DisplayHost()) host->RefreshHoverState();
  }
}

void CLVXListBox::OnSetFocus() {
  if (m_pOwner != nullptr) m_pOwner->FireThisEvent("On Focus");
}

void CLVXListBox::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) { KeyEvent(vk); }
// Key presses with Alt held arrive as a separate message; sending them the same way lets them fire
// "On Key" as well.
void CLVXListBox::OnSysKeyDown(ui::UINT vk, ui::UINT, ui::UINT) { KeyEvent(vk); }

void CLVXListBox::KeyEvent(ui::UINT vk) {
  if (m_pOwner == nullptr) return;
  if (vk == static_cast<ui::UINT>(VK_TAB)) {
    // The flag is true for forwards, so Shift+Tab goes back. The return keeps Tab from also firing
    // "On Key".
    TabToNextObject(*m_pOwner, !ui::IsKeyDown(VK_SHIFT));
    return;
  }
  m_pOwner->FireEvent("On Key", KeyEventPrefix(m_pOwner->GetName(), "e_Key", static_cast<int>(vk)));
}

void CLVXListBox::UpdateHorizontalExtent() {
  if (m_pOwner == nullptr || !m_pOwner->m_hScrollbar) return;
  int extent = 0;
  // EntryExtent is virtual, so the same loop serves both kinds of window. A widest text of 120
  // gives 123 in a plain list.
  for (int i = 0; i < GetCount(); ++i) extent = std::max(extent, EntryExtent(i));
  SetHorizontalExtent(extent);
}

int CLVXListBox::EntryExtent(int index) { return GetTextWidth(GetText(index)) + 3 * kBorderWidth; }

int CLVXCheckListBox::EntryExtent(int index) {
  // With a text and blank 124 wide and a glyph of 13, the entry needs 124 + 3 + 13 = 140.
  return GetTextWidth(GetText(index) + " ") + 3 * kBorderWidth + GetCheckGlyphWidth();
}

// ---- the object ----

CLumivexListBoxObject::CLumivexListBoxObject() {
  m_kind = kKindListBox;
  m_rect = Rect{0, 0, 275, 69};
  AddDefaultEvents(m_events);
}

// Within a destructor the call runs this class's version, while the window members it clears still
// exist.
CLumivexListBoxObject::~CLumivexListBoxObject() { ReleaseResources(); }

void CLumivexListBoxObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On Select", "", false);
  EnsureEvent(events, "On Double-Click", "", false);
  EnsureEvent(events, "On Key", "number e_Key, table e_Modifiers", false);
  EnsureEvent(events, "On Focus", "", false);
  EnsureEvent(events, "On Check", "", false);
}

void CLumivexListBoxObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  // One call both reads and writes, so the order of the fields is the stored format: moving,
  // adding or dropping one makes existing records unreadable. m_update and m_controlId are left
  // out, as they matter only at run time.
  lvx::record::IoFields(ar, m_textColor, m_backgroundColor, m_font, m_border, m_vScrollbar, m_hScrollbar, m_sort,
                        m_multipleSelection, m_reserved, m_readOrder, m_listType, m_items);
}

CLVXListBox* CLumivexListBoxObject::GetListWindow() const {
  // Chosen by type, so after m_listType changes this gives null until Draw has replaced the
  // window, and nothing is written into one of the wrong kind.
  CLVXListBox* w = m_listType != 0 ? m_pCheckListBox.get() : m_pListBox.get();
  return w != nullptr && w->IsWindow() ? w : nullptr;
}

ui::Window* CLumivexListBoxObject::GetControlWnd(bool onlyIfValid) {
  CLVXListBox* w = m_listType != 0 ? m_pCheckListBox.get() : m_pListBox.get();
  if (onlyIfValid && (w == nullptr || !w->IsWindow())) return nullptr;
  return w;
}

void CLumivexListBoxObject::FireThisEvent(const char* eventName) { FireEvent(eventName, ThisPrefix(m_name)); }

void CLumivexListBoxObject::Draw(ui::Window* pPageWnd, ui::DC*, ui::ToolTip*, int) {
  // The type cannot be switched on a living window. Releasing it here empties both members, so the
  // test below creates the right kind in the same drawing.
  if ((m_pListBox && m_listType != 0) || (m_pCheckListBox && m_listType == 0)) ReleaseResources();
  if (!m_pListBox && !m_pCheckListBox) {
    CreateControl(pPageWnd);
  } else if (CLVXListBox* w = GetListWindow()) {
    if (w->GetRectInParent() != m_rect) w->MoveWindow(m_rect, true);
  }
  if (ui::Window* w = GetControlWnd(true)) w->ShowWindow(m_visible ? ui::Show::Show : ui::Show::Hide);
}

void CLumivexListBoxObject::CreateControl(ui::Window* pageWnd) {
  // Never on a parent that is gone: the control would outlive it.
  if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
  // Taken before Create, which needs it, and given back below if Create fails, so that repeated
  // attempts do not use up the ids.
  m_controlId = AllocateControlId(ControlHost(), GetKind());

  ui::ListBoxStyle style;
  style.checkBoxes = m_listType != 0;
  style.multipleSelection = m_multipleSelection != 0;
  style.verticalScroll = m_vScrollbar != 0;
  style.horizontalScroll = m_hScrollbar != 0;
  style.border = m_border;
  style.rightToLeft = m_readOrder != 0;
  style.disabled = !m_enabled;

  std::unique_ptr<CLVXListBox> window;
  if (m_listType != 0) window = std::make_unique<CLVXCheckListBox>(this, false);
  else window = std::make_unique<CLVXListBox>(this, false);
  // A window that cannot be made leaves the object without one; the next drawing tries again.
  if (!window->Create(pageWnd, Rect{0, 0, 0, 0}, m_controlId, style)) {
    ReleaseControlId(ControlHost(), GetKind(), m_controlId);
    return;
  }
  window->ShowWindow(ui::Show::Hide);
  window->m_textColor = m_textColor;
  window->m_backgroundColor = m_backgroundColor;
  window->SetColors(m_textColor, m_backgroundColor);
  if (!window->m_fontSet) {
    ui::Font font;
    m_font.CreateFont(&font, 0);
    window->SetListFont(font);
    window->m_fontSet = true;
  }
  CLVXListBox* raw = window.get();
  // The cast holds because the same test on m_listType chose the class built above. The raw
  // pointer is kept since window gives up its ownership here.
  if (m_listType != 0) m_pCheckListBox.reset(static_cast<CLVXCheckListBox*>(window.release()));
  else m_pListBox = std::move(window);
  // Must follow the hand-over above: RefillControl finds the window through the members and would
  // do nothing while only the local held it.
  RefillControl();
  if (m_visible) raw->ShowWindow(ui::Show::Show);
  raw->UpdateHorizontalExtent();
  raw->MoveWindow(m_rect, true);
}

void CLumivexListBoxObject::RefillControl() {
  CLVXListBox* w = GetListWindow();
  if (w == nullptr) return;
  w->ResetContent();
  for (const auto& item : m_items.Items()) {
    const int index = w->AddString(item->m_text);
    if (index < 0) continue;  // left out of the window, kept in the list
    if (m_listType != 0) w->SetCheck(index, item->m_checkState);
    // In a single-selection list each SetCurSel replaces the one before, so if several items carry
    // the flag, the last of them ends up selected in the window.
    if (m_multipleSelection) w->SetSel(index, item->m_selected != 0);
    else if (item->m_selected) w->SetCurSel(index);
  }
  w->UpdateHorizontalExtent();
}

bool CLumivexListBoxObject::InsertIntoControl(int position) {
  CLVXListBox* w = GetListWindow();
  const CListBoxItem* item = m_items.GetItem(position);
  // The item is already in the list, so a window that held all the others has one entry fewer:
  // with 5 items it must show 4. A selected item is turned down because this path sets no
  // selection, which RefillControl does.
  if (w == nullptr || item == nullptr || w->GetCount() != m_items.GetCount() - 1 || item->m_selected) return false;
  const int index = w->InsertString(position - 1, item->m_text);
  if (index < 0) return false;
  if (m_listType != 0) w->SetCheck(index, item->m_checkState);
  // The extent only grows, which spares measuring the other entries: at 123, a new entry needing
  // 90 leaves it at 123.
  if (m_hScrollbar) w->SetHorizontalExtent(std::max(w->GetHorizontalExtent(), w->EntryExtent(index)));
  return true;
}

void CLumivexListBoxObject::ReleaseResources() {
  // Makes repeated calls harmless: Draw, other callers and the destructor may all come here, but
  // the control id is given back only once.
  if (!m_pListBox && !m_pCheckListBox) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  for (CLVXListBox* w : {static_cast<CLVXListBox*>(m_pListBox.get()), static_cast<CLVXListBox*>(m_pCheckListBox.get())}) {
    if (w != nullptr && w->IsWindow()) w->DestroyWindow();
  }
  m_pListBox.reset();
  m_pCheckListBox.reset();
}

void CLumivexListBoxObject::OnParentResize(int newWidth, int newHeight) {
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  // The base class works out the new m_rect; comparing it with the old one avoids moving and
  // repainting a window that stays put.
  if (m_rect == old) return;
  for (CLVXListBox* w : {static_cast<CLVXListBox*>(m_pListBox.get()), static_cast<CLVXListBox*>(m_pCheckListBox.get())}) {
    if (w != nullptr && w->IsWindow()) w->MoveWindow(m_rect, true);
  }
}
