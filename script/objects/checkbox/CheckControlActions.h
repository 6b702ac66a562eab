#pragma once
// What the "CheckBox" and "RadioButton" libraries share: finding their object and the caption
// actions, which the two libraries answer alike.

#include <string>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/forms/CheckControlObject.h"
#include "script/LibraryServices.h"
#include "script/objects/ObjectLibraryCommon.h"

// The named object of the kind in the calling script's container; `code` (1100 or 0) is set as
// the last error when there is none, 0 otherwise.
template <class T>
T* FindCheckControl(lua_State* L, const std::string& name, int kind, int codeWhenMissing = kResultObjectNotFound) {
  CRuntimeDoc* doc = LibraryDocument(L);
  T* object = doc ? dynamic_cast<T*>(doc->FindObject(name, kind, L)) : nullptr;
  SetScriptLastError(L, object ? kResultSuccess : codeWhenMissing);
  return object;
}

// "GetText"(name): the stored caption, an empty string (1100) when not found.
template <class T, int Kind>
int CheckControl_GetText(lua_State* L) {
  T* object = FindCheckControl<T>(L, LuaCheckString(L, 1), Kind);
  const std::string text = object ? object->m_text : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "SetText"(name, text): stores the caption and hands it to a live window, repainted when the
// redraw switch is on. 9999 without a document.
template <class T, int Kind>
int CheckControl_SetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  if (T* object = FindCheckControl<T>(L, name, Kind)) {
    object->m_text = text;
    if (object->GetControlWnd(true)) object->GetButton()->SetText(text, doc->IsRedrawEnabled());
  }
  return 0;
}

// The optional boolean of "SetChecked": absent means true; present it must be a boolean (nil
// included in the check).
inline bool CheckedArgument(lua_State* L) { return lua_gettop(L) < 2 || LuaCheckBoolean(L, 2); }

// "GetProperties" of both kinds: "Text", the font keys, "TextAlignment", "ButtonAlignment",
// "ReadOrder" and the four colours ("Checked" and the radio button's own keys are the kind's).
void PushCheckControlProperties(lua_State* L, CCheckControlObject& o);
// "SetProperties" of both kinds, for the keys they take alike: "Text" (stored, and given to a live
// window without its own repaint: `textToWindow` is set then), the font keys (the window is made
// again at the redraw) and the four colours (stored and handed to a live window, which uses them
// from its next repaint). False when the key is none of them.
bool ApplyCheckControlKey(CObjectPropertyWriter& writer, CCheckControlObject& object, const std::string& key,
                          int index, bool& textToWindow);
