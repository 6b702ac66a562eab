// The "String" library: text actions over UTF-8. Positions, counts and lengths are in
// characters; character codes ("Asc", "Char") are bytes. Eleven actions call the engine's own
// "string" functions, so that a script that replaces one of them changes the action.
#include "script/system/StringLibrary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

#include "classlib/foundation/StringUtilities.h"
#include "core/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "platform/base/text.h"
#include "script/ScriptLibraries.h"
#include "script/system/ZipAbbreviate.h"

namespace {

constexpr int kMidBadCount = 3000;
constexpr int kMakePathTooLong = 3001;

using lvx::base::Utf8Length;
using lvx::base::Utf8Offset;

// ---- engine calls ------------------------------------------------------------------------------

LuaLibFunction kStringByte{"string", "byte"};
LuaLibFunction kStringChar{"string", "char"};
LuaLibFunction kStringFind{"string", "find"};
LuaLibFunction kStringLen{"string", "len"};
LuaLibFunction kStringLower{"string", "lower"};
LuaLibFunction kStringRep{"string", "rep"};
LuaLibFunction kStringSub{"string", "sub"};
LuaLibFunction kStringUpper{"string", "upper"};

// A script text argument, as the library sees it.
std::string Text(lua_State* L, int index) { return CutAtZero(LuaCheckString(L, index)); }

void PushText(lua_State* L, const std::string& s) {
  const std::string t = CutAtZero(s);
  lua_pushlstring(L, t.data(), t.size());
}

int Finish(lua_State* L, int code) {
  SetScriptLastError(L, code);
  return 1;
}

// Truncation toward zero of a script number, as a Lua integer.
lua_Integer Trunc(double v) { return LuaNumberToInteger<lua_Integer>(v); }

// a + b held at the ends of the integer range instead of overflowing; a position past either end
// means the same to string.sub as the end itself.
lua_Integer SaturatingAdd(lua_Integer a, lua_Integer b) {
  lua_Integer sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<lua_Integer>::max() : std::numeric_limits<lua_Integer>::min();
}

// The longest text "Repeat" builds: beyond it the engine would be asked for more memory than a
// script text can sensibly hold, so the action fails as string.rep does for a result too large.
constexpr lua_Integer kMaxRepeatBytes = lua_Integer{1} << 30;

// Upper-case folding; plain ASCII text (the common case for long texts) takes a fast path.
std::string Fold(const std::string& s) {
  std::string out(s);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) return lvx::base::ToUpper(s);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// Byte offset of the character position p (1-based, the engine's meaning: negative counts
// from the end); clamps like string.sub does.
lua_Integer CharToBytePos(const std::string& s, lua_Integer p, bool isEnd) {
  const lua_Integer chars = static_cast<lua_Integer>(Utf8Length(s));
  if (p < 0) p = chars + p + 1;
  if (isEnd) {
    if (p > chars) p = chars;
    if (p < 1) return 0;
    // Last byte of character p.
    return static_cast<lua_Integer>(Utf8Offset(s, static_cast<size_t>(p)));
  }
  if (p < 1) p = 1;
  if (p > chars) return static_cast<lua_Integer>(s.size()) + 1;
  return static_cast<lua_Integer>(Utf8Offset(s, static_cast<size_t>(p - 1))) + 1;
}

// string.sub with character positions.
int SubText(lua_State* L, const std::string& text, lua_Integer i, lua_Integer j) {
  const int code = CallLuaLibFunction(L, kStringSub,
                                      {LuaLibArg::String(text), LuaLibArg::Integer(CharToBytePos(text, i, false)),
                                       LuaLibArg::Integer(CharToBytePos(text, j, true))},
                                      1);
  if (code) {
    lua_pushliteral(L, "");
  } else {
    PushText(L, LuaResultText(L, -1));
    lua_remove(L, -2);
  }
  return Finish(L, code);
}

// ---- actions -----------------------------------------------------------------------------------

int AbbreviateFilePath(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string path = Text(L, 1);
  const int max = LuaGetInt(L, 2);
  PushText(L, AbbreviateForStatus(path, max));
  return Finish(L, 0);
}

int Asc(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  const int code = CallLuaLibFunction(L, kStringByte, {LuaLibArg::String(text)}, 1);
  if (code) {
    lua_pushinteger(L, -1);
  } else {
    const lua_Integer v = Trunc(LuaResultNumber(L, -1));
    lua_pop(L, 1);
    lua_pushinteger(L, v);
  }
  return Finish(L, code);
}

int Char(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const lua_Integer c = Trunc(LuaGetNumber(L, 1));
  const int code = CallLuaLibFunction(L, kStringChar, {LuaLibArg::Integer(c)}, 1);
  if (code) {
    lua_pushliteral(L, "");
  } else {
    const std::string s = LuaResultText(L, -1);
    lua_pop(L, 1);
    PushText(L, s);  // like every text returned, it ends at its first zero byte: code 0 gives ""
  }
  return Finish(L, code);
}

int CompareBytes(const std::string& a, const std::string& b) {
  const int c = a.compare(b);  // std::string compares as unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int Compare(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string a = Text(L, 1), b = Text(L, 2);
  lua_pushinteger(L, CompareBytes(a, b));
  return Finish(L, 0);
}

int CompareFileVersions(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string a = Text(L, 1), b = Text(L, 2);
  lua_pushinteger(L, CompareVersionStrings(a, b));
  return Finish(L, 0);
}

int CompareNoCase(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string a = Text(L, 1), b = Text(L, 2);
  lua_pushinteger(L, CompareBytes(Fold(a), Fold(b)));
  return Finish(L, 0);
}

int Concat(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string a = Text(L, 1), b = Text(L, 2);
  PushText(L, a + b);
  return Finish(L, 0);
}

int Find(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  std::string text = Text(L, 1), search = Text(L, 2);
  const int top = lua_gettop(L);
  const lua_Integer start = top >= 3 ? Trunc(LuaGetNumber(L, 3)) : 1;
  const bool caseSensitive = top >= 4 && LuaCheckBoolean(L, 4);
  if (!caseSensitive) {
    text = Fold(text);
    search = Fold(search);
  }
  // The start counts characters; the engine counts bytes.
  const lua_Integer chars = static_cast<lua_Integer>(Utf8Length(text));
  lua_Integer byteStart;
  if (start > chars + 1) byteStart = static_cast<lua_Integer>(text.size()) + 2;  // finds nothing
  else byteStart = CharToBytePos(text, start == 0 ? 1 : start, false);
  const int code = CallLuaLibFunction(
      L, kStringFind,
      {LuaLibArg::String(text), LuaLibArg::String(search), LuaLibArg::Integer(byteStart), LuaLibArg::Boolean(true)},
      2);
  lua_Integer result = -1;
  if (!code) {
    if (!lua_isnil(L, -1)) {
      const lua_Integer bytePos = Trunc(LuaResultNumber(L, -2));
      result = bytePos >= 1 ? static_cast<lua_Integer>(lvx::base::Utf8IndexOfOffset(text, bytePos - 1)) + 1 : bytePos;
    }
    lua_pop(L, 2);
  }
  lua_pushinteger(L, result);
  return Finish(L, code);
}

int GetFormattedSize(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const int top = lua_gettop(L);
  const double v = LuaGetNumber(L, 1);
  int unit = 1;
  if (top > 1 && lua_isnumber(L, 2)) unit = std::clamp(LuaGetInt(L, 2), 1, 6);
  bool group = true;
  if (top > 2 && lua_type(L, 3) == LUA_TBOOLEAN) group = lua_toboolean(L, 3) != 0;
  if (unit == 1) {
    if (!lua_isnumber(L, 1)) unit = 2;
    else if (v >= 1099511627776.0) unit = 6;
    else if (v >= 1073741824.0) unit = 5;
    else if (v >= 1048576.0) unit = 4;
    else if (v >= 1024.0) unit = 3;
    else unit = 2;
  }
  static const double kDivisors[] = {0, 0, 1, 1024.0, 1048576.0, 1073741824.0, 1099511627776.0};
  static const char* const kKeys[] = {"", "", "MSG_SIZE_BYTES", "MSG_SIZE_KILOBYTES", "MSG_SIZE_MEGABYTES",
                                      "MSG_SIZE_GIGABYTES", "MSG_SIZE_TERABYTES"};
  const double x = v / kDivisors[unit];
  int decimals;
  switch (unit) {
    case 2: decimals = 0; break;
    case 3: decimals = x < 100 ? 1 : 0; break;
    case 4: decimals = x < 10 ? 2 : 1; break;
    default: decimals = 2; break;
  }
  // Halves away from zero, and "." whatever the locale.
  const double factor = std::pow(10.0, decimals);
  double rounded = std::round(x * factor) / factor;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[400];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  std::string number = r.ec == std::errc() ? std::string(buffer, r.ptr) : "0";
  if (group) {
    const size_t point = number.find('.');
    const size_t intEnd = point == std::string::npos ? number.size() : point;
    const size_t intStart = (!number.empty() && number[0] == '-') ? 1 : 0;
    std::string grouped = number.substr(intEnd);
    int digits = 0;
    for (size_t i = intEnd; i-- > intStart;) {
      if (digits && digits % 3 == 0) grouped.insert(0, 1, ',');
      grouped.insert(0, 1, number[i]);
      ++digits;
    }
    number = number.substr(0, intStart) + grouped;
  }
  std::string unitText;
  if (CRuntimeDoc* doc = GetRuntimeDoc()) unitText = doc->GetNotificationText(kKeys[unit]);
  PushText(L, number + " " + unitText);
  return Finish(L, 0);
}

int Left(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  const lua_Integer count = lua_gettop(L) >= 2 ? Trunc(LuaGetNumber(L, 2)) : 0;
  return SubText(L, text, 1, count);
}

int Length(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string_view given = LuaCheckStringView(L, 1);
  // The text up to its first zero byte; a text without one is handed on as it stands, without
  // a copy.
  const std::string_view text = given.substr(0, given.find('\0'));
  const LuaLibArg whole[] = {LuaLibArg::Stack(1)};
  const int code = text.size() == given.size()
                       ? CallLuaLibFunction(L, kStringLen, whole, 1)
                       : CallLuaLibFunction(L, kStringLen, {LuaLibArg::String(std::string(text))}, 1);
  if (code) {
    lua_pushinteger(L, -1);
  } else {
    // The engine counts bytes; a UTF-8 text counts its characters.
    const lua_Integer bytes = Trunc(LuaResultNumber(L, -1));
    lua_pop(L, 1);
    lua_pushinteger(L, bytes == static_cast<lua_Integer>(text.size()) ? static_cast<lua_Integer>(Utf8Length(text))
                                                                       : bytes);
  }
  return Finish(L, code);
}

// Pushes the text result of a finished engine call ("" when it failed).
int PushTextResult(lua_State* L, int code) {
  if (code) {
    lua_pushliteral(L, "");
  } else {
    const std::string s = LuaResultText(L, -1);
    lua_pop(L, 1);
    PushText(L, s);
  }
  return Finish(L, code);
}
int CaseCall(lua_State* L, const LuaLibFunction& function) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  return PushTextResult(L, CallLuaLibFunction(L, function, {LuaLibArg::String(text)}, 1));
}
int Lower(lua_State* L) { return CaseCall(L, kStringLower); }
int Upper(lua_State* L) { return CaseCall(L, kStringUpper); }

int Mid(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string text = Text(L, 1);
  const lua_Integer start = Trunc(LuaGetNumber(L, 2));
  const lua_Integer count = Trunc(LuaGetNumber(L, 3));
  if (count < -1) {
    lua_pushliteral(L, "");
    return Finish(L, kMidBadCount);
  }
  return SubText(L, text, start, count == -1 ? -1 : SaturatingAdd(start, count - 1));
}

std::string PartText(lua_State* L, int index) {
  const int t = lua_type(L, index);
  if (t == LUA_TSTRING || t == LUA_TNUMBER) {
    size_t n = 0;
    // A copy: lua_tolstring would turn a number into a string in the table during traversal.
    lua_pushvalue(L, index);
    const char* s = lua_tolstring(L, -1, &n);
    std::string out(s, n);
    lua_pop(L, 1);
    return CutAtZero(out);
  }
  return {};
}

int MakePath(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  LuaCheckTable(L, 1);
  std::string drive, folder, filename, extension;
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const std::string key = lua_tostring(L, -2);
      if (key == "Drive") drive = PartText(L, -1);
      else if (key == "Folder") folder = PartText(L, -1);
      else if (key == "Filename") filename = PartText(L, -1);
      else if (key == "Extension") extension = PartText(L, -1);
    }
    lua_pop(L, 1);
  }
  if (drive.size() + folder.size() + filename.size() + extension.size() > 260) {
    lua_pushliteral(L, "");
    return Finish(L, kMakePathTooLong);
  }
  std::string path;
  if (!drive.empty()) {
    path += drive[0];
    path += ':';
  }
  if (!folder.empty()) {
    path += folder;
    if (folder.back() != '\\' && folder.back() != '/') path += '\\';
  }
  path += filename;
  if (!extension.empty()) {
    if (extension[0] != '.') path += '.';
    path += extension;
  }
  if (path.size() > 259) {
    lua_pushliteral(L, "");
    return Finish(L, kMakePathTooLong);
  }
  PushText(L, path);
  return Finish(L, 0);
}

int Repeat(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string text = Text(L, 1);
  lua_Integer count = Trunc(LuaGetNumber(L, 2));
  // The engine copies an empty text count times: ask it once, the answer is the same.
  if (text.empty() && count > 1) count = 1;
  if (count > 0 && static_cast<lua_Integer>(text.size()) > kMaxRepeatBytes / count) {
    lua_pushliteral(L, "");
    return Finish(L, kLuaLibRuntimeError);  // what the engine raises for a result too large
  }
  return PushTextResult(
      L, CallLuaLibFunction(L, kStringRep, {LuaLibArg::String(text), LuaLibArg::Integer(count)}, 1));
}

// Every occurrence of search, left to right without overlaps, replaced.
std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement,
                       bool caseSensitive) {
  if (search.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  if (caseSensitive) {
    const std::boyer_moore_horspool_searcher searcher(search.begin(), search.end());
    for (;;) {
      const auto it = std::search(text.begin() + from, text.end(), searcher);
      if (it == text.end()) break;
      const size_t at = static_cast<size_t>(it - text.begin());
      out.append(text, from, at - from);
      out += replacement;
      from = at + search.size();
    }
  } else {
    // Folded copies keep the offsets when folding keeps every character's length, which holds
    // for the letters that fold; otherwise fall back to the slower folded search.
    const std::string foldedText = Fold(text), foldedSearch = Fold(search);
    if (foldedText.size() == text.size() && foldedSearch.size() == search.size()) {
      const std::boyer_moore_horspool_searcher searcher(foldedSearch.begin(), foldedSearch.end());
      for (;;) {
        const auto it = std::search(foldedText.begin() + from, foldedText.end(), searcher);
        if (it == foldedText.end()) break;
        const size_t at = static_cast<size_t>(it - foldedText.begin());
        out.append(text, from, at - from);
        out += replacement;
        from = at + search.size();
      }
    } else {
      for (size_t at; (at = lvx::base::FindNoCase(text, search, from)) != std::string::npos;) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + search.size();
      }
    }
  }
  out.append(text, from, std::string::npos);
  return out;
}

int Replace(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string text = Text(L, 1), search = Text(L, 2), replacement = Text(L, 3);
  const bool caseSensitive = lua_gettop(L) >= 4 && LuaCheckBoolean(L, 4);
  PushText(L, ReplaceAll(text, search, replacement, caseSensitive));
  return Finish(L, 0);
}

// The text with its characters in reverse order (each character's bytes kept in order).
std::string ReverseChars(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t end = s.size();
  while (end > 0) {
    size_t begin = end - 1;
    while (begin > 0 && (static_cast<unsigned char>(s[begin]) & 0xC0) == 0x80 && end - begin < 4) --begin;
    out.append(s, begin, end - begin);
    end = begin;
  }
  return out;
}

int ReverseFind(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  std::string text = Text(L, 1), search = Text(L, 2);
  const bool caseSensitive = lua_gettop(L) >= 3 && LuaCheckBoolean(L, 3);
  if (!caseSensitive) {
    text = Fold(text);
    search = Fold(search);
  }
  const int code = CallLuaLibFunction(L, kStringFind,
                                      {LuaLibArg::String(ReverseChars(text)), LuaLibArg::String(ReverseChars(search)),
                                       LuaLibArg::Integer(0), LuaLibArg::Boolean(true)},
                                      2);
  lua_Integer result = -1;
  if (!code) {
    if (!lua_isnil(L, -1)) {
      const lua_Integer p = Trunc(LuaResultNumber(L, -2));
      const lua_Integer byteStart = static_cast<lua_Integer>(text.size() - search.size()) - p + 2;
      result = byteStart >= 1 && byteStart <= static_cast<lua_Integer>(text.size())
                   ? static_cast<lua_Integer>(lvx::base::Utf8IndexOfOffset(text, byteStart - 1)) + 1
                   : static_cast<lua_Integer>(Utf8Length(text)) + 1;
    }
    lua_pop(L, 2);
  }
  lua_pushinteger(L, result);
  return Finish(L, code);
}

int Right(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  const lua_Integer n = lua_gettop(L) >= 2 ? Trunc(LuaGetNumber(L, 2)) : 0;
  const lua_Integer len = static_cast<lua_Integer>(Utf8Length(text));
  // A count of 0 or less starts after the end (an empty text); len - n + 1 would overflow for
  // counts near the lowest integer.
  return SubText(L, text, n <= 0 ? len + 1 : (n <= len ? len - n + 1 : 1), len);
}

int SplitPath(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string path = Text(L, 1);
  std::string drive, folder, filename, extension;
  size_t i = 0;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    i = 2;
  }
  const size_t slash = path.find_last_of("\\/");
  size_t nameStart = i;
  if (slash != std::string::npos && slash >= i) {
    folder = path.substr(i, slash + 1 - i);
    nameStart = slash + 1;
  }
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart) {
    filename = path.substr(nameStart, dot - nameStart);
    extension = path.substr(dot);
  } else {
    filename = path.substr(nameStart);
  }
  // The parts had fixed buffers (terminating zero included); a part that does not fit gives
  // four empty fields.
  if (drive.size() >= 260 || folder.size() >= 256 || filename.size() >= 256 || extension.size() >= 256)
    drive.clear(), folder.clear(), filename.clear(), extension.clear();
  lua_createtable(L, 0, 4);
  const std::pair<const char*, const std::string*> fields[] = {
      {"Drive", &drive}, {"Folder", &folder}, {"Filename", &filename}, {"Extension", &extension}};
  for (const auto& [key, value] : fields) {
    lua_pushlstring(L, value->data(), value->size());
    lua_setfield(L, -2, key);
  }
  return Finish(L, 0);
}

int ToNumber(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  double v = 0;
  if (lua_stringtonumber(L, text.c_str()) != 0) {
    v = lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  if (std::floor(v) == v && v >= -2147483648.0 && v <= 2147483647.0) lua_pushinteger(L, static_cast<lua_Integer>(v));
  else lua_pushnumber(L, v);
  return Finish(L, 0);
}

// Characters of the set (UTF-8 characters whole); the white-space set when absent or nil.
std::vector<std::string> TrimSet(lua_State* L) {
  std::vector<std::string> set;
  if (!LuaArgPresent(L, 2)) {
    for (const char* c : {" ", "\t", "\n", "\v", "\f", "\r"}) set.emplace_back(c);
    return set;
  }
  const std::string chars = Text(L, 2);
  for (size_t pos = 0; pos < chars.size();) {
    const size_t begin = pos;
    char32_t cp;
    lvx::base::DecodeUtf8(chars, pos, cp);
    set.push_back(chars.substr(begin, pos - begin));
  }
  return set;
}

int TrimLeft(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  const auto set = TrimSet(L);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    char32_t cp;
    lvx::base::DecodeUtf8(text, next, cp);
    if (std::find(set.begin(), set.end(), text.substr(pos, next - pos)) == set.end()) break;
    pos = next;
  }
  PushText(L, text.substr(pos));
  return Finish(L, 0);
}

int TrimRight(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string text = Text(L, 1);
  const auto set = TrimSet(L);
  size_t end = text.size();
  while (end > 0) {
    size_t begin = end - 1;
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80 && end - begin < 4) --begin;
    if (std::find(set.begin(), set.end(), text.substr(begin, end - begin)) == set.end()) break;
    end = begin;
  }
  PushText(L, text.substr(0, end));
  return Finish(L, 0);
}

const luaL_Reg kStringActions[] = {
    {"AbbreviateFilePath", AbbreviateFilePath},
    {"Asc", Asc},
    {"Char", Char},
    {"Compare", Compare},
    {"CompareFileVersions", CompareFileVersions},
    {"CompareNoCase", CompareNoCase},
    {"Concat", Concat},
    {"Find", Find},
    {"GetFormattedSize", GetFormattedSize},
    {"Left", Left},
    {"Length", Length},
    {"Lower", Lower},
    {"Mid", Mid},
    {"MakePath", MakePath},
    {"Repeat", Repeat},
    {"Replace", Replace},
    {"ReverseFind", ReverseFind},
    {"Right", Right},
    {"SplitPath", SplitPath},
    {"ToNumber", ToNumber},
    {"TrimLeft", TrimLeft},
    {"TrimRight", TrimRight},
    {"Upper", Upper},
    {nullptr, nullptr},
};

}  // namespace

void RegisterStringLibrary(lua_State* L) { RegisterScriptLibrary(L, "String", kStringActions); }
