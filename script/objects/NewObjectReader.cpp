#include "script/objects/NewObjectReader.h"

#include "objects/base/LumivexBaseObject.h"

using lvx::base::Point;
using lvx::base::Rect;

CNewObjectReader::CNewObjectReader(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table,
                                   Point offset)
    : m_L(L), m_lib(lib), m_object(object), m_table(lua_absindex(L, table)), m_offset(offset) {}

void CNewObjectReader::ApplyKey(const std::string& key, int index, const OwnKey& own) {
  if (!own || !own(key, index)) ApplySharedKey(key, index);
}

void CNewObjectReader::Walk(const OwnKey& own) {
  m_inOrder = false;
  lua_State* L = m_L;
  lua_pushnil(L);
  // lua_next is raw: no metamethod of the table runs while the object is half made.
  while (lua_next(L, m_table) != 0) {
    // Array entries and other non-string keys name nothing; they are stepped over untouched,
    // since turning a number key into text in place would break the walk.
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t len = 0;
      const char* k = lua_tolstring(L, -2, &len);
      ApplyKey(std::string(k, len), lua_gettop(L), own);
    }
    lua_settop(L, lua_gettop(L) - 1);
  }
}

void CNewObjectReader::InOrder(std::span<const char* const> keys, const OwnKey& own) {
  m_inOrder = true;
  for (const char* key : keys) {
    // Raw look-ups, like the walk: a table's __index never runs from here.
    lua_pushstring(m_L, key);
    lua_rawget(m_L, m_table);
    if (!lua_isnil(m_L, -1)) ApplyKey(key, lua_gettop(m_L), own);
    lua_pop(m_L, 1);
  }
}

bool CNewObjectReader::ApplySharedKey(const std::string& key, int index) {
  lua_State* L = m_L;
  const unsigned keys = m_lib.keys;
  int number = 0;
  bool flag = false;
  std::string text;
  if (key == "Enabled") {
    if (ReadPropertyBoolean(L, index, flag)) m_object.SetEnabled(flag);
    return true;
  }
  if (key == "Visible" && (keys & kKeyVisible)) {
    if (ReadPropertyBoolean(L, index, flag)) m_object.SetVisible(flag);
    return true;
  }
  const bool isX = key == "X", isY = key == "Y";
  if (isX || isY) {
    if (!ReadPropertyNumber(L, index, number, ScriptNumberUse::kPlace)) return true;
    const Point offset = m_inOrder ? m_offset : Point{};
    m_object.SetRect(MoveRectTo(m_object.GetRect(), isX, number, isX ? offset.x : offset.y));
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
    const ObjectSoundFields sounds = m_lib.sounds(m_object);
    const bool highlight = key == "HighlightSound", click = key == "ClickSound";
    if (highlight || click) {
      if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 2)
        *(highlight ? sounds.highlightMode : sounds.clickMode) = number;
      return true;
    }
    const bool highlightFile = key == "HighlightSoundFile", clickFile = key == "ClickSoundFile";
    if (highlightFile || clickFile) {
      if (!ReadPropertyString(L, index, text)) return true;
      if (m_inOrder) {
        // The fixed order looks each mode up before its file: the mode now is the final one.
        if (*(highlightFile ? sounds.highlightMode : sounds.clickMode) == CLumivexBaseObject::kSoundOwnFile)
          *(highlightFile ? sounds.highlightFile : sounds.clickFile) = text;
      } else {
        (highlightFile ? m_highlightFile : m_clickFile) = text;
        (highlightFile ? m_highlightFileGiven : m_clickFileGiven) = true;
      }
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

void CNewObjectReader::Finish() {
  if (!(m_lib.keys & kKeySounds) || !m_lib.sounds) return;
  // The walk kept the files aside: a file is taken when its mode, given or the constructor's,
  // is the own-file mode once every key is read.
  const ObjectSoundFields sounds = m_lib.sounds(m_object);
  if (m_highlightFileGiven && *sounds.highlightMode == CLumivexBaseObject::kSoundOwnFile)
    *sounds.highlightFile = m_highlightFile;
  if (m_clickFileGiven && *sounds.clickMode == CLumivexBaseObject::kSoundOwnFile) *sounds.clickFile = m_clickFile;
}

int ReadNewObjectSharedKeys(CLumivexBaseObject& object, lua_State* L, int table, Point offset,
                            const ObjectLibrary& lib) {
  CNewObjectReader reader(L, lib, object, table, offset);
  reader.Walk();
  reader.Finish();
  return kResultSuccess;
}
