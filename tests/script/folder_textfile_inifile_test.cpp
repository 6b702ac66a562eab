// The "Folder", "TextFile" and "INIFile" libraries through the script engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sys/files.h"
#include "script/system/ZipProgress.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::servicetest::TempTree;
namespace fs = std::filesystem;

// Fixture shared by the tests below: each test gets its own folder tree and its own script engine.
// The tree is declared before the engine, so it is destroyed after it.
class FolderTextIni : public ::testing::Test {
 protected:
  // Scripts reach the tree through the global "dir" and build absolute paths from it, as in
  // dir.."/file.txt".
  void SetUp() override { lua.Engine().SetGlobalString("dir", m_tree.Root()); }
  // A script error is reported here without ending the test. Scripts that are meant to fail must
  // therefore call lua.Eval directly, as the last check of TextFiles does.
  lvx::test::LuaResult Eval(const std::string& code) {
    auto r = lua.Eval(code + "\n");
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }
  int LastError() { return lua.Doc().GetLastErrorCode(); }
  TempTree m_tree;
  lvx::test::LuaTestEngine lua;
};

}  // namespace

TEST_F(FolderTextIni, FolderActions) {
  m_tree.Write("file.txt", "x");
  // The rows run in order on one tree and build on each other. "a" cannot be deleted while it
  // holds "b" (2203), then "c" goes, and the later renames need "a" to be still there.
  struct Case {
    std::string call;
    int code;
  } cases[] = {
      {R"(Folder.Create(dir.."\\a\\b\\c"))", 0},
      {R"(Folder.Delete(dir.."/a"))", 2203},
      {R"(Folder.Delete(dir.."/none"))", 2201},
      {R"(Folder.Delete(dir.."/file.txt"))", 2202},
      {R"(Folder.Delete(dir.."/a/b/c"))", 0},
      {R"(Folder.Rename(dir.."/a", dir.."/file.txt"))", 2205},
      {R"(Folder.Rename(dir.."/none", dir.."/x"))", 2201},
      {R"(Folder.Rename(dir.."/a", dir.."/A2"))", 0},
      {R"(Folder.SetCurrent(dir.."/none"))", 2204},
      {R"(Folder.DeleteTree(dir.."/file.txt"))", 2202},
  };
  for (const auto& c : cases) {
    Eval(c.call);
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
  // The rename took the contents along: "b" is now below "A2", and just "c" was deleted before.
  EXPECT_TRUE(m_tree.Exists("A2/b"));
  // 2202 is left from the last row, a DeleteTree on a plain file. Folder.DoesExist does not reset
  // the error code, and it answers false for a file.
  auto r = Eval(R"(return Folder.DoesExist(dir.."/A2"), Folder.DoesExist(dir.."/file.txt"), Application.GetLastError())");
  EXPECT_EQ(r[0], "true");
  EXPECT_EQ(r[1], "false");
  EXPECT_EQ(r[2], "2202");
  // Folder.SetCurrent moves the working folder of the whole test process, so the old one is kept
  // here and put back below. Otherwise later tests would start inside a tree that is gone.
  std::string before = fs::current_path();
  r = Eval(R"(Folder.SetCurrent(dir.."/A2") return Folder.GetCurrent())");
  EXPECT_EQ(r[0], m_tree / "A2");
  fs::current_path(before);
}

TEST_F(FolderTextIni, DeleteTreeWithCallbacksAndLinks) {
  m_tree.Write("t/a.txt", "");
  m_tree.Write("t/.hidden", "");
  m_tree.Write("t/sub/b.txt", "");
  m_tree.Write("keep/precious.txt", "mine");
  // The link inside the doomed tree points to a folder outside it. A walk that followed links
  // would take precious.txt with it.
  fs::create_symlink(m_tree / "keep", m_tree / "t/sub/link");
  // A callback that says stop at once: everything stays, 1027.
  auto r = Eval(R"(Folder.DeleteTree(dir.."/t", function(p, done, all) return false end)
                  return Application.GetLastError())");
  EXPECT_EQ(r[0], "1027");
  EXPECT_TRUE(m_tree.Exists("t/a.txt"));
  // This callback returns nothing, which counts as "go on"; the one above stopped the work by
  // returning false. "n" counts the calls, and the top folder "t" gets none of its own.
  r = Eval(R"(local n = 0
    Folder.DeleteTree(dir.."/t", function(p, done, all) n = n + 1 end)
    return n, Application.GetLastError())");
  EXPECT_EQ(r[1], "0");
  EXPECT_FALSE(m_tree.Exists("t"));
  EXPECT_EQ(m_tree.Read("keep/precious.txt"), "mine");  // the link went, not what it points to
  EXPECT_EQ(r[0], "5");  // three files, the link and the sub-folder
  // A callback that raises.
  m_tree.Write("u/a.txt", "");
  // Empties the collected errors, so that the count below covers just the one raised by the
  // callback.
  lua.ClearOutput();
  // The error does not reach the calling script: Eval still sees a successful run. It is recorded
  // once in the engine's errors, the code becomes 1028 and the file stays.
  Eval(R"(Folder.DeleteTree(dir.."/u", function() error("no") end))");
  EXPECT_EQ(LastError(), 1028);
  EXPECT_EQ(lua.errors().size(), 1u);
  EXPECT_TRUE(m_tree.Exists("u/a.txt"));
  // The status window road: Cancel stops at the first entry.
  static bool showing;
  // The flag is static so that the lambda below can use it without a capture.
  showing = true;
  lua.Engine().Services().isStatusDlgShowing = [] { return showing; };
  // Replaces the script's own IsCancelled, making the table first if there is none. The next
  // DeleteTree gets no callback, so the stop must come from here, with the same code 1027 as a
  // callback returning false.
  Eval(R"(StatusDlg = StatusDlg or {}; StatusDlg.IsCancelled = function() return true end)");
  Eval(R"(Folder.DeleteTree(dir.."/u"))");
  EXPECT_EQ(LastError(), 1027);
  EXPECT_TRUE(m_tree.Exists("u/a.txt"));
}

TEST_F(FolderTextIni, FolderFind) {
  for (const char* d : {"f/Alpha/inner", "f/apple", "f/beta/axe"}) fs::create_directories(m_tree / d);
  // Cuts the root and its separator off each path: Lua counts from 1, so with a root of 6
  // characters the rest starts at position 8. The expected text also fixes the order, each folder
  // before its sub-folders.
  auto r = Eval(R"(local t = Folder.Find(dir.."/f", "*", true)
    for i, p in ipairs(t) do t[i] = p:sub(#dir + 2) end
    return table.concat(t, ";"))");
  EXPECT_EQ(r[0], "f/Alpha;f/Alpha/inner;f/apple;f/beta;f/beta/axe");
  // "a*" matches both "Alpha" and "apple", so letter case does not count. "beta/axe" would match
  // too, but the search stays on the first level.
  r = Eval(R"(local t = Folder.Find(dir.."/f", "a*", false) return #t)");
  EXPECT_EQ(r[0], "2");
  // A start folder that does not exist gives nil instead of an empty table, and the error code
  // stays 0.
  r = Eval(R"(return Folder.Find(dir.."/none", "*"), Application.GetLastError())");
  EXPECT_EQ(r[0], "nil");
  EXPECT_EQ(r[1], "0");
  // The callback returns true on its first call (1 < 2) and false on its second, so the search
  // ends after two calls with 1027.
  r = Eval(R"(local seen = 0
    local t = Folder.Find(dir.."/f", "*", true, function(p) seen = seen + 1 return seen < 2 end)
    return #t, seen, Application.GetLastError())");
  EXPECT_EQ(r[1], "2");
  EXPECT_EQ(r[2], "1027");
}

// A new name that differs only in letter case names the same file: a success that changes nothing,
// also when the paths are resolved below the executable's folder.
TEST_F(FolderTextIni, RenameToAnotherLetterCase) {
  // Makes relative names such as "r/one.txt" resolve inside the tree.
  lua.Doc().SetExecutableFolder(m_tree.Root());
  m_tree.Write("r/one.txt", "1");
  fs::create_directories(m_tree / "Sub/inner");
  struct Case {
    std::string call;
    int code;
    std::vector<std::string> listing;  // of the tree afterwards
  } cases[] = {
      {R"(File.Rename("r/one.txt", "r/One.txt"))", 0, {"Sub", "Sub/inner", "r", "r/one.txt"}},
      {R"(File.Rename("R\\ONE.txt", "r\\ONE.TXT"))", 0, {"Sub", "Sub/inner", "r", "r/one.txt"}},
      {R"(File.Rename(dir.."/r/one.txt", dir.."/r/one.txt"))", 0, {"Sub", "Sub/inner", "r", "r/one.txt"}},
      {R"(Folder.Rename("Sub", "SUB"))", 0, {"Sub", "Sub/inner", "r", "r/one.txt"}},
      {R"(Folder.Rename("sub\\", "sub\\"))", 0, {"Sub", "Sub/inner", "r", "r/one.txt"}},
      {R"(Folder.Rename(dir.."/SUB/INNER", dir.."/sub/Inner"))", 0, {"Sub", "Sub/inner", "r", "r/one.txt"}},
      {R"(Folder.Rename("r", "sub"))", 2205, {"Sub", "Sub/inner", "r", "r/one.txt"}},
  };
  // All rows share one tree, which works because none of them changes it. The last one names a
  // really different folder: "sub" matches the existing "Sub" without regard to case, so it fails
  // with 2205.
  for (const auto& c : cases) {
    Eval(c.call);
    EXPECT_EQ(LastError(), c.code) << c.call;
    EXPECT_EQ(m_tree.List(), c.listing) << c.call;
  }
}

// A path holding a zero byte names no file, and an empty path never stands for the working
// folder or the executable's folder (nor the root): nothing there is listed, walked, changed or
// deleted.
TEST_F(FolderTextIni, ZeroBytesAndEmptyPaths) {
  // "work" becomes both the working folder and the executable's folder. A path that wrongly fell
  // back to either would hit these files, and "\0sub" with its zero byte dropped would name the
  // real folder "sub".
  m_tree.Write("work/keep.txt", "k");
  m_tree.Write("work/sub/deep/keep.txt", "k");
  fs::create_directories(m_tree / "out");
  const auto before = m_tree.List();
  const std::string cwd = fs::current_path();
  fs::current_path(m_tree / "work");
  lua.Doc().SetExecutableFolder(m_tree / "work");
  struct Case {
    // The raw strings hold a backslash and a 0, which Lua turns into the zero byte. A real zero
    // byte here would end the C string early.
    const char* call;  // returns one value
    const char* result;
    int code;
  } cases[] = {
      {R"(return Folder.DeleteTree("\0"))", "nil", 2202},
      {R"(return Folder.DeleteTree(""))", "nil", 2202},
      {R"(return Folder.DeleteTree("\0sub"))", "nil", 2202},
      {R"(return Folder.Delete("\0"))", "nil", 2201},
      {R"(return Folder.Find("", "*", true))", "nil", 0},
      {R"(return Folder.Find("\0", "*", true))", "nil", 0},
      {R"(return Folder.DoesExist(""))", "false", 0},
      {R"(return Folder.DoesExist("\0"))", "false", 0},
      {R"(return Folder.Create("\0"))", "nil", 2200},
      {R"(return Folder.Rename("\0", "renamed"))", "nil", 2201},
      {R"(return Folder.SetCurrent("\0"))", "nil", 2204},
      {R"(return File.Find("\0", "*.*", true, true))", "nil", 1002},
      {R"(return File.Find("", "*.*", true, true))", "nil", 1002},
      {R"(return File.Delete("\0", true))", "nil", 1019},
      {R"(return File.Delete("\0/*.*", true, false, true))", "nil", 1019},
      {R"(return File.Copy("\0", dir.."/out"))", "nil", 1019},
      {R"(return File.Move("\0*.*", dir.."/out"))", "nil", 1019},
      {R"(return File.Copy(dir.."/work/keep.txt", "\0"))", "nil", 1022},
      {R"(return File.Rename("\0", "renamed"))", "nil", 1021},
      {R"(return File.DoesExist("\0"))", "false", 0},
      {R"(return File.GetSize("\0"))", "-1.0", 1000},
      {R"(return TextFile.ReadToString("\0"))", "", 1000},
      {R"(return TextFile.WriteFromString("\0", "x"))", "nil", 1902},
      {R"(return TextFile.WriteFromTable("\0", {"x"}, true))", "nil", 1902},
  };
  for (const auto& c : cases) {
    auto r = lua.Eval(std::string(c.call) + "\n");
    ASSERT_TRUE(r.ok) << c.call << ": " << r.error;
    // A call that returns no value at all is taken as "nil", so those rows cover both forms.
    EXPECT_EQ(r.values.empty() ? "nil" : r[0], c.result) << c.call;
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
  // Read before the old folder is put back, to show that SetCurrent("\0") did not move the
  // process.
  const std::string after = fs::current_path();
  fs::current_path(cwd);
  EXPECT_EQ(after, m_tree / "work");
  EXPECT_EQ(m_tree.List(), before);
}

TEST_F(FolderTextIni, TextFiles) {
  // Lines are joined with CR LF, and no break follows the last one.
  auto r = Eval(R"(TextFile.WriteFromTable(dir.."/t.txt", {"a", "b"}) return Application.GetLastError())");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(m_tree.Read("t.txt"), "a\r\nb");
  // With true as third argument the text is appended directly: "c" lands on the line of "b".
  Eval(R"(TextFile.WriteFromString(dir.."/t.txt", "c", true))");
  EXPECT_EQ(m_tree.Read("t.txt"), "a\r\nbc");
  Eval(R"(TextFile.WriteFromTable(dir.."/t.txt", {1, "x", true, "\r\n"}))");
  EXPECT_EQ(m_tree.Read("t.txt"), "1\r\nx");  // a boolean gives an empty line; every trailing break goes
  // Appending: the line breaks at the end of the whole text go, the old text's too when the
  // table adds nothing after them; nothing is put between the old text and the new lines.
  struct Append {
    const char* before;
    // Lua source of the table, pasted into the script as it stands.
    const char* table;
    const char* after;
  } appends[] = {
      {"old\r\n", "{}", "old"},
      {"old\r\n\r\n", "{true, ''}", "old"},
      {"old\r\n", "{'a', 'b'}", "old\r\na\r\nb"},
      {"old", "{'a'}", "olda"},
      {"", "{}", ""},
  };
  // In the third row the break after "old" survives because "a" follows it. In the fourth there
  // was none, so "old" and "a" run together into "olda".
  for (const auto& a : appends) {
    m_tree.Write("app.txt", a.before);
    r = Eval(std::string("TextFile.WriteFromTable(dir..'/app.txt', ") + a.table + ", true) return Application.GetLastError()");
    EXPECT_EQ(r[0], "0") << a.table;
    EXPECT_EQ(m_tree.Read("app.txt"), a.after) << a.before << " + " << a.table;
  }
  m_tree.Write("lines.txt", "one\r\n\r\nthree\r\n");
  // The text after the last break counts as a line, even when empty: "one", "", "three" and ""
  // make four.
  r = Eval(R"(local t = TextFile.ReadToTable(dir.."/lines.txt") return #t, t[2], t[4], Application.GetLastError())");
  EXPECT_EQ(r[0], "4");
  EXPECT_EQ(r[1], "");
  EXPECT_EQ(r[2], "");
  EXPECT_EQ(r[3], "0");
  m_tree.Write("empty.txt", "");
  // An empty file gives nil, not an empty table, yet the code is 0. A missing file is told apart
  // by 1000.
  r = Eval(R"(return TextFile.ReadToTable(dir.."/empty.txt"), Application.GetLastError())");
  EXPECT_EQ(r[0], "nil");
  EXPECT_EQ(r[1], "0");
  r = Eval(R"(return TextFile.ReadToString(dir.."/none.txt"), Application.GetLastError())");
  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], "1000");
  // A zero byte does not end the text.
  m_tree.Write("zero.txt", std::string("ab\0cd", 5));
  r = Eval(R"(local s = TextFile.ReadToString(dir.."/zero.txt") return #s, s:sub(4))");
  EXPECT_EQ(r[0], "5");
  EXPECT_EQ(r[1], "cd");
  // A file above 10 MB is refused, and a write onto it leaves it unchanged.
  m_tree.Write("big.txt", std::string(10485761, 'b'));
  // The file has 10 * 1024 * 1024 + 1 bytes, one more than the limit.
  r = Eval(R"(TextFile.WriteFromString(dir.."/big.txt", "small") return Application.GetLastError())");
  EXPECT_EQ(r[0], "1901");
  EXPECT_EQ(m_tree.Read("big.txt").size(), 10485761u);
  r = Eval(R"(TextFile.WriteFromString(dir.."/nofolder/x.txt", "small") return Application.GetLastError())");
  EXPECT_EQ(r[0], "1902");
  EXPECT_FALSE(lua.Eval(R"(TextFile.WriteFromTable(dir.."/t.txt", "not a table"))").ok);
}

TEST_F(FolderTextIni, IniFiles) {
  struct Case {
    std::string call;
    std::string result;
    int code;
  } cases[] = {
      {R"(return INIFile.GetValue(dir.."/none.ini", "S", "k"))", "", 1000},
      {R"(INIFile.SetValue(dir.."/a.ini", "Main", "Name", "Value") return "")", "", 0},
      {R"(return INIFile.GetValue(dir.."/a.ini", "main", "NAME"))", "Value", 0},
      {R"(return INIFile.GetValue(dir.."/a.ini", "main", "missing"))", "", 0},
      {R"(INIFile.SetValue(dir.."/a.ini", "Main", "Second", "2") return "")", "", 0},
      {R"(return table.concat(INIFile.GetValueNames(dir.."/a.ini", "Main"), ","))", "Name,Second", 0},
      {R"(return table.concat(INIFile.GetSectionNames(dir.."/a.ini"), ","))", "Main", 0},
      {R"(INIFile.DeleteValue(dir.."/a.ini", "Main", "Name") return "")", "", 0},
      {R"(return tostring(INIFile.GetValueNames(dir.."/a.ini", "Other")))", "nil", 0},
      {R"(INIFile.DeleteSection(dir.."/a.ini", "MAIN") return "")", "", 0},
      {R"(return tostring(INIFile.GetSectionNames(dir.."/a.ini")))", "nil", 0},
      {R"(INIFile.DeleteSection(dir.."/none.ini", "S") return "")", "", 1000},
      {R"(INIFile.SetValue(dir.."/nofolder/a.ini", "S", "k", "v") return "")", "", 1502},
  };
  // The rows are one sequence on "a.ini": the first SetValue creates the file, and deleting its
  // last section leaves GetSectionNames with nil. A missing key gives "" with code 0, a missing
  // file gives "" with 1000.
  for (const auto& c : cases) {
    auto r = Eval(c.call);
    // Setters return nothing useful, so their rows end with return "" to give exactly one value
    // like the others.
    ASSERT_EQ(r.size(), 1u) << c.call;
    EXPECT_EQ(r[0], c.result) << c.call;
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
  // A bare name goes to the Windows folder.
  ::setenv("XDG_DATA_HOME", (m_tree / "data").c_str(), 1);
  // XDG_DATA_HOME points into the tree now, which keeps this write out of the user's real data
  // folder.
  Eval(R"(INIFile.SetValue("lvx-test.ini", "S", "k", "v"))");
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(m_tree.Read("data/lumivex/Windows/lvx-test.ini"), "[S]\r\nk=v\r\n");
  auto r = Eval(R"(return INIFile.GetValue("lvx-test.ini", "S", "k"))");
  EXPECT_EQ(r[0], "v");
  ::unsetenv("XDG_DATA_HOME");
}
