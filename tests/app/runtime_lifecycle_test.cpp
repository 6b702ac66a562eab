// The end of a run of the real executable, on projects written in the test: "Application.Exit"
// while dialogs are open, dialogs of every control kind closed every way before the exit, and
// SIGTERM and SIGINT while the run is idle, busy in a script, waiting in a dialog, starting up or
// stuck in its shutdown; a run playing a video ended each way. Each run is a child process of the
// test; the test waits for what the project writes into its trace file before it sends a signal,
// and for the end of the process with a generous bound.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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

// The executable, linked into dir under the project's name, running offscreen in a child.
class RuntimeProcess {
 public:
  RuntimeProcess(const TempDir& dir, const std::string& name) : m_dir(dir.Path()) {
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
      // The run starts as from a terminal: both signals at their defaults, none blocked.
      signal(SIGTERM, SIG_DFL);
      signal(SIGINT, SIG_DFL);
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
