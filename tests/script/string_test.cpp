// The "String" library through the engine: positions, case, search, formatting, paths.
#include <clocale>

#include "tests/script/script_cases.h"

using lvx::test::LuaTestEngine;
using lvx::test::ScriptCase;

TEST(StringLibrary, Actions) {
  LuaTestEngine lua;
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
      {"String.Find('ééaé', 'A')", "3", 0},         // characters, not bytes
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
  lvx::test::RunScriptCases(lua, cases);
}

// Codes and counts at the ends of the integer range: no overflow (UBSan watches), no endless
// loop, no attempt at a result no memory holds; a text returned ends at its first zero byte.
TEST(StringLibrary, HostileCountsAndCodes) {
  LuaTestEngine lua;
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
  ASSERT_TRUE(lua.Eval("_tblNotificationMessages = _tblNotificationMessages or {}\n"
                       "_tblNotificationMessages.MSG_SIZE_BYTES = 'bytes'\n"
                       "_tblNotificationMessages.MSG_SIZE_KILOBYTES = 'KB'\n"
                       "_tblNotificationMessages.MSG_SIZE_MEGABYTES = 'MB'")
                  .ok);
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
  const std::string saved = previous ? previous : "C";
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  lvx::test::RunScriptCases(lua, cases);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_SKIP() << "de_DE.UTF-8 is not installed; ran in the C locale only";
}

TEST(StringLibrary, SplitPath) {
  LuaTestEngine lua;
  auto r = lua.Eval("local t = String.SplitPath('D:\\\\dir\\\\sub\\\\file.tar.gz')\n"
                    "return t.Drive, t.Folder, t.Filename, t.Extension");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"D:", "\\dir\\sub\\", "file.tar", ".gz"}));
  r = lua.Eval("local t = String.SplitPath('\\\\\\\\server\\\\share\\\\f')\nreturn t.Drive, t.Folder, t.Filename");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"", "\\\\server\\share\\", "f"}));
  r = lua.Eval("local t = String.SplitPath('C:\\\\' .. string.rep('d', 255) .. '\\\\f.txt')\n"
               "return t.Drive, t.Folder, t.Filename, t.Extension, Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"", "", "", "", "0"}));
}

TEST(StringLibrary, EngineCallsAndArgumentChecks) {
  LuaTestEngine lua;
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
    const auto r = lua.Eval(std::string("Application.SetLastError(77); reached = false\nlocal v = ") +
                                c.call + "\nreached = true",
                            "Page1 -> On Show");
    EXPECT_FALSE(r.ok) << c.call;
    EXPECT_EQ(r.error, c.error) << c.call;
    const auto after = lua.Eval("return tostring(reached), Application.GetLastError()");
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after[0], "false") << c.call;
    EXPECT_EQ(after[1], "0") << c.call;
  }
  auto r = lua.Eval("return String.Find('abc', 'c', nil)");  // a nil start counts as 0
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r[0], "3");
}
