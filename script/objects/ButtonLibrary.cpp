// "Button": the eight common actions, the caption, the toggle state and the property table of the
// image buttons.
#include <array>

#include "core/document/RuntimeDoc.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/base/ObjectKinds.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kButtonLibrary = {
    .kind = kKindButton,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .sounds = KindSoundFields<CLumivexButtonObject>,
    .readNew = ReadNewButton,
};

CLumivexButtonObject* FindButton(lua_State* L, const std::string& name) {
  return FindScriptObjectAs<CLumivexButtonObject>(L, name, kKindButton);
}

// A toggle button's state and the look it shows: 0 up (normal), 1 down; other states keep the look.
void SetToggleState(CLumivexButtonObject& button, int state) {
  button.m_toggleState = state;
  if (state == 0) button.SetVisualState(kVisualNormal);
  if (state == 1) button.SetVisualState(kVisualDown);
}

std::array<IntPropertyKey, 6> IntKeys(CLumivexButtonObject& b) {
  return {{{"XOffset", &b.m_xOffset},
           {"YOffset", &b.m_yOffset},
           {"LeftMargin", &b.m_leftMargin},
           {"RightMargin", &b.m_rightMargin},
           {"Alignment", &b.m_alignment, 0, 2},
           {"Style", &b.m_style, 0, 1}}};
}

// "Button.GetText"(name): the caption; "" and 1100 when there is no such button.
int Button_GetText(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  std::string text;
  const CRuntimeDoc* doc = LibraryDocument(L);
  SetScriptLastError(L, doc ? doc->GetObjectText(name, kKindButton, &text, L) : kResultObjectNotFound);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "Button.SetText"(name, text): stores the caption and redraws the button at once, whatever the
// redraw switch says.
int Button_SetText(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  CLumivexButtonObject* button = FindButton(L, name);
  if (button == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  button->m_text = text;
  LibraryDocument(L)->RedrawCurrentContainer(button->GetRect());
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Button.GetState"(name): the stored toggle state; -1 and 1100 when there is no such button.
int Button_GetState(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const CLumivexButtonObject* button = FindButton(L, name);
  SetScriptLastError(L, button ? kResultSuccess : kResultObjectNotFound);
  lua_pushinteger(L, button ? button->m_toggleState : -1);
  return 1;
}

// "Button.SetState"(name, [state]): a toggle button takes the state (absent: 0); a push button
// is left as it is.
int Button_SetState(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const int state = lua_gettop(L) >= 2 ? ObjectNumberArg(L, 2) : 0;
  CLumivexButtonObject* button = FindButton(L, name);
  if (button == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  if (button->m_style == 1) {
    SetToggleState(*button, state);
    CRuntimeDoc* doc = LibraryDocument(L);
    if (doc->IsRedrawEnabled()) doc->RedrawCurrentContainer(button->GetRect());
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int Button_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& b = static_cast<CLumivexButtonObject&>(object);
    SetStringField(L, "ButtonFile", ResolvePath(L, b.m_buttonFile));
    SetStringField(L, "Text", b.m_text);
    PushFontProperties(L, b.m_font);
    PushIntProperties(L, IntKeys(b));
    SetIntegerField(L, "ToggleState", b.m_toggleState);
    PushColourProperties(L, LookColourKeys(b));
  });
}

int Button_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& b = static_cast<CLumivexButtonObject&>(writer.Object());
    lua_State* L = writer.State();
    bool toggleGiven = false, fontChanged = false;
    int toggleState = 0;
    writer.Walk([&](const std::string& key, int index) {
      if (key == "ButtonFile") {
        ReadPropertyString(L, index, b.m_buttonFile);
        return true;
      }
      if (key == "Text") {
        ReadPropertyString(L, index, b.m_text);
        return true;
      }
      if (key == "ToggleState") {
        // Applied once the style is known, whatever the order of the keys.
        if (ReadPropertyNumber(L, index, toggleState)) toggleGiven = true;
        return true;
      }
      return ApplyFontKey(L, key, index, b.m_font, fontChanged) || ApplyIntKey(L, key, index, IntKeys(b)) ||
             ApplyColourKey(L, key, index, LookColourKeys(b));
    });
    if (toggleGiven && b.m_style == 1) SetToggleState(b, toggleState);
    // The button file is read again in every case: a changed path, font or caption shows at once.
    b.LoadButtonFile();
  });
}

// The factory's walk: the keys above less the margins, the toggle state once the style is known,
// then the look that the enabled flag gives.
int ReadNewButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& b = static_cast<CLumivexButtonObject&>(object);
  CNewObjectReader reader(L, kButtonLibrary, object, table, offset);
  const IntPropertyKey ints[] = {{"XOffset", &b.m_xOffset},
                                 {"YOffset", &b.m_yOffset},
                                 {"Alignment", &b.m_alignment, 0, 2},
                                 {"Style", &b.m_style, 0, 1}};
  bool toggleGiven = false, fontChanged = false;
  int toggleState = 0;
  reader.Walk([&](const std::string& key, int index) {
    if (key == "ButtonFile") return ReadPropertyString(L, index, b.m_buttonFile), true;
    if (key == "Text") return ReadPropertyString(L, index, b.m_text), true;
    if (key == "ToggleState") {
      if (ReadPropertyNumber(L, index, toggleState)) toggleGiven = true;
      return true;
    }
    return ApplyFontKey(L, key, index, b.m_font, fontChanged) || ApplyIntKey(L, key, index, ints) ||
           ApplyColourKey(L, key, index, LookColourKeys(b));
  });
  if (toggleGiven && b.m_style == 1) SetToggleState(b, toggleState);
  const bool enabled = b.IsEnabled();
  switch (b.GetVisualState()) {
    case kVisualNormal:
    case kVisualDisabled:
      b.SetVisualState(enabled ? kVisualNormal : kVisualDisabled);
      break;
    case kVisualDown:
    case kVisualDownHighlight:
      if (!enabled) b.SetVisualState(kVisualDownDisabled);
      break;
    case kVisualDownDisabled:
      if (enabled) b.SetVisualState(kVisualDown);
      break;
    default:
      break;
  }
  reader.Finish();
  return kResultSuccess;
}

const luaL_Reg kButtonActions[] = {
    {"GetProperties", Button_GetProperties},
    {"GetState", Button_GetState},
    {"GetText", Button_GetText},
    {"SetProperties", Button_SetProperties},
    {"SetState", Button_SetState},
    {"SetText", Button_SetText},
    {nullptr, nullptr},
};

}  // namespace

void RegisterButtonLibrary(lua_State* L) { RegisterObjectLibrary(L, kButtonLibrary, kButtonActions); }
