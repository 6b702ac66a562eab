// "MSI": the Windows Installer actions. No installer library exists on this system, so every
// action that would call into it checks its arguments and answers 4200 (the installer could not
// be loaded) with its neutral result; the two actions that need only files (the installer's
// version resource and running msiexec) work on the installer folder the registry names.
#include <cstdint>
#include <string>

#include "classlib/services/KTFolder.h"
#include "classlib/services/KTGetFileVersionInfo.h"
#include "classlib/services/KTRegistry.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/base/win_error.h"
#include "platform/sys/special_folders.h"
#include "script/ScriptLibraries.h"
#include "script/system/MSILibrary.h"

namespace {

constexpr int kMsiNotLoaded = 4200;
constexpr int kMsiStartFailed = 1013;
constexpr int kMsiElevationRequired = 1045;

// The installer folder: "InstallerLocation" of the installer key when it names a folder that
// holds msi.dll, else the system folder.
std::string GetMsiFolder() {
  CKTRegistry reg;
  std::string location;
  // An empty location and the text "NONE" both count as no location.
  if (reg.GetValue(3, "Software\\Microsoft\\Windows\\CurrentVersion\\Installer", "InstallerLocation", "", &location,
                   true) &&
      !location.empty() && location != "NONE") {
    std::string folder = lvx::base::StripTrailingSeparators(lvx::base::NativePath(location));
    // The registry's folder is accepted only if msi.dll is really there, so an outdated entry
    // falls through to the system folder. Both returns strip the trailing separator, since callers
    // append "/msi.dll" or "/msiexec.exe".
    if (FileExists(lvx::base::NativePath(folder + "/msi.dll"))) return folder;
  }
  return lvx::base::StripTrailingSeparators(lvx::sys::GetSpecialFolder(0x25 /* system */));
}

// ---- argument kinds: the installer calls check their arguments as a real call would ----
// 's' string, 'n' number, 'S' optional string (nil allowed), 'N' optional number (nil allowed),
// 'B' optional boolean, 'z' string or nil (required).
void CheckNumber(lua_State* L, int index) {
  // The type itself is tested, so a numeric string such as "5" is refused, although Lua would
  // convert it.
  if (lua_type(L, index) != LUA_TNUMBER) RaiseScriptError(L, "Argument " + std::to_string(index) + " must be of type number.");
}

// Checks arguments against a kinds string in two passes: the first counts the required letters,
// the second tests each position. For "snnS" the count is 3, so three arguments pass and a fourth
// is tested only if present. Optional letters must follow the required ones, because the count
// says nothing about positions.
void CheckArguments(lua_State* L, const char* kinds) {
  int required = 0;
  for (const char* k = kinds; *k; ++k)
    if (*k == 's' || *k == 'n' || *k == 'z') ++required;
  CheckArgCount(L, required);
  int index = 1;
  for (const char* k = kinds; *k; ++k, ++index) {
    switch (*k) {
      case 's': LuaCheckString(L, index); break;
      case 'n': CheckNumber(L, index); break;
      case 'z':
        // 'z' is counted as required, so the script has to write the nil out; leaving the argument
        // off fails the count.
        if (!lua_isnil(L, index)) LuaCheckString(L, index);
        break;
      case 'S':
        if (LuaArgPresent(L, index)) LuaCheckString(L, index);
        break;
      case 'N':
        if (LuaArgPresent(L, index)) CheckNumber(L, index);
        break;
      case 'B':
        // This tests the argument count, not LuaArgPresent, so an explicit nil still goes to
        // LuaCheckBoolean, unlike with 'S' and 'N'.
        if (lua_gettop(L) >= index) LuaCheckBoolean(L, index);
        break;
    }
  }
}

// The value an installer call returns beside its error code, so that a script gets the kind of
// result the action gives when it finds nothing or fails.
enum class Neutral { kFalse, kNil, kZero, kEmpty };

// An installer call: its arguments are checked, then the missing installer is reported.
int InstallerCall(lua_State* L, const char* kinds, Neutral neutral) {
  ResetScriptLastError(L);
  // The arguments are checked before the code is stored, so a wrong call raises its own error and
  // is not hidden behind 4200.
  CheckArguments(L, kinds);
  SetScriptLastError(L, kMsiNotLoaded);
  // Each case pushes exactly one value, to match the return of 1. A new enumerator needs its own
  // case here.
  switch (neutral) {
    case Neutral::kFalse: lua_pushboolean(L, 0); break;
    case Neutral::kNil: lua_pushnil(L); break;
    case Neutral::kZero: lua_pushinteger(L, 0); break;
    case Neutral::kEmpty: lua_pushliteral(L, ""); break;
  }
  return 1;
}

// Each use defines one handler: MSI_ACTION(VerifyPackage, "s", kFalse) becomes MSI_VerifyPackage,
// which checks for one string and returns false. A script can call it only once it also has a row
// in kMSIActions.
#define MSI_ACTION(name, kinds, neutral) \
  int MSI_##name(lua_State* L) { return InstallerCall(L, kinds, Neutral::neutral); }

MSI_ACTION(InstallProduct, "ss", kFalse)
MSI_ACTION(ReinstallProduct, "sn", kFalse)
MSI_ACTION(ConfigureProduct, "snn", kFalse)
MSI_ACTION(ConfigureProductEx, "snnS", kFalse)
MSI_ACTION(ConfigureFeature, "ssn", kFalse)
MSI_ACTION(ReinstallFeature, "ssn", kFalse)
MSI_ACTION(InstallMissingComponent, "ssn", kFalse)
MSI_ACTION(InstallMissingFile, "ss", kFalse)
MSI_ACTION(ApplyPatch, "ssnS", kFalse)
MSI_ACTION(VerifyPackage, "s", kFalse)
MSI_ACTION(CloseHandle, "n", kFalse)
MSI_ACTION(EnableLog, "nzBB", kFalse)
MSI_ACTION(SetInternalUI, "nN", kNil)
MSI_ACTION(QueryProductState, "s", kZero)
MSI_ACTION(QueryFeatureState, "ss", kNil)
MSI_ACTION(GetProductInfo, "ss", kNil)
MSI_ACTION(GetProductProperty, "ns", kNil)
MSI_ACTION(GetPatchInfo, "ss", kNil)
MSI_ACTION(GetComponentPath, "ss", kNil)
MSI_ACTION(LocateComponent, "s", kNil)
MSI_ACTION(GetProductCode, "s", kEmpty)
MSI_ACTION(GetFeatureUsage, "ss", kNil)
MSI_ACTION(GetFeatureInfo, "nsn", kNil)
MSI_ACTION(GetUserInfo, "s", kNil)
MSI_ACTION(GetShortcutTarget, "s", kNil)
MSI_ACTION(GetFileVersion, "s", kNil)
MSI_ACTION(OpenProduct, "s", kNil)
MSI_ACTION(OpenPackage, "s", kNil)
MSI_ACTION(EnumProducts, "", kNil)
MSI_ACTION(EnumRelatedProducts, "s", kNil)
MSI_ACTION(EnumFeatures, "s", kNil)
MSI_ACTION(EnumComponents, "", kNil)
MSI_ACTION(EnumClients, "s", kNil)
MSI_ACTION(EnumPatches, "s", kNil)

#undef MSI_ACTION

int MSI_GetMSIVersion(lua_State* L) {
  ResetScriptLastError(L);
  CKTGetFileVersionInfo info;
  // The version comes from the file's resource, so the library itself need not be loaded.
  std::string version = info.GetFileVersion(GetMsiFolder() + "/msi.dll");
  SetScriptLastError(L, kResultSuccess);
  // When no version can be read the script gets nil, still with the success code.
  if (version.empty()) lua_pushnil(L);
  else lua_pushlstring(L, version.data(), version.size());
  return 1;
}

int MSI_RunMsiexec(lua_State* L) {
  std::string arguments = LuaCheckString(L, 1);
  // Waiting is the default. A second argument, once given, must pass LuaCheckBoolean.
  bool wait = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  std::uint32_t exitCode = 0;
  int pid = 0;
  std::uint32_t err = RunProcessAndWait(&pid, GetMsiFolder() + "/msiexec.exe", arguments, "", wait, 0, &exitCode);
  // The last error tells only whether msiexec could be started, with a separate code for a refusal
  // for lack of elevation. A waited run that ends with 1603 still stores success, and 1603 is the
  // return value.
  SetScriptLastError(L, err == 0                                      ? kResultSuccess
                        : err == lvx::base::kErrorElevationRequired ? kMsiElevationRequired
                                                                    : kMsiStartFailed);
  // The exit code is known only after a waited run. Without waiting, or when the start failed, the
  // result is 0, so a script must look at the last error before it takes 0 for success.
  lua_pushinteger(L, err == 0 && wait ? static_cast<lua_Integer>(exitCode) : 0);
  return 1;
}

// Only RunMsiexec carries an argument count here. The installer calls get theirs from their kinds
// string, and GetMSIVersion takes no arguments.
const ScriptAction kMSIActions[] = {
    {"InstallProduct", MSI_InstallProduct},
    {"ReinstallProduct", MSI_ReinstallProduct},
    {"ConfigureProduct", MSI_ConfigureProduct},
    {"ConfigureProductEx", MSI_ConfigureProductEx},
    {"ConfigureFeature", MSI_ConfigureFeature},
    {"ReinstallFeature", MSI_ReinstallFeature},
    {"InstallMissingComponent", MSI_InstallMissingComponent},
    {"InstallMissingFile", MSI_InstallMissingFile},
    {"ApplyPatch", MSI_ApplyPatch},
    {"VerifyPackage", MSI_VerifyPackage},
    {"CloseHandle", MSI_CloseHandle},
    {"EnableLog", MSI_EnableLog},
    {"SetInternalUI", MSI_SetInternalUI},
    {"QueryProductState", MSI_QueryProductState},
    {"QueryFeatureState", MSI_QueryFeatureState},
    {"GetProductInfo", MSI_GetProductInfo},
    {"GetProductProperty", MSI_GetProductProperty},
    {"GetPatchInfo", MSI_GetPatchInfo},
    {"GetComponentPath", MSI_GetComponentPath},
    {"LocateComponent", MSI_LocateComponent},
    {"GetProductCode", MSI_GetProductCode},
    {"GetFeatureUsage", MSI_GetFeatureUsage},
    {"GetFeatureInfo", MSI_GetFeatureInfo},
    {"GetUserInfo", MSI_GetUserInfo},
    {"GetShortcutTarget", MSI_GetShortcutTarget},
    {"GetFileVersion", MSI_GetFileVersion},
    {"OpenProduct", MSI_OpenProduct},
    {"OpenPackage", MSI_OpenPackage},
    {"EnumProducts", MSI_EnumProducts},
    {"EnumRelatedProducts", MSI_EnumRelatedProducts},
    {"EnumFeatures", MSI_EnumFeatures},
    {"EnumComponents", MSI_EnumComponents},
    {"EnumClients", MSI_EnumClients},
    {"EnumPatches", MSI_EnumPatches},
    {"GetMSIVersion", MSI_GetMSIVersion},
    {"RunMsiexec", MSI_RunMsiexec, 1},
    {nullptr, nullptr},
};

}  // namespace

// Maps a Windows Installer or system error to the script's own code. The ranges fill blocks of
// consecutive script codes, and the offset changes by one wherever a number is left out: 1612
// gives 4213, 1614 gives 4214 and 1616 gives 4216. The left-out 1601 and 1613 take 4217 and 4218
// in the switch, and 1618 goes on at 4219.
int MsiErrorToScriptError(std::int64_t code) {
  if (code == 0) return kResultSuccess;
  if (code >= 1602 && code <= 1612) return static_cast<int>(code + 2601);
  if (code >= 1614 && code <= 1616) return static_cast<int>(code + 2600);
  if (code >= 1618 && code <= 1623) return static_cast<int>(code + 2601);
  if (code >= 1625 && code <= 1634) return static_cast<int>(code + 2600);
  if (code >= 1635 && code <= 1651) return static_cast<int>(code + 2601);
  // Numbers outside the ranges are mapped one by one. 1617 is in no range and has no case, so it
  // ends as the generic failure.
  switch (code) {
    case 2: return 1000;
    case 5: return 1004;
    case 6: return 4259;
    case 13: return 4257;
    case 14: return 4262;
    case 87: return 4253;
    case 112: return 1825;
    case 234: return 4254;
    case 1006: return 4256;
    case 1601: return 4217;
    case 1613: return 4218;
    // 1624 is left out of the ranges because its code, 4235, comes after the block that ends with
    // 1634 at 4234. The next block then starts with 1635 at 4236.
    case 1624: return 4235;
    // In Windows 3010 means success with a restart needed. It keeps a code of its own, so callers
    // that treat any non-zero code as a failure have to allow for 4255.
    case 3010: return 4255;
    // These two are already in the script's number range and pass through unchanged.
    case 4260:
    case 4261: return static_cast<int>(code);
    default: break;
  }
  // E_FAIL, and every failure the table does not name: a failure is never reported as success.
  return kMsiGenericFailure;
}

void RegisterMSILibrary(lua_State* L) { RegisterScriptLibrary(L, "MSI", kMSIActions); }
