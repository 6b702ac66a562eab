// The video player window: skin strips, the time text, the control bar's layout and pixels,
// clicks on its buttons, the slider's drag and page clicks, and what of the mouse reaches the
// parent window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "media/DirectShowPlayerWnd.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/media_fixtures.h"

namespace {

using lvx::base::Point;
using lvx::base::Rect;
using lvx::test::PumpUntil;
namespace img = lvx::image::testing;

// Puts a real player window inside a parent page, drives it with window messages and paints it
// into a memory DC, then compares rectangles, pixels, states and recorded calls. A windowed test
// calls Make to build the player from settings, then Paint before it reads the layout, and then
// sends its clicks or moves. Two recorders gather what comes out: this one holds the names of the
// video events, and the page holds the mouse messages that reach the parent. Both keep arrival
// order, so one comparison of the whole list also proves that nothing extra came.
struct Recorder : IVideoEventOwner {
  std::vector<std::string> events;
  void FireVideoEvent(const std::string& name) override { events.push_back(name); }
  int GetVideoScalingMode() const override { return 1; }
};

// Stands in as the parent and writes down the moves and left-button releases that reach it, in its
// own coordinates. Presses are not recorded.
class Page : public ui::Window {
 public:
  Page() { CreateFrame("page", ui::WS_Popup, Rect{0, 0, 400, 300}); }
  std::vector<std::string> seen;

 protected:
  void OnMouseMove(ui::UINT, Point p) override { seen.push_back("move " + Text(p)); }
  void OnLButtonUp(ui::UINT, Point p) override { seen.push_back("up " + Text(p)); }

 private:
  static std::string Text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

class PlayerWindowTest : public ::testing::Test {
 protected:
  // A skip here leaves page null, and googletest then does not run the test body, so the tests may
  // use page unchecked.
  void SetUp() override {
    ui::Application::Ensure();
    if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
    page = std::make_unique<Page>();
    page->ShowWindow(ui::Show::Show);
  }
  // Builds a player from the arguments and the current value of skin, so a test sets skin first.
  // The settings are assigned before Create. A failed ASSERT leaves only this helper: the test
  // goes on with a player whose creation failed and which has no owner set.
  void Make(bool slider = true, int timeDisplay = 3, bool buttons = true) {
    player = std::make_unique<CDirectShowPlayerWnd>();
    player->m_slider = slider;
    player->m_timeDisplay = timeDisplay;
    player->m_controlButtons = buttons;
    player->m_panelColor = RGB(192, 192, 192);
    player->m_textColor = RGB(0, 0, 128);
    player->m_skinFile = skin;
    player->m_skinFolder = dir.Path();
    // The player is 320 x 240 and its corner is at (20, 10) in the page; the expected rectangles
    // and forwarded points in the tests derive from these numbers.
    ASSERT_TRUE(player->Create(page.get(), Rect{20, 10, 340, 250}, 3400, ui::WS_Visible));
    player->GetVideoWnd()->SetOwner(&owner);
  }
  // The DC has the player's own size, so a pixel read from it has the same coordinates as the
  // player's client area.
  std::unique_ptr<ui::DC> Paint() {
    auto dc = std::make_unique<ui::DC>(320, 240);
    player->PrintWindow(*dc);
    return dc;
  }
  void Click(ui::Window* w, Point p) {
    w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ui::MAKELPARAM(p.x, p.y));
    w->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(p.x, p.y));
  }
  static Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  // Members are destroyed in reverse order: the player goes first, then its parent page, then the
  // recorder whose address was handed to the video window. Keep player last and owner before it.
  lvx::test::TempDir dir;
  std::string skin;
  Recorder owner;
  std::unique_ptr<Page> page;
  std::unique_ptr<CDirectShowPlayerWnd> player;
};

TEST_F(PlayerWindowTest, TimeIsMinutesAndSecondsWithoutWrapping) {
  // Part seconds are cut, not rounded: 59999 ms is still 00:59. 75000 ms is 75 s, so 01:15.
  // Minutes run past 59 with no hours field, and a negative time reads as zero.
  const struct {
    int ms;
    const char* text;
  } cases[] = {{0, "00:00"},        {75000, "01:15"}, {605000, "10:05"},
               {7200000, "120:00"}, {59999, "00:59"}, {-5, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(CDirectShowPlayerWnd::FormatTime(c.ms), c.text) << c.ms;
}

TEST_F(PlayerWindowTest, SkinStripsOfFifteenSquareCellsAreTaken) {
  // A strip must be fifteen times as wide as it is high, and the cell height becomes the button
  // size. Fourteen 16-pixel cells make 224 x 16 where 240 is needed, so that strip is refused;
  // after a refusal the size is 16.
  const struct {
    const char* name;
    std::string file;  // as the setting names it
    int width, height;
    bool loads;
    int buttonSize;
  } cases[] = {
      {"a strip of 32-pixel cells", "vt_gray.png", 15 * 32, 32, true, 32},
      {"found by its name in the skin folder", "blue", 15 * 20, 20, true, 20},
      {"cells taller than 48", "vt_big.png", 15 * 50, 50, false, 16},
      {"fourteen cells", "vt_short.png", 14 * 16, 16, false, 16},
      {"no such file", "vt_none.png", 0, 0, false, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A name without a dot is the short form: "blue" is written to disk as vt_blue.png, but the
    // player is given just "blue" and has to find the file through m_skinFolder.
    const std::string name = c.file.find('.') == std::string::npos ? "vt_" + c.file + ".png" : c.file;
    // The bytes are a BMP under a .png name, so loading must go by content. Width 0 writes
    // nothing, which makes the missing-file case.
    if (c.width > 0) img::WriteFile(dir.Make(name), img::MakeBmp(c.width, c.height, 24));
    skin = c.file.find('.') == std::string::npos ? c.file : dir.Path() + "/" + c.file;
    Make();
    EXPECT_EQ(player->LoadSkin(), c.loads);
    EXPECT_EQ(player->IsSkinLoaded(), c.loads);
    EXPECT_EQ(player->GetButtonSize(), c.buttonSize);
    player.reset();
  }
  // Painted with a 32-pixel skin the panel is 40 pixels high and the slider is skinned.
  skin = dir.Path() + "/vt_gray.png";
  // The strip written by the first case is still in dir, which lives as long as the test.
  Make();
  Paint();
  // The panel is the button size plus 4 pixels above and below: 32 + 8 = 40 here, and 16 + 8 = 24
  // without a skin.
  EXPECT_EQ(player->GetPanelRect(), (Rect{0, 240 - 40, 320, 240}));
  EXPECT_TRUE(player->GetSlider()->m_skinned);
  EXPECT_EQ(player->GetSlider()->GetThumbLength(), 32);
}

TEST_F(PlayerWindowTest, TheControlBarIsLaidOutAndDrawn) {
  Make(true, 1);
  const auto dc = Paint();
  const Rect panel = player->GetPanelRect();
  EXPECT_EQ(panel, (Rect{0, 240 - 24, 320, 240}));
  const int top = panel.top + 4;
  // Buttons are 16 wide with 2 pixels between them, so their left edges step by 18: 4, 22, 40. The
  // stop button ends at 56, which puts the slider's left edge at 58.
  EXPECT_EQ(player->GetButtonRect(CDirectShowPlayerWnd::kPlay), (Rect{4, top, 20, top + 16}));
  EXPECT_EQ(player->GetButtonRect(CDirectShowPlayerWnd::kPause), (Rect{22, top, 38, top + 16}));
  EXPECT_EQ(player->GetButtonRect(CDirectShowPlayerWnd::kStop), (Rect{40, top, 56, top + 16}));
  // The time text sits at the right; the slider runs from the stop button to it.
  const Rect time = player->GetTimeRect();
  EXPECT_EQ(time.right, 318);
  EXPECT_GT(time.Width(), 0);
  EXPECT_EQ(player->GetSlider()->GetRectInParent(), (Rect{58, panel.top + 2, time.left - 2, 238}));
  // The play glyph's first run in the text colour, the panel around it, the stage above.
  const int x = 4 + 2, y = top + 2;
  // Offsets count from (6, 222), two pixels inside the play button. On this row the glyph covers
  // column x + 4 but not x + 5.
  EXPECT_EQ(dc->GetPixel({x + 4, y + 2}), RGB(0, 0, 128));
  EXPECT_EQ(dc->GetPixel({x + 5, y + 2}), RGB(192, 192, 192));
  EXPECT_EQ(dc->GetPixel({x + 7, y + 5}), RGB(0, 0, 128));  // the widest run, four pixels
  EXPECT_EQ(dc->GetPixel({200, 100}), RGB(0, 0, 0));
  // Without buttons and time the slider spans the panel but for two pixels each side.
  player.reset();
  Make(true, 0, false);
  Paint();
  const Rect slider = player->GetSlider()->GetRectInParent();
  EXPECT_EQ(slider.left, 2);
  EXPECT_EQ(slider.right, 318);
}

TEST_F(PlayerWindowTest, ButtonsPlayPauseAndStopAndChangeOnlyTheirOwnLook) {
  if (!lvx::test::CanMakeClips()) GTEST_SKIP() << "gst-launch-1.0 is not installed";
  lvx::test::ClipSpec spec;
  spec.frames = 90;
  Make(true, 1);
  ASSERT_TRUE(player->LoadMovie(lvx::test::CachedClip(spec)));
  Paint();
  const Rect play = player->GetButtonRect(CDirectShowPlayerWnd::kPlay);
  const Rect pause = player->GetButtonRect(CDirectShowPlayerWnd::kPause);
  const Rect stop = player->GetButtonRect(CDirectShowPlayerWnd::kStop);
  // Hover and press change only the button under the cursor.
  player->SendMessage(WM_MOUSEMOVE, 0, ui::MAKELPARAM(Centre(pause).x, Centre(pause).y));
  // Button states as checked here: 0 is plain, 1 is under the cursor, 2 is pressed.
  EXPECT_EQ(player->GetButtonState(CDirectShowPlayerWnd::kPause), 1);
  // The press arrives with no move before it, so the button-down itself has to take the hover off
  // the pause button.
  player->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ui::MAKELPARAM(Centre(play).x, Centre(play).y));
  EXPECT_EQ(player->GetButtonState(CDirectShowPlayerWnd::kPlay), 2);
  EXPECT_EQ(player->GetButtonState(CDirectShowPlayerWnd::kPause), 0);
  // Released elsewhere, the press does nothing.
  player->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(200, 50));
  // Player states as checked here: 0 is stopped, 1 is paused, 2 is playing.
  EXPECT_EQ(player->GetState(), 0);
  Click(player.get(), Centre(play));
  EXPECT_EQ(player->GetState(), 2);
  Click(player.get(), Centre(pause));
  EXPECT_EQ(player->GetState(), 1);
  Click(player.get(), Centre(stop));
  EXPECT_EQ(player->GetState(), 0);
  // The exact list also shows that the press released at (200, 50) fired no event. It is compared
  // before the command below, which starts playback again.
  EXPECT_EQ(owner.events, (std::vector<std::string>{"On Play", "On Pause", "On Stop"}));
  // The commands of the same buttons.
  player->SendMessage(WM_COMMAND, 101);
  EXPECT_EQ(player->GetState(), 2);
}

TEST_F(PlayerWindowTest, TheSliderSeeksByDragAndByPageClick) {
  if (!lvx::test::CanMakeClips()) GTEST_SKIP() << "gst-launch-1.0 is not installed";
  lvx::test::ClipSpec spec;
  spec.frames = 90;
  Make(true, 0, false);
  ASSERT_TRUE(player->LoadMovie(lvx::test::CachedClip(spec)));
  ASSERT_TRUE(player->Play());
  // Paused, the position changes only by seeking. Were the clip running, it could drift into the
  // tolerance by itself and the waits below would prove nothing.
  ASSERT_TRUE(player->Pause());
  Paint();
  CSkinnedSlider* slider = player->GetSlider();
  // The slider counts in milliseconds while GetLength and GetCurrentPos are in seconds.
  EXPECT_EQ(slider->GetRangeMax(), static_cast<int>(player->GetLength() * 1000));
  const Rect channel = slider->GetChannelRect();
  // Drag the thumb from the start to the middle of the channel.
  const Rect thumb = slider->GetThumbRect();
  const Point grab = Centre(thumb);
  slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ui::MAKELPARAM(grab.x, grab.y));
  EXPECT_TRUE(slider->IsTracking());
  // Points sent to the slider are in its own client coordinates, as are the channel and thumb
  // rectangles.
  const int middle = channel.left + channel.Width() / 2;
  slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, ui::MAKELPARAM(middle, grab.y));
  slider->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(middle, grab.y));
  const double half = player->GetLength() / 2;
  // The position is polled, not read once after the release, and may be up to 0.15 s off, since a
  // pixel and a video frame are both coarse steps.
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(player->GetCurrentPos() - half) < 0.15; }))
      << player->GetCurrentPos();
  // A click in the channel at three quarters seeks there.
  const int three = channel.left + channel.Width() * 3 / 4;
  // The thumb now rests near the middle, so this point is on the bare channel and the press is a
  // page click, not a new drag.
  Click(slider, Point{three, grab.y});
  const double target = player->GetLength() * 3 / 4;
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(player->GetCurrentPos() - target) < 0.15; }))
      << player->GetCurrentPos();
}

TEST_F(PlayerWindowTest, MouseOutsideThePanelGoesOnToTheParent) {
  Make(true, 1);
  Paint();
  const Rect panel = player->GetPanelRect();
  player->SendMessage(WM_MOUSEMOVE, 0, ui::MAKELPARAM(100, 50));
  player->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(100, 50));
  // Three pixels into the panel is one above the buttons' top edge: the point hits no button, yet
  // the panel keeps the message and the page sees neither of these two.
  player->SendMessage(WM_MOUSEMOVE, 0, ui::MAKELPARAM(100, panel.top + 3));
  player->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(100, panel.top + 3));
  // From the picture's own window too, through the player.
  CDirectShowWnd* video = player->GetVideoWnd();
  const Rect at = video->GetRectInParent();
  video->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(1, 1));
  // Two offsets add up: the video window's place in the player, then the player's (20, 10) in the
  // page. The direct points need only the second, so (100, 50) arrives as (120, 60).
  const std::string viaVideo =
      "up " + std::to_string(20 + at.left + 1) + "," + std::to_string(10 + at.top + 1);
  EXPECT_EQ(page->seen, (std::vector<std::string>{"move 120,60", "up 120,60", viaVideo}));
}

}  // namespace
