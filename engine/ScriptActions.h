#pragma once
// An action table that declares each action's argument count. The engine checks the count
// once, in the order every action follows (engine/ScriptConventions.h): the last error is reset,
// then a call with fewer arguments raises "<n> arguments required.", then the action runs. An
// action whose table line declares a count therefore starts at its typed getters. A line without
// a count (kActionChecksItself) registers the function as it is: the action resets and checks
// for itself (an action whose rule is more than a least count, or that is called from C too).
#include "platform/lua/lua.h"

inline constexpr int kActionChecksItself = -1;

struct ScriptAction {
  const char* name;
  lua_CFunction function;
  // The least number of arguments; kActionChecksItself for an action that checks itself.
  int arguments = kActionChecksItself;
};

// As luaL_setfuncs: sets the actions (ended by {nullptr, nullptr}) into the table below the
// `shared` upvalues on the top of the stack, each function carrying those upvalues first (an
// action reads them at lua_upvalueindex(1...)), and pops the upvalues. A counted action's closure
// points at its line of the table, so the table must outlive every state it is set into (the
// libraries' tables are static).
void SetScriptActions(lua_State* L, const ScriptAction* actions, int shared);
// As RegisterScriptLibrary (engine/ScriptConventions.h) for a table with declared counts.
void RegisterScriptLibrary(lua_State* L, const char* name, const ScriptAction* actions);
