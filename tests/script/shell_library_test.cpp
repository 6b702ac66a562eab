// The "Shell" library: shortcuts as desktop entries, verbs on programs and documents, special
// folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/sys/shell.h"
#include "platform/sys/special_folders.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// Runs Lua calls for shortcuts, program starts and folder lookups against a temporary tree in
// which two small shell scripts stand for a program and the desktop's opener. Setup passes the
// tree's root to Lua as the global dir and registers the opener script. The tests then send tables
// of calls through RunScriptCases, which checks result and error code, and afterwards read back
// from the tree what the calls and the scripts left there.
class ShellLibrary : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    lua.Engine().SetGlobalString("dir", m_tree.Root());
    // A program that records its arguments and exits with the number of them.
    m_tree.Write("bin/app", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit $#\n");
    ::chmod((m_tree / "bin/app").c_str(), 0755);
    // The desktop's opener stand-in records what it was handed.
    m_tree.Write("bin/opener", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\nexit 0\n");
    ::chmod((m_tree / "bin/opener").c_str(), 0755);
    lvx::sys::SetShellTool(lvx::sys::ShellTool::kOpen, m_tree / "bin/opener");
    m_tree.Write("doc.txt", "text");
  }
  void TearDown() override {
    // The opener is set through a free function, not on this fixture's engine, so it is replaced
    // here before the base teardown; otherwise it would still name a script in this test's tree.
    lvx::sys::SetShellTool(lvx::sys::ShellTool::kOpen, "");
    ServicesTest::TearDown();
  }
  lvx::test::LuaTestEngine lua;
};

TEST_F(ShellLibrary, Shortcuts) {
  // With the .desktop ending the name has 248 bytes, which a Linux file name (255 at most) still
  // allows, so the expected 2302 does not hang on that limit.
  const std::string longName(240, 'n');
  lua.Engine().SetGlobalString("longName", longName);
  // The rows run in order on one engine and build on each other: Doc is created by the third and
  // removed by the last. Deleting a shortcut that does not exist counts as success.
  const ScriptCase cases[] = {
      {R"(Shell.CreateShortcut(dir.."\\links\\new", "App", dir.."\\bin\\app", '-a "b c"'))", "nil", 0},
      {R"(Shell.CreateShortcut(dir.."/links", "Keyed", dir.."/bin/app", "", "", dir.."/doc.txt", 0, 1,
                                {ctrl = true, alt = true, keycode = 65}, "The app"))", "nil", 0},
      {R"(Shell.CreateShortcut(dir.."/links", "Doc", dir.."/doc.txt", "", dir, dir.."/bin/app", 2, 1, nil, nil, 2))",
       "nil", 0},
      {R"(Shell.CreateShortcut(dir.."/links", longName, dir.."/doc.txt"))", "nil", 2302},
      {R"(Shell.CreateShortcut("/proc/none/x", "A", dir.."/doc.txt"))", "nil", 2300},
      {R"(Shell.DeleteShortcut(dir.."/links", "Nothing"))", "nil", 0},
      {R"(Shell.DeleteShortcut(dir.."/links", "Doc"))", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  std::string entry = m_tree.Read("links/new/App.desktop");
  // The slash operator binds tighter than the plus, so the tree path is built first. The script
  // wrote the target with backslashes, the entry has forward slashes, and the quotes in the
  // arguments survive.
  EXPECT_NE(entry.find("Exec=" + m_tree / "bin/app" + " -a \"b c\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=" + m_tree / "bin/app" + "\n"), std::string::npos) << entry;  // the target's
  EXPECT_NE(m_tree.Read("links/Keyed.desktop").find("Comment=The app\n"), std::string::npos);
  EXPECT_FALSE(m_tree.Exists("links/Doc.desktop"));
  EXPECT_FALSE(m_tree.Exists("links/" + longName + ".desktop"));
  EXPECT_FALSE(lua.Eval(R"(Shell.CreateShortcut(dir, "A", "x", "", "", "", 0, 1, "ctrl"))").ok);
  EXPECT_FALSE(lua.Eval(R"(Shell.CreateShortcut(dir, "A"))").ok);
}

TEST_F(ShellLibrary, ExecuteProgramsAndDocuments) {
  // The program exits with its argument count, so the result shows how the argument text was
  // split: one "two three" gives 2, a b c gives 3. With the wait flag false or nil the result is
  // 0, although the program itself would exit with 1.
  const ScriptCase cases[] = {
      {R"(Shell.Execute(dir.."/bin/app", "open", 'one "two three"', dir, 1, true))", "2", 0},
      {R"(Shell.Execute(dir.."/bin/app", "", "a b c", "", 1, true))", "3", 0},
      {R"(Shell.Execute(dir.."/bin/app", "open", "x", "", 1, false))", "0", 0},
      {R"(Shell.Execute(dir.."/bin/app", "open", "x", "", 1, nil))", "0", 0},
      {R"(Shell.Execute(dir.."/missing.txt"))", "0", 1000},
      {R"(Shell.Execute(dir.."/doc.txt", "frobnicate"))", "0", 1011},
      {R"(Shell.Execute(dir.."/doc.txt", "", "", "", 1, true))", "0", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  // The opener row passes true for waiting, so the script has finished writing this file by now.
  EXPECT_EQ(m_tree.Read("bin/opened.txt"), m_tree / "doc.txt");
  EXPECT_FALSE(lua.Eval(R"(Shell.Execute(dir.."/bin/app", "open", "", "", 1, "yes"))").ok);
}

TEST_F(ShellLibrary, SpecialFolders) {
  // The expected path comes from the native lookup because it differs by machine. The loop stops
  // at one character so that a bare root slash survives.
  std::string documents = lvx::sys::GetSpecialFolder(5);
  while (documents.size() > 1 && documents.back() == '/') documents.pop_back();
  ASSERT_TRUE(lvx::sys::GetSpecialFolder(0x3A).empty());
  const ScriptCase cases[] = {
      {"Shell.GetFolder(5)", documents.c_str(), 0},
      {"Shell.GetFolder(0x3A)", "", 2304},
      {"Shell.GetFolder(-1)", "", 2304},
  };
  lvx::test::RunScriptCases(lua, cases);
}

}  // namespace
