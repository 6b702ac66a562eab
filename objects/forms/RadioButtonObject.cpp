#include "objects/forms/RadioButtonObject.h"

#include <cstdint>

#include "objects/base/ObjectKinds.h"

IMPLEMENT_SERIAL(CLumivexRadioButtonObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {
std::unique_ptr<CLumivexBaseObject> CreateRadioButton() { return std::make_unique<CLumivexRadioButtonObject>(); }
}  // namespace

ObjectKind DescribeRadioButtonKind() {
  ObjectKind kind;
  kind.code = kKindRadioButton;
  kind.archiveClass = RUNTIME_CLASS(CLumivexRadioButtonObject);
  kind.paintPass = ObjectPaintPass::kWindowed;
  kind.releaseRule = ObjectReleaseRule::kAlsoInWindowedMode;
  kind.roles = kRoleFlagsReachWindow | kRoleTakesFocus | kRoleRadioButton;
  kind.scriptCreatable = true;
  kind.controlIds = {4600, 4799, true};
  kind.create = &CreateRadioButton;
  return kind;
}

CLumivexRadioButtonObject::CLumivexRadioButtonObject()
    : CCheckControlObject(kKindRadioButton, "RadioButton") {}

void CLumivexRadioButtonObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_group);
  ar.Io(m_value);
  std::int32_t checked = m_checked;
  ar.Io(checked);
  ar.Io(m_text);
  m_font.Serialize(ar);
  std::int32_t ints[] = {m_textAlignment,
                         m_buttonAlignment,
                         m_readOrder,
                         static_cast<std::int32_t>(m_colorNormal),
                         static_cast<std::int32_t>(m_colorHighlight),
                         static_cast<std::int32_t>(m_colorDown),
                         static_cast<std::int32_t>(m_colorDisabled)};
  for (auto& v : ints) ar.Io(v);
  std::int32_t highlightMode = m_highlightSoundMode;
  ar.Io(highlightMode);
  ar.Io(m_highlightSoundFile);
  std::int32_t clickMode = m_clickSoundMode;
  ar.Io(clickMode);
  ar.Io(m_clickSoundFile);
  if (ar.IsLoading()) {
    m_checked = checked;
    m_textAlignment = ints[0];
    m_buttonAlignment = ints[1];
    m_readOrder = ints[2];
    m_colorNormal = static_cast<COLORREF>(ints[3]);
    m_colorHighlight = static_cast<COLORREF>(ints[4]);
    m_colorDown = static_cast<COLORREF>(ints[5]);
    m_colorDisabled = static_cast<COLORREF>(ints[6]);
    m_highlightSoundMode = highlightMode;
    m_clickSoundMode = clickMode;
  }
}

void CLumivexRadioButtonObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip*, int) {
  if (!m_window) {
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    if (!CreateButton(pageWnd, std::make_unique<CLVXRadioButton>(this))) return;
    // A checked record checks itself through its group: the first window made wins.
    if (m_checked != 0) m_window->ApplyCheck();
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
  if (!m_window || !m_window->IsWindow() || (alignment != 0 && alignment != 1)) return;
  const std::uint32_t style = m_window->GetButtonStyle();
  m_window->SetButtonStyle(alignment == 1 ? style | BS_LEFTTEXT : style & ~BS_LEFTTEXT);
}

void CLumivexRadioButtonObject::SetTextAlignment(int alignment) {
  m_textAlignment = alignment;
  if (!m_window || !m_window->IsWindow() || alignment < 0 || alignment > 2) return;
  static const std::uint32_t kBits[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  m_window->SetButtonStyle((m_window->GetButtonStyle() & ~BS_CENTER) | kBits[alignment]);
}

// ---- the window ----

CLVXRadioButton::CLVXRadioButton(CLumivexRadioButtonObject* owner) : CCheckControlWindow(false, owner) {}

void CLVXRadioButton::ApplyCheck() {
  if (GetCheck() != 0 || m_owner == nullptr) return;
  m_owner->NotifyContainer(ObjectNoticeCode::kRadioChecked);
}

void CLVXRadioButton::OnArrowKey(ui::UINT vk) {
  if (m_owner != nullptr) m_owner->NotifyContainer(ObjectNoticeCode::kRadioArrowKey, static_cast<int>(vk));
}
