// The end of a run of the real executable, on projects written in the test: "Application.Exit"
// while dialogs are open, dialogs of every control kind closed every way before the exit, and
// SIGTERM, SIGINT and SIGHUP at every phase of the run: its "On Startup", its intro, its pages,
// a dialog, its shutdown; a run playing a video ended each way. Each run is a child process of
// the test; the test waits for what the project writes into its trace file (or for the intro's
// video to be open) before it sends a signal, and for the end of the process with a generous
// bound.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/forms/InputObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/media/VideoObject.h"
#include "platform/media/media_player.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/media_fixtures.h"

using lvx::test::ProjectWriter;
using lvx::test::TempDir;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A script line that appends the value of the Lua expression and ";" to trace.txt beside the
// executable; Trace appends a text.
std::string TraceValue(const std::string& expression) {
  return "local f = io.open(_SourceFolder .. '/trace.txt', 'a'); f:write(" + expression +
         " .. ';'); f:close()\n";
}
std::string Trace(const std::string& text) { return TraceValue("'" + text + "'"); }

// The executable, linked into dir under the project's name, running offscreen in a child whose
// signals are at their defaults but for those in `ignored`.
class RuntimeProcess {
 public:
  RuntimeProcess(const TempDir& dir, const std::string& name, const std::vector<int>& ignored = {})
      : m_dir(dir.Path()) {
    const std::string exe = m_dir + "/" + name;
    std::filesystem::remove(exe);
    std::filesystem::create_symlink(std::string(LVX_BINARY_DIR) + "/app/lumivex", exe);
    // Everything the child needs is made before the fork: it only redirects and starts.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (std::string extra : {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"}) env.push_back(extra);
    env.push_back("LUMIVEX_REGISTRY=" + m_dir + "/registry.sqlite");
    env.push_back("XDG_DATA_HOME=" + m_dir + "/data");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errors = m_dir + "/stderr.txt";
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    m_pid = fork();
    if (m_pid == 0) {
      const int out = open("/dev/null", O_WRONLY);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out >= 0) dup2(out, 1);
      if (err >= 0) dup2(err, 2);
      // The run starts as from a terminal: the signals at their defaults, none blocked; or as a
      // background job or under nohup, with some ignored.
      for (int number : {SIGTERM, SIGINT, SIGHUP}) signal(number, SIG_DFL);
      for (int number : ignored) signal(number, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(exe.c_str(), argv, envp.data());
      _exit(127);
    }
  }
  ~RuntimeProcess() {
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  RuntimeProcess(const RuntimeProcess&) = delete;
  RuntimeProcess& operator=(const RuntimeProcess&) = delete;

  std::string Trace() const { return ReadFile(m_dir + "/trace.txt"); }
  std::string Errors() const { return ReadFile(m_dir + "/stderr.txt"); }
  void Signal(int number) { kill(m_pid, number); }

  // Waits until the trace holds `text` (or the process ended first).
  bool WaitForTrace(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Trace().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || HasEnded())
        return Trace().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Waits until the process holds `path` open (or ended first).
  bool WaitForOpenFile(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string fds = "/proc/" + std::to_string(m_pid) + "/fd";
    while (true) {
      std::error_code error;
      for (const auto& fd : std::filesystem::directory_iterator(fds, error))
        if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
      if (std::chrono::steady_clock::now() > end || HasEnded()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The exit code; -1 when the process did not end by itself within the bound (it is killed) or
  // was ended by a signal.
  int Wait() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasEnded()) {
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
  }

 private:
  bool HasEnded() {
    if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return m_ended;
  }

  std::string m_dir;
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
};

// A page "Main" whose events write to the trace; the project's "On Shutdown" too. `onShow`
// follows the trace of the page's "On Show".
std::unique_ptr<CLumivexMenuPage> TracedPage(const std::string& onShow) {
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Main";
  page->FindEvent("On Show")->SetScript(Trace("Main On Show") + onShow);
  page->FindEvent("On Close")->SetScript(Trace("Main On Close"));
  return page;
}

std::unique_ptr<CLumivexMenuDialog> TracedDialog(
    const char* name, const std::vector<std::pair<const char*, std::string>>& events) {
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = name;
  dialog->m_title = name;
  dialog->m_width = 300;
  dialog->m_height = 280;
  dialog->FindEvent("On Close")->SetScript(Trace(std::string(name) + " On Close"));
  for (const auto& [event, script] : events) dialog->FindEvent(event)->SetScript(script);
  return dialog;
}

void WriteProject(ProjectWriter& writer, const TempDir& dir, const std::string& name,
                  const std::string& onShutdown = {}) {
  writer.m_info.FindEvent("On Shutdown")->SetScript(Trace("On Shutdown") + onShutdown);
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/" + name + ".cdd"), &error)) << error;
}

// "Application.Exit" from a script of an open dialog: the dialog closes without asking
// QueryAllowDialogClose, the shut-down runs, the script that showed the dialog goes on with 2 and
// the run ends with the code.
TEST(RuntimeLifecycle, ExitWhileADialogIsOpenEndsTheRunWithItsCode) {
  struct Case {
    const char* trigger;
    std::vector<std::pair<const char*, std::string>> events;
  };
  const Case cases[] = {
      {"On Preload", {{"On Preload", "Application.Exit(5)"}}},
      {"On Show", {{"On Show", "Application.Exit(5)"}}},
      {"On Timer", {{"On Show", "DialogEx.StartTimer(20, 4)"}, {"On Timer", "Application.Exit(5)"}}},
      {"a button's On Click", {{"On Show", "DialogEx.ClickObject('Quit')"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    TempDir dir;
    ProjectWriter writer;
    writer.m_info.m_globals.m_script =
        "function QueryAllowDialogClose(name) " + Trace("asked") + " return false end";
    writer.m_pages.push_back(TracedPage("local r = DialogEx.Show('Dlg')\n" + TraceValue("'after ' .. r")));
    auto dialog = TracedDialog("Dlg", c.events);
    auto button = std::make_unique<CLumivexHotspotObject>();
    button->SetName("Quit");
    button->SetRect({10, 10, 60, 40});
    button->FindEvent("On Click")->SetScript("Application.Exit(5)");
    dialog->AddObject(std::move(button));
    writer.m_dialogs.push_back(std::move(dialog));
    WriteProject(writer, dir, "Demo");
    RuntimeProcess run(dir, "Demo");
    EXPECT_EQ(run.Wait(), 5) << run.Errors();
    EXPECT_EQ(run.Trace(), "Main On Show;Dlg On Close;Main On Close;On Shutdown;after 2;") << run.Errors();
  }
}

// A dialog holding one object of every control kind, closed from "On Show", from a timer and by
// the user (a posted close, as the close box sends); then the page ends the run.
TEST(RuntimeLifecycle, ADialogOfEveryControlKindClosedAnyWayThenExitEndsWithTheCode) {
  struct Case {
    const char* way;
    std::vector<std::pair<const char*, std::string>> events;
    const char* result;
  };
  const Case cases[] = {
      {"from On Show", {{"On Show", "DialogEx.Close(1)"}}, "1"},
      {"from a timer", {{"On Show", "DialogEx.StartTimer(20, 2)"}, {"On Timer", "DialogEx.Close(1)"}}, "1"},
      {"by the user", {{"On Show", "Window.Close(DialogEx.GetWndHandle())"}}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    TempDir dir;
    ProjectWriter writer;
    writer.m_pages.push_back(TracedPage("local r = DialogEx.Show('Controls')\n" +
                                        TraceValue("'closed ' .. r") + "Application.Exit(5)"));
    auto dialog = TracedDialog("Controls", c.events);
    std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
    objects.push_back(std::make_unique<CLumivexEditFieldObject>());
    auto list = std::make_unique<CLumivexListBoxObject>();
    auto combo = std::make_unique<CLumivexComboBoxObject>();
    for (const char* item : {"one", "two"}) {
      list->m_items.AddItem(item, "", 0, false);
      combo->m_items.AddItem(item, "", 0, false);
    }
    objects.push_back(std::move(list));
    objects.push_back(std::move(combo));
    objects.push_back(std::make_unique<CLumivexProgressObject>());
    objects.push_back(std::make_unique<CLumivexCheckBoxObject>());
    objects.push_back(std::make_unique<CLumivexRadioButtonObject>());
    objects.push_back(std::make_unique<CLumivexxButtonObject>());
    int top = 5;
    for (auto& object : objects) {
      object->SetName("Object" + std::to_string(top));
      object->SetRect({5, top, 200, top + 30});
      top += 35;
      dialog->AddObject(std::move(object));
    }
    writer.m_dialogs.push_back(std::move(dialog));
    WriteProject(writer, dir, "Demo");
    RuntimeProcess run(dir, "Demo");
    EXPECT_EQ(run.Wait(), 5) << run.Errors();
    EXPECT_EQ(run.Trace(), std::string("Main On Show;Controls On Close;closed ") + c.result +
                               ";Main On Close;On Shutdown;")
        << run.Errors();
    EXPECT_EQ(run.Errors().find("Sanitizer"), std::string::npos) << run.Errors();
  }
}

// SIGTERM and SIGINT end the run through its shut-down, idle or busy: a busy script is
// interrupted and goes no further, an open dialog closes, and the run ends with 128 + the
// signal's number, as a program the signal ended, not with the code the project stored (3, by
// "Globals"), so that a shell loop over the program stops.
TEST(RuntimeLifecycle, TerminationSignalsEndTheRunThroughItsShutdown) {
  const std::string busy = Trace("ready") + "while true do end\n" + Trace("never");
  struct Case {
    const char* name;
    int signal;
    std::string onShow;  // of the page
    std::string dialogOnShow;
    const char* trace;
  };
  const Case cases[] = {
      {"idle", SIGTERM, Trace("ready"), "", "Main On Show;ready;Main On Close;On Shutdown;"},
      {"busy in On Show", SIGINT, busy, "", "Main On Show;ready;Main On Close;On Shutdown;"},
      {"sleeping", SIGTERM, Trace("ready") + "Application.Sleep(100000000)\n" + Trace("never"), "",
       "Main On Show;ready;Main On Close;On Shutdown;"},
      {"busy in a dialog", SIGTERM, "DialogEx.Show('Dlg')\n" + Trace("never"), busy,
       "Main On Show;ready;Dlg On Close;Main On Close;On Shutdown;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ProjectWriter writer;
    writer.m_info.m_globals.m_script = "Application.Exit(3)";
    writer.m_pages.push_back(TracedPage(c.onShow));
    writer.m_dialogs.push_back(TracedDialog("Dlg", {{"On Show", c.dialogOnShow}}));
    WriteProject(writer, dir, "Demo");
    RuntimeProcess run(dir, "Demo");
    ASSERT_TRUE(run.WaitForTrace("ready;")) << run.Errors();
    run.Signal(c.signal);
    EXPECT_EQ(run.Wait(), 128 + c.signal) << run.Errors();
    EXPECT_EQ(run.Trace(), c.trace) << run.Errors();
  }
}

// Every phase of the run ends on a signal through its shutdown, with 128 + the signal's number:
// "On Startup" busy or waiting (the intro and the first page never come), the intro playing, a
// page, a dialog, and the shutdown that "Application.Exit" began (its busy script is
// interrupted, the window closes). SIGHUP, the terminal going away, is one of them.
TEST(RuntimeLifecycle, ASignalAtEveryPhaseEndsTheRunThroughItsShutdown) {
  const std::string busy = "while true do end\n" + Trace("never");
  const std::string waiting = "Application.Sleep(100000000)\n" + Trace("never");
  struct Case {
    const char* phase;
    int signal;
    std::string onStartup, onShow, dialogOnShow, onShutdown;
    bool intro;
    const char* waitFor;  // in the trace; the intro waits for its video to be open
    const char* trace;
  };
  const Case cases[] = {
      {"On Startup busy", SIGTERM, Trace("Startup") + busy, "", "", "", false, "Startup;", "Startup;On Shutdown;"},
      {"On Startup busy", SIGINT, Trace("Startup") + busy, "", "", "", false, "Startup;", "Startup;On Shutdown;"},
      {"On Startup busy", SIGHUP, Trace("Startup") + busy, "", "", "", false, "Startup;", "Startup;On Shutdown;"},
      {"On Startup waiting", SIGTERM, Trace("Startup") + waiting, "", "", "", false, "Startup;",
       "Startup;On Shutdown;"},
      {"the intro", SIGTERM, Trace("Startup"), "", "", "", true, nullptr, "Startup;On Shutdown;"},
      {"a page", SIGHUP, "", Trace("ready"), "", "", false, "ready;",
       "Main On Preload;Main On Show;ready;Main On Close;On Shutdown;"},
      {"a dialog", SIGHUP, "", "DialogEx.Show('Dlg')\n" + Trace("after"), Trace("ready"), "", false, "ready;",
       "Main On Preload;Main On Show;ready;Dlg On Close;Main On Close;On Shutdown;"},
      {"the shutdown", SIGTERM, "", "Application.Exit(3)", "", busy, false, "On Shutdown;",
       "Main On Preload;Main On Show;Main On Close;On Shutdown;"},
  };
  // A video that plays far longer than any test waits.
  const bool canPlay = lvx::media::MediaPlayer::IsAvailable() && lvx::test::CanMakeClips();
  const std::string clip = canPlay ? lvx::test::CachedClip(lvx::test::ClipSpec{lvx::test::ClipFormat::kWebm, 240, 2, 64,
                                                                               48, false, "smpte", 0})
                                   : std::string();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + ", signal " + std::to_string(c.signal));
    if (c.intro && clip.empty()) {
      std::printf("skipped: no media engine for the intro\n");
      continue;
    }
    TempDir dir;
    ProjectWriter writer;
    writer.m_info.FindEvent("On Startup")->SetScript(c.onStartup);
    if (c.intro) {
      writer.m_info.m_intro.m_enabled = 1;
      writer.m_info.m_intro.m_skipAllowed = 0;
      writer.m_info.m_intro.m_windowSizeMode = 1;
      writer.m_info.m_intro.m_mediaFile = clip;
    }
    auto page = TracedPage(c.onShow);
    page->FindEvent("On Preload")->SetScript(Trace("Main On Preload"));  // whether the page came at all
    writer.m_pages.push_back(std::move(page));
    writer.m_dialogs.push_back(TracedDialog("Dlg", {{"On Show", c.dialogOnShow}}));
    WriteProject(writer, dir, "Demo", c.onShutdown);
    RuntimeProcess run(dir, "Demo");
    if (c.waitFor) ASSERT_TRUE(run.WaitForTrace(c.waitFor)) << run.Errors();
    else ASSERT_TRUE(run.WaitForOpenFile(std::filesystem::canonical(clip).string())) << run.Errors();
    run.Signal(c.signal);
    EXPECT_EQ(run.Wait(), 128 + c.signal) << run.Errors();
    EXPECT_EQ(run.Trace(), c.trace) << run.Errors();
    EXPECT_EQ(run.Errors().find("PANIC"), std::string::npos) << run.Errors();
  }
}

// A signal the run was started with ignored stays ignored (nohup, a background job): SIGHUP
// then changes nothing, and the SIGTERM after it ends the run.
TEST(RuntimeLifecycle, ASignalIgnoredAtStartStaysIgnored) {
  TempDir dir;
  ProjectWriter writer;
  writer.m_pages.push_back(TracedPage(Trace("ready")));
  WriteProject(writer, dir, "Demo");
  RuntimeProcess run(dir, "Demo", {SIGHUP});
  ASSERT_TRUE(run.WaitForTrace("ready;")) << run.Errors();
  run.Signal(SIGHUP);
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(), 128 + SIGTERM) << run.Errors();
  EXPECT_EQ(run.Trace(), "Main On Show;ready;Main On Close;On Shutdown;") << run.Errors();
}

// When no shut-down can answer the signal the run ends at once with 128 + its number: before
// the main window exists (the busy start-up script is interrupted and nothing more of the
// project runs), and at a second signal while the shut-down of the first is stuck.
TEST(RuntimeLifecycle, ASignalNoShutdownAnswersEndsTheRunWith128PlusItsNumber) {
  {
    SCOPED_TRACE("start-up");
    TempDir dir;
    ProjectWriter writer;
    writer.m_header.m_startupScript = Trace("Startup") + "while true do end\n" + Trace("never");
    writer.m_info.m_globals.m_script = Trace("Globals");
    writer.m_pages.push_back(TracedPage(""));
    WriteProject(writer, dir, "Demo");
    RuntimeProcess run(dir, "Demo");
    ASSERT_TRUE(run.WaitForTrace("Startup;")) << run.Errors();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 128 + SIGTERM) << run.Errors();
    EXPECT_EQ(run.Trace(), "Startup;");
  }
  {
    SCOPED_TRACE("stuck shut-down");
    TempDir dir;
    ProjectWriter writer;
    writer.m_pages.push_back(TracedPage(""));
    WriteProject(writer, dir, "Demo", "while true do end");
    RuntimeProcess run(dir, "Demo");
    ASSERT_TRUE(run.WaitForTrace("Main On Show;")) << run.Errors();
    run.Signal(SIGINT);
    ASSERT_TRUE(run.WaitForTrace("On Shutdown;")) << run.Errors();
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 128 + SIGINT) << run.Errors();
    EXPECT_EQ(run.Trace(), "Main On Show;Main On Close;On Shutdown;");
  }
}

// A run that plays a video ends as any other, however it ends mid-play: by its window's close
// (0), by "Application.Exit" (the code) and by SIGTERM (128 + its number); never by a signal of
// its own, from a streaming thread left running while the process goes. Each way a few times,
// since such a fault is rare.
TEST(RuntimeLifecycle, ARunPlayingAVideoEndsWithItsCodeHoweverItEnds) {
  lvx::test::ClipSpec spec;
  spec.frames = 300;  // ten seconds, longer than any run here
  spec.motion = 2;
  const std::string clip = lvx::test::CachedClip(spec);
  if (clip.empty()) GTEST_SKIP() << "no clip without gst-launch-1.0";
  struct Case {
    const char* name;
    std::string onTimer;  // of the page, started when the video plays
    int signal;
    int code;
  };
  const Case cases[] = {
      {"window closed", "Window.Close(Application.GetWndHandle())", 0, 0},
      {"Application.Exit", "Application.Exit(4)", 0, 4},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      TempDir dir;
      ProjectWriter writer;
      auto page = TracedPage("");
      page->FindEvent("On Timer")->SetScript(c.onTimer);
      auto video = std::make_unique<CLumivexVideoObject>();
      video->SetName("V");
      video->m_videoFile = clip;
      video->SetRect({10, 10, 330, 250});
      video->FindEvent("On Play")->SetScript(Trace("playing") + (c.onTimer.empty() ? "" : "Page.StartTimer(150)\n"));
      page->AddObject(std::move(video));
      writer.m_pages.push_back(std::move(page));
      WriteProject(writer, dir, "Demo");
      RuntimeProcess run(dir, "Demo");
      ASSERT_TRUE(run.WaitForTrace("playing;")) << run.Errors();
      if (c.signal != 0) run.Signal(c.signal);
      EXPECT_EQ(run.Wait(), c.code) << run.Errors();
      // The shut-down ran (the video plays from the page's first drawing, which may come before
      // its "On Show" ran, and a signal may come before either).
      const std::string trace = run.Trace();
      EXPECT_EQ(trace.substr(trace.find("Main On Close;")), "Main On Close;On Shutdown;") << trace;
      EXPECT_EQ(run.Errors().find("Sanitizer"), std::string::npos) << run.Errors();
    }
  }
}

}  // namespace
