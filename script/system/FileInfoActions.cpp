// "File": existence, size, times, attributes, checksum, version resource and access rules.
#include <vector>

#include "classlib/services/KTGetFileVersionInfo.h"
#include "classlib/services/KTRunAs.h"
#include "platform/base/path.h"
#include "platform/base/win_error.h"
#include "platform/sys/files.h"
#include "platform/sys/local_time.h"
#include "platform/zip/zip_read.h"
#include "script/system/FileActions.h"

namespace {

// Resolving comes before the conversion to the native form, because ResolvedPathArg works on the
// path as the script wrote it. An empty argument comes out of that step still empty.
std::string NativeArg(lua_State* L, int index) { return lvx::base::NativePath(ResolvedPathArg(L, index)); }

// Expects the table on top of the stack. The push moves it to -2, and lua_setfield pops the value
// again, so calls can follow one another without any stack cleanup. The length is passed along, so
// a zero byte inside the text does not cut it short.
void SetField(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}

// A bare string literal as the value would choose this overload, since pointer to bool is a
// built-in conversion and beats building a std::string. Text must therefore reach SetField as a
// std::string.
void SetField(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value);
  lua_setfield(L, -2, key);
}

constexpr const char* kDateFormat = "%A, %B %d, %Y";
// The pattern carries no zone offset, so a script that compares such texts compares local times.
constexpr const char* kIsoFormat = "%Y-%m-%dT%H:%M:%S";

}  // namespace

int File_DoesExist(lua_State* L) {
  std::string path = NativeArg(L, 1);
  // A missing path is an answer here and not an error, so the last error is success in both cases.
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, lvx::sys::PathExists(path));
  return 1;
}

int File_GetSize(lua_State* L) {
  auto entry = lvx::sys::GetFileEntry(NativeArg(L, 1));
  SetScriptLastError(L, entry ? kResultSuccess : kFileNotFound);
  // A missing file gives -1, which no real size can equal, while an empty file gives 0. The number
  // is a double, which holds whole byte counts exactly up to 2^53.
  lua_pushnumber(L, entry ? static_cast<double>(entry->size) : -1.0);
  return 1;
}

// Returns one table built from a single directory entry, so the times and flags belong to the same
// moment. A missing path gives nil and kFileNotFound.
int File_GetAttributes(lua_State* L) {
  auto entry = lvx::sys::GetFileEntry(NativeArg(L, 1));
  if (!entry) {
    SetScriptLastError(L, kFileNotFound);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  // Room for 14 keys: three times in two formats each, plus eight flags. The number is only a size
  // hint, but it should follow the fields below.
  lua_createtable(L, 0, 14);
  SetField(L, "CreationDate", lvx::sys::FormatLocalTime(entry->creationTime, kDateFormat));
  SetField(L, "CreationDateISO", lvx::sys::FormatLocalTime(entry->creationTime, kIsoFormat));
  SetField(L, "AccessDate", lvx::sys::FormatLocalTime(entry->accessTime, kDateFormat));
  SetField(L, "AccessDateISO", lvx::sys::FormatLocalTime(entry->accessTime, kIsoFormat));
  SetField(L, "WriteDate", lvx::sys::FormatLocalTime(entry->writeTime, kDateFormat));
  SetField(L, "WriteDateISO", lvx::sys::FormatLocalTime(entry->writeTime, kIsoFormat));
  std::uint32_t a = entry->attributes;
  SetField(L, "Directory", (a & lvx::sys::kAttrDirectory) != 0);
  SetField(L, "Archived", (a & lvx::sys::kAttrArchive) != 0);
  SetField(L, "ReadOnly", (a & lvx::sys::kAttrReadOnly) != 0);
  SetField(L, "Compressed", (a & lvx::sys::kAttrCompressed) != 0);
  SetField(L, "System", (a & lvx::sys::kAttrSystem) != 0);
  SetField(L, "Hidden", (a & lvx::sys::kAttrHidden) != 0);
  SetField(L, "Temporary", (a & lvx::sys::kAttrTemporary) != 0);
  SetField(L, "Normal", (a & lvx::sys::kAttrNormal) != 0);
  return 1;
}

// Changes only what the table names. The current attributes are the starting point, so with
// {Hidden=true} on a read-only file the file ends up read-only and hidden.
int File_SetAttributes(lua_State* L) {
  std::string path = NativeArg(L, 1);
  LuaCheckTable(L, 2);
  std::uint32_t current = lvx::sys::GetFileAttributes(path);
  if (current == lvx::sys::kInvalidAttributes) {
    SetScriptLastError(L, kFileNotFound);
    return 0;
  }
  constexpr std::uint32_t kSettable = lvx::sys::kAttrReadOnly | lvx::sys::kAttrHidden | lvx::sys::kAttrSystem |
                                      lvx::sys::kAttrArchive | lvx::sys::kAttrTemporary | lvx::sys::kAttrNormal;
  // Bits outside the mask, such as the directory and compressed bits, are dropped here so that
  // they are never handed back to SetFileAttributes.
  std::uint32_t attrs = current & kSettable;
  // Stays -1 when the table has no "Compressed" key. Compression is then left as it is, which is
  // different from 0, a request to switch it off.
  int compression = -1;
  static const struct {
    const char* key;
    std::uint32_t bit;
  } kKeys[] = {{"Archived", lvx::sys::kAttrArchive}, {"ReadOnly", lvx::sys::kAttrReadOnly},
               {"System", lvx::sys::kAttrSystem},    {"Hidden", lvx::sys::kAttrHidden},
               {"Temporary", lvx::sys::kAttrTemporary}, {"Normal", lvx::sys::kAttrNormal}};
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    // The type is tested before lua_tostring because that call would turn a number key into a
    // string in place, and lua_next could then lose its position.
    if (lua_type(L, -2) == LUA_TSTRING) {
      std::string key = lua_tostring(L, -2);
      bool on = lua_toboolean(L, -1) != 0;
      for (const auto& k : kKeys) {
        if (key != k.key) continue;
        // Any value follows Lua's truth rule: false clears the bit, and everything else sets it,
        // the number 0 included.
        attrs = on ? (attrs | k.bit) : (attrs & ~k.bit);
        // Asking for Normal clears the five other settable bits. A file that is read-only and
        // hidden, given {Normal=true}, ends with the normal bit alone.
        if (k.bit == lvx::sys::kAttrNormal && on)
          attrs &= ~(lvx::sys::kAttrHidden | lvx::sys::kAttrSystem | lvx::sys::kAttrTemporary |
                     lvx::sys::kAttrReadOnly | lvx::sys::kAttrArchive);
      }
      if (key == "Compressed") compression = on ? 1 : 0;
    }
    // Pops the value and keeps the key, which the next lua_next call needs.
    lua_pop(L, 1);
  }
  // "Normal" only stands for the others' absence; what is set is the rest.
  if (attrs & ~lvx::sys::kAttrNormal) attrs &= ~lvx::sys::kAttrNormal;
  // Attributes go first and compression second. If compression fails, the new attributes are
  // already in place and only the error code tells the script.
  if (!lvx::sys::SetFileAttributes(path, attrs)) {
    SetScriptLastError(L, kFileAttributesNotSet);
    return 0;
  }
  if (compression >= 0 && !lvx::sys::SetFileCompression(path, compression == 1)) {
    SetScriptLastError(L, kFileCompressionNotSet);
    return 0;
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int File_GetShortName(lua_State* L) {
  // No short names here: a path that exists is its own short form.
  std::string path = NativeArg(L, 1);
  // The length limit counts bytes. An existing path of 261 bytes is reported as kFileNotFound with
  // an empty string.
  bool ok = lvx::sys::PathExists(path) && path.size() <= 260;
  SetScriptLastError(L, ok ? kResultSuccess : kFileNotFound);
  if (!ok) path.clear();
  lua_pushlstring(L, path.data(), path.size());
  return 1;
}

int File_GetCRC(lua_State* L) {
  std::string path = NativeArg(L, 1);
  if (!lvx::sys::PathExists(path)) {
    SetScriptLastError(L, kFileNotFound);
    // The failure value is also a possible checksum, so a script can tell the two apart only by
    // the last error.
    lua_pushinteger(L, 4294967295);
    return 1;
  }
  lvx::sys::InputFile in;
  std::uint32_t crc = 0;
  bool ok = in.Open(path);
  // The file is read in blocks of up to 65536 bytes, so memory use does not grow with the file
  // size.
  std::vector<std::uint8_t> buf(1 << 16);
  while (ok) {
    long long n = in.Read(buf.data(), buf.size());
    // A negative count is a read error and clears ok, while zero is the normal end and leaves it
    // set. Both end the loop before the checksum sees the block.
    if (n < 0) ok = false;
    if (n <= 0) break;
    // The previous result seeds the next call, so the blocks add up to one checksum over the whole
    // file. An empty file never gets here and yields 0.
    crc = lvx::zip::Crc32(buf.data(), static_cast<std::size_t>(n), crc);
  }
  // A file that cannot be read has no checksum: access denied, never a made-up value.
  SetScriptLastError(L, ok ? kResultSuccess : kFileAccessDenied);
  lua_pushinteger(L, ok ? static_cast<lua_Integer>(crc) : 4294967295);
  return 1;
}

int File_GetVersionInfo(lua_State* L) {
  FileVersionResource v;
  VersionReadResult r = ReadFileVersionResource(NativeArg(L, 1), v);
  if (r != VersionReadResult::kRead) {
    // A file without a version resource and one whose resource cannot be read get different codes,
    // though both return nil.
    SetScriptLastError(L, r == VersionReadResult::kNoResource ? kFileNoVersionInfo : kFileVersionUnreadable);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_createtable(L, 0, 12);
  SetField(L, "FileVersion",
           v.hasFixed ? FileVersionResource::FormatVersion(v.fileVersionMS, v.fileVersionLS) : std::string("0"));
  // Three steps: "0" when the resource has no translations, then the ProductVersion string of the
  // first translation, and the formatted numbers when that string is absent.
  std::string product = "0";
  if (!v.translations.empty()) {
    auto s = v.FirstTranslationString("ProductVersion");
    product = s ? *s : FileVersionResource::FormatVersion(v.productVersionMS, v.productVersionLS);
  }
  SetField(L, "ProductVersion", product);
  for (const char* key : {"CompanyName", "FileDescription", "InternalName", "ProductName", "LegalCopyright",
                          "LegalTrademarks", "Comments", "OriginalFilename", "PrivateBuild", "SpecialBuild"}) {
    auto s = v.FirstTranslationString(key);
    // A missing string becomes an empty one, so every key in the list is present and a script can
    // join the values without testing for nil.
    SetField(L, key, s ? *s : std::string());
  }
  return 1;
}

int File_SetPermissions(lua_State* L) {
  std::string path = NativeArg(L, 1);
  // Absent or nil optional arguments take their defaults here.
  std::string sid = LuaOptString(L, 2, "S-1-1-0");
  double modeNumber = LuaArgPresent(L, 3) ? LuaGetNumber(L, 3) : 2;
  std::uint32_t permissions = LuaNumberToInteger<std::uint32_t>(LuaArgPresent(L, 4) ? LuaGetNumber(L, 4) : 268435456.0);
  std::uint32_t inheritance = LuaNumberToInteger<std::uint32_t>(LuaArgPresent(L, 5) ? LuaGetNumber(L, 5) : 3.0);
  // The mode is filled in by IsValidAccessMode. When that rejects the number, SetFilePermissions
  // is not called and the script gets kEPointer as the result.
  int mode = 0;
  std::uint32_t result = IsValidAccessMode(modeNumber, &mode)
                             ? SetFilePermissions(path, sid, mode, permissions, inheritance)
                             : lvx::base::kEPointer;
  // The outcome travels in the return value alone. The last error is success even when the
  // permissions could not be set.
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, static_cast<lua_Integer>(result));
  return 1;
}
