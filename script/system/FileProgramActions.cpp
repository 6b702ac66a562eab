// "File": running programs, handing documents and addresses to the desktop, and the program
// that opens a file type.
#include "classlib/services/KTFolder.h"
#include "classlib/services/KTReadFileAssociation.h"
#include "classlib/services/KTRunAs.h"
#include "platform/base/win_error.h"
#include "platform/sys/shell.h"
#include "script/system/FileActions.h"

namespace {

// A shell result of 32 or less is a failure with the shell's number.
int ShellCode(int result) { return result > 32 ? kResultSuccess : Win32ErrorToScriptError(result); }

// The program's show modes: 0 hidden, 1 normal, 3 maximized, 6 minimized, 2 maximized.
int ProcessShowMode(int mode) {
  // Translates the script's number for the process launcher. The default 1 of File.Run becomes 0,
  // and 2 and 3 both become 2. A number without a case, such as 5, passes through unchanged.
  switch (mode) {
    case 0: return 3;
    case 1: return 0;
    case 2:
    case 3: return 2;
    case 6: return 1;
    default: return mode;
  }
}

// Converts from the unsigned type, so where lua_Integer has 64 bits an exit code of 4294967295
// reaches the script as that number and not as -1.
void PushUnsigned(lua_State* L, std::uint32_t v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }

}  // namespace

// Starts a program and, when asked, waits for it. The script gets the exit code as the return
// value and the success of the start as the last error.
int File_Run(lua_State* L) {
  std::string program = ResolvedPathArg(L, 1);
  std::string arguments = FileOptString(L, 2, "");
  // An absent folder argument stays an empty string and is not resolved.
  std::string folder = ArgExists(L, 3) ? ResolvedPathArg(L, 3) : std::string();
  int show = LuaNumberToInteger<int>(FileOptNumber(L, 4, 1));
  bool wait = FileOptBoolean(L, 5, false);
  std::uint32_t exitCode = 0;
  int pid = 0;
  std::uint32_t err = RunProcessAndWait(&pid, program, arguments, folder, wait, ProcessShowMode(show), &exitCode,
                                        GetScriptServices(L).pumpMessages);
  // A program that needs elevation gets its own code, so a script can react to it, for instance
  // with File.RunAs. Every other error becomes kFileStartFailed.
  int code = err == 0 ? kResultSuccess : err == lvx::base::kErrorElevationRequired ? 1045 : kFileStartFailed;
  SetScriptLastError(L, code);
  // There is an exit code only after a wait. Without one, or after a failed start, the result is
  // 0, so 0 alone does not prove that the program succeeded.
  PushUnsigned(L, err == 0 && wait ? exitCode : 0);
  return 1;
}

int File_RunAs(lua_State* L) {
  // Optional arguments of this action may also be nil.
  CKTRunAsRequest request;
  // The program name goes into the request as written, without the path resolution that File.Run
  // applies.
  request.m_application = PathArg(L, 1);
  request.m_arguments = LuaOptString(L, 2, "");
  request.m_currentFolder = LuaOptString(L, 3, "");
  request.m_showCommand = LuaNumberToInteger<int>(LuaOptNumber(L, 4, 1));
  bool wait = LuaOptBoolean(L, 5, false);
  request.m_userName = LuaOptString(L, 6, "");
  request.m_password = LuaOptString(L, 7, "");
  request.m_domain = LuaOptString(L, 8, "");
  request.m_logonFlags = LuaNumberToInteger<std::uint32_t>(LuaOptNumber(L, 9, 0));
  // The flags table is optional, and an argument of another type is ignored without an error.
  if (ArgExists(L, 10) && lua_type(L, 10) == LUA_TTABLE) {
    static const struct {
      const char* name;
      std::uint32_t flag;
    } kFlags[] = {{"DefaultErrorMode", kCreateDefaultErrorMode}, {"NewConsole", kCreateNewConsole},
                  {"NewProcessGroup", kCreateNewProcessGroup},   {"SeparateWOWVDM", kCreateSeparateWowVdm},
                  {"Suspended", kCreateSuspended},               {"UnicodeEnvironment", kCreateUnicodeEnvironment}};
    for (const auto& f : kFlags) {
      lua_getfield(L, 10, f.name);
      // Only a real boolean true sets a flag. A value such as 1 or "true" is ignored, unlike in
      // File.SetAttributes, where any true value counts.
      if (lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1)) request.m_creationFlags |= f.flag;
      // lua_getfield pushes a value even for a missing key, so each round must pop one.
      lua_pop(L, 1);
    }
  }
  CKTRunAs runAs;
  std::uint32_t exitCode = 0;
  bool started = runAs.Run(&request, wait, &exitCode, GetScriptServices(L).pumpMessages);
  SetScriptLastError(L, started ? kResultSuccess : kFileStartFailed);
  // The caller's own table serves as a second output. ErrorCode and ErrorMsg are written after
  // every run, successful or not, so old contents do not survive.
  if (ArgExists(L, 11) && lua_type(L, 11) == LUA_TTABLE) {
    std::string text;
    int errorCode = 0;
    runAs.GetLastErrorInfo(&text, &errorCode);
    lua_pushinteger(L, errorCode);
    // The absolute index 11 still points to the table although the value has been pushed above it.
    lua_setfield(L, 11, "ErrorCode");
    lua_pushlstring(L, text.data(), text.size());
    lua_setfield(L, 11, "ErrorMsg");
  }
  PushUnsigned(L, started && wait ? exitCode : 0);
  return 1;
}

int File_Open(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  std::string folder = OptPathArg(L, 2, "");
  FileOptNumber(L, 3, 1);
  int r = lvx::sys::ShellExecuteVerb("open", path, folder, GetScriptServices(L).pumpMessages);
  // When the "open" verb fails, a second try names no verb. The last error then describes this
  // second try, and the first number is lost.
  if (r <= 32) r = lvx::sys::ShellExecuteVerb("", path, folder, GetScriptServices(L).pumpMessages);
  SetScriptLastError(L, ShellCode(r));
  return 0;
}

int File_Print(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  // Printing has a single try and, unlike the other shell actions, gets no message pump.
  SetScriptLastError(L, ShellCode(lvx::sys::ShellExecuteVerb("print", path, "")));
  return 0;
}

int File_OpenURL(lua_State* L) {
  std::string address = ResolvedPathArg(L, 1);
  FileOptNumber(L, 2, 1);
  // A single try without a verb. The address passes through ResolvedPathArg like a path does.
  SetScriptLastError(L, ShellCode(lvx::sys::ShellExecuteVerb("", address, "", GetScriptServices(L).pumpMessages)));
  return 0;
}

int File_OpenEmail(lua_State* L) {
  // The prefix is added after resolving, so ResolvePath sees only what the script passed and never
  // the "mailto:" part.
  std::string address = "mailto:" + ResolvedPathArg(L, 1);
  FileOptNumber(L, 2, 1);
  int r = lvx::sys::ShellExecuteVerb("open", address, "", GetScriptServices(L).pumpMessages);
  // Same second try as in File_Open: the first result is kept only when it is above 32.
  if (r <= 32) r = lvx::sys::ShellExecuteVerb("", address, "", GetScriptServices(L).pumpMessages);
  SetScriptLastError(L, ShellCode(r));
  return 0;
}

int File_ExploreFolder(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  FileOptNumber(L, 2, 1);
  SetScriptLastError(L, ShellCode(lvx::sys::ShellExecuteVerb("explore", path, "", GetScriptServices(L).pumpMessages)));
  return 0;
}

int File_GetDefaultViewer(lua_State* L) {
  std::string extension = PathArg(L, 1);
  CKTReadFileAssociation association;
  std::string path;
  int r = association.GetDefaultViewer(extension, &path);
  // The position is the result number of GetDefaultViewer, 0 for success up to 4. The range test
  // below keeps other numbers from reading outside the array and reports them as a generic
  // failure.
  static const int kCodes[] = {kResultSuccess, kFileNoProgId, kFileNoOpenCommand, kFileNoExe, kFileViewerMissing};
  SetScriptLastError(L, r >= 0 && r <= 4 ? kCodes[r] : kResultGenericFailure);
  // On failure the script always gets an empty string, even if the lookup had already filled in
  // part of a path.
  if (r != 0) path.clear();
  lua_pushlstring(L, path.data(), path.size());
  return 1;
}
