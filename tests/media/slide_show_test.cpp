// The slide-show engine over pictures written here (one colour each): its fade arithmetic and
// steps on a clock of the test's, its events posted through the object notice road in order on
// the UI thread's own timer, shuffling, navigation, the slide list, folders, the cache that never
// drops the slide on show, and what it paints.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "media/KTSlideShowCtrl.h"
#include "objects/base/ObjectNotice.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/TempDir.h"
#include "tests/support/image_fixtures.h"

namespace {

namespace fs = std::filesystem;
using lvx::base::Rect;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A folder of pictures of one colour each.
class Pictures {
 public:
  std::string Png(const std::string& name, int w, int h, COLORREF c) {
    return Write(name, lvx::image::testing::MakePngArgb(w, h, std::vector<std::uint32_t>(w * h, Argb(c))));
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = m_dir.Make(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string Root() const { return m_dir.Path(); }

 private:
  lvx::test::TempDir m_dir;
};

// The engine on a clock of the test's: nothing moves unless the test moves the clock and ticks.
struct ManualShow {
  ManualShow() {
    ui::Application::Ensure();
    show.SetClock([this] { return now; });
    show.SetNotify([this](int code) { codes.push_back(code); });
    show.SetRect(Rect{10, 10, 110, 90});
  }
  // Moves the clock by `ms` and lets the engine do what is due.
  void Advance(int ms) {
    now += ms;
    show.Tick();
  }
  std::int64_t now = 1000;
  std::vector<int> codes;
  CKTSlideShowCtrl show;
};

// What a page shows after a draw: the engine paints over what the page drew before it.
COLORREF PaintedAt(CKTSlideShowCtrl& show, lvx::base::Point p, COLORREF page = kGrey) {
  ui::DC target(200, 150);
  target.FillSolidRect(Rect{0, 0, 200, 150}, page);
  show.Draw(&target);
  return target.GetPixel(p) & 0xFFFFFF;
}

TEST(SlideShowEngine, FadeLengthAndStepsFollowTheInterval) {
  struct Case {
    int interval;
    int fadeLength;
    int alphaStep;
    int steps;  // fade steps until the incoming slide is whole; 0: the next slide is due first
  };
  const Case cases[] = {
      {3000, 450, 6, 43},                     // 5.67 rounded; the 43rd step takes the incoming alpha past 254
      {1000, 150, 17, 15}, {70, 11, 232, 2},  // 10.5 rounds away from zero
      {69, 10, 255, 1},                       // a fade no longer than a step is done in one
      {3, 0, 255, 0},                         // a fade of length 0: one step, no division by zero
      {0, 0, 255, 0},                         // an interval of 0 or less counts as 1 ms
      {-40, 0, 255, 0},
  };
  Pictures pictures;
  const std::string red = pictures.Png("r.png", 8, 8, kRed), blue = pictures.Png("b.png", 8, 8, kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    ManualShow m;
    m.show.SetIntervalAndRestart(c.interval);
    EXPECT_EQ(m.show.GetInterval(), std::max(1, c.interval));
    EXPECT_EQ(m.show.GetFadeLength(), c.fadeLength);
    EXPECT_EQ(m.show.GetAlphaStep(), c.alphaStep);
    if (c.steps == 0) continue;
    m.show.AddFiles({red, blue});
    m.show.SetTransitions(true);
    // Not playing: a change of slide runs the timing for one fade, which pauses at its end.
    m.show.GoToSlide(1);
    ASSERT_TRUE(m.show.IsTimingRunning());
    ASSERT_TRUE(m.show.IsFading());
    int steps = 0;
    while (m.show.IsFading() && steps < 300) {
      const int before = m.show.GetIncomingAlpha();
      m.Advance(CKTSlideShowCtrl::kTimerResolution);
      ++steps;
      if (m.show.IsFading()) {
        EXPECT_EQ(m.show.GetIncomingAlpha(), before + c.alphaStep);
        EXPECT_EQ(m.show.GetOutgoingAlpha(), 255 - m.show.GetIncomingAlpha());
      }
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(m.show.GetIncomingAlpha(), 255);
    EXPECT_EQ(m.show.GetOutgoingAlpha(), 0);
    EXPECT_TRUE(m.show.IsTimingPaused());
    EXPECT_FALSE(m.show.IsPlaying());
    EXPECT_EQ(m.codes, std::vector<int>{CKTSlideShowCtrl::kNotifySlideChanged});  // no pause told
  }
}

TEST(SlideShowEngine, PlayingTellsItsEventsInOrder) {
  using C = CKTSlideShowCtrl;
  Pictures pictures;
  const std::vector<std::string> files = {pictures.Png("1.png", 8, 8, kRed),
                                          pictures.Png("2.png", 8, 8, kGreen),
                                          pictures.Png("3.png", 8, 8, kBlue)};
  struct Case {
    const char* what;
    bool loop;
    std::vector<std::string> files;
    std::vector<int> codes;   // as the engine tells them
    std::vector<int> slides;  // the current slide at each change
  };
  const Case cases[] = {
      // The first slide's change comes before the play; the end without loop finishes.
      {"three slides",
       false,
       files,
       {C::kNotifySlideChanged, C::kNotifyPlay, 3, 3, C::kNotifyFinished},
       {0, 1, 2}},
      {"an empty show", false, {}, {C::kNotifyPlay, C::kNotifyFinished}, {}},
      {"one slide", false, {files[0]}, {3, C::kNotifyPlay, C::kNotifyFinished}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManualShow m;
    std::vector<int> slides;
    m.show.SetNotify([&](int code) {
      m.codes.push_back(code);
      if (code == C::kNotifySlideChanged) slides.push_back(m.show.GetCurrentIndex());
    });
    m.show.SetIntervalAndRestart(100);
    m.show.SetLoop(c.loop);
    m.show.AddFiles(c.files);
    m.show.Play(true);
    EXPECT_TRUE(m.show.IsPlaying());
    for (int i = 0; i < 10 && m.show.IsPlaying(); ++i) m.Advance(100);
    EXPECT_FALSE(m.show.IsPlaying());
    EXPECT_EQ(m.codes, c.codes);
    EXPECT_EQ(slides, c.slides);
  }
}

// The engine's own timer on the UI thread, its codes posted through the notice road to a window.
TEST(SlideShowEngine, TheUiThreadTimerRunsTheShowAndThePostsArriveInOrder) {
  ui::Application::Ensure();
  class Receiver : public ui::Window {
   public:
    std::vector<std::pair<std::uint64_t, int>> notices;

   protected:
    ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM w, ui::LPARAM l) override {
      if (message == WM_KT_OBJECTNOTICE)
        notices.emplace_back(static_cast<std::uint64_t>(w), static_cast<int>(l));
      return 0;
    }
  } receiver;
  ASSERT_TRUE(receiver.CreateFrame("receiver", ui::WS_Popup, Rect{0, 0, 10, 10}));
  Pictures pictures;
  CKTSlideShowCtrl show;
  std::vector<int> told;
  show.SetNotify([&](int code) {
    told.push_back(code);
    PostObjectNotice(receiver.GetHandle(), 77, code);
  });
  int redraws = 0;
  show.SetInvalidate([&](const Rect&) { ++redraws; });
  show.SetRect(Rect{0, 0, 40, 30});
  show.AddFiles({pictures.Png("1.png", 8, 8, kRed), pictures.Png("2.png", 8, 8, kGreen),
                 pictures.Png("3.png", 8, 8, kBlue)});
  show.SetTransitions(true);
  show.SetIntervalAndRestart(120);
  show.Play(true);
  // Nothing is told from inside a call: the codes wait in the queue.
  EXPECT_TRUE(receiver.notices.empty());
  ASSERT_TRUE(
      lvx::test::PumpUntil([&] { return !receiver.notices.empty() && receiver.notices.back().second == 2; }));
  std::vector<int> arrived;
  for (const auto& [id, code] : receiver.notices) {
    EXPECT_EQ(id, 77u);
    arrived.push_back(code);
  }
  EXPECT_EQ(arrived, (std::vector<int>{3, 0, 3, 3, 2}));
  EXPECT_EQ(told, arrived);
  EXPECT_EQ(show.GetCurrentIndex(), 2);
  EXPECT_GE(redraws, 3);  // each change of slide redraws (the fade steps are timed by the clock test)
  EXPECT_FALSE(show.IsPlaying());
}

TEST(SlideShowEngine, ShuffleReordersTheListItselfAndRandomChoosesEverySlide) {
  ManualShow m;
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) files.push_back("/nowhere/" + std::to_string(i) + ".png");
  m.show.AddFiles(files);
  m.show.SetShuffle(true);
  m.show.SetRandomSeed(7);
  m.show.Play(true);
  const std::vector<std::string> shuffled = m.show.GetFiles();
  EXPECT_NE(shuffled, files);
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), files.begin()));
  EXPECT_EQ(m.show.GetCurrentIndex(), 0);  // the show starts at the first slide of the new order
  // Another seed, another order.
  ManualShow other;
  other.show.AddFiles(files);
  other.show.SetShuffle(true);
  other.show.SetRandomSeed(8);
  other.show.Play(true);
  EXPECT_NE(other.show.GetFiles(), shuffled);

  std::set<int> chosen;
  for (int i = 0; i < 400; ++i) chosen.insert(m.show.Navigate(4));
  EXPECT_EQ(chosen.size(), 10u);
}

TEST(SlideShowEngine, Navigation) {
  struct Case {
    const char* what;
    int slides;
    bool loop;
    int from;  // -1: no slide shown yet
    int type;
    int to;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"first", 3, false, 2, 0, 0, {3}},
      {"last", 3, false, 0, 1, 2, {3}},
      {"last of one slide", 1, false, -1, 1, 0, {3}},
      {"next", 3, false, 0, 2, 1, {3}},
      {"next past the end, not playing", 3, false, 2, 2, 2, {}},
      {"next past the end with loop", 3, true, 2, 2, 0, {3}},
      {"previous", 3, false, 2, 3, 1, {3}},
      {"previous before the first pauses, telling nothing", 3, false, 0, 3, 0, {}},
      {"previous before the first with loop", 3, true, 0, 3, 2, {3}},
      {"random of none", 0, false, -1, 4, -1, {}},
      {"a type of no meaning", 3, false, 1, 7, 1, {}},
      {"first of none", 0, false, -1, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManualShow m;
    for (int i = 0; i < c.slides; ++i) m.show.InsertFile("/nowhere/" + std::to_string(i) + ".png", -1);
    m.show.SetLoop(c.loop);
    if (c.from >= 0) m.show.GoToSlide(c.from);
    m.codes.clear();
    EXPECT_EQ(m.show.Navigate(c.type), c.to);
    EXPECT_EQ(m.codes, c.codes);
  }
  ManualShow m;
  m.show.AddFiles({"/a", "/b"});
  EXPECT_FALSE(m.show.GoToSlideChecked(2));
  EXPECT_FALSE(m.show.GoToSlideChecked(-1));
  EXPECT_TRUE(m.show.GoToSlideChecked(1));
  EXPECT_EQ(m.show.GetCurrentFile(), "/b");
}

TEST(SlideShowEngine, TheSlideList) {
  ManualShow m;
  CKTSlideShowCtrl& s = m.show;
  EXPECT_EQ(s.InsertFile("/a", -1), 0);
  EXPECT_EQ(s.InsertFile("/c", -1), 1);
  EXPECT_EQ(s.InsertFile("/b", 1), 1);
  EXPECT_EQ(s.InsertFile("/e", 5), 3);  // beyond the end: appended, no empty slides between
  EXPECT_EQ(s.InsertFile("/f", 2147483647), 4);
  EXPECT_EQ(s.InsertFile("/x", -2), -1);
  EXPECT_EQ(s.GetFiles(), (std::vector<std::string>{"/a", "/b", "/c", "/e", "/f"}));
  EXPECT_EQ(s.GetFile(9), "");
  EXPECT_EQ(s.GetFile(-1), "");
  EXPECT_EQ(s.GetCurrentFile(), "");

  // Deleting the current slide shows the one that moved into its place.
  s.GoToSlide(1);
  EXPECT_TRUE(s.DeleteFile(1));
  EXPECT_EQ(s.GetCurrentIndex(), 1);
  EXPECT_EQ(s.GetCurrentFile(), "/c");
  EXPECT_FALSE(s.DeleteFile(5));
  EXPECT_FALSE(s.DeleteFile(-1));
  while (s.GetSlideCount() > 0) EXPECT_TRUE(s.DeleteFile(0));
  EXPECT_EQ(s.GetCurrentIndex(), -1);
  EXPECT_EQ(s.GetNextIndex(), -1);
  s.SetLoop(true);
  EXPECT_EQ(s.GetNextIndex(), -1);  // loop wraps only a list that has slides
}

TEST(SlideShowEngine, FoldersFillMaskByMask) {
  Pictures pictures;
  pictures.Png("b.jpg", 4, 4, kRed);  // a PNG by content: the masks go by name
  pictures.Png("a.bmp", 4, 4, kRed);
  pictures.Png("c.png", 4, 4, kRed);
  pictures.Png("sub/d.png", 4, 4, kRed);
  pictures.Write("notes.txt", {'x'});
  const std::string root = pictures.Root();
  ManualShow m;
  m.show.AddFolder(root, false, false);
  EXPECT_EQ(m.show.GetFiles(), (std::vector<std::string>{root + "/a.bmp", root + "/b.jpg", root + "/c.png"}));
  // Each mask's sub-folders come before the folder's own files.
  m.show.AddFolder(root, true, true);
  EXPECT_EQ(m.show.GetFiles(), (std::vector<std::string>{root + "/a.bmp", root + "/b.jpg",
                                                         root + "/sub/d.png", root + "/c.png"}));
  // Filling a playing show afresh lets it play on, and tells no pause.
  m.show.Play(true);
  m.codes.clear();
  m.show.AddFolder(root, true, false);
  EXPECT_TRUE(m.show.IsPlaying());
  EXPECT_TRUE(m.codes.empty());
  EXPECT_EQ(m.show.GetSlideCount(), 3);
}

TEST(SlideShowEngine, TheCacheNeverDropsTheSlideOnShowOrTheOneFadingOut) {
  Pictures pictures;
  ManualShow m;
  m.show.SetTransitions(true);
  std::vector<std::string> files;
  for (int i = 0; i < 7; ++i)
    files.push_back(pictures.Png(std::to_string(i) + ".png", 8, 8, RGB(i * 30, 0, 0)));
  m.show.AddFiles(files);
  for (int i : {0, 1, 2, 3, 4}) m.show.GoToSlide(i);
  EXPECT_EQ(m.show.GetCachedPaths(),
            (std::vector<std::string>{files[4], files[3], files[2], files[1], files[0]}));
  // Back to the first slide, then a sixth picture: the least recently used one leaves, and the
  // slide fading out (the first) stays.
  m.show.GoToSlide(0);
  m.show.GoToSlide(5);
  const std::vector<std::string> cached = m.show.GetCachedPaths();
  EXPECT_EQ(cached.size(), 5u);
  EXPECT_EQ(cached.front(), files[5]);
  EXPECT_NE(std::find(cached.begin(), cached.end(), files[0]), cached.end());
  EXPECT_EQ(std::find(cached.begin(), cached.end(), files[1]), cached.end());
  // Mid-fade both slides paint: the outgoing red over the incoming one.
  m.Advance(CKTSlideShowCtrl::kTimerResolution);
  EXPECT_NE(PaintedAt(m.show, {60, 50}), kGrey);
  for (int i = 0; i < 7; ++i) {
    m.show.GoToSlide(6 - i);
    const std::vector<std::string> now = m.show.GetCachedPaths();
    EXPECT_LE(now.size(), 5u);
    EXPECT_NE(std::find(now.begin(), now.end(), m.show.GetCurrentFile()), now.end());
    if (m.show.GetPreviousIndex() >= 0) {
      EXPECT_NE(std::find(now.begin(), now.end(), m.show.GetFile(m.show.GetPreviousIndex())), now.end());
    }
  }
}

// Half way through a fade both slides show, blended by their alphas; at its end only the new one.
TEST(SlideShowEngine, PaintsAFadeBlended) {
  Pictures pictures;
  ManualShow m;
  m.show.SetFitMode(1);
  m.show.AddFiles({pictures.Png("r.png", 8, 8, kRed), pictures.Png("b.png", 8, 8, kBlue)});
  m.show.SetTransitions(true);
  m.show.GoToSlide(0);
  while (m.show.IsFading()) m.Advance(CKTSlideShowCtrl::kTimerResolution);
  EXPECT_EQ(PaintedAt(m.show, {60, 50}), kRed);
  m.show.GoToSlide(1);
  while (m.show.GetIncomingAlpha() < 100) m.Advance(CKTSlideShowCtrl::kTimerResolution);
  const COLORREF mid = PaintedAt(m.show, {60, 50});
  EXPECT_GT(GetRValue(mid), 40) << std::hex << mid;
  EXPECT_LT(GetRValue(mid), 215) << std::hex << mid;
  EXPECT_GT(GetBValue(mid), 40) << std::hex << mid;
  while (m.show.IsFading()) m.Advance(CKTSlideShowCtrl::kTimerResolution);
  EXPECT_EQ(PaintedAt(m.show, {60, 50}), kBlue);
}

TEST(SlideShowEngine, PaintsByFitMode) {
  Pictures pictures;
  const std::string small = pictures.Png("small.png", 40, 20, kRed);
  const std::string large = pictures.Png("large.png", 300, 300, kBlue);
  const std::string broken = pictures.Write("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  // The rectangle (10, 10)-(110, 90) with its border: the picture area is (11, 11)-(109, 89).
  struct Case {
    const char* what;
    std::string file;
    int fit;
    bool noEnlarge;
    bool background;
    std::vector<std::pair<lvx::base::Point, COLORREF>> pixels;
  };
  const Case cases[] = {
      {"fit inside: 98 x 49, centred",
       small,
       0,
       false,
       false,
       {{{12, 40}, kRed}, {{107, 60}, kRed}, {{60, 20}, kGrey}, {{10, 10}, kBlack}, {{109, 89}, kBlack}}},
      {"no enlarge: its own size, centred",
       small,
       0,
       true,
       false,
       {{{60, 50}, kRed}, {{20, 50}, kGrey}, {{60, 20}, kGrey}}},
      {"no enlarge with the background", small, 0, true, true, {{{60, 50}, kRed}, {{20, 50}, kWhite}}},
      {"stretched", small, 1, false, false, {{{12, 12}, kRed}, {{108, 88}, kRed}}},
      {"actual size: the top-left part", large, 2, false, false, {{{12, 12}, kBlue}, {{108, 88}, kBlue}}},
      {"a picture that does not load paints nothing", broken, 0, false, false, {{{60, 50}, kGrey}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManualShow m;
    m.show.SetBorderColor(RGB(0, 0, 0));
    m.show.SetBackgroundColor(kWhite);
    m.show.SetDrawBackground(c.background);
    m.show.SetFitMode(c.fit);
    m.show.SetNoEnlarge(c.noEnlarge);
    m.show.AddFiles({c.file});
    m.show.GoToSlide(0);
    for (const auto& [point, colour] : c.pixels)
      EXPECT_EQ(PaintedAt(m.show, point), colour) << point.x << "," << point.y;
  }
  // Without the border the picture reaches the rectangle's edge; a new size scales it again.
  ManualShow m;
  m.show.SetFitMode(1);
  m.show.AddFiles({small});
  m.show.GoToSlide(0);
  m.show.SetBorder(false);
  EXPECT_EQ(PaintedAt(m.show, {10, 10}), kRed);
  m.show.SetRect(Rect{0, 0, 150, 120});
  EXPECT_EQ(PaintedAt(m.show, {148, 118}), kRed);
  EXPECT_EQ(m.show.GetCachedPaths(), std::vector<std::string>{small});
}

}  // namespace
