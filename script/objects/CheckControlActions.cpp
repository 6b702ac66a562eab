/*
 * Reads and writes the properties that the check controls share: one function puts an object's
 * values into the result table, the other applies a single key and answers whether it knew it.
 * Both take their colours from one key list, so the names read and written agree. A value goes
 * into the object's field first and reaches the window's button only while there is one.
 */
#include "script/objects/CheckControlActions.h"

#include <array>

namespace {

std::array<ColourPropertyKey, 4> ColourKeys(CCheckControlObject& o) {
  return {{{"ColorNormal", &o.m_colorNormal},
           {"ColorHighlight", &o.m_colorHighlight},
           {"ColorDisabled", &o.m_colorDisabled},
           {"ColorDown", &o.m_colorDown}}};
}

}  // namespace

void PushCheckControlProperties(lua_State* L, CCheckControlObject& o) {
  SetStringField(L, "Text", o.m_text);
  PushFontProperties(L, o.m_font);
  SetIntegerField(L, "TextAlignment", o.m_textAlignment);
  SetIntegerField(L, "ButtonAlignment", o.m_buttonAlignment);
  SetIntegerField(L, "ReadOrder", o.m_readOrder);
  PushColourProperties(L, ColourKeys(o));
}

bool ApplyCheckControlKey(CObjectPropertyWriter& writer, CCheckControlObject& o, const std::string& key, int index,
                          bool& textToWindow) {
  lua_State* L = writer.State();
  if (key == "Text") {
    // The caption is kept even without a window; textToWindow is only ever set here, never
    // cleared.
    if (ReadPropertyString(L, index, o.m_text) && o.GetControlWnd(true)) {
      o.GetButton()->SetText(o.m_text, false);
      textToWindow = true;
    }
    return true;
  }
  bool fontChanged = false;
  if (ApplyFontKey(L, key, index, o.m_font, fontChanged)) {
    // A new font is not handed to the button, as colours are.
    if (fontChanged) writer.ReleaseWindowOnRedraw();
    return true;
  }
  bool colourChanged = false;
  if (!ApplyColourKey(L, key, index, ColourKeys(o), &colourChanged)) return false;
  if (colourChanged && o.GetControlWnd(true)) {
    CKTRadioButton* button = o.GetButton();
    button->SetNormalColor(o.m_colorNormal);
    button->SetHighlightColor(o.m_colorHighlight);
    button->SetDisabledColor(o.m_colorDisabled);
    button->SetDownColor(o.m_colorDown);
  }
  return true;
}
