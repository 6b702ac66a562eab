// "xButton": the caption, toggle state, picture and property table of the xButtons (kind 20)
// of the current page or dialog. The property applier reads its keys in a fixed order and is
// shared with the object factory.

#include <cstdint>
#include <filesystem>

#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeWindows.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/xButtonObject.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/xbutton/xButtonProperties.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

constexpr int kFileMissing = 1000;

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

}  // namespace

int ApplyxButtonProperties(CLumivexxButtonObject* o, lua_State* L, int table, bool onPage, Point offset, bool* redraw,
                           bool* moved, bool* resized, bool* layoutChanged) {
  *redraw = *moved = *resized = *layoutChanged = false;
  if (o == nullptr || L == nullptr) return kResultNoApplierTarget;
  LuaCheckTable(L, table);
  table = lua_absindex(L, table);
  int code = 0;
  CKTFont font = o->m_font;
  CRuntimeDoc* doc = onPage ? LibraryDocument(L) : nullptr;
  // Raw look-ups: no metamethod of the table runs while the keys are applied.
  auto field = [&](const char* key) {
    lua_pushstring(L, key);
    return lua_rawget(L, table);
  };
  auto number = [&] { return LuaNumberToInteger<std::int64_t>(lua_tonumber(L, -1)); };
  static const char* const kFontKeys[] = {"FontName", "FontSize", "FontStrikeout", "FontUnderline",
                                          "FontItalic", "FontAntiAlias", "FontWeight", "FontScript"};
  if (int t = field("Text"); t == LUA_TSTRING || t == LUA_TNUMBER) o->SetText(lua_tostring(L, -1), true), *redraw = true;
  lua_pop(L, 1);
  for (const char* key : kFontKeys) {
    const int t = field(key);
    // The empty face name is taken too.
    if (std::string(key) == "FontName" && t == LUA_TSTRING) font.m_face = lua_tostring(L, -1), *redraw = true;
    else if (std::string(key) != "FontName" && ApplyFontKey(L, key, lua_gettop(L), font, *redraw)) {
    }
    lua_pop(L, 1);
  }
  if (field("TextColor") == LUA_TNUMBER) o->m_textColor = static_cast<COLORREF>(number()), *redraw = true;
  lua_pop(L, 1);
  if (field("EnableMarkup") == LUA_TBOOLEAN) o->m_markup = lua_toboolean(L, -1) ? 1 : 0, *redraw = true;
  lua_pop(L, 1);
  if (field("ButtonImage") == LUA_TSTRING) o->SetButtonImage(lua_tostring(L, -1)), *redraw = true;
  lua_pop(L, 1);
  if (field("TextAlignment") == LUA_TNUMBER) o->SetTextAlignment(ObjectNumber(lua_tonumber(L, -1))), *redraw = true;
  lua_pop(L, 1);
  if (field("ImageAlignment") == LUA_TNUMBER) o->SetImageAlignment(ObjectNumber(lua_tonumber(L, -1))), *redraw = true;
  lua_pop(L, 1);
  if (field("ImageTextRelation") == LUA_TNUMBER) o->SetImageTextRelation(ObjectNumber(lua_tonumber(L, -1))), *redraw = true;
  lua_pop(L, 1);
  if (field("Theme") == LUA_TNUMBER) o->SetTheme(ObjectNumber(lua_tonumber(L, -1))), *redraw = true;
  lua_pop(L, 1);
  if (field("Style") == LUA_TNUMBER) o->SetStyle(ObjectNumber(lua_tonumber(L, -1))), *redraw = true;
  lua_pop(L, 1);
  if (field("ToggleState") == LUA_TNUMBER) o->SetToggleState(ObjectNumber(lua_tonumber(L, -1))), *redraw = true;
  lua_pop(L, 1);
  ApplyStateAndPlaceKeys(L, table, doc, kKindXButton, *o, offset, &code, redraw, moved, resized, layoutChanged);
  if (field("Cursor") == LUA_TNUMBER) o->SetCursor(ObjectNumber(lua_tonumber(L, -1)));
  lua_pop(L, 1);
  ApplySoundAndAnchorKeys(L, table, *o,
                          {o->m_highlightSoundMode, o->m_highlightSoundFile, o->m_clickSoundMode, o->m_clickSoundFile});
  o->m_font = font;
  o->ApplyProperties();
  return code;
}

namespace {

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<CLumivexxButtonObject&>(object);
    SetStringField(L, "Text", o.GetText());
    PushFontProperties(L, o.m_font);
    SetColourField(L, "TextColor", o.m_textColor);
    SetBooleanField(L, "EnableMarkup", o.m_markup != 0);
    SetStringField(L, "ButtonImage", ResolvePath(L, o.m_imageFile));
    SetIntegerField(L, "TextAlignment", o.m_textAlignment);
    SetIntegerField(L, "ImageAlignment", o.m_imageAlignment);
    SetIntegerField(L, "ImageTextRelation", o.m_relation);
    SetIntegerField(L, "Theme", o.m_theme);
    SetIntegerField(L, "Style", o.GetStyle());
    SetIntegerField(L, "ToggleState", o.GetToggleState());
  });
}

int SetProperties(lua_State* L) {
  LuaCheckTable(L, 2);
  if (LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, 9999);
    return 0;
  }
  CLumivexxButtonObject* o = ButtonArg(L);
  if (o == nullptr) return 0;
  const Rect old = o->GetRect();
  bool redraw = false, moved = false, resized = false, layout = false;
  const int code = ApplyxButtonProperties(o, L, 2, true, ScriptPageOffset(L), &redraw, &moved, &resized, &layout);
  IObjectDisplayHost* host = o->DisplayHost();
  if (moved || resized) {
    if (ui::Window* w = o->GetControlWnd(true)) w->MoveWindow(o->GetRect(), false);
    if (host) host->InvalidateCurrentContainer(old);
  }
  if ((redraw || moved || resized) && host) host->InvalidateCurrentContainer(o->GetRect());
  if (layout) o->CaptureLayout();
  SetScriptLastError(L, code);
  return 0;
}

// In the registration order: GetImage, GetPos, GetProperties, GetSize, GetState, GetText,
// IsEnabled, IsVisible, SetEnabled, SetImage, SetPos, SetProperties, SetSize, SetState,
// SetText, SetVisible (the common actions come from the shared object module).
// The factory hands the table to the applier (not on a page: the flags go to the new object
// directly; the flags out are not needed) and stops with its code.
int ReadNewxButton(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  bool redraw = false, moved = false, resized = false, layout = false;
  return ApplyxButtonProperties(dynamic_cast<CLumivexxButtonObject*>(&object), L, table, false, offset, &redraw,
                                &moved, &resized, &layout);
}

const ObjectLibrary kxButtonLibrary = {
    .kind = kKindXButton,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds | kKeyWindowHandle,
    .sounds = KindSoundFields<CLumivexxButtonObject>,
    .readNew = ReadNewxButton,
};

const ScriptAction kxButtonActions[] = {
    {"GetImage", GetImage, 1}, {"GetProperties", GetProperties}, {"GetState", GetState, 1},
    {"GetText", GetText, 1},   {"SetImage", SetImage, 2},        {"SetProperties", SetProperties, 2},
    {"SetState", SetState, 1}, {"SetText", SetText, 2},          {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding xButtonLibrary() { return {&kxButtonLibrary, kxButtonActions}; }
