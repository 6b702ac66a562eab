#include "engine/ScriptActions.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/ScriptConventions.h"

namespace {

// Every action with a declared count is called through a trampoline of its own: a C function
// that finds its action's table line at a fixed place, resets the last error, checks the count
// and calls the action on the same stack and call level (so what the action raises names the
// same chunk and line as before). The trampolines are a pool, one slot per table line, given out
// once for the process: a call reads no upvalue. The action's own upvalues (a library's shared
// ones) stay its closure's.
constexpr std::size_t kTrampolines = 1024;
std::array<const ScriptAction*, kTrampolines> g_slots{};

template <std::size_t slot>
int Trampoline(lua_State* L) {
  ResetScriptLastError(L);
  // The line is read again after each call: only L then lives across one.
  if (lua_gettop(L) < g_slots[slot]->arguments) [[unlikely]]
    conventions_detail::RaiseArgCount(L, g_slots[slot]->arguments);
  return g_slots[slot]->function(L);
}

template <std::size_t... slot>
constexpr std::array<lua_CFunction, kTrampolines> MakeTrampolines(std::index_sequence<slot...>) {
  return {&Trampoline<slot>...};
}
constexpr std::array<lua_CFunction, kTrampolines> kTrampoline =
    MakeTrampolines(std::make_index_sequence<kTrampolines>{});

// Past the pool (more counted actions than any build has), the action's line rides along as a
// light upvalue after the shared ones.
template <int shared>
int DispatchCountedAction(lua_State* L) {
  ResetScriptLastError(L);
  const auto* action = static_cast<const ScriptAction*>(lua_touserdata(L, lua_upvalueindex(shared + 1)));
  CheckArgCount(L, action->arguments);
  return action->function(L);
}

lua_CFunction Dispatcher(int shared) {
  switch (shared) {
    case 0: return &DispatchCountedAction<0>;
    case 1: return &DispatchCountedAction<1>;
    default: return nullptr;
  }
}

// The trampoline of a table line, the same for every state; null when the pool is spent.
lua_CFunction TrampolineOf(const ScriptAction* action) {
  static std::mutex mutex;
  static std::unordered_map<const ScriptAction*, std::size_t> given;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = given.find(action); it != given.end()) return kTrampoline[it->second];
  const std::size_t slot = given.size();
  if (slot >= kTrampolines) return nullptr;
  g_slots[slot] = action;
  given.emplace(action, slot);
  return kTrampoline[slot];
}

}  // namespace

void SetScriptActions(lua_State* L, const ScriptAction* actions, int shared) {
  luaL_checkstack(L, shared + 1, "too many upvalues");
  for (const ScriptAction* a = actions; a->name != nullptr; ++a) {
    for (int i = 0; i < shared; ++i) lua_pushvalue(L, -shared);
    if (a->arguments < 0) {
      lua_pushcclosure(L, a->function, shared);
    } else if (const lua_CFunction trampoline = TrampolineOf(a)) {
      lua_pushcclosure(L, trampoline, shared);
    } else {
      const lua_CFunction dispatch = Dispatcher(shared);
      if (dispatch == nullptr) throw std::invalid_argument("a counted action takes at most one shared upvalue");
      lua_pushlightuserdata(L, const_cast<ScriptAction*>(a));
      lua_pushcclosure(L, dispatch, shared + 1);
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
