// Start-up of the runtime on real data files made by the project writer.

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/project/ArchivePassword.h"
#include "engine/ErrorReport.h"
#include "core/app/RuntimeApp.h"
#include "core/app/RuntimeAppService.h"
#include "core/document/RuntimeDoc.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/LuaTestEngine.h"

using lvx::test::ProjectWriter;
using lvx::test::TempDir;

namespace {

class RuntimeAppTest : public ::testing::Test {
 protected:
  // The error box handed down to the application and the documents of a test.
  ErrorReporter Reporter() {
    return [this](std::string_view caption, std::string_view text, std::string_view file) {
      m_errors.push_back(std::string(caption) + ": " + std::string(text));
      m_files.emplace_back(file);
    };
  }
  CRuntimeServices Services() {
    CRuntimeServices services = lvx::test::TestServices();
    services.script.reportError = Reporter();
    return services;
  }

  // An executable named name in the temporary folder (the file itself need not exist).
  std::string Exe(const std::string& name = "Run") const { return m_dir.Path() + "/" + name; }

  void WriteProject(ProjectWriter& writer, const std::string& relative) {
    std::string error;
    ASSERT_TRUE(writer.Write(m_dir.Make(relative), &error)) << error;
  }

  bool Start(CRuntimeApp& app, const std::string& exe) {
    app.SetErrorReporter(Reporter());
    app.SetExecutablePath(exe);
    app.SetCommandLine({exe});
    return app.InitInstance();
  }

  TempDir m_dir;
  std::vector<std::string> m_errors;
  std::vector<std::string> m_files;  // the data file of each report
};

TEST_F(RuntimeAppTest, ReadsTheWindowSettingsOfTheProject) {
  ProjectWriter writer;
  writer.m_header.m_runMode = 2;
  writer.m_info.m_title = "My Caf\xC3\xA9";
  writer.m_info.SetPageWidth(1024);
  writer.m_info.SetPageHeight(768);
  writer.m_info.m_windowStyle = 1;
  writer.m_info.m_resizable = 1;
  writer.m_info.m_useSkin = 1;
  writer.m_info.m_skinFile = "skin.ini";
  writer.m_info.m_skinSettingsName = "Main";
  writer.m_info.m_useCustomIcon = 1;
  writer.m_info.m_iconFile = "app.ico";
  writer.m_info.m_trayMode = 2;
  writer.m_info.m_dragByPage = 0;
  writer.m_info.m_alwaysOnTop = 1;
  writer.m_info.m_firstPageName = "Intro";
  WriteProject(writer, "Lumivex/Run.cdd");

  CRuntimeApp app;
  ASSERT_TRUE(Start(app, Exe())) << (m_errors.empty() ? "" : m_errors[0]);
  EXPECT_TRUE(m_errors.empty());
  EXPECT_EQ(app.m_dataFilePath, m_dir.Path() + "/Lumivex/Run.cdd");
  EXPECT_EQ(app.m_openPath, app.m_dataFilePath);
  EXPECT_EQ(app.m_windowTitle, "My Caf\xC3\xA9");
  EXPECT_EQ(app.m_pageWidth, 1024);
  EXPECT_EQ(app.m_pageHeight, 768);
  EXPECT_EQ(app.m_runMode, 2);
  EXPECT_FALSE(app.m_hasCaption);
  EXPECT_TRUE(app.m_hasBorder);
  EXPECT_TRUE(app.m_resizable);
  EXPECT_FALSE(app.m_fullScreen);
  EXPECT_EQ(app.m_useSkin, 1);
  EXPECT_EQ(app.m_skinFile, "skin.ini");
  EXPECT_EQ(app.m_skinSettingsName, "Main");
  EXPECT_EQ(app.m_useCustomIcon, 1);
  EXPECT_EQ(app.m_iconFile, "app.ico");
  EXPECT_EQ(app.m_trayMode, 2);
  EXPECT_EQ(app.m_dragWindowByPage, 0);
  EXPECT_EQ(app.m_alwaysOnTop, 1);
  EXPECT_EQ(app.m_firstPageName, "Intro");
}

// Start-up reads the project stream once, before the window system's application object, to
// learn whether the project holds web pages (the web engine's settings must come before it).
TEST_F(RuntimeAppTest, TheProjectStreamReadAheadServesStartUpAndTellsOfWebPages) {
  ProjectWriter plain;
  plain.m_info.m_title = "Ahead";
  // A stream that names the web page object's class after the head (as a page holding one does).
  ProjectWriter web;
  web.m_info.m_title = "Web";
  web.m_projectStreamOverride = web.ProjectHeadStream();
  const std::vector<std::uint8_t> tag = lvx::test::ByteBuilder().NewClass("CLumivexWebObject").Bytes();
  web.m_projectStreamOverride.insert(web.m_projectStreamOverride.end(), tag.begin(), tag.end());
  ProjectWriter locked;
  locked.m_password = std::string(58, 'x') + "\n";
  struct Case {
    const char* what;
    ProjectWriter* writer;  // null: no data file
    bool readAhead;
    bool web;
    std::string error;  // what InitInstance reports
  };
  const Case cases[] = {
      {"a project without web pages", &plain, true, false, ""},
      {"a project with a web page", &web, true, true, ""},
      {"no data file: reported by the start, not the read ahead", nullptr, false, false, CRuntimeApp::kNoDataFile},
      {"a stream that does not open", &locked, false, false, CRuntimeApp::kExtractFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.writer) {
      std::string error;
      ASSERT_TRUE(c.writer->Write(dir.Make("Run.cdd"), &error)) << error;
    }
    m_errors.clear();
    CRuntimeApp app;
    app.SetErrorReporter(Reporter());
    app.SetExecutablePath(dir.Path() + "/Run");
    EXPECT_EQ(app.PreReadProject(), c.readAhead);
    EXPECT_EQ(app.ProjectHoldsWebObjects(), c.web);
    EXPECT_TRUE(m_errors.empty());
    // The stream read ahead is the one the start reads: the file is not read again.
    if (c.readAhead) std::ofstream(dir.Path() + "/Run.cdd", std::ios::trunc) << "no longer a zip archive";
    EXPECT_EQ(app.InitInstance(), c.error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(app.m_windowTitle, c.writer->m_info.m_title);
      EXPECT_TRUE(m_errors.empty());
    } else {
      ASSERT_EQ(m_errors.size(), 1u);
      EXPECT_EQ(m_errors[0].rfind("Run: " + c.error, 0), 0u) << m_errors[0];
    }
  }
}

TEST_F(RuntimeAppTest, WindowStyleFlags) {
  struct Case {
    int style;
    bool caption, border, resizable, fullScreen;
  };
  const std::vector<Case> cases = {
      {0, true, true, true, false},   {1, false, true, true, false},   {2, false, false, false, false},
      {3, false, false, false, true}, {4, false, false, false, false}, {7, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ProjectWriter writer;
    writer.m_info.m_windowStyle = c.style;
    writer.m_info.m_resizable = 1;
    WriteProject(writer, "Run.cdd");
    CRuntimeApp app;
    ASSERT_TRUE(Start(app, Exe()));
    EXPECT_EQ(app.m_hasCaption, c.caption);
    EXPECT_EQ(app.m_hasBorder, c.border);
    EXPECT_EQ(app.m_resizable, c.resizable);
    EXPECT_EQ(app.m_fullScreen, c.fullScreen);
  }
}

TEST_F(RuntimeAppTest, DataFileLookup) {
  ProjectWriter inFolder;
  inFolder.m_info.m_title = "in Lumivex";
  WriteProject(inFolder, "Lumivex/Run.cdd");
  ProjectWriter beside;
  beside.m_info.m_title = "beside";
  WriteProject(beside, "Run.cdd");
  WriteProject(beside, "Other.cdd");

  {  // The "Lumivex" folder wins over the file beside the executable.
    CRuntimeApp app;
    ASSERT_TRUE(Start(app, Exe("Run")));
    EXPECT_EQ(app.m_windowTitle, "in Lumivex");
  }
  {  // The name follows the executable; an extension of it is dropped.
    CRuntimeApp app;
    ASSERT_TRUE(Start(app, Exe("Other.bin")));
    EXPECT_EQ(app.m_windowTitle, "beside");
    EXPECT_EQ(app.GetExecutableTitle(), "Other");
  }
  {  // An argument naming another data file is not a file to open: Run opens its own.
    CRuntimeApp app;
    app.SetExecutablePath(Exe("Run"));
    app.SetCommandLine({Exe("Run"), m_dir.Path() + "/Other.cdd", "Other.cdd"});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_dataFilePath, m_dir.Path() + "/Lumivex/Run.cdd");
    EXPECT_EQ(app.m_windowTitle, "in Lumivex");
  }
  {  // Folder and file names as the authoring side wrote them, found without regard to case.
    std::filesystem::rename(m_dir.Path() + "/Lumivex", m_dir.Path() + "/LUMIVEX");
    std::filesystem::rename(m_dir.Path() + "/LUMIVEX/Run.cdd", m_dir.Path() + "/LUMIVEX/run.CDD");
    CRuntimeApp app;
    ASSERT_TRUE(Start(app, Exe("Run")));
    EXPECT_EQ(app.m_windowTitle, "in Lumivex");
  }
  EXPECT_TRUE(m_errors.empty());
}

TEST_F(RuntimeAppTest, StartUpFailures) {
  const std::string notZip = "this is not a zip archive";
  ProjectWriter good;
  const auto stream = good.ProjectHeadStream();

  struct Case {
    const char* name;
    std::function<void(ProjectWriter&)> setUp;
    bool writeFile;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no data file", [](ProjectWriter&) {}, false, CRuntimeApp::kNoDataFile},
      {"not a zip", [](ProjectWriter&) {}, true, CRuntimeApp::kNoDirectory},
      {"no project entry", [](ProjectWriter& w) { w.m_writeProjectEntry = false; }, true, CRuntimeApp::kNoProjectEntry},
      {"wrong password", [](ProjectWriter& w) { w.m_password.assign(58, 'x').append("\n"); }, true,
       CRuntimeApp::kExtractFailed},
      {"truncated stream",
       [&](ProjectWriter& w) { w.m_projectStreamOverride.assign(stream.begin(), stream.begin() + 40); }, true,
       std::string(CRuntimeApp::kProjectDamaged) + " unexpected end of archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string exe = dir.Path() + "/Run";
    if (c.writeFile) {
      if (std::string(c.name) == "not a zip") {
        std::ofstream(dir.Make("Run.cdd")) << notZip;
      } else {
        ProjectWriter writer;
        c.setUp(writer);
        std::string error;
        ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Run.cdd"), &error)) << error;
      }
    }
    m_errors.clear();
    m_files.clear();
    CRuntimeApp app;
    EXPECT_FALSE(Start(app, exe));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].rfind("Run: " + c.expected, 0), 0u) << m_errors[0];
    if (!c.writeFile) {  // the places it looked at, in order
      EXPECT_NE(m_errors[0].find(dir.Path() + "/Lumivex/Run.cdd\n  " + dir.Path() + "/Run.cdd"), std::string::npos)
          << m_errors[0];
      EXPECT_EQ(m_files[0], "");
    } else {
      // The box keeps the text; the data file goes with it for the line on standard error.
      EXPECT_EQ(m_files[0], app.m_dataFilePath);
      EXPECT_EQ(m_errors[0].find(app.m_dataFilePath), std::string::npos) << m_errors[0];
    }
  }
}

// `lumivex PATH/TO/Name.cdd`: the file given is opened, not one found by the program's name,
// even where one lies in the place looked at first; a file given that is not there is the one
// the message names.
TEST_F(RuntimeAppTest, ADataFileGivenIsOpenedInsteadOfOneFoundByName) {
  ProjectWriter byName;
  byName.m_info.m_title = "found by name";
  WriteProject(byName, "Lumivex/Run.cdd");
  ProjectWriter given;
  given.m_info.m_title = "given";
  WriteProject(given, "Run.cdd");
  {
    CRuntimeApp app;
    app.SetDataFile(m_dir.Path() + "/Run.cdd");
    ASSERT_TRUE(Start(app, Exe()));
    EXPECT_EQ(app.m_windowTitle, "given");
    EXPECT_EQ(app.m_dataFilePath, m_dir.Path() + "/Run.cdd");
  }
  m_errors.clear();
  CRuntimeApp app;
  app.SetDataFile(m_dir.Path() + "/Other.cdd");
  EXPECT_FALSE(Start(app, Exe()));
  ASSERT_EQ(m_errors.size(), 1u);
  EXPECT_EQ(m_errors[0], std::string("Run: ") + CRuntimeApp::kNoDataFile + "\nLooked for:\n  " + m_dir.Path() +
                             "/Other.cdd");
}

TEST_F(RuntimeAppTest, CommandLineArguments) {
  CRuntimeApp app;
  CRuntimeAppService service(app);
  // The program's own path contains "/x" and "/y"; it is not searched.
  app.SetCommandLine({"/opt/xapp/y/run", "other.cdd", "/X:100", "/y:20", "/x:5"});
  EXPECT_EQ(FindCommandLineArg(service.GetCommandLine(), "/x"), "/X:100");
  EXPECT_EQ(FindCommandLineArg(service.GetCommandLine(), "/Y"), "/y:20");
  EXPECT_EQ(FindCommandLineArg(service.GetCommandLine(), "SFXSOURCE"), "");
  app.SetCommandLine({"/opt/xapp/run"});
  EXPECT_EQ(FindCommandLineArg(service.GetCommandLine(), "/x"), "");
}

TEST_F(RuntimeAppTest, SourceMediaAndExitCode) {
  ProjectWriter writer;
  WriteProject(writer, "Run.cdd");
  CRuntimeApp app;
  CRuntimeAppService service(app);
  EXPECT_FALSE(service.IsSourceMediaPresent());  // no data file found yet
  SetProcessExitCode(9);
  ASSERT_TRUE(Start(app, Exe()));
  EXPECT_EQ(app.ExitInstance(), 0);  // start-up clears it
  EXPECT_TRUE(service.IsSourceMediaPresent());
  std::filesystem::remove(app.m_dataFilePath);
  EXPECT_FALSE(service.IsSourceMediaPresent());
  SetProcessExitCode(3);  // as "Application.Exit" stores it
  EXPECT_EQ(app.ExitInstance(), 3);
  SetProcessExitCode(0);
}

TEST_F(RuntimeAppTest, SoundStartTriesThreeOutputsThenRunsSilently) {
  ProjectWriter writer;
  writer.m_info.m_bgMusic.m_tracks = {"music.ogg"};  // a project that plays sound from the start
  WriteProject(writer, "Run.cdd");
  struct Case {
    int workingOutput;  // -1: none works
    std::vector<std::string> expectedCalls;
    bool available;
  };
  const std::vector<Case> cases = {
      {0, {"init 0 44100 11 0"}, true},
      {1, {"init 0 44100 11 0", "close", "init 1 44100 11 0"}, true},
      {2, {"init 0 44100 11 0", "close", "init 1 44100 11 0", "close", "init 2 44100 11 0"}, true},
      {-1,
       {"init 0 44100 11 0", "close", "init 1 44100 11 0", "close", "init 2 44100 11 0", "close"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workingOutput);
    std::vector<std::string> calls;
    SoundLibrary sound;
    sound.init = [&](int output, int rate, int channels, unsigned flags) {
      calls.push_back("init " + std::to_string(output) + " " + std::to_string(rate) + " " +
                      std::to_string(channels) + " " + std::to_string(flags));
      return output == c.workingOutput;
    };
    sound.close = [&] { calls.push_back("close"); };
    {
      CRuntimeApp app;
      app.SetSoundLibrary(sound);
      ASSERT_TRUE(Start(app, Exe()));  // no sound never ends start-up
      app.SettleSoundStart(false);     // the start begun by start-up ends; nothing starts anew
      EXPECT_EQ(calls, c.expectedCalls);
      EXPECT_EQ(app.m_soundAvailable, c.available);
      calls.clear();
      EXPECT_EQ(app.ExitInstance(), 0);
      // Exit closes a started library once.
      EXPECT_EQ(calls, c.available ? std::vector<std::string>{"close"} : std::vector<std::string>{});
      calls.clear();
      app.ExitInstance();
    }
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_TRUE(m_errors.empty());  // nothing is shown either way
  CRuntimeApp withoutLibrary;
  ASSERT_TRUE(Start(withoutLibrary, Exe()));
  withoutLibrary.SettleSoundStart(false);
  EXPECT_FALSE(withoutLibrary.m_soundAvailable);
}

// A project that plays no sound starts none at start-up: the library is started at the first
// question about sound that needs the answer, once, and a question that may not start it
// (the built-in variable) answers as before a start.
TEST_F(RuntimeAppTest, ASilentProjectStartsSoundAtItsFirstUse) {
  ProjectWriter writer;
  WriteProject(writer, "Run.cdd");
  for (const bool works : {true, false}) {
    SCOPED_TRACE(works);
    std::vector<std::string> calls;
    SoundLibrary sound;
    sound.init = [&](int output, int, int, unsigned) {
      calls.push_back("init " + std::to_string(output));
      return works;
    };
    sound.close = [&] { calls.push_back("close"); };
    CRuntimeApp app;
    app.SetSoundLibrary(sound);
    ASSERT_TRUE(Start(app, Exe()));
    app.SettleSoundStart(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(app.PeekSoundAvailable());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(app.IsSoundAvailable(), works);
    EXPECT_EQ(calls.front(), "init 0");
    const std::size_t made = calls.size();
    EXPECT_EQ(app.IsSoundAvailable(), works);  // once
    EXPECT_EQ(app.PeekSoundAvailable(), works);
    EXPECT_EQ(calls.size(), made);
    // The document's open of a project that plays sound starts it there.
    CRuntimeApp other;
    other.SetSoundLibrary(sound);
    ASSERT_TRUE(Start(other, Exe()));
    calls.clear();
    other.SettleSoundStart(true);
    EXPECT_EQ(calls.front(), "init 0");
    other.ExitInstance();
  }
  // Without a sound library there is never sound, and nothing claims there is.
  CRuntimeApp withoutLibrary;
  ASSERT_TRUE(Start(withoutLibrary, Exe()));
  EXPECT_FALSE(withoutLibrary.PeekSoundAvailable());
  EXPECT_FALSE(withoutLibrary.IsSoundAvailable());
}

TEST_F(RuntimeAppTest, SoundStartedAheadRunsBesideStartUpAndIsAwaited) {
  ProjectWriter writer;
  WriteProject(writer, "Run.cdd");
  for (const bool works : {true, false}) {
    SCOPED_TRACE(works);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> inits{0}, closes{0};
    SoundLibrary sound;
    sound.init = [&, released](int, int, int, unsigned) {
      ++inits;
      released.wait();  // an output that takes its time
      return works;
    };
    sound.close = [&] { ++closes; };
    CRuntimeApp app;
    app.SetSoundLibrary(sound);
    app.BeginSoundStart();
    // Start-up goes on while the first output is still being tried, and does not start sound again.
    ASSERT_TRUE(Start(app, Exe()));
    release.set_value();
    EXPECT_EQ(app.IsSoundAvailable(), works);
    EXPECT_EQ(inits.load(), works ? 1 : CRuntimeApp::kSoundOutputs);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(closes.load(), works ? 1 : CRuntimeApp::kSoundOutputs);  // a started library is closed at exit
  }
}

// The document's open of a data file that start-up found: every failure shows its text and
// ends the open before any script of the project runs.
TEST_F(RuntimeAppTest, DocumentOpenFailures) {
  ProjectWriter good;
  const auto head = good.ProjectHeadStream();
  auto withPageCount = [&](std::int32_t count) {
    std::vector<std::uint8_t> s = head;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    return s;
  };
  struct Case {
    const char* name;
    std::function<void(ProjectWriter&)> setUp;
    std::string expected;  // empty: the open succeeds
  };
  const std::vector<Case> cases = {
      {"no project entry", [](ProjectWriter& w) { w.m_writeProjectEntry = false; }, CRuntimeApp::kNoProjectEntry},
      {"wrong password", [](ProjectWriter& w) { w.m_password = std::string(58, 'x') + "\n"; },
       CRuntimeApp::kExtractFailed},
      {"project stream cut short",
       [&](ProjectWriter& w) { w.m_projectStreamOverride.assign(head.begin(), head.begin() + 40); },
       std::string(CRuntimeDoc::kProjectDamagedText) + " unexpected end of archive"},
      {"page count above 2500", [&](ProjectWriter& w) { w.m_projectStreamOverride = withPageCount(2501); },
       CRuntimeDoc::kProjectDamagedText},
      {"page count below 0", [&](ProjectWriter& w) { w.m_projectStreamOverride = withPageCount(-1); },
       CRuntimeDoc::kProjectDamagedText},
      {"no detect entry", [](ProjectWriter& w) { w.m_writeDetectEntry = false; }, CRuntimeDoc::kNoDetectEntryText},
      {"damaged detect entry",
       [](ProjectWriter& w) {
         w.m_writeDetectEntry = false;
         w.m_extraEntries.push_back({"_detect.dat", {1, 0, 0, 0, 0xFF}, true});
       },
       CRuntimeDoc::kDetectExtractText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ProjectWriter writer;
    writer.m_header.m_startupScript = "ran = true";
    c.setUp(writer);
    std::string error;
    ASSERT_TRUE(writer.Write(dir.Make("Run.cdd"), &error)) << error;
    m_errors.clear();
    CRuntimeDoc doc{Services()};
    EXPECT_FALSE(doc.OnNewDocument(dir.Path() + "/Run.cdd"));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].rfind("Lumivex: " + c.expected, 0), 0u) << m_errors[0];
    EXPECT_FALSE(doc.GetScriptEngine().GetGlobalBoolean("ran"));
  }
}

TEST_F(RuntimeAppTest, DamagedFontDataIsReportedAndTheOpenGoesOn) {
  TempDir dir;
  ProjectWriter writer;
  writer.m_info.m_globals.m_script = "ran = true";
  writer.m_extraEntries.push_back({"_fonts.dat", {9, 0, 0, 0, 0xFF, 0xFF}, true});
  ASSERT_TRUE(writer.Write(dir.Make("Run.cdd")));
  CRuntimeDoc doc{Services()};
  EXPECT_TRUE(doc.OnNewDocument(dir.Path() + "/Run.cdd"));
  EXPECT_TRUE(doc.GetScriptEngine().GetGlobalBoolean("ran"));
  ASSERT_FALSE(m_errors.empty());
  EXPECT_EQ(m_errors.back(), std::string("Lumivex: ") + CRuntimeDoc::kFontDataText);
}

TEST(ArchivePasswordTest, FiftyEightPrintableCharactersAndALineFeed) {
  const std::string_view password = GetArchivePassword();
  ASSERT_EQ(password.size(), 59u);
  EXPECT_EQ(password.back(), '\n');
  for (char c : password.substr(0, 58)) EXPECT_TRUE(c > ' ' && c <= '~');
}

TEST(ErrorReportTest, WithoutABoxOneLineGoesToStandardError) {
  struct Case {
    const char* text;
    const char* file;
    const char* line;
  } cases[] = {
      {"Error: Could not find data file.", "", "Run: Error: Could not find data file.\n"},
      {"Failed to extract project file to memory.", "/p/Lumivex/Run.cdd",
       "Run: /p/Lumivex/Run.cdd: Failed to extract project file to memory.\n"},
      {"Error: Could not find data file.\nLooked for:\n  /p/Run.cdd", "",
       "Run: Error: Could not find data file. Looked for:   /p/Run.cdd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    ReportError(ErrorReporter{}, "Run", c.text, c.file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
  // A box of caption and text, and one that takes the file too.
  std::string shown;
  ReportError([&](std::string_view caption, std::string_view text) { shown = std::string(caption) + "|" + std::string(text); },
              "Run", "x", "/p/Run.cdd");
  EXPECT_EQ(shown, "Run|x");
  ReportError([&](std::string_view caption, std::string_view text, std::string_view file) {
    shown = std::string(caption) + "|" + std::string(text) + "|" + std::string(file);
  }, "Run", "x", "/p/Run.cdd");
  EXPECT_EQ(shown, "Run|x|/p/Run.cdd");
}

}  // namespace
