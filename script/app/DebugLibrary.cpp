// The "Debug" library: trace mode, the Debug window and its log, error texts in the runtime's
// form. No action touches the last-error code.
#include "core/frame/MainFrame.h"
#include "engine/LUAEngine.h"
#include "engine/ScriptConventions.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"

namespace {

// "Debug.Clear"(): empties the Debug window.
int Debug_Clear(lua_State* L) {
  if (CMainFrame* frame = LibraryFrame(L)) frame->ClearDebugWindow();
  return 0;
}

// "Debug.GetEventContext"(): the location of the running event script.
int Debug_GetEventContext(lua_State* L) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  const std::string& location = engine ? engine->GetRoad().currentChunkName : std::string();
  lua_pushlstring(L, location.data(), location.size());
  return 1;
}

// "Debug.GetSyntaxErrorString"([message]): "<event>, Line <n>: <message>".
int Debug_GetSyntaxErrorString(lua_State* L) {
  const int type = lua_type(L, 1);
  const std::string message = (type == LUA_TSTRING || type == LUA_TNUMBER) ? LuaCheckString(L, 1) : "Unknown error.";
  const std::string text = CLUAEngine::FormatScriptError(L, message);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "Debug.ShowWindow"([show]): anything but the boolean false shows it.
int Debug_ShowWindow(lua_State* L) {
  const bool show = lua_type(L, 1) == LUA_TBOOLEAN ? lua_toboolean(L, 1) != 0 : true;
  if (CMainFrame* frame = LibraryFrame(L)) frame->ShowDebugWindow(show);
  return 0;
}

// "Debug.SendToFile"(file, [overwrite]): the log echo of the Debug window; 0 or the file
// error's cause number. An empty name stops the echo.
int Debug_SendToFile(lua_State* L) {
  CheckArgCount(L, 1);
  const std::string path = ResolvePath(L, LuaCheckString(L, 1));
  const bool overwrite = LuaOptBoolean(L, 2, true);
  CMainFrame* frame = LibraryFrame(L);
  lua_pushinteger(L, frame ? frame->SendDebugToFile(path, overwrite) : 0);
  return 1;
}

// Print, SetTraceMode and GetTraceMode are the engine's own: the line hook asks
// "Debug.GetTraceMode" on every line and short-cuts the call while a script has not replaced it.
const luaL_Reg kDebugActions[] = {
    {"Clear", Debug_Clear},
    {"GetEventContext", Debug_GetEventContext},
    {"GetTraceMode", CLUAEngine::Debug_GetTraceMode},
    {"Print", CLUAEngine::Debug_Print},
    {"SetTraceMode", CLUAEngine::Debug_SetTraceMode},
    {"GetSyntaxErrorString", Debug_GetSyntaxErrorString},
    {"ShowWindow", Debug_ShowWindow},
    {"SendToFile", Debug_SendToFile},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDebugLibrary(lua_State* L) { RegisterScriptLibrary(L, "Debug", kDebugActions); }
