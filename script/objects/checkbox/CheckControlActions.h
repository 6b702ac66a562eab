#pragma once
// What the "CheckBox" and "RadioButton" libraries share: finding their object and the caption
// actions, which the two libraries answer alike.

#include <array>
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

// The keys both kinds take alike. "Text": stored; "SetProperties" also gives it to a live window
// without the window's own repaint. The font keys: "SetProperties" has the window made again at
// the redraw. The four colours: "SetProperties" hands them to a live window, which uses them from
// its next repaint. Their marks tell FinishCheckControlKeys what to do after the keys.
enum : unsigned { kCheckCaptionTaken = 1u << 0, kCheckFontChanged = 1u << 1, kCheckColoursChanged = 1u << 2 };
bool SetCheckCaption(CPropertyApplier& applier, int index, const PropertyEntry& entry);
template <typename Kind>
constexpr std::array<PropertyEntry, 2> CheckCaptionProperties() {
  using K = KindProperties<Kind>;
  return {{K::template String<&Kind::m_text>("Text").Uses(kUseGet | kUseNew),
           K::template String<&Kind::m_text>("Text").Uses(kUseSet).SetBy(SetCheckCaption).Marks(kCheckCaptionTaken)}};
}
template <typename Kind>
constexpr auto CheckFontProperties() {
  return MarkAll(KindProperties<Kind>::template Font<&Kind::m_font>(), kCheckFontChanged);
}
template <typename Kind>
constexpr auto CheckColourProperties() {
  return MarkAll(KindProperties<Kind>::LookColours(), kCheckColoursChanged);
}
// The steps of "SetProperties" after the keys; answers whether a live window took the caption.
bool FinishCheckControlKeys(CObjectPropertyWriter& writer, CCheckControlObject& object);
