#include "engine/ScriptActions.h"

#include <stdexcept>

#include "engine/ScriptConventions.h"

namespace {

// The dispatcher of an action with a declared count: its upvalues are the `shared` ones, the
// action and the count. The action runs as a plain C call on the same stack and call level, so
// what it raises names the same chunk and line as before.
template <int shared>
int DispatchCountedAction(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, static_cast<int>(lua_tointeger(L, lua_upvalueindex(shared + 2))));
  return lua_tocfunction(L, lua_upvalueindex(shared + 1))(L);
}

lua_CFunction Dispatcher(int shared) {
  switch (shared) {
    case 0: return &DispatchCountedAction<0>;
    case 1: return &DispatchCountedAction<1>;
    default: return nullptr;
  }
}

}  // namespace

void SetScriptActions(lua_State* L, const ScriptAction* actions, int shared) {
  luaL_checkstack(L, shared + 2, "too many upvalues");
  for (const ScriptAction* a = actions; a->name != nullptr; ++a) {
    for (int i = 0; i < shared; ++i) lua_pushvalue(L, -shared);
    if (a->arguments >= 0) {
      const lua_CFunction dispatch = Dispatcher(shared);
      if (dispatch == nullptr) throw std::invalid_argument("a counted action takes at most one shared upvalue");
      lua_pushcfunction(L, a->function);
      lua_pushinteger(L, a->arguments);
      lua_pushcclosure(L, dispatch, shared + 2);
    } else {
      lua_pushcclosure(L, a->function, shared);
    }
    lua_setfield(L, -(shared + 2), a->name);
  }
  lua_pop(L, shared);
}

void RegisterScriptLibrary(lua_State* L, const char* name, const ScriptAction* actions) {
  int count = 0;
  while (actions[count].name != nullptr) ++count;
  lua_createtable(L, 0, count);
  SetScriptActions(L, actions, 0);
  PublishScriptLibrary(L, name);
}
