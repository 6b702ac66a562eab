/*
 * Fetches typed arguments from the Lua stack, telling one left out from an explicit nil by the
 * stack's height.
 */
#include "script/objects/ListControlArgs.h"

#include "engine/ScriptConventions.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {
[[noreturn]] void TypeError(lua_State* L, int index, const char* type) {
  RaiseScriptError(L, "Argument " + std::to_string(index) + " must be of type " + type + ".");
}
}  // namespace

int CheckIntArg(lua_State* L, int index) {
  // Lua's test also accepts strings that convert, so "12" passes as a number.
  if (lua_isnumber(L, index) == 0) TypeError(L, index, "number");
  return ObjectNumber(lua_tonumber(L, index));
}

std::string OptStringArg(lua_State* L, int index, const std::string& def) {
  if (lua_gettop(L) < index) return def;
  return LuaCheckString(L, index);
}

int OptNumberArgNilZero(lua_State* L, int index, int def) {
  if (lua_gettop(L) < index) return def;
  // Must precede CheckIntArg, which would raise an error for nil.
  if (lua_isnil(L, index)) return 0;
  return CheckIntArg(L, index);
}
