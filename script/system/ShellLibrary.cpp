// "Shell": shortcuts (desktop entries here), shell verbs on files, and the special folders.
#include <cstdint>
#include <string>

#include "classlib/services/KTFolder.h"
#include "classlib/services/KTRegistry.h"
#include "classlib/services/KTShortcut.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/os_info.h"
#include "platform/sys/shell.h"
#include "script/ScriptLibraries.h"
#include "script/system/FileActions.h"

namespace {

// Gives scripts shortcuts, the opening of files and the paths of special folders. Each action
// reads its arguments from the Lua stack, does its work and stores a result code as the last
// error. Shortcuts go through CKTShortcut; Shell_Execute starts a runnable program directly and
// hands everything else to the shell, taking its failure codes from Win32ErrorToScriptError
// instead of this list. Shell_GetFolder asks the system first and then falls back to the registry
// store through the tables and helpers above it.
enum ShellResult : int {
  kShellFolderNotCreated = 2300,
  kShellShortcutNotWritten = 2301,
  kShellPathTooLong = 2302,
  kShellShortcutNotDeleted = 2303,
  kShellFolderUnknown = 2304,
};

// The program's show modes as RunProcessAndWait takes them: 0 normal, 1 minimized, 2 maximized,
// 3 hidden.
int ProcessShowMode(int mode) {
  switch (mode) {
    case 0: return 3;
    case 2:
    case 3: return 2;
    case 6: return 1;
    // Includes 1, the default of Shell_Execute.
    default: return 0;
  }
}

int Shell_CreateShortcut(lua_State* L) {
  std::string folder = ResolvePath(L, LuaCheckString(L, 1));
  std::string name = LuaCheckString(L, 2);
  std::string target = ResolvePath(L, LuaCheckString(L, 3));
  std::string arguments = FileOptString(L, 4, "");
  std::string workingFolder = FileOptString(L, 5, "");
  // An empty folder is passed on empty, not resolved as a path.
  if (!workingFolder.empty()) workingFolder = ResolvePath(L, workingFolder);
  // Without an icon file the target supplies the icon.
  std::string iconFile = ArgExists(L, 6) ? ResolvePath(L, LuaCheckString(L, 6)) : target;
  int iconIndex = LuaNumberToInteger<int>(FileOptNumber(L, 7, 0));
  int showMode = LuaNumberToInteger<int>(FileOptNumber(L, 8, 1));
  int hotKey = 0;
  if (LuaArgPresent(L, 9)) {
    LuaCheckTable(L, 9);
    int modifiers = 0, keyCode = 0;
    lua_pushnil(L);
    while (lua_next(L, 9)) {
      // The type is tested before lua_tostring, which would turn a numeric key into text in place
      // and break the following lua_next.
      if (lua_type(L, -2) == LUA_TSTRING) {
        std::string key = lua_tostring(L, -2);
        // Only a real boolean true switches a modifier on; a 1 or a text does not.
        bool on = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
        if (key == "shift" && on) modifiers |= 1;
        else if (key == "ctrl" && on) modifiers |= 2;
        else if (key == "alt" && on) modifiers |= 4;
        else if (key == "keycode") keyCode = LuaNumberToInteger<int>(LuaGetNumber(L, -1)) & 0xFF;
      }
      lua_pop(L, 1);
    }
    // The modifiers sit above the low byte and the key code fills it: ctrl and alt with key code
    // 65 give (6 << 8) + 65 = 1601. Without a table the hot key stays 0.
    hotKey = (modifiers << 8) + keyCode;
  }
  std::string description = LuaArgPresent(L, 10) ? LuaCheckString(L, 10) : std::string();
  int startPin = LuaNumberToInteger<int>(FileOptNumber(L, 11, 0));
  CKTShortcut shortcut;
  int r = shortcut.Create(name, folder, target, arguments, iconFile, workingFolder, iconIndex, showMode, hotKey,
                          description, startPin);
  int code = kResultSuccess;
  // An outcome that is neither success nor one of the two named failures is reported as 2301.
  if (r == CKTShortcut::kFolderFailed) code = kShellFolderNotCreated;
  else if (r == CKTShortcut::kPathTooLong) code = kShellPathTooLong;
  else if (r != CKTShortcut::kCreated) code = kShellShortcutNotWritten;
  SetScriptLastError(L, code);
  return 0;
}

int Shell_DeleteShortcut(lua_State* L) {
  std::string folder = ResolvePath(L, LuaCheckString(L, 1));
  std::string name = LuaCheckString(L, 2);
  CKTShortcut shortcut;
  // Delete answers nonzero on failure, so the success code is on the false side.
  SetScriptLastError(L, shortcut.Delete(folder, name) ? kShellShortcutNotDeleted : kResultSuccess);
  return 0;
}

int Shell_Execute(lua_State* L) {
  std::string file = ResolvePath(L, LuaCheckString(L, 1));
  std::string verb = FileOptString(L, 2, "open");
  std::string parameters = FileOptString(L, 3, "");
  std::string folder = FileOptString(L, 4, "");
  if (!folder.empty()) folder = ResolvePath(L, folder);
  int show = LuaNumberToInteger<int>(FileOptNumber(L, 5, 1));
  bool wait = LuaArgPresent(L, 6) ? LuaCheckBoolean(L, 6) : false;
  // Lowercased so that "Open" and "OPEN" take the same path as "open".
  std::string lowerVerb = lvx::base::ToLower(verb);
  // An address with a URL scheme is no file path; its empty `native` keeps it out of the program
  // branch below.
  std::string native = lvx::sys::HasUrlScheme(file) ? std::string() : lvx::base::NativePath(file);
  std::uint32_t exitCode = 0;
  int code = kResultSuccess;
  // An empty verb counts as "open". Another verb, such as "print", goes to the shell even when the
  // file is a program.
  if ((lowerVerb.empty() || lowerVerb == "open") && !native.empty() && lvx::sys::IsRunnableProgram(native)) {
    // A program is started with its parameters; only then is there a process to wait for.
    int pid = 0;
    std::uint32_t err = RunProcessAndWait(&pid, native, parameters, folder, wait, ProcessShowMode(show), &exitCode);
    if (err) code = Win32ErrorToScriptError(static_cast<int>(err));
  } else {
    // As with ShellExecute on Windows, a result above 32 means success and a lower one is an error
    // code.
    int r = lvx::sys::ShellExecuteVerb(lowerVerb, file, folder);
    if (r <= 32) code = Win32ErrorToScriptError(r);
  }
  SetScriptLastError(L, code);
  // The exit code is returned only after a successful wait. A 0 can therefore also mean a failure,
  // no wait or a file opened by the shell; the last error tells a failure apart.
  lua_pushinteger(L, code == kResultSuccess && wait ? static_cast<lua_Integer>(exitCode) : 0);
  return 1;
}

// Registry fallbacks by folder number: root (2 current user, 3 local machine) and value.
struct FolderFallback {
  int number;
  int root;
  const char* value;
};
// Each folder number may appear once: the search in Shell_GetFolder does not stop at a match, so a
// later duplicate would win.
const FolderFallback kFallbacks[] = {
    {2, 2, "Programs"},          {5, 2, "Personal"},          {7, 2, "Startup"},
    {11, 2, "Start Menu"},       {13, 2, "My Music"},         {14, 2, "My Video"},
    {16, 2, "Desktop"},          {20, 2, "Fonts"},            {22, 3, "Common Start Menu"},
    {23, 3, "Common Programs"},  {24, 3, "Common Startup"},   {25, 3, "Common Desktop"},
    {26, 2, "AppData"},          {28, 2, "Local AppData"},    {35, 3, "Common AppData"},
    {38, 3, "ProgramFilesDir"},  {39, 2, "My Pictures"},      {43, 3, "CommonFilesDir"},
    {46, 3, "Common Documents"}, {53, 3, "CommonMusic"},      {54, 3, "CommonPictures"},
    {55, 3, "CommonVideo"},
};
const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";

// The two program folders are stored under the CurrentVersion key, the others under its "Shell
// Folders" key. A failed read gives an empty text, which the caller takes as not found.
std::string ReadFolderValue(int root, const char* value) {
  bool programFiles = std::string(value) == "ProgramFilesDir" || std::string(value) == "CommonFilesDir";
  CKTRegistry reg;
  std::string text;
  if (!reg.GetValue(root, programFiles ? kCurrentVersionKey : kShellFoldersKey, value, "", &text, true)) return {};
  return text;
}

// The second fallback of the Windows 9x platform.
std::string ReadWin9xFolder(const FolderFallback& f) {
  // Mostly replaces a machine-wide folder with the current user's: 25 reads "Desktop" under root 2
  // instead of "Common Desktop" under root 3. Numbers without a case repeat the first fallback's
  // read.
  switch (f.number) {
    case 22: return ReadFolderValue(2, "Start Menu");
    case 23: return ReadFolderValue(2, "Programs");
    case 24: return ReadFolderValue(2, "Startup");
    case 25: return ReadFolderValue(2, "Desktop");
    case 35: return ReadFolderValue(2, "AppData");
    case 43: return ReadFolderValue(3, "ProgramFilesDir");
    default: return ReadFolderValue(f.root, f.value);
  }
}

int Shell_GetFolder(lua_State* L) {
  int number = LuaGetInt(L, 1);
  std::string answer = GetSpecialFolderPath(number);
  int code = kResultSuccess;
  // Two characters or fewer count as no folder, so a bare "C:" is refused. The same limit applies
  // to both registry fallbacks.
  if (answer.size() <= 2) {
    answer.clear();
    const FolderFallback* fallback = nullptr;
    for (const auto& f : kFallbacks)
      if (f.number == number) fallback = &f;
    if (!fallback) {
      code = kShellFolderUnknown;
    } else {
      answer = ReadFolderValue(fallback->root, fallback->value);
      // The second fallback is tried only when the first found nothing and the emulated platform
      // is 1.
      if (answer.size() <= 2 && lvx::sys::GetEmulatedWindowsVersion().platformId == 1)
        answer = ReadWin9xFolder(*fallback);
      if (answer.size() <= 2) {
        // Drops a too short answer, so that the script gets an empty text together with 2304.
        answer.clear();
        code = kShellFolderUnknown;
      }
    }
  }
  SetScriptLastError(L, code);
  lua_pushlstring(L, answer.data(), answer.size());
  return 1;
}

// The names in the first column are what scripts call; renaming one breaks the scripts that use
// it.
const ScriptAction kShellActions[] = {
    {"CreateShortcut", Shell_CreateShortcut, 3},
    {"DeleteShortcut", Shell_DeleteShortcut, 2},
    {"Execute", Shell_Execute, 1},
    {"GetFolder", Shell_GetFolder, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterShellLibrary(lua_State* L) { RegisterScriptLibrary(L, "Shell", kShellActions); }
