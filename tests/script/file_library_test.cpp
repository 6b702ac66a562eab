// The "File" library through the script engine: copy, move, delete, find, install, rename and
// the progress contract (callbacks that cancel or raise, and the status-window road).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/sys/registry_store.h"
#include "script/system/ZipProgress.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"

namespace {

using lvx::servicetest::TempTree;
namespace fs = std::filesystem;

// Read by the status hook at each call, so a test can show or hide the window midway. It lives
// outside the fixture, which is why SetUp clears it.
bool g_statusShowing = false;

// Runs scripts against a fresh tree whose root the scripts know as dir. The registry store lies
// inside that tree too, so work noted for the next start stays out of the user's own store.
class FileLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    lvx::sys::SetDefaultRegistryPath(m_tree / ".registry.sqlite");
    lua.Engine().SetGlobalString("dir", m_tree.Root());
    g_statusShowing = false;
    lua.Engine().Services().isStatusDlgShowing = [] { return g_statusShowing; };
  }
  void TearDown() override {
    lvx::sys::SetDefaultRegistryPath("");
  }
  // For calls that must not raise: a script error fails the test here, while a failing File
  // function only sets the error code, which callers check themselves.
  lvx::test::LuaResult Eval(const std::string& code) {
    auto r = lua.Eval(code + "\n");
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }
  // Reads the code straight from the document, so no further script has to run between the call
  // and the check.
  int LastError() { return lua.Doc().GetLastErrorCode(); }

  // Declared before the engine, so it is destroyed after it: the tree outlasts every script object
  // that may still hold a file in it.
  TempTree m_tree;
  lvx::test::LuaTestEngine lua;
};

}  // namespace

TEST_F(FileLibrary, CopyReportsEachBlockAndItsCounts) {
  m_tree.Write("src/a.bin", std::string(20000, 'a'));
  auto r = Eval(R"(local seen = {}
    File.Copy(dir.."\\src\\a.bin", dir.."\\dst\\", true, true, false, true,
      function(src, dst, done, total, fileDone, fileSize)
        seen[#seen + 1] = string.format("%d/%d %d/%d", done, total, fileDone, fileSize)
      end)
    return table.concat(seen, ";"), Application.GetLastError())");
  // The destination folder is missing: 1022, and no callback.
  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], "1022");
  // The same call is now repeated with the folder in place, so the folder alone explains the
  // different outcome.
  fs::create_directories(m_tree / "dst");
  r = Eval(R"(local seen = {}
    File.Copy(dir.."\\src\\a.bin", dir.."\\dst\\", true, true, false, true,
      function(src, dst, done, total, fileDone, fileSize)
        seen[#seen + 1] = string.format("%d/%d %d/%d", done, total, fileDone, fileSize)
      end)
    return table.concat(seen, ";"), Application.GetLastError())");
  // Blocks are 8192 bytes: 20000 bytes take two full blocks and a last one of 3616, so three
  // calls. With a single file the overall and the per-file counts are equal.
  EXPECT_EQ(r[0], "8192/20000 8192/20000;16384/20000 16384/20000;20000/20000 20000/20000");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(m_tree.Read("dst/a.bin"), std::string(20000, 'a'));
}

TEST_F(FileLibrary, CopyCodesFollowTheChecks) {
  m_tree.Write("src/a.txt", "a");
  fs::create_directories(m_tree / "dst");
  // Codes in row order: no source matches, the target folder is missing, several files are sent to
  // a file name, a path is not absolute, a file is copied onto itself. The last row copies for
  // real and shows that success puts the code back to 0.
  struct Case {
    std::string call;
    int code;
  } cases[] = {
      {R"(File.Copy(dir.."\\src\\*.none", dir.."\\dst"))", 1021},
      {R"(File.Copy(dir.."\\src\\*.txt", dir.."\\nowhere\\"))", 1022},
      {R"(File.Copy(dir.."\\src\\*.txt", dir.."\\dst\\file.txt"))", 1020},
      {R"(File.Copy("relative\\a.txt", dir.."\\dst"))", 1019},
      {R"(File.Copy(dir.."\\src\\a.txt", dir.."\\src\\a.txt"))", 1023},
      {R"(File.Copy(dir.."\\src\\a.txt", dir.."\\dst\\"))", 0},
  };
  for (const auto& c : cases) {
    Eval(c.call);
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
  // A nil in place of an optional boolean is a wrong call.
  EXPECT_TRUE(lvx::test::Raises(lua, R"(File.Copy(dir.."\\src\\a.txt", dir.."\\dst\\", nil))",
                                "Argument 3 must be of type boolean."));
}

TEST_F(FileLibrary, CallbacksThatStopRaiseOrAreMisplaced) {
  // Each source has 9000 bytes, which is two blocks (8192 and 808), and so two callback calls. The
  // old targets differ in text, so an untouched file can be told from a replaced one.
  for (const char* n : {"1", "2", "3"}) {
    m_tree.Write(std::string("src/") + n + ".txt", std::string(9000, n[0]));
    m_tree.Write(std::string("dst/") + n + ".txt", std::string("old ") + n);
  }
  // false on the second file's first block: the run stops, nothing else is touched.
  auto r = Eval(R"(local calls = 0
    File.Copy(dir.."/src/*.txt", dir.."/dst", false, true, false, true, function(s)
      calls = calls + 1
      return calls < 3
    end)
    return calls, Application.GetLastError())");
  // Calls 1 and 2 belong to 1.txt; call 3 is the first block of 2.txt, where calls < 3 turns
  // false.
  EXPECT_EQ(r[0], "3");
  EXPECT_EQ(r[1], "1027");
  EXPECT_EQ(m_tree.Read("dst/1.txt"), std::string(9000, '1'));
  // The second file had already started, yet its old content is intact: stopping in the middle of
  // a file must not leave a partial target behind.
  EXPECT_EQ(m_tree.Read("dst/2.txt"), "old 2");
  EXPECT_EQ(m_tree.Read("dst/3.txt"), "old 3");

  // An error is reported and gives 1028; "__NOREPORT__" gives 1028 silently.
  lua.ClearOutput();
  Eval(R"(File.Copy(dir.."/src/3.txt", dir.."/dst/", false, true, false, true, function() error("boom") end))");
  EXPECT_EQ(LastError(), 1028);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_NE(lua.errors()[0].find("boom"), std::string::npos);
  // A raised error protects the old target just as a false answer does.
  EXPECT_EQ(m_tree.Read("dst/3.txt"), "old 3");
  // Without this the "boom" report would still be in the list and the check for silence would
  // fail.
  lua.ClearOutput();
  // Level 0 keeps Lua from putting the source position in front of the message, so the text
  // arrives as exactly "__NOREPORT__".
  Eval(R"(File.Copy(dir.."/src/3.txt", dir.."/dst/", false, true, false, true, function() error("__NOREPORT__", 0) end))");
  EXPECT_EQ(LastError(), 1028);
  EXPECT_TRUE(lua.errors().empty());

  // One more argument after the callback: the value at the top is not a function.
  Eval(R"(File.Copy(dir.."/src/3.txt", dir.."/dst/", false, true, false, true, function() end, 5))");
  EXPECT_EQ(LastError(), 1029);
  // A callback that returns nothing lets the copy go on.
  Eval(R"(File.Copy(dir.."/src/3.txt", dir.."/dst/", false, true, false, true, function() end))");
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(m_tree.Read("dst/3.txt"), std::string(9000, '3'));
}

// Without a callback, progress goes to the Lua functions of StatusDlg, but only while the
// isStatusDlgShowing hook answers true. The test replaces those functions with recorders and then
// lets them cancel.
TEST_F(FileLibrary, StatusWindowRoad) {
  m_tree.Write("src/a.txt", "abc");
  fs::create_directories(m_tree / "dst");
  // Every recorder adds one entry to log, so names, values and order can be checked in a single
  // string. IsCancelled returns the global cancel at call time: nil, which lets the work go on,
  // until the test sets it to true.
  const char* kRecorder = R"(log = {}
    StatusDlg = StatusDlg or {}
    for _, n in ipairs({"SetTitle", "SetStatusText", "SetMessage", "SetMeterPos"}) do
      StatusDlg[n] = function(v) log[#log + 1] = n .. "=" .. tostring(v) end
    end
    StatusDlg.IsCancelled = function() log[#log + 1] = "IsCancelled" return cancel end
    _tblNotificationMessages = {MSG_TO_CAP = "To", MSG_FROM_CAP = "From"})";
  Eval(kRecorder);
  // Hidden: nothing is called.
  auto r = Eval(R"(File.Copy(dir.."/src/a.txt", dir.."/dst/") return #log)");
  // This also guarantees an empty log for the next step, which compares the whole of it.
  EXPECT_EQ(r[0], "0");
  g_statusShowing = true;
  r = Eval(R"(File.Copy(dir.."/src/a.txt", dir.."/dst/") return table.concat(log, ";"))");
  // "MSG_COPYING" is missing: an empty title.
  EXPECT_EQ(r[0], "SetTitle=;SetStatusText=To: " + m_tree / "dst/a.txt;SetMessage=From: " + m_tree /
                      "src/a.txt;SetMeterPos=100.0;IsCancelled");
  EXPECT_EQ(LastError(), 0);
  // Cancel stops at the first step; errors inside the status functions are dropped.
  Eval(R"(cancel = true; StatusDlg.SetTitle = function() error("ignored") end)");
  lua.ClearOutput();
  // New content makes a wrongly finished copy visible: the target must still read "abc"
  // afterwards.
  m_tree.Write("src/a.txt", "new");
  Eval(R"(File.Copy(dir.."/src/a.txt", dir.."/dst/"))");
  EXPECT_EQ(LastError(), 1027);
  EXPECT_TRUE(lua.errors().empty());
  EXPECT_EQ(m_tree.Read("dst/a.txt"), "abc");
  // cancel is still true, so Delete stops at its first step too, with the same code as Copy and
  // before the file is gone.
  Eval(R"(File.Delete(dir.."/dst/*.txt"))");
  EXPECT_EQ(LastError(), 1027);
  EXPECT_TRUE(m_tree.Exists("dst/a.txt"));
}

TEST_F(FileLibrary, MoveDeleteAndRename) {
  m_tree.Write("src/a.txt", "a");
  m_tree.Write("src/.h.txt", "h");
  m_tree.Write("src/sub/b.txt", "b");
  fs::create_directories(m_tree / "dst");
  // Called with its defaults, Move takes hidden files and sub-folders along, and the emptied
  // source folder sub disappears as well.
  Eval(R"(File.Move(dir.."/src/*.txt", dir.."/dst"))");
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(m_tree.List("src"), std::vector<std::string>{});
  EXPECT_EQ(m_tree.List("dst"), (std::vector<std::string>{".h.txt", "a.txt", "sub", "sub/b.txt"}));

  // Delete leaves hidden files unless asked; the callback sees shortened paths and counts.
  auto r = Eval(R"(local seen = {}
    File.Delete(dir.."/dst/*.txt", true, false, false, function(p, done, all) seen[#seen + 1] = done .. "/" .. all end)
    return table.concat(seen, ";"), Application.GetLastError())");
  // The done count climbs from 1 to 4 while the total drops from 4 to 3, so a callback must not
  // assume that done stays within the total.
  EXPECT_EQ(r[0], "1/4;2/4;3/3;4/3");  // the emptied sub-folder comes last
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(m_tree.List("dst"), std::vector<std::string>{".h.txt"});
  // The last flag is what includes hidden files: the call before passed false there and left
  // .h.txt behind.
  Eval(R"(File.Delete(dir.."/dst/*.txt", false, false, true))");
  EXPECT_EQ(m_tree.List("dst"), std::vector<std::string>{});
  Eval(R"(File.Delete("dst\\"))");
  EXPECT_EQ(LastError(), 1019);

  m_tree.Write("r/one.txt", "1");
  m_tree.Write("r/two.txt", "2");
  // The rows share the files and run in order. The first two fail without touching anything, and
  // the letter-case row leaves one.txt under its old name, which the last row needs as its source.
  // A missing target folder gives 1021, the same code as a missing source.
  struct Case {
    std::string call;
    int code;
  } cases[] = {
      {R"(File.Rename(dir.."/r/one.txt", dir.."/r/two.txt"))", 1033},
      {R"(File.Rename(dir.."/r/none.txt", dir.."/r/x.txt"))", 1021},
      {R"(File.Rename(dir.."/r/one.txt", dir.."/r/One.txt"))", 0},
      {R"(File.Rename(dir.."/r/one.txt", dir.."/r/nofolder/x.txt"))", 1021},
  };
  for (const auto& c : cases) {
    Eval(c.call);
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
  // A rename to another letter case succeeds without changing the name.
  EXPECT_TRUE(m_tree.Exists("r/one.txt"));
  // Needs a file system that tells letter cases apart; otherwise One.txt would be found here.
  EXPECT_FALSE(m_tree.Exists("r/One.txt"));
}

TEST_F(FileLibrary, FindWithCallbacksAndTheirPositions) {
  m_tree.Write("f/a.txt", "");
  m_tree.Write("f/b.bin", "");
  m_tree.Write("f/Sub/c.TXT", "");
  m_tree.Write("f/Sub/deeper/d.txt", "");
  // The folder ends in two backslashes, yet the paths found hold single slashes. The sub call cuts
  // off the tree's root, whose place differs from run to run.
  auto r = Eval(R"(local t = File.Find(dir.."\\f\\\\", "*.txt", true, false)
    for i, p in ipairs(t) do t[i] = p:sub(#dir + 1) end
    return table.concat(t, ";"), Application.GetLastError())");
  // The deepest folder comes first and a folder's own files come after those of its sub-folders.
  // The pattern ignores letter case, since "*.txt" finds c.TXT.
  EXPECT_EQ(r[0], "/f/Sub/deeper/d.txt;/f/Sub/c.TXT;/f/a.txt");
  EXPECT_EQ(r[1], "0");
  r = Eval(R"(return File.Find(dir.."/missing", "*.*"), Application.GetLastError())");
  EXPECT_EQ(r[0], "nil");
  EXPECT_EQ(r[1], "1002");
  // Finding nothing also gives nil, but with code 0, so only the code tells an empty search from
  // the missing folder above with its 1002.
  r = Eval(R"(return File.Find(dir.."/f", "*.none"), Application.GetLastError())");
  EXPECT_EQ(r[0], "nil");
  EXPECT_EQ(r[1], "0");
  // A folder callback alone sits at the top; with an explicit nil after it, one below.
  r = Eval(R"(local folders = {}
    local cb = function(p) folders[#folders + 1] = p:sub(#dir + 1) end
    File.Find(dir.."/f", "*.txt", true, true, cb)
    local n1 = #folders
    File.Find(dir.."/f", "*.txt", true, true, cb, nil)
    return n1, #folders, folders[1])");
  // Two folders are visited, Sub and Sub/deeper. The second search appends to the same table, so 4
  // means that the callback was recognised in both positions.
  EXPECT_EQ(r[0], "2");
  EXPECT_EQ(r[1], "4");
  EXPECT_EQ(r[2], "/f/Sub");
  // A file callback that stops ends the search with what was found so far.
  r = Eval(R"(local t = File.Find(dir.."/f", "*.txt", true, false, nil, function(p) return false end)
    return #t, Application.GetLastError())");
  // The file whose callback answered false is still part of the result.
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(r[1], "1027");
}

TEST_F(FileLibrary, InstallModesQuestionsAndFailures) {
  m_tree.Write("s/tool.dat", "new");
  m_tree.Write("d/tool.dat", "old");
  // Mode 6 without a question function is mode 0: equal versions (none) replace.
  auto r = Eval(R"(return File.Install(dir.."/s/tool.dat", dir.."/d/tool.dat", 6), Application.GetLastError())");
  EXPECT_EQ(r[0], "true");
  EXPECT_EQ(m_tree.Read("d/tool.dat"), "new");
  m_tree.Write("s/tool.dat", "newer");
  // The question function is the seventh argument, after the progress callback. Its false is an
  // ordinary answer, so the install reports false with code 0 and the file stays.
  r = Eval(R"(return File.Install(dir.."/s/tool.dat", dir.."/d/tool.dat", 6, false, false, nil,
      function(s, d) return false end), Application.GetLastError())");
  EXPECT_EQ(r[0], "false");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(m_tree.Read("d/tool.dat"), "new");
  lua.ClearOutput();
  // An error inside the question counts as a refusal, but unlike a plain false it sets 1028 and is
  // reported once.
  r = Eval(R"(return File.Install(dir.."/s/tool.dat", dir.."/d/tool.dat", 6, false, false, nil,
      function(s, d) error("asked badly") end), Application.GetLastError())");
  EXPECT_EQ(r[0], "false");
  EXPECT_EQ(r[1], "1028");
  EXPECT_EQ(m_tree.Read("d/tool.dat"), "new");
  EXPECT_EQ(lua.errors().size(), 1u);
  // The progress callback one place below the question; false keeps the old file.
  r = Eval(R"(local calls = 0
    local ok = File.Install(dir.."/s/tool.dat", dir.."/d/tool.dat", 2, false, false,
      function(s, d, done, size) calls = calls + 1 return false end, function() return true end)
    return ok, Application.GetLastError(), calls)");
  EXPECT_EQ(r[0], "false");
  EXPECT_EQ(r[1], "1027");
  // The source "newer" has five bytes, so one block and one call; stopping on it must still leave
  // the old target whole.
  EXPECT_EQ(r[2], "1");
  EXPECT_EQ(m_tree.Read("d/tool.dat"), "new");
  // In row order: the source is missing, the source path is relative, both paths name one file
  // once ".." is resolved, and the target folder cannot be made because tool.dat is a file. The
  // last row checks only the code, not whether the target was replaced.
  struct Case {
    std::string call;
    int code;
  } cases[] = {
      {R"(File.Install(dir.."/s/none.dat", dir.."/d/x.dat"))", 1000},
      {R"(File.Install("tool.dat", dir.."/d/x.dat"))", 1019},
      {R"(File.Install(dir.."/s/tool.dat", dir.."/s/../s/tool.dat"))", 1020},
      {R"(File.Install(dir.."/s/tool.dat", dir.."/s/tool.dat/x/y.dat"))", 1039},
      {R"(File.Install(dir.."/s/tool.dat", dir.."/d/tool.dat", 3))", 0},
  };
  for (const auto& c : cases) {
    Eval(c.call);
    EXPECT_EQ(LastError(), c.code) << c.call;
  }
}

TEST_F(FileLibrary, InUseAndWorkForTheNextStart) {
  m_tree.Write("a.txt", "x");
  // A missing file answers false as well. The code belongs to the second query, since Lua
  // evaluates the list from left to right.
  auto r = Eval(R"(return File.IsInUse(dir.."/a.txt"), File.IsInUse(dir.."/none.txt"), Application.GetLastError())");
  EXPECT_EQ(r[0], "false");
  EXPECT_EQ(r[1], "false");
  EXPECT_EQ(r[2], "1000");
  // A handle held by the test's own process already counts as use. Closing it keeps the file free
  // for the steps below.
  r = Eval(R"(local f = io.open(dir.."/a.txt", "r")
    local busy = File.IsInUse(dir.."/a.txt")
    f:close()
    return busy)");
  EXPECT_EQ(r[0], "true");
  Eval(R"(File.DeleteOnReboot(dir.."/a.txt"))");
  EXPECT_EQ(LastError(), 0);
  // Neither b.txt here nor prog below exists, and both calls still give 0: the work is noted, not
  // checked or done.
  Eval(R"(File.MoveOnReboot(dir.."/b.txt", dir.."/c.txt"))");
  EXPECT_EQ(LastError(), 0);
  Eval(R"(File.RunOnReboot(dir.."/prog", "-x"))");
  EXPECT_EQ(LastError(), 0);
  EXPECT_TRUE(m_tree.Exists("a.txt"));
  // No folder can be created under /proc, so the store cannot be written and each of the three
  // functions must fail with its own code. TearDown replaces this path again.
  lvx::sys::SetDefaultRegistryPath("/proc/none/registry.sqlite");
  Eval(R"(File.DeleteOnReboot(dir.."/a.txt"))");
  EXPECT_EQ(LastError(), 1025);
  Eval(R"(File.MoveOnReboot(dir.."/a.txt", dir.."/c.txt"))");
  EXPECT_EQ(LastError(), 1026);
  Eval(R"(File.RunOnReboot(dir.."/prog"))");
  EXPECT_EQ(LastError(), 1035);
}
