// "Dialog": the message box through the prompt service (icon styles, button sets, default
// buttons, the result and the failure code) and the splash actions without a player; "DialogEx"
// without an open dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "classlib/foundation/files/KTFlashFileInfo.h"
#include "core/frame/SplashImageWnd.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/script/script_cases.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"

namespace {

using lvx::test::ScriptCase;

// Looks at the splash window once it shows: notes its client size and, when asked, clicks it.
// Until then (and until the click has arrived) the splash's clock stands still; from then on
// every reading of it moves it by a quarter of a second, so the reading at which the splash ended
// tells how it ended.
class CSplashImageWndProbe : public ui::Window {
 public:
  explicit CSplashImageWndProbe(bool click) : m_click(click) {
    CreateFrame("probe", ui::WS_Popup, lvx::base::Rect{0, 0, 1, 1});
    SetTimer(1, 20);
  }
  std::chrono::steady_clock::time_point ReadClock() {
    if (m_moving) m_now += std::chrono::milliseconds(250);
    lastReading = m_now - std::chrono::steady_clock::time_point{};
    return m_now;
  }
  std::string seen;
  std::chrono::steady_clock::duration lastReading{};

 protected:
  void OnTimer(ui::UINT) override {
    for (ui::Window* w : ui::Window::GetTopLevelWindows()) {
      auto* splash = dynamic_cast<CSplashImageWnd*>(w);
      if (splash == nullptr || !seen.empty()) continue;
      const lvx::base::Rect r = splash->GetClientRect();
      seen = std::to_string(r.Width()) + "x" + std::to_string(r.Height());
      if (m_click) ui::input::Mouse(splash, WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON, true);
      PostMessage(WM_USER);  // queued behind the click
    }
  }
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM, ui::LPARAM) override {
    if (message == WM_USER) m_moving = true;
    return 0;
  }

 private:
  bool m_click;
  bool m_moving = false;
  std::chrono::steady_clock::time_point m_now{};
};

class DialogLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ui::Application::Ensure(); }
  lvx::test::LuaTestEngine lua;
};

TEST_F(DialogLibrary, MessageMapsIconStylesAndAnswersTheButton) {
  struct Case {
    const char* call;
    unsigned flags;  // what the box is asked for
    const char* caption;
  };
  const Case cases[] = {
      {"Dialog.Message('T', 'Text')", MB_ICONINFORMATION, "T"},  // default style 64
      {"Dialog.Message('T', 'Text', 4, 32)", MB_YESNO | MB_ICONQUESTION, "T"},
      {"Dialog.Message('T', 'Text', 1, 20, 256)", MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2, "T"},  // 1..63: information
      {"Dialog.Message('Box', 'Text', 0, 100)", MB_OK, "Box"},   // above 64: none
      {"Dialog.Message('T', 'Text', 0, -5)", MB_OK, "T"},        // below 0: none
      {"Dialog.Message('T', 'Text', 0, 48)", MB_ICONWARNING, "T"},
      {"Dialog.Message('T', 'Text', 0, 16)", MB_ICONERROR, "T"},
      {"Dialog.Message('T', 'Text', 0, 0)", MB_OK, "T"},
  };
  for (const Case& c : cases) {
    std::vector<ui::PromptRequest> asked;
    ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
      asked.push_back(r);
      return IDNO;
    });
    const ScriptCase run[] = {{c.call, "7", 0}};
    lvx::test::RunScriptCases(lua, run);
    ASSERT_EQ(asked.size(), 1u) << c.call;
    EXPECT_EQ(asked[0].type, c.flags) << c.call;
    EXPECT_EQ(asked[0].caption, c.caption) << c.call;
    EXPECT_EQ(asked[0].text, "Text") << c.call;
  }
}

TEST_F(DialogLibrary, MessageThatCannotBeShownStoresItsCode) {
  ui::ScopedPromptAnswer answer([](const ui::PromptRequest&) { return 0; });
  const ScriptCase cases[] = {{"Dialog.Message('T', 'Text')", "0", 1106}};
  lvx::test::RunScriptCases(lua, cases);
}

// An uncompressed movie header: "FWS", the version, the length, then the frame rectangle
// (0, 11000, 0, 8000 twips in 15-bit fields), most significant bit first.
std::vector<std::uint8_t> MovieHeader() {
  std::vector<std::uint8_t> bytes = {'F', 'W', 'S', 10, 30, 0, 0, 0};
  std::vector<bool> bits;
  auto put = [&](std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bits.push_back(((value >> i) & 1u) != 0);
  };
  put(15, 5);
  for (std::uint32_t v : {0u, 11000u, 0u, 8000u}) put(v, 15);
  bits.resize((bits.size() + 7) / 8 * 8);
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8; ++j) byte = static_cast<std::uint8_t>((byte << 1) | (bits[i + j] ? 1 : 0));
    bytes.push_back(byte);
  }
  bytes.resize(30, 0);
  return bytes;
}

TEST_F(DialogLibrary, SplashesWithoutAPlayerShowNothing) {
  lvx::test::TempDir dir;
  const std::string movie = dir.Make("movie.swf");
  lvx::image::testing::WriteFile(movie, MovieHeader());
  // The file itself is a sound movie: the answer comes from the missing player.
  CKTFlashFileInfo info;
  ASSERT_TRUE(info.Open(movie));
  int height = -1, width = -1;
  EXPECT_FALSE(info.GetFrameSize(height, width));
  const std::string valid = "Dialog.SplashFlash('" + movie + "'";
  const std::string calls[] = {
      "Dialog.SplashFlash('intro.swf')",       "Dialog.SplashFlash('intro.swf', 3, true)",
      valid + ")",                             valid + ", 2, true)",
      valid + ", nil, false)",                 "Dialog.SplashVideo('intro.mp4')",
      "Dialog.SplashVideo('intro.mp4', 0, false)",
  };
  for (const std::string& call : calls) {
    const ScriptCase c[] = {{call.c_str(), "nil", 1110}};
    lvx::test::RunScriptCases(lua, c);
  }
  // Wrong arguments are script errors, as for the other splashes.
  for (const char* bad : {"Dialog.SplashFlash()", "Dialog.SplashFlash({})", "Dialog.SplashFlash('m.swf', 1, 'yes')"})
    EXPECT_FALSE(lua.Eval(std::string("return ") + bad).ok) << bad;
}

// A picture splash lasts until the whole seconds exceed the limit, or until a skip.
TEST_F(DialogLibrary, SplashImageWaitsForItsTimeOrASkip) {
  using std::chrono::milliseconds;
  lvx::test::TempDir dir;
  const std::string file = dir.Make("splash.bmp");
  lvx::image::testing::WriteFile(file, lvx::image::testing::MakeBmp(40, 30, 24));
  struct Case {
    std::string call;
    bool click;
    milliseconds first, last;  // the range of the splash clock's last reading
  };
  const Case cases[] = {
      // At the first reading past the first whole second.
      {"Dialog.SplashImage('" + file + "', 0)", false, milliseconds(1000), milliseconds(1000)},
      {"Dialog.SplashImage('" + file + "', 1)", false, milliseconds(2000), milliseconds(2000)},
      // A click skips it: it ends before its clock reaches the limit.
      {"Dialog.SplashImage('" + file + "', 30, true)", true, milliseconds(0), milliseconds(29750)},
      // Not skippable: the click is ignored.
      {"Dialog.SplashImage('" + file + "', 0.2, false)", true, milliseconds(1000), milliseconds(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    CSplashImageWndProbe probe(c.click);
    lua.Engine().Services().steadyNow = [&probe] { return probe.ReadClock(); };
    const ScriptCase run[] = {{c.call.c_str(), "nil", 0}};
    lvx::test::RunScriptCases(lua, run);
    EXPECT_EQ(probe.seen, "40x30");
    EXPECT_GE(probe.lastReading, c.first);
    EXPECT_LE(probe.lastReading, c.last);
  }
}

// Closes a splash still showing when its timer fires and notes that it had to.
class SplashWatchdog : public ui::Window {
 public:
  explicit SplashWatchdog(int milliseconds) {
    CreateFrame("watchdog", ui::WS_Popup, lvx::base::Rect{0, 0, 1, 1});
    SetTimer(1, static_cast<ui::UINT>(milliseconds));
  }
  bool closedOne = false;

 protected:
  void OnTimer(ui::UINT) override {
    for (ui::Window* w : ui::Window::GetTopLevelWindows())
      if (auto* splash = dynamic_cast<CSplashImageWnd*>(w)) {
        closedOne = true;
        splash->PostClose();
      }
  }
};

// A limit that is not a finite number ends the splash as 0 does, after its first whole second;
// no limit would pass NaN or an infinity.
TEST_F(DialogLibrary, SplashImageLimitsThatAreNotFiniteEndTheSplash) {
  lvx::test::TempDir dir;
  const std::string file = dir.Make("splash.bmp");
  lvx::image::testing::WriteFile(file, lvx::image::testing::MakeBmp(40, 30, 24));
  for (const char* seconds : {"0/0", "math.huge", "-(0/0)"}) {
    SCOPED_TRACE(seconds);
    SplashWatchdog watchdog(15000);
    const std::string call = "Dialog.SplashImage('" + file + "', " + seconds + ")";
    const ScriptCase run[] = {{call.c_str(), "nil", 0}};
    lvx::test::RunScriptCases(lua, run);
    EXPECT_FALSE(watchdog.closedOne);
  }
}

TEST_F(DialogLibrary, DialogExWithoutAnOpenDialog) {
  const ScriptCase cases[] = {
      {"DialogEx.GetWndHandle()", "-1", 0},
      {"DialogEx.GetSize()", "nil", 5001},
      {"DialogEx.StartTimer(100)", "nil", 5001},
      {"DialogEx.StopTimer()", "nil", 5001},
      {"DialogEx.Close(3)", "false", 5001},
      {"DialogEx.SetRedraw(true)", "nil", 5001},
      {"DialogEx.Print()", "nil", 5001},
      {"DialogEx.Redraw()", "nil", 0},
      {"DialogEx.EnumerateObjects()", "nil", 5001},
      {"DialogEx.GetObjectType('x')", "-1", 5001},
      {"DialogEx.Show('Nothing')", "-1", 5000},
  };
  lvx::test::RunScriptCases(lua, cases);
}

}  // namespace
