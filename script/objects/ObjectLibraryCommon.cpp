/*
 * Answers the object actions scripts call and moves values between property tables and objects.
 * RegisterObjectLibrary binds a library's descriptor to its functions as upvalue 1; a common
 * action reads it back through ActionLibrary, so one function serves libraries of different kinds.
 * It then asks the state's document for the object or the change and leaves the outcome as the
 * last error. Whole numbers from arguments and tables pass through ObjectNumber, colours through
 * their own 32-bit rule. A reader given the wrong type leaves its output alone, so the Apply
 * functions can claim a key without changing anything.
 */
#include "script/objects/ObjectLibraryCommon.h"

#include <algorithm>
#include <limits>
#include <cstdint>

#include "classlib/foundation/fonts/KTFont.h"
#include "core/document/RuntimeDoc.h"
#include "objects/base/LumivexBaseObject.h"
#include "script/LibraryServices.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::SaturatingAdd;
using lvx::base::SaturatingSub;

namespace {

// Pushes a new table {a = x, b = y}.
void PushPair(lua_State* L, const char* a, int x, const char* b, int y) {
  lua_createtable(L, 0, 2);
  SetIntegerField(L, a, x);
  SetIntegerField(L, b, y);
}

CRuntimeDoc* Doc(lua_State* L) { return LibraryDocument(L); }

// ---- the eight common actions ----

// "GetPos" and "GetSize": a new table of two integers; nil and 1100 for a missing object.
int AnswerRectPair(lua_State* L, bool position) {
  const std::string name = LuaCheckString(L, 1);
  const CLumivexBaseObject* object = FindScriptObject(L, name, ActionLibrary(L).kind);
  if (object == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  const Rect& r = object->GetRect();
  if (position) {
    // Stored edges include the page offset, scripts see them without it: left 250 at offset 200
    // gives X 50. Sizes need no such step.
    const Point offset = ScriptPageOffset(L);
    PushPair(L, "X", SaturatingSub(r.left, offset.x), "Y", SaturatingSub(r.top, offset.y));
  } else {
    PushPair(L, "Width", r.Width(), "Height", r.Height());
  }
  return 1;
}

int Object_GetPos(lua_State* L) { return AnswerRectPair(L, true); }
int Object_GetSize(lua_State* L) { return AnswerRectPair(L, false); }

int Object_SetPos(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  // A coordinate that is no number reads as 0, so a bad x still moves the object; kPlace keeps the
  // whole int range.
  const int x = ObjectNumberArg(L, 2, ScriptNumberUse::kPlace);
  const int y = ObjectNumberArg(L, 3, ScriptNumberUse::kPlace);
  const ObjectLibrary& lib = ActionLibrary(L);
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().SetObjectPos(name, lib.kind, x, y, lib.redraws, L) : kResultObjectNotFound);
  return 0;
}

int Object_SetSize(lua_State* L) {
  ResetScriptLastError(L);
  const ObjectLibrary& lib = ActionLibrary(L);
  CheckArgCount(L, lib.setSizeWidthOnly ? 2 : 3);
  const std::string name = LuaCheckString(L, 1);
  const int width = ObjectNumberArg(L, 2, ScriptNumberUse::kPlace);
  int height = 0;
  if (lib.setSizeWidthOnly) {
    // The height stays: the found object's own is passed on.
    const CLumivexBaseObject* object = FindScriptObject(L, name, lib.kind);
    // A missing object gives 0 here, and the call below still runs so that its result becomes the
    // last error.
    height = object ? object->GetRect().Height() : 0;
  } else {
    height = ObjectNumberArg(L, 3, ScriptNumberUse::kPlace);
  }
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().SetObjectSize(name, lib.kind, width, height, lib.redraws, L)
                            : kResultObjectNotFound);
  return 0;
}

// "IsVisible" and "IsEnabled": false with 1100 for a missing object.
int AnswerFlag(lua_State* L, int (CObjectServices::*get)(const std::string&, int, bool*, lua_State*) const) {
  const std::string name = LuaCheckString(L, 1);
  // Starts false because without a document no getter runs and this value is the answer.
  bool flag = false;
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? (doc->GetObjectServices().*get)(name, ActionLibrary(L).kind, &flag, L) : kResultObjectNotFound);
  lua_pushboolean(L, flag ? 1 : 0);
  return 1;
}

int Object_IsVisible(lua_State* L) { return AnswerFlag(L, &CObjectServices::GetObjectVisible); }
int Object_IsEnabled(lua_State* L) { return AnswerFlag(L, &CObjectServices::GetObjectEnabled); }

int Object_SetVisible(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const ObjectLibrary& lib = ActionLibrary(L);
  // Only a missing argument means true, except in the libraries that read nil the same way.
  bool visible = true;
  // An explicit nil counts in lua_gettop: SetVisible(name) has top 1 and keeps true,
  // SetVisible(name, nil) has top 2 and reaches LuaCheckBoolean unless setVisibleNilShows is set.
  if (lua_gettop(L) >= 2 && !(lib.setVisibleNilShows && lua_isnil(L, 2))) visible = LuaCheckBoolean(L, 2);
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().SetObjectVisible(name, lib.kind, visible, lib.redraws, L)
                            : kResultObjectNotFound);
  return 0;
}

int Object_SetEnabled(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const ObjectLibrary& lib = ActionLibrary(L);
  const bool enabled = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().SetObjectEnabled(name, lib.kind, enabled, lib.redraws, L)
                            : kResultObjectNotFound);
  return 0;
}

// The argument counts are checked as the table declares them ("SetSize" checks its own: the
// count is the library's).
const ScriptAction kCommonActions[] = {
    {"GetPos", Object_GetPos, 1},       {"SetPos", Object_SetPos, 3},         {"GetSize", Object_GetSize, 1},
    {"SetSize", Object_SetSize},        {"IsEnabled", Object_IsEnabled, 1},   {"SetEnabled", Object_SetEnabled, 1},
    {nullptr, nullptr},
};
// A list of its own, so that a library with hasVisibility off gets neither name from the common
// actions.
const ScriptAction kVisibilityActions[] = {
    {"IsVisible", Object_IsVisible, 1},
    {"SetVisible", Object_SetVisible, 1},
    {nullptr, nullptr},
};

}  // namespace

CLumivexBaseObject* FindScriptObject(lua_State* L, std::string_view name, int kind) {
  const CRuntimeDoc* doc = Doc(L);
  return doc ? doc->FindObject(name, kind, L) : nullptr;
}

// Without a document or a windows interface the offset is (0, 0), and GetPos then reports the
// stored edges unchanged.
Point ScriptPageOffset(lua_State* L) {
  const CRuntimeDoc* doc = Doc(L);
  const IRuntimeWindows* windows = doc ? doc->GetWindows() : nullptr;
  return windows ? windows->GetPageOffset() : Point{};
}

// The functions keep the address of `lib`, not a copy, so the descriptor must outlive every call a
// script can make to them. A null or empty name registers nothing.
void RegisterObjectLibrary(lua_State* L, const char* name, const ObjectLibrary& lib, const ScriptAction* own) {
  if (name == nullptr || *name == '\0') return;
  lua_newtable(L);
  auto add = [&](const ScriptAction* actions) {
    lua_pushlightuserdata(L, const_cast<ObjectLibrary*>(&lib));
    SetScriptActions(L, actions, 1);
  };
  // The order matters: a later entry of the same name overwrites the earlier one, so the library's
  // own actions come last.
  add(kCommonActions);
  if (lib.hasVisibility) add(kVisibilityActions);
  if (own != nullptr) add(own);
  lua_pushvalue(L, -1);
  lua_setglobal(L, name);
  // The entry in package.loaded lets require(name) return this same table. With package.loaded on
  // top, the library lies at -2.
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);  // package.loaded and the library
}

// Valid only inside a running C function, since the upvalue index refers to that function. Without
// a userdata there the answer is kNone, whose kind is -1, so callers can use the reference
// unchecked.
const ObjectLibrary& ActionLibrary(lua_State* L) {
  static const ObjectLibrary kNone;
  const auto* lib = static_cast<const ObjectLibrary*>(lua_touserdata(L, lua_upvalueindex(1)));
  return lib ? *lib : kNone;
}

// ---- numbers from scripts ----

int ObjectNumber(double value, ScriptNumberUse use) {
  const int whole = LuaNumberToInteger<int>(value);
  // 1500000000 stays as it is for kPlace and becomes 1000000000 for kCount.
  if (use == ScriptNumberUse::kPlace) return whole;
  return std::clamp(whole, -kObjectNumberLimit, kObjectNumberLimit);
}

int ObjectNumberArg(lua_State* L, int index, ScriptNumberUse use) { return ObjectNumber(LuaGetNumber(L, index), use); }

// ---- table rules ----

namespace {
int ToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}
}  // namespace

Rect MoveRectTo(const Rect& rect, bool horizontal, std::int64_t value, std::int64_t offset) {
  // The value is limited before the offset is added, so that a huge 64-bit value cannot overflow
  // the sum. 3000000000 with offset 10 becomes 2147483647, then 2147483657, and the outer ToInt
  // brings it back to 2147483647.
  const int to = ToInt(std::int64_t{ToInt(value)} + offset);
  Rect r = rect;
  if (horizontal)
    r.MoveToXY(to, r.top);
  else
    r.MoveToXY(r.left, to);
  return r;
}

// The near edge stays put: left 100 and size 50 give right 150, while left 2147483600 and size 100
// stop at 2147483647, a width of 47.
Rect SizeRectTo(const Rect& rect, bool horizontal, std::int64_t size) {
  Rect r = rect;
  if (horizontal)
    r.right = lvx::base::SaturatingAdd(r.left, ToInt(size));
  else
    r.bottom = lvx::base::SaturatingAdd(r.top, ToInt(size));
  return r;
}

bool ReadPropertyNumber(lua_State* L, int index, int& value, ScriptNumberUse use) {
  int isNumber = 0;
  // Reads a numeric string without converting it on the stack, so a key being walked stays intact.
  const lua_Number n = lua_tonumberx(L, index, &isNumber);
  if (!isNumber) return false;
  value = ObjectNumber(n, use);
  return true;
}

bool ReadPropertyColour(lua_State* L, int index, std::uint32_t& value) {
  int isNumber = 0;
  const lua_Number n = lua_tonumberx(L, index, &isNumber);
  if (!isNumber) return false;
  // Goes through 64 bits because int would lose the upper half of the colours: 4294967295 keeps
  // all 32 bits, -1 gives the same value, and 4294967296 wraps to 0.
  value = static_cast<std::uint32_t>(LuaNumberToInteger<std::int64_t>(n));
  return true;
}

bool ReadPropertyString(lua_State* L, int index, std::string& value) {
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
  // A copy: converting a number in place would change a key being walked.
  lua_pushvalue(L, index);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  // The characters belong to the string on the stack, so they are copied out before the pop; the
  // length keeps embedded zero bytes.
  value.assign(s, len);
  lua_pop(L, 1);
  return true;
}

bool ReadPropertyBoolean(lua_State* L, int index, bool& value) {
  // The type is tested first because lua_toboolean would take 0 or any string as true.
  if (lua_type(L, index) != LUA_TBOOLEAN) return false;
  value = lua_toboolean(L, index) != 0;
  return true;
}

void SetIntegerField(lua_State* L, const char* key, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, key);
}

void SetBooleanField(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  lua_setfield(L, -2, key);
}

void SetStringField(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}

void SetColourField(lua_State* L, const char* key, std::uint32_t colour) {
  SetIntegerField(L, key, static_cast<lua_Integer>(colour));
}

// A known key with a value of the wrong type still answers true, so the caller does not try it as
// another key. `applied` is never cleared here, so one flag can gather the result of a whole walk.
bool ApplyColourKey(lua_State* L, const std::string& key, int index, std::span<const ColourPropertyKey> keys,
                    bool* applied) {
  for (const ColourPropertyKey& k : keys) {
    if (key != k.key) continue;
    if (ReadPropertyColour(L, index, *k.value) && applied) *applied = true;
    return true;
  }
  return false;
}

void PushColourProperties(lua_State* L, std::span<const ColourPropertyKey> keys) {
  for (const ColourPropertyKey& k : keys) SetColourField(L, k.key, *k.value);
}

// ---- fonts ----

bool ApplyFontKey(lua_State* L, const std::string& key, int index, CKTFont& font, bool& changed) {
  int number = 0;
  bool flag = false;
  std::string text;
  if (key == "FontName") {
    if (ReadPropertyString(L, index, text) && !text.empty()) {
      font.m_face = text;
      changed = true;
    }
    return true;
  }
  if (key == "FontSize" || key == "FontWeight" || key == "FontScript") {
    // The key is claimed even when its value is refused. Of the three numbers only FontScript is
    // cut to a byte: 300 is stored as 44.
    if (!ReadPropertyNumber(L, index, number)) return true;
    if (key == "FontSize")
      font.m_height = PointsToFontHeight(number);
    else if (key == "FontWeight")
      font.m_weight = number;
    else
      font.m_charset = static_cast<std::uint8_t>(number & 0xFF);
    changed = true;
    return true;
  }
  // FontAntiAlias has a null member pointer, so the loop must test isAntiAlias before it uses
  // `flag`.
  static constexpr struct {
    const char* key;
    bool isAntiAlias;
    std::uint8_t CKTFont::*flag;
  } kFlags[] = {
      {"FontStrikeout", false, &CKTFont::m_strikeout},
      {"FontUnderline", false, &CKTFont::m_underline},
      {"FontItalic", false, &CKTFont::m_italic},
      {"FontAntiAlias", true, nullptr},
  };
  for (const auto& f : kFlags) {
    if (key != f.key) continue;
    if (ReadPropertyBoolean(L, index, flag)) {
      if (f.isAntiAlias)
        font.m_antialias = flag ? 1 : 0;
      else
        font.*f.flag = flag ? 1 : 0;
      changed = true;
    }
    return true;
  }
  return false;
}
