// "Dialog.SplashVideo" over clips made by the test: it lasts as long as its video, until the
// whole seconds exceed its limit or until a skip, and refuses at once a file that does not play.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "core/frame/IntroVideoWnd.h"
#include "platform/media/media_player.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/script/script_cases.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/media_fixtures.h"

namespace {

using lvx::test::ScriptCase;
using std::chrono::milliseconds;

// Notes the splash's client size once it plays and, when asked, clicks it. From then on every
// reading of the splash clock moves it by a quarter of a second.
class SplashProbe : public ui::Window {
 public:
  explicit SplashProbe(bool click) : m_click(click) {
    CreateFrame("probe", ui::WS_Popup, lvx::base::Rect{0, 0, 1, 1});
    SetTimer(1, 20);
  }
  std::chrono::steady_clock::time_point ReadClock() {
    if (m_moving) m_now += milliseconds(250);
    lastReading = m_now - std::chrono::steady_clock::time_point{};
    return m_now;
  }
  std::string seen;
  std::chrono::steady_clock::duration lastReading{};

 protected:
  void OnTimer(ui::UINT) override {
    for (ui::Window* w : ui::Window::GetTopLevelWindows()) {
      auto* splash = dynamic_cast<CIntroVideoWnd*>(w);
      if (splash == nullptr || !splash->IsInModalLoop() || !seen.empty()) continue;
      const lvx::base::Rect r = splash->GetClientRect();
      seen = std::to_string(r.Width()) + "x" + std::to_string(r.Height());
      if (m_click) ui::input::Mouse(splash, WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON, true);
      PostMessage(WM_USER);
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

class SplashVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    if (!lvx::media::MediaPlayer::IsAvailable() || !lvx::test::CanMakeClips())
      GTEST_SKIP() << "no media engine";
  }
  lvx::test::LuaTestEngine lua;
};

TEST_F(SplashVideo, FilesThatDoNotPlayAreRefusedBeforeAnythingShows) {
  lvx::test::TempDir dir;
  const std::string text = dir.Make("notes.webm");
  std::ofstream(text) << "not a video";
  SplashProbe probe(false);
  const std::string calls[] = {"Dialog.SplashVideo('" + text + "')",
                               "Dialog.SplashVideo('" + dir.Path() + "/none.mp4', 5, true)"};
  for (const std::string& call : calls) {
    const ScriptCase run[] = {{call.c_str(), "nil", 1110}};
    lvx::test::RunScriptCases(lua, run);
  }
  EXPECT_EQ(probe.seen, "");
}

TEST_F(SplashVideo, LastsForItsVideoItsLimitOrUntilASkip) {
  lvx::test::ClipSpec shortClip, longClip;
  shortClip.frames = 15;
  longClip.frames = 300;
  const std::string brief = lvx::test::CachedClip(shortClip), whole = lvx::test::CachedClip(longClip);
  struct Case {
    std::string call;
    bool click;
    milliseconds first, last;  // the range of the splash clock's last reading
  };
  const Case cases[] = {
      // No limit: the video's end closes it, whatever the clock says.
      {"Dialog.SplashVideo('" + brief + "')", false, milliseconds(0), milliseconds(1000000)},
      // A limit of 0 ends it at the first reading past the first whole second.
      {"Dialog.SplashVideo('" + whole + "', 0.5)", false, milliseconds(1000), milliseconds(1000)},
      {"Dialog.SplashVideo('" + whole + "', 1)", false, milliseconds(2000), milliseconds(2000)},
      // A click skips it before its limit.
      {"Dialog.SplashVideo('" + whole + "', 30, true)", true, milliseconds(0), milliseconds(29750)},
      // Not skippable: the click is ignored.
      {"Dialog.SplashVideo('" + whole + "', 0.2, false)", true, milliseconds(1000), milliseconds(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SplashProbe probe(c.click);
    lua.Engine().Services().steadyNow = [&probe] { return probe.ReadClock(); };
    const ScriptCase run[] = {{c.call.c_str(), "nil", 0}};
    lvx::test::RunScriptCases(lua, run);
    EXPECT_EQ(probe.seen, "160x120");
    EXPECT_GE(probe.lastReading, c.first);
    EXPECT_LE(probe.lastReading, c.last);
  }
}

}  // namespace
