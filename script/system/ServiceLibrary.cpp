// "Service": query, start, stop, pause, continue, create and delete services (systemd units,
// see platform/sys/services.h).
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "classlib/services/KTNTServiceManager.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/text.h"
#include "platform/sys/services.h"
#include "script/ScriptLibraries.h"

namespace {

// Lets scripts query and control services, each action working through a CKTNTServiceManager that
// lives for that one call. An action reads its arguments from the Lua stack, passes the display
// and service names to the manager and turns the outcome into a script result code, which it
// stores as the last error. Service_Query alone also returns a value; the others leave the script
// nothing but that code. ControlCode translates the outcomes of start, stop, pause, continue and
// delete, while query and create have mappings of their own.
enum ServiceResult : int {
  kServiceNoList = 6001,
  kServiceNoStatus = 6002,
  kServiceNotFound = 6003,
  kServiceNotContinued = 6004,
  kServiceNotStopped = 6005,
  kServiceNotStarted = 6006,
  kServiceNotPaused = 6007,
  kServiceNotDeleted = 6008,
  kServiceNotCreated = 6009,
};

// Outcomes without a case of their own become the caller's `failure`, so each action reports its
// own code: an unnamed outcome gives 6006 from Service_Start but 6005 from Service_Stop.
int ControlCode(int r, int failure) {
  switch (r) {
    case CKTNTServiceManager::kDone: return kResultSuccess;
    case CKTNTServiceManager::kNoList: return kServiceNoList;
    case CKTNTServiceManager::kNoStatus: return kServiceNoStatus;
    case CKTNTServiceManager::kNotFound: return kServiceNotFound;
    default: return failure;
  }
}

// The strings of a table argument in traversal order (absent or nil: none).
std::vector<std::string> StringList(lua_State* L, int index) {
  std::vector<std::string> out;
  if (!LuaArgPresent(L, index)) return out;
  LuaCheckTable(L, index);
  // The nil key starts the traversal. `index` must be a positive stack index, because the pushed
  // key and value would shift a relative one.
  lua_pushnil(L);
  while (lua_next(L, index)) {
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
      // lua_tolstring turns a number into text in its stack slot, so it works on a copy and the
      // traversal's own value stays as it was.
      lua_pushvalue(L, -1);
      size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      out.emplace_back(s, len);
      lua_pop(L, 1);
    }
    // Only the value is popped: lua_next needs the key on top to find the next entry.
    lua_pop(L, 1);
  }
  return out;
}

struct Names {
  std::string display, service;
};
// The display name is required; a missing or nil service name becomes an empty string.
Names ReadNames(lua_State* L) {
  CheckArgCount(L, 1);
  Names n;
  n.display = LuaCheckString(L, 1);
  n.service = LuaArgPresent(L, 2) ? LuaCheckString(L, 2) : std::string();
  return n;
}

int Service_Query(lua_State* L) {
  ResetScriptLastError(L);
  Names n = ReadNames(L);
  CKTNTServiceManager manager;
  std::string state;
  int r = manager.QueryState(n.display, n.service, &state);
  if (r != CKTNTServiceManager::kDone) {
    // Every failure but a missing list is reported as 6002, and the -1 below goes with it.
    SetScriptLastError(L, r == CKTNTServiceManager::kNoList ? kServiceNoList : kServiceNoStatus);
    lua_pushinteger(L, -1);
    return 1;
  }
  // A state's position in this array is the number the script receives, so the order must not
  // change: "RUNNING" gives 4 and "PAUSED" gives 7. A state not listed leaves -1, with the success
  // code.
  static const char* const kStates[] = {"NOT_FOUND",        "STOPPED",       "START_PENDING", "STOP_PENDING",
                                        "RUNNING",          "CONTINUE_PENDING", "PAUSE_PENDING", "PAUSED"};
  int number = -1;
  for (int i = 0; i < 8; ++i)
    if (state == kStates[i]) number = i;
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, number);
  return 1;
}

int Service_Start(lua_State* L) {
  ResetScriptLastError(L);
  Names n = ReadNames(L);
  std::vector<std::string> args = StringList(L, 3);
  std::string text;
  // The arguments travel as one text joined by ";;": the table {"a", "b"} becomes "a;;b", and no
  // table gives an empty text.
  for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ";;" : "") + args[i];
  CKTNTServiceManager manager;
  SetScriptLastError(L, ControlCode(manager.Start(n.display, n.service, text), kServiceNotStarted));
  return 0;
}

int Service_Stop(lua_State* L) {
  ResetScriptLastError(L);
  Names n = ReadNames(L);
  // The longest wait in seconds. With the default of 0 the state is read once after the request,
  // and a service still in "STOP_PENDING" is reported as 6005.
  int wait = LuaNumberToInteger<int>(LuaOptNumber(L, 3, 0));
  CKTNTServiceManager manager;
  int code = ControlCode(manager.Stop(n.display, n.service), kServiceNotStopped);
  if (code == kResultSuccess) {
    // The same match as the request's, so that the wait is never skipped for a spelling.
    std::string state;
    bool read = manager.QueryState(n.display, n.service, &state) == CKTNTServiceManager::kDone;
    // Polls once a second and blocks the script meanwhile: a wait of 3 means up to three sleeps
    // and four queries. A service that has disappeared counts as stopped, and a failed query ends
    // the loop.
    for (int i = 0; read && state != "STOPPED" && state != "NOT_FOUND" && i < wait; ++i) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      read = manager.QueryState(n.display, n.service, &state) == CKTNTServiceManager::kDone;
    }
    // Only a state that was really read can turn the accepted request into a failure.
    if (read && state != "STOPPED" && state != "NOT_FOUND") code = kServiceNotStopped;
  }
  SetScriptLastError(L, code);
  return 0;
}

int Service_Pause(lua_State* L) {
  ResetScriptLastError(L);
  Names n = ReadNames(L);
  CKTNTServiceManager manager;
  SetScriptLastError(L, ControlCode(manager.Pause(n.display, n.service), kServiceNotPaused));
  return 0;
}

int Service_Continue(lua_State* L) {
  ResetScriptLastError(L);
  Names n = ReadNames(L);
  CKTNTServiceManager manager;
  SetScriptLastError(L, ControlCode(manager.Continue(n.display, n.service), kServiceNotContinued));
  return 0;
}

int Service_Delete(lua_State* L) {
  ResetScriptLastError(L);
  Names n = ReadNames(L);
  CKTNTServiceManager manager;
  SetScriptLastError(L, ControlCode(manager.Delete(n.display, n.service), kServiceNotDeleted));
  return 0;
}

// The script gives the display name before the service name, while the manager's Create takes the
// service name first; keep the two orders apart when editing.
int Service_Create(lua_State* L) {
  std::string binary = LuaCheckString(L, 1);
  std::string display = LuaCheckString(L, 2);
  std::string service = LuaArgPresent(L, 3) ? LuaCheckString(L, 3) : std::string();
  int kind = LuaNumberToInteger<int>(LuaOptNumber(L, 4, 0));
  bool interactive = LuaOptBoolean(L, 5, false);
  int startType = LuaNumberToInteger<int>(LuaOptNumber(L, 6, 3));
  int errorControl = LuaNumberToInteger<int>(LuaOptNumber(L, 7, 1));
  std::string group = LuaArgPresent(L, 8) ? LuaCheckString(L, 8) : std::string();
  int tag = LuaNumberToInteger<int>(LuaOptNumber(L, 9, 0));
  std::vector<std::string> dependencies = StringList(L, 10);
  std::string account = LuaArgPresent(L, 11) ? LuaCheckString(L, 11) : std::string();
  std::string password = LuaArgPresent(L, 12) ? LuaCheckString(L, 12) : std::string();
  CKTNTServiceManager manager;
  int r = manager.Create(binary, service, display, kind, interactive, startType, errorControl, group, tag,
                         dependencies, account, password);
  // Indexed by the outcome of Create, so the order must follow the manager's numbering: 0 is
  // success, 4 gives 6010 and 11 gives 6017. An outcome outside 0 to 11 becomes 6009; a new entry
  // also needs the bound below raised.
  static const int kCodes[] = {kResultSuccess, kServiceNoList, kServiceNoStatus, kServiceNotCreated,
                               6010,           6011,           6012,             6013,
                               6014,           6015,           6016,             6017};
  SetScriptLastError(L, r >= 0 && r <= 11 ? kCodes[r] : kServiceNotCreated);
  return 0;
}

// The entries without a number check their argument count themselves, in ReadNames.
const ScriptAction kServiceActions[] = {
    {"Continue", Service_Continue}, {"Create", Service_Create, 2}, {"Delete", Service_Delete},
    {"Pause", Service_Pause},       {"Query", Service_Query},   {"Start", Service_Start},
    {"Stop", Service_Stop},         {nullptr, nullptr},
};

}  // namespace

void RegisterServiceLibrary(lua_State* L) { RegisterScriptLibrary(L, "Service", kServiceActions); }
