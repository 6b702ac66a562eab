// The "String" library through the engine: positions, case, search, formatting, paths.
#include <algorithm>
#include <clocale>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "tests/script/script_cases.h"

using lvx::test::LuaTestEngine;
using lvx::test::ScriptCase;

// Checks the String actions of the Lua library in three ways: against tables of fixed results,
// against the Lua engine's own string functions, and against plain C++ versions of the same rules.
// Several actions compute their result directly as long as the engine's function is in place, and
// call whatever a script has put there instead. Tests therefore replace or wrap those functions
// and compare the outcomes. The C++ rules work on a text up to its first zero byte and use offsets
// of the folded text in the original. That holds only while folding keeps byte lengths, which the
// last test proves for each code point.
TEST(StringLibrary, Actions) {
  LuaTestEngine lua;
  // Positions count characters from 1, and negative starts count from the end: -2 in abcabc is
  // position 5, which finds the b there but not the a at 4. The full path in the
  // AbbreviateFilePath rows has 28 characters. Keeping alpha makes exactly 21, so a limit of 21
  // allows it and 20 drops it, leaving 15. The underscore (95) sorts after a in CompareNoCase
  // because folding goes to upper case, where A is 65; folding to lower case (97) would turn the
  // result round.
  const ScriptCase cases[] = {
      {"String.Asc('A')", "65", 0},
      {"String.Asc('')", "0", 0},
      {"String.Char(65)", "A", 0},
      {"String.Char(256)", "", 2901},
      {"String.Find('abcabc', 'B')", "2", 0},
      {"String.Find('abcabc', 'B', 1, true)", "-1", 0},
      {"String.Find('abcabc', '')", "1", 0},
      {"String.Find('abcabc', 'c', 10)", "-1", 0},
      {"String.Find('abcabc', 'a', -2)", "-1", 0},
      {"String.Find('abcabc', 'b', -2)", "5", 0},
      {"String.Find('abcabc', 'a.c')", "-1", 0},  // plain search, no patterns
      {"String.Find('ééaé', 'A')", "3", 0},       // characters, not bytes
      {"String.ReverseFind('abcabc', 'bc')", "5", 0},
      {"String.ReverseFind('abc', '')", "4", 0},
      {"String.ReverseFind('abc', 'x')", "-1", 0},
      {"String.ReverseFind('aéaé', 'É')", "4", 0},
      {"String.Left('abc')", "", 0},
      {"String.Left('abcdef', -2)", "abcde", 0},
      {"String.Left('héllo', 2)", "hé", 0},
      {"String.Right('abcdef', 2)", "ef", 0},
      {"String.Right('abcdef', 0)", "", 0},
      {"String.Right('abcdef', -3)", "", 0},
      {"String.Right('abcdef', 9)", "abcdef", 0},
      {"String.Right('naïve', 3)", "ïve", 0},
      {"String.Mid('abcdef', 2, 3)", "bcd", 0},
      {"String.Mid('abcdef', 3, -1)", "cdef", 0},
      {"String.Mid('abcdef', 3, -2)", "", 3000},
      {"String.Length('abc')", "3", 0},
      {"String.Length('héllo')", "5", 0},
      {"String.Length('ab€cd€e')", "7", 0},
      {"String.Length('a\\0b')", "1", 0},  // a text ends at its first zero byte
      // The bytes after the last whole eight: a zero or a character beyond ASCII there.
      {"String.Length('abcdefghij\\0k')", "10", 0},
      {"String.Length('abcdefgh\\0')", "8", 0},
      {"String.Length('abcdefghij\\0')", "10", 0},
      {"String.Length('abcdefghijé')", "11", 0},
      {"String.Length('abcdefé')", "7", 0},
      {"String.Length('\\0abcdefghijk')", "0", 0},
      // Read as two halves below eight bytes, as words that may overlap from eight on.
      {"String.Length('abcd')", "4", 0},
      {"String.Length('ab\\0d')", "2", 0},
      {"String.Length('abcdefg')", "7", 0},
      {"String.Length('abcé')", "4", 0},
      {"String.Length('abcdefgh')", "8", 0},
      {"String.Length('abcdefghijklmnopq')", "17", 0},
      {"String.Length('abcdefghijklmnop\\0rs')", "16", 0},
      {"String.Length('abcdefghijklmnopqrstuvwxyzé')", "27", 0},
      {"String.Length('éabcdefghijklmnopqrstuvwxyz')", "27", 0},
      {"String.Length(12345)", "5", 0},
      {"String.Upper('abcé')", "ABCé", 0},
      {"String.Lower('ABC')", "abc", 0},
      {"String.Repeat('ab', 3)", "ababab", 0},
      {"String.Repeat('ab', -1)", "", 0},
      {"String.Replace('aaaa', 'aa', 'b')", "bb", 0},
      {"String.Replace('AAaa', 'aa', 'b')", "bb", 0},
      {"String.Replace('AAaa', 'aa', 'b', true)", "AAb", 0},
      {"String.Replace('xÉx', 'é', '-')", "x-x", 0},
      {"String.Replace('abc', '', 'z')", "abc", 0},
      {"String.Compare('a', 'B')", "1", 0},
      {"String.CompareNoCase('a', 'B')", "-1", 0},
      {"String.CompareNoCase('_', 'a')", "1", 0},
      {"String.CompareNoCase('é', 'É')", "0", 0},
      {"String.Compare('ab', 'abc')", "-1", 0},
      {"String.Concat('a', 5)", "a5", 0},
      {"String.CompareFileVersions('1.10', '1.9')", "1", 0},
      {"String.CompareFileVersions('2', '2.0.0.1')", "-1", 0},
      {"String.CompareFileVersions('V2.1', '2.1.0')", "0", 0},
      {"String.TrimLeft('xxhixx', 'x')", "hixx", 0},
      {"String.TrimLeft('  hi ')", "hi ", 0},
      {"String.TrimLeft('xxhi', '')", "xxhi", 0},
      {"String.TrimRight('hi \\t\\r\\n')", "hi", 0},
      {"String.TrimRight('hiéé', 'é')", "hi", 0},
      {"String.ToNumber('12')", "12", 0},
      {"String.ToNumber('0x1F')", "31", 0},
      {"String.ToNumber('12.5')", "12.5", 0},
      {"String.ToNumber(' 1e3 ')", "1000", 0},
      {"String.ToNumber('abc')", "0", 0},
      {"String.ToNumber('3000000000')", "3000000000.0", 0},
      {"String.AbbreviateFilePath('D:\\\\alpha\\\\beta\\\\gamma\\\\file.txt', 21)", "D:\\alpha\\...\\file.txt", 0},
      {"String.AbbreviateFilePath('D:\\\\alpha\\\\beta\\\\gamma\\\\file.txt', 20)", "D:\\...\\file.txt", 0},
      {"String.AbbreviateFilePath('D:\\\\a.txt', 40)", "D:\\a.txt", 0},
      {"String.MakePath({Drive='D:', Folder='dir', Filename='a', Extension='txt'})", "D:dir\\a.txt", 0},
      {"String.MakePath({Drive='Data', Folder='x/', Filename='a', Extension='.txt', [1]='ignored'})", "D:x/a.txt", 0},
      {"String.MakePath({})", "", 0},
      {"String.MakePath({Folder=string.rep('f', 300)})", "", 3001},
  };
  // Results are compared as text, which makes Lua's two kinds of number visible: 12 comes back as
  // an integer, whereas 3000000000, too large for a signed 32-bit integer, reads 3000000000.0.
  lvx::test::RunScriptCases(lua, cases);
}

// Codes and counts at the ends of the integer range: no overflow (UBSan watches), no endless
// loop, no attempt at a result no memory holds; a text returned ends at its first zero byte.
TEST(StringLibrary, HostileCountsAndCodes) {
  LuaTestEngine lua;
  // Mid with the smallest start and the largest count gives ab: start + count - 1 is -2, the
  // second character of abc. The sum of two largest values would overflow, so the end needs care
  // before it is computed. Repeating an empty text must return at once whatever the count, while a
  // non-empty one with a count such as 2^31 is refused with 2901.
  const ScriptCase cases[] = {
      {"String.Char(0)", "", 0},
      {"#String.Char(0)", "0", 0},
      {"String.Char(-1)", "", 2901},
      {"String.Char(1e300)", "", 2901},
      {"String.Mid('abc', 2, math.maxinteger)", "bc", 0},
      {"String.Mid('abc', math.maxinteger, math.maxinteger)", "", 0},
      {"String.Mid('abc', math.maxinteger, 0)", "", 0},
      {"String.Mid('abc', math.mininteger, 0)", "", 0},
      {"String.Mid('abc', math.mininteger, math.maxinteger)", "ab", 0},
      {"String.Mid('abc', math.mininteger, -1)", "abc", 0},
      {"String.Mid('abc', 1e300, 1e300)", "", 0},
      {"String.Mid('abc', -1e300, 2)", "", 0},
      {"String.Mid('abc', 2, math.mininteger)", "", 3000},
      {"String.Right('abc', math.mininteger)", "", 0},
      {"String.Right('abc', -1e300)", "", 0},
      {"String.Right('abc', math.maxinteger)", "abc", 0},
      {"String.Right('abc', 1e300)", "abc", 0},
      {"String.Left('abc', math.mininteger)", "", 0},
      {"String.Left('abc', math.maxinteger)", "abc", 0},
      {"String.Find('abc', 'c', math.mininteger)", "3", 0},
      {"String.Find('abc', 'c', math.maxinteger)", "-1", 0},
      {"String.Find('abc', '', math.maxinteger)", "-1", 0},
      {"String.Repeat('', 2^53)", "", 0},
      {"String.Repeat('', math.maxinteger)", "", 0},
      {"String.Repeat('', 0)", "", 0},
      {"String.Repeat('ab', math.mininteger)", "", 0},
      {"String.Repeat('ab', 2^53)", "", 2901},
      {"String.Repeat('ab', math.maxinteger)", "", 2901},
      {"String.Repeat('x', 2^31)", "", 2901},
      {"#String.Repeat('xy', 4096)", "8192", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST(StringLibrary, FormattedSizeIndependentOfLocale) {
  LuaTestEngine lua;
  // The unit texts come from this script table. It is given none for terabytes, so the row with
  // two terabytes ends after the number and its blank.
  ASSERT_TRUE(lua.Eval("_tblNotificationMessages = _tblNotificationMessages or {}\n"
                       "_tblNotificationMessages.MSG_SIZE_BYTES = 'bytes'\n"
                       "_tblNotificationMessages.MSG_SIZE_KILOBYTES = 'KB'\n"
                       "_tblNotificationMessages.MSG_SIZE_MEGABYTES = 'MB'")
                  .ok);
  // 1280 bytes are exactly 1.25 KB. The C library's printf would round that tie to the even digit,
  // 1.2, whereas the action has to give 1.3.
  const ScriptCase cases[] = {
      {"String.GetFormattedSize(1023)", "1,023 bytes", 0},
      {"String.GetFormattedSize(1536)", "1.5 KB", 0},
      {"String.GetFormattedSize(100 * 1024)", "100 KB", 0},
      {"String.GetFormattedSize(1048576)", "1.00 MB", 0},
      {"String.GetFormattedSize(1280)", "1.3 KB", 0},  // a half rounds away from zero
      {"String.GetFormattedSize(1234567, 2, false)", "1234567 bytes", 0},
      {"String.GetFormattedSize(-123456, 2)", "-123,456 bytes", 0},
      {"String.GetFormattedSize(1099511627776 * 2)", "2.00 ", 0},  // no text for terabytes: ends in a blank
      {"String.GetFormattedSize(5, 'x')", "5 bytes", 0},
  };
  // A decimal-comma locale must not change anything.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string, because the buffer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = previous ? previous : "C";
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  lvx::test::RunScriptCases(lua, cases);
  // The locale belongs to the whole process, so it is put back before the skip below can leave the
  // function.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // Skips after the cases have run, so a machine without the locale still checks them and the
  // report says that the comma was not tested.
  if (!comma) GTEST_SKIP() << "de_DE.UTF-8 is not installed; ran in the C locale only";
}

TEST(StringLibrary, SplitPath) {
  LuaTestEngine lua;
  // C++ and then Lua each halve the backslashes, so four in the source are one in the path. The
  // last dot decides the extension, which keeps its dot, and the folder keeps its separators at
  // both ends.
  auto r = lua.Eval("local t = String.SplitPath('D:\\\\dir\\\\sub\\\\file.tar.gz')\n"
                    "return t.Drive, t.Folder, t.Filename, t.Extension");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"D:", "\\dir\\sub\\", "file.tar", ".gz"}));
  // The eight backslashes become the two that open a network path. Such a path has no drive, and
  // server and share count as part of the folder.
  r = lua.Eval("local t = String.SplitPath('\\\\\\\\server\\\\share\\\\f')\nreturn t.Drive, t.Folder, t.Filename");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"", "\\\\server\\share\\", "f"}));
  // The folder here has 255 letters and two separators. All four parts come back empty while the
  // error code stays 0, so a caller can notice the refusal only from the empty parts.
  r = lua.Eval("local t = String.SplitPath('C:\\\\' .. string.rep('d', 255) .. '\\\\f.txt')\n"
               "return t.Drive, t.Folder, t.Filename, t.Extension, Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"", "", "", "", "0"}));
}

// Every way a script can put another function where "String.Length" looks for string.len
// takes effect at the next call, after calls that found the engine's own.
TEST(StringLibrary, AReplacedLengthFunctionIsCalledHoweverItWasReplaced) {
  struct Case {
    const char* replace;
    const char* result;  // of String.Length('abc') afterwards
  };
  // The replacements reach string.len by plain assignment, by rawset (which runs no metamethod),
  // by a new string table, and through metatables of the library and of the globals. The row that
  // puts the saved function back expects 3 again, so a replacement must not leave a lasting mark.
  // A check that watched a single one of these routes would miss the others.
  const Case cases[] = {
      {"string.len = function() return 11 end", "11"},
      {"rawset(string, 'len', function() return 12 end)", "12"},
      {"string = {len = function() return 13 end}", "13"},
      {"string.len = nil; setmetatable(string, {__index = function() return function() return 14 end end})", "14"},
      {"string = nil; debug.setmetatable(_G, {__index = {string = {len = function() return 15 end}}})", "15"},
      {"local own = string.len; string.len = function() return 16 end; String.Length('x'); string.len = own", "3"},
      // A library value that is no table: its metatable finds the engine's own.
      {"string = 'x'", "3"},
      {"string = setmetatable({}, {__index = {len = function() return 17 end}})", "17"},
  };
  for (const Case& c : cases) {
    // A new engine for every row, because the replacements damage its string library for good.
    LuaTestEngine lua;
    // The first call runs before the replacement and finds the engine's function, so a result
    // remembered from that lookup would show up in the second call. Its text has five bytes but
    // three characters, hence the 3 expected for before.
    const auto r = lua.Eval(std::string("local before = String.Length('\xC3\xA9t\xC3\xA9')\n") + c.replace +
                            "\nreturn String.Length('abc'), before");
    ASSERT_TRUE(r.ok) << c.replace << ": " << r.error;
    EXPECT_EQ(r.values, (std::vector<std::string>{c.result, "3"})) << c.replace;
  }
}

// An action looks the engine's function up once per call, whether it finds the engine's own or
// a script's: a lookup that a metatable answers runs the script's code once.
TEST(StringLibrary, AnEngineCallLooksItsFunctionUpOnce) {
  struct Case {
    const char* library;
    const char* function;
    const char* call;
  };
  // Pairs an action with the engine function it looks up. Several actions may share one: Left,
  // Right and Mid use sub, and both searches use find. Math.Frexp returns a table, so a field is
  // read to have a value that can be compared.
  const Case cases[] = {
      {"string", "len", "String.Length('abc')"},     {"string", "sub", "String.Left('abc', 2)"},
      {"string", "sub", "String.Right('abc', 2)"},   {"string", "sub", "String.Mid('abc', 2, 1)"},
      {"string", "byte", "String.Asc('a')"},         {"string", "char", "String.Char(65)"},
      {"string", "upper", "String.Upper('a')"},      {"string", "rep", "String.Repeat('a', 3)"},
      {"string", "find", "String.Find('abc', 'b')"}, {"string", "find", "String.ReverseFind('abc', 'b')"},
      {"math", "abs", "Math.Abs(-2)"},               {"math", "floor", "Math.Floor(2.5)"},
      {"math", "acos", "Math.Acos(0.5)"},            {"math", "max", "Math.Max(1, 2)"},
      {"math", "ldexp", "Math.Ldexp(1, 2)"},         {"math", "fmod", "Math.Mod(7, 3)"},
      {"math", "frexp", "Math.Frexp(8).Mantissa"},
  };
  for (const Case& c : cases) {
    // The metatable answers once with the engine's own function and once with a script function
    // around it, so that both ways of producing the result are counted.
    for (const char* found : {"own", "function(...) return own(...) end"}) {
      LuaTestEngine lua;
      // The expected value is computed while the function is still in its table. The entry is then
      // removed, which sends the next lookup to __index, where it is counted. Other names are not
      // counted and yield nil, so the action may look up just this one function.
      const std::string script = std::string("local lib, name = '") + c.library + "', '" + c.function +
                                 "'\n"
                                 "local t = _G[lib]\n"
                                 "local own = t[name]\n"
                                 "local expected = " + c.call + "\n"
                                 "local found = " + found + "\n"
                                 "t[name] = nil\n"
                                 "local lookups = 0\n"
                                 "setmetatable(t, {__index = function(_, k)\n"
                                 "  if k == name then lookups = lookups + 1; return found end\n"
                                 "end})\n"
                                 "local v = " + c.call + "\n"
                                 "return lookups, v == expected";
      const auto r = lua.Eval(script);
      ASSERT_TRUE(r.ok) << c.call << ": " << r.error;
      // No lookup would mean the script's function was ignored, and two would run the script's
      // code twice. The second value shows that the result is still the one from before.
      EXPECT_EQ(r.values, (std::vector<std::string>{"1", "true"})) << c.call << " finding " << found;
    }
  }
}

TEST(StringLibrary, EngineCallsAndArgumentChecks) {
  LuaTestEngine lua;
  // A value that cannot be called gives 2900, a function that raises gives 2901, and one that
  // returns normally supplies the result as it is. The rows leave len, upper and sub replaced on
  // this engine for the rest of the test.
  const ScriptCase cases[] = {
      {"(function() string.len = 5; return String.Length('abc') end)()", "-1", 2900},
      {"(function() string.upper = function() error('x') end; return String.Upper('a') end)()", "", 2901},
      {"(function() string.sub = function() return 'hooked' end; return String.Left('abc', 1) end)()", "hooked", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  // A wrong call raises the checks' own error at the calling line and the script runs no
  // further; the action has reset the last error before its checks.
  const struct {
    const char* call;
    const char* error;
  } wrongCalls[] = {
      {"String.Find('a', 'b', 1, nil)", "Page1 -> On Show, Line 2: Argument 4 must be of type boolean."},
      {"String.Replace('a', 'b', 'c', 'yes')",
       "Page1 -> On Show, Line 2: Argument 4 must be of type boolean."},
      {"String.Length(nil)", "Page1 -> On Show, Line 2: Argument 1 must be of type string."},
      {"String.Length({})", "Page1 -> On Show, Line 2: Argument 1 must be of type string."},
      {"String.Concat('a')", "Page1 -> On Show, Line 2: 2 arguments required."},
      {"String.MakePath('x')", "Page1 -> On Show, Line 2: Argument 1 must be of type table."},
  };
  for (const auto& c : wrongCalls) {
    EXPECT_TRUE(
        lvx::test::RaisesExactly(lua,
                                 std::string("Application.SetLastError(77); reached = false\nlocal v = ") +
                                     c.call + "\nreached = true",
                                 c.error, "Page1 -> On Show"));
    // A second chunk is needed, since the first one ended at the raised error.
    const auto after = lua.Eval("return tostring(reached), Application.GetLastError()");
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after[0], "false") << c.call;
    EXPECT_EQ(after[1], "0") << c.call;
  }
  auto r = lua.Eval("return String.Find('abc', 'c', nil)");  // a nil start counts as 0
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r[0], "3");
}

// The actions that call the engine's "string" functions compute the result themselves while
// those are the engine's own; wrapped by a script (so that the actions call them) they must give
// the same results and codes. Random texts of ASCII, two- to four-byte characters, stray and
// truncated sequences and zero bytes, with positions and counts on both sides of the ends.
const char* const kRandomCalls = R"(
local pieces = {'a', 'B', 'x', ' ', '\t', '\195\169', '\195\137', '\195\191', '\226\130\172', '\240\157\132\158',
                '\128', '\195', '\226\130', '\0', 'ab', 'AB'}
math.randomseed(7)
local function text()
  local t = {}
  for i = 1, math.random(0, 12) do t[i] = pieces[math.random(#pieces)] end
  return table.concat(t)
end
local out = {}
local function record(what, f, ...)
  local ok, v = pcall(f, ...)
  out[#out + 1] = what .. ' -> ' .. (ok and string.format('%q', tostring(v)) or 'error') .. ' #' .. Application.GetLastError()
end
for i = 1, 400 do
  local s, t = text(), text()
  local n, m = math.random(-9, 9), math.random(-9, 9)
  local cs = math.random(2) == 1
  local shown = string.format('%q %q %d %d %s', s, t, n, m, tostring(cs))
  record('Left ' .. shown, String.Left, s, n)
  record('Right ' .. shown, String.Right, s, n)
  record('Mid ' .. shown, String.Mid, s, n, m)
  record('Length ' .. shown, String.Length, s)
  record('Asc ' .. shown, String.Asc, s)
  record('Upper ' .. shown, String.Upper, s)
  record('Lower ' .. shown, String.Lower, s)
  record('Repeat ' .. shown, String.Repeat, s, m)
  record('Find ' .. shown, String.Find, s, t, n, cs)
  record('Find1 ' .. shown, String.Find, s, string.sub(s, 3, 5), n, cs)
  record('ReverseFind ' .. shown, String.ReverseFind, s, t, cs)
  record('ReverseFind1 ' .. shown, String.ReverseFind, s, string.sub(s, -4, -2), cs)
end
return table.concat(out, '\n')
)";

// Splits at line feeds and keeps what follows the last one, so an empty text yields one empty line
// and not an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The middle clause of the loop finds the next line feed, and end keeps its position for both
  // the body and the step to the character after it.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Wraps the engine's "string" functions in script functions of the same effect.
const char* const kWrapStringFunctions =
    "for _, name in ipairs({'sub', 'len', 'byte', 'upper', 'lower', 'rep', 'find', 'char'}) do\n"
    "  local f = string[name]\n"
    "  string[name] = function(...) return f(...) end\n"
    "end";

// Runs the same Lua text twice on one engine, first with the engine's functions in place and then
// with script wrappers around them, and compares the two reports line by line. The Lua text must
// produce the same calls both times; the random one fixes its seed for that reason.
void ExpectSameWhetherComputedOrCalled(const std::string& calls) {
  LuaTestEngine lua;
  const auto own = lua.Eval(calls);
  ASSERT_TRUE(own.ok) << own.error;
  // Has to come after the first run, because nothing here undoes the wrapping.
  ASSERT_TRUE(lua.Eval(kWrapStringFunctions).ok);
  const auto called = lua.Eval(calls);
  ASSERT_TRUE(called.ok) << called.error;
  const std::vector<std::string> a = Lines(own[0]), b = Lines(called[0]);
  // The counts are compared first, as the loop below indexes both lists with the size of one.
  ASSERT_EQ(a.size(), b.size());
  // Stops at the first difference and prints that one pair of lines, which names the call and its
  // arguments, instead of two long reports.
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]);
}

// 400 rounds of 12 calls make 4800 lines in each run.
TEST(StringLibrary, ComputedResultsAreThoseOfTheEnginesFunctions) { ExpectSameWhetherComputedOrCalled(kRandomCalls); }

// Long texts: the windows of the folded and reversed searches and the results built in place
// meet occurrences at their edges, characters cut by a window, and zero bytes beyond them.
TEST(StringLibrary, LongTextsGiveTheResultsOfTheEnginesFunctions) {
  // The accented character starts at byte window - 2 + shift, so the shifts move it across the
  // edge; with shift 1 its two bytes lie on either side. The word after stands behind a zero byte
  // and must not be found. Long results are cut down to their length and their first and last 20
  // bytes, which keeps the report readable but leaves changes in the middle unseen.
  ExpectSameWhetherComputedOrCalled(R"(
local out = {}
local function record(what, f, ...)
  local ok, v = pcall(f, ...)
  if type(v) == 'string' then v = #v .. ':' .. v:sub(1, 20) .. ':' .. v:sub(-20) end
  out[#out + 1] = what .. ' -> ' .. (ok and tostring(v) or 'error') .. ' #' .. Application.GetLastError()
end
local window = 256 * 1024
for _, shift in ipairs({-3, -2, -1, 0, 1, 2}) do
  local s = string.rep('a', window - 2 + shift) .. '\195\169xY' .. string.rep('\226\130\172', 1000) .. 'zZ' ..
            string.rep('b', window) .. '\195\137XY\0after'
  record('Find ' .. shift, String.Find, s, '\195\137Xy')
  record('Find cs ' .. shift, String.Find, s, '\195\137XY', 1, true)
  record('Find from ' .. shift, String.Find, s, 'XY', window + 10)
  record('Find neg ' .. shift, String.Find, s, 'A', -window)
  record('ReverseFind ' .. shift, String.ReverseFind, s, '\226\130\172Z')
  record('ReverseFind cs ' .. shift, String.ReverseFind, s, '\195\169x', true)
  record('ReverseFind none ' .. shift, String.ReverseFind, s, 'after')
  record('Upper ' .. shift, String.Upper, s)
  record('Lower ' .. shift, String.Lower, s)
  record('Left ' .. shift, String.Left, s, window + shift)
  record('Right ' .. shift, String.Right, s, window + shift)
  record('Mid ' .. shift, String.Mid, s, window + shift, 3)
  record('Mid neg ' .. shift, String.Mid, s, -window - shift, -1)
  record('Length ' .. shift, String.Length, s)
  record('Repeat ' .. shift, String.Repeat, s, 3)
end
return table.concat(out, '\n')
)");
}

// The actions that make no engine call, against the rules written out plainly: folding is
// lvx::base::ToUpper of the whole text, a trim set is a list of characters, a replacement walks
// the (folded) text from left to right.
std::string Replaced(const std::string& text, const std::string& search, const std::string& replacement, bool cs) {
  // Also keeps the loop below finite: an empty search text would match at the same offset again
  // and again.
  if (search.empty()) return text;
  // Matches are found in the folded copy, but the pieces are cut from text at the same offsets, so
  // the untouched parts keep their case. This needs a folding that preserves byte lengths.
  const std::string hay = cs ? text : lvx::base::ToUpper(text), needle = cs ? search : lvx::base::ToUpper(search);
  std::string out;
  size_t from = 0;
  // Continues behind the match, so matches do not overlap and a replacement is not searched again:
  // aa in aaaa matches at 0 and 2 and gives two replacements.
  for (size_t at; (at = hay.find(needle, from)) != std::string::npos; from = at + search.size())
    out += text.substr(from, at - from) + replacement;
  return out + text.substr(from);
}

std::vector<std::string> Characters(const std::string& set) {
  std::vector<std::string> out;
  for (size_t pos = 0; pos < set.size();) {
    const size_t begin = pos;
    char32_t cp;
    // The loop has no step of its own and relies on the decoder to move pos forward, also over
    // bytes that are not valid UTF-8.
    lvx::base::DecodeUtf8(set, pos, cp);
    out.push_back(set.substr(begin, pos - begin));
  }
  return out;
}

std::string TrimmedLeft(const std::string& text, const std::string& set) {
  const auto chars = Characters(set);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    char32_t cp;
    lvx::base::DecodeUtf8(text, next, cp);
    // Compares the bytes and not the decoded code point, so a broken sequence matches an equal
    // broken sequence and not a different one that might decode to the same value.
    if (std::find(chars.begin(), chars.end(), text.substr(pos, next - pos)) == chars.end()) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string TrimmedRight(const std::string& text, const std::string& set) {
  const auto chars = Characters(set);
  size_t end = text.size();
  while (end > 0) {
    // Finds the start of the last character by stepping back over continuation bytes (10xxxxxx),
    // up to four bytes in total, the longest UTF-8 form. In hié the end is 4; byte 3 is a
    // continuation byte and byte 2 the lead, so the two bytes from 2 on are compared.
    size_t begin = end - 1;
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80 && end - begin < 4) --begin;
    if (std::find(chars.begin(), chars.end(), text.substr(begin, end - begin)) == chars.end()) break;
    end = begin;
  }
  return text.substr(0, end);
}

// Passes C++ texts to a Lua expression as the globals A, B and C and returns the result as text.
// The default arguments overwrite B and C too, so no value is left over from an earlier call.
class StringRules : public ::testing::Test {
 protected:
  // Runs `call` (Lua, reading the globals A, B, C) with those texts; returns its first value.
  std::string Run(const std::string& call, const std::string& a, const std::string& b = "", const std::string& c = "") {
    for (auto [name, value] : {std::pair{"A", &a}, std::pair{"B", &b}, std::pair{"C", &c}}) {
      // Pushed with its length, so zero bytes and broken UTF-8 reach the action unchanged; writing
      // them into the script source would need escapes.
      lua_pushlstring(lua.L(), value->data(), value->size());
      lua_setglobal(lua.L(), name);
    }
    const auto r = lua.Eval("return " + call);
    EXPECT_TRUE(r.ok) << r.error;
    // A failed script is recorded above and yields an empty text, so the test goes on without
    // indexing missing values.
    return r.ok ? r[0] : std::string();
  }
  LuaTestEngine lua;
};

// The rule that a text ends at its first zero byte. Without one, find returns npos and substr then
// takes the whole text.
std::string Cut(const std::string& s) { return s.substr(0, s.find('\0')); }

TEST_F(StringRules, ReplaceCompareAndTrimFollowTheRulesOnRandomTexts) {
  // Mixes letters of both cases, two- and three-byte characters, a stray continuation byte,
  // cut-off sequences and a zero byte. Joining them at random can also complete a sequence that
  // one piece left open.
  const char* const pieces[] = {"a", "A", "b", "B", " ", "\t", "\xC3\xA9", "\xC3\x89", "\xC3\xBF", "\xC5\xB8",
                                "\xE2\x82\xAC", "\x80", "\xC3", "\xE2\x82", "\0", "ab"};
  // The seed is fixed and the numbers are reduced with a remainder. The standard defines the
  // output of mt19937 but leaves its distributions to the library, so this way the same texts
  // arise everywhere.
  std::mt19937 random(11);
  auto text = [&](int most) {
    std::string s;
    for (int i = static_cast<int>(random() % static_cast<unsigned>(most + 1)); i > 0; --i) {
      const char* piece = pieces[random() % std::size(pieces)];
      // The zero piece needs its length given, since strlen would return 0 and append nothing.
      s.append(piece, piece[0] == '\0' ? 1 : std::strlen(piece));
    }
    return s;
  };
  for (int i = 0; i < 300; ++i) {
    const std::string a = text(12), b = text(3), c = text(3);
    SCOPED_TRACE(testing::PrintToString(a) + " " + testing::PrintToString(b) + " " + testing::PrintToString(c));
    // The action receives the full texts, but the rules are applied to the cut ones, so the
    // zero-byte rule is tested along with them.
    const std::string ca = Cut(a), cb = Cut(b), cc = Cut(c);
    EXPECT_EQ(Run("String.Replace(A, B, C)", a, b, c), Replaced(ca, cb, cc, false));
    EXPECT_EQ(Run("String.Replace(A, B, C, true)", a, b, c), Replaced(ca, cb, cc, true));
    // Only the sign of compare is defined, hence the reduction to -1, 0 or 1 before the comparison
    // with the script's result.
    const int folded = lvx::base::ToUpper(ca).compare(lvx::base::ToUpper(cb));
    EXPECT_EQ(Run("String.CompareNoCase(A, B)", a, b), std::to_string(folded < 0 ? -1 : folded > 0 ? 1 : 0));
    const int plain = ca.compare(cb);
    EXPECT_EQ(Run("String.Compare(A, B)", a, b), std::to_string(plain < 0 ? -1 : plain > 0 ? 1 : 0));
    EXPECT_EQ(Run("String.Concat(A, B)", a, b), ca + cb);
    EXPECT_EQ(Run("String.TrimLeft(A, B)", a, b), TrimmedLeft(ca, cb));
    EXPECT_EQ(Run("String.TrimRight(A, B)", a, b), TrimmedRight(ca, cb));
  }
}

// Occurrences on both sides of the folded search's window edge, characters cut by it, and a
// result long enough to be built in place.
TEST_F(StringRules, ReplaceAndCompareOnLongTexts) {
  // The same 256 KB as in the Lua text for long searches. If the size of the search window
  // changes, both have to follow, or the occurrences no longer lie at its edge.
  const size_t window = 256 * 1024;
  for (size_t shift = 0; shift < 8; ++shift) {
    // The accented part begins at window - 4 + shift, so the edge falls from four bytes behind its
    // start to three before it. Shift 0 cuts the second accented character in two, shift 3 the
    // first.
    std::string a(window - 4 + shift, 'x');
    a += "\xC3\xA9T\xC3\xA9tx";
    // Adds 428,572 bytes with a match in every seventh piece, enough to run across a further
    // window edge.
    for (int i = 0; i < 200000; ++i) a += i % 7 == 0 ? "\xC3\x89t" : "yz";
    // The length is given because the literal begins with a zero byte; without it nothing would be
    // appended. The tail lies behind the end of the text, so it must not appear in a result.
    a += std::string("\0tail", 5);
    SCOPED_TRACE(shift);
    EXPECT_EQ(Run("String.Replace(A, B, C)", a, "\xC3\x89T", "<>"), Replaced(Cut(a), "\xC3\x89T", "<>", false));
    EXPECT_EQ(Run("String.Replace(A, B, C, true)", a, "\xC3\xA9t", "[\xE2\x82\xAC]"),
              Replaced(Cut(a), "\xC3\xA9t", "[\xE2\x82\xAC]", true));
    // The folded copy has the same length and differs in case alone, so the comparison has to walk
    // through the whole text to reach 0.
    std::string b = lvx::base::ToUpper(Cut(a));
    EXPECT_EQ(Run("String.CompareNoCase(A, B)", a, b), "0");
    // Offset window + shift is four bytes into the accented part for each shift, the second byte
    // of an accented capital. The change from 0x89 to 0x7f makes b the smaller text there, so the
    // expected result is 1. An error in reading near the edge would miss this single byte.
    b[window + shift] = '\x7f';
    const int folded = lvx::base::ToUpper(Cut(a)).compare(b);
    // The texts now differ in one byte, so equality cannot occur and needs no case.
    EXPECT_EQ(Run("String.CompareNoCase(A, B)", a, b), std::to_string(folded < 0 ? -1 : 1));
  }
}

// The searches without regard to case compare folded texts at the text's own offsets: folding
// must keep every character's length in bytes.
TEST(StringLibrary, FoldingKeepsTheLengthOfEveryCharacter) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form, so there is no length to
    // compare.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string a, b;
    lvx::base::AppendUtf8(a, cp);
    lvx::base::AppendUtf8(b, lvx::base::ToUpperChar(cp));
    ASSERT_EQ(a.size(), b.size()) << static_cast<unsigned>(cp);
  }
}
