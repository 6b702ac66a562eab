#include "script/objects/ListControlArgs.h"

#include "core/RuntimeDoc.h"
#include "core/RuntimeWindows.h"
#include "engine/ScriptConventions.h"
#include "objects/LumivexBaseObject.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {
[[noreturn]] void TypeError(lua_State* L, int index, const char* type) {
  RaiseScriptError(L, "Argument " + std::to_string(index) + " must be of type " + type + ".");
}
}  // namespace

int CheckIntArg(lua_State* L, int index) {
  if (lua_isnumber(L, index) == 0) TypeError(L, index, "number");
  return LuaNumberToInteger<int>(lua_tonumber(L, index));
}

std::string OptStringArg(lua_State* L, int index, const std::string& def) {
  if (lua_gettop(L) < index) return def;
  return LuaCheckString(L, index);
}

int OptNumberArgNilZero(lua_State* L, int index, int def) {
  if (lua_gettop(L) < index) return def;
  if (lua_isnil(L, index)) return 0;
  return CheckIntArg(L, index);
}

bool ApplyFontProperty(lua_State* L, const std::string& key, CKTFont& font) {
  const int type = lua_type(L, -1);
  if (key == "FontName" && type == LUA_TSTRING) {
    const std::string face = lua_tostring(L, -1);
    if (face.empty()) return false;
    font.m_face = face;
    return true;
  }
  if (type == LUA_TNUMBER) {
    const std::int64_t v = LuaNumberToInteger<std::int64_t>(lua_tonumber(L, -1));
    if (key == "FontSize") return font.m_height = PointsToFontHeight(static_cast<int>(v)), true;
    if (key == "FontWeight") return font.m_weight = static_cast<std::int32_t>(v), true;
    if (key == "FontScript") return font.m_charset = static_cast<std::uint8_t>(v & 0xFF), true;
  }
  if (type == LUA_TBOOLEAN) {
    const std::uint8_t on = lua_toboolean(L, -1) ? 1 : 0;
    if (key == "FontItalic") return font.m_italic = on, true;
    if (key == "FontUnderline") return font.m_underline = on, true;
    if (key == "FontStrikeout") return font.m_strikeout = on, true;
    if (key == "FontAntiAlias") return font.m_antialias = on, true;
  }
  return false;
}

namespace {
Point PageOffset() {
  CRuntimeDoc* doc = GetRuntimeDoc();
  return doc && doc->GetWindows() ? doc->GetWindows()->GetPageOffset() : Point{};
}
}  // namespace

void PushCommonProperties(lua_State* L, const CLumivexBaseObject& o) {
  const Point offset = PageOffset();
  const Rect r = o.GetRect();
  lua_pushstring(L, o.GetName().c_str());
  lua_setfield(L, -2, "ObjectName");
  SetBooleanField(L, "Enabled", o.IsEnabled());
  SetBooleanField(L, "Visible", o.IsVisible());
  SetIntegerField(L, "X", r.left - offset.x);
  SetIntegerField(L, "Y", r.top - offset.y);
  SetIntegerField(L, "Width", r.Width());
  SetIntegerField(L, "Height", r.Height());
  lua_pushstring(L, o.GetTooltipText().c_str());
  lua_setfield(L, -2, "TooltipText");
  SetBooleanField(L, "ResizeLeft", (o.GetAnchors() & kAnchorLeft) != 0);
  SetBooleanField(L, "ResizeRight", (o.GetAnchors() & kAnchorRight) != 0);
  SetBooleanField(L, "ResizeTop", (o.GetAnchors() & kAnchorTop) != 0);
  SetBooleanField(L, "ResizeBottom", (o.GetAnchors() & kAnchorBottom) != 0);
}

CommonPropertyWalk::CommonPropertyWalk(lua_State* L, CLumivexBaseObject& object, int kind)
    : m_L(L), m_object(object), m_kind(kind), m_old(object.GetRect()), m_new(object.GetRect()),
      m_offset(PageOffset()) {}

void CommonPropertyWalk::Apply(const std::string& key) {
  lua_State* L = m_L;
  CRuntimeDoc* doc = GetRuntimeDoc();
  const int type = lua_type(L, -1);
  if (type == LUA_TBOOLEAN) {
    const bool on = lua_toboolean(L, -1) != 0;
    if (key == "Enabled" && doc) m_code = doc->SetObjectEnabled(m_object.GetName(), m_kind, on, false, L);
    else if (key == "Visible" && doc) m_code = doc->SetObjectVisible(m_object.GetName(), m_kind, on, false, L);
    else if (key == "ResizeLeft") m_object.SetResizeLeft(on);
    else if (key == "ResizeRight") m_object.SetResizeRight(on);
    else if (key == "ResizeTop") m_object.SetResizeTop(on);
    else if (key == "ResizeBottom") m_object.SetResizeBottom(on);
    return;
  }
  if (type == LUA_TSTRING && key == "TooltipText") {
    m_object.SetTooltipText(lua_tostring(L, -1));
    return;
  }
  if (type != LUA_TNUMBER) return;
  const int v = LuaNumberToInteger<int>(lua_tonumber(L, -1));
  // X and Y keep the size.
  if (key == "X" && v + m_offset.x != m_new.left) {
    m_new = Rect{v + m_offset.x, m_new.top, v + m_offset.x + m_new.Width(), m_new.bottom};
    m_moved = true;
  } else if (key == "Y" && v + m_offset.y != m_new.top) {
    m_new = Rect{m_new.left, v + m_offset.y, m_new.right, v + m_offset.y + m_new.Height()};
    m_moved = true;
  } else if (key == "Width" && v >= 0 && v != m_new.Width()) {
    m_new.right = m_new.left + v;
    m_moved = true;
  } else if (key == "Height" && !m_ignoreHeight && v >= 0 && v != m_new.Height()) {
    m_new.bottom = m_new.top + v;
    m_moved = true;
  }
}

void CommonPropertyWalk::Finish() {
  CRuntimeDoc* doc = GetRuntimeDoc();
  const bool redrawOn = doc && doc->IsRedrawEnabled();
  if (m_moved && doc) {
    // The size first; the position service moves the window and keeps the size.
    const Rect current = m_object.GetRect();
    m_object.SetRect(Rect{current.left, current.top, current.left + m_new.Width(), current.top + m_new.Height()});
    m_code = doc->SetObjectPos(m_object.GetName(), m_kind, m_new.left - m_offset.x, m_new.top - m_offset.y, false, m_L);
  }
  if (redrawOn || m_rebuild) {
    IObjectHost* host = m_object.GetHost();
    if (host && m_object.GetRect() != m_old) host->InvalidateCurrentContainer(m_old);
    if (m_rebuild) m_object.ReleaseResources();
    if (host) host->InvalidateCurrentContainer(m_object.GetRect());
  }
  if (m_moved) m_object.CaptureLayout();
  SetScriptLastError(m_L, m_code);
}
