// The "Zip" library through the script engine: results, codes, callbacks and the status window.
#include <gtest/gtest.h>

#include "platform/zip/zip_read.h"
#include "platform/zip/zip_write.h"
#include "script/system/ZipProgress.h"
#include "tests/platform/zip/zip_fixture.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"

namespace {

using lvx::test::LuaTestEngine;
using namespace lvx::ziptest;

// Stands in for the visibility of the status window. It outlives each fixture, so SetUp puts it
// back to false.
bool g_statusShowing = false;

// Gives each test a small source tree and an engine. The scripts reach the tree through the Lua
// global "dir", and the engine asks the flag above whether the status window is showing.
class ZipLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(m_dir / "src/a.txt", "alpha");
    WriteFile(m_dir / "src/b.txt", std::string(40000, 'b'));
    WriteFile(m_dir / "src/sub/c.txt", "charlie");
    lua.Engine().SetGlobalString("dir", m_dir.path().string());
    g_statusShowing = false;
    lua.Engine().Services().isStatusDlgShowing = [] { return g_statusShowing; };
  }

  // Runs code and returns its results followed by the last error code.
  lvx::test::LuaResult Eval(const std::string& code) {
    auto r = lua.Eval(code + "\n");
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }
  // Reads the code the latest action left, so it has to be called before another action runs.
  int LastError() { return lua.Doc().GetLastErrorCode(); }

  // Members are destroyed in reverse order, so the engine is gone before the folder object is.
  TempDir m_dir;
  LuaTestEngine lua;
};

}  // namespace

TEST_F(ZipLibrary, AddListAndExtractWithAPassword) {
  // The third argument makes the search go into subfolders, which is how sub/c.txt gets in through
  // a pattern that names only src. The final true stores the folder path with each name.
  Eval(R"(Zip.Add(dir.."/t.zip", {dir.."\\src\\*.txt"}, true, "pw", 9, nil, true))");
  EXPECT_EQ(LastError(), 0);
  // pairs has no fixed order, so the entries are sorted before they are joined.
  auto r = Eval(R"(local t = Zip.GetContents(dir.."/t.zip")
    local keys = {} for k, v in pairs(t) do keys[#keys + 1] = k .. "=" .. v end
    table.sort(keys) return table.concat(keys, ";"))");
  EXPECT_EQ(LastError(), 0);
  // Names carry the full folder path; "/" is shown as "\".
  std::string expectedTail = "src\\sub\\c.txt";
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0].find(expectedTail), std::string::npos) << r[0];
  EXPECT_EQ(r[0].find('/'), std::string::npos) << r[0];

  // A wrong password has its own code, and the same call with the right one then succeeds.
  Eval(R"(Zip.Extract(dir.."/t.zip", {"*.txt"}, dir.."/out", true, false, "wrong"))");
  EXPECT_EQ(LastError(), 2634);
  Eval(R"(Zip.Extract(dir.."/t.zip", {"*.txt"}, dir.."/out", true, false, "pw"))");
  EXPECT_EQ(LastError(), 0);
  // With false as the fifth argument the stored folders are dropped, so src\sub\c.txt lands
  // directly in "out".
  EXPECT_EQ(ReadFile(m_dir / "out/c.txt"), "charlie");
  EXPECT_EQ(ReadFile(m_dir / "out/b.txt"), std::string(40000, 'b'));
}

TEST_F(ZipLibrary, ResultCodesOfFailures) {
  std::string error;
  ASSERT_TRUE(lvx::zip::WriteArchive(m_dir / "p.zip", {{"x.txt", Bytes("x")}}, "", &error));
  {
    // The entry is built by hand to get a name that climbs out of the target folder. Its data,
    // checksum and size agree, so the 2622 expected below comes from the name and not from damaged
    // content.
    RawEntry slip;
    slip.name = "../evil.txt";
    slip.stored = "123456789";
    slip.crc = kCheckCrc;
    slip.size = 9;
    auto bytes = BuildRawArchive({slip});
    WriteFile(m_dir / "slip.zip", std::string(bytes.begin(), bytes.end()));
  }
  // This plain file serves three rows: as a parent under which no folder can be made (2641), as an
  // archive that cannot be extracted (2622) and as one that cannot be added to (2602).
  WriteFile(m_dir / "file", "a file where a folder should be");
  // Each extraction has its own target folder, so no row sees another's files. A missing file
  // given by name yields 2617, while a pattern without matches yields 2611.
  struct Case {
    const char* code;
    int expected;
  } cases[] = {
      {R"(Zip.Extract(dir.."/none.zip", {"*.*"}, dir.."/o1"))", 2624},
      {R"(Zip.Extract(dir.."/none.zip", {"*.*"}, dir.."/file/sub"))", 2641},  // before the archive
      {R"(Zip.Extract(dir.."/slip.zip", {"*.*"}, dir.."/o2"))", 2622},
      {R"(Zip.Extract(dir.."/p.zip", {"*.none"}, dir.."/o3"))", 2625},
      {R"(Zip.Extract(dir.."/file", {"*.*"}, dir.."/o4"))", 2622},
      {R"(Zip.Add(dir.."/n.zip", {dir.."/src/missing.txt"}))", 2617},
      {R"(Zip.Add(dir.."/n.zip", {dir.."/src/*.none"}))", 2611},
      {R"(Zip.Add(dir.."/file", {dir.."/src/a.txt"}))", 2602},
      {R"(Zip.Extract(dir.."/p.zip", {"x.txt"}, dir.."/o5", true, true, "", nil))", 0},  // nil overwrite: 0
  };
  for (const Case& c : cases) {
    Eval(c.code);
    EXPECT_EQ(LastError(), c.expected) << c.code;
  }
  // From "o2" the stored name would lead to evil.txt in the parent folder. The next check covers
  // the name being shortened and written inside "o2" instead.
  EXPECT_FALSE(fs::exists(m_dir.path() / "evil.txt"));
  EXPECT_FALSE(fs::exists(m_dir.path() / "o2" / "evil.txt"));
}

TEST_F(ZipLibrary, OverwriteArgumentDecidesWhetherFilesAreReplaced) {
  std::string error;
  ASSERT_TRUE(lvx::zip::WriteArchive(m_dir / "o.zip", {{"f.txt", Bytes("from the archive")}}, "", &error));
  // The text is pasted into the call after the password, so an empty string leaves the argument
  // out altogether. Only 2 replaces the existing file; 0, 7, nil and no argument keep it, and
  // keeping it still counts as success with code 0.
  struct Case {
    const char* overwrite;
    bool replaced;
  } cases[] = {{"", false}, {", 0", false}, {", 2", true}, {", 7", false}, {", nil", false}};
  int n = 0;
  for (const Case& c : cases) {
    // Each row extracts into its own folder, o0 to o4, where the file already exists.
    const std::string out = "o" + std::to_string(n++);
    WriteFile(m_dir / (out + "/f.txt"), "already here");
    Eval("Zip.Extract(dir..'/o.zip', {'f.txt'}, dir..'/" + out + "', true, true, ''" + c.overwrite + ")");
    EXPECT_EQ(LastError(), 0) << c.overwrite;
    EXPECT_EQ(ReadFile(m_dir / (out + "/f.txt")), c.replaced ? "from the archive" : "already here")
        << c.overwrite;
  }
}

TEST_F(ZipLibrary, GetContentsKeepsPositionsAndShowsBackslashes) {
  std::string error;
  ASSERT_TRUE(lvx::zip::WriteArchive(m_dir / "f.zip", {{"a/", {}}, {"a/b.txt", Bytes("b")}}, "", &error));
  ASSERT_TRUE(lvx::zip::WriteArchive(m_dir / "e.zip", {}, "", &error));
  // Passing false leaves out the folder entry "a/" but does not renumber the rest, so a\b.txt
  // stays at position 2 and position 1 is nil. The script counts with pairs because "#" is
  // unreliable on a table with such a hole. An empty archive and a missing one both return nil;
  // only the code, 0 or 2624, tells them apart.
  struct Case {
    const char* code;
    const char* expected;
    int lastError;
  } cases[] = {
      {R"(local t = Zip.GetContents(dir.."/f.zip") return t[1], t[2])", "a\\|a\\b.txt", 0},
      {R"(local t = Zip.GetContents(dir.."/f.zip", false) local n = 0
          for k in pairs(t) do n = n + 1 end return n, t[1], t[2])",
       "1|nil|a\\b.txt", 0},
      {R"(return Zip.GetContents(dir.."/e.zip"))", "nil", 0},
      {R"(return Zip.GetContents(dir.."/none.zip"))", "nil", 2624},
  };
  for (const Case& c : cases) {
    auto r = Eval(c.code);
    std::string joined;
    for (std::size_t i = 0; i < r.size(); ++i) joined += (i ? "|" : "") + r[i];
    EXPECT_EQ(joined, c.expected) << c.code;
    EXPECT_EQ(LastError(), c.lastError) << c.code;
  }
}

TEST_F(ZipLibrary, ArgumentChecks) {
  // A required argument left out is reported by count, but an optional one passed as nil is a type
  // error. The number 1 does not pass as a boolean either. The argument is reported even though
  // x.zip was never created, so the checks come before the archive is looked for.
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"Zip.Add('x.zip')", "2 arguments required."},
      {"Zip.Add('x.zip', 'files')", "Argument 2 must be of type table."},
      {"Zip.Add('x.zip', {}, nil)", "Argument 3 must be of type boolean."},
      {"Zip.Add('x.zip', {}, false, {})", "Argument 4 must be of type string."},
      {"Zip.Add('x.zip', {}, false, '', 5, nil, 1)", "Argument 7 must be of type boolean."},
      {"Zip.Extract('x.zip', {})", "3 arguments required."},
      {"Zip.Extract('x.zip', {}, 'd', nil)", "Argument 4 must be of type boolean."},
      {"Zip.GetContents()", "1 arguments required."},
      {"Zip.GetContents('x.zip', 1)", "Argument 2 must be of type boolean."},
  };
  for (const Case& c : cases) EXPECT_TRUE(Raises(lua, c.code, c.message));
}

TEST_F(ZipLibrary, CallbacksSeeProgressAndCanStop) {
  // The callback as argument 6 with no seventh argument is called with text, percent, kind.
  auto r = Eval(R"(calls = {}
    Zip.Add(dir.."/c.zip", {dir.."/src/*.txt"}, false, "", 12, function(text, percent, kind)
      calls[#calls + 1] = type(text) .. ":" .. math.type(percent) .. ":" .. math.type(kind) .. ":" .. kind
    end)
    local minor, major = 0, 0
    for _, c in ipairs(calls) do if c:sub(-1) == "1" then minor = minor + 1 else major = major + 1 end end
    return #calls > 0, calls[1], minor > 0, major)");
  EXPECT_EQ(LastError(), 0);
  // Each recorded call ends with its kind, so the last character sorts the calls: "1" counts as
  // minor, anything else as major. The pattern takes in a.txt and b.txt without subfolders, and
  // two major calls are expected.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], "true");
  EXPECT_EQ(r[1], "string:float:integer:1");
  EXPECT_EQ(r[2], "true");
  EXPECT_EQ(r[3], "2");
  {
    // The block lets the archive go out of scope before the scripts below open c.zip again.
    int code = -1;
    auto ar = lvx::zip::Archive::Open(m_dir / "c.zip", &code);
    ASSERT_TRUE(ar);
    lvx::zip::EntryInfo info;
    ASSERT_EQ(ar->Stat(0, &info), 0);
    EXPECT_EQ(info.compressionMethod, 8);  // level 12 is 9
  }
  Eval(R"(Zip.Add(dir.."/s.zip", {dir.."/src/b.txt"}, false, "", -3))");
  {
    int code = -1;
    auto ar = lvx::zip::Archive::Open(m_dir / "s.zip", &code);
    ASSERT_TRUE(ar);
    lvx::zip::EntryInfo info;
    ASSERT_EQ(ar->Stat(0, &info), 0);
    // b.txt is 40000 equal bytes that would shrink well, so method 0, stored, can only come from
    // the level. Method 8 above is deflate.
    EXPECT_EQ(info.compressionMethod, 0);  // level -3 stores
  }

  // "reported" says whether the callback's error reaches the engine's error list. Only a returned
  // false stops the action; nil and 0 let it go on, and a value that is not a function is ignored.
  // An error in the callback stops it with 1028. "__NOREPORT__" is raised with level 0 so that Lua
  // puts no position in front and the message is exactly that text.
  struct Case {
    const char* callback;
    int expected;
    bool reported;
  } cases[] = {
      {"function() return false end", 1027, false},
      {"function() error('boom') end", 1028, true},
      {"function() error('__NOREPORT__', 0) end", 1028, false},
      {"function() return nil end", 0, false},
      {"function() return 0 end", 0, false},
      {"'not a function'", 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Cleared before each action, here and again before the extraction, so that an error found
    // afterwards belongs to that action alone.
    lua.ClearOutput();
    const std::string name = "k" + std::to_string(n++);
    Eval("Zip.Add(dir..'/" + name + ".zip', {dir..'/src/a.txt'}, false, '', 5, " + c.callback + ")");
    EXPECT_EQ(LastError(), c.expected) << c.callback;
    // An Add that was stopped leaves no archive behind.
    EXPECT_EQ(fs::exists(m_dir.path() / (name + ".zip")), c.expected == 0) << c.callback;
    EXPECT_EQ(!lua.errors().empty(), c.reported) << c.callback;
    if (c.reported && !lua.errors().empty()) {
      EXPECT_NE(lua.errors()[0].find("boom"), std::string::npos);
    }

    lua.ClearOutput();
    Eval("Zip.Extract(dir..'/c.zip', {'*.*'}, dir..'/x" + name + "', true, true, '', 2, " + c.callback + ")");
    EXPECT_EQ(LastError(), c.expected) << "Extract " << c.callback;
    EXPECT_EQ(!lua.errors().empty(), c.reported) << c.callback;
  }

  // A zip action started from a callback finds the library busy.
  r = Eval(R"(local inner
    Zip.Extract(dir.."/c.zip", {"*.*"}, dir.."/nested", true, true, "", 2, function()
      Zip.Extract(dir.."/c.zip", {"*.*"}, dir.."/nested2") inner = Application.GetLastError() return false end)
    return inner, Application.GetLastError())");
  // The inner code is saved at once, because the outer action sets its own code when it ends. The
  // inner call is refused with 2635, and the false returned after it stops the outer one with
  // 1027.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], "2635");
  EXPECT_EQ(r[1], "1027");
}

TEST_F(ZipLibrary, StatusWindowWithoutACallback) {
  // Made before the recorder is installed and while the window counts as hidden, so this archive
  // adds nothing to the log.
  Eval(R"(Zip.Add(dir.."/w.zip", {dir.."/src/*.txt"}))");
  // Replaces the StatusDlg functions with ones that log their name and value. IsCancelled returns
  // the global "cancel", which the scripts set before each run with the window showing.
  const char* recorder = R"(log = {}
    StatusDlg = StatusDlg or {}
    for _, name in ipairs({"SetTitle", "SetStatusText", "SetMessage", "SetMeterPos"}) do
      StatusDlg[name] = function(v) log[#log + 1] = name .. "=" .. tostring(v) end
    end
    StatusDlg.IsCancelled = function() log[#log + 1] = "IsCancelled" return cancel end)";
  Eval(recorder);

  // Hidden: nothing is called and the operation completes.
  auto r = Eval(R"(Zip.Extract(dir.."/w.zip", {"*.*"}, dir.."/h") return #log)");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(LastError(), 0);

  g_statusShowing = true;
  r = Eval(R"(cancel = false log = {}
    Zip.Extract(dir.."/w.zip", {"a.txt"}, dir.."/s", true, false, "", 2) return table.concat(log, "|"))");
  EXPECT_EQ(LastError(), 0);
  // A find result of 0 means the log starts with this text: the title comes first, then the
  // message.
  EXPECT_EQ(r[0].find("SetTitle=Extracting|SetMessage=Extracting: "), 0u) << r[0];
  EXPECT_NE(r[0].find("SetStatusText="), std::string::npos) << r[0];
  // The percentage is a Lua number (a float), as the callbacks receive it.
  EXPECT_NE(r[0].find("SetMeterPos=100.0|IsCancelled"), std::string::npos) << r[0];

  r = Eval(R"(cancel = false log = {}
    Zip.Add(dir.."/w2.zip", {dir.."/src/a.txt"}) return log[1], log[2])");
  EXPECT_EQ(r[0], "SetTitle=Zipping");
  // Adding shows the path of the source file, so the message starts with the test folder.
  EXPECT_NE(r[1].find("SetMessage=" + m_dir.path().string()), std::string::npos) << r[1];

  // Cancel pressed: 1027 at the first step; errors inside StatusDlg functions are ignored.
  r = Eval(R"(cancel = true log = {} StatusDlg.SetTitle = function() error("ignored") end
    Zip.Extract(dir.."/w.zip", {"*.*"}, dir.."/c") return #log)");
  EXPECT_EQ(LastError(), 1027);
  // The failing SetTitle logs nothing, which leaves three entries. SetStatusText is missing from
  // them, so cancelling takes effect before it is called.
  EXPECT_EQ(r[0], "3");  // SetMessage, SetMeterPos, IsCancelled
  EXPECT_TRUE(lua.errors().empty());
}

TEST_F(ZipLibrary, StatusWindowShortensLongEntryNames) {
  // The name has 69 characters, more than the 55 allowed below, so it has to be shortened.
  const std::string longName = "docs/first folder/second folder/third folder/fourth folder/report.txt";
  std::string error;
  ASSERT_TRUE(lvx::zip::WriteArchive(m_dir / "long.zip", {{longName, Bytes("r")}}, "", &error));
  g_statusShowing = true;
  // Empty messages are skipped so that messages[1] is the first one with text.
  auto r = Eval(R"(messages = {}
    StatusDlg = StatusDlg or {}
    StatusDlg.SetMessage = function(m) if m ~= "" then messages[#messages + 1] = m end end
    Zip.Extract(dir.."/long.zip", {"*.*"}, dir.."/long") return messages[1])");
  EXPECT_EQ(LastError(), 0);
  ASSERT_EQ(r.size(), 1u);
  const std::string prefix = "Extracting: ";
  // rfind with position 0 looks only at the start, so this checks that the message begins with the
  // prefix.
  ASSERT_EQ(r[0].rfind(prefix, 0), 0u) << r[0];
  const std::string shown = r[0].substr(prefix.size());
  EXPECT_LE(shown.size(), 55u) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  // The last ten characters are the whole of "report.txt": shortening may cut the folders but must
  // keep the file name.
  EXPECT_EQ(shown.substr(shown.size() - 10), "report.txt") << shown;
}
