#pragma once
// What every action reads and writes of its engine on every call, reachable from the Lua state
// without a call: the state's extra space points at it (it is a base of the engine, so the
// engine's header is not needed to read it). The engine keeps the flags current; the
// conventions' inline fast paths read them and fall back to the engine otherwise.
#include "platform/lua/lua.h"

struct ScriptActionState {
  int lastErrorCode = 0;
  // The globals' watch stands: "Application.ResetLastError" and "SetLastError" are both the
  // engine's own, and any change of either would end the watch first.
  bool lastErrorFunctionsWatched = false;
  // An action's "ResetLastError" found both the engine's own and no script code ran since: its
  // "SetLastError" needs no check. Dropped wherever script code may run (see ScriptConventions.h).
  bool lastErrorFunctionsOwn = false;
  // No hook stands: the trace is off and no script function answers for it, so storing a code
  // is all that "SetLastError" does.
  bool hookOff = true;

  // The state of the engine that owns L (or one of its threads); null for a foreign state.
  static ScriptActionState* Of(lua_State* L) {
    return *static_cast<ScriptActionState**>(lua_getextraspace(L));
  }
};
