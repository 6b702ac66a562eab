/*
 * Applies the keys that check boxes and radio buttons share: the caption reaches a live window
 * during the key walk, while fonts and colours wait for the marks left behind.
 */
#include "script/objects/checkbox/CheckControlActions.h"

bool SetCheckCaption(CPropertyApplier& applier, int index, const PropertyEntry&) {
  auto& o = static_cast<CCheckControlObject&>(applier.Object());
  if (!ReadPropertyString(applier.State(), index, o.m_text)) return false;
  if (o.GetControlWnd(true)) o.GetButton()->SetText(o.m_text, false);
  return true;
}

bool FinishCheckControlKeys(CObjectPropertyWriter& writer, CCheckControlObject& o) {
  const unsigned marks = writer.Marks();
  if (marks & kCheckFontChanged) writer.ReleaseWindowOnRedraw();
  const bool live = o.GetControlWnd(true) != nullptr;
  if ((marks & kCheckColoursChanged) && live) {
    CKTRadioButton* button = o.GetButton();
    button->SetNormalColor(o.m_colorNormal);
    button->SetHighlightColor(o.m_colorHighlight);
    button->SetDisabledColor(o.m_colorDisabled);
    button->SetDownColor(o.m_colorDown);
  }
  // A caption stored without a live window answers false, since no button took it.
  return (marks & kCheckCaptionTaken) && live;
}
