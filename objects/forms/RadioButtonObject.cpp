/*
 * Keeps the state of one radio button in its object and mirrors it in a button window that the
 * first Draw makes. Setters store the value first and touch the window only while it is live, so
 * they also work before it exists. A click or arrow key changes nothing by itself: the window
 * sends a notice through its owner to the container, which answers for the whole group.
 */
#include "objects/forms/RadioButtonObject.h"

#include <cstdint>

#include "objects/base/ObjectKinds.h"

IMPLEMENT_SERIAL(CLumivexRadioButtonObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeRadioButtonKind() {
  return DescribeKindClass<CLumivexRadioButtonObject>(
      WindowedKind(kKindRadioButton, kRoleFlagsReachWindow | kRoleTakesFocus | kRoleRadioButton, {4600, 4799, true}));
}

CLumivexRadioButtonObject::CLumivexRadioButtonObject()
    : CCheckControlObject(kKindRadioButton, "RadioButton") {}

void CLumivexRadioButtonObject::Serialize(CArchive& ar) {
  // Calls the base object directly, so the inherited check-control fields are listed here in this
  // kind's own order. The list serves loading and saving alike, and its order is the record's
  // layout.
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_group, m_value, m_checked, m_text, m_font, m_textAlignment, m_buttonAlignment,
                        m_readOrder, m_colorNormal, m_colorHighlight, m_colorDown, m_colorDisabled,
                        StoredSounds{m_sounds, SoundLayout::kModeThenFile});
}

void CLumivexRadioButtonObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip*, int) {
  if (!m_window) {
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    if (!CreateButton(pageWnd, std::make_unique<CLVXRadioButton>(this))) return;
    // A checked record checks itself through its group, sparing the buttons still without a
    // window: each applies its own record when made, so of several checked records of a group the
    // one made last, the first in the list (the windows are made tail first), keeps the check.
    if (m_checked != 0 && m_window->GetCheck() == 0)
      NotifyContainer(ObjectNoticeCode::kRadioChecked, kRadioCheckAsMade);
    // The notice hands control to the container, so the window is tested again before it is used.
    if (m_window) SetVisible(m_visible);
    return;
  }
  if (m_window->IsWindow() && m_window->GetLastRect() != m_rect) {
    m_window->SetLastRect(m_rect);
    m_window->MoveWindow(m_rect, true);
  }
}

void CLumivexRadioButtonObject::SetChecked(int checked) {
  m_checked = checked;
  if (m_window && m_window->IsWindow()) m_window->SetCheck(checked);
}

void CLumivexRadioButtonObject::SetButtonAlignment(int alignment) {
  m_buttonAlignment = alignment;
  // A value other than 0 or 1 is still stored, but the window keeps its style.
  if (!m_window || !m_window->IsWindow() || (alignment != 0 && alignment != 1)) return;
  const std::uint32_t style = m_window->GetButtonStyle();
  m_window->SetButtonStyle(alignment == 1 ? style | BS_LEFTTEXT : style & ~BS_LEFTTEXT);
}

void CLumivexRadioButtonObject::SetTextAlignment(int alignment) {
  m_textAlignment = alignment;
  if (!m_window || !m_window->IsWindow() || alignment < 0 || alignment > 2) return;
  static const std::uint32_t kBits[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so clearing it removes all three alignments before
  // the new one goes in.
  m_window->SetButtonStyle((m_window->GetButtonStyle() & ~BS_CENTER) | kBits[alignment]);
}

// ---- the window ----

CLVXRadioButton::CLVXRadioButton(CLumivexRadioButtonObject* owner) : CCheckControlWindow(false, owner) {}

void CLVXRadioButton::ApplyCheck() {
  if (GetCheck() != 0 || m_owner == nullptr) return;
  // Sent without kRadioCheckAsMade, which marks the check that Draw applies to a new window.
  m_owner->NotifyContainer(ObjectNoticeCode::kRadioChecked);
}

void CLVXRadioButton::OnArrowKey(ui::UINT vk) {
  if (m_owner != nullptr) m_owner->NotifyContainer(ObjectNoticeCode::kRadioArrowKey, static_cast<int>(vk));
}
