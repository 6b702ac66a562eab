// The example on a real X display, driven from outside as a user drives it: keys and clicks go
// through the X server (xdotool) to the running executable, and what the screen shows is read
// back from the server. Every page by its key, and every page readable again on a later visit; a
// click on each control of "Forms" and on the tree, grid and rich text of "Documents", the
// Settings dialog opened and closed twice; the keys still reach the page after the media page
// and at once after the dialog; after a click on a control of every kind a page's key still
// leads on, Tab and Shift+Tab walk the controls of "Forms", and Escape ends the run from a field;
// the run ends by Escape with its code, and its standard error holds no painting warning of
// Qt's. Runs where Qt's platform is xcb and a display is set (the "xcb" tests); skipped
// elsewhere.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/app/application.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/XDisplay.h"

extern char** environ;

namespace {

const std::string kExampleDir = std::string(LVX_BINARY_DIR) + "/example";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A command's standard output, its last line break taken off.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Polls until done() holds; false when it has not within the tests' patience.
bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + lvx::test::kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Qt's words for a painter left open, a device destroyed while painted, two painters on one
// device or a repaint inside a repaint.
std::vector<std::string> PaintingWarnings(const std::string& errors) {
  std::vector<std::string> found;
  std::istringstream lines(errors);
  std::string line;
  while (std::getline(lines, line))
    for (const char* bad : {"active painter", "Cannot destroy paint device", "can only be painted by one painter",
                            "Recursive repaint"})
      if (line.find(bad) != std::string::npos) found.push_back(line);
  return found;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Text on the screen: light pixels (every channel above 200) where the text is light on a dark
// page, dark ones (every channel below 90) where it is dark on a light box.
enum class Ink { kLight, kDark };
bool IsInk(Ink ink, COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  return ink == Ink::kLight ? std::min({r, g, b}) > 200 : std::max({r, g, b}) < 90;
}
// How much ink the screen shows in a rectangle of the window at `window` (window coordinates).
int InkIn(const Geometry& window, const lvx::base::Rect& r, Ink ink) {
  const lvx::test::ScreenPixels shot = lvx::test::GrabScreen(
      lvx::base::Rect{window.x + r.left, window.y + r.top, window.x + r.right, window.y + r.bottom});
  return shot.Empty()
             ? -1
             : shot.Count(lvx::base::Rect{0, 0, r.Width(), r.Height()}, [&](COLORREF c) { return IsInk(ink, c); });
}

// Where each page shows text, and how much ink it has at least once it is drawn: its first visit
// takes the measure, and every later visit must show at least most of it again.
struct TextPlace {
  const char* page;
  const char* what;
  lvx::base::Rect rect;
  Ink ink;
  int least;
};
constexpr TextPlace kTextPlaces[] = {
    {"Welcome", "title and help", {40, 40, 600, 310}, Ink::kLight, 1000},
    {"Menu", "the paragraph", {204, 74, 446, 276}, Ink::kDark, 500},
    {"Forms", "the captions of the check boxes", {450, 92, 610, 136}, Ink::kLight, 100},
    {"Forms", "the captions of the radio buttons", {38, 202, 340, 220}, Ink::kLight, 60},
    {"Documents", "the tree", {22, 22, 198, 378}, Ink::kDark, 300},
    {"Documents", "the grid's cells", {222, 42, 518, 188}, Ink::kDark, 300},
    {"Documents", "the rich text", {222, 202, 618, 378}, Ink::kDark, 500},
};
// Inside the check boxes and radio buttons of "Forms", past the ends of their captions: the
// page's dark blue, never a box of the control's own (a light caption would stand on it unread).
constexpr lvx::base::Rect kBesideTheCaptions[] = {
    {585, 92, 608, 110}, {585, 118, 608, 134}, {85, 202, 118, 220}, {305, 202, 338, 220}};

// The example's executable, started in its folder with its output in files.
class RunningExample {
 public:
  explicit RunningExample(const std::string& folder) : m_out(folder + "/out.txt"), m_err(folder + "/err.txt") {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string exe = kExampleDir + "/Example";
    // The example opens the data file beside the executable's link; the sound goes nowhere.
    // Under the sanitizers the run's leaks are not looked at here: on an X display the web engine
    // loads Mesa's GL driver, which the exit unloads, and its allocations have no name to be
    // suppressed by (the offscreen runs of the executable check the leaks).
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                                    "XDG_DATA_HOME=" + folder + "/data"};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("SDL_AUDIODRIVER=", 0) == 0 ||
          entry.rfind("XDG_DATA_HOME=", 0) == 0)
        continue;
      if (entry.rfind("ASAN_OPTIONS=", 0) == 0) env.push_back(entry + ":detect_leaks=0");
      else env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = exe;
    char* argv[] = {arg0.data(), nullptr};
    if (posix_spawn(&m_pid, exe.c_str(), &files, nullptr, argv, envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~RunningExample() {
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  bool Started() const { return m_pid > 0; }
  std::string Out() const { return ReadFile(m_out); }
  std::string Err() const { return ReadFile(m_err); }
  bool Alive() {
    if (m_ended) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_ended = true;
      m_status = status;
      return false;
    }
    return true;
  }
  int Status() const { return m_status; }
  bool Ended() const { return m_ended; }
  // Waits until the output holds `part` at least `times` times, or the run has ended.
  bool WaitFor(const std::string& part, int times = 1) {
    return WaitUntil([&] { return Count(Out(), part) >= times || !Alive(); }) && Count(Out(), part) >= times;
  }
  // The run's visible top-level window whose title is `title`.
  std::string Window(const std::string& title) {
    std::string id;
    WaitUntil([&] {
      id = Output("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) + " --name '^" + title +
                  "$' 2>/dev/null | head -1");
      return !id.empty() || !Alive();
    });
    return id;
  }
  static Geometry Place(const std::string& window) {
    Geometry g;
    std::istringstream in(Output("xwininfo -id " + window + " 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
      auto value = [&](const char* key, int& out) {
        if (line.find(key) != std::string::npos) out = std::atoi(line.substr(line.find(':') + 1).c_str());
      };
      value("Absolute upper-left X", g.x);
      value("Absolute upper-left Y", g.y);
      value("Width", g.width);
      value("Height", g.height);
    }
    return g;
  }
  static void Key(const std::string& key) { std::system(("xdotool key " + key + " >/dev/null 2>&1").c_str()); }
  static void Click(const Geometry& g, int x, int y, int button = 1) {
    std::system(("xdotool mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + y) + " click " +
                 std::to_string(button) + " >/dev/null 2>&1")
                    .c_str());
  }
  // The same, pressing again when nothing came of a press for a while: for the moments when Qt
  // remakes the main window's native window (a key pressed just then reaches no window). Keys
  // that never reach the page still fail.
  bool KeyAgainUntil(const std::string& key, const std::string& part) {
    const int before = Count(Out(), part);
    for (int press = 0; press < 3 && Count(Out(), part) == before && Alive(); ++press) {
      Key(key);
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(press < 2 ? 10 : 60);
      WaitUntil([&] { return Count(Out(), part) > before || !Alive() || std::chrono::steady_clock::now() > giveUp; });
    }
    return Count(Out(), part) > before;
  }
  // A click at `x`, `y` of `window` that should bring `part` to the output, made again when
  // nothing came of it for a while (a click that arrives while a pump takes no input is dropped).
  bool ClickAgainUntil(const Geometry& window, int x, int y, const std::string& part) {
    const int before = Count(Out(), part);
    for (int press = 0; press < 3 && Count(Out(), part) == before && Alive(); ++press) {
      Click(window, x, y);
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(press < 2 ? 10 : 60);
      WaitUntil([&] { return Count(Out(), part) > before || !Alive() || std::chrono::steady_clock::now() > giveUp; });
    }
    return Count(Out(), part) > before;
  }
  // How many of the run's windows are mapped (a combo box's open list is one of them).
  int VisibleWindows() const {
    const std::string ids =
        Output("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) + " '' 2>/dev/null");
    return ids.empty() ? 0 : Count(ids, "\n") + 1;
  }
  // Presses `key` once and waits until the output holds `part` once more than before.
  bool KeyUntil(const std::string& key, const std::string& part) {
    const int before = Count(Out(), part);
    Key(key);
    return WaitFor(part, before + 1);
  }

 private:
  pid_t m_pid = -1;
  std::string m_out, m_err;
  bool m_ended = false;
  int m_status = 0;
};

// The example started on the X display, its main window found and the pointer resting on the
// window's free corner, as a user's hand does (keys go to the window with the focus; the screen
// is read back with this process's own connection to the display).
class ExampleTourOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lvx::test::OnXDisplay()) GTEST_SKIP() << "needs Qt's xcb platform and a display (the xcb tests run it)";
    if (Output("command -v xdotool").empty() || Output("command -v xwininfo").empty())
      GTEST_SKIP() << "needs xdotool and xwininfo";
    ASSERT_TRUE(std::filesystem::is_regular_file(kExampleDir + "/Lumivex/Example.cdd"));
    ui::Application::Ensure();
    run = std::make_unique<RunningExample>(dir.Path());
    ASSERT_TRUE(run->Started());
    ASSERT_TRUE(run->WaitFor("Page Welcome: ")) << run->Out() << run->Err();
    main = run->Window("Lumivex example");
    ASSERT_FALSE(main.empty());
    page = RunningExample::Place(main);
    ASSERT_EQ(page.width, 640);
    Rest();
  }
  void Rest() const {
    std::system(("xdotool mousemove " + std::to_string(page.x + 630) + " " + std::to_string(page.y + 390)).c_str());
  }
  // A click on the page, the pointer back at rest after it.
  void ClickAt(int x, int y, int button = 1) const {
    RunningExample::Click(page, x, y, button);
    Rest();
  }
  // Escape ends the run through its close events, with code 0, and no painting warning.
  void EscapeEndsTheRun() {
    RunningExample::Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return !run->Alive(); })) << run->Out();
    ASSERT_TRUE(run->Ended());
    EXPECT_TRUE(WIFEXITED(run->Status())) << "ended by signal " << WTERMSIG(run->Status()) << "\n" << run->Err();
    if (WIFEXITED(run->Status())) EXPECT_EQ(WEXITSTATUS(run->Status()), 0) << run->Err();
    EXPECT_NE(run->Out().find("Goodbye"), std::string::npos) << run->Out();
    EXPECT_EQ(PaintingWarnings(run->Err()), std::vector<std::string>{}) << run->Err();
  }

  lvx::test::TempDir dir;
  std::unique_ptr<RunningExample> run;
  std::string main;
  Geometry page;
};

TEST_F(ExampleTourOnX, EveryPageControlAndTheDialogWithoutACrashOrAPaintingWarning) {
  RunningExample& run = *this->run;
  // The ink of each place of text at the page's first visit.
  std::map<const TextPlace*, int> firstInk;
  auto measureFirstVisit = [&](const std::string& name) {
    for (const TextPlace& place : kTextPlaces) {
      if (name != place.page) continue;
      SCOPED_TRACE(place.what);
      int ink = 0;
      EXPECT_TRUE(WaitUntil([&] { return (ink = InkIn(page, place.rect, place.ink)) >= place.least; })) << ink;
      firstInk[&place] = ink;
    }
    if (name != "Forms") return;
    for (const lvx::base::Rect& beside : kBesideTheCaptions)
      EXPECT_EQ(InkIn(page, beside, Ink::kLight), 0) << beside.left << "," << beside.top;
  };

  // Every page by its key; the media page made its objects and the keys still work there.
  const char* pages[] = {"Welcome", "Sunset", "Tiles", "Landscape", "Menu", "Forms", "Media", "Documents"};
  for (int i = 8; i >= 1; --i) {
    SCOPED_TRACE(pages[i - 1]);
    // A key soon after the media page may meet the main window being made anew (see
    // KeyAgainUntil). A page's key is idempotent, so pressing it again is safe.
    const bool afterMedia = i <= 6;
    const std::string shown = std::string("Page ") + pages[i - 1] + ": ";
    ASSERT_TRUE(afterMedia ? run.KeyAgainUntil(std::to_string(i), shown) : run.KeyUntil(std::to_string(i), shown))
        << run.Out();
    measureFirstVisit(pages[i - 1]);
    if (std::string(pages[i - 1]) == "Media") {
      ASSERT_TRUE(run.WaitFor("Media objects: 4")) << run.Out();
      // The web object the page's script makes has the main window's native window made anew
      // (the frame is not made for GPU composition: no page of the project holds a web object);
      // a key pressed just then reaches no window. The tour waits for that (or a while) first.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      WaitUntil([&] {
        return run.Window("Lumivex example") != main || std::chrono::steady_clock::now() > giveUp;
      });
    }
  }
  {
    SCOPED_TRACE("keys on the media page");
    ASSERT_TRUE(run.KeyUntil("7", "Page Media: ")) << run.Out();
    const int before = Count(run.Out(), "Page Documents: ");
    run.KeyAgainUntil("Right", "Page Documents: ");
    EXPECT_GT(Count(run.Out(), "Page Documents: "), before) << run.Out();
  }

  // A click on each control of "Forms" (their rectangles as its script makes them) is the
  // control's: the page stays. A click on the page's free corner then marks the point where
  // every click before it has been handled (the X server hands them over in order): it is the
  // first to leave the page, for the next one.
  // A control that answers a click in the output is clicked again when no answer came.
  const struct {
    const char* name;
    int x, y;
    const char* answer;
  } forms[] = {{"Name", 30, 62, nullptr},
               {"Secret", 30, 94, nullptr},
               {"Notes", 30, 130, nullptr},
               {"Fruits", 300, 70, "Fruit: "},
               {"Colour", 500, 60, nullptr},
               {"Music", 440, 101, nullptr},
               {"Sounds", 440, 127, nullptr},
               {"SizeSmall", 30, 211, "Size: Small"},
               {"SizeMedium", 140, 211, "Size: Medium"},
               {"SizeLarge", 250, 211, "Size: Large"},
               {"Done", 200, 251, nullptr},
               {"CheckAll", 520, 215, "Checked all"},
               {"Clear", 520, 255, "Cleared"}};
  ASSERT_TRUE(run.KeyUntil("6", "Page Forms: ")) << run.Out();
  ASSERT_TRUE(run.WaitFor("Form controls: 14")) << run.Out();
  // What the page wrote since it was shown this time.
  const std::size_t formsFrom = run.Out().rfind("Page Forms: ") + 1;
  for (const auto& control : forms) {
    SCOPED_TRACE(control.name);
    // The combo box's list opens with the click and Escape closes it, once it is there: the list
    // takes the keys while it is open (the page never sees this Escape), and it lets a click come
    // too soon after it opened go by (a click meant to close it may leave it open, and the list
    // then takes the clicks meant for the controls below).
    const bool combo = std::string(control.name) == "Colour";
    const int windows = combo ? run.VisibleWindows() : 0;
    if (control.answer != nullptr) EXPECT_TRUE(run.ClickAgainUntil(page, control.x, control.y, control.answer));
    else RunningExample::Click(page, control.x, control.y);
    if (combo) {
      ASSERT_TRUE(WaitUntil([&] { return run.VisibleWindows() > windows || !run.Alive(); })) << "no list opened";
      RunningExample::Key("Escape");
      ASSERT_TRUE(WaitUntil([&] { return run.VisibleWindows() <= windows || !run.Alive(); })) << "the list stayed";
    }
    ASSERT_TRUE(run.Alive()) << run.Err();
  }
  {
    SCOPED_TRACE("clicks on the controls of Forms");
    const int media = Count(run.Out(), "Page Media: ");
    RunningExample::Click(page, 630, 390);
    ASSERT_TRUE(run.WaitFor("Page Media: ", media + 1)) << run.Out();
    const std::string during = run.Out().substr(formsFrom);
    EXPECT_EQ(Count(during, "Leaving "), 1) << during;
    EXPECT_LT(during.find("Leaving Forms"), during.find("Page Media: ")) << during;
    EXPECT_EQ(during.find("Page "), during.find("Page Media: ")) << during;
    // And the controls saw them: the list, the radio buttons and the two skinned buttons answer.
    for (const char* answer : {"Fruit: ", "Size: Small", "Size: Large", "Checked all", "Cleared"})
      EXPECT_NE(during.find(answer), std::string::npos) << answer << "\n" << during;
  }
  // The tree, the grid and the rich text of "Documents" (the key after the media page may meet
  // the main window being made anew).
  const int books = Count(run.Out(), "Books: 7 rows");
  ASSERT_TRUE(run.KeyAgainUntil("8", "Page Documents: ")) << run.Out();
  ASSERT_TRUE(run.WaitFor("Books: 7 rows", books + 1)) << run.Out();
  const std::size_t documentsFrom = run.Out().rfind("Page Documents: ") + 1;
  for (const auto& at : {std::pair{60, 40}, std::pair{300, 60}, std::pair{400, 260}}) {
    RunningExample::Click(page, at.first, at.second);
    ASSERT_TRUE(run.Alive()) << run.Err();
  }
  {
    // The same mark: from the last page a click on the bare page shows the first.
    SCOPED_TRACE("clicks on the controls of Documents");
    const int welcome = Count(run.Out(), "Page Welcome: ");
    RunningExample::Click(page, 630, 390);
    ASSERT_TRUE(run.WaitFor("Page Welcome: ", welcome + 1)) << run.Out();
    const std::string during = run.Out().substr(documentsFrom);
    EXPECT_EQ(Count(during, "Leaving "), 1) << during;
    EXPECT_EQ(during.find("Page "), during.find("Page Welcome: ")) << during;
  }

  // The Settings dialog from the menu page, twice: its box ticked the first time and closed by its
  // button; each showing makes its controls anew, so the second starts unticked. The keys reach
  // the page at once after each.
  for (const char* mute : {"true", "false"}) {
    SCOPED_TRACE(std::string("the dialog, its box ") + (std::string(mute) == "true" ? "ticked" : "left"));
    ASSERT_TRUE(run.KeyUntil("5", "Page Menu: ")) << run.Out();
    const int shown = Count(run.Out(), "Dialog Settings shows 4 objects");
    ClickAt(100, 352);  // "Open a dialog", below the column of page buttons
    ASSERT_TRUE(run.WaitFor("Dialog Settings shows 4 objects", shown + 1)) << run.Out();
    const std::string dialog = run.Window("Settings");
    ASSERT_FALSE(dialog.empty());
    if (std::string(mute) == "true") {
      SCOPED_TRACE("the dialog's hints for the window manager");
      EXPECT_NE(Output("xprop -id " + dialog + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
                std::string::npos);
      const std::string owner = Output("xprop -id " + dialog + " WM_TRANSIENT_FOR");
      const std::size_t at = owner.find("window id # ");
      ASSERT_NE(at, std::string::npos) << owner;
      // The main window as it stands now (the media page's web object had it made anew).
      EXPECT_EQ(std::stoul(owner.substr(at + 12), nullptr, 16), std::stoul(run.Window("Lumivex example"))) << owner;
    }
    const Geometry box = RunningExample::Place(dialog);
    if (std::string(mute) == "true") RunningExample::Click(box, 26, 87);  // the "Mute" box
    const int closed = Count(run.Out(), "Mute was ");
    RunningExample::Click(box, 234, 133);
    ASSERT_TRUE(run.WaitFor("Mute was ", closed + 1)) << run.Out();
    EXPECT_NE(run.Out().find(std::string("Mute was ") + mute, run.Out().rfind("Dialog Settings")), std::string::npos)
        << run.Out();
    Rest();
    EXPECT_TRUE(WaitUntil([&] { return Output("xdotool search --onlyvisible --name '^Settings$'").empty(); }));
    // The keyboard is the main window's again: an X server without a window manager gives it to
    // no window by itself when the active one goes.
    const std::string mainNow = run.Window("Lumivex example");
    EXPECT_TRUE(WaitUntil([&] { return Output("xdotool getwindowfocus 2>/dev/null") == mainNow; }))
        << "the keyboard stayed with " << Output("xdotool getwindowfocus 2>/dev/null") << ", not " << mainNow;
    // And within it the page's: the dialog's opener handed the keys to the page before it opened
    // the dialog, so the first key after the close is the page's.
    EXPECT_TRUE(run.KeyUntil("2", "Page Sunset: ")) << "the keys did not come back to the page after the dialog\n"
                                                    << run.Out();
  }
  // The first click on the bare page is the page's, not swallowed: a right click shows the
  // previous page.
  const int welcome = Count(run.Out(), "Page Welcome: ");
  ClickAt(630, 390, 3);
  ASSERT_TRUE(run.WaitFor("Page Welcome: ", welcome + 1)) << run.Out();

  // Every page with text shows it again on a later visit, as much of it as on its first.
  for (const char* name : {"Menu", "Forms", "Documents", "Welcome"}) {
    SCOPED_TRACE(std::string(name) + ", visited again");
    const auto number = std::find(std::begin(pages), std::end(pages), std::string(name)) - std::begin(pages) + 1;
    const std::string shown = std::string("Page ") + name + ": ";
    ASSERT_TRUE(run.KeyAgainUntil(std::to_string(number), shown)) << run.Out();
    for (const TextPlace& place : kTextPlaces) {
      if (std::string(name) != place.page) continue;
      SCOPED_TRACE(place.what);
      const int first = firstInk[&place];
      int ink = 0;
      EXPECT_TRUE(WaitUntil([&] { return (ink = InkIn(page, place.rect, place.ink)) >= first * 8 / 10; }))
          << ink << " of " << first;
    }
  }
  EscapeEndsTheRun();
}

// Keys lead on wherever the focus is. Tab and Shift+Tab walk the controls of "Forms" in their tab
// order (a list and a drop-down reached by Tab answer their arrow keys, a radio button its
// space bar). After a click on a control of every kind a page's key moves on: the control's own
// "On Key" hands it on, or the click handed the keys back to the page. Escape in a field ends
// the run.
TEST_F(ExampleTourOnX, KeysLeadOnAfterAClickOnEveryControlAndTabWalksTheForms) {
  RunningExample& run = *this->run;
  ASSERT_TRUE(run.KeyUntil("6", "Page Forms: ")) << run.Out();
  ASSERT_TRUE(run.WaitFor("Form controls: 14")) << run.Out();
  {
    SCOPED_TRACE("Tab and Shift+Tab through the form");
    ClickAt(30, 62);  // the name field
    const struct {
      const char* keys;
      const char* answer;
    } steps[] = {
        {"Tab Tab Tab Down", "Fruit: "},           // past the password and the notes to the list
        {"Tab Down", "Colour: "},                  // the drop-down
        {"shift+Tab Down", "Fruit: "},             // back to the list
        {"Tab Tab Tab Tab space", "Size: Small"},  // past the drop-down and the boxes to a radio button
        {"shift+Tab shift+Tab shift+Tab shift+Tab Down", "Fruit: "},  // back past them to the list
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.keys);
      EXPECT_TRUE(run.KeyUntil(step.keys, step.answer)) << run.Out();
    }
    // The list has the focus: a digit is no key of its own, and leads on.
    ASSERT_TRUE(run.KeyUntil("5", "Page Menu: ")) << run.Out();
  }

  // A click on a control, then a page's key. A key that meets the main window being made anew
  // (on the media page) or a pump that takes no input (while "On Show" or "On Audio" waits to
  // run) reaches nothing: it is pressed again when nothing came of it (see KeyAgainUntil). A key
  // that the control kept never comes to anything, however often it is pressed.
  const struct {
    const char* control;
    const char* pageKey;
    const char* page;
    int x, y;
  } clicks[] = {
      {"a check box", "6", "Forms", 440, 101},      {"a radio button", "6", "Forms", 30, 211},
      {"the progress bar", "6", "Forms", 200, 251}, {"a skinned button", "6", "Forms", 520, 255},
      {"the list", "6", "Forms", 300, 70},          {"the tree", "8", "Documents", 60, 40},
      {"the grid", "8", "Documents", 300, 60},      {"the rich text", "8", "Documents", 400, 260},
      {"the PDF toolbar", "7", "Media", 360, 36},   {"the video's bar", "7", "Media", 50, 217},
      {"the web page", "7", "Media", 100, 300},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.control);
    const std::string shown = std::string("Page ") + c.page + ": ";
    ASSERT_TRUE(run.KeyAgainUntil(c.pageKey, shown)) << run.Out();
    if (std::string(c.page) == "Media") ASSERT_TRUE(run.WaitFor("Media objects: 4")) << run.Out();
    ClickAt(c.x, c.y);
    ASSERT_TRUE(run.KeyAgainUntil("5", "Page Menu: ")) << "the key stayed with " << c.control << "\n" << run.Out();
  }

  // Escape in a field ends the run.
  ASSERT_TRUE(run.KeyUntil("6", "Page Forms: ")) << run.Out();
  ClickAt(30, 62);
  EscapeEndsTheRun();
}

}  // namespace
