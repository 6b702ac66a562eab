// The intro and splash window: how each kind of media ends it (its end, a skip, the time limit,
// a failure at once), the control id that always goes back, and the media's rectangle.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "core/frame/IntroVideoWnd.h"
#include "media/DirectShowPlayerWnd.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/media_fixtures.h"

namespace {

using lvx::base::Rect;
using End = CIntroVideoWnd::End;

// Watches for the intro's loop: once it runs, its clock moves a quarter of a second at every
// reading, and when asked it presses a key or the mouse on the window.
class LoopProbe : public ui::Window {
 public:
  enum class Act { kNone, kKey, kClick };
  // The 1 by 1 popup gives the timer and the posted message a window to arrive at. The timer polls
  // every 20 ms because Run() blocks its caller, so the probe can act only from inside the loop
  // that Run() pumps.
  LoopProbe(CIntroVideoWnd* intro, Act act) : m_intro(intro), m_act(act) {
    CreateFrame("probe", ui::WS_Popup, Rect{0, 0, 1, 1});
    SetTimer(1, 20);
  }
  // Stands still until m_moving is set, then each reading adds a step: 250 ms, 500 ms, 750 ms.
  // Time depends on the number of readings and not on the machine's speed.
  std::chrono::steady_clock::time_point Read() {
    if (m_moving) m_now += std::chrono::milliseconds(250);
    return m_now;
  }

 protected:
  // Ticks that come before the intro's loop runs are let pass, so no input is sent too early. The
  // timer is not stopped; m_done keeps later ticks from repeating the input.
  void OnTimer(ui::UINT) override {
    if (!m_intro->IsInModalLoop() || m_done) return;
    m_done = true;
    if (m_act == Act::kKey) ui::input::Key(m_intro, WM_KEYDOWN, VK_SPACE, 0, false, true);
    if (m_act == Act::kClick) ui::input::Mouse(m_intro, WM_LBUTTONDOWN, {3, 3}, MK_LBUTTON, true);
    PostMessage(WM_USER);  // the clock moves only behind the input
  }
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM, ui::LPARAM) override {
    if (message == WM_USER) m_moving = true;
    return 0;
  }

 private:
  // Borrowed: the intro has to outlive the probe's ticks.
  CIntroVideoWnd* m_intro;
  Act m_act;
  bool m_done = false;
  bool m_moving = false;
  std::chrono::steady_clock::time_point m_now{};
};

class IntroVideoTest : public ::testing::Test {
 protected:
  // The application comes first because the tests create windows. The pool is fresh for each test,
  // so its used count starts without ids from another one.
  void SetUp() override {
    ui::Application::Ensure();
    pool.SetRange(3400, 3599);
  }
  std::unique_ptr<CIntroVideoWnd> Intro(int type, const std::string& file) {
    auto intro = std::make_unique<CIntroVideoWnd>();
    intro->m_mediaType = type;
    intro->m_mediaFile = file;
    intro->m_mediaScale = 3;
    intro->m_backgroundColor = RGB(0, 0, 0);
    intro->m_videoIds = &pool;
    intro->m_videoSize = [](const std::string& f, int* w, int* h) { return ProbeVideoSize(f, w, h); };
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns one. The rectangle gives 160 x 120, the client size the scale test
    // counts on.
    EXPECT_TRUE(intro->Create(Rect{100, 100, 260, 220}));
    return intro;
  }
  static std::string Clip(int frames) {
    lvx::test::ClipSpec spec;
    spec.frames = frames;
    return lvx::test::CachedClip(spec);
  }

  CUniqueWindowIDMgr pool;
  lvx::test::TempDir dir;
};

TEST_F(IntroVideoTest, EachMediaEndsItsOwnWay) {
  // Checked before the table is built, because the table's initializers already make the clips;
  // without media they take an empty name instead.
  const bool media = lvx::media::MediaPlayer::IsAvailable() && lvx::test::CanMakeClips();
  const std::string picture = dir.Make("intro.bmp");
  lvx::image::testing::WriteFile(picture, lvx::image::testing::MakeBmp(40, 30, 24));
  const std::string broken = dir.Make("broken.webm");
  // The temporary stream closes at the end of the statement, so the text is on disk before an
  // intro opens the file.
  std::ofstream(broken) << "no video in here";
  struct Case {
    const char* name;
    int type;
    std::string file;
    bool skippable, limit;
    LoopProbe::Act act;
    End end;
    bool needsMedia;
  };
  // Clips of 300 frames leave time for the input or the limit to come before the end, while 15
  // frames run out soon. Where a limit is paired with a key or click, skipping is off, so the
  // input must be ignored. The Flash and unknown types get a good picture, so only the type can
  // make them fail.
  const Case cases[] = {
      {"a video plays to its end", 0, media ? Clip(15) : "", false, false, LoopProbe::Act::kNone,
       End::kFinished, true},
      {"a key skips a video", 0, media ? Clip(300) : "", true, false, LoopProbe::Act::kKey, End::kSkipped,
       true},
      {"a click skips a video", 0, media ? Clip(300) : "", true, false, LoopProbe::Act::kClick, End::kSkipped,
       true},
      {"a video's time limit", 0, media ? Clip(300) : "", false, true, LoopProbe::Act::kKey, End::kTimeLimit,
       true},
      {"a video that does not play", 0, broken, false, false, LoopProbe::Act::kNone, End::kFailed, false},
      {"a missing video", 0, dir.Path() + "/none.mp4", false, false, LoopProbe::Act::kNone, End::kFailed,
       false},
      {"a picture's time limit", 2, picture, false, true, LoopProbe::Act::kClick, End::kTimeLimit, false},
      {"a click skips a picture", 2, picture, true, false, LoopProbe::Act::kClick, End::kSkipped, false},
      {"a picture that does not load", 2, broken, false, false, LoopProbe::Act::kNone, End::kFailed, false},
      {"a Flash movie has no player", 1, picture, true, true, LoopProbe::Act::kNone, End::kFailed, false},
      {"an unknown type", 7, picture, true, true, LoopProbe::Act::kNone, End::kFailed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves out just the four cases that need a clip; the other seven run without a player too.
    if (c.needsMedia && !media) continue;
    auto intro = Intro(c.type, c.file);
    intro->m_skippable = c.skippable;
    intro->m_timeLimitOn = c.limit;
    // With a limit of zero, the clock's first step is enough to pass it. As the clock stands still
    // until the input is sent, a limit cannot hide an input that was never tried.
    intro->m_timeLimit = 0;
    LoopProbe probe(intro.get(), c.act);
    intro->m_now = [&probe] { return probe.Read(); };
    EXPECT_EQ(intro->Run(), c.end);
    EXPECT_EQ(pool.GetUsedCount(), 0);  // the id went back, whatever the end
    EXPECT_EQ(intro->GetPlayer(), nullptr);
  }
}

TEST_F(IntroVideoTest, TheMediaRectangleFollowsTheScale) {
  const std::string picture = dir.Make("size.bmp");
  lvx::image::testing::WriteFile(picture, lvx::image::testing::MakeBmp(40, 30, 24));
  // The picture is 40 x 30 and centred. Scale 2 doubles it to 80 x 60, leaving (160 - 80) / 2 = 40
  // at the left and (120 - 60) / 2 = 30 above. Scale 4 takes the default 70 x 50, and the unknown
  // 9 gives the same as 1.
  const struct {
    int scale;
    Rect rect;  // in a client of 160 x 120
  } cases[] = {{0, {70, 53, 90, 68}}, {1, {60, 45, 100, 75}}, {2, {40, 30, 120, 90}},
               {3, {0, 0, 160, 120}}, {4, {45, 35, 115, 85}}, {9, {60, 45, 100, 75}}};
  for (const auto& c : cases) {
    auto intro = Intro(2, picture);
    // Set after Create, which ran with scale 3, so the rectangle has to follow the current fields.
    intro->m_mediaScale = c.scale;
    intro->m_defaultWidth = 70;
    intro->m_defaultHeight = 50;
    EXPECT_EQ(intro->GetMediaRect(), c.rect) << c.scale;
  }
}

TEST_F(IntroVideoTest, TheProbeReadsAVideosSizeAndRefusesWhatDoesNotPlay) {
  int w = 0, h = 0;
  // A failed probe still fills in 100 x 50, replacing the zeros.
  EXPECT_FALSE(ProbeVideoSize(dir.Path() + "/none.webm", &w, &h));
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  // Skips only the rest; the failure checks above need no media.
  if (!lvx::media::MediaPlayer::IsAvailable() || !lvx::test::CanMakeClips()) GTEST_SKIP();
  lvx::test::ClipSpec spec;
  spec.width = 176;
  spec.height = 144;
  ASSERT_TRUE(ProbeVideoSize(lvx::test::CachedClip(spec), &w, &h));
  EXPECT_EQ(w, 176);
  EXPECT_EQ(h, 144);
}

}  // namespace
