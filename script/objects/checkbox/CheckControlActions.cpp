#include "script/objects/checkbox/CheckControlActions.h"

void PushCheckControlProperties(lua_State* L, CCheckControlObject& o) {
  SetStringField(L, "Text", o.m_text);
  PushFontProperties(L, o.m_font);
  SetIntegerField(L, "TextAlignment", o.m_textAlignment);
  SetIntegerField(L, "ButtonAlignment", o.m_buttonAlignment);
  SetIntegerField(L, "ReadOrder", o.m_readOrder);
  PushColourProperties(L, LookColourKeys(o));
}

bool ApplyCheckControlKey(CObjectPropertyWriter& writer, CCheckControlObject& o, const std::string& key, int index,
                          bool& textToWindow) {
  lua_State* L = writer.State();
  if (key == "Text") {
    if (ReadPropertyString(L, index, o.m_text) && o.GetControlWnd(true)) {
      o.GetButton()->SetText(o.m_text, false);
      textToWindow = true;
    }
    return true;
  }
  bool fontChanged = false;
  if (ApplyFontKey(L, key, index, o.m_font, fontChanged)) {
    if (fontChanged) writer.ReleaseWindowOnRedraw();
    return true;
  }
  bool colourChanged = false;
  if (!ApplyColourKey(L, key, index, LookColourKeys(o), &colourChanged)) return false;
  if (colourChanged && o.GetControlWnd(true)) {
    CKTRadioButton* button = o.GetButton();
    button->SetNormalColor(o.m_colorNormal);
    button->SetHighlightColor(o.m_colorHighlight);
    button->SetDisabledColor(o.m_colorDisabled);
    button->SetDownColor(o.m_colorDown);
  }
  return true;
}
