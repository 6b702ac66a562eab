// The playback window over real clips made by the test: playing to the end in each container
// with the owner's events in order, pause and stop answers, looping, seeking, volume, frames and
// their pixels, full screen, damaged files, and a teardown that runs no queued message.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "media/DirectShowWnd.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/media_fixtures.h"

namespace {

using lvx::base::Rect;
using lvx::test::ClipFormat;
using lvx::test::ClipSpec;
using lvx::test::PumpUntil;

// Events are recorded inside the window's own call and not through the message queue, so a test
// can compare the list straight after Play or Pause without pumping.
struct Recorder : IVideoEventOwner {
  std::vector<std::string> events;
  int scaling = 1;
  void FireVideoEvent(const std::string& name) override { events.push_back(name); }
  int GetVideoScalingMode() const override { return scaling; }
};

// The page stand-in: holds the playback window and records what reaches it.
class Host : public ui::Window {
 public:
  Host() { CreateFrame("host", ui::WS_Popup, Rect{0, 0, 320, 240}); }
  // Both kinds of news go into one list in order of arrival: button releases with their point in
  // this window's coordinates, and the one posted message the teardown test uses.
  std::vector<std::string> seen;

 protected:
  void OnLButtonUp(ui::UINT, lvx::base::Point p) override {
    seen.push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM, ui::LPARAM) override {
    if (message == WM_USER + 500) seen.push_back("posted");
    return 0;
  }
};

class PlaybackWindowTest : public ::testing::Test {
 protected:
  // A missing clip maker skips the test, but a media module that does not load fails it. Either
  // way out leaves wnd and host null, which TearDown copes with because resetting an empty
  // unique_ptr does nothing.
  void SetUp() override {
    ui::Application::Ensure();
    if (!lvx::test::CanMakeClips()) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    ASSERT_TRUE(lvx::media::MediaPlayer::IsAvailable()) << "the media module did not load";
    host = std::make_unique<Host>();
    host->ShowWindow(ui::Show::Show);
    wnd = std::make_unique<CDirectShowWnd>();
    // The child is 160 by 120, the size of the clips, so frames arrive unscaled unless a test
    // moves the window.
    ASSERT_TRUE(wnd->CreateChild(host.get(), Rect{10, 20, 170, 140}, CDirectShowWnd::kChildId));
    wnd->SetOwner(&owner);
  }
  // The child goes before the host that is its parent.
  void TearDown() override {
    wnd.reset();
    host.reset();
  }
  static std::string Clip(ClipFormat format, int frames, const char* pattern = "smpte") {
    ClipSpec spec;
    spec.format = format;
    spec.frames = frames;
    spec.pattern = pattern;
    return lvx::test::CachedClip(spec);
  }

  Recorder owner;
  std::unique_ptr<Host> host;
  std::unique_ptr<CDirectShowWnd> wnd;
};

TEST_F(PlaybackWindowTest, EachContainerPlaysToItsEndWithItsEventsInOrder) {
  for (ClipFormat format : {ClipFormat::kWebm, ClipFormat::kOgg, ClipFormat::kMp4}) {
    SCOPED_TRACE(lvx::test::ClipExtension(format));
    owner.events.clear();
    const std::string clip = Clip(format, 15);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(wnd->OpenFile(clip)) << wnd->GetLastErrorText();
    EXPECT_EQ(wnd->GetState(), 0);
    // 15 frames at 30 a second make 0.5 seconds. The wide tolerance leaves room for how each
    // container states its length.
    EXPECT_NEAR(wnd->GetDuration(), 0.5, 0.15);
    EXPECT_EQ(wnd->GetVideoSize(), (lvx::base::Size{160, 120}));
    ASSERT_TRUE(wnd->Play());
    EXPECT_EQ(wnd->GetState(), 2);
    ASSERT_TRUE(PumpUntil([&] { return wnd->IsFinished(); }));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"On Play", "On Finish"}));
    // A video that does not loop ends stopped at its start, with its frames shown.
    EXPECT_EQ(wnd->GetState(), 0);
    EXPECT_NEAR(wnd->GetCurrentPosition(), 0.0, 0.05);
    EXPECT_NE(wnd->GetFrame().bits, nullptr);
  }
}

TEST_F(PlaybackWindowTest, PlayPauseAndStopTellOnlyChanges) {
  // Three seconds of video, so the clip does not reach its end while the calls below are made.
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kWebm, 90)));
  EXPECT_TRUE(wnd->Stop(true));  // stopped already: true, nothing told
  EXPECT_TRUE(wnd->Play());
  EXPECT_TRUE(wnd->Play());  // running already: no second "On Play"
  EXPECT_TRUE(wnd->Pause());
  EXPECT_EQ(wnd->GetState(), 1);
  EXPECT_TRUE(wnd->Pause());
  EXPECT_TRUE(wnd->Play());
  EXPECT_TRUE(wnd->Stop(true));
  EXPECT_TRUE(wnd->Stop(true));
  EXPECT_EQ(wnd->GetState(), 0);
  EXPECT_NEAR(wnd->GetCurrentPosition(), 0.0, 0.05);
  // Eight calls give four events: a call that finds the window already in the wanted state answers
  // true and tells the owner nothing.
  EXPECT_EQ(owner.events, (std::vector<std::string>{"On Play", "On Pause", "On Play", "On Stop"}));
  // Stop without its notice changes the state silently.
  ASSERT_TRUE(wnd->Play());
  EXPECT_TRUE(wnd->Stop(false));
  EXPECT_EQ(owner.events.back(), "On Play");
}

TEST_F(PlaybackWindowTest, WithoutMediaTheAnswersAreNeutral) {
  // Play answers true with nothing open, while Pause and Stop answer false, so the result of Play
  // does not prove that anything is running. The state stays 0 and the video size falls back to
  // 100 by 100.
  EXPECT_TRUE(wnd->Play());
  EXPECT_FALSE(wnd->Pause());
  EXPECT_FALSE(wnd->Stop(true));
  EXPECT_EQ(wnd->GetState(), 0);
  EXPECT_EQ(wnd->GetDuration(), 0);
  EXPECT_EQ(wnd->GetCurrentPosition(), 0);
  EXPECT_FALSE(wnd->CanSeek());
  EXPECT_FALSE(wnd->SetFullScreen(true));
  EXPECT_EQ(wnd->GetVideoSize(), (lvx::base::Size{100, 100}));
  EXPECT_TRUE(owner.events.empty());
}

TEST_F(PlaybackWindowTest, ALoopingVideoTellsTheNewPassBeforeTheEndOfTheLast) {
  wnd->SetLoop(true);
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kWebm, 15)));
  ASSERT_TRUE(wnd->Play());
  // Five events cover the start and two complete turns. At each turn "On Play" for the new pass
  // comes before "On Finish" for the old one. More may arrive before the graph is closed, so just
  // the first five are compared.
  ASSERT_TRUE(PumpUntil([&] { return owner.events.size() >= 5; }));
  wnd->CloseGraph();
  const std::vector<std::string> first(owner.events.begin(), owner.events.begin() + 5);
  EXPECT_EQ(first, (std::vector<std::string>{"On Play", "On Play", "On Finish", "On Play", "On Finish"}));
}

TEST_F(PlaybackWindowTest, SeeksAndReportsPositions) {
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kWebm, 90)));
  ASSERT_TRUE(wnd->CanSeek());
  EXPECT_NEAR(wnd->GetDuration(), 3.0, 0.15);
  ASSERT_TRUE(wnd->Play());
  // Paused, so that the position stays at the target and does not run on past it. The targets go
  // both backwards and forwards, and each is awaited because a seek does not finish within its
  // call.
  ASSERT_TRUE(wnd->Pause());
  for (double target : {1.5, 0.5, 2.5}) {
    EXPECT_TRUE(wnd->SetPosition(target));
    ASSERT_TRUE(PumpUntil([&] { return std::fabs(wnd->GetCurrentPosition() - target) < 0.1; }))
        << "at " << wnd->GetCurrentPosition() << " instead of " << target;
  }
  // From 2.5 s the rest plays out and ends as usual.
  ASSERT_TRUE(wnd->Play());
  ASSERT_TRUE(PumpUntil([&] { return wnd->IsFinished(); }));
  EXPECT_EQ(owner.events.back(), "On Finish");
}

TEST_F(PlaybackWindowTest, VolumeIsClampedAndCached) {
  // The range is -10000 to 0: 5 is stored as 0 and -20000 as -10000. No file is open here, so the
  // value is held by the window itself.
  const struct { int set, stored; } cases[] = {{5, 0}, {-20000, -10000}, {-5000, -5000}, {0, 0}};
  for (const auto& c : cases) {
    wnd->SetVolume(c.set);
    EXPECT_EQ(wnd->GetVolume(), c.stored) << c.set;
  }
  // The cached volume survives a new file.
  wnd->SetVolume(-3000);
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kOgg, 15)));
  EXPECT_EQ(wnd->GetVolume(), -3000);
}

TEST_F(PlaybackWindowTest, FramesReachTheImageAndTheWindow) {
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kWebm, 60, "red")));
  ASSERT_TRUE(wnd->Play());
  ASSERT_TRUE(PumpUntil([&] { return wnd->GetFrame().bits != nullptr; }));
  CISImageEx image;
  EXPECT_EQ(wnd->GetCurrentImage(&image), 0);
  ASSERT_EQ(image.GetWidth(), 160);
  ASSERT_EQ(image.GetHeight(), 120);
  EXPECT_EQ(image.GetBitsPerPixel(), 24);
  // The middle pixel: row 60, then column 80 at 3 bytes a pixel. The step between rows comes from
  // GetRowBytes and not from width times 3, since rows may be padded. Red is the first byte, and
  // the loose limits allow for colours shifted by lossy encoding.
  const std::uint8_t* centre = image.GetBits() + 60 * image.GetRowBytes() + 80 * 3;
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 60);
  EXPECT_LT(centre[2], 60);
  ui::DC shot(160, 120);
  ASSERT_TRUE(wnd->PrintWindow(shot));
  const COLORREF painted = shot.GetPixel({80, 60});
  EXPECT_GT(GetRValue(painted), 200);
  EXPECT_LT(GetGValue(painted), 60);
  EXPECT_EQ(wnd->GetCurrentImage(nullptr), 0);
  // In a smaller window the frames come at its size, and the copy still has the video's size.
  wnd->MoveWindow(Rect{10, 20, 90, 80});
  // The old frame, 160 wide, stays in place until one of the new size has been delivered, so the
  // test waits for the width and not merely for a frame.
  ASSERT_TRUE(PumpUntil([&] { return wnd->GetFrame().width == 80; }));
  EXPECT_EQ(wnd->GetFrame().height, 60);
  CISImageEx small;
  EXPECT_EQ(wnd->GetCurrentImage(&small), 0);
  ASSERT_EQ(small.GetWidth(), 160);
  ASSERT_EQ(small.GetHeight(), 120);
  const std::uint8_t* middle = small.GetBits() + 60 * small.GetRowBytes() + 80 * 3;
  EXPECT_GT(middle[0], 200);
  EXPECT_LT(middle[1], 60);
}

TEST_F(PlaybackWindowTest, ThePlacedWindowBoundsTheFirstFrame) {
  // Open waits for the first frame, so it is converted before anything paints: a placed window
  // must have told its size by then. A window under 16 pixels is not placed yet (a player window
  // makes it a 10-pixel square until its first paint) and takes frames at the video's size.
  struct Case {
    Rect place;
    int width, height;
  } const cases[] = {{Rect{0, 0, 80, 60}, 80, 60}, {Rect{0, 0, 40, 120}, 40, 120}, {Rect{0, 0, 10, 10}, 160, 120}};
  const std::string clip = Clip(ClipFormat::kWebm, 60, "red");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.Width());
    CDirectShowWnd video;
    // The fixture's own window is still a child of this host under kChildId, so this one takes the
    // next id.
    ASSERT_TRUE(video.CreateChild(host.get(), c.place, CDirectShowWnd::kChildId + 1));
    ASSERT_TRUE(video.OpenFile(clip));
    ASSERT_TRUE(video.Pause());
    ASSERT_TRUE(PumpUntil([&] { return video.GetFrame().bits != nullptr; }));
    EXPECT_EQ(video.GetFrame().width, c.width);
    EXPECT_EQ(video.GetFrame().height, c.height);
  }
}

TEST_F(PlaybackWindowTest, FullScreenEndsOnEscapeClickOrFocusLoss) {
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kWebm, 90)));
  const struct {
    const char* name;
    ui::UINT message;
    ui::WPARAM wParam;
  } ends[] = {{"escape", WM_KEYDOWN, VK_ESCAPE}, {"click", WM_LBUTTONUP, 0}, {"focus", WM_KILLFOCUS, 0}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    // Full screen is entered again on every pass, so each way out must leave the window able to go
    // back in.
    ASSERT_TRUE(wnd->SetFullScreen(true));
    EXPECT_TRUE(wnd->IsFullScreen());
    CFullScreenVideoWnd& popup = wnd->GetFullScreenWnd();
    ASSERT_TRUE(popup.IsWindow());
    EXPECT_EQ(popup.GetClientRect(), ui::Window::GetScreenRect());
    // The focus case moves the real focus to the host, so the popup loses it the usual way, while
    // the other two messages are sent to the popup directly.
    if (end.message == WM_KILLFOCUS)
      host->SetFocus();
    else
      popup.SendMessage(end.message, end.wParam, 0);
    ASSERT_TRUE(PumpUntil([&] { return !wnd->IsFullScreen(); }));
    EXPECT_EQ(wnd->GetVideoRect(), wnd->GetClientRect());
  }
}

TEST_F(PlaybackWindowTest, DamagedFilesAreRefusedWithTheirTextAndNoHang) {
  const std::string folder = lvx::test::RunTempFolder();
  const std::string good = Clip(ClipFormat::kWebm, 15);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string noise(4096, '\0');
  // A fixed formula in place of random numbers, so the same bytes are tried on every run.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  const struct {
    const char* name;
    std::string content;
    // Tells a file that exists with no bytes (empty.mp4) from one that does not exist
    // (missing.webm), as both have empty content.
    bool write;
  } cases[] = {
      {"noise.webm", noise, true}, {"truncated.webm", bytes.substr(0, 300), true},
      {"empty.mp4", "", true},     {"text.ogg", "not a clip at all\n", true},
      {"missing.webm", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    // The stream is a temporary that ends with this statement, so the file is written out and
    // closed before OpenFile reads it.
    if (c.write) std::ofstream(path, std::ios::binary) << c.content;
    owner.events.clear();
    EXPECT_FALSE(wnd->OpenFile(path));
    EXPECT_FALSE(wnd->IsOpen());
    EXPECT_FALSE(wnd->GetLastErrorText().empty());
    EXPECT_NE(wnd->GetLastErrorText().find(" (0x8"), std::string::npos) << wnd->GetLastErrorText();
    EXPECT_TRUE(wnd->Play());  // nothing open: nothing plays, nothing told
    EXPECT_TRUE(owner.events.empty());
  }
  // This is the text for missing.webm, so that case has to stay last in the table.
  EXPECT_EQ(wnd->GetLastErrorText(), "An object or name was not found. (0x80040216)");
}

TEST_F(PlaybackWindowTest, ErrorTextsFollowTheirTable) {
  const struct {
    std::uint32_t hr;
    const char* text;
  } cases[] = {
      {0x80040218, "No combination of filters could be found to render the stream. (0x80040218)"},
      {0x80040240, "The media type of this file is not recognized. (0x80040240)"},
      {0x00040237, "The state transition is not complete. (0x40237)"},
      {0x12345678, "Unknown Error. (0x12345678)"},
  };
  for (const auto& c : cases) EXPECT_EQ(CDirectShowWnd::GetErrorText(c.hr), c.text);
}

TEST_F(PlaybackWindowTest, ClosingPumpsNoMessage) {
  ASSERT_TRUE(wnd->OpenFile(Clip(ClipFormat::kWebm, 90)));
  ASSERT_TRUE(wnd->Play());
  ASSERT_TRUE(PumpUntil([&] { return wnd->GetFrame().bits != nullptr; }));
  // Queued before the teardown starts, so that a message loop run anywhere inside the next three
  // steps would deliver it and fill host->seen.
  host->PostMessage(WM_USER + 500);
  wnd->CloseGraph();
  wnd->DestroyWindow();
  wnd.reset();
  EXPECT_TRUE(host->seen.empty());  // the posted message still waits behind the teardown
  ASSERT_TRUE(PumpUntil([&] { return !host->seen.empty(); }));
  EXPECT_EQ(host->seen, (std::vector<std::string>{"posted"}));
}

TEST_F(PlaybackWindowTest, ReleasesGoToTheParentInItsCoordinates) {
  // The child sits at 10, 20 in the host, so its point 5, 6 reaches the host as 15, 26.
  // SendMessage delivers at once, so no pumping is needed. Once the child is disabled, the second
  // release is not passed on and the count stays at 1.
  wnd->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(5, 6));
  EXPECT_EQ(host->seen, (std::vector<std::string>{"up 15,26"}));
  wnd->EnableWindow(false);
  wnd->SendMessage(WM_LBUTTONUP, 0, ui::MAKELPARAM(5, 6));
  EXPECT_EQ(host->seen.size(), 1u);
}

}  // namespace
