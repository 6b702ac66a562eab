/*
 * Stores and shows a check box whose visible part is a child window. The first Draw with a live
 * page window creates it, and later ones move it when the rectangle changed and apply visibility.
 * While that window lives it answers for the checked state; the stored field sets it up and
 * answers otherwise.
 */
#include "objects/forms/CheckBoxObject.h"

#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"

IMPLEMENT_SERIAL(CLumivexCheckBoxObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeCheckBoxKind() {
  return DescribeKindClass<CLumivexCheckBoxObject>(
      WindowedKind(kKindCheckBox, kRoleFlagsReachWindow | kRoleTakesFocus, {5000, 5199, false}));
}

CLVXCheckBox::CLVXCheckBox(CLumivexCheckBoxObject* owner) : CCheckControlWindow(true, owner) {}

CLumivexCheckBoxObject::CLumivexCheckBoxObject()
    : CCheckControlObject(kKindCheckBox, "CheckBox") {}

void CLumivexCheckBoxObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  // The order of this list is the record's layout, so moving a field would misread stored
  // projects.
  lvx::record::IoFields(ar, m_text, m_colorNormal, m_colorHighlight, m_colorDown, m_colorDisabled, m_textAlignment,
                        m_buttonAlignment, m_readOrder, m_checked, StoredSounds{m_sounds, SoundLayout::kFilesThenModes},
                        m_font);
}

void CLumivexCheckBoxObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip* tips, int) {
  if (!m_window) {
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    if (!CreateButton(pageWnd, std::make_unique<CLVXCheckBox>(this))) return;
    // CreateButton does not pass the checked state on, so the new window gets it here.
    m_window->SetCheckedState(m_checked);
    SetVisible(m_visible);
  } else if (m_window->IsWindow()) {
    // Comparing with the last rectangle spares the window a move on every repaint.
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
