// The watched global tables and the engine's versions of the standard functions that could
// change them unseen.
//
// Two things must be seen the moment a script does them, without looking on every line or
// every action:
// - the assignment of "Debug.GetTraceMode": line events cost every executed instruction a call
//   into the hook machinery, so they are on only while the trace is on or a script function
//   stands in for "Debug.GetTraceMode" (which is then asked on every line);
// - the assignment of "Application.SetLastError" or "ResetLastError": every action calls both,
//   and while they are the engine's own it stores the code itself instead of looking both up
//   by name.
// So the engine's own functions are kept beside those tables rather than in them, served by
// the table's metatable: "__index" answers with them, "__newindex" sees an assignment at once,
// "__pairs" lists them. A script's function goes into the table as the script wrote it and
// the watch ends; once the engine's own functions stand again, the watch returns. The engine's
// "setmetatable", "debug.setmetatable" and "rawset" end a watch before they change its table,
// and its "getmetatable" answers nil for a watched table, so a script sees the plain table it
// made. What a script can tell apart: `rawget` and `next` do not show a kept function.
// Where the "Debug" watch cannot stand (a table with a metatable of the script's own) a count
// hook looks every few instructions; without the "Application" watch every action looks the
// two functions up by name.
//
// The engine's standard functions raise Lua's own errors, with Lua's own messages: the checks
// run in their own frame, which the calling code sees as the function it called, so that
// "bad argument" names the function and the error carries the caller's position.
#include "engine/LUAEngine.h"

namespace {

// Metamethods of a watched table ("__index" is the table of kept functions itself). Upvalue 1
// is the table of kept functions, upvalue 2 the watch.
CLUAEngine::WatchId WatchOf(lua_State* L) {
  return static_cast<CLUAEngine::WatchId>(lua_tointeger(L, lua_upvalueindex(2)));
}

int WatchNewIndex(lua_State* L) {
  lua_settop(L, 3);
  CLUAEngine* engine = CLUAEngine::FromState(L);
  if (engine == nullptr || !engine->IsKeptName(L, WatchOf(L), 2)) {
    lua_rawset(L, 1);
    return 0;
  }
  engine->OnWatchedAssignment(L, WatchOf(L));
  return 0;
}

// Iterates the raw fields, then the kept functions.
int WatchNext(lua_State* L) {
  lua_settop(L, 2);
  const int kept = lua_upvalueindex(1);
  if (!lua_isnil(L, 2)) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, kept) != LUA_TNIL) {
      lua_pop(L, 1);
      return lua_next(L, kept) ? 2 : 0;
    }
    lua_pop(L, 1);
  }
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return lua_next(L, kept) ? 2 : 0;
}

int WatchPairs(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, WatchNext, 1);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

// ---- the standard functions (the checks and the work of Lua's own, in this frame) ----

int GetMetatable(lua_State* L) {
  luaL_checkany(L, 1);
  CLUAEngine* engine = CLUAEngine::FromState(L);
  if ((engine != nullptr && engine->IsWatchedTable(L, 1)) || !lua_getmetatable(L, 1)) {
    lua_pushnil(L);
    return 1;
  }
  luaL_getmetafield(L, 1, "__metatable");
  return 1;  // the "__metatable" field when present, else the metatable
}

// Ends the watch of the table at 1 before a standard function changes it.
CLUAEngine::WatchId EndWatchBeforeChange(lua_State* L) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  return engine != nullptr ? engine->EndWatchOf(L, 1) : CLUAEngine::kWatchCount;
}

void AfterChange(lua_State* L, CLUAEngine::WatchId ended) {
  if (ended == CLUAEngine::kWatchCount) return;
  if (CLUAEngine* engine = CLUAEngine::FromState(L)) engine->AfterWatchEnded(L, ended);
}

int SetMetatable(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
  const CLUAEngine::WatchId ended = EndWatchBeforeChange(L);
  if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL) return luaL_error(L, "cannot change a protected metatable");
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  AfterChange(L, ended);
  return 1;
}

int DebugSetMetatable(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
  lua_settop(L, 2);
  const CLUAEngine::WatchId ended = EndWatchBeforeChange(L);
  lua_setmetatable(L, 1);
  AfterChange(L, ended);
  return 1;
}

int RawSet(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  luaL_checkany(L, 3);
  lua_settop(L, 3);
  CLUAEngine* engine = CLUAEngine::FromState(L);
  CLUAEngine::WatchId ended = CLUAEngine::kWatchCount;
  // Only a kept name needs the watch to end: the value then goes into the table itself.
  if (engine != nullptr) {
    const CLUAEngine::WatchId watch = engine->WatchOfTable(L, 1);
    if (watch != CLUAEngine::kWatchCount && engine->IsKeptName(L, watch, 2)) ended = engine->EndWatchOf(L, 1);
  }
  lua_rawset(L, 1);
  AfterChange(L, ended);
  return 1;
}

// "coroutine.create" and "coroutine.wrap": the new thread gets the engine's hook and is
// remembered, so that later switches of the hook reach it. Upvalue 1 of "wrap" is Lua's own.
int CoroutineCreate(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_State* thread = lua_newthread(L);
  lua_pushvalue(L, 1);
  lua_xmove(L, thread, 1);
  if (CLUAEngine* engine = CLUAEngine::FromState(L)) engine->AdoptThread(L, -1);
  return 1;
}

int CoroutineWrap(lua_State* L) {
  // Checked here, so that Lua's function (called from C, where it has no name) cannot fail.
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 1, 1);
  // The wrapping function keeps its thread as its first upvalue.
  if (lua_getupvalue(L, -1, 1) != nullptr) {
    if (CLUAEngine* engine = CLUAEngine::FromState(L); engine && lua_type(L, -1) == LUA_TTHREAD)
      engine->AdoptThread(L, -1);
    lua_pop(L, 1);
  }
  return 1;
}

// Replaces table.name (table at `index`) by `function`, with Lua's function as its upvalue
// when `keepOriginal`; nothing when the field is no function.
void Replace(lua_State* L, int index, const char* name, lua_CFunction function, bool keepOriginal) {
  index = lua_absindex(L, index);
  if (lua_getfield(L, index, name) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return;
  }
  if (keepOriginal) {
    lua_pushcclosure(L, function, 1);
  } else {
    lua_pop(L, 1);
    lua_pushcfunction(L, function);
  }
  lua_setfield(L, index, name);
}

}  // namespace

void CLUAEngine::InstallStandardFunctions() {
  lua_State* L = m_state;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  Replace(L, -1, "getmetatable", GetMetatable, false);
  Replace(L, -1, "setmetatable", SetMetatable, false);
  Replace(L, -1, "rawset", RawSet, false);
  if (lua_getfield(L, -1, "coroutine") == LUA_TTABLE) {
    Replace(L, -1, "create", CoroutineCreate, false);
    Replace(L, -1, "wrap", CoroutineWrap, true);
  }
  lua_pop(L, 1);
  if (lua_getfield(L, -1, "debug") == LUA_TTABLE) Replace(L, -1, "setmetatable", DebugSetMetatable, false);
  lua_pop(L, 2);
}

void CLUAEngine::InstallHookMachinery() {
  lua_State* L = m_state;
  lua_newtable(L);  // threads, weakly
  lua_newtable(L);
  lua_pushstring(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  m_threadsRef = luaL_ref(L, LUA_REGISTRYINDEX);
  const luaL_Reg methods[] = {{"__newindex", WatchNewIndex}, {"__pairs", WatchPairs}};
  for (int id = 0; id < kWatchCount; ++id) {
    TableWatch& watch = m_watches[id];
    lua_newtable(L);  // the kept functions
    lua_createtable(L, 0, 3);
    // A table as "__index": a script's read of a kept function costs no call.
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__index");
    for (auto [name, function] : methods) {
      lua_pushvalue(L, -2);
      lua_pushinteger(L, id);
      lua_pushcclosure(L, function, 2);
      lua_setfield(L, -2, name);
    }
    watch.metaRef = luaL_ref(L, LUA_REGISTRYINDEX);
    watch.shadowRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  InstallStandardFunctions();
  if (InstallWatch(L, kWatchApplication)) InstallWatch(L, kWatchGlobals);
  InstallWatch(L, kWatchDebug);
  SyncHookMode(L);
}

void CLUAEngine::PushKeptFunction(lua_State* L, WatchId watch, ScriptName name) const {
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_watches[watch].shadowRef);
  PushName(L, name);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

CLUAEngine::WatchId CLUAEngine::WatchOfTable(lua_State* L, int index) const {
  if (lua_type(L, index) != LUA_TTABLE) return kWatchCount;
  const void* table = lua_topointer(L, index);
  for (int id = 0; id < kWatchCount; ++id)
    if (m_watches[id].table == table) return static_cast<WatchId>(id);
  return kWatchCount;
}

bool CLUAEngine::IsWatchedTable(lua_State* L, int index) const { return WatchOfTable(L, index) != kWatchCount; }

bool CLUAEngine::IsKeptName(lua_State* L, WatchId watch, int name) const {
  if (lua_type(L, name) != LUA_TSTRING) return false;
  name = lua_absindex(L, name);
  const TableWatch& w = m_watches[watch];
  bool kept = false;
  for (int i = 0; i < w.keptCount && !kept; ++i) {
    PushName(L, w.kept[i]);
    kept = lua_rawequal(L, name, -1);
    lua_pop(L, 1);
  }
  return kept;
}

CLUAEngine::WatchId CLUAEngine::EndWatchOf(lua_State* L, int index) {
  const WatchId watch = WatchOfTable(L, index);
  if (watch != kWatchCount) EndWatch(L, index, watch);
  return watch;
}

void CLUAEngine::PushWatchedTable(lua_State* L, const TableWatch& watch) const {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (watch.global == kNameCount) return;
  PushName(L, watch.global);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

void CLUAEngine::EndWatch(lua_State* L, int index, WatchId id) {
  TableWatch& watch = m_watches[id];
  index = lua_absindex(L, index);
  // The globals keep "Application" only while it is the watched table.
  if (id == kWatchApplication && m_watches[kWatchGlobals].table != nullptr) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_watches[kWatchGlobals].tableRef);
    EndWatch(L, -1, kWatchGlobals);
    lua_pop(L, 1);
  }
  lua_pushnil(L);
  lua_setmetatable(L, index);
  lua_rawgeti(L, LUA_REGISTRYINDEX, watch.shadowRef);
  for (int i = 0; i < watch.keptCount; ++i) {
    PushName(L, watch.kept[i]);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    lua_rawset(L, index);
    PushName(L, watch.kept[i]);
    lua_pushnil(L);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
  luaL_unref(L, LUA_REGISTRYINDEX, watch.tableRef);
  watch.tableRef = LUA_NOREF;
  watch.table = nullptr;
  lastErrorFunctionsWatched = m_watches[kWatchGlobals].table != nullptr;
}

void CLUAEngine::AfterWatchEnded(lua_State* L, WatchId watch) {
  if (watch == kWatchDebug) SyncHookMode(L);
}

bool CLUAEngine::InstallWatch(lua_State* L, WatchId id) {
  TableWatch& watch = m_watches[id];
  const int top = lua_gettop(L);
  PushWatchedTable(L, watch);
  const int table = lua_gettop(L);
  bool fits = lua_type(L, table) == LUA_TTABLE && !lua_getmetatable(L, table);
  // Only the engine's own functions go beside the table ("Debug": or none); a script's stay in it.
  for (int i = 0; i < watch.keptCount && fits; ++i) {
    PushName(L, watch.kept[i]);
    lua_rawget(L, table);
    const lua_CFunction function = lua_tocfunction(L, -1);
    switch (watch.kept[i]) {
      case kNameGetTraceMode: fits = function == &Debug_GetTraceMode || lua_isnil(L, -1); break;
      case kNameSetLastError: fits = function == &Application_SetLastError; break;
      case kNameResetLastError: fits = function == &Application_ResetLastError; break;
      case kNameApplication:
        fits = m_watches[kWatchApplication].table != nullptr && lua_type(L, -1) == LUA_TTABLE &&
               lua_topointer(L, -1) == m_watches[kWatchApplication].table;
        break;
      default: fits = false;
    }
    lua_pop(L, 1);
  }
  if (fits) {
    if (watch.table != nullptr) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, watch.tableRef);
      EndWatch(L, -1, id);
      lua_pop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, watch.shadowRef);
    for (int i = 0; i < watch.keptCount; ++i) {
      PushName(L, watch.kept[i]);
      lua_pushvalue(L, -1);
      lua_rawget(L, table);
      lua_rawset(L, -3);
      PushName(L, watch.kept[i]);
      lua_pushnil(L);
      lua_rawset(L, table);
    }
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, watch.metaRef);
    lua_setmetatable(L, table);
    lua_pushvalue(L, table);
    watch.tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    watch.table = lua_topointer(L, table);
    lastErrorFunctionsWatched = m_watches[kWatchGlobals].table != nullptr;
  }
  lua_settop(L, top);
  return fits;
}

bool CLUAEngine::IsWatching(lua_State* L) const {
  const TableWatch& watch = m_watches[kWatchDebug];
  if (watch.table == nullptr) return false;
  const int top = lua_gettop(L);
  bool watching = false;
  PushWatchedTable(L, watch);
  if (lua_type(L, -1) == LUA_TTABLE && lua_topointer(L, -1) == watch.table && lua_getmetatable(L, -1)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, watch.metaRef);
    watching = lua_rawequal(L, -1, -2);
    lua_settop(L, top + 1);
    PushName(L, kNameGetTraceMode);
    watching = watching && lua_rawget(L, -2) == LUA_TNIL;
  }
  lua_settop(L, top);
  return watching;
}

void CLUAEngine::OnWatchedAssignment(lua_State* L, WatchId id) {
  // Stack: the table, a kept name, the value.
  const lua_CFunction function = lua_tocfunction(L, 3);
  bool own = false;
  if (id == kWatchDebug) {
    // Anything but a script's function stays beside the table (nil included: the trace is then
    // off, as a script asking nil would find).
    own = !lua_isfunction(L, 3) || function == &Debug_GetTraceMode;
  } else if (id == kWatchGlobals) {
    own = lua_type(L, 3) == LUA_TTABLE && lua_topointer(L, 3) == m_watches[kWatchApplication].table;
  } else {
    PushName(L, kNameSetLastError);
    const bool set = lua_rawequal(L, 2, -1);
    lua_pop(L, 1);
    own = function != nullptr &&
          function == (set ? &Application_SetLastError : &Application_ResetLastError);
  }
  if (own) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_watches[id].shadowRef);
    lua_insert(L, 2);
    lua_rawset(L, 2);
  } else {
    // A script's value goes into the table as written.
    EndWatch(L, 1, id);
    lua_rawset(L, 1);
  }
  if (id == kWatchDebug) SyncHookMode(L);
}

void CLUAEngine::AdoptThread(lua_State* L, int index) {
  lua_State* thread = lua_tothread(L, index);
  if (thread == nullptr) return;
  ApplyHook(thread);
  index = lua_absindex(L, index);
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_threadsRef);
  lua_pushvalue(L, index);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}
