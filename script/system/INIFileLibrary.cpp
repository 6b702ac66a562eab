// "INIFile": values of INI files by the rules of the Windows profile functions.
#include <vector>

#include "classlib/foundation/files/KTIniFile.h"
#include "engine/ScriptActions.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "script/ScriptLibraries.h"
#include "script/system/FileActions.h"

namespace {

enum INIFileResult : int {
  kIniMissing = 1000,
  kIniSectionNotDeleted = 1500,
  kIniValueNotDeleted = 1501,
  kIniValueNotWritten = 1502,
};

// The file argument, resolved; false (and 1000 stored) when the file must exist and does not.
bool OpenIni(lua_State* L, CKTIniFile& ini, bool mustExist) {
  std::string path = ResolvedPathArg(L, 1);
  // Existence is tested at the place ProfilePath gives for the name, while the INI object gets the
  // resolved path itself.
  if (mustExist && !lvx::sys::PathExists(CKTIniFile::ProfilePath(path))) {
    SetScriptLastError(L, kIniMissing);
    return false;
  }
  ini.SetFileName(path, false);
  return true;
}

// What a getter stores: a file that is there but cannot be read (a pipe, a device, a file past
// the size limit) answers as a missing one rather than as an empty file.
int ReadCode(const CKTIniFile& ini) { return ini.ReadFailed() ? kIniMissing : kResultSuccess; }

// An empty list becomes nil, not an empty table, so a script has to test the result before looping
// over it.
void PushList(lua_State* L, const std::vector<std::string>& list) {
  if (list.empty()) {
    lua_pushnil(L);
    return;
  }
  lua_createtable(L, static_cast<int>(list.size()), 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    lua_pushlstring(L, list[i].data(), list[i].size());
    // Lua lists start at 1, hence i + 1. The call also pops the text, which leaves the table on
    // top for the next round.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

int INIFile_GetValue(lua_State* L) {
  CKTIniFile ini;
  // The section and key are checked before the file is opened, so a wrong argument raises an error
  // before any file code is stored.
  std::string section = LuaCheckString(L, 2);
  std::string key = LuaCheckString(L, 3);
  std::string value;
  if (OpenIni(L, ini, true)) {
    // With "" as the default, a missing key and a key with an empty value look the same to the
    // script: both give "" and success.
    value = ini.GetValue(section, key, "");
    // ReadCode has to come after the getter, because ReadFailed reports on the read that the
    // getter makes.
    SetScriptLastError(L, ReadCode(ini));
  }
  lua_pushlstring(L, value.data(), value.size());
  return 1;
}

int INIFile_SetValue(lua_State* L) {
  CKTIniFile ini;
  // The result can be ignored: with mustExist false OpenIni always returns true. A missing file is
  // no error here, and nothing is written until SetValue, after the remaining arguments are
  // checked.
  OpenIni(L, ini, false);
  std::string section = LuaCheckString(L, 2);
  std::string key = LuaCheckString(L, 3);
  std::string value = LuaCheckString(L, 4);
  SetScriptLastError(L, ini.SetValue(section, key, value) ? kResultSuccess : kIniValueNotWritten);
  return 0;
}

int INIFile_DeleteValue(lua_State* L) {
  CKTIniFile ini;
  std::string section = LuaCheckString(L, 2);
  std::string key = LuaCheckString(L, 3);
  // There is no else branch because OpenIni has already stored 1000 for a missing file. The same
  // holds for the other actions that pass true.
  if (OpenIni(L, ini, true))
    SetScriptLastError(L, ini.DeleteValue(section, key) ? kResultSuccess : kIniValueNotDeleted);
  return 0;
}

int INIFile_DeleteSection(lua_State* L) {
  CKTIniFile ini;
  std::string section = LuaCheckString(L, 2);
  if (OpenIni(L, ini, true))
    SetScriptLastError(L, ini.DeleteSection(section) ? kResultSuccess : kIniSectionNotDeleted);
  return 0;
}

int INIFile_GetSectionNames(lua_State* L) {
  CKTIniFile ini;
  std::vector<std::string> names;
  if (OpenIni(L, ini, true)) {
    ini.GetSectionNames(&names);
    SetScriptLastError(L, ReadCode(ini));
  }
  PushList(L, names);
  return 1;
}

int INIFile_GetValueNames(lua_State* L) {
  CKTIniFile ini;
  std::string section = LuaCheckString(L, 2);
  std::vector<std::string> names;
  if (OpenIni(L, ini, true)) {
    ini.GetValueNames(section, &names);
    SetScriptLastError(L, ReadCode(ini));
  }
  // A missing file and a section without values both answer nil. Only the last error tells them
  // apart, 1000 against success.
  PushList(L, names);
  return 1;
}

// The number in each row equals the highest argument index its handler reads, so a handler that
// gains a required argument needs its row changed too.
const ScriptAction kINIFileActions[] = {
    {"DeleteSection", INIFile_DeleteSection, 2},
    {"DeleteValue", INIFile_DeleteValue, 3},
    {"GetSectionNames", INIFile_GetSectionNames, 1},
    {"GetValue", INIFile_GetValue, 3},
    {"GetValueNames", INIFile_GetValueNames, 2},
    {"SetValue", INIFile_SetValue, 4},
    {nullptr, nullptr},
};

}  // namespace

void RegisterINIFileLibrary(lua_State* L) { RegisterScriptLibrary(L, "INIFile", kINIFileActions); }
