// "xButton": the caption, toggle state, picture and property table of the xButtons (kind 20)
// of the current page or dialog. "SetProperties" and the object factory read the property table
// alike: by raw look-ups in a fixed order, each value of its own Lua type only.

#include <array>
#include <filesystem>

#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeWindows.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/xButtonObject.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

using lvx::base::Point;

namespace {

constexpr int kFileMissing = 1000;

int ReadNewxButton(CLumivexBaseObject& object, lua_State* L, int table, Point offset);

const ObjectLibrary kxButtonLibrary = {
    .kind = kKindXButton,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds | kKeyWindowHandle,
    .readNew = ReadNewxButton,
};

CLumivexxButtonObject* ButtonArg(lua_State* L) {
  CRuntimeDoc* doc = LibraryDocument(L);
  auto* o = doc ? dynamic_cast<CLumivexxButtonObject*>(doc->FindObject(LuaCheckString(L, 1), kKindXButton, L)) : nullptr;
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

int GetText(lua_State* L) {
  CLumivexxButtonObject* o = ButtonArg(L);
  lua_pushstring(L, o ? o->GetText().c_str() : "");
  return 1;
}

int SetText(lua_State* L) {
  const std::string text = LuaCheckString(L, 2);
  if (CLumivexxButtonObject* o = ButtonArg(L)) o->SetText(text, true);
  return 0;
}

int GetState(lua_State* L) {
  CLumivexxButtonObject* o = ButtonArg(L);
  lua_pushinteger(L, o ? o->GetToggleState() : -1);
  return 1;
}

int SetState(lua_State* L) {
  const int state = ObjectNumberArg(L, 2);  // absent or no number: 0
  if (CLumivexxButtonObject* o = ButtonArg(L)) o->SetToggleState(state);
  return 0;
}

int GetImage(lua_State* L) {
  CLumivexxButtonObject* o = ButtonArg(L);
  lua_pushstring(L, o ? ResolvePath(L, o->m_imageFile).c_str() : "");
  return 1;
}

int SetImage(lua_State* L) {
  const std::string path = ResolvePath(L, LuaCheckString(L, 2));
  CLumivexxButtonObject* o = ButtonArg(L);
  if (o == nullptr) return 0;
  std::error_code ec;
  if (!path.empty() && !std::filesystem::exists(path, ec)) {
    SetScriptLastError(L, kFileMissing);
    return 0;
  }
  o->SetButtonImage(path);
  return 0;
}

// Every own key, "Enabled" and "Visible" ask for the redraw of the button.
enum : unsigned { kRedraw = 1u << 0 };

bool SetCaption(CPropertyApplier& applier, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(applier.State(), index, text)) return false;
  static_cast<CLumivexxButtonObject&>(applier.Object()).SetText(text, true);
  return true;
}
// The face name is a string only, and an empty one is taken too.
bool SetFaceName(CPropertyApplier& applier, int index, const PropertyEntry&) {
  if (lua_type(applier.State(), index) != LUA_TSTRING) return false;
  return ReadPropertyString(applier.State(), index,
                            static_cast<CLumivexxButtonObject&>(applier.Object()).m_font.m_face);
}
void GetToggleState(const PropertyReport& report, const PropertyEntry&) {
  property_rules::PushInteger(report.L, static_cast<CLumivexxButtonObject&>(report.object).GetToggleState());
}

// Numbers and the picture by their own Lua type only; each choice goes through the object, which
// holds it within its values. Both roads look the keys up one by one in the schema's order.
using X = CLumivexxButtonObject;
using XK = KindProperties<X>;
template <auto Setter>
constexpr PropertySetter kNumberTo = property_rules::OnlyType<LUA_TNUMBER, property_rules::SetIntByAccessor<X, Setter>>;
const auto kxButtonProperties = JoinProperties(
    MarkAll(
        JoinProperties(
            std::array{XK::String<&X::m_text>("Text").SetBy(SetCaption),
                       PropertyEntry{"FontName", nullptr, SetFaceName, kUseSet | kUseNew}},
            XK::Font<&X::m_font>(),
            std::array{
                XK::Colour<&X::m_textColor>("TextColor")
                    .SetBy(property_rules::OnlyType<LUA_TNUMBER, property_rules::SetColour<X, &X::m_textColor>>),
                XK::Flag<&X::m_markup>("EnableMarkup"),
                XK::Path<&X::m_imageFile>("ButtonImage")
                    .SetBy(property_rules::OnlyType<LUA_TSTRING,
                                                    property_rules::SetStringByAccessor<X, &X::SetButtonImage>>),
                XK::Int<&X::m_textAlignment>("TextAlignment").SetBy(kNumberTo<&X::SetTextAlignment>),
                XK::Int<&X::m_imageAlignment>("ImageAlignment").SetBy(kNumberTo<&X::SetImageAlignment>),
                XK::Int<&X::m_relation>("ImageTextRelation").SetBy(kNumberTo<&X::SetImageTextRelation>),
                XK::Int<&X::m_theme>("Theme").SetBy(kNumberTo<&X::SetTheme>),
                XK::Int<&X::m_style>("Style").SetBy(kNumberTo<&X::SetStyle>),
                XK::Int<&X::m_toggleState>("ToggleState").GetBy(GetToggleState).SetBy(kNumberTo<&X::SetToggleState>),
                PropertyEntry{"Enabled", nullptr, property_rules::SetSharedBoolean, kUseSet | kUseNew},
                PropertyEntry{"Visible", nullptr, property_rules::SetSharedBoolean, kUseSet | kUseNew}}),
        kRedraw),
    kStrictSharedProperties);

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kxButtonProperties); }

// The button is redrawn for any key of its own, a change of state or of its rectangle, whatever
// the redraw switch says; a moved or resized window follows at once.
int SetProperties(lua_State* L) {
  return SetPropertiesByRawLookUps(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexxButtonObject&>(writer.Object());
    writer.InSchemaOrder(kxButtonProperties);
    o.ApplyProperties();
    if (writer.Moved() || writer.Resized())
      if (ui::Window* w = o.GetControlWnd(true)) w->MoveWindow(o.GetRect(), false);
    RedrawThroughHost(writer, writer.Marks() & kRedraw);
  });
}

// The factory looks the same keys up in the same order ("X" and "Y" with the scroll offset; the
// flags go to the new object itself). The new button has no window yet to hand the keys to.
int ReadNewxButton(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  return ReadNewObjectInSchemaOrder(object, L, table, offset, kxButtonLibrary, kxButtonProperties);
}

const ScriptAction kxButtonActions[] = {
    {"GetImage", GetImage, 1}, {"GetProperties", GetProperties}, {"GetState", GetState, 1},
    {"GetText", GetText, 1},   {"SetImage", SetImage, 2},        {"SetProperties", SetProperties, 2},
    {"SetState", SetState, 1}, {"SetText", SetText, 2},          {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding xButtonLibrary() { return {&kxButtonLibrary, kxButtonActions, kxButtonProperties}; }
