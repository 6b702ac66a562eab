#include "objects/forms/CheckBoxObject.h"

#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"

IMPLEMENT_SERIAL(CLumivexCheckBoxObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {
std::unique_ptr<CLumivexBaseObject> CreateCheckBox() { return std::make_unique<CLumivexCheckBoxObject>(); }
}  // namespace

ObjectKind DescribeCheckBoxKind() {
  ObjectKind kind;
  kind.code = kKindCheckBox;
  kind.archiveClass = RUNTIME_CLASS(CLumivexCheckBoxObject);
  kind.paintPass = ObjectPaintPass::kWindowed;
  kind.releaseRule = ObjectReleaseRule::kAlsoInWindowedMode;
  kind.roles = kRoleFlagsReachWindow | kRoleTakesFocus;
  kind.scriptCreatable = true;
  kind.controlIds = {5000, 5199, false};
  kind.create = &CreateCheckBox;
  return kind;
}

CLVXCheckBox::CLVXCheckBox(CLumivexCheckBoxObject* owner) : CCheckControlWindow(true, owner) {}

CLumivexCheckBoxObject::CLumivexCheckBoxObject()
    : CCheckControlObject(kKindCheckBox, "CheckBox") {}

void CLumivexCheckBoxObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_text);
  std::int32_t ints[] = {static_cast<std::int32_t>(m_colorNormal),
                         static_cast<std::int32_t>(m_colorHighlight),
                         static_cast<std::int32_t>(m_colorDown),
                         static_cast<std::int32_t>(m_colorDisabled),
                         m_textAlignment,
                         m_buttonAlignment,
                         m_readOrder,
                         m_checked};
  for (auto& v : ints) ar.Io(v);
  ar.Io(m_highlightSoundFile);
  ar.Io(m_clickSoundFile);
  std::int32_t modes[] = {m_highlightSoundMode, m_clickSoundMode};
  for (auto& v : modes) ar.Io(v);
  m_font.Serialize(ar);
  if (ar.IsLoading()) {
    m_colorNormal = static_cast<COLORREF>(ints[0]);
    m_colorHighlight = static_cast<COLORREF>(ints[1]);
    m_colorDown = static_cast<COLORREF>(ints[2]);
    m_colorDisabled = static_cast<COLORREF>(ints[3]);
    m_textAlignment = ints[4];
    m_buttonAlignment = ints[5];
    m_readOrder = ints[6];
    m_checked = ints[7];
    m_highlightSoundMode = modes[0];
    m_clickSoundMode = modes[1];
  }
}

void CLumivexCheckBoxObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip* tips, int) {
  if (!m_window) {
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    if (!CreateButton(pageWnd, std::make_unique<CLVXCheckBox>(this))) return;
    m_window->SetCheckedState(m_checked);
    SetVisible(m_visible);
  } else if (m_window->IsWindow()) {
    if (m_window->GetLastRect() != m_rect) {
      m_window->SetLastRect(m_rect);
      m_window->MoveWindow(m_rect, true);
    }
    SetVisible(m_visible);
  }
  if (tips != nullptr && m_toolId != -1) UpdateObjectTool(tips, *this, m_visible);
}

void CLumivexCheckBoxObject::SetChecked(int checked) {
  m_checked = checked;
  if (m_window && m_window->IsWindow()) m_window->SetCheck(checked);
}

int CLumivexCheckBoxObject::GetChecked() const {
  return m_window && m_window->IsWindow() ? m_window->GetCheck() : m_checked;
}
