// The "String" library: text actions over UTF-8. Positions, counts and lengths are in
// characters; character codes ("Asc", "Char") are bytes. Eleven actions call the engine's own
// "string" functions, so that a script that replaces one of them changes the action. While the
// engine's own function stands, the action computes what it would return (script/system/
// StringText.h): on the script's string itself, without copies, so that an action costs what
// it reads and holds its input, its output and a fixed amount.
#include "script/system/StringLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

#include "classlib/foundation/text/StringUtilities.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/text.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/system/StringText.h"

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
// The same without a copy: the bytes of the script's string up to its first zero byte.
std::string_view TextView(lua_State* L, int index) { return stringtext::CutAtZeroView(LuaCheckStringView(L, index)); }

void PushText(lua_State* L, const std::string& s) {
  const std::string t = CutAtZero(s);
  lua_pushlstring(L, t.data(), t.size());
}

// The bytes [begin, end) of the text argument at `index` (`text` its bytes) as a result: the
// script's string itself when that is all of it.
void PushPart(lua_State* L, int index, std::string_view text, size_t begin, size_t end) {
  if (begin == 0 && end == lua_rawlen(L, index))
    lua_pushvalue(L, index);
  else
    lua_pushlstring(L, text.data() + begin, end - begin);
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

// The characters [first, last] of the text at 1 (string.sub with character positions), with
// string.sub looked up already (`own`: the lookup's answer).
int SubCharsFound(lua_State* L, lua_Integer first, lua_Integer last, bool own) {
  if (own) {
    const std::string_view text = LuaCheckStringView(L, 1);  // the walk ends at a zero byte
    const stringtext::ByteRange range = first < 0 && last < 0
                                            ? stringtext::CharRangeFromEnd(stringtext::CutAtZeroView(text), first, last)
                                            : stringtext::CharRange(text, first, last);
    PushPart(L, 1, text, range.begin, range.end);
    return Finish(L, 0);
  }
  const std::string text = Text(L, 1);
  return PushTextResult(L, CallFoundLuaLibFunction(L, kStringSub,
                                                   {LuaLibArg::String(text),
                                                    LuaLibArg::Integer(CharToBytePos(text, first, false)),
                                                    LuaLibArg::Integer(CharToBytePos(text, last, true))},
                                                   1));
}
int SubChars(lua_State* L, lua_Integer first, lua_Integer last) {
  return SubCharsFound(L, first, last, LookUpLuaLibFunction(L, kStringSub));
}

// ---- actions -----------------------------------------------------------------------------------

int AbbreviateFilePath(lua_State* L) {
  const std::string_view path = TextView(L, 1);
  const int max = LuaGetInt(L, 2);
  const PathAbbreviation plan = PlanPathAbbreviation(path, max);
  if (plan.shortened)
    stringtext::PushBuilt(L, plan.Size(), [&plan](char* out) { plan.Write(out); });
  else
    PushPart(L, 1, path, 0, path.size());
  return Finish(L, 0);
}

int Asc(lua_State* L) {
  if (LookUpLuaLibFunction(L, kStringByte)) {
    // The first byte; an empty text gives no value, read as 0.
    const std::string_view text = LuaCheckStringView(L, 1);
    lua_pushinteger(L, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
    return Finish(L, 0);
  }
  const std::string text = Text(L, 1);
  const int code = CallFoundLuaLibFunction(L, kStringByte, {LuaLibArg::String(text)}, 1);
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

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

int Compare(lua_State* L) {
  const std::string_view a = TextView(L, 1), b = TextView(L, 2);
  lua_pushinteger(L, Sign(a.compare(b)));  // unsigned bytes from the first on
  return Finish(L, 0);
}

int CompareFileVersions(lua_State* L) {
  const std::string_view a = TextView(L, 1), b = TextView(L, 2);
  lua_pushinteger(L, CompareVersionStrings(a, b));
  return Finish(L, 0);
}

int CompareNoCase(lua_State* L) {
  const std::string_view a = TextView(L, 1), b = TextView(L, 2);
  lua_pushinteger(L, stringtext::CompareFolded(a, b));
  return Finish(L, 0);
}

int Concat(lua_State* L) {
  const std::string_view a = TextView(L, 1), b = TextView(L, 2);
  if (a.size() == lua_rawlen(L, 1) && b.size() == lua_rawlen(L, 2)) {
    // Two strings joined by Lua straight into the result.
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_concat(L, 2);
  } else {
    stringtext::PushBuilt(L, a.size() + b.size(), [a, b](char* out) {
      std::memcpy(out, a.data(), a.size());
      std::memcpy(out + a.size(), b.data(), b.size());
    });
  }
  return Finish(L, 0);
}

int Find(lua_State* L) {
  const std::string_view textView = TextView(L, 1), searchView = TextView(L, 2);
  const int top = lua_gettop(L);
  const lua_Integer start = top >= 3 ? Trunc(LuaGetNumber(L, 3)) : 1;
  const bool caseSensitive = top >= 4 && LuaCheckBoolean(L, 4);
  if (LookUpLuaLibFunction(L, kStringFind)) {
    // The start counts characters; a start past the end plus one finds nothing.
    size_t from = 0;
    bool possible = true;
    if (start >= 1) {
      uint64_t skipped = 0;
      from = stringtext::ForwardChars(textView, 0, static_cast<uint64_t>(start - 1), &skipped);
      possible = skipped == static_cast<uint64_t>(start - 1);
    } else if (start < 0) {
      const lua_Integer chars = static_cast<lua_Integer>(stringtext::CountChars(textView));
      from = stringtext::ForwardChars(textView, 0, static_cast<uint64_t>(std::max<lua_Integer>(chars + start, 0)));
    }
    const size_t at = possible ? stringtext::FindBytes(textView, searchView, from, !caseSensitive) : std::string_view::npos;
    lua_pushinteger(L, at == std::string_view::npos ? -1 : static_cast<lua_Integer>(stringtext::CharIndexOfOffset(textView, at)) + 1);
    return Finish(L, 0);
  }
  std::string text(textView), search(searchView);
  if (!caseSensitive) {
    text = stringtext::Fold(text);
    search = stringtext::Fold(search);
  }
  // The start counts characters; the engine counts bytes.
  const lua_Integer chars = static_cast<lua_Integer>(Utf8Length(text));
  lua_Integer byteStart;
  if (start > chars + 1) byteStart = static_cast<lua_Integer>(text.size()) + 2;  // finds nothing
  else byteStart = CharToBytePos(text, start == 0 ? 1 : start, false);
  const int code = CallFoundLuaLibFunction(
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
  if (CRuntimeDoc* doc = LibraryDocument(L)) unitText = doc->GetNotificationText(kKeys[unit]);
  PushText(L, number + " " + unitText);
  return Finish(L, 0);
}

int Left(lua_State* L) {
  LuaCheckStringView(L, 1);
  const lua_Integer count = lua_gettop(L) >= 2 ? Trunc(LuaGetNumber(L, 2)) : 0;
  return SubChars(L, 1, count);
}

// "Length" with a string.len that is not the engine's own: the text up to its first zero byte
// is handed on (as it stands when it has none), and the count of bytes it answers, when it is
// that text's, becomes the count of its characters.
[[gnu::noinline]] int LengthByCall(lua_State* L, std::string_view given) {
  const std::string_view text = stringtext::CutAtZeroView(given);
  const LuaLibArg whole[] = {LuaLibArg::Stack(1)};
  const int code = text.size() == given.size()
                       ? CallFoundLuaLibFunction(L, kStringLen, whole, 1)
                       : CallFoundLuaLibFunction(L, kStringLen, {LuaLibArg::String(std::string(text))}, 1);
  if (code) {
    lua_pushinteger(L, -1);
  } else {
    const lua_Integer bytes = Trunc(LuaResultNumber(L, -1));
    lua_pop(L, 1);
    lua_pushinteger(L, bytes == static_cast<lua_Integer>(text.size()) ? static_cast<lua_Integer>(Utf8Length(text))
                                                                       : bytes);
  }
  return Finish(L, code);
}

// Raises what a call without a text, or with something else, raises.
[[noreturn, gnu::noinline]] void RaiseNoText(lua_State* L) {
  CheckArgCount(L, 1);
  conventions_detail::RaiseArgType(L, 1, "string");
}

// Checks its argument itself (a loop may call it very often): a missing text is told from one
// of the wrong kind only when there is none.
int Length(lua_State* L) {
  ResetScriptLastError(L);
  size_t size = 0;
  const char* bytes = lua_tolstring(L, 1, &size);
  if (bytes == nullptr) RaiseNoText(L);
  const std::string_view given(bytes, size);
  if (!LookUpLuaLibFunction(L, kStringLen)) return LengthByCall(L, given);
  // The engine counts bytes; a UTF-8 text counts its characters (up to its first zero byte).
  lua_pushinteger(L, static_cast<lua_Integer>(stringtext::CountChars(given)));
  return Finish(L, 0);
}

// "Lower" and "Upper": the engine's functions change byte by byte what the C library's
// tolower and toupper change in the engine's locale.
int CaseCall(lua_State* L, const LuaLibFunction& function, int (*map)(int)) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string_view text = TextView(L, 1);
  if (LookUpLuaLibFunction(L, function)) {
    unsigned char table[256];
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(map(c));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t first = static_cast<size_t>(
        std::find_if(bytes, bytes + text.size(), [&](unsigned char c) { return table[c] != c; }) - bytes);
    if (first == text.size()) {
      PushPart(L, 1, text, 0, text.size());
    } else {
      stringtext::PushBuilt(L, text.size(), [&](char* out) {
        std::memcpy(out, text.data(), first);
        for (size_t i = first; i < text.size(); ++i) out[i] = static_cast<char>(table[bytes[i]]);
      });
    }
    return Finish(L, 0);
  }
  return PushTextResult(L, CallFoundLuaLibFunction(L, function, {LuaLibArg::String(std::string(text))}, 1));
}
int Lower(lua_State* L) { return CaseCall(L, kStringLower, ::tolower); }
int Upper(lua_State* L) { return CaseCall(L, kStringUpper, ::toupper); }

int Mid(lua_State* L) {
  LuaCheckStringView(L, 1);
  const lua_Integer start = Trunc(LuaGetNumber(L, 2));
  const lua_Integer count = Trunc(LuaGetNumber(L, 3));
  if (count < -1) {
    lua_pushliteral(L, "");
    return Finish(L, kMidBadCount);
  }
  return SubChars(L, start, count == -1 ? -1 : SaturatingAdd(start, count - 1));
}

// A part of "MakePath": its text up to the first zero byte (a number's text), at most `limit`
// bytes; false when it is longer.
bool PartText(lua_State* L, int index, size_t limit, std::string& out) {
  out.clear();
  const int t = lua_type(L, index);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) return true;
  // A copy of the value: lua_tolstring would turn a number into a string in the table during
  // traversal.
  lua_pushvalue(L, index);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  const std::string_view text = stringtext::CutAtZeroView(std::string_view(s, n));
  const bool fits = text.size() <= limit;
  if (fits) out.assign(text);
  lua_pop(L, 1);
  return fits;
}

int MakePath(lua_State* L) {
  LuaCheckTable(L, 1);
  constexpr size_t kMaxParts = 260;
  std::string drive, folder, filename, extension;
  bool fits = true;
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const char* key = lua_tostring(L, -2);
      std::string* part = std::strcmp(key, "Drive") == 0      ? &drive
                          : std::strcmp(key, "Folder") == 0   ? &folder
                          : std::strcmp(key, "Filename") == 0 ? &filename
                          : std::strcmp(key, "Extension") == 0 ? &extension
                                                               : nullptr;
      // A part longer than all parts may be makes the path too long: it is not copied.
      if (part != nullptr && !PartText(L, -1, kMaxParts, *part)) fits = false;
    }
    lua_pop(L, 1);
  }
  if (!fits || drive.size() + folder.size() + filename.size() + extension.size() > kMaxParts) {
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
  const std::string_view text = TextView(L, 1);
  lua_Integer count = Trunc(LuaGetNumber(L, 2));
  // The engine copies an empty text count times: ask it once, the answer is the same.
  if (text.empty() && count > 1) count = 1;
  if (count > 0 && static_cast<lua_Integer>(text.size()) > kMaxRepeatBytes / count) {
    lua_pushliteral(L, "");
    return Finish(L, kLuaLibRuntimeError);  // what the engine raises for a result too large
  }
  if (LookUpLuaLibFunction(L, kStringRep)) {
    if (count <= 0 || text.empty()) {
      lua_pushliteral(L, "");
    } else if (count == 1) {
      PushPart(L, 1, text, 0, text.size());
    } else {
      // One copy, then the filled part doubled.
      const size_t size = text.size() * static_cast<size_t>(count);
      stringtext::PushBuilt(L, size, [&](char* out) {
        std::memcpy(out, text.data(), text.size());
        for (size_t filled = text.size(); filled < size; filled *= 2)
          std::memcpy(out + filled, out, std::min(filled, size - filled));
      });
    }
    return Finish(L, 0);
  }
  return PushTextResult(L, CallFoundLuaLibFunction(L, kStringRep,
                                              {LuaLibArg::String(std::string(text)), LuaLibArg::Integer(count)}, 1));
}

// Every occurrence of search, left to right without overlaps, replaced; without regard to case
// the folded forms are compared (folding keeps every character's length, so the offsets are
// the text's).
int Replace(lua_State* L) {
  const std::string_view text = TextView(L, 1), search = TextView(L, 2), replacement = TextView(L, 3);
  const bool caseSensitive = lua_gettop(L) >= 4 && LuaCheckBoolean(L, 4);
  size_t count = 0;
  if (!search.empty()) {
    stringtext::MatchWalker walker(text, search, !caseSensitive);
    for (size_t at; walker.Next(at);) ++count;
  }
  if (count == 0) {
    PushPart(L, 1, text, 0, text.size());
    return Finish(L, 0);
  }
  // A second walk writes the result at its final size.
  const size_t size = text.size() - count * search.size() + count * replacement.size();
  stringtext::PushBuilt(L, size, [&](char* out) {
    stringtext::MatchWalker walker(text, search, !caseSensitive);
    size_t from = 0;
    for (size_t at; walker.Next(at);) {
      std::memcpy(out, text.data() + from, at - from);
      out += at - from;
      std::memcpy(out, replacement.data(), replacement.size());
      out += replacement.size();
      from = at + search.size();
    }
    std::memcpy(out, text.data() + from, text.size() - from);
  });
  return Finish(L, 0);
}

int ReverseFind(lua_State* L) {
  const std::string_view textView = TextView(L, 1), searchView = TextView(L, 2);
  const bool caseSensitive = lua_gettop(L) >= 3 && LuaCheckBoolean(L, 3);
  // The engine finds the reversed search in the reversed text (characters reversed as groups of
  // bytes) from its first byte on; the position is turned back into one in the text.
  auto result = [&](lua_Integer p) -> lua_Integer {
    const lua_Integer byteStart = static_cast<lua_Integer>(textView.size() - searchView.size()) - p + 2;
    return byteStart >= 1 && byteStart <= static_cast<lua_Integer>(textView.size())
               ? static_cast<lua_Integer>(stringtext::CharIndexOfOffset(textView, static_cast<size_t>(byteStart - 1))) + 1
               : static_cast<lua_Integer>(stringtext::CountChars(textView)) + 1;
  };
  if (LookUpLuaLibFunction(L, kStringFind)) {
    const std::string needle = stringtext::ReverseGroups(caseSensitive ? std::string(searchView) : stringtext::Fold(searchView));
    const uint64_t p = stringtext::FindInReversed(textView, needle, !caseSensitive);
    lua_pushinteger(L, p == 0 ? -1 : result(static_cast<lua_Integer>(p)));
    return Finish(L, 0);
  }
  std::string text(textView), search(searchView);
  if (!caseSensitive) {
    text = stringtext::Fold(text);
    search = stringtext::Fold(search);
  }
  const int code = CallFoundLuaLibFunction(L, kStringFind,
                                      {LuaLibArg::String(stringtext::ReverseGroups(text)),
                                       LuaLibArg::String(stringtext::ReverseGroups(search)), LuaLibArg::Integer(0),
                                       LuaLibArg::Boolean(true)},
                                      2);
  lua_Integer found = -1;
  if (!code) {
    if (!lua_isnil(L, -1)) found = result(Trunc(LuaResultNumber(L, -2)));
    lua_pop(L, 2);
  }
  lua_pushinteger(L, found);
  return Finish(L, code);
}

int Right(lua_State* L) {
  const std::string_view text = TextView(L, 1);
  const lua_Integer n = lua_gettop(L) >= 2 ? Trunc(LuaGetNumber(L, 2)) : 0;
  const bool own = LookUpLuaLibFunction(L, kStringSub);
  if (own) {
    // The last n characters, stepped over from the end.
    const stringtext::ByteRange range =
        n > 0 ? stringtext::CharRangeFromEnd(text, -n, -1) : stringtext::ByteRange{text.size(), text.size()};
    PushPart(L, 1, text, range.begin, range.end);
    return Finish(L, 0);
  }
  const lua_Integer len = static_cast<lua_Integer>(stringtext::CountChars(text));
  // A count of 0 or less starts after the end (an empty text); len - n + 1 would overflow for
  // counts near the lowest integer.
  return SubCharsFound(L, n <= 0 ? len + 1 : (n <= len ? len - n + 1 : 1), len, false);
}

int SplitPath(lua_State* L) {
  const std::string_view path = TextView(L, 1);
  std::string_view drive, folder, filename, extension;
  size_t i = 0;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    i = 2;
  }
  const size_t slash = path.find_last_of("\\/");
  size_t nameStart = i;
  if (slash != std::string_view::npos && slash >= i) {
    folder = path.substr(i, slash + 1 - i);
    nameStart = slash + 1;
  }
  const size_t dot = path.find_last_of('.');
  if (dot != std::string_view::npos && dot >= nameStart) {
    filename = path.substr(nameStart, dot - nameStart);
    extension = path.substr(dot);
  } else {
    filename = path.substr(nameStart);
  }
  // The parts had fixed buffers (terminating zero included); a part that does not fit gives
  // four empty fields.
  if (drive.size() >= 260 || folder.size() >= 256 || filename.size() >= 256 || extension.size() >= 256)
    drive = folder = filename = extension = std::string_view();
  lua_createtable(L, 0, 4);
  const std::pair<const char*, std::string_view> fields[] = {
      {"Drive", drive}, {"Folder", folder}, {"Filename", filename}, {"Extension", extension}};
  for (const auto& [key, value] : fields) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
  }
  return Finish(L, 0);
}

int ToNumber(lua_State* L) {
  // The script's string ends with a zero byte where the text ends.
  const std::string_view text = TextView(L, 1);
  double v = 0;
  if (lua_stringtonumber(L, text.data()) != 0) {
    v = lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  if (std::floor(v) == v && v >= -2147483648.0 && v <= 2147483647.0) lua_pushinteger(L, static_cast<lua_Integer>(v));
  else lua_pushnumber(L, v);
  return Finish(L, 0);
}

// Characters of the set (UTF-8 characters whole); the white-space set when absent or nil.
stringtext::CharSet TrimSet(lua_State* L) {
  return stringtext::CharSet(LuaArgPresent(L, 2) ? TextView(L, 2) : std::string_view(" \t\n\v\f\r"));
}

int TrimLeft(lua_State* L) {
  const std::string_view text = TextView(L, 1);
  const stringtext::CharSet set = TrimSet(L);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    char32_t cp;
    lvx::base::DecodeUtf8(text, next, cp);
    if (!set.Contains(text.substr(pos, next - pos))) break;
    pos = next;
  }
  PushPart(L, 1, text, pos, text.size());
  return Finish(L, 0);
}

int TrimRight(lua_State* L) {
  const std::string_view text = TextView(L, 1);
  const stringtext::CharSet set = TrimSet(L);
  size_t end = text.size();
  while (end > 0) {
    size_t begin = end - 1;
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80 && end - begin < 4) --begin;
    if (!set.Contains(text.substr(begin, end - begin))) break;
    end = begin;
  }
  PushPart(L, 1, text, 0, end);
  return Finish(L, 0);
}

const ScriptAction kStringActions[] = {
    {"AbbreviateFilePath", AbbreviateFilePath, 2},
    {"Asc", Asc, 1},
    {"Char", Char, 1},
    {"Compare", Compare, 2},
    {"CompareFileVersions", CompareFileVersions, 2},
    {"CompareNoCase", CompareNoCase, 2},
    {"Concat", Concat, 2},
    {"Find", Find, 2},
    {"GetFormattedSize", GetFormattedSize, 1},
    {"Left", Left, 1},
    {"Length", Length},
    {"Lower", Lower},
    {"Mid", Mid, 3},
    {"MakePath", MakePath, 1},
    {"Repeat", Repeat, 2},
    {"Replace", Replace, 3},
    {"ReverseFind", ReverseFind, 2},
    {"Right", Right, 1},
    {"SplitPath", SplitPath, 1},
    {"ToNumber", ToNumber, 1},
    {"TrimLeft", TrimLeft, 1},
    {"TrimRight", TrimRight, 1},
    {"Upper", Upper},
    {nullptr, nullptr},
};

}  // namespace

void RegisterStringLibrary(lua_State* L) { RegisterScriptLibrary(L, "String", kStringActions); }
