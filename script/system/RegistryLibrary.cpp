// "Registry": keys and values of the registry store by root code, key path and value name,
// values read and written as text by their type.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/services/KTRegistry.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

enum RegistryResult : int {
  kRegKeyNotCreated = 1600,
  kRegKeyNotDeleted = 1601,
  kRegValueNotDeleted = 1602,
  kRegKeyMissing = 1603,
  kRegKeyNamesFailed = 1604,
  kRegValueUnreadable = 1605,
  kRegValueNamesFailed = 1606,
  kRegKeyNotOpened = 1607,
  kRegValueNotWritten = 1608,
};

constexpr std::uint32_t kKeyAllAccess = 0xF003F;

// The root is read without a type check: a non-number reads as 0.
int RootArg(lua_State* L) { return LuaGetInt(L, 1); }

// The script's binary text: every blank ends a byte and the text after the last blank is one
// more, so an empty piece is a zero byte; each piece is read as a hexadecimal number and keeps
// its low 8 bits. An empty text is no bytes.
std::vector<std::uint8_t> ScriptHexToBytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  if (text.empty()) return bytes;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = text.find(' ', pos);
    std::string piece = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    bytes.push_back(static_cast<std::uint8_t>(std::strtoul(piece.c_str(), nullptr, 16) & 0xFF));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return bytes;
}

void PushNameTable(lua_State* L, const std::vector<std::string>& names) {
  if (names.empty()) {
    lua_pushnil(L);
    return;
  }
  lua_createtable(L, static_cast<int>(names.size()), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    lua_pushlstring(L, names[i].data(), names[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

int Registry_CreateKey(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  CKTRegistry reg;
  SetScriptLastError(L, reg.CreateKey(root, key) ? kResultSuccess : kRegKeyNotCreated);
  return 0;
}

int Registry_DeleteKey(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  CKTRegistry reg;
  SetScriptLastError(L, !key.empty() && reg.DeleteKey(root, key) ? kResultSuccess : kRegKeyNotDeleted);
  return 0;
}

// Only the empty name addresses the key's default value: a value really named "NoName" is
// deleted as itself, never the default one in its place.
int Registry_DeleteValue(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  std::string name = LuaCheckString(L, 3);
  CKTRegistry reg;
  SetScriptLastError(L, reg.DeleteValue(root, key, name) ? kResultSuccess : kRegValueNotDeleted);
  return 0;
}

int Registry_DoesKeyExist(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  CKTRegistry reg;
  bool exists = reg.GetAccess(root, key, 0x20019);
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, exists);
  return 1;
}

int Registry_GetAccess(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  std::uint32_t mask = lua_gettop(L) >= 3 ? LuaNumberToInteger<std::uint32_t>(LuaGetNumber(L, 3)) : kKeyAllAccess;
  CKTRegistry reg;
  bool ok = reg.GetAccess(root, key, mask);
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, ok);
  return 1;
}

int Registry_GetKeyNames(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  CKTRegistry reg;
  std::vector<std::string> names;
  int code = kResultSuccess;
  if (!reg.DoesKeyExist(root, key)) code = kRegKeyMissing;
  else if (!reg.GetKeyNames(root, key, &names)) code = kRegKeyNamesFailed;
  SetScriptLastError(L, code);
  PushNameTable(L, code == kResultSuccess ? names : std::vector<std::string>());
  return 1;
}

int Registry_GetValue(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  std::string name = LuaCheckString(L, 3);
  bool expand = lua_gettop(L) >= 4 ? LuaCheckBoolean(L, 4) : true;
  CKTRegistry reg;
  std::string text;
  // Every stored value reads back as itself: no value stands for "missing".
  bool ok = reg.GetValue(root, key, name, "", &text, expand);
  SetScriptLastError(L, ok ? kResultSuccess : kRegValueUnreadable);
  if (!ok) text.clear();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int Registry_GetValueNames(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  CKTRegistry reg;
  std::vector<std::string> names;
  int code = kResultSuccess;
  if (!reg.DoesKeyExist(root, key)) code = kRegKeyMissing;
  else if (!reg.GetValueNames(root, key, &names)) code = kRegValueNamesFailed;
  SetScriptLastError(L, code);
  PushNameTable(L, code == kResultSuccess ? names : std::vector<std::string>());
  return 1;
}

int Registry_GetValueType(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  std::string name = LuaCheckString(L, 3);
  CKTRegistry reg;
  int type = 0;
  bool ok = reg.GetValueType(root, key, name, &type);
  SetScriptLastError(L, ok ? kResultSuccess : kRegKeyNotOpened);
  lua_pushinteger(L, ok ? type : -1);
  return 1;
}

int Registry_SetValue(lua_State* L) {
  int root = RootArg(L);
  std::string key = LuaCheckString(L, 2);
  std::string name = LuaCheckString(L, 3);
  std::string data = LuaCheckString(L, 4);
  int type = LuaArgPresent(L, 5) ? LuaGetInt(L, 5) : 1;
  CKTRegistry reg;
  bool ok = false;
  if (type == 3) ok = reg.SetBinaryValue(root, key, name, ScriptHexToBytes(data));
  else if (type == 1 || type == 2 || type == 4 || type == 7) ok = reg.SetValue(root, key, name, data, type);
  SetScriptLastError(L, ok ? kResultSuccess : kRegValueNotWritten);
  return 0;
}

const ScriptAction kRegistryActions[] = {
    {"CreateKey", Registry_CreateKey, 2},
    {"DeleteKey", Registry_DeleteKey, 2},
    {"DeleteValue", Registry_DeleteValue, 3},
    {"DoesKeyExist", Registry_DoesKeyExist, 2},
    {"GetAccess", Registry_GetAccess, 2},
    {"GetKeyNames", Registry_GetKeyNames, 2},
    {"GetValue", Registry_GetValue, 3},
    {"GetValueNames", Registry_GetValueNames, 2},
    {"GetValueType", Registry_GetValueType, 3},
    {"SetValue", Registry_SetValue, 4},
    {nullptr, nullptr},
};

}  // namespace

void RegisterRegistryLibrary(lua_State* L) { RegisterScriptLibrary(L, "Registry", kRegistryActions); }
