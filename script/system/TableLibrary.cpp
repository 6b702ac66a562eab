// The "Table" library: "Count" walks the table itself; the other actions forward to the
// engine's own "table" functions with the script's values passed on unchanged.
#include "engine/ScriptConventions.h"
#include "engine/ScriptActions.h"
#include "script/ScriptLibraries.h"
#include "script/system/StringLibrary.h"

namespace {

// Each action checks that its first argument is a table, then stores a result code with
// SetScriptLastError. All but Count pass their arguments through CallLuaLibFunction to one of the
// engine functions named here, and a non-zero return from it means failure.
LuaLibFunction kTableConcat{"table", "concat"};
LuaLibFunction kTableInsert{"table", "insert"};
LuaLibFunction kTableRemove{"table", "remove"};
LuaLibFunction kTableSort{"table", "sort"};

int Concat(lua_State* L) {
  LuaCheckTable(L, 1);
  const std::string separator = CutAtZero(LuaCheckString(L, 2));
  const int top = lua_gettop(L);
  const lua_Integer start = top >= 3 ? LuaNumberToInteger<lua_Integer>(LuaGetNumber(L, 3)) : 1;
  const lua_Integer end = top >= 4 ? LuaNumberToInteger<lua_Integer>(LuaGetNumber(L, 4)) : -1;
  std::vector<LuaLibArg> args{LuaLibArg::Stack(1), LuaLibArg::String(separator), LuaLibArg::Integer(start)};
  // An end of -1 stands for "to the last element" and is left out, so the engine uses the table's
  // length. Passed on, it would lie before start 1 and give an empty text.
  if (end != -1) args.push_back(LuaLibArg::Integer(end));
  const int code = CallLuaLibFunction(L, kTableConcat, args, 1);
  std::string text;
  // Only a successful call leaves a result to pop; after a failure the script gets an empty
  // string.
  if (!code) {
    text = CutAtZero(LuaResultText(L, -1));
    lua_pop(L, 1);
  }
  lua_pushlstring(L, text.data(), text.size());
  SetScriptLastError(L, code);
  return 1;
}

int Count(lua_State* L) {
  LuaCheckTable(L, 1);
  lua_Integer n = 0;
  // Counts every key, not just the sequence: {10, 20, x = 5} gives 3, where the # operator gives
  // 2. Each round pops the value but leaves the key, which lua_next needs to go on.
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    ++n;
    lua_pop(L, 1);
  }
  lua_pushinteger(L, n);
  SetScriptLastError(L, 0);
  return 1;
}

int Insert(lua_State* L) {
  LuaCheckTable(L, 1);
  const int code = CallLuaLibFunction(L, kTableInsert,
                                      {LuaLibArg::Stack(1), LuaLibArg::Stack(2), LuaLibArg::Stack(3)}, 0);
  SetScriptLastError(L, code);
  return 0;
}

int Remove(lua_State* L) {
  LuaCheckTable(L, 1);
  // On success the removed value is already on the stack and is returned as it is.
  const int code = CallLuaLibFunction(L, kTableRemove, {LuaLibArg::Stack(1), LuaLibArg::Stack(2)}, 1);
  // A failed call returns nil, never an error message or the position as the "removed value".
  if (code) lua_pushnil(L);
  SetScriptLastError(L, code);
  return 1;
}

int Sort(lua_State* L) {
  LuaCheckTable(L, 1);
  std::vector<LuaLibArg> args{LuaLibArg::Stack(1)};
  // A second argument that is no function is ignored, and the engine's default order applies.
  if (lua_type(L, 2) == LUA_TFUNCTION) args.push_back(LuaLibArg::Stack(2));
  const int code = CallLuaLibFunction(L, kTableSort, args, 0);
  SetScriptLastError(L, code);
  return 0;
}

const ScriptAction kTableActions[] = {
    {"Concat", Concat, 2}, {"Count", Count, 1}, {"Insert", Insert, 3}, {"Remove", Remove, 2}, {"Sort", Sort, 1}, {nullptr, nullptr},
};

}  // namespace

void RegisterTableLibrary(lua_State* L) { RegisterScriptLibrary(L, "Table", kTableActions); }
