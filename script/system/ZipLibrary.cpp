// "Zip": add files to an archive, list an archive, extract entries into a folder.
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/foundation/zip/KTLUAUnzipFiles.h"
#include "classlib/foundation/zip/KTLUAZipFiles.h"
#include "classlib/foundation/zip/KTUnzipFiles.h"
#include "classlib/foundation/text/StringUtilities.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/sys/pump.h"
#include "platform/zip/zip_codes.h"
#include "script/ScriptLibraries.h"
#include "script/system/ZipProgress.h"

namespace {

// Result codes of the library.
constexpr int kZipAddCodeBase = 2599;            // zip number n (1..21) gives 2599 + n
constexpr int kZipDestinationNotCreated = 2641;  // "Extract": the destination could not be made

constexpr int kAddCallbackArg = 6;
constexpr int kExtractCallbackArg = 8;
constexpr int kExtractMessageLength = 55;
const char kExtractingPrefix[] = "Extracting: ";

int AddResultCode(int n) { return n >= 1 && n <= 21 ? kZipAddCodeBase + n : n; }

int UnzipResultCode(int n) {
  switch (n) {
    case 2:
      return 2621;
    case 3:
      return 2622;
    case 4:
    case 5:
      return 2623;
    case 9:
      return 2624;
    case 11:
      return 2625;
    case 12:
      return 2626;
    case 25:
      return 2627;
    case 28:
      return 2628;
    case 29:
      return 2629;
    case 39:
      return 2630;
    case 40:
      return 2631;
    case 41:
      return 2632;
    case 42:
      return 2633;
    case 44:
      return 2634;
    case 45:
      return 2635;
    case 46:
      return 2636;
    case 47:
      return 2637;
    case 48:
      return 2638;
    case 49:
      return 2639;
    case 50:
      return 2640;
    default:
      return n;
  }
}

// Success, else the code the callback handling stored, else the library's number translated.
int OperationResult(int libraryResult, int callbackCode, int (*translate)(int)) {
  if (libraryResult == 0) return kResultSuccess;
  if (callbackCode != 0) return callbackCode;
  return translate(libraryResult);
}

// Arguments that may be omitted are read only when present; nil given explicitly raises the
// type error for strings and booleans and reads as 0 for numbers.
bool Present(lua_State* L, int index) { return index <= lua_gettop(L); }
bool OptBoolean(lua_State* L, int index, bool def) {
  return Present(L, index) ? LuaCheckBoolean(L, index) : def;
}
std::string OptString(lua_State* L, int index) {
  return Present(L, index) ? LuaCheckString(L, index) : std::string();
}
double OptNumber(lua_State* L, int index, double def) {
  return Present(L, index) ? LuaGetNumber(L, index) : def;
}

// Every value of the table, in traversal order, as text: strings and numbers as their text,
// anything else as an empty text.
std::vector<std::string> TableTexts(lua_State* L, int index) {
  std::vector<std::string> texts;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    std::string text;
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);  // a copy of the value: the key is untouched
      text.assign(s, len);
    }
    texts.push_back(std::move(text));
    lua_pop(L, 1);
  }
  return texts;
}

// One progress report of "Add" or "Extract": to the callback when there is one, else to the
// status window while it shows. itemMessage is the status window's message for item progress.
bool ReportZipProgress(CScriptProgress& progress, const std::string& text, int percent, bool minor,
                       const char* title, const std::string& itemMessage) {
  // Windows repaint and Cancel works while the work runs.
  lvx::sys::Pump(GetScriptServices(progress.GetState()).pumpMessages);
  if (progress.HasCallback()) {
    lua_State* L = progress.GetState();
    lua_pushlstring(L, text.data(), text.size());
    lua_pushnumber(L, percent);
    lua_pushinteger(L, minor ? 1 : 0);
    return progress.CallCallback(3);
  }
  if (!IsStatusDlgShowing(progress.GetState())) return true;
  progress.StatusDlgText("SetTitle", title);
  if (minor) {
    progress.StatusDlgText("SetMessage", itemMessage);
  } else {
    progress.StatusDlgText("SetStatusText", text);
    progress.StatusDlgText("SetMessage", "");
  }
  progress.StatusDlgNumber("SetMeterPos", percent);
  return progress.StatusDlgContinue();
}

class CLUAZip : public CKTLUAZipFiles {
 public:
  CLUAZip(lua_State* L, int callbackIndex) : m_progress(L, callbackIndex) {}
  bool OnProgress(const std::string& text, int percent, bool minor) override {
    return ReportZipProgress(m_progress, text, percent, minor, "Zipping", text);
  }
  int GetCallbackCode() const { return m_progress.GetCode(); }

 private:
  CScriptProgress m_progress;
};

class CLUAUnZip : public CKTLUAUnzipFiles {
 public:
  CLUAUnZip(lua_State* L, int callbackIndex) : m_progress(L, callbackIndex) {}
  bool OnProgress(const std::string& text, int percent, bool minor) override {
    std::string message;
    if (minor && !m_progress.HasCallback()) {
      std::string name = text;
      if (name.rfind(kExtractingPrefix, 0) == 0) name.erase(0, sizeof kExtractingPrefix - 1);
      message = kExtractingPrefix + AbbreviatePath(name, kExtractMessageLength);
    }
    return ReportZipProgress(m_progress, text, percent, minor, "Extracting", message);
  }
  int GetCallbackCode() const { return m_progress.GetCode(); }

 private:
  CScriptProgress m_progress;
};

// Zip.Add(ZipFile, Files, IncludeFolderNames, Password, CompressionLevel, Callback, Recurse)
int Zip_Add(lua_State* L) {
  const std::string zipFile = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  const bool includeFolderNames = OptBoolean(L, 3, false);
  const std::string password = OptString(L, 4);
  const int level = LuaNumberToInteger<int>(OptNumber(L, 5, 5));
  const bool recurse = OptBoolean(L, 7, false);
  const std::vector<std::string> files = TableTexts(L, 2);

  CLUAZip zip(L, kAddCallbackArg);
  zip.SetZipFile(ResolvePath(L, zipFile));
  zip.AddFiles(files);
  zip.SetIncludeFolderNames(includeFolderNames);
  zip.SetPassword(!password.empty(), password);
  zip.SetCompressionLevel(level);
  zip.SetRecurse(recurse);
  zip.m_quiet = true;
  const int result = zip.Add();
  SetScriptLastError(L, OperationResult(result, zip.GetCallbackCode(), AddResultCode));
  return 0;
}

// Zip.GetContents(ZipFile, IncludeFolders) -> table of names by position, or nil
int Zip_GetContents(lua_State* L) {
  const std::string zipFile = LuaCheckString(L, 1);
  const bool includeFolders = OptBoolean(L, 2, true);

  CKTUnzipFiles unzip;
  unzip.SetZipFile(ResolvePath(L, zipFile));
  std::vector<lvx::zip::EntryInfo> entries;
  const int result = unzip.ReadEntries(&entries);
  bool haveTable = false;
  lua_Integer position = 0;
  for (const lvx::zip::EntryInfo& e : entries) {
    ++position;
    if (!includeFolders && e.isFolder) continue;
    if (!haveTable) {
      lua_newtable(L);
      haveTable = true;
    }
    std::string name = e.name;
    for (char& c : name)
      if (c == '/') c = '\\';
    lua_pushlstring(L, name.data(), name.size());
    lua_rawseti(L, -2, position);
  }
  SetScriptLastError(L, OperationResult(result, 0, UnzipResultCode));
  if (!haveTable) lua_pushnil(L);
  return 1;
}

// Zip.Extract(ZipFile, Files, Destination, Recurse, UseFolderNames, Password, Overwrite, Callback)
int Zip_Extract(lua_State* L) {
  const std::string zipFile = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  const std::string destination = LuaCheckString(L, 3);
  const bool recurse = OptBoolean(L, 4, true);
  const bool useFolderNames = OptBoolean(L, 5, true);
  const std::string password = OptString(L, 6);
  const int overwrite = LuaNumberToInteger<int>(OptNumber(L, 7, 0));
  const std::vector<std::string> files = TableTexts(L, 2);

  const std::string folder = ResolvePath(L, destination);
  std::error_code ec;
  const std::string nativeFolder = lvx::base::NativePath(folder);
  if (!std::filesystem::is_directory(nativeFolder, ec)) {
    std::filesystem::create_directories(nativeFolder, ec);
    if (!std::filesystem::is_directory(nativeFolder, ec)) {
      SetScriptLastError(L, kZipDestinationNotCreated);
      return 0;
    }
  }
  CLUAUnZip unzip(L, kExtractCallbackArg);
  unzip.SetZipFile(ResolvePath(L, zipFile));
  unzip.AddFiles(files);
  unzip.SetDestination(nativeFolder);
  unzip.SetRecurse(recurse);
  unzip.SetUseFolderNames(useFolderNames);
  unzip.SetPassword(!password.empty(), password);
  unzip.SetOverwriteMode(overwrite == 1 || overwrite == 2 ? overwrite : 0);
  const int result = unzip.Extract();
  SetScriptLastError(L, OperationResult(result, unzip.GetCallbackCode(), UnzipResultCode));
  return 0;
}

const ScriptAction kZipActions[] = {
    {"Add", Zip_Add, 2},
    {"GetContents", Zip_GetContents, 1},
    {"Extract", Zip_Extract, 3},
    {nullptr, nullptr},
};

}  // namespace

void RegisterZipLibrary(lua_State* L) { RegisterScriptLibrary(L, "Zip", kZipActions); }
