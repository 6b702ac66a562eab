// "TextFile": a whole text file into a string or a table of lines, and back.
#include "classlib/foundation/files/KTTextFile.h"
#include "engine/ScriptActions.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "script/ScriptLibraries.h"
#include "script/system/FileActions.h"

namespace {

enum TextFileResult : int {
  kTextFileMissing = 1000,
  kTextFileCannotOpen = 1900,
  kTextFileTooLarge = 1901,
  kTextFileCannotWrite = 1902,
};

int ReadCode(int r) {
  switch (r) {
    case CKTTextFile::kRead: return kResultSuccess;
    case CKTTextFile::kNotFound: return kTextFileMissing;
    case CKTTextFile::kTooLarge: return kTextFileTooLarge;
    default: return kTextFileCannotOpen;
  }
}

// Reads the file for the two read actions; 0 and the text, or the code.
int ReadArgFile(lua_State* L, CKTTextFile& file) {
  std::string path = ResolvedPathArg(L, 1);
  if (!lvx::sys::PathExists(lvx::base::NativePath(path))) return kTextFileMissing;
  return ReadCode(file.ReadFile(path));
}

int TextFile_ReadToString(lua_State* L) {
  CKTTextFile file;
  int code = ReadArgFile(L, file);
  SetScriptLastError(L, code);
  // Every byte of the file, zero bytes included.
  const std::string& text = code == kResultSuccess ? file.m_text : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int TextFile_ReadToTable(lua_State* L) {
  CKTTextFile file;
  int code = ReadArgFile(L, file);
  SetScriptLastError(L, code);
  if (code != kResultSuccess || file.GetLineCount() == 0) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, file.GetLineCount(), 0);
  for (int i = 0; i < file.GetLineCount(); ++i) {
    const std::string& line = file.GetLines()[static_cast<std::size_t>(i)];
    lua_pushlstring(L, line.data(), line.size());
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

// Reads what is there (a missing file is no failure), then writes old + new or new alone; with
// trimEnd every line break at the end of the whole text goes, the old text's included when
// nothing new follows it.
void WriteText(lua_State* L, const std::string& path, const std::string& text, bool append, bool trimEnd) {
  std::string existing;
  if (lvx::sys::PathExists(lvx::base::NativePath(path))) {
    int r = CKTTextFile::ReadFileToString(path, existing);
    if (r != CKTTextFile::kRead) {
      SetScriptLastError(L, ReadCode(r));
      return;
    }
  }
  std::string all = append ? existing + text : text;
  if (trimEnd)
    while (!all.empty() && (all.back() == '\r' || all.back() == '\n')) all.pop_back();
  SetScriptLastError(L, CKTTextFile::WriteTextToFile(path, all) == CKTTextFile::kWritten ? kResultSuccess
                                                                                      : kTextFileCannotWrite);
}

int TextFile_WriteFromString(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  std::string text = LuaCheckString(L, 2);
  bool append = FileOptBoolean(L, 3, false);
  WriteText(L, path, text, append, false);
  return 0;
}

int TextFile_WriteFromTable(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  LuaCheckTable(L, 2);
  bool append = FileOptBoolean(L, 3, false);
  std::string text;
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
      lua_pushvalue(L, -1);  // converted on a copy: the key stays as it is for lua_next
      std::size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      text.append(s, len);
      lua_pop(L, 1);
    }
    text += "\r\n";
    lua_pop(L, 1);
  }
  WriteText(L, path, text, append, true);
  return 0;
}

const ScriptAction kTextFileActions[] = {
    {"ReadToString", TextFile_ReadToString, 1},
    {"ReadToTable", TextFile_ReadToTable, 1},
    {"WriteFromString", TextFile_WriteFromString, 2},
    {"WriteFromTable", TextFile_WriteFromTable, 2},
    {nullptr, nullptr},
};

}  // namespace

void RegisterTextFileLibrary(lua_State* L) { RegisterScriptLibrary(L, "TextFile", kTextFileActions); }
