// "Progress": the position, range, step and text of the progress bars of the current page or
// dialog. The position actions work on the control only (no control: nothing, code 0); ranges
// keep their 32 bits, so what "SetRange" gives is what "GetRange" answers.

#include <array>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/ProgressObject.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewProgress(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kProgressLibrary = {
    .kind = kKindProgress,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewProgress,
};

// The named progress object of the calling script's container; 1100 is set when there is none.
CLumivexProgressObject* FindProgress(lua_State* L, const std::string& name) {
  CRuntimeDoc* doc = LibraryDocument(L);
  auto* object = doc ? dynamic_cast<CLumivexProgressObject*>(doc->FindObject(name, kKindProgress, L)) : nullptr;
  SetScriptLastError(L, object ? kResultSuccess : kResultObjectNotFound);
  return object;
}

CKTProgressCtrl* LiveControl(CLumivexProgressObject* object) {
  return object ? dynamic_cast<CKTProgressCtrl*>(object->GetControlWnd(true)) : nullptr;
}

int Progress_GetCurrentPos(lua_State* L) {
  CKTProgressCtrl* control = LiveControl(FindProgress(L, LuaCheckString(L, 1)));
  lua_pushinteger(L, control ? control->GetPos() : -1);
  return 1;
}

int Progress_GetRange(lua_State* L) {
  CKTProgressCtrl* control = LiveControl(FindProgress(L, LuaCheckString(L, 1)));
  if (control == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, control->GetLower());
  lua_setfield(L, -2, "Begin");
  lua_pushinteger(L, control->GetUpper());
  lua_setfield(L, -2, "End");
  return 1;
}

int Progress_GetText(lua_State* L) {
  CLumivexProgressObject* object = FindProgress(L, LuaCheckString(L, 1));
  const std::string text = object ? object->m_text : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int Progress_SetCurrentPos(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int pos = ObjectNumberArg(L, 2);
  if (CKTProgressCtrl* control = LiveControl(FindProgress(L, name))) {
    control->SetPos(pos);
    // The last step shows at once, before whatever the script does next.
    if (pos == control->GetUpper()) control->RedrawNow();
  }
  return 0;
}

int Progress_SetRange(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int lower = ObjectNumberArg(L, 2), upper = ObjectNumberArg(L, 3);
  if (CKTProgressCtrl* control = LiveControl(FindProgress(L, name))) control->SetRange(lower, upper);
  return 0;
}

int Progress_SetStep(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int step = ObjectNumberArg(L, 2);
  if (CKTProgressCtrl* control = LiveControl(FindProgress(L, name))) control->SetStep(step);
  return 0;
}

int Progress_SetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  CLumivexProgressObject* object = FindProgress(L, name);
  if (object == nullptr) return 0;
  object->m_text = text;
  if (CKTProgressCtrl* control = LiveControl(object)) {
    control->m_text = text;
    control->RedrawNow();
  }
  return 0;
}

int Progress_StepIt(lua_State* L) {
  if (CKTProgressCtrl* control = LiveControl(FindProgress(L, LuaCheckString(L, 1)))) control->StepIt();
  return 0;
}

// The appearance keys: every own key of the table; each one has the control built anew.
enum : unsigned { kAppearance = 1u << 0 };
using P = CLumivexProgressObject;
using PK = KindProperties<P>;
constexpr auto kProgressProperties = MarkAll(
    JoinProperties(std::array{PK::String<&P::m_text>("Text")}, PK::Font<&P::m_font>(),
                   std::array{PK::Int<&P::m_style>("Style").Range(0, 1),
                              PK::Int<&P::m_orientation>("Orientation").Range(0, 1),
                              PK::Int<&P::m_minRange>("MinRange"), PK::Int<&P::m_maxRange>("MaxRange"),
                              PK::Int<&P::m_step>("Step"),
                              // A number here, though "SetProperties" takes only a boolean.
                              PK::Flag<&P::m_useCustomColors>("UseCustomColors")
                                  .GetBy(property_rules::GetInt<P, &P::m_useCustomColors>),
                              PK::Colour<&P::m_backgroundColor>("BackgroundColor"),
                              PK::Colour<&P::m_barColor>("BarColor"), PK::Colour<&P::m_textColor>("TextColor"),
                              PK::Flag<&P::m_xpStyle>("XPStyle")}),
    kAppearance);

int Progress_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kProgressProperties); }

int Progress_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    writer.HandPositionToMove();
    writer.Walk(kProgressProperties);
    if (writer.Marks() & kAppearance) writer.ReleaseWindowOnRedraw();
  });
}

// The factory's walk: the keys of "SetProperties"; the bar is made from them when first drawn.
int ReadNewProgress(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kProgressLibrary, kProgressProperties);
}

const ScriptAction kProgressActions[] = {
    {"GetCurrentPos", Progress_GetCurrentPos, 1},
    {"GetProperties", Progress_GetProperties},
    {"GetRange", Progress_GetRange, 1},
    {"GetText", Progress_GetText, 1},
    {"SetCurrentPos", Progress_SetCurrentPos, 2},
    {"SetProperties", Progress_SetProperties},
    {"SetRange", Progress_SetRange, 3},
    {"SetStep", Progress_SetStep, 2},
    {"SetText", Progress_SetText, 2},
    {"StepIt", Progress_StepIt, 1},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding ProgressLibrary() { return {&kProgressLibrary, kProgressActions, kProgressProperties}; }
