#pragma once
// The action-calling conventions every script library follows, in one place.
//
// Pattern of an action, in this order:
//   ResetScriptLastError(L);
//   CheckArgCount(L, required);
//   typed getters for each argument (LuaCheckString, LuaCheckBoolean, LuaCheckTable,
//     LuaGetNumber / LuaGetInt, LuaOpt...);
//   the work;
//   SetScriptLastError(L, code);
//   push the results.
// Two error channels: a wrong call (too few arguments, a wrong type) raises a script error and
// does not return; a failure of the work stores a result code and returns a neutral value
// (nil, "", -1 or false). Check arguments before building heavy objects.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "classlib/foundation/text/NumericConversion.h"
#include "engine/ScriptActionState.h"
#include "engine/ScriptChunk.h"
#include "engine/ScriptServices.h"
#include "platform/lua/lua.h"

// Result codes shared by every library (each library names its own ranges once as well).
constexpr int kResultSuccess = 0;
constexpr int kResultObjectNotFound = 1100;  // no object of that name, or of another kind
constexpr int kResultGenericFailure = 9999;

// ---- last error and trace, through the script side (scripts may replace these functions) ----
// Every action calls both: while the engine's own functions stand watched (and, for
// "SetLastError", no hook wants the code traced) they cost a few loads and stores inline.
namespace conventions_detail {
void ResetScriptLastErrorByLookup(lua_State* L);
void SetScriptLastErrorByLookup(lua_State* L, int code);
[[noreturn]] void RaiseArgCount(lua_State* L, int required);
[[noreturn]] void RaiseArgType(lua_State* L, int index, const char* type);
}  // namespace conventions_detail
inline void ResetScriptLastError(lua_State* L) {  // "Application.ResetLastError"()
  ScriptActionState* state = ScriptActionState::Of(L);
  if (state != nullptr && state->lastErrorFunctionsWatched) {
    state->lastErrorCode = 0;
    state->lastErrorFunctionsOwn = true;
    return;
  }
  conventions_detail::ResetScriptLastErrorByLookup(L);
}
inline void SetScriptLastError(lua_State* L, int code) {  // "Application.SetLastError"(code)
  // Script code that ran since the action's "ResetLastError" dropped the answer it found.
  ScriptActionState* state = ScriptActionState::Of(L);
  if (state != nullptr && state->lastErrorFunctionsOwn && state->hookOff) {
    state->lastErrorFunctionsOwn = false;
    state->lastErrorCode = code;
    return;
  }
  conventions_detail::SetScriptLastErrorByLookup(L, code);
}
bool IsTraceModeOn(lua_State* L);                        // "Debug.GetTraceMode"() is neither nil nor false
void DebugPrint(lua_State* L, const std::string& text);  // "Debug.Print"(text)
// An action's "SetScriptLastError" reuses the lookup of its "ResetScriptLastError" unless script
// code ran in between: library code calls script functions only through the engine's road or
// through this protected call (lua_pcall's arguments and results), never through lua_pcall
// itself.
int CallScriptProtected(lua_State* L, int nargs, int results);

// ---- argument checks and getters (index: 1-based Lua stack index) ----
// Raises "<chunk>, Line <n>: <message>" on L; does not return.
[[noreturn]] void RaiseScriptError(lua_State* L, const std::string& message);
inline void CheckArgCount(lua_State* L, int required) {  // "%d arguments required."
  if (lua_gettop(L) < required) conventions_detail::RaiseArgCount(L, required);
}
// As LuaCheckString without a copy: the bytes of the Lua string at `index` (a number is turned
// into its text there), valid while that stack slot keeps it. (Lua gives no text for anything
// but a string or a number.)
inline std::string_view LuaCheckStringView(lua_State* L, int index) {
  size_t len = 0;
  const char* s = lua_tolstring(L, index, &len);
  if (s == nullptr) conventions_detail::RaiseArgType(L, index, "string");
  return std::string_view(s, len);
}
std::string LuaCheckString(lua_State* L, int index);  // numbers come back as their text
bool LuaCheckBoolean(lua_State* L, int index);        // only a boolean is accepted
void LuaCheckTable(lua_State* L, int index);
double LuaGetNumber(lua_State* L, int index);  // no check; 0 when not a number
// A duration (milliseconds or seconds): as LuaGetNumber, and a number that is not finite counts
// as 0 too, so each action's own rule for a missing or wrong duration applies; no wait or timer
// could ever pass NaN or an infinity.
double LuaGetDuration(lua_State* L, int index);
bool LuaArgPresent(lua_State* L, int index);  // present and not nil
std::string LuaOptString(lua_State* L, int index, const std::string& def);
double LuaOptNumber(lua_State* L, int index, double def);
bool LuaOptBoolean(lua_State* L, int index, bool def);  // a present non-boolean raises

// The one conversion from a Lua number to a C++ integer: truncation toward zero, saturating
// at the type's limits, NaN as 0.
template <typename Int = int>
constexpr Int LuaNumberToInteger(double value) {
  return TruncateToInteger<Int>(value);
}
inline int LuaGetInt(lua_State* L, int index) { return LuaNumberToInteger<int>(LuaGetNumber(L, index)); }
inline int LuaOptInt(lua_State* L, int index, int def) {
  return LuaArgPresent(L, index) ? LuaNumberToInteger<int>(LuaOptNumber(L, index, def)) : def;
}

// ---- libraries ----
// Makes `actions` (ended by {nullptr, nullptr}) the global table `name`, enters it in
// package.loaded and leaves it on the stack, so that a library can add its constants.
void RegisterScriptLibrary(lua_State* L, const char* name, const luaL_Reg* actions);
// The last step of both forms: the table on the top of the stack becomes the global `name` and
// package.loaded's entry; it stays on the stack.
void PublishScriptLibrary(lua_State* L, const char* name);

// ---- paths ----
// A project path made usable: the copy below the executable's folder when that exists
// (for a wildcard path, when its folder exists there), else the path unchanged. A path holding
// a zero byte names no file: the platform's kNoFilePath.
// With a state: below the folders its engine was given (the path unchanged for a foreign state).
std::string ResolvePath(lua_State* L, const std::string& path);
std::string ResolvePath(const std::string& path, const std::string& executableFolder);
// A script or plug-in file: the name itself when it is rooted, its ResolvePath form, or the data
// folder's "Scripts" copy, the first that exists; empty when none does. A relative name is never
// looked up in the working folder.
std::string FindScriptFile(const std::string& name, const CProjectFolders& folders);
std::string FindScriptFile(lua_State* L, const std::string& name);
// Script files are regular files of at most this size; Lua's loader would wait for ever on a
// pipe nobody writes.
inline constexpr std::uint64_t kMaxScriptFileBytes = std::uint64_t{256} << 20;
// True when the file may be handed to Lua's loader: a regular file within kMaxScriptFileBytes.
bool IsLoadableScriptFile(const std::string& path);

// ---- services handed down from app/ ----
// The services of the engine that owns L (all empty for a foreign state).
const CScriptServices& GetScriptServices(lua_State* L);

// ---- chunk identity: where the calling Lua code comes from ----
// The owner of the code that called the running action (the Lua function one level up), as the
// road recorded it when the chunk was loaded; empty for code that did not come by the road.
ChunkOwner GetRunningChunkOwner(lua_State* L);
std::string GetRunningChunkIdentity(lua_State* L);   // its chunk name
std::string GetRunningChunkContainer(lua_State* L);  // its page, dialog or "Project"; empty for none
std::string GetRunningChunkRemainder(lua_State* L);  // "<object> -> <event>" or the event
// The tag of a source and its parts (GetChunkIdentity and the like) are in ScriptChunk.h.

// ---- Windows error numbers (see platform/base/win_error.h) to result codes ----
int Win32ErrorToScriptError(int win32Error);

// Texts put into Lua source (EscapeLuaString, LuaLocalString) are in ScriptChunk.h, which
// the engine's road builds its prefixes with.
