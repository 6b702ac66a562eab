#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "classlib/services/KTRegistry.h"
#include "core/frame/MainFrame.h"
#include "core/app/RuntimeApp.h"
#include "core/document/RuntimeDoc.h"
#include "engine/LUAEngine.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/app/ApplicationMenuActions.h"
#include "script/app/ApplicationPluginActions.h"
#include "script/app/ApplicationPageActions.h"

namespace {

// Result codes of the library.
constexpr int kAppLoadValueFailed = 2801;
constexpr int kAppSaveValueFailed = 2802;
constexpr int kAppNoMainWindow = 2803;
// Shared codes.
constexpr int kScriptFileNotFound = 1000;
constexpr int kLuaFunctionMissing = 2900;
constexpr int kLuaRuntimeError = 2901;
constexpr int kLuaMemoryError = 2902;

// Values kept by "LoadValue" and "SaveValue" live below this key of the current user.
constexpr const char* kValueStoreKey = "Software\\Corvanta\\Valstore\\";
constexpr int kRegistryCurrentUser = 2;  // root code of the registry class
constexpr int kRegistryText = 1;         // REG_SZ

// The status of a protected call as the library stores it.
int ProtectedCallCode(int status) {
  if (status == LUA_ERRRUN) return kLuaRuntimeError;
  if (status == LUA_ERRMEM) return kLuaMemoryError;
  return status;
}

// Calls the script global `function`(argument) in protected mode, no results, errors dropped
// (their text kept in `error` when asked for).
int CallGlobalWithPath(lua_State* L, const char* function, const std::string& argument,
                       std::string* error = nullptr) {
  if (lua_getglobal(L, function) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return kLuaFunctionMissing;
  }
  lua_pushlstring(L, argument.data(), argument.size());
  const int status = CallScriptProtected(L, 1, 0);
  if (status != LUA_OK) {
    if (error != nullptr) {
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      if (text != nullptr) error->assign(text, length);
    }
    lua_pop(L, 1);  // the error value
  }
  return ProtectedCallCode(status);
}

// "require"(module); `notFound` tells whether it failed because no searcher found the module.
int RequireScriptModule(lua_State* L, const std::string& module, bool* notFound = nullptr) {
  std::string error;
  const int code = CallGlobalWithPath(L, "require", module, &error);
  if (notFound != nullptr)
    *notFound = code == kLuaRuntimeError && error.starts_with("module '" + module + "' not found:");
  return code;
}

[[noreturn]] void EndScriptQuietly(lua_State* L) {
  lua_pushliteral(L, "__NOREPORT__");
  lua_error(L);
  std::abort();  // lua_error does not return
}

// "Application.Exit" ([code]): the exit code of the process (a number, or a text that reads as
// one; without one the code stored before stays). With a main window: no "On Show" afterwards,
// the window asked to close, and the running script ends without a report. Before the main
// window exists ("Startup", "Globals", detection scripts) the code is only kept for the end of
// the run and the script goes on: nothing could carry out a close yet.
int Application_Exit(lua_State* L) {
  ResetScriptLastError(L);
  if (lua_isnumber(L, 1)) SetProcessExitCode(LuaGetInt(L, 1));
  CRuntimeDoc* doc = LibraryDocument(L);
  IRuntimeWindows* windows = doc ? doc->GetWindows() : nullptr;
  if (windows == nullptr) {
    SetScriptLastError(L, 0);
    return 0;
  }
  doc->SetExitRequested(true);
  windows->PostClose();
  EndScriptQuietly(L);
}

int Application_ExitScript(lua_State* L) { EndScriptQuietly(L); }

// "Application.LoadValue"(application, value): the text kept under the application's key, with
// environment references expanded; "" and 2801 when it is missing.
int Application_LoadValue(lua_State* L) {
  const std::string application = LuaCheckString(L, 1);
  const std::string name = LuaCheckString(L, 2);
  std::string text;
  CKTRegistry registry;
  int code = kResultSuccess;
  if (!registry.GetValue(kRegistryCurrentUser, kValueStoreKey + application, name, {}, &text, true)) {
    text.clear();
    code = kAppLoadValueFailed;
  }
  SetScriptLastError(L, code);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "Application.SaveValue"(application, value, data): written as text, the key made when missing.
int Application_SaveValue(lua_State* L) {
  const std::string application = LuaCheckString(L, 1);
  const std::string name = LuaCheckString(L, 2);
  const std::string data = LuaCheckString(L, 3);
  CKTRegistry registry;
  const bool saved =
      registry.SetValue(kRegistryCurrentUser, kValueStoreKey + application, name, data, kRegistryText);
  SetScriptLastError(L, saved ? kResultSuccess : kAppSaveValueFailed);
  return 0;
}

// "Minimize" and "Restore": to the notification area and back in tray mode 1, else the
// window's own minimise and restore.
int ShowMainWindow(lua_State* L, bool minimize) {
  ResetScriptLastError(L);
  if (CMainFrame* frame = LibraryFrame(L); frame && frame->IsWindow()) {
    if (frame->GetTrayMode() == 1) {
      minimize ? frame->MinimizeToTray() : frame->RestoreFromTray();
    } else {
      frame->ShowWindow(minimize ? ui::Show::Minimize : ui::Show::Restore);
    }
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int Application_Minimize(lua_State* L) { return ShowMainWindow(L, true); }
int Application_Restore(lua_State* L) { return ShowMainWindow(L, false); }

// "Application.Sleep"(milliseconds): window messages keep running meanwhile (timers, paints,
// posted jumps and the scripts they start), mouse and keyboard input is dropped. The wait
// sleeps until a message or the end comes instead of polling the queue.
int Application_Sleep(lua_State* L) {
  const double duration = LuaGetDuration(L, 1);
  CRuntimeDoc* doc = LibraryDocument(L);
  // The flag falls back also when a script run during the wait raises through it.
  struct SleepingFlag {
    CRuntimeDoc* doc;
    explicit SleepingFlag(CRuntimeDoc* d) : doc(d) {
      if (doc) doc->SetSleeping(true);
    }
    ~SleepingFlag() {
      if (doc) doc->SetSleeping(false);
    }
  } sleeping(doc);
  const CScriptServices& services = GetScriptServices(L);
  const auto& wait = services.waitMessages;
  const CLUAEngine* engine = CLUAEngine::FromState(L);
  const auto start = services.Now();
  for (;;) {
    // A script asked to stop (the run is ending) stops waiting too.
    if (engine != nullptr && engine->IsInterruptRequested()) break;
    // Whole milliseconds, as the clock the wait is measured by counts them.
    const double elapsed = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(services.Now() - start).count());
    if (elapsed > duration) break;
    // At least one millisecond: the end is the first whole millisecond past the duration.
    const double left = duration - elapsed + 1;
    const int slice = left > 100 ? 100 : static_cast<int>(left);
    if (!wait || !wait(slice)) services.Pause(slice < 1 ? 1 : slice);
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Application.GetWndHandle"(): the main window's handle as scripts pass window handles around.
int Application_GetWndHandle(lua_State* L) {
  ResetScriptLastError(L);
  CMainFrame* frame = LibraryFrame(L);
  lua_Integer handle = -1;
  if (frame && frame->IsWindow())
    handle = static_cast<std::int32_t>(frame->GetHandle());
  SetScriptLastError(L, handle == -1 ? kAppNoMainWindow : kResultSuccess);
  lua_pushinteger(L, handle);
  return 1;
}

// "Application.RunScriptFile"(file): the file run by the script's own "dofile"; its errors are
// not reported, only their kind stored.
int Application_RunScriptFile(lua_State* L) {
  const std::string path = FindScriptFile(L, LuaCheckString(L, 1));
  // A file "dofile" could not load (a pipe it would wait on, a device, a file past the limit)
  // fails as a load does.
  const int code = path.empty()                  ? kScriptFileNotFound
                   : !IsLoadableScriptFile(path) ? kLuaRuntimeError
                                                 : CallGlobalWithPath(L, "dofile", path);
  SetScriptLastError(L, code);
  return 0;
}

// "Application.LoadScript"(file): loaded as a module by the script's own "require" (a second
// call is served by its cache); when "require" finds no module of that name the path is tried
// again without its extension. A module that ran and failed is not run a second time.
int Application_LoadScript(lua_State* L) {
  const std::string path = FindScriptFile(L, LuaCheckString(L, 1));
  int code = kScriptFileNotFound;
  if (!path.empty()) {
    bool notFound = false;
    code = RequireScriptModule(L, path, &notFound);
    if (notFound) {
      const std::string_view name = lvx::base::NamePart(path);
      const size_t dot = name.rfind('.');
      const std::string bare = dot == std::string_view::npos ? path : path.substr(0, path.size() - (name.size() - dot));
      code = RequireScriptModule(L, bare);
    }
  }
  SetScriptLastError(L, code);
  return 0;
}

// "Application.SetRedraw"([on]): while off, property changes skip their window updates and the
// view does not paint; switching it on repaints the view and the main window at once.
int Application_SetRedraw(lua_State* L) {
  // A nil passed counts as given: only a boolean turns the switch.
  const bool on = lua_gettop(L) >= 1 ? LuaCheckBoolean(L, 1) : true;
  if (CRuntimeDoc* doc = LibraryDocument(L)) {
    doc->SetRedrawEnabled(on);
    IRuntimeWindows* windows = doc->GetWindows();
    if (on && windows && windows->GetViewClientSize()) {
      windows->RedrawView();
      if (CMainFrame* frame = LibraryFrame(L); frame && frame->IsWindow()) frame->RedrawNow();
    }
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// The menu, tray and plug-in actions and the page and dialog actions come with their own
// subsystems; the order is the order of registration.
const ScriptAction kApplicationActions[] = {
    {"Exit", Application_Exit},
    {"ExitScript", Application_ExitScript},
    {"LoadValue", Application_LoadValue, 2},
    {"Minimize", Application_Minimize},
    {"Restore", Application_Restore},
    {"SaveValue", Application_SaveValue, 3},
    {"Sleep", Application_Sleep, 1},
    {"GetWndHandle", Application_GetWndHandle},
    {"RunScriptFile", Application_RunScriptFile, 1},
    {"LoadScript", Application_LoadScript, 1},
    {"SetRedraw", Application_SetRedraw, 0},
    // The last-error functions are the engine's own: every action reaches them through the
    // script side, and the engine short-cuts the call while a script has not replaced them.
    {"GetLastError", CLUAEngine::Application_GetLastError},
    {"SetLastError", CLUAEngine::Application_SetLastError},
    {"ResetLastError", CLUAEngine::Application_ResetLastError},
    {nullptr, nullptr},
};

}  // namespace

void RegisterApplicationLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "Application", kApplicationActions);
  RegisterApplicationMenuActions(L);
  RegisterApplicationPluginActions(L);
  AddApplicationPageActions(L);
}
