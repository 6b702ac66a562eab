// A path holding a zero byte names no file: cut at the zero it would name another file than the
// one the script gave. Every action that takes a path refuses it with its own "not found" or
// "cannot create" code, whichever library it belongs to, and no file is read, made or changed.
#include <gtest/gtest.h>

#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"
#include "tests/support/image_fixtures.h"

namespace {

using lvx::test::LuaResult;
using lvx::test::LuaTestEngine;

class ZeroBytePaths : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Each name below, cut at its zero byte, names one of these.
    m_tree.Write("doc.txt", "text");
    m_tree.Write("mod.lua", "ran = true");
    m_tree.Write("s.ini", "[a]\r\nb=c\r\n");
    m_tree.Write("dir/keep.txt", "k");
    lvx::image::testing::WriteFile(m_tree / "pic.png",
                                   lvx::image::testing::MakePng({.width = 4, .height = 3}));
    lua.Doc().SetExecutableFolder(m_tree.Root());
    lua.Engine().SetGlobalString("dir", m_tree.Root());
    const LuaResult made =
        lua.Eval("Zip.Add(dir .. '/a.zip', {dir .. '/doc.txt'}) return Application.GetLastError()");
    ASSERT_TRUE(made.ok) << made.error;
    ASSERT_EQ(made[0], "0");
  }
  LuaTestEngine lua;
};

TEST_F(ZeroBytePaths, EveryLibraryRefusesThemAndTouchesNoFile) {
  const std::vector<std::string> before = m_tree.List();
  const lvx::test::ScriptCase cases[] = {
      {"Image.GetFileInfo(dir .. '/pic.png\\0.txt')", "nil", 1109},
      {"Image.GetFileInfo('pic.png\\0.txt')", "nil", 1109},
      {"Zip.GetContents(dir .. '/a.zip\\0.txt')", "nil", 2624},
      {"Zip.Extract(dir .. '/a.zip\\0.txt', {'*.*'}, dir .. '/dir')", "nil", 2624},
      {"Zip.Extract(dir .. '/a.zip', {'*.*'}, dir .. '/dir\\0/out')", "nil", 2641},
      {"Zip.Add(dir .. '/new.zip\\0.txt', {dir .. '/doc.txt'})", "nil", 2614},
      {"Zip.Add(dir .. '/new.zip', {dir .. '/doc.txt\\0.bak'})", "nil", 2617},
      {"Crypto.MD5DigestFromFile(dir .. '/doc.txt\\0.bak')", "", 1019},
      {"Crypto.Base64EncodeToFile(dir .. '/doc.txt\\0.bak', dir .. '/b64.txt')", "nil", 1019},
      {"Crypto.BlowfishEncrypt(dir .. '/doc.txt', dir .. '/doc.txt\\0.enc', 'key')", "nil", 1019},
      {"File.DoesExist(dir .. '/doc.txt\\0.bak')", "false", 0},
      {"File.GetSize(dir .. '/doc.txt\\0.bak')", "-1.0", 1000},
      {"File.Copy(dir .. '/doc.txt\\0.bak', dir .. '/copy.txt')", "nil", 1019},
      {"File.Copy(dir .. '/doc.txt', dir .. '/dir\\0/copy.txt')", "nil", 1022},
      {"File.Delete(dir .. '/doc.txt\\0.bak')", "nil", 1019},
      {"File.Rename(dir .. '/doc.txt\\0.bak', dir .. '/renamed.txt')", "nil", 1021},
      {"Folder.DoesExist(dir .. '/dir\\0/sub')", "false", 0},
      {"Folder.Create(dir .. '/dir\\0/sub')", "nil", 2200},
      {"Folder.DeleteTree(dir .. '/dir\\0/sub')", "nil", 2202},
      {"TextFile.ReadToString(dir .. '/doc.txt\\0.bak')", "", 1000},
      {"TextFile.WriteFromString(dir .. '/doc.txt\\0.bak', 'x')", "nil", 1902},
      {"INIFile.GetValue(dir .. '/s.ini\\0.bak', 'a', 'b')", "", 1000},
      {"Application.LoadScript(dir .. '/mod.lua\\0.bak')", "nil", 1000},
      {"Application.RunScriptFile('mod.lua\\0.bak')", "nil", 1000},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(m_tree.List(), before);
  EXPECT_EQ(m_tree.Read("doc.txt"), "text");
  const LuaResult ran = lua.Eval("return tostring(ran)");
  ASSERT_TRUE(ran.ok);
  EXPECT_EQ(ran[0], "nil");
}

}  // namespace
