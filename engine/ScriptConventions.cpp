#include "engine/ScriptConventions.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/LUAEngine.h"
#include "platform/base/path.h"
#include "platform/base/regular_file.h"

namespace {

std::string Format(const char* fmt, int n, const char* s = "") {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, n, s);
  return buf;
}

std::string TrimLeft(const std::string& s, const char* set) {
  size_t b = s.find_first_not_of(set);
  return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

void conventions_detail::ResetScriptLastErrorByLookup(lua_State* L) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  // The common case, both functions the engine's own: one lookup serves the action's
  // "SetLastError" as well.
  if (engine && engine->CheckOwnLastErrorFunctions(L)) {
    engine->SetLastErrorCode(0);
    return;
  }
  CLUAEngine::PushScriptFunction(L, CLUAEngine::kNameApplication, CLUAEngine::kNameResetLastError);
  // The engine's own function needs no call frame; a replacement is called as a script would.
  if (lua_tocfunction(L, -1) == &CLUAEngine::Application_ResetLastError) {
    lua_pop(L, 1);
    if (engine) engine->SetLastErrorCode(0);
    return;
  }
  if (lua_isfunction(L, -1)) {
    CLUAEngine::CallSilently(L, 0, 0);
    return;
  }
  lua_pop(L, 1);  // not a function
}

void conventions_detail::SetScriptLastErrorByLookup(lua_State* L, int code) {
  // Script code that ran since the action's "ResetLastError" may have replaced the function:
  // the check is made again then.
  if (CLUAEngine* engine = CLUAEngine::FromState(L);
      engine && (engine->TakeOwnLastErrorCheck() ||
                 (engine->CheckOwnLastErrorFunctions(L) && engine->TakeOwnLastErrorCheck()))) {
    engine->StoreOwnLastError(L, code);
    return;
  }
  CLUAEngine::PushScriptFunction(L, CLUAEngine::kNameApplication, CLUAEngine::kNameSetLastError);
  if (lua_tocfunction(L, -1) == &CLUAEngine::Application_SetLastError) {
    lua_pop(L, 1);
    CLUAEngine::StoreLastError(L, code);
    return;
  }
  if (lua_isfunction(L, -1)) {
    lua_pushinteger(L, code);
    CLUAEngine::CallSilently(L, 1, 0);
    return;
  }
  lua_pop(L, 1);
}

int CallScriptProtected(lua_State* L, int nargs, int results) {
  if (CLUAEngine* engine = CLUAEngine::FromState(L)) engine->ForgetLastErrorCheck();
  return lua_pcallk(L, nargs, results, 0, 0, nullptr);
}

bool IsTraceModeOn(lua_State* L) { return CLUAEngine::QueryTraceMode(L).on; }

void DebugPrint(lua_State* L, const std::string& text) { CLUAEngine::DebugPrint(L, text); }

void RaiseScriptError(lua_State* L, const std::string& message) { CLUAEngine::RaiseScriptError(L, message); }

void conventions_detail::RaiseArgCount(lua_State* L, int required) {
  RaiseScriptError(L, Format("%d arguments required.", required));
}

void conventions_detail::RaiseArgType(lua_State* L, int index, const char* type) {
  RaiseScriptError(L, Format("Argument %d must be of type %s.", index, type));
}

std::string LuaCheckString(lua_State* L, int index) { return std::string(LuaCheckStringView(L, index)); }

bool LuaCheckBoolean(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TBOOLEAN) conventions_detail::RaiseArgType(L, index, "boolean");
  return lua_toboolean(L, index) != 0;
}

void LuaCheckTable(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE) conventions_detail::RaiseArgType(L, index, "table");
}

double LuaGetNumber(lua_State* L, int index) { return static_cast<double>(lua_tonumberx(L, index, nullptr)); }

double LuaGetDuration(lua_State* L, int index) {
  const double value = LuaGetNumber(L, index);
  return std::isfinite(value) ? value : 0.0;
}

bool LuaArgPresent(lua_State* L, int index) { return !lua_isnoneornil(L, index); }

std::string LuaOptString(lua_State* L, int index, const std::string& def) {
  if (!LuaArgPresent(L, index)) return def;
  size_t len = 0;
  const char* s = lua_tolstring(L, index, &len);
  return s ? std::string(s, len) : std::string();
}

double LuaOptNumber(lua_State* L, int index, double def) {
  return LuaArgPresent(L, index) ? LuaGetNumber(L, index) : def;
}

bool LuaOptBoolean(lua_State* L, int index, bool def) {
  return LuaArgPresent(L, index) ? LuaCheckBoolean(L, index) : def;
}

void RegisterScriptLibrary(lua_State* L, const char* name, const luaL_Reg* actions) {
  int count = 0;
  while (actions[count].name != nullptr) ++count;
  lua_createtable(L, 0, count);
  luaL_setfuncs(L, actions, 0);
  PublishScriptLibrary(L, name);
}

void PublishScriptLibrary(lua_State* L, const char* name) {
  lua_pushvalue(L, -1);
  lua_setglobal(L, name);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);  // package.loaded; the library table stays
}

// ---- paths ----

namespace {

// The path as it exists on disk (exact, else matched component by component without regard to
// case); false when it does not exist.
bool FindExisting(const std::string& path, std::string& found) {
  std::string native = lvx::base::NativePath(path);
  if (!lvx::base::GetFileId(native)) return false;
  found = native;
  return true;
}

std::string JoinBelow(const std::string& folder, const std::string& path) {
  return lvx::base::JoinPath(lvx::base::ToNativeForm(folder), TrimLeft(path, "\\/"));
}

}  // namespace

std::string ResolvePath(const std::string& path, const std::string& executableFolder) {
  if (lvx::base::NamesNoFile(path)) return std::string(lvx::base::kNoFilePath);
  if (path.empty() || executableFolder.empty()) return path;
  std::string found;
  if (FindExisting(JoinBelow(executableFolder, path), found)) return found;
  size_t slash = path.find_last_of("\\/");
  if (lvx::base::HasWildcards(path) && slash != std::string::npos) {
    if (FindExisting(JoinBelow(executableFolder, path.substr(0, slash)), found))
      return found + "/" + path.substr(slash + 1);
  }
  return path;
}

std::string ResolvePath(lua_State* L, const std::string& path) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  return engine ? ResolvePath(path, engine->GetProjectFolders().executableFolder) : path;
}

std::string FindScriptFile(const std::string& name, const CProjectFolders& folders) {
  std::string found;
  // A rooted name is taken as it is; a relative one is looked for below the project's folders
  // only, never in the working folder, where a file of the same name could stand in for the
  // project's own.
  if (!name.empty() && lvx::base::HasDriveSpec(name) && FindExisting(name, found)) return name;
  std::string resolved = ResolvePath(name, folders.executableFolder);
  if (resolved != name && FindExisting(resolved, found)) return resolved;
  if (folders.executableFolder.empty() || name.empty()) return {};
  std::string scripts = JoinBelow(folders.executableFolder, folders.dataFolderName + "/Scripts");
  if (FindExisting(JoinBelow(scripts, name), found)) return found;
  return {};
}

bool IsLoadableScriptFile(const std::string& path) {
  const std::optional<std::uint64_t> size = lvx::base::RegularFileSize(path);
  return size && *size <= kMaxScriptFileBytes;
}

std::string FindScriptFile(lua_State* L, const std::string& name) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  return FindScriptFile(name, engine ? engine->GetProjectFolders() : CProjectFolders{});
}

const CScriptServices& GetScriptServices(lua_State* L) {
  static const CScriptServices kNone;
  CLUAEngine* engine = CLUAEngine::FromState(L);
  return engine ? engine->Services() : kNone;
}

// ---- chunk identity ----

ChunkOwner GetRunningChunkOwner(lua_State* L) {
  lua_Debug ar;
  if (L == nullptr || !lua_getstack(L, 1, &ar) || !lua_getinfo(L, "S", &ar)) return {};
  CLUAEngine* engine = CLUAEngine::FromState(L);
  const ChunkOwner* owner = engine ? engine->FindChunkOwner(ar.source) : nullptr;
  return owner ? *owner : ChunkOwner{};
}

std::string GetRunningChunkIdentity(lua_State* L) { return GetRunningChunkOwner(L).ChunkName(); }

std::string GetRunningChunkContainer(lua_State* L) { return GetRunningChunkOwner(L).container; }
std::string GetRunningChunkRemainder(lua_State* L) { return GetRunningChunkOwner(L).Remainder(); }

int Win32ErrorToScriptError(int win32Error) {
  switch (win32Error) {
    case 2:
      return 1000;  // file not found
    case 3:
      return 1002;  // path not found
    case 5:
      return 1004;  // access denied
    case 8:
      return 1012;  // not enough memory
    case 11:
      return 1003;  // bad format
    case 26:
      return 1014;  // not a DOS disk
    case 27:
      return 1005;  // sector not found
    case 28:
      return 1008;  // out of paper
    case 29:
      return 1007;  // write fault
    case 30:
      return 1006;  // read fault
    case 31:
      return 1011;  // device not functioning
    case 32:
      return 1009;  // sharing violation
    default:
      return kResultGenericFailure;
  }
}
