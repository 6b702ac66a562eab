/*
 * Carries progress from a running operation to the script, through its callback or the StatusDlg
 * functions. Script code runs in protected mode, and a wish to stop becomes a code that Stop
 * keeps, the first one winning. The reporting calls pop what they push, because the callback is
 * found again by its fixed stack position.
 */
#include "script/system/ZipProgress.h"

#include "engine/LUAEngine.h"
#include "engine/ScriptConventions.h"

namespace {
constexpr const char* kNoReport = "__NOREPORT__";
}  // namespace

bool IsStatusDlgShowing(lua_State* L) {
  const auto& query = GetScriptServices(L).isStatusDlgShowing;
  return query && query();
}

CScriptProgress::CScriptProgress(lua_State* L, int callbackIndex)
    : m_L(L),
      m_callbackIndex(callbackIndex > 0 ? callbackIndex : 0),
      m_hasCallback(m_callbackIndex > 0 && m_callbackIndex <= lua_gettop(L) &&
                    lua_type(L, m_callbackIndex) == LUA_TFUNCTION) {}

bool CScriptProgress::CallCallback(int nargs) {
  lua_State* L = m_L;
  lua_pushvalue(L, m_callbackIndex);
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_pop(L, nargs + 1);
    Stop(kProgressNotAFunction);
    return false;
  }
  // Moves the function below its arguments, the order a Lua call needs: with three arguments it
  // goes to -4.
  lua_insert(L, -(nargs + 1));
  if (CallScriptProtected(L, nargs, 1) != LUA_OK) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // Copied before the pop, after which Lua may free the string.
    std::string message = s ? std::string(s, len) : std::string("(error object is not a string)");
    lua_pop(L, 1);
    if (message != kNoReport) {
      if (CLUAEngine* engine = CLUAEngine::FromState(L)) engine->ReportError(message);
    }
    Stop(kProgressCallbackError);
    return false;
  }
  const bool stop = lua_type(L, -1) == LUA_TBOOLEAN && !lua_toboolean(L, -1);
  lua_pop(L, 1);
  if (stop) Stop(kProgressCancelled);
  return !stop;
}

bool CScriptProgress::PushStatusDlgFunction(const char* name) {
  lua_State* L = m_L;
  lua_getglobal(L, "StatusDlg");
  if (lua_type(L, -1) != LUA_TTABLE) {
    lua_pop(L, 1);
    return false;
  }
  lua_getfield(L, -1, name);
  // Drops the table from under the field, so one value remains to pop or call.
  lua_remove(L, -2);
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

void CScriptProgress::StatusDlgText(const char* name, const std::string& text) {
  if (!PushStatusDlgFunction(name)) return;
  lua_pushlstring(m_L, text.data(), text.size());
  // No results are requested, so only a failure leaves something to pop: the error message.
  if (CallScriptProtected(m_L, 1, 0) != LUA_OK) lua_pop(m_L, 1);
}

void CScriptProgress::StatusDlgNumber(const char* name, double value) {
  if (!PushStatusDlgFunction(name)) return;
  lua_pushnumber(m_L, value);
  if (CallScriptProtected(m_L, 1, 0) != LUA_OK) lua_pop(m_L, 1);
}

bool CScriptProgress::StatusDlgContinue() {
  if (!PushStatusDlgFunction("IsCancelled")) return true;
  // A failing IsCancelled counts as not cancelled, so the operation goes on.
  if (CallScriptProtected(m_L, 0, 1) != LUA_OK) {
    lua_pop(m_L, 1);
    return true;
  }
  const bool cancelled = lua_type(m_L, -1) == LUA_TBOOLEAN && lua_toboolean(m_L, -1);
  lua_pop(m_L, 1);
  if (cancelled) Stop(kProgressCancelled);
  return !cancelled;
}
