// "System": facts about the machine, the system it answers as, the user and the clock; processes,
// restart, restore points, component and font registration.
//
// The Windows identity answered here is the runtime's one emulated identity
// (lvx::sys::GetEmulatedWindowsVersion, a workstation), the same the built-in variables give.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "classlib/services/KTOSVersionInfo.h"
#include "classlib/services/KTRegistry.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/os_info.h"
#include "platform/sys/power.h"
#include "platform/sys/shared_library.h"
#include "platform/sys/special_folders.h"
#include "platform/sys/system_facts.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/app/screen.h"
#include "platform/ui/windows/window.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/system/SystemLibrary.h"

namespace {

// Script actions read their arguments from the Lua stack, ask the platform layer for facts or
// work, record a result code with SetScriptLastError and push at most one value. Queries with
// several facts return a table, and those that can find nothing return nil with a code. The
// kSystemActions table ties script names to these functions, and RegisterSystemLibrary publishes
// it. Two things outlive a call: the map behind SessionFonts, and the UserSIDError field of the
// script's System table. The functions after the unnamed namespace hold the date, version name and
// self-registration rules the actions rely on.
enum SystemResult : int {
  kSysVersionFailed = 1800,
  kSysRebootVersionFailed = 1801,
  kSysServerNotLoaded = 1802,
  kSysNoEntryPoint = 1803,
  kSysRegisterFailed = 1804,
  kSysTypeLibNotLoaded = 1805,
  kSysNoFontName = 1807,
  kSysFontNameEmpty = 1808,
  kSysFontNotAdded = 1809,
  kSysFontListNotWritten = 1810,
  kSysFontNotRemoved = 1811,
  kSysFontEntryNotRemoved = 1812,
  kSysUserInfoVersionFailed = 1813,
  kSysBadDateFormat = 1814,
  kSysBadTimeFormat = 1815,
  kSysNoLanguage = 1816,
  kSysNoDisplay = 1817,
  kSysRestoreDisabled = 1829,
  kSysProcessListFailed = 1832,
  kSysProcessNotOpened = 1833,
};
// Reported whenever ExistingFileArg hands back an empty path, before anything is loaded, copied or
// written.
constexpr int kFileMissing = 1000;

// FontAction keeps one value here per permanent font: its name is the font name the script gave,
// its data the path of the copied file.
const char kFontsKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// ---- what the library reaches outside itself, in one place ----
ui::Window* MainWindow(lua_State* L) { return LibraryFrame(L); }
// With no document the text is empty, so System_Reboot can still ask its question, only without
// wording.
std::string NotificationText(lua_State* L, const char* key) {
  CRuntimeDoc* doc = LibraryDocument(L);
  return doc ? doc->GetNotificationText(key) : std::string();
}

// Expects the target table on top of the stack. The pushed value moves it to -2 and lua_setfield
// pops the value again, so calls can follow one another. The explicit length keeps zero bytes in
// the value.
void SetField(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}
void SetField(lua_State* L, const char* key, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, key);
}
// Named apart from SetField because a bool would silently convert to the integer overload; the
// script would then get 0 for false, and 0 counts as true in Lua.
void SetBoolField(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value);
  lua_setfield(L, -2, key);
}

// Whole megabytes of a byte count.
double WholeMegabytes(std::uint64_t bytes) { return static_cast<double>(bytes >> 20); }

// ---- information ----

int System_EnumerateProcesses(lua_State* L) {
  ResetScriptLastError(L);
  std::vector<lvx::sys::ProcessEntry> processes;
  // A failed listing gives nil rather than an empty table, so the script can tell the two apart.
  if (!lvx::sys::ListProcesses(&processes)) {
    SetScriptLastError(L, kSysProcessListFailed);
    lua_pushnil(L);
    return 1;
  }
  // Process ids are sparse keys, so the size hint goes to the hash part and not to the array part.
  lua_createtable(L, 0, static_cast<int>(processes.size()));
  for (const auto& p : processes) {
    lua_pushlstring(L, p.imageName.data(), p.imageName.size());
    // The process id is the key: id 412 gives t[412] = image name. Scripts must walk the result
    // with pairs, since it is no sequence from 1.
    lua_rawseti(L, -2, p.pid);
  }
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetDate(lua_State* L) {
  int format = LuaGetInt(L, 1);
  lvx::sys::LocalDate d;
  if (!lvx::sys::GetLocalNow(&d)) d = {};
  // Month and day are padded to two digits and the year is not. For 5 March 2024, format 0 gives
  // 03/05/2024, format 1 gives 05/03/2024, format 2 gives 2024-03-05 and format 3 gives 2460375.
  char month[16], day[16], year[16];
  std::snprintf(month, sizeof month, "%02d", d.month);
  std::snprintf(day, sizeof day, "%02d", d.day);
  std::snprintf(year, sizeof year, "%d", d.year);
  std::string out;
  switch (format) {
    case 0: out = std::string(month) + "/" + day + "/" + year; break;
    case 1: out = std::string(day) + "/" + month + "/" + year; break;
    case 2: out = std::string(year) + "-" + month + "-" + day; break;
    case 3: out = std::to_string(JulianDayNumber(d.year, d.month, d.day)); break;
    case 4: out = month; break;
    case 5: out = day; break;
    case 6: out = year; break;
    // Shifts the platform's weekday number up by one, so a stored 0 reaches the script as 1.
    case 7: out = std::to_string(d.weekday + 1); break;
    default: break;
  }
  // The format alone decides the code. An unknown one returns an empty string, not nil, so scripts
  // can still join the result to other text.
  SetScriptLastError(L, format >= 0 && format <= 7 ? kResultSuccess : kSysBadDateFormat);
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

int System_GetTime(lua_State* L) {
  int format = LuaGetInt(L, 1);
  lvx::sys::LocalDate d;
  // An unreadable clock shows as -1 in each part, "-1:-1:-1" in format 0, so it cannot be mistaken
  // for midnight.
  if (!lvx::sys::GetLocalNow(&d)) d.hour = d.minute = d.second = -1;
  char h[16], m[16], s[16], buf[64];
  std::snprintf(h, sizeof h, "%02d", d.hour);
  std::snprintf(m, sizeof m, "%02d", d.minute);
  std::snprintf(s, sizeof s, "%02d", d.second);
  std::string out;
  // Format 1 is the twelve-hour clock with an unpadded hour. At 5 minutes and 9 seconds past, hour
  // 0 gives 12:05:09 AM, hour 12 gives 12:05:09 PM and hour 15 gives 3:05:09 PM. The other formats
  // use the padded parts.
  switch (format) {
    case 0: out = std::string(h) + ":" + m + ":" + s; break;
    case 1:
      if (d.hour < 12) std::snprintf(buf, sizeof buf, "%d:%s:%s AM", d.hour == 0 ? 12 : d.hour, m, s);
      else std::snprintf(buf, sizeof buf, "%d:%s:%s PM", d.hour == 12 ? 12 : d.hour - 12, m, s);
      out = buf;
      break;
    case 2: out = s; break;
    case 3: out = m; break;
    case 4: out = h; break;
    default: break;
  }
  SetScriptLastError(L, format >= 0 && format <= 4 ? kResultSuccess : kSysBadTimeFormat);
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

int System_GetDefaultLangID(lua_State* L) {
  ResetScriptLastError(L);
  std::uint16_t id = lvx::sys::GetDefaultLanguageId();
  // Zero means that no language is known; it must not be split into a table of two zeros that
  // looks like an answer.
  if (id == 0) {
    SetScriptLastError(L, kSysNoLanguage);
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 2);
  // A Windows language id keeps the primary language in its low 10 bits and the sublanguage in the
  // 6 above. 0x0409 splits into Primary 9 and Secondary 1.
  SetField(L, "Primary", static_cast<lua_Integer>(id & 0x3FF));
  SetField(L, "Secondary", static_cast<lua_Integer>(id >> 10));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetDisplayInfo(lua_State* L) {
  ResetScriptLastError(L);
  lvx::base::Rect screen = ui::Window::GetScreenRect();
  int width = screen.right - screen.left, height = screen.bottom - screen.top;
  int depth = ui::GetScreenColorDepth();
  // Only when size and depth are all zero does this count as having no display. A known size with
  // an unknown depth still succeeds, and the depth is then given as 32.
  if (width == 0 && height == 0 && depth == 0) {
    SetScriptLastError(L, kSysNoDisplay);
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 3);
  SetField(L, "Width", static_cast<lua_Integer>(width));
  SetField(L, "Height", static_cast<lua_Integer>(height));
  SetField(L, "ColorDepth", static_cast<lua_Integer>(depth ? depth : 32));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetLANInfo(lua_State* L) {
  ResetScriptLastError(L);
  lvx::sys::LanFacts f = lvx::sys::GetLanFacts();
  lua_createtable(L, 0, 5);
  SetField(L, "Host", f.host);
  SetField(L, "Domain", f.domain);
  SetField(L, "User", f.user);
  SetField(L, "IP", f.ip);
  SetField(L, "NIC", f.nic);
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetMemoryInfo(lua_State* L) {
  ResetScriptLastError(L);
  lvx::sys::MemoryFacts m = lvx::sys::GetMemoryFacts();
  lua_createtable(L, 0, 7);
  // The six byte counts share one loop so that all are rounded down alike: 1,572,864 bytes, one
  // and a half megabytes, reads as 1. MemoryLoad is no byte count and is set separately below.
  const struct {
    const char* key;
    std::uint64_t bytes;
  } numbers[] = {{"TotalRAM", m.totalRam},           {"TotalPageFile", m.totalPageFile},
                 {"TotalVirtual", m.totalVirtual},   {"AvailableRAM", m.availableRam},
                 {"AvailablePageFile", m.availablePageFile}, {"AvailableVirtual", m.availableVirtual}};
  for (const auto& n : numbers) {
    lua_pushnumber(L, WholeMegabytes(n.bytes));
    lua_setfield(L, -2, n.key);
  }
  SetField(L, "MemoryLoad", static_cast<lua_Integer>(m.memoryLoad));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetUserInfo(lua_State* L) {
  ResetScriptLastError(L);
  CKTOSVersionInfo version;
  // Platform 1 is the Windows 95 to ME line. It keeps the registered owner under a different key
  // and has no administrator accounts, so the choice affects both the key and IsAdmin below.
  const bool win9x = version.m_platformId == 1;
  CKTRegistry reg;
  const char* key = win9x ? "Software\\Microsoft\\Windows\\CurrentVersion" : "Software\\Microsoft\\Windows NT\\CurrentVersion";
  std::string owner, organization;
  // A value that cannot be read becomes an empty string; the action itself still succeeds and the
  // field is always present.
  if (!reg.GetValue(3, key, "RegisteredOwner", "", &owner, true)) owner.clear();
  if (!reg.GetValue(3, key, "RegisteredOrganization", "", &organization, true)) organization.clear();
  lua_createtable(L, 0, 4);
  SetField(L, "RegOwner", owner);
  SetField(L, "RegOrganization", organization);
  // On the 9x line every user counts as an administrator, and the short circuit skips the real
  // check.
  SetBoolField(L, "IsAdmin", win9x || lvx::sys::IsUserAdmin());
  SetBoolField(L, "IsVistaAdminLimitedToken", lvx::sys::IsAdminWithLimitedToken());
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetOSName(lua_State* L) {
  ResetScriptLastError(L);
  auto v = lvx::sys::GetEmulatedWindowsVersion();
  // The last argument is the product type, 1 for a workstation, so server names cannot come out
  // here.
  std::string name = WindowsNameOf(v.platformId, v.major, v.minor, v.build, 1);
  SetScriptLastError(L, kResultSuccess);
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

int System_GetOSVersionInfo(lua_State* L) {
  ResetScriptLastError(L);
  auto v = lvx::sys::GetEmulatedWindowsVersion();
  // Room for the 24 fields set below: 5 strings, 3 integers and 16 flags. It is only a size hint,
  // so a new field works without changing it.
  lua_createtable(L, 0, 24);
  // Version numbers go out as strings while the service pack and product type are integers. In Lua
  // "10" == 10 is false, so changing either kind would break scripts that compare them.
  SetField(L, "MajorVersion", std::to_string(v.major));
  SetField(L, "MinorVersion", std::to_string(v.minor));
  // On platform 1 the high word of the build repeats the major and minor version, so only the low
  // word is kept: 0x040A08AE gives 2222.
  SetField(L, "BuildNumber", std::to_string(v.platformId == 1 ? (v.build & 0xFFFF) : v.build));
  SetField(L, "PlatformId", std::to_string(v.platformId));
  SetField(L, "CSDVersion", std::string());
  SetField(L, "ServicePackMajor", static_cast<lua_Integer>(0));
  SetField(L, "ServicePackMinor", static_cast<lua_Integer>(0));
  SetField(L, "ProductType", static_cast<lua_Integer>(1));  // a workstation
  // Each suite flag is written as false instead of being left out, so a script reading one gets a
  // boolean and not nil.
  for (const char* key : {"BackOffice", "Blade", "ComputeServer", "DataCenter", "Enterprise", "EmbeddedNT", "Personal",
                          "SingleUserTerminalService", "SmallBusiness", "SmallBusinessRestricted", "Terminal",
                          "Communications", "Server2003R2", "XPMediaCenterEdition", "StarterEdition",
                          "TabletPCEdition"})
    SetBoolField(L, key, false);
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int System_GetOSProductInfo(lua_State* L) {
  ResetScriptLastError(L);
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, kEmulatedProductType);
  return 1;
}

int System_GetUserSID(lua_State* L) {
  std::string account = LuaCheckString(L, 1);
  // Writes the lookup's error into the script's own System table, found through the global name.
  // If a script has replaced that global with something that is no table, the write is skipped;
  // the pop balances the stack either way.
  auto setError = [L](std::uint32_t error) {
    lua_getglobal(L, "System");
    if (lua_istable(L, -1)) {
      lua_pushinteger(L, static_cast<lua_Integer>(error));
      lua_setfield(L, -2, "UserSIDError");
    }
    lua_pop(L, 1);
  };
  setError(0);
  std::string sid;
  std::uint32_t error = lvx::sys::LookupUserSid(account, &sid);
  setError(error);
  // The general result code is success whatever the lookup returned. A script learns of a failed
  // lookup from System.UserSIDError, where 0 means no error.
  SetScriptLastError(L, kResultSuccess);
  lua_pushlstring(L, sid.data(), sid.size());
  return 1;
}

int System_Is64BitOS(lua_State* L) {
  ResetScriptLastError(L);
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, lvx::sys::Is64BitSystem());
  return 1;
}

int System_IsKeyDown(lua_State* L) {
  int vk = LuaGetInt(L, 1);
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, ui::IsKeyDown(vk));
  return 1;
}

int System_GetMousePosition(lua_State* L) {
  ResetScriptLastError(L);
  // Without arguments the position is relative to the client area of the main window. Passing
  // false gives screen coordinates, and the handle is then not used.
  bool client = lua_gettop(L) >= 1 ? LuaCheckBoolean(L, 1) : true;
  lua_Integer handle = LuaArgPresent(L, 2) ? LuaNumberToInteger<lua_Integer>(LuaGetNumber(L, 2)) : 0;
  lvx::base::Point p = ui::GetCursorPos();
  if (client) {
    ui::Window* w = handle ? ui::Window::FromHandle(static_cast<ui::WindowHandle>(handle)) : MainWindow(L);
    // If there is no live window to measure from, the point stays in screen coordinates and the
    // action still succeeds.
    if (w && w->IsWindow()) p = w->ScreenToClient(p);
  }
  lua_createtable(L, 0, 2);
  SetField(L, "X", static_cast<lua_Integer>(p.x));
  SetField(L, "Y", static_cast<lua_Integer>(p.y));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// ---- acting on the system ----

int System_TerminateProcess(lua_State* L) {
  int pid = LuaGetInt(L, 1);
  std::vector<lvx::sys::ProcessEntry> processes;
  if (!lvx::sys::ListProcesses(&processes)) {
    SetScriptLastError(L, kSysProcessListFailed);
    lua_pushboolean(L, 0);
    return 1;
  }
  bool ended = false;
  int code = kResultSuccess;
  // The id must be in the current process list before anything is killed. An id not found returns
  // false with a success code, so the script has to check the boolean as well as the code.
  for (const auto& p : processes) {
    if (p.pid != pid) continue;
    std::uint32_t err = lvx::sys::KillProcess(pid);
    // Error 5 is the Windows "access denied" and is the one kill error with a code of its own.
    // Other errors show only as the false result.
    if (err == 5) code = kSysProcessNotOpened;
    ended = err == 0;
    break;
  }
  SetScriptLastError(L, code);
  lua_pushboolean(L, ended);
  return 1;
}

int System_Reboot(lua_State* L) {
  ResetScriptLastError(L);
  int code = kResultSuccess;
  // A refusal asks Retry or Cancel; an unattended run answers Cancel. A restart the user gives
  // up on is reported as not done.
  while (!lvx::sys::RequestSystemReboot()) {
    int answer = ui::MessageBox(MainWindow(L), NotificationText(L, "MSG_ERROR"),
                                NotificationText(L, "MSG_REBOOT_FAILED"),
                                MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONERROR);
    if (answer != IDRETRY) {
      code = kSysRebootVersionFailed;
      break;
    }
  }
  SetScriptLastError(L, code);
  return 0;
}

// There is no restore service on this system: creating or removing a restore point fails as
// with a disabled service, never as success.
int System_IsSystemRestoreAvailable(lua_State* L) {
  ResetScriptLastError(L);
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, 0);
  return 1;
}

int System_SetRestorePoint(lua_State* L) {
  // The arguments are fetched for the readers' own checks alone; their values are dropped because
  // the outcome is fixed.
  LuaGetNumber(L, 1);
  LuaGetNumber(L, 2);
  LuaGetNumber(L, 3);
  LuaCheckString(L, 4);
  SetScriptLastError(L, kSysRestoreDisabled);
  lua_pushinteger(L, -1);
  return 1;
}

int System_RemoveRestorePoint(lua_State* L) {
  LuaGetNumber(L, 1);
  SetScriptLastError(L, kSysRestoreDisabled);
  return 0;
}

// Resolves the script's path, turns it into a native one and then checks it. An empty string means
// that the file does not exist, so callers test for empty instead of checking the disk again.
std::string ExistingFileArg(lua_State* L, int index) {
  std::string path = lvx::base::NativePath(ResolvePath(L, LuaCheckString(L, index)));
  return FileExists(path) ? path : std::string();
}

int RegisterServer(lua_State* L, bool unregister) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  std::string path = ExistingFileArg(L, 1);
  int code = kResultSuccess;
  if (path.empty()) {
    code = kFileMissing;
  } else {
    std::int64_t result = 0;
    // Only a completed call fills result, which is why the two failure values are tested first.
    // The value was widened from 32 bits, so narrowing it again keeps its sign, and a negative
    // sign marks failure.
    int r = CallSelfRegistration(path, unregister ? "DllUnregisterServer" : "DllRegisterServer", &result);
    if (r == kSelfRegNotLoaded) code = kSysServerNotLoaded;
    else if (r == kSelfRegNoEntry) code = kSysNoEntryPoint;
    else code = SelfRegistrationResultCode(static_cast<std::int32_t>(result), unregister);
  }
  SetScriptLastError(L, code);
  return 0;
}
int System_RegisterActiveX(lua_State* L) { return RegisterServer(L, false); }
int System_UnregisterActiveX(lua_State* L) { return RegisterServer(L, true); }

// No type-library loader exists here: an existing file cannot be loaded as one.
int System_RegisterTypeLib(lua_State* L) {
  std::string path = ExistingFileArg(L, 1);
  SetScriptLastError(L, path.empty() ? kFileMissing : kSysTypeLibNotLoaded);
  return 0;
}

// Fonts added for this run, by file; removed again by UnregisterFont or at exit.
std::map<std::string, int>& SessionFonts() {
  // Built on first use and kept until the process ends. Keys are the native paths from
  // ExistingFileArg and values are the ids needed to remove the fonts.
  static std::map<std::string, int> fonts;
  return fonts;
}

bool AddSessionFont(const std::string& path) {
  // Adding the same path again succeeds without loading it twice. Adds are not counted, so a
  // single removal undoes any number of them.
  if (SessionFonts().count(path)) return true;
  std::string data;
  if (!lvx::sys::ReadWholeFile(path, data, 256u << 20)) return false;
  int id = ui::fonts::AddFromMemory(std::vector<std::uint8_t>(data.begin(), data.end()));
  // The id is stored only after the font has been accepted, so the map holds no entry for a font
  // that failed to load.
  if (id < 0) return false;
  SessionFonts()[path] = id;
  return true;
}

bool RemoveSessionFont(const std::string& path) {
  auto it = SessionFonts().find(path);
  if (it == SessionFonts().end()) return false;
  bool ok = ui::fonts::Remove(it->second);
  // The entry goes even when the removal failed. A later add then loads the file afresh instead of
  // stopping at the early return in AddSessionFont.
  SessionFonts().erase(it);
  return ok;
}

// The user's fonts folder, where a permanent font is copied so that every program finds it.
std::string PermanentFontPath(const std::string& path) {
  // Only the file name is kept, so /a/Foo.ttf and /b/Foo.ttf share the same target in the fonts
  // folder.
  return lvx::sys::GetSpecialFolder(0x14) + "/" + std::string(lvx::base::NamePart(path));
}

int FontAction(lua_State* L, bool remove) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  std::string path = ExistingFileArg(L, 1);
  std::string name = LuaCheckString(L, 2);
  // The third argument is optional, and leaving it out means a permanent font.
  bool permanent = lua_gettop(L) >= 3 ? LuaCheckBoolean(L, 3) : true;
  int code = kResultSuccess;
  // The order of these tests matters. A missing file is reported first, for removal too, so the
  // source file must still exist then. A session font needs no name, so the empty name is refused
  // only for permanent ones.
  if (path.empty()) {
    code = kFileMissing;
  } else if (!permanent) {
    if (!(remove ? RemoveSessionFont(path) : AddSessionFont(path))) code = remove ? kSysFontNotRemoved : kSysFontNotAdded;
  } else if (name.empty()) {
    code = kSysNoFontName;
  } else if (!remove) {
    CKTRegistry reg;
    std::string copy = PermanentFontPath(path);
    std::string data;
    // The font is loaded for this run before it is copied. If the copy or the registry entry fails
    // later, it stays usable until exit, although the action reports kSysFontListNotWritten.
    if (!AddSessionFont(path)) {
      code = kSysFontNotAdded;
    } else if (!lvx::sys::CreateFolders(lvx::sys::GetSpecialFolder(0x14)) ||
               !lvx::sys::ReadWholeFile(path, data, 256u << 20)) {
      code = kSysFontListNotWritten;
    } else {
      lvx::sys::AtomicFileWriter w;
      // A font that already lies in the fonts folder is not copied onto itself. Otherwise each
      // step runs only if the one before it worked, so Commit is never reached after a failed
      // write.
      bool written = copy == path || (w.Open(copy, 0644) && w.Write(data.data(), data.size()) && w.Commit());
      // The registry entry comes after the copy, so it is never written for a file that could not
      // be put in place.
      if (!written || !reg.SetValue(3, kFontsKey, name, copy, 1)) code = kSysFontListNotWritten;
    }
  } else {
    CKTRegistry reg;
    std::string stored;
    // The result is ignored on purpose: a permanent font registered in an earlier run is not in
    // this run's map, which is no failure.
    RemoveSessionFont(path);
    // The stored path has to be read before the value is deleted, since it tells which file to
    // remove.
    if (!reg.GetValue(3, kFontsKey, name, "", &stored, false)) {
      code = kSysFontEntryNotRemoved;
    } else {
      // The file is deleted only when the entry names the copy FontAction would have made and that
      // copy is not the very file the script passed in. An entry pointing anywhere else loses its
      // registry value but keeps its file.
      if (stored != path && stored == PermanentFontPath(path)) lvx::sys::RemoveFile(stored);
      if (!reg.DeleteValue(3, kFontsKey, name)) code = kSysFontEntryNotRemoved;
    }
  }
  SetScriptLastError(L, code);
  return 0;
}
int System_RegisterFont(lua_State* L) { return FontAction(L, false); }
int System_UnregisterFont(lua_State* L) { return FontAction(L, true); }

// Where a number follows the function, it equals the count of arguments that function reads
// without a default. RegisterServer and FontAction check their counts themselves. The pair of
// nulls ends the list and must stay last.
const ScriptAction kSystemActions[] = {
    {"EnumerateProcesses", System_EnumerateProcesses},
    {"GetDate", System_GetDate, 1},
    {"GetDefaultLangID", System_GetDefaultLangID},
    {"GetDisplayInfo", System_GetDisplayInfo},
    {"GetLANInfo", System_GetLANInfo},
    {"GetMemoryInfo", System_GetMemoryInfo},
    {"GetUserInfo", System_GetUserInfo},
    {"GetOSName", System_GetOSName},
    {"GetOSVersionInfo", System_GetOSVersionInfo},
    {"GetTime", System_GetTime, 1},
    {"Reboot", System_Reboot},
    {"RegisterActiveX", System_RegisterActiveX},
    {"RegisterFont", System_RegisterFont},
    {"RegisterTypeLib", System_RegisterTypeLib, 1},
    {"UnregisterActiveX", System_UnregisterActiveX},
    {"UnregisterFont", System_UnregisterFont},
    {"Is64BitOS", System_Is64BitOS},
    {"IsSystemRestoreAvailable", System_IsSystemRestoreAvailable},
    {"SetRestorePoint", System_SetRestorePoint, 4},
    {"RemoveRestorePoint", System_RemoveRestorePoint, 1},
    {"TerminateProcess", System_TerminateProcess, 1},
    {"IsKeyDown", System_IsKeyDown, 1},
    {"GetMousePosition", System_GetMousePosition},
    {"GetOSProductInfo", System_GetOSProductInfo},
    {"GetUserSID", System_GetUserSID, 1},
    {nullptr, nullptr},
};

}  // namespace

std::int64_t JulianDayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month == 1 || month == 2) {
    month += 12;
    year -= 1;
  }
  // The month term gives the days since 1 March: 0 for March, 31 for April. The divisions must
  // stay integer ones. For 1 January 2000, now month 13 of 1999: 1 + 306 + 729635 + 499 - 19 + 4 +
  // 1721119 = 2451545.
  return day + (153 * month - 457) / 5 + 365 * year + year / 4 - year / 100 + year / 400 + 1721119;
}

std::string WindowsNameOf(int platformId, int major, int minor, int build, int productType) {
  const bool workstation = productType == 1;
  // Within the 9x line the minor version decides: 4.0 is Windows 95, 4.10 is Windows 98 and 4.90
  // is Windows ME.
  if (platformId == 1) {
    if (major < 4 || (major == 4 && minor == 0)) return "Windows 95";
    return minor > 10 ? "Windows ME" : "Windows 98";
  }
  if (platformId != 2) return {};
  switch (major) {
    case 3: return "Windows NT 3";
    case 4: return "Windows NT 4";
    case 5:
      if (minor == 0) return "Windows 2000";
      if (minor == 1) return "Windows XP";
      // Version 5.2 is shared by the 64-bit Windows XP and Server 2003, so only the product type
      // separates them.
      if (minor == 2) return workstation ? "Windows XP" : "Windows Server 2003";
      return {};
    case 6:
      switch (minor) {
        case 0: return workstation ? "Windows Vista" : "Windows Server 2008";
        case 1: return workstation ? "Windows 7" : "Windows Server 2008 R2";
        case 2: return workstation ? "Windows 8" : "Windows Server 2012";
        case 3: return workstation ? "Windows 8.1" : "Windows Server 2012 R2";
        default: return {};
      }
    case 10:
      if (minor != 0) return {};
      // Windows 10 and 11 both report version 10.0, so the build decides. Workstation build 19045
      // is Windows 10 and 22631 is Windows 11; server build 17763 is Server 2019 and 20348 is
      // Server 2022.
      if (build < 22000) {
        if (workstation) return "Windows 10";
        return build >= 20348 ? "Windows Server 2022" : build >= 17763 ? "Windows Server 2019" : "Windows Server 2016";
      }
      if (workstation) return "Windows 11";
      return build >= 26100 ? "Windows Server 2025" : "Windows Server 2022";
    default: return {};
  }
}

int SelfRegistrationResultCode(std::int32_t result, bool unregister) {
  // The value is an HRESULT, where any non-negative number is success, so S_FALSE (1) passes as
  // well as 0.
  if (result >= 0) return kResultSuccess;
  // Compared as unsigned because these constants have the top bit set and would not match a
  // negative signed value. The first two are the standard self-registration errors for the type
  // library and for the classes; 0x8007000E is out of memory and has one code for both directions.
  switch (static_cast<std::uint32_t>(result)) {
    case 0x80040200u: return unregister ? 1820 : 1818;
    case 0x80040201u: return unregister ? 1821 : 1819;
    case 0x8007000Eu: return 1041;
    default: return unregister ? 1822 : kSysRegisterFailed;
  }
}

int CallSelfRegistration(const std::string& path, const char* entryPoint, std::int64_t* result) {
  std::int32_t r = 0;
  switch (lvx::sys::CallLibraryEntry(path, entryPoint, &r)) {
    case lvx::sys::LibraryCall::kNotLoaded: return kSelfRegNotLoaded;
    case lvx::sys::LibraryCall::kNoEntry: return kSelfRegNoEntry;
    default: break;
  }
  // The result is written only when the entry point really ran; on the two early returns the
  // caller's variable is untouched. A caller that does not need it may pass null.
  if (result) *result = r;
  return kSelfRegCalled;
}

void RegisterSystemLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "System", kSystemActions);
  // Relies on RegisterScriptLibrary leaving the library table on top of the stack. The field
  // starts at 0, so scripts can read it before the first GetUserSID call.
  lua_pushinteger(L, 0);
  lua_setfield(L, -2, "UserSIDError");
}
