// "Drive": the drives of the machine, their kind, size, free and used space, volume facts and
// the CD door. Drives are the letters of the drive table (platform/base/path.h): "C:" is always
// there (the root file system unless the table moves it); any other letter is a drive only when
// the table gives it a root of its own. Network paths ("\\server\share") are mounted folders.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/sys/drives.h"
#include "script/ScriptLibraries.h"

namespace {

enum DriveResult : int {
  kDriveEjectFailed = 2100,
  kDriveFreeFailed = 2101,
  kDriveSizeFailed = 2102,
  kDriveUsedFailed = 2103,
  kDriveInfoFailed = 2104,
};

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The letter's native root, or "" when the letter is no drive here.
std::string LetterRoot(char letter) {
  letter = UpperLetter(letter);
  if (letter < 'A' || letter > 'Z') return {};
  std::string root = lvx::base::GetDriveRoot(letter);
  if (letter != 'C' && lvx::base::StripTrailingSeparators(root) == "/") return {};
  return root;
}

// A drive letter, a letter with a colon, a path on the drive or a network path, made into the
// drive's root folder ("C:\", "\\server\share\").
std::string BuildDriveRoot(std::string text) {
  if (text.size() == 1) text += ":\\";
  else if (text.size() == 2 && text[1] == ':') text += "\\";
  if (text.rfind("\\\\", 0) == 0) {
    std::size_t server = text.find('\\', 2);
    if (server != std::string::npos) {
      std::size_t share = text.find('\\', server + 1);
      if (share != std::string::npos) text.resize(share);
    }
  } else {
    text = text.substr(0, 2);
  }
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text + "\\";
}

// The native folder of a root built above; "" when there is no such drive.
std::string NativeRoot(const std::string& root) {
  if (root.rfind("\\\\", 0) == 0) return lvx::base::NativePath(root);
  if (root.size() < 2 || root[1] != ':') return {};
  return LetterRoot(root[0]);
}

void PushMegabytes(lua_State* L, std::uint64_t bytes) {
  lua_pushnumber(L, bytes == 0 ? 0.0 : std::strtod(FormatMegabytes(bytes).c_str(), nullptr));
}

bool ReadSpace(const std::string& text, std::uint64_t* available, std::uint64_t* total) {
  std::string native = NativeRoot(BuildDriveRoot(text));
  return !native.empty() && lvx::sys::GetVolumeSpace(native, available, total);
}

int Drive_Eject(lua_State* L) {
  std::string text = LuaCheckString(L, 1);
  std::string device = "/dev/cdrom";
  const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  if (first >= 2 && first <= 127) {
    std::string root = LetterRoot(static_cast<char>(first));
    auto mount = root.empty() ? std::nullopt : lvx::sys::FindMount(root);
    device = mount ? mount->device : std::string();
  }
  SetScriptLastError(L, !device.empty() && lvx::sys::EjectCdDevice(device) ? kResultSuccess : kDriveEjectFailed);
  return 0;
}

int Drive_Enumerate(lua_State* L) {
  ResetScriptLastError(L);
  std::vector<std::string> roots;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string native = LetterRoot(letter);
    if (!native.empty() && lvx::sys::FindMount(native)) roots.push_back(std::string(1, letter) + ":\\");
  }
  SetScriptLastError(L, kResultSuccess);
  if (roots.empty()) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, static_cast<int>(roots.size()), 0);
  for (std::size_t i = 0; i < roots.size(); ++i) {
    lua_pushlstring(L, roots[i].data(), roots[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

int Drive_GetFreeSpace(lua_State* L) {
  std::string text = LuaCheckString(L, 1);
  std::uint64_t available = 0;
  if (text.empty() || !ReadSpace(text, &available, nullptr)) {
    SetScriptLastError(L, kDriveFreeFailed);
    lua_pushnumber(L, -1);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  PushMegabytes(L, available);
  return 1;
}

int Drive_GetSize(lua_State* L) {
  std::string text = LuaCheckString(L, 1);
  std::uint64_t total = 0;
  if (!ReadSpace(text, nullptr, &total)) {
    SetScriptLastError(L, kDriveSizeFailed);
    lua_pushnumber(L, -1);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  PushMegabytes(L, total);
  return 1;
}

int Drive_GetUsedSpace(lua_State* L) {
  std::string text = LuaCheckString(L, 1);
  std::uint64_t available = 0, total = 0;
  if (text.empty() || !ReadSpace(text, &available, &total)) {
    SetScriptLastError(L, kDriveUsedFailed);
    lua_pushnumber(L, -1);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  PushMegabytes(L, total >= available ? total - available : 0);
  return 1;
}

int Drive_GetType(lua_State* L) {
  std::string native = NativeRoot(BuildDriveRoot(LuaCheckString(L, 1)));
  int type = native.empty() ? lvx::sys::kDriveNoRootDir : lvx::sys::GetDriveTypeOfPath(native);
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, type);
  return 1;
}

int Drive_GetInformation(lua_State* L) {
  std::string text = LuaCheckString(L, 1);
  while (!text.empty() && (text.back() == ':' || text.back() == '\\')) text.pop_back();
  std::string root = text + ":\\";
  std::string native = NativeRoot(root);
  lvx::sys::VolumeInfo info;
  if (text.size() != 1 || native.empty() || !lvx::sys::GetVolumeInfo(native, &info)) {
    SetScriptLastError(L, kDriveInfoFailed);
    lua_pushnil(L);
    return 1;
  }
  // The display name as a file manager shows a drive: its label (or "Local Disk") and letter.
  std::string display = (info.label.empty() ? std::string("Local Disk") : info.label) + " (" +
                        std::string(1, UpperLetter(text[0])) + ":)";
  lua_createtable(L, 0, 4);
  lua_pushlstring(L, info.label.data(), info.label.size());
  lua_setfield(L, -2, "Label");
  lua_pushlstring(L, info.fileSystem.data(), info.fileSystem.size());
  lua_setfield(L, -2, "FileSystem");
  lua_pushnumber(L, static_cast<double>(info.serial));
  lua_setfield(L, -2, "SerialNumber");
  lua_pushlstring(L, display.data(), display.size());
  lua_setfield(L, -2, "DisplayName");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

const ScriptAction kDriveActions[] = {
    {"Eject", Drive_Eject, 1},
    {"Enumerate", Drive_Enumerate},
    {"GetFreeSpace", Drive_GetFreeSpace, 1},
    {"GetInformation", Drive_GetInformation, 1},
    {"GetSize", Drive_GetSize, 1},
    {"GetType", Drive_GetType, 1},
    {"GetUsedSpace", Drive_GetUsedSpace, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDriveLibrary(lua_State* L) { RegisterScriptLibrary(L, "Drive", kDriveActions); }
