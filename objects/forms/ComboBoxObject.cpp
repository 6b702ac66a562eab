/*
 * Keeps a combo box's entries in one of two places, the control window while it exists and the
 * stored item list otherwise, and lets callers work on them without knowing which. Draw makes the
 * window on first use and fills it from the list; ReleaseResources copies the entries back before
 * it destroys the window. The entry methods therefore test IsControlValid first and take one road
 * or the other, both with indexes from 0. On the event side, keys on the control itself and the
 * focus fire directly, while selection changes and keys in the edit field wait for a message the
 * window posts to itself.
 */
#include "objects/forms/ComboBoxObject.h"

#include <algorithm>

#include "objects/base/ControlEvents.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "platform/base/text.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/app/keys.h"

using lvx::base::Point;
using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexComboBoxObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// The key declarations; the object's name follows them in these events.
std::string KeyPrefix(ui::UINT vk) {
  // The modifiers are read when this runs, so OnEditKeyDown builds its prefix at once: by the time
  // its posted message arrives, Ctrl or Shift may be up again.
  const KeyModifiers m = CurrentKeyModifiers();
  return KeyEventPrefix("e_Key", static_cast<int>(vk), m.ctrl, m.alt, m.shift);
}
}  // namespace

ObjectKind DescribeComboBoxKind() {
  ObjectKind kind = WindowedKind(
      kKindComboBox,
      kRoleFlagsReachWindow | kRoleTakesFocus | kRoleFocusInChild | kRoleHitByControlWindow | kRoleTextFromControl,
      {4000, 4199, true});
  kind.recordClasses = {RUNTIME_CLASS(CListBoxItem)};
  return DescribeKindClass<CLumivexComboBoxObject>(kind);
}

// ---- the window ----

void CKTComboBox::FireSelectEvent() {
  if (m_pOwner == nullptr) return;
  m_pOwner->FireEvent("On Select", EventPrefix("local e_Selection=%d;local this=\"%s\"",
                                               {GetCurSel() + 1, m_pOwner->GetName()}));
}

// Runs once the control has finished the selection change.
void CKTComboBox::OnSelChange() { PostMessage(WM_TIMER, IDT_COMBOSELECT, 0); }

// Passes the object's line count on again after each closing, so a changed m_linesToDisplay
// reaches the window even when nobody called SetDropDownHeight.
void CKTComboBox::OnCloseUp() {
  if (m_pOwner != nullptr) m_pOwner->SetDropDownHeight(m_pOwner->m_linesToDisplay);
}

void CKTComboBox::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  if (m_pOwner == nullptr) return;
  // The Tab step can run another object's script, which may release this window. The rest of the
  // method uses this local and not the member.
  CLumivexComboBoxObject* owner = m_pOwner;
  // Lasts to the end of the method, so it spans both the Tab step and the event after it.
  CObjectDispatchScope dispatch(owner->GetContainer());
  if (vk == static_cast<ui::UINT>(VK_TAB)) TabToNextObject(*owner, !ui::IsKeyDown(VK_SHIFT));
  // Every key, Tab included, fires at once.
  owner->FireEvent("On Key", KeyPrefix(vk) + EventPrefix(";local this=\"%s\"", {owner->GetName()}));
}

// Combinations with Alt arrive as system keys; sharing the handler lets them fire "On Key" as
// well.
void CKTComboBox::OnSysKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) { OnKeyDown(vk, repeat, flags); }

void CKTComboBox::OnEditKeyDown(ui::UINT vk, bool) {
  if (m_pOwner == nullptr) return;
  if (vk == static_cast<ui::UINT>(VK_TAB)) TabToNextObject(*m_pOwner, !ui::IsKeyDown(VK_SHIFT));
  // A later key before the posted message overwrites this one: one event for the last.
  m_pendingKeyPrefix = KeyPrefix(vk);
  PostMessage(WM_TIMER, IDT_COMBOKEY, 0);
}

void CKTComboBox::OnSetFocus() {
  if (m_pOwner != nullptr) m_pOwner->FireEvent("On Focus", ThisPrefix(m_pOwner->GetName()));
}

void CKTComboBox::OnTimer(ui::UINT id) {
  if (m_pOwner == nullptr) return;
  if (id == IDT_COMBOSELECT) {
    FireSelectEvent();
  } else if (id == IDT_COMBOKEY && !m_pendingKeyPrefix.empty()) {
    // The prefix is copied and the member cleared before the script runs. Two quick keys post two
    // messages: the first fires the event for the later key, the second finds the member empty and
    // fires nothing.
    const std::string prefix = m_pendingKeyPrefix + EventPrefix(";local this=\"%s\"", {m_pOwner->GetName()});
    m_pendingKeyPrefix.clear();
    m_pOwner->FireEvent("On Key", prefix);
  }
}

// ---- the object ----

CLumivexComboBoxObject::CLumivexComboBoxObject() {
  m_kind = kKindComboBox;
  AddDefaultEvents(m_events);
}

// The window holds a bare pointer to this object, so it has to be gone before the object is.
CLumivexComboBoxObject::~CLumivexComboBoxObject() { ReleaseResources(); }

void CLumivexComboBoxObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On Select", "number e_Selection", false);
  EnsureEvent(events, "On Key", "number e_Key, table e_Modifiers", false);
  EnsureEvent(events, "On Focus", "", false);
}

// The order of the fields is the record format: moving one makes stored records unreadable. Only
// m_items is written, so entries living in the window get into the record through
// SaveItemsFromControl.
void CLumivexComboBoxObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_sort, m_linesToDisplay, m_comboStyle, m_textColor, m_backgroundColor, m_readOrder,
                        m_reservedText, m_font, m_items);
}

ui::Window* CLumivexComboBoxObject::GetControlWnd(bool onlyIfValid) {
  if (onlyIfValid && !IsControlValid()) return nullptr;
  return m_pComboBox.get();
}

void CLumivexComboBoxObject::ShowControl(bool show) {
  if (IsControlValid()) m_pComboBox->ShowWindow(show ? ui::Show::Show : ui::Show::Hide);
}

// Later calls move the control only when its place differs from m_rect. The height comes from the
// field itself, so a changed bottom edge does not stretch the control.
void CLumivexComboBoxObject::Draw(ui::Window* pPageWnd, ui::DC*, ui::ToolTip*, int) {
  if (!m_pComboBox) CreateControl(pPageWnd);
  else if (IsControlValid() && m_pComboBox->GetRectInParent() != m_rect)
    m_pComboBox->MoveWindow(Rect{m_rect.left, m_rect.top, m_rect.right, m_rect.top + m_pComboBox->GetFieldHeight()});
  ShowControl(m_visible);
}

void CLumivexComboBoxObject::CreateControl(ui::Window* pageWnd) {
  // Never on a parent that is gone: the control would outlive it.
  if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
  m_controlId = AllocateControlId(ControlHost(), GetKind());
  ui::ComboBoxStyle style;
  style.editable = m_comboStyle == 1;
  style.sort = m_sort != 0;
  style.rightToLeft = m_readOrder != 0;
  style.disabled = !m_enabled;
  m_pComboBox = std::make_unique<CKTComboBox>(this, false);
  if (!m_pComboBox->Create(pageWnd, m_rect, m_controlId, style)) {
    // With the pointer empty and the id given back, a failed creation leaves no trace and the next
    // Draw tries again.
    m_pComboBox.reset();
    ReleaseControlId(ControlHost(), GetKind(), m_controlId);
    return;
  }
  // Hidden while it is filled and sized; Draw then shows it or not according to m_visible.
  m_pComboBox->ShowWindow(ui::Show::Hide);
  m_pComboBox->m_textColor = m_textColor;
  m_pComboBox->m_backgroundColor = m_backgroundColor;
  m_pComboBox->SetColors(m_textColor, m_backgroundColor);
  if (!m_pComboBox->m_fontSet) {
    ui::Font font;
    m_font.CreateFont(&font, 0);
    m_pComboBox->SetComboFont(font);
    m_pComboBox->m_fontSet = true;
  }
  RefillControl();
  SetDropDownHeight(m_linesToDisplay);
  // The object takes the height the combo box really has.
  const Rect real{m_rect.left, m_rect.top, m_rect.right, m_rect.top + m_pComboBox->GetFieldHeight()};
  // A rectangle from top 50 to bottom 200 with a field height of 24 ends up as 50 to 74, in the
  // window and in m_rect alike. The font must be set by then, as the height is measured with it.
  m_pComboBox->MoveWindow(real, true);
  m_rect = real;
}

void CLumivexComboBoxObject::SetDropDownHeight(int lines) {
  if (IsControlValid()) m_pComboBox->SetVisibleLines(lines);
}

void CLumivexComboBoxObject::RefillControl() {
  if (!IsControlValid()) return;
  CKTComboBox& w = *m_pComboBox;
  w.ResetContent();
  bool selected = false;
  for (const auto& item : m_items.Items()) {
    // A sorting control chooses the place itself, so the data text must go to the index returned
    // here and not to the loop's position. An entry the control refuses is skipped.
    const int index = w.AddString(item->m_text);
    if (index < 0) continue;
    w.SetItemData(index, item->m_data);
    // If several stored entries are marked, the last one wins, which agrees with GetSelection
    // searching the list from its end.
    if (item->m_selected) {
      w.SetCurSel(index);
      selected = true;
    }
  }
  // A drop-down list has no text of its own to show, so it falls back to the first entry; an
  // editable field may stay without a selection.
  if (!selected && m_comboStyle == 0) w.SetCurSel(0);
}

void CLumivexComboBoxObject::SaveItemsFromControl() {
  // Leaving before the list is cleared matters: once the window is gone, the stored list is the
  // only copy of the entries.
  if (!IsControlValid()) return;
  const CKTComboBox& w = *m_pComboBox;
  const int selection = w.GetCurSel();
  m_items.ClearObList();
  for (int i = 0; i < w.GetCount(); ++i) {
    auto item = std::make_unique<CListBoxItem>(w.GetLBText(i), w.GetItemData(i).value_or(""), 0);
    item->m_selected = i == selection ? 1 : 0;
    m_items.Append(std::move(item));
  }
}

void CLumivexComboBoxObject::ReleaseResources() {
  if (!m_pComboBox) return;
  // Must come before DestroyWindow, because the entries can be read only from a living window.
  SaveItemsFromControl();
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  if (m_pComboBox->IsWindow()) m_pComboBox->DestroyWindow();
  m_pComboBox.reset();
}

bool CLumivexComboBoxObject::HitTest(Point pt) {
  if (!CLumivexBaseObject::HitTest(pt) || !IsControlValid()) return false;
  ui::Window* page = m_pComboBox->GetParent();
  if (page == nullptr || !page->IsWindow()) return false;
  const Rect r = m_pComboBox->GetRectInParent();
  // The right and bottom edges lie outside: with left 10 and right 110, x = 109 hits and x = 110
  // does not.
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

void CLumivexComboBoxObject::OnParentResize(int newWidth, int newHeight) {
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != old && IsControlValid()) m_pComboBox->MoveWindow(m_rect, true);
}

// ---- the entries on either road ----

int CLumivexComboBoxObject::EntryCount() const {
  return IsControlValid() ? m_pComboBox->GetCount() : m_items.GetCount();
}

// The stored list counts from 1 and these methods from 0, hence the shift: index 0 reads item 1.
std::string CLumivexComboBoxObject::EntryText(int index) const {
  return IsControlValid() ? m_pComboBox->GetLBText(index) : m_items.GetItemText(index + 1);
}

std::optional<std::string> CLumivexComboBoxObject::EntryData(int index) const {
  if (IsControlValid()) return m_pComboBox->GetItemData(index);
  // The sign is tested before the shift, so that -1 does not reach the list as 0.
  if (const CListBoxItem* item = index >= 0 ? m_items.GetItem(index + 1) : nullptr) return item->m_data;
  return std::nullopt;
}

bool CLumivexComboBoxObject::SetEntryData(int index, std::optional<std::string> data) {
  if (IsControlValid()) return m_pComboBox->SetItemData(index, std::move(data));
  CListBoxItem* item = index >= 0 ? m_items.GetItem(index + 1) : nullptr;
  if (item == nullptr) return false;
  // The stored list has no way to say "no data", so a missing text becomes an empty one.
  item->m_data = data.value_or("");
  return true;
}

int CLumivexComboBoxObject::AddEntry(const std::string& text) {
  if (IsControlValid()) return m_pComboBox->AddString(text);
  int at = m_items.GetCount();
  if (m_sort) {
    // As the window sorts: before the first entry that is greater, ignoring case.
    const std::string key = lvx::base::ToUpper(text);
    const auto& items = m_items.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The strict comparison puts an entry after those equal to it. Adding "orange" to "apple",
      // "Pear" stops at index 1, since ORANGE is less than PEAR.
      if (key < lvx::base::ToUpper(items[i]->m_text)) {
        at = static_cast<int>(i);
        break;
      }
    }
  }
  return InsertEntry(at == m_items.GetCount() ? -1 : at, text);
}

int CLumivexComboBoxObject::InsertEntry(int index, const std::string& text) {
  if (IsControlValid()) return m_pComboBox->InsertString(index, text);
  // -1 passes unchanged as "at the end"; other indexes shift by one. Index 2 goes in as position
  // 3, and the returned 3 goes back out as 2.
  const int position = m_items.InsertItem(index == -1 ? -1 : index + 1, text, "", 0);
  return position == -1 ? -1 : position - 1;
}

int CLumivexComboBoxObject::DeleteEntry(int index) {
  if (IsControlValid()) return m_pComboBox->DeleteString(index);
  if (index < 0 || index >= m_items.GetCount()) return -1;
  m_items.DeleteItem(index + 1);
  return m_items.GetCount();
}

int CLumivexComboBoxObject::GetSelection() const {
  if (IsControlValid()) return m_pComboBox->GetCurSel();
  const auto& items = m_items.Items();
  for (std::size_t i = items.size(); i-- > 0;)
    if (items[i]->m_selected) return static_cast<int>(i);
  // A drop-down list shows its first entry once made.
  return m_comboStyle == 0 && !items.empty() ? 0 : -1;
}

int CLumivexComboBoxObject::SetSelection(int index) {
  if (IsControlValid()) return m_pComboBox->SetCurSel(index);
  // A missing entry is turned away before anything is deselected, so the old selection stays.
  if (index != -1 && (index < 0 || index >= m_items.GetCount())) return -1;
  // Clearing all marks first keeps at most one entry selected in the list.
  m_items.DeselectItem(-1);
  if (index == -1) return -1;
  m_items.SelectItem(index + 1);
  return index;
}

void CLumivexComboBoxObject::ResetEntries() {
  if (IsControlValid()) m_pComboBox->ResetContent();
  else m_items.ClearObList();
}
