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
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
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
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string name = LuaCheckString(L, 1);
  const int x = ObjectNumberArg(L, 2, ScriptNumberUse::kPlace);
  const int y = ObjectNumberArg(L, 3, ScriptNumberUse::kPlace);
  const ObjectLibrary& lib = ActionLibrary(L);
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->SetObjectPos(name, lib.kind, x, y, lib.redraws, L) : kResultObjectNotFound);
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
    height = object ? object->GetRect().Height() : 0;
  } else {
    height = ObjectNumberArg(L, 3, ScriptNumberUse::kPlace);
  }
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->SetObjectSize(name, lib.kind, width, height, lib.redraws, L)
                            : kResultObjectNotFound);
  return 0;
}

// "IsVisible" and "IsEnabled": false with 1100 for a missing object.
int AnswerFlag(lua_State* L, int (CRuntimeDoc::*get)(const std::string&, int, bool*, lua_State*) const) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  bool flag = false;
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? (doc->*get)(name, ActionLibrary(L).kind, &flag, L) : kResultObjectNotFound);
  lua_pushboolean(L, flag ? 1 : 0);
  return 1;
}

int Object_IsVisible(lua_State* L) { return AnswerFlag(L, &CRuntimeDoc::GetObjectVisible); }
int Object_IsEnabled(lua_State* L) { return AnswerFlag(L, &CRuntimeDoc::GetObjectEnabled); }

int Object_SetVisible(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const ObjectLibrary& lib = ActionLibrary(L);
  // Only a missing argument means true, except in the libraries that read nil the same way.
  bool visible = true;
  if (lua_gettop(L) >= 2 && !(lib.setVisibleNilShows && lua_isnil(L, 2))) visible = LuaCheckBoolean(L, 2);
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->SetObjectVisible(name, lib.kind, visible, lib.redraws, L)
                            : kResultObjectNotFound);
  return 0;
}

int Object_SetEnabled(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const ObjectLibrary& lib = ActionLibrary(L);
  const bool enabled = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  CRuntimeDoc* doc = Doc(L);
  SetScriptLastError(L, doc ? doc->SetObjectEnabled(name, lib.kind, enabled, lib.redraws, L)
                            : kResultObjectNotFound);
  return 0;
}

const luaL_Reg kCommonActions[] = {
    {"GetPos", Object_GetPos},       {"SetPos", Object_SetPos},         {"GetSize", Object_GetSize},
    {"SetSize", Object_SetSize},     {"IsEnabled", Object_IsEnabled},   {"SetEnabled", Object_SetEnabled},
    {nullptr, nullptr},
};
const luaL_Reg kVisibilityActions[] = {
    {"IsVisible", Object_IsVisible},
    {"SetVisible", Object_SetVisible},
    {nullptr, nullptr},
};

}  // namespace

CLumivexBaseObject* FindScriptObject(lua_State* L, std::string_view name, int kind) {
  const CRuntimeDoc* doc = Doc(L);
  return doc ? doc->FindObject(name, kind, L) : nullptr;
}

Point ScriptPageOffset(lua_State* L) {
  const CRuntimeDoc* doc = Doc(L);
  const IRuntimeWindows* windows = doc ? doc->GetWindows() : nullptr;
  return windows ? windows->GetPageOffset() : Point{};
}

void RegisterObjectLibrary(lua_State* L, const ObjectLibrary& lib, const luaL_Reg* own) {
  const ObjectKind* kind = FindObjectKind(lib.kind);
  const char* name = kind ? kind->library : "";
  if (name == nullptr || *name == '\0') return;
  if (lib.readNew != nullptr) SetObjectKindReader(lib.kind, lib.readNew);
  lua_newtable(L);
  auto add = [&](const luaL_Reg* actions) {
    lua_pushlightuserdata(L, const_cast<ObjectLibrary*>(&lib));
    luaL_setfuncs(L, actions, 1);
  };
  add(kCommonActions);
  if (lib.hasVisibility) add(kVisibilityActions);
  add(own);
  lua_pushvalue(L, -1);
  lua_setglobal(L, name);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);  // package.loaded and the library
}

const ObjectLibrary& ActionLibrary(lua_State* L) {
  static const ObjectLibrary kNone;
  const auto* lib = static_cast<const ObjectLibrary*>(lua_touserdata(L, lua_upvalueindex(1)));
  return lib ? *lib : kNone;
}

// ---- numbers from scripts ----

int ObjectNumber(double value, ScriptNumberUse use) {
  const int whole = LuaNumberToInteger<int>(value);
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
  const int to = ToInt(std::int64_t{ToInt(value)} + offset);
  Rect r = rect;
  if (horizontal)
    r.MoveToXY(to, r.top);
  else
    r.MoveToXY(r.left, to);
  return r;
}

Rect SizeRectTo(const Rect& rect, bool horizontal, std::int64_t size) {
  Rect r = rect;
  if (horizontal)
    r.right = lvx::base::SaturatingAdd(r.left, ToInt(size));
  else
    r.bottom = lvx::base::SaturatingAdd(r.top, ToInt(size));
  return r;
}

namespace {
// Pushes table[key] without metamethods and answers its type; the caller pops it.
int RawField(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  return lua_rawget(L, table);
}
int TopNumber(lua_State* L) { return ObjectNumber(lua_tonumber(L, -1), ScriptNumberUse::kPlace); }
}  // namespace

void ApplyStateAndPlaceKeys(lua_State* L, int table, CRuntimeDoc* doc, int kind, CLumivexBaseObject& o, Point offset,
                            int* code, bool* redraw, bool* moved, bool* resized, bool* layoutChanged) {
  table = lua_absindex(L, table);
  for (const bool enabled : {true, false}) {
    if (RawField(L, table, enabled ? "Enabled" : "Visible") == LUA_TBOOLEAN) {
      const bool on = lua_toboolean(L, -1) != 0;
      if (doc) {
        *code = enabled ? doc->SetObjectEnabled(o.GetName(), kind, on, false, L)
                        : doc->SetObjectVisible(o.GetName(), kind, on, false, L);
      } else if (enabled) {
        o.SetEnabled(on);
      } else {
        o.SetVisible(on);
      }
      *redraw = true;
    }
    lua_pop(L, 1);
  }
  Rect r = o.GetRect();
  for (const bool horizontal : {true, false}) {
    if (RawField(L, table, horizontal ? "X" : "Y") == LUA_TNUMBER) {
      const Rect to = MoveRectTo(r, horizontal, TopNumber(L), horizontal ? offset.x : offset.y);
      if (to != r) *moved = *layoutChanged = true;
      r = to;
    }
    lua_pop(L, 1);
  }
  for (const bool horizontal : {true, false}) {
    if (RawField(L, table, horizontal ? "Width" : "Height") == LUA_TNUMBER && TopNumber(L) >= 0) {
      const Rect to = SizeRectTo(r, horizontal, TopNumber(L));
      if (to != r) *resized = *layoutChanged = true;
      r = to;
    }
    lua_pop(L, 1);
  }
  o.SetRect(r);
  if (RawField(L, table, "TooltipText") == LUA_TSTRING) o.SetTooltipText(lua_tostring(L, -1));
  lua_pop(L, 1);
}

void ApplySoundAndAnchorKeys(lua_State* L, int table, CLumivexBaseObject& o, const SoundFields& fields) {
  table = lua_absindex(L, table);
  const struct {
    const char* mode;
    const char* file;
    int& modeField;
    std::string& fileField;
  } sounds[] = {{"HighlightSound", "HighlightSoundFile", fields.highlightMode, fields.highlightFile},
                {"ClickSound", "ClickSoundFile", fields.clickMode, fields.clickFile}};
  for (const auto& s : sounds) {
    if (RawField(L, table, s.mode) == LUA_TNUMBER && TopNumber(L) >= 0 && TopNumber(L) <= 2)
      s.modeField = TopNumber(L);
    lua_pop(L, 1);
    if (RawField(L, table, s.file) == LUA_TSTRING && s.modeField == CLumivexBaseObject::kSoundOwnFile)
      s.fileField = lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  const std::pair<const char*, void (CLumivexBaseObject::*)(bool)> anchors[] = {
      {"ResizeLeft", &CLumivexBaseObject::SetResizeLeft},
      {"ResizeRight", &CLumivexBaseObject::SetResizeRight},
      {"ResizeTop", &CLumivexBaseObject::SetResizeTop},
      {"ResizeBottom", &CLumivexBaseObject::SetResizeBottom}};
  for (const auto& [key, set] : anchors) {
    if (RawField(L, table, key) == LUA_TBOOLEAN) (o.*set)(lua_toboolean(L, -1) != 0);
    lua_pop(L, 1);
  }
}

bool ReadPropertyNumber(lua_State* L, int index, int& value, ScriptNumberUse use) {
  int isNumber = 0;
  const lua_Number n = lua_tonumberx(L, index, &isNumber);
  if (!isNumber) return false;
  value = ObjectNumber(n, use);
  return true;
}

bool ReadPropertyColour(lua_State* L, int index, std::uint32_t& value) {
  int isNumber = 0;
  const lua_Number n = lua_tonumberx(L, index, &isNumber);
  if (!isNumber) return false;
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
  value.assign(s, len);
  lua_pop(L, 1);
  return true;
}

bool ReadPropertyBoolean(lua_State* L, int index, bool& value) {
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

bool ApplyIntKey(lua_State* L, const std::string& key, int index, std::span<const IntPropertyKey> keys,
                 bool* applied) {
  for (const IntPropertyKey& k : keys) {
    if (key != k.key) continue;
    int number = 0;
    if (ReadPropertyNumber(L, index, number) && number >= k.min && number <= k.max) {
      *k.value = number;
      if (applied) *applied = true;
    }
    return true;
  }
  return false;
}

bool ApplyColourKey(lua_State* L, const std::string& key, int index, std::span<const ColourPropertyKey> keys,
                    bool* applied) {
  for (const ColourPropertyKey& k : keys) {
    if (key != k.key) continue;
    if (ReadPropertyColour(L, index, *k.value) && applied) *applied = true;
    return true;
  }
  return false;
}

bool ApplyFlagKey(lua_State* L, const std::string& key, int index, std::span<const FlagPropertyKey> keys,
                  bool* applied) {
  for (const FlagPropertyKey& k : keys) {
    if (key != k.key) continue;
    bool on = false;
    if (ReadPropertyBoolean(L, index, on)) {
      *k.value = on ? 1 : 0;
      if (applied) *applied = true;
    }
    return true;
  }
  return false;
}

void PushFlagProperties(lua_State* L, std::span<const FlagPropertyKey> keys) {
  for (const FlagPropertyKey& k : keys) SetBooleanField(L, k.key, *k.value != 0);
}

void PushIntProperties(lua_State* L, std::span<const IntPropertyKey> keys) {
  for (const IntPropertyKey& k : keys) SetIntegerField(L, k.key, k.isSwitch ? *k.value != 0 : *k.value);
}

void PushColourProperties(lua_State* L, std::span<const ColourPropertyKey> keys) {
  for (const ColourPropertyKey& k : keys) SetColourField(L, k.key, *k.value);
}

// ---- fonts ----

void PushFontProperties(lua_State* L, const CKTFont& font) {
  SetStringField(L, "FontName", font.m_face);
  SetIntegerField(L, "FontSize", FontHeightToPoints(font.m_height));
  SetBooleanField(L, "FontStrikeout", font.m_strikeout != 0);
  SetBooleanField(L, "FontUnderline", font.m_underline != 0);
  SetBooleanField(L, "FontItalic", font.m_italic != 0);
  SetBooleanField(L, "FontAntiAlias", font.m_antialias != 0);
  SetIntegerField(L, "FontWeight", font.m_weight);
  SetIntegerField(L, "FontScript", font.m_charset);
}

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

// ---- the writer ----

CObjectPropertyWriter::CObjectPropertyWriter(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object,
                                             int table)
    : m_L(L),
      m_lib(lib),
      m_object(object),
      m_doc(Doc(L)),
      m_table(lua_absindex(L, table)),
      m_oldRect(object.GetRect()),
      m_redrawWasOn(m_doc && m_doc->IsRedrawEnabled()) {}

bool CObjectPropertyWriter::Moved() const {
  return m_object.GetRect().left != m_oldRect.left || m_object.GetRect().top != m_oldRect.top;
}

bool CObjectPropertyWriter::Resized() const {
  return m_object.GetRect().Width() != m_oldRect.Width() || m_object.GetRect().Height() != m_oldRect.Height();
}

void CObjectPropertyWriter::ApplyKey(const std::string& key, int index, const OwnKey& own) {
  if (!own || !own(key, index)) ApplySharedKey(key, index);
}

void CObjectPropertyWriter::Walk(const OwnKey& own) {
  lua_State* L = m_L;
  lua_pushnil(L);
  while (lua_next(L, m_table) != 0) {
    // Array entries and other non-string keys name nothing.
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t len = 0;
      const char* k = lua_tolstring(L, -2, &len);
      ApplyKey(std::string(k, len), lua_gettop(L), own);
    }
    lua_pop(L, 1);
  }
}

void CObjectPropertyWriter::InOrder(std::span<const char* const> keys, const OwnKey& own) {
  for (const char* key : keys) {
    lua_getfield(m_L, m_table, key);
    if (!lua_isnil(m_L, -1)) ApplyKey(key, lua_gettop(m_L), own);
    lua_pop(m_L, 1);
  }
}

bool CObjectPropertyWriter::ApplySharedKey(const std::string& key, int index) {
  lua_State* L = m_L;
  const unsigned keys = m_lib.keys;
  const std::string& name = m_object.GetName();
  int number = 0;
  bool flag = false;
  std::string text;
  if (key == "ObjectName" || (key == "WindowHandle" && (keys & kKeyWindowHandle))) return true;  // read only
  if (key == "Enabled") {
    if (ReadPropertyBoolean(L, index, flag) && m_doc)
      m_code = m_doc->SetObjectEnabled(name, m_lib.kind, flag, false, L);
    return true;
  }
  if (key == "Visible" && (keys & kKeyVisible)) {
    if (ReadPropertyBoolean(L, index, flag) && m_doc)
      m_code = m_doc->SetObjectVisible(name, m_lib.kind, flag, false, L);
    return true;
  }
  const bool isX = key == "X", isY = key == "Y";
  if (isX || isY) {
    if (!ReadPropertyNumber(L, index, number, ScriptNumberUse::kPlace)) return true;
    const Point offset = ScriptPageOffset(L);
    const Rect rect = MoveRectTo(m_object.GetRect(), isX, number, isX ? offset.x : offset.y);
    if (rect != m_object.GetRect()) m_object.SetRect(rect);
    return true;
  }
  const bool isWidth = key == "Width", isHeight = key == "Height" && (keys & kKeyHeight);
  if (isWidth || isHeight) {
    if (!ReadPropertyNumber(L, index, number, ScriptNumberUse::kPlace) || number < 0) return true;
    m_object.SetRect(SizeRectTo(m_object.GetRect(), isWidth, number));
    return true;
  }
  if (key == "TooltipText" && (keys & kKeyTooltip)) {
    if (ReadPropertyString(L, index, text)) m_object.SetTooltipText(text);
    return true;
  }
  if (key == "Cursor" && (keys & kKeyCursor)) {
    if (ReadPropertyNumber(L, index, number)) m_object.SetCursor(number);
    return true;
  }
  if ((keys & kKeySounds) && m_lib.sounds) {
    const bool highlight = key == "HighlightSound", click = key == "ClickSound";
    if (highlight || click) {
      if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 2) {
        const ObjectSoundFields sounds = m_lib.sounds(m_object);
        *(highlight ? sounds.highlightMode : sounds.clickMode) = number;
      }
      return true;
    }
    // The files wait for the whole table: they are kept only with the own-file mode.
    if (key == "HighlightSoundFile") {
      if (ReadPropertyString(L, index, m_highlightFile)) m_highlightFileGiven = true;
      return true;
    }
    if (key == "ClickSoundFile") {
      if (ReadPropertyString(L, index, m_clickFile)) m_clickFileGiven = true;
      return true;
    }
  }
  static constexpr struct {
    const char* key;
    void (CLumivexBaseObject::*set)(bool);
  } kAnchors[] = {
      {"ResizeLeft", &CLumivexBaseObject::SetResizeLeft},
      {"ResizeRight", &CLumivexBaseObject::SetResizeRight},
      {"ResizeTop", &CLumivexBaseObject::SetResizeTop},
      {"ResizeBottom", &CLumivexBaseObject::SetResizeBottom},
  };
  for (const auto& anchor : kAnchors) {
    if (key != anchor.key) continue;
    if (ReadPropertyBoolean(L, index, flag)) (m_object.*anchor.set)(flag);
    return true;
  }
  return false;
}

void CObjectPropertyWriter::Finish() {
  if ((m_lib.keys & kKeySounds) && m_lib.sounds) {
    const ObjectSoundFields sounds = m_lib.sounds(m_object);
    if (m_highlightFileGiven && *sounds.highlightMode == CLumivexBaseObject::kSoundOwnFile)
      *sounds.highlightFile = m_highlightFile;
    if (m_clickFileGiven && *sounds.clickMode == CLumivexBaseObject::kSoundOwnFile)
      *sounds.clickFile = m_clickFile;
  }
  const Rect now = m_object.GetRect();
  if (now != m_oldRect) {
    m_object.CaptureLayout();
    if (m_handToMove && m_doc) {
      const Point offset = ScriptPageOffset(m_L);
      m_code = m_doc->SetObjectPos(m_object.GetName(), m_lib.kind, SaturatingSub(now.left, offset.x),
                                   SaturatingSub(now.top, offset.y), false, m_L);
    }
  }
  if (m_lateCode != kResultSuccess) m_code = m_lateCode;
  if (!m_lib.redraws || !m_redraw || !(m_redrawWasOn || m_forceRedraw) || !m_doc) return;
  const bool changed = now != m_oldRect;
  if (changed) m_doc->RedrawCurrentContainer(m_oldRect);
  if (m_releaseWindow) {
    // The redraw makes the new window before the action returns: the same script reads its
    // handle and selection and drives it at once.
    m_object.ReleaseResources();
    m_doc->RedrawCurrentContainer(now, true);
  } else if (changed || m_redrawUnchanged) {
    m_doc->RedrawCurrentContainer(now);
  }
}

// ---- property actions ----

int GetObjectPropertiesAction(lua_State* L, OwnProperties own) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const ObjectLibrary& lib = ActionLibrary(L);
  CLumivexBaseObject* object = FindScriptObject(L, name, lib.kind);
  if (object == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  const Rect& rect = object->GetRect();
  const Point offset = ScriptPageOffset(L);
  lua_newtable(L);
  SetStringField(L, "ObjectName", object->GetName());
  SetBooleanField(L, "Enabled", object->IsEnabled());
  if (lib.keys & kKeyVisible) SetBooleanField(L, "Visible", object->IsVisible());
  SetIntegerField(L, "X", SaturatingSub(rect.left, offset.x));
  SetIntegerField(L, "Y", SaturatingSub(rect.top, offset.y));
  SetIntegerField(L, "Width", rect.Width());
  if (lib.keys & kKeyHeight) SetIntegerField(L, "Height", rect.Height());
  if (lib.keys & kKeyTooltip) SetStringField(L, "TooltipText", object->GetTooltipText());
  if (lib.keys & kKeyCursor) SetIntegerField(L, "Cursor", object->GetCursor());
  if ((lib.keys & kKeySounds) && lib.sounds) {
    const ObjectSoundFields sounds = lib.sounds(*object);
    SetIntegerField(L, "HighlightSound", *sounds.highlightMode);
    SetIntegerField(L, "ClickSound", *sounds.clickMode);
    SetStringField(L, "HighlightSoundFile", *sounds.highlightFile);
    SetStringField(L, "ClickSoundFile", *sounds.clickFile);
  }
  const int anchors = object->GetAnchors();
  SetBooleanField(L, "ResizeLeft", (anchors & kAnchorLeft) != 0);
  SetBooleanField(L, "ResizeRight", (anchors & kAnchorRight) != 0);
  SetBooleanField(L, "ResizeTop", (anchors & kAnchorTop) != 0);
  SetBooleanField(L, "ResizeBottom", (anchors & kAnchorBottom) != 0);
  if (lib.keys & kKeyWindowHandle)
    SetIntegerField(L, "WindowHandle", static_cast<lua_Integer>(object->GetControlHwnd()));
  if (own != nullptr) own(L, *object);
  return 1;
}

int SetObjectPropertiesAction(lua_State* L, ApplyProperties apply) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  const ObjectLibrary& lib = ActionLibrary(L);
  if (lib.setPropertiesNeedsDocument && Doc(L) == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  CLumivexBaseObject* object = FindScriptObject(L, name, lib.kind);
  if (object == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  CObjectPropertyWriter writer(L, lib, *object, 2);
  if (apply != nullptr) apply(writer);
  writer.Finish();
  SetScriptLastError(L, writer.Code());
  return 0;
}
