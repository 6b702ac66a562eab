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

class FolderTextIni : public ::testing::Test {
 protected:
  void SetUp() override { lua.Engine().SetGlobalString("dir", m_tree.Root()); }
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
  EXPECT_TRUE(m_tree.Exists("A2/b"));
  auto r = Eval(R"(return Folder.DoesExist(dir.."/A2"), Folder.DoesExist(dir.."/file.txt"), Application.GetLastError())");
  EXPECT_EQ(r[0], "true");
  EXPECT_EQ(r[1], "false");
  EXPECT_EQ(r[2], "2202");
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
  fs::create_symlink(m_tree / "keep", m_tree / "t/sub/link");
  // A callback that says stop at once: everything stays, 1027.
  auto r = Eval(R"(Folder.DeleteTree(dir.."/t", function(p, done, all) return false end)
                  return Application.GetLastError())");
  EXPECT_EQ(r[0], "1027");
  EXPECT_TRUE(m_tree.Exists("t/a.txt"));
  r = Eval(R"(local n = 0
    Folder.DeleteTree(dir.."/t", function(p, done, all) n = n + 1 end)
    return n, Application.GetLastError())");
  EXPECT_EQ(r[1], "0");
  EXPECT_FALSE(m_tree.Exists("t"));
  EXPECT_EQ(m_tree.Read("keep/precious.txt"), "mine");  // the link went, not what it points to
  EXPECT_EQ(r[0], "5");  // three files, the link and the sub-folder
  // A callback that raises.
  m_tree.Write("u/a.txt", "");
  lua.ClearOutput();
  Eval(R"(Folder.DeleteTree(dir.."/u", function() error("no") end))");
  EXPECT_EQ(LastError(), 1028);
  EXPECT_EQ(lua.errors().size(), 1u);
  EXPECT_TRUE(m_tree.Exists("u/a.txt"));
  // The status window road: Cancel stops at the first entry.
  static bool showing;
  showing = true;
  lua.Engine().Services().isStatusDlgShowing = [] { return showing; };
  Eval(R"(StatusDlg = StatusDlg or {}; StatusDlg.IsCancelled = function() return true end)");
  Eval(R"(Folder.DeleteTree(dir.."/u"))");
  EXPECT_EQ(LastError(), 1027);
  EXPECT_TRUE(m_tree.Exists("u/a.txt"));
}

TEST_F(FolderTextIni, FolderFind) {
  for (const char* d : {"f/Alpha/inner", "f/apple", "f/beta/axe"}) fs::create_directories(m_tree / d);
  auto r = Eval(R"(local t = Folder.Find(dir.."/f", "*", true)
    for i, p in ipairs(t) do t[i] = p:sub(#dir + 2) end
    return table.concat(t, ";"))");
  EXPECT_EQ(r[0], "f/Alpha;f/Alpha/inner;f/apple;f/beta;f/beta/axe");
  r = Eval(R"(local t = Folder.Find(dir.."/f", "a*", false) return #t)");
  EXPECT_EQ(r[0], "2");
  r = Eval(R"(return Folder.Find(dir.."/none", "*"), Application.GetLastError())");
  EXPECT_EQ(r[0], "nil");
  EXPECT_EQ(r[1], "0");
  r = Eval(R"(local seen = 0
    local t = Folder.Find(dir.."/f", "*", true, function(p) seen = seen + 1 return seen < 2 end)
    return #t, seen, Application.GetLastError())");
  EXPECT_EQ(r[1], "2");
  EXPECT_EQ(r[2], "1027");
}

TEST_F(FolderTextIni, TextFiles) {
  auto r = Eval(R"(TextFile.WriteFromTable(dir.."/t.txt", {"a", "b"}) return Application.GetLastError())");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(m_tree.Read("t.txt"), "a\r\nb");
  Eval(R"(TextFile.WriteFromString(dir.."/t.txt", "c", true))");
  EXPECT_EQ(m_tree.Read("t.txt"), "a\r\nbc");
  Eval(R"(TextFile.WriteFromTable(dir.."/t.txt", {1, "x", true, "\r\n"}))");
  EXPECT_EQ(m_tree.Read("t.txt"), "1\r\nx");  // a boolean gives an empty line; every trailing break goes
  m_tree.Write("lines.txt", "one\r\n\r\nthree\r\n");
  r = Eval(R"(local t = TextFile.ReadToTable(dir.."/lines.txt") return #t, t[2], t[4], Application.GetLastError())");
  EXPECT_EQ(r[0], "4");
  EXPECT_EQ(r[1], "");
  EXPECT_EQ(r[2], "");
  EXPECT_EQ(r[3], "0");
  m_tree.Write("empty.txt", "");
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
  for (const auto& c : cases) {
    auto r = Eval(c.call);
    ASSERT_EQ(r.size(), 1u) << c.call;
    EXPECT_EQ(r[0], c.result) << c.call;
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
  // A bare name goes to the Windows folder.
  ::setenv("XDG_DATA_HOME", (m_tree / "data").c_str(), 1);
  Eval(R"(INIFile.SetValue("lvx-test.ini", "S", "k", "v"))");
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(m_tree.Read("data/lumivex/Windows/lvx-test.ini"), "[S]\r\nk=v\r\n");
  auto r = Eval(R"(return INIFile.GetValue("lvx-test.ini", "S", "k"))");
  EXPECT_EQ(r[0], "v");
  ::unsetenv("XDG_DATA_HOME");
}
