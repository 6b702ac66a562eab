// "Button": the eight common actions, the caption, the toggle state and the property table of the
// image buttons.
#include <array>

#include "core/document/RuntimeDoc.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/base/ObjectKinds.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kButtonLibrary = {
    .kind = kKindButton,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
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

// The toggle state waits for the whole table: it is applied once the style is known, whatever
// the order of the keys.
bool SetToggleStateLater(CPropertyApplier& applier, int index, const PropertyEntry&) {
  int state = 0;
  if (!ReadPropertyNumber(applier.State(), index, state)) return false;
  auto& b = static_cast<CLumivexButtonObject&>(applier.Object());
  applier.Later([&b, state] {
    if (b.m_style == 1) SetToggleState(b, state);
  });
  return true;
}

using B = CLumivexButtonObject;
using BK = KindProperties<B>;
// The factory takes no margins.
constexpr auto kButtonProperties = JoinProperties(
    std::array{BK::Path<&B::m_buttonFile>("ButtonFile"), BK::String<&B::m_text>("Text")}, BK::Font<&B::m_font>(),
    std::array{BK::Int<&B::m_xOffset>("XOffset"), BK::Int<&B::m_yOffset>("YOffset"),
               BK::Int<&B::m_leftMargin>("LeftMargin").Uses(kUseGet | kUseSet),
               BK::Int<&B::m_rightMargin>("RightMargin").Uses(kUseGet | kUseSet),
               BK::Int<&B::m_alignment>("Alignment").Range(0, 2), BK::Int<&B::m_style>("Style").Range(0, 1),
               BK::Int<&B::m_toggleState>("ToggleState").SetBy(SetToggleStateLater)},
    BK::LookColours());

// "Button.GetText"(name): the caption; "" and 1100 when there is no such button.
int Button_GetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  std::string text;
  const CRuntimeDoc* doc = LibraryDocument(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().GetObjectText(name, kKindButton, &text, L) : kResultObjectNotFound);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "Button.SetText"(name, text): stores the caption and redraws the button at once, whatever the
// redraw switch says.
int Button_SetText(lua_State* L) {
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
  const std::string name = LuaCheckString(L, 1);
  const CLumivexButtonObject* button = FindButton(L, name);
  SetScriptLastError(L, button ? kResultSuccess : kResultObjectNotFound);
  lua_pushinteger(L, button ? button->m_toggleState : -1);
  return 1;
}

// "Button.SetState"(name, [state]): a toggle button takes the state (absent: 0); a push button
// is left as it is.
int Button_SetState(lua_State* L) {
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

int Button_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kButtonProperties); }

int Button_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    writer.Walk(kButtonProperties);
    // The button file is read again in every case: a changed path, font or caption shows at once.
    static_cast<CLumivexButtonObject&>(writer.Object()).LoadButtonFile();
  });
}

// The factory's walk, then the look that the enabled flag gives.
int ReadNewButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& b = static_cast<CLumivexButtonObject&>(object);
  CNewObjectReader reader(L, kButtonLibrary, object, table, offset);
  reader.Walk(kButtonProperties);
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

const ScriptAction kButtonActions[] = {
    {"GetProperties", Button_GetProperties},
    {"GetState", Button_GetState, 1},
    {"GetText", Button_GetText, 1},
    {"SetProperties", Button_SetProperties},
    {"SetState", Button_SetState, 1},
    {"SetText", Button_SetText, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding ButtonLibrary() { return {&kButtonLibrary, kButtonActions, kButtonProperties}; }
