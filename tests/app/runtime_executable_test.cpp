// Runs the real executable on data files written in the test, without a display.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "objects/media/PDFObject.h"
#include "objects/media/VideoObject.h"
#include "objects/media/WebObject.h"
#include "platform/sys/registry_store.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/media_fixtures.h"

using lvx::test::ProjectWriter;
using lvx::test::TempDir;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string errors;
};

// The executable linked into dir under the project's name, run with the offscreen platform.
// The run keeps its registry store and data folder inside dir, and plays into SDL's silent
// output.
RunResult RunProject(const TempDir& dir, const std::string& name, const std::string& args = "",
                     const std::string& env = "SDL_AUDIODRIVER=dummy") {
  const std::string exe = dir.Path() + "/" + name;
  std::filesystem::remove(exe);
  std::filesystem::create_symlink(std::string(LVX_BINARY_DIR) + "/app/lumivex", exe);
  const std::string errFile = dir.Path() + "/stderr.txt";
  const std::string command =
      "QT_QPA_PLATFORM=offscreen LUMIVEX_REGISTRY='" + dir.Path() + "/registry.sqlite' XDG_DATA_HOME='" +
      dir.Path() + "/data' " + env + " timeout 150 '" + exe + "' " + args + " >/dev/null 2>'" + errFile + "'";
  RunResult result;
  const int status = std::system(command.c_str());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  result.errors = text.str();
  return result;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two pages whose events write their order to trace.txt beside the executable; the second
// page's "On Show" ends the run with code 7.
void TwoPageProject(ProjectWriter& writer) {
  auto append = [](const std::string& what) {
    return "local f = io.open(_SourceFolder .. '/trace.txt', 'a'); f:write('" + what + ";'); f:close()";
  };
  writer.m_header.m_startupScript = append("Startup");
  writer.m_info.m_globals.m_script = append("Globals");
  writer.m_info.FindEvent("On Startup")->SetScript(append("On Startup"));
  writer.m_info.FindEvent("On Shutdown")->SetScript(append("On Shutdown"));
  for (const char* name : {"Intro", "Main"}) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = name;
    for (const char* e : {"On Preload", "On Show", "On Close"})
      page->FindEvent(e)->SetScript(append(std::string(name) + " " + e));
    writer.m_pages.push_back(std::move(page));
  }
  // The first page moves on by its timer; the second ends the run.
  auto* intro = static_cast<CLumivexMenuPage*>(writer.m_pages[0].get());
  intro->FindEvent("On Show")->SetScript(append("Intro On Show") + "; Page.StartTimer(50, 3)");
  intro->FindEvent("On Timer")->SetScript(append("tick ' .. e_ID .. '") + "; Page.Jump('Main')");
  auto* main = static_cast<CLumivexMenuPage*>(writer.m_pages[1].get());
  main->FindEvent("On Show")->SetScript(append("Main On Show") + "; Application.Exit(7)");
}

TEST(RuntimeExecutable, RunsTheProjectAndExitsWithTheScriptsCode) {
  TempDir dir;
  ProjectWriter writer;
  TwoPageProject(writer);
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  const RunResult run = RunProject(dir, "Demo");
  EXPECT_EQ(run.exitCode, 7) << run.errors;
  EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"),
            "Startup;Globals;On Startup;Intro On Preload;Intro On Show;tick 3;Intro On Close;Main On Preload;"
            "Main On Show;Main On Close;On Shutdown;");
}

// Before the main window exists, "Application.Exit" keeps its code for the end of the run and
// the script goes on; "Application.Exit()" without a number keeps the code stored before.
TEST(RuntimeExecutable, ExitBeforeTheMainWindowKeepsItsCodeAndTheRunGoesOn) {
  TempDir dir;
  ProjectWriter writer;
  auto append = [](const std::string& what) {
    return "local f = io.open(_SourceFolder .. '/trace.txt', 'a'); f:write('" + what + ";'); f:close()";
  };
  writer.m_header.m_startupScript = "Application.Exit(5.9)\n" + append("Startup goes on");
  writer.m_info.m_globals.m_script = "Application.Exit()\n" + append("Globals goes on");
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Only";
  page->FindEvent("On Show")->SetScript(append("On Show") + "\nApplication.Exit('x')\n" + append("never"));
  writer.m_pages.push_back(std::move(page));
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  const RunResult run = RunProject(dir, "Demo");
  EXPECT_EQ(run.exitCode, 5) << run.errors;
  EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"), "Startup goes on;Globals goes on;On Show;");
}

TEST(RuntimeExecutable, StartUpCarriesOutScheduledWorkAndStartsSound) {
  TempDir dir;
  // A project that replaces its own data file at the next start: the new one is in place
  // before the data file is looked up.
  ProjectWriter old;
  old.m_header.m_startupScript = "Application.Exit(3)";
  std::string error;
  ASSERT_TRUE(old.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  ProjectWriter replacement;
  replacement.m_header.m_startupScript =
      "local f = io.open(_SourceFolder .. '/trace.txt', 'w'); f:write(tostring(_SoundInitialized)); f:close()";
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Only";
  page->FindEvent("On Show")->SetScript("Application.Exit(5)");
  replacement.m_pages.push_back(std::move(page));
  ASSERT_TRUE(replacement.Write(dir.Make("update/Demo.cdd"), &error)) << error;
  {
    lvx::sys::SetDefaultRegistryPath(dir.Path() + "/registry.sqlite");
    CKTReboot reboot;
    ASSERT_TRUE(reboot.MoveOnReboot(dir.Path() + "/update/Demo.cdd", dir.Path() + "/Lumivex/Demo.cdd"));
    lvx::sys::SetDefaultRegistryPath("");
  }
  const RunResult run = RunProject(dir, "Demo");
  EXPECT_EQ(run.exitCode, 5) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/update/Demo.cdd"));
  EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"), "true");  // SDL's silent output opened

  // No output opens (an unknown first choice, no sound server, no sound card configured): the
  // run goes on without sound and says nothing about it.
  const RunResult silent = RunProject(
      dir, "Demo", "", "SDL_AUDIODRIVER=none-such PULSE_SERVER=/nonexistent ALSA_CONFIG_PATH=/dev/null");
  EXPECT_EQ(silent.exitCode, 5) << silent.errors;
  EXPECT_EQ(silent.errors.find("Demo:"), std::string::npos) << silent.errors;
  EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"), "false");
}

// A dialog preview (a project stored with run mode 3 whose first page names a dialog): the
// dialog runs modally over the main window with its events, and its close ends the program;
// neither the project's start-up events nor a page run. Without the dialog, the message says so.
TEST(RuntimeExecutable, ADialogPreviewRunsItsDialogAndEndsWithIt) {
  auto append = [](const std::string& what) {
    return "local f = io.open(_SourceFolder .. '/trace.txt', 'a'); f:write('" + what + ";'); f:close()";
  };
  struct Case {
    const char* firstPage;
    const char* trace;
    const char* message;
  } cases[] = {
      {"Settings", "Settings On Preload;Settings On Show;Settings On Close;", ""},
      {"Missing", "", "Error showing dialog preview. Dialog not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstPage);
    TempDir dir;
    ProjectWriter writer;
    writer.m_header.m_runMode = 3;
    writer.m_info.m_firstPageName = c.firstPage;
    writer.m_info.FindEvent("On Startup")->SetScript(append("On Startup"));
    writer.m_info.FindEvent("On Shutdown")->SetScript(append("On Shutdown"));
    // A page of the dialog's name, which a preview does not show.
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Settings";
    page->FindEvent("On Show")->SetScript(append("page On Show"));
    writer.m_pages.push_back(std::move(page));
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Settings";
    dialog->FindEvent("On Preload")->SetScript(append("Settings On Preload"));
    dialog->FindEvent("On Show")->SetScript(append("Settings On Show") + "; DialogEx.Close(4)");
    dialog->FindEvent("On Close")->SetScript(append("Settings On Close"));
    writer.m_dialogs.push_back(std::move(dialog));
    std::string error;
    ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
    const RunResult run = RunProject(dir, "Demo");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"), c.trace);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

TEST(RuntimeExecutable, FailedOpensEndStartUpWithTheirMessage) {
  struct Case {
    const char* name;
    void (*setUp)(ProjectWriter&);
    const char* message;
  } cases[] = {
      {"no detect file", [](ProjectWriter& w) { w.m_writeDetectEntry = false; },
       "Failed to find detect file in archive."},
      {"unknown object class",
       [](ProjectWriter& w) {
         // A page whose object list names a class this runtime does not have.
         auto page = std::make_unique<CLumivexMenuPage>();
         page->m_name = "P";
         w.m_pages.push_back(std::move(page));
         w.m_projectStreamOverride = w.ProjectStream();
         // Page record ends with two empty lists (events, objects): turn the object count into 1
         // followed by a new-class tag, just before the dialog list and the reserved int.
         auto& s = w.m_projectStreamOverride;
         const std::size_t objectCount = s.size() - 2 - 4 - 2;
         std::vector<std::uint8_t> tail = {1, 0, 0xFF, 0xFF, 1, 0, 12, 0};
         const std::string cls = "CLumivexOrbX";
         tail.insert(tail.end(), cls.begin(), cls.end());
         s.resize(objectCount);
         s.insert(s.end(), tail.begin(), tail.end());
       },
       "Failed to read project file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ProjectWriter writer;
    TwoPageProject(writer);
    c.setUp(writer);
    std::string error;
    ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
    const RunResult run = RunProject(dir, "Demo");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    if (std::string(c.name) == "unknown object class") {
      EXPECT_NE(run.errors.find("CLumivexOrbX"), std::string::npos) << run.errors;
    }
    // Nothing of the project ran.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/trace.txt"));
  }
}

TEST(RuntimeExecutable, MissingOrDamagedDataFileAndMissingDisplay) {
  TempDir dir;
  RunResult run = RunProject(dir, "Nothing");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("Error: Could not find data file."), std::string::npos) << run.errors;
  // Where it looked, in order, and the name it went by (the message is one line here).
  const std::size_t first = run.errors.find("Looked for:");
  const std::size_t inFolder = run.errors.find(dir.Path() + "/Lumivex/Nothing.cdd", first);
  const std::size_t beside = run.errors.find(dir.Path() + "/Nothing.cdd", inFolder);
  EXPECT_NE(first, std::string::npos) << run.errors;
  EXPECT_NE(inFolder, std::string::npos) << run.errors;
  EXPECT_NE(beside, std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("as started: " + dir.Path() + "/Nothing)", beside), std::string::npos) << run.errors;

  // A data file beside the link (not in "Lumivex/") whose project stream is cut short.
  ProjectWriter broken;
  broken.m_projectStreamOverride = {1, 0, 0, 0, 0xFF};  // version, then a cut string
  std::string error;
  ASSERT_TRUE(broken.Write(dir.Make("Broken.cdd"), &error)) << error;
  run = RunProject(dir, "Broken");
  EXPECT_EQ(run.exitCode, 1);
  // The line on standard error names the data file; the text is the box's.
  EXPECT_NE(run.errors.find("Broken: " + dir.Path() + "/Broken.cdd: Failed to read project file. unexpected end of archive"),
            std::string::npos)
      << run.errors;

  const std::string exe = dir.Path() + "/Nothing";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 150 '" + exe +
                              "' >/dev/null 2>'" + dir.Path() + "/err.txt'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(ReadFile(dir.Path() + "/err.txt").find("no display"), std::string::npos);
}

struct CommandResult {
  int exitCode = -1;
  std::string out, errors;
};

// A shell command, its standard output and error in files of dir.
CommandResult RunCommand(const TempDir& dir, const std::string& command) {
  const std::string out = dir.Path() + "/stdout.txt", err = dir.Path() + "/stderr.txt";
  const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

// Started under its own name the runtime answers --help and --version (without a display: they
// open no window), refuses options it does not know, and opens a data file named on its
// command line as though the project were started through its link: the project sees its
// folder, its name and the arguments after the data file. Through a link every argument stays
// the project's.
TEST(RuntimeExecutable, TheRuntimesOwnNameTakesHelpVersionAndADataFile) {
  TempDir dir;
  const std::string runtime = std::string(LVX_BINARY_DIR) + "/app/lumivex";
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 150 '" + runtime + "' ";
  CommandResult help = RunCommand(dir, noDisplay + "--help");
  EXPECT_EQ(help.exitCode, 0) << help.errors;
  EXPECT_EQ(help.out.rfind("Usage: lumivex PATH/TO/Name.cdd", 0), 0u) << help.out;
  EXPECT_EQ(help.errors, "");
  const std::string cache = ReadFile(std::string(LVX_BINARY_DIR) + "/CMakeCache.txt");
  const std::size_t at = cache.find("CMAKE_PROJECT_VERSION:STATIC=");
  ASSERT_NE(at, std::string::npos);
  const std::string version = cache.substr(at + 29, cache.find('\n', at) - at - 29);
  CommandResult shown = RunCommand(dir, noDisplay + "--version");
  EXPECT_EQ(shown.exitCode, 0) << shown.errors;
  EXPECT_EQ(shown.out, "lumivex " + version + "\n");
  CommandResult wrong = RunCommand(dir, noDisplay + "--fullscreen");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.errors, "lumivex: unknown option '--fullscreen'\nTry 'lumivex --help'.\n");

  ProjectWriter writer;
  writer.m_header.m_startupScript =
      "local f = io.open(_SourceFolder .. '/trace.txt', 'w'); "
      "f:write(_SourceFolder, ';', table.concat(_CommandLineArgs, ','), ';', _SourceFilename); f:close()";
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Only";
  page->FindEvent("On Show")->SetScript("Application.Exit(6)");
  writer.m_pages.push_back(std::move(page));
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Show/Lumivex/Show.cdd"), &error)) << error;
  const std::string env = "QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LUMIVEX_REGISTRY='" + dir.Path() +
                          "/registry.sqlite' XDG_DATA_HOME='" + dir.Path() + "/data' timeout 150 ";
  // Named relative to the current folder.
  CommandResult run = RunCommand(dir, "cd '" + dir.Path() + "' && " + env + "'" + runtime + "' Show/Lumivex/Show.cdd --help /x:5");
  EXPECT_EQ(run.exitCode, 6) << run.errors;
  EXPECT_EQ(ReadFile(dir.Path() + "/Show/trace.txt"), dir.Path() + "/Show;--help,/x:5;Show");

  // Through a link named after the project, "--help" is the project's.
  std::filesystem::create_symlink(runtime, dir.Path() + "/Show/Show");
  run = RunCommand(dir, env + "'" + dir.Path() + "/Show/Show' --help");
  EXPECT_EQ(run.exitCode, 6) << run.errors;
  EXPECT_EQ(ReadFile(dir.Path() + "/Show/trace.txt"), dir.Path() + "/Show;--help;Show");

  // A data file that is not there: the Part's message with the one place looked at, and how to
  // name another.
  run = RunCommand(dir, env + "'" + runtime + "' '" + dir.Path() + "/None.cdd'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "None: Error: Could not find data file. Looked for:   " + dir.Path() + "/None.cdd\n");
  run = RunCommand(dir, env + "'" + runtime + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("lumivex: Error: Could not find data file."), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("\nlumivex: to open a data file: lumivex PATH/TO/Name.cdd (lumivex --help)\n"),
            std::string::npos)
      << run.errors;
}

// Qt's and the web engine's own logging is quiet by default; LUMIVEX_VERBOSE lets it through, and
// settings the user made stay. The project reads the environment the runtime gave the libraries.
TEST(RuntimeExecutable, LibraryLoggingIsQuietUnlessAskedFor) {
  TempDir dir;
  ProjectWriter writer;
  writer.m_header.m_startupScript =
      "local f = io.open(_SourceFolder .. '/trace.txt', 'w'); "
      "f:write(tostring(os.getenv('QT_LOGGING_RULES')), ';', tostring(os.getenv('QTWEBENGINE_CHROMIUM_FLAGS'))); "
      "f:close()";
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Only";
  page->FindEvent("On Show")->SetScript("Application.Exit(4)");
  writer.m_pages.push_back(std::move(page));
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  struct Case {
    const char* env;
    const char* seen;
  } cases[] = {
      {"", "*.debug=false;*.info=false;*.warning=false;--log-level=3"},
      {"LUMIVEX_VERBOSE=1", "nil;nil"},
      {"LUMIVEX_VERBOSE=0", "*.debug=false;*.info=false;*.warning=false;--log-level=3"},
      {"QT_LOGGING_RULES='qt.*=true' QTWEBENGINE_CHROMIUM_FLAGS=--foo", "qt.*=true;--foo --log-level=3"},
      {"QTWEBENGINE_CHROMIUM_FLAGS=--log-level=0", "*.debug=false;*.info=false;*.warning=false;--log-level=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    const RunResult run = RunProject(dir, "Demo", "", std::string("SDL_AUDIODRIVER=dummy env -u QT_LOGGING_RULES -u "
                                                                  "QTWEBENGINE_CHROMIUM_FLAGS -u LUMIVEX_VERBOSE ") +
                                                          c.env);
    EXPECT_EQ(run.exitCode, 4) << run.errors;
    EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"), c.seen);
  }
}

// Peak resident memory (KiB) of the processes a command runs, measured in a child of its own so
// that the runs of other tests do not count.
long PeakRssOfCommandKiB(const std::string& command, int* exitCode) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int status = std::system(command.c_str());
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    long values[2] = {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    (void)!write(fds[1], values, sizeof values);
    _exit(0);
  }
  close(fds[1]);
  long values[2] = {-1, -1};
  (void)!read(fds[0], values, sizeof values);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  *exitCode = static_cast<int>(values[1]);
  return values[0];
}

// A data file of a few hundred KiB whose project stream expands to 40 MiB: the settings' list of
// action plug-ins claims 40 million names, each an empty string of one byte. Reading it must end
// as a damaged project, without holding 32 bytes for every byte of stream.
TEST(RuntimeExecutable, AProjectStreamOfTinyListElementsFailsWithinBoundedMemory) {
  TempDir dir;
  ProjectWriter writer;
  const std::string marker = "plug-in-marker-name";
  writer.m_info.m_actionPlugins = {marker};
  std::vector<std::uint8_t> stream = writer.ProjectStream();
  const std::vector<std::uint8_t> listBytes = [&] {
    std::vector<std::uint8_t> b = {1, 0, static_cast<std::uint8_t>(marker.size())};
    b.insert(b.end(), marker.begin(), marker.end());
    return b;
  }();
  auto at = std::search(stream.begin(), stream.end(), listBytes.begin(), listBytes.end());
  ASSERT_NE(at, stream.end());
  const std::uint32_t count = 40u << 20;
  std::vector<std::uint8_t> list = {0xFF, 0xFF, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                    static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
  list.resize(list.size() + count, 0);
  const std::size_t offset = static_cast<std::size_t>(at - stream.begin());
  stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(offset),
               stream.begin() + static_cast<std::ptrdiff_t>(offset + listBytes.size()));
  stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(offset), list.begin(), list.end());
  writer.m_projectStreamOverride = std::move(stream);
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  EXPECT_LT(std::filesystem::file_size(dir.Path() + "/Lumivex/Demo.cdd"), 1u << 20);

  const std::string exe = dir.Path() + "/Demo";
  std::filesystem::create_symlink(std::string(LVX_BINARY_DIR) + "/app/lumivex", exe);
  const std::string errFile = dir.Path() + "/stderr.txt";
  const std::string command = "QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LUMIVEX_REGISTRY='" + dir.Path() +
                              "/registry.sqlite' XDG_DATA_HOME='" + dir.Path() + "/data' timeout 150 '" + exe +
                              "' >/dev/null 2>'" + errFile + "'";
  int exitCode = -1;
  const long peakKiB = PeakRssOfCommandKiB(command, &exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(ReadFile(errFile).find("Failed to read project file."), std::string::npos) << ReadFile(errFile);
  // 40 million string objects would be 1.3 GB; the stream itself is read twice (head, then whole).
  EXPECT_LT(peakKiB, 700L * 1024) << "peak " << peakKiB / 1024 << " MiB";
}

// Sorting and string comparison in scripts go by bytes, as in the "C" locale, whatever the
// user's collation and character classes are.
TEST(RuntimeExecutable, ScriptsSortAsTheCLocaleDoesUnderAnyUserLocale) {
  TempDir dir;
  ProjectWriter writer;
  writer.m_header.m_startupScript =
      "local t = {'b', 'B', 'a', '\\195\\164', 'A', '_'}; Table.Sort(t); "
      "local u = {'b', 'B', 'a', 'A'}; table.sort(u); "
      "local f = io.open(_SourceFolder .. '/trace.txt', 'w'); "
      "f:write(table.concat(t, ','), ';', table.concat(u, ','), ';', tostring('a' < 'B'), ';', "
      "string.upper('\\195\\164'), ';', tostring(1.5)); f:close()";
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Only";
  page->FindEvent("On Show")->SetScript("Application.Exit(4)");
  writer.m_pages.push_back(std::move(page));
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  const std::string expected = "A,B,_,a,b,\xC3\xA4;A,B,a,b;false;\xC3\xA4;1.5";
  for (const char* env : {"LC_ALL=de_DE.UTF-8", "LC_ALL= LANG=de_DE.UTF-8 LC_COLLATE=de_DE.UTF-8 LC_CTYPE=de_DE.UTF-8",
                          "LC_ALL=C.UTF-8"}) {
    SCOPED_TRACE(env);
    std::filesystem::remove(dir.Path() + "/trace.txt");
    const RunResult run = RunProject(dir, "Demo", "", std::string("SDL_AUDIODRIVER=dummy ") + env);
    EXPECT_EQ(run.exitCode, 4) << run.errors;
    EXPECT_EQ(ReadFile(dir.Path() + "/trace.txt"), expected);
  }
}

// A clean run of the executable ends with its own code, also when it is built with the
// sanitizers: what the runtime allocated is freed, and what the sound library keeps is
// suppressed by the executable's own leak settings (the test's suppressions are not used).
TEST(RuntimeExecutable, ACleanRunExitsWithItsCodeUnderTheSanitizers) {
  TempDir dir;
  ProjectWriter writer;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Only";
  // A project that plays sound, so that the sound library starts.
  page->FindEvent("On Show")->SetScript("Audio.Stop(-3)\nApplication.Exit(0)");
  writer.m_pages.push_back(std::move(page));
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
  for (const char* sound : {"SDL_AUDIODRIVER=dummy", "SDL_AUDIODRIVER=none-such PULSE_SERVER=/nonexistent",
                            "SDL_AUDIODRIVER="}) {
    SCOPED_TRACE(sound);
    const RunResult run =
        RunProject(dir, "Demo", "", std::string("ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS= ") + sound);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("LeakSanitizer"), std::string::npos) << run.errors;
  }
}

// The libraries a run maps are those its project uses: a project with no sound, no transfer and
// no media object maps none of their libraries, and the others map them when they use them. No
// OpenGL library but the dispatchers Qt GUI itself links is mapped without a web object: Qt's
// OpenGL and Quick modules come with the web module, the GL driver with the first web view. The
// page writes what its process maps (/proc/self/maps) before it ends the run.
TEST(RuntimeExecutable, AProjectMapsOnlyTheLibrariesItUses) {
  const std::vector<std::string> soundLibraries = {"liblvxmod_sound", "libSDL2", "libpulse", "libasound",
                                                   "libsndfile", "libFLAC", "libopus", "libvorbis",
                                                   "libmp3lame", "libmpg123"};
  const std::vector<std::string> netLibraries = {"liblvxmod_net", "libcurl", "libssl", "libgnutls", "libkrb5",
                                                 "libgssapi", "libldap", "libssh", "libnghttp2", "librtmp"};
  const std::vector<std::string> otherLibraries = {
      "liblvxmod_registry", "libsqlite3", "liblvxmod_ffi", "liblvxmod_tiff", "libtiff",
      "liblvxmod_metafile", "libQt6Svg", "liblvxmod_media", "libgstreamer-1.0", "liblvxmod_pdf", "libpoppler-qt6",
      "libpoppler.so", "libQt6Pdf", "liblvxmod_web", "libQt6WebEngine"};
  const std::string writeMaps =
      "local maps = io.open('/proc/self/maps'):read('a')\n"
      "local f = io.open(_SourceFolder .. '/maps.txt', 'w'); f:write(maps); f:close()\n"
      "Application.Exit(0)";
  enum class Shows { kNothing, kPdf, kWeb, kVideo };
  struct Case {
    const char* name;
    std::string onShow;  // run before the maps are written
    bool sound, net;
    Shows shows = Shows::kNothing;  // an object on the page, drawn before "On Show"
  };
  const Case cases[] = {
      {"pictures only", "", false, false},
      {"a transfer", "HTTP.TestConnection('http://127.0.0.1:1/', 1)\n", false, true},
      {"sound", "Audio.Stop(-3)\n", true, false},
      {"a PDF object", "", false, false, Shows::kPdf},
      {"a web object", "", false, false, Shows::kWeb},
      {"a video object", "", false, false, Shows::kVideo},
  };
  // The libraries of a shown object, mapped by its case only.
  const std::vector<std::string> pdfLibraries = {"liblvxmod_pdf", "libpoppler-qt6", "libpoppler.so"};
  const std::vector<std::string> webLibraries = {"liblvxmod_web", "libQt6WebEngine"};
  const std::vector<std::string> openGlLibraries = {"libQt6OpenGL", "libQt6Quick", "libGLX_mesa", "libEGL_mesa",
                                                    "_dri.so",      "libgallium",  "libLLVM"};
  const std::vector<std::string> videoLibraries = {"liblvxmod_media", "libgstreamer-1.0"};
  lvx::test::ClipSpec silent;
  silent.audio = false;
  const std::string clip = lvx::test::CachedClip(silent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ProjectWriter writer;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Only";
    page->FindEvent("On Show")->SetScript(c.onShow + writeMaps);
    if (c.shows == Shows::kPdf) page->AddObject(std::make_unique<CLumivexPDFObject>());
    if (c.shows == Shows::kWeb) page->AddObject(std::make_unique<CLumivexWebObject>());
    if (c.shows == Shows::kVideo) {
      if (clip.empty()) continue;  // no clip without gst-launch-1.0
      auto video = std::make_unique<CLumivexVideoObject>();
      video->m_videoFile = clip;
      page->AddObject(std::move(video));
    }
    writer.m_pages.push_back(std::move(page));
    std::string error;
    ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;
    const RunResult run = RunProject(dir, "Demo");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // A normal run writes nothing on standard error, the web engine's start included (the leak
    // checker's list of the suppressions it used is the checking build's, not the run's).
    std::string errors = run.errors;
    const std::size_t summary = errors.find("-----------------------------------------------------\nSuppressions used:");
    if (summary != std::string::npos) errors.erase(summary, errors.find("---\n\n", summary + 60) + 5 - summary);
    EXPECT_EQ(errors, "");
    const std::string maps = ReadFile(dir.Path() + "/maps.txt");
    ASSERT_NE(maps.find("libQt6Core"), std::string::npos) << "not the runtime's maps";
    auto mapped = [&maps](const std::string& library) { return maps.find("/" + library) != std::string::npos; };
    EXPECT_EQ(mapped("liblvxmod_sound") && mapped("libSDL2"), c.sound);
    EXPECT_EQ(mapped("liblvxmod_net") && mapped("libcurl"), c.net);
    const std::vector<std::string>& own = c.shows == Shows::kPdf     ? pdfLibraries
                                          : c.shows == Shows::kWeb   ? webLibraries
                                          : c.shows == Shows::kVideo ? videoLibraries
                                                                     : std::vector<std::string>{};
    for (const std::string& library : own) EXPECT_TRUE(mapped(library)) << library;
    // The engines bring libraries of their own (Kerberos, codecs, Qt SVG): beside one, only the
    // runtime's own modules and the other engine are held to the rule.
    const bool engine = c.shows != Shows::kNothing;
    for (const std::string& library : soundLibraries)
      if (!c.sound && (!engine || library.rfind("liblvxmod_", 0) == 0 || library == "libSDL2")) {
        EXPECT_FALSE(mapped(library)) << library;
      }
    for (const std::string& library : netLibraries)
      if (!c.net && (!engine || library.rfind("liblvxmod_", 0) == 0 || library == "libcurl")) {
        EXPECT_FALSE(mapped(library)) << library;
      }
    for (const std::string& library : otherLibraries)
      if (std::find(own.begin(), own.end(), library) == own.end() &&
          (!engine || library.rfind("liblvxmod_", 0) == 0 || library.rfind("libpoppler", 0) == 0 ||
           library == "libQt6Pdf" || library == "libQt6WebEngine")) {
        EXPECT_FALSE(mapped(library)) << library;
      }
    // The dynamic-call library comes with the transfer's and the sound servers' libraries, and
    // with nothing else.
    if (!c.sound && !c.net && !engine) {
      EXPECT_FALSE(mapped("libffi"));
    }
    // GStreamer may pick plug-ins of its own that draw through OpenGL.
    if (c.shows != Shows::kWeb && c.shows != Shows::kVideo)
      for (const std::string& library : openGlLibraries) {
        const bool hasIt = maps.find(library) != std::string::npos;
        EXPECT_FALSE(hasIt) << library;
      }
  }
}

}  // namespace
