/*
 * Holds the settings of a themed button and drives the window that shows them. Draw makes the
 * window once and ApplyProperties fills it from the fields; later setters store their value, and
 * some also forward it to a live window. In the other direction the window's callbacks reach the
 * object through its owner pointer, to play sounds and fire script events. Alignments, relation,
 * theme and style are forced into range both when set and when loaded.
 */
#include "objects/forms/xButtonObject.h"

#include "objects/base/ObjectKinds.h"
#include "platform/ui/paint/font.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexxButtonObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribexButtonKind() {
  // No id range is given, since the windows of this kind share the fixed kxButtonControlId.
  return DescribeKindClass<CLumivexxButtonObject>(WindowedKind(kKindXButton, kRoleFlagsReachWindow | kRoleTakesFocus));
}

// ---- the window ----

void CxButton::OnClicked() {
  if (m_pOwner == nullptr) return;
  // True picks the click sound; OnMouseEnter passes false for the hover sound.
  m_pOwner->PlaySound(true);
  m_pOwner->FireEvent("On Click", ThisPrefix(m_pOwner->GetName()));
}

void CxButton::OnRightClicked() {
  if (m_pOwner != nullptr) m_pOwner->FireEvent("On Right-Click", ThisPrefix(m_pOwner->GetName()));
}

void CxButton::OnMouseEnter() {
  if (m_pOwner == nullptr) return;
  // Without a display host the cursor is left alone, but the sound and the event still follow.
  if (IObjectDisplayHost* host = m_pOwner->DisplayHost()) host->SetObjectCursor(this, m_pOwner->GetCursor());
  m_pOwner->PlaySound(false);
  m_pOwner->FireEvent("On Enter", ThisPrefix(m_pOwner->GetName()));
}

void CxButton::OnMouseExit() {
  if (m_pOwner != nullptr) m_pOwner->FireEvent("On Leave", ThisPrefix(m_pOwner->GetName()));
}

void CxButton::OnHyperlink(const std::string& text) {
  if (m_pOwner == nullptr) return;
  // The link's text is a value: escaped into its string literal, never spliced in as code.
  m_pOwner->FireEvent("On Hyperlink",
                      EventPrefix("local this=\"%s\";local e_Hyperlink=\"%s\";", {m_pOwner->GetName(), text}));
}

// ---- the object ----

CLumivexxButtonObject::CLumivexxButtonObject() {
  m_kind = kKindXButton;
  m_rect = Rect{0, 0, 75, 23};
  m_font.m_face = "Microsoft Sans Serif";
  m_font.m_height = -11;
  m_font.m_weight = 700;
  AddDefaultEvents(m_events);
}

// Inside a destructor this call binds to this class's own ReleaseResources, whatever a derived
// class overrides.
CLumivexxButtonObject::~CLumivexxButtonObject() { ReleaseResources(); }

void CLumivexxButtonObject::AddDefaultEvents(EventList& events) {
  for (const char* name : {"On Click", "On Right-Click", "On Enter", "On Leave"}) EnsureEvent(events, name, "", false);
  EnsureEvent(events, "On Hyperlink", "string e_Hyperlink", false);
}

void CLumivexxButtonObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_text, m_textColor, lvx::record::Byte{m_markup}, m_imageFile, m_textAlignment,
                        m_imageAlignment, m_relation, m_theme, m_style, m_toggleState, m_font,
                        StoredSounds{m_sounds, SoundLayout::kFilesThenModes});
  if (ar.IsLoading()) {
    // The five from text alignment to style pass the setters' checks.
    SetTextAlignment(m_textAlignment);
    SetImageAlignment(m_imageAlignment);
    SetImageTextRelation(m_relation);
    SetTheme(m_theme);
    // Set directly, because SetStyle would also drive a live button. A stored 7 becomes 0, a plain
    // button.
    m_style = m_style == 1 ? 1 : 0;
  }
}

std::uint32_t CLumivexxButtonObject::AlignmentToButtonStyle(int index) {
  static const std::uint32_t kRows[3] = {ui::BS_VCENTER, ui::BS_TOP, ui::BS_BOTTOM};
  static const std::uint32_t kColumns[3] = {ui::BS_LEFT, ui::BS_RIGHT, ui::BS_CENTER};
  // Brings the index into 0..8 first, so the divisions below stay inside both tables. Index 5
  // gives row 1 and column 2, top and centred; index 12 is replaced by 2, which is centred both
  // ways.
  index = SetAlignmentValue(index);
  return kRows[index / 3] | kColumns[index % 3];
}

ui::Window* CLumivexxButtonObject::GetControlWnd(bool onlyIfValid) {
  if (onlyIfValid && !IsControlValid()) return nullptr;
  return m_button.get();
}

void CLumivexxButtonObject::SetText(const std::string& text, bool apply) {
  m_text = text;
  // With apply false a live button keeps its old caption until ApplyProperties runs again.
  if (apply && IsControlValid()) m_button->SetCaption(text);
}

void CLumivexxButtonObject::SetButtonImage(const std::string& path) {
  m_imageFile = path;
  if (IsControlValid()) {
    IObjectProjectHost* host = ProjectHost();
    // The field keeps the path as given; only the window gets the resolved one. An empty path is
    // passed on unresolved, and without a host the path is used as it stands.
    m_button->SetImage(path.empty() ? path : host ? host->ResolveProjectPath(path) : path);
  }
}

void CLumivexxButtonObject::SetStyle(int value) {
  m_style = value == 1 ? 1 : 0;
  if (!IsControlValid()) return;
  m_button->SetToggleMode(m_style == 1);
  if (m_style == 1) m_button->SetChecked(m_toggleState == 1);
}

int CLumivexxButtonObject::GetToggleState() const {
  // In toggle mode the live window's check counts, not the field, which holds the last value
  // stored.
  if (IsControlValid() && m_button->IsToggleMode()) return m_button->IsChecked() ? 1 : 0;
  return m_toggleState;
}

void CLumivexxButtonObject::SetToggleState(int value) {
  m_toggleState = value;
  if (IsControlValid() && m_style == 1) m_button->SetChecked(value == 1);
}

void CLumivexxButtonObject::Draw(ui::Window* pPageWnd, ui::DC*, ui::ToolTip*, int) {
  if (m_button && m_button->IsWindow()) {
    if (m_button->GetRectInParent() != m_rect) {
      // Moved without repainting, then invalidated, so the button is painted once at its new
      // place.
      m_button->MoveWindow(m_rect, false);
      m_button->Invalidate();
    }
    return;
  }
  if (pPageWnd == nullptr) return;
  // Also reached when the button object exists but its window is gone; the old object is replaced.
  m_button = std::make_unique<CxButton>(this);
  if (!m_button->Create(pPageWnd, m_rect, kxButtonControlId, m_visible, !m_enabled)) {
    // Dropping the failed button lets the next Draw try again.
    ReleaseResources();
    return;
  }
  m_button->SetWindowText("xWindow");
  ApplyProperties();
  SetVisible(m_visible);
}

void CLumivexxButtonObject::ApplyProperties() {
  if (!IsControlValid()) return;
  CxButton& b = *m_button;
  b.SetCaption(m_text);
  ui::Font font;
  m_font.CreateFont(&font, 0);
  b.SetButtonFont(font);
  b.SetTextColor(m_textColor);
  b.SetMarkup(m_markup != 0);
  IObjectProjectHost* host = ProjectHost();
  b.SetImage(m_imageFile.empty() ? m_imageFile : host ? host->ResolveProjectPath(m_imageFile) : m_imageFile);
  b.SetTextAlignment(AlignmentToButtonStyle(m_textAlignment));
  b.SetImageAlignment(AlignmentToButtonStyle(m_imageAlignment));
  b.SetRelation(m_relation);
  b.SetTheme(m_theme);
  if (m_style == 1) {
    b.SetToggleMode(true);
    b.SetChecked(m_toggleState == 1);
  } else {
    b.SetChecked(false);
  }
  if (host && host->IsRightToLeft()) b.SetRightToLeft(true);
}

void CLumivexxButtonObject::ReleaseResources() {
  if (!m_button) return;
  // The native window goes first, while the object that handles its messages still exists.
  if (m_button->IsWindow()) m_button->DestroyWindow();
  m_button.reset();
}

void CLumivexxButtonObject::OnParentResize(int newWidth, int newHeight) {
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  // The base call may have changed m_rect; the window follows at once instead of waiting for the
  // next Draw.
  if (m_rect != old && IsControlValid()) m_button->MoveWindow(m_rect, true);
}
