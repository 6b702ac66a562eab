// Page transitions: the two snapshots, a transition played in the view frame by frame (its
// frames checked by pixels at the start, the middle and the end, with the clock driven by the
// test), and the page change playing the transition of the page being left.
#include <gtest/gtest.h>

#include <vector>

#include "core/PageTransition.h"
#include "platform/image/bitmap.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;
using lvx::image::Bitmap;

// Wipes from left to right: columns left of progress x width show the new page.
class Wipe : public ITransitionEffect {
 public:
  // log: where the progress of each frame goes (the effect's own list when none).
  explicit Wipe(double durationMs = 100, std::vector<double>* log = nullptr)
      : m_duration(durationMs), m_log(log ? log : &progresses) {}
  void ComposeFrame(const Bitmap& oldPage, const Bitmap& newPage, double progress, Bitmap& frame) override {
    m_log->push_back(progress);
    const int edge = static_cast<int>(progress * frame.Width());
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) frame.SetPixel(x, y, (x < edge ? newPage : oldPage).Pixel(x, y));
  }
  double GetDurationMs() const override { return m_duration; }
  std::vector<double> progresses;

 private:
  double m_duration;
  std::vector<double>* m_log;
};

// Answers the given times one by one (the last again when they run out).
class ScriptedClock : public ITransitionClock {
 public:
  explicit ScriptedClock(std::vector<double> times) : m_times(std::move(times)) {}
  double WaitForFrame() override {
    const double t = m_calls < m_times.size() ? m_times[m_calls] : m_times.back();
    ++m_calls;
    return t;
  }

 private:
  std::vector<double> m_times;
  std::size_t m_calls = 0;
};

constexpr COLORREF kOldColour = RGB(200, 0, 0);
constexpr COLORREF kNewColour = RGB(0, 0, 200);
constexpr COLORREF kWindowColour = RGB(0, 160, 0);

class PageTransitionTest : public RuntimeWindowsTest {
 protected:
  // Page "Old" red, page "New" blue with a windowed object in its corner; the old page leaves
  // with the transition "Wipe" (settings "speed=2").
  void OpenPages() {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 200, 100);
    project->m_info.m_windowBackgroundColor = kWindowColour;
    auto old = MakePage("Old");
    old->m_transitionPlugin = "Wipe";
    old->m_transitionSettings = "speed=2";
    old->AddObject(std::make_unique<PaintedBox>("Red", Rect{0, 0, 200, 100}, kOldColour));
    auto next = MakePage("New");
    next->AddObject(std::make_unique<PaintedBox>("Blue", Rect{0, 0, 200, 100}, kNewColour));
    next->AddObject(std::make_unique<ControlBox>("Control", Rect{0, 0, 20, 20}, kKindInput));
    project->m_pages.push_back(std::move(old));
    project->m_pages.push_back(std::move(next));
    Open(std::move(project));
    Start();
  }
  CRuntimeView& View() { return *frame->GetView(); }
};

TEST_F(PageTransitionTest, SnapshotsHoldTheVisiblePagePart) {
  OpenPages();
  Bitmap now, next;
  ASSERT_TRUE(View().SnapshotCurrentPage(now));
  ASSERT_TRUE(View().SnapshotNewPage(next, 1));
  ASSERT_EQ(now.Width(), 200);
  ASSERT_EQ(now.Height(), 100);
  ASSERT_EQ(next.Width(), 200);
  ASSERT_EQ(next.Height(), 100);
  auto rgb = [](std::uint32_t p) { return RGB(lvx::image::RedOf(p), lvx::image::GreenOf(p), lvx::image::BlueOf(p)); };
  for (auto [x, y] : {std::pair{0, 0}, {199, 99}, {100, 50}}) {
    EXPECT_EQ(rgb(now.Pixel(x, y)), kOldColour) << x << "," << y;
    // The windowed object's window is not in the new page's picture.
    EXPECT_EQ(rgb(next.Pixel(x, y)), kNewColour) << x << "," << y;
  }
  Bitmap none;
  EXPECT_FALSE(View().SnapshotNewPage(none, 7));
}

TEST_F(PageTransitionTest, FramesShowTheEffectAtStartMiddleAndEnd) {
  OpenPages();
  Bitmap oldShot, newShot;
  ASSERT_TRUE(View().SnapshotCurrentPage(oldShot));
  ASSERT_TRUE(View().SnapshotNewPage(newShot, 1));
  Wipe wipe(100);
  ScriptedClock clock({0, 50, 100});
  // What the view shows after each frame.
  std::vector<std::unique_ptr<Grab>> shown;
  EXPECT_EQ(View().RunPageTransition(oldShot, newShot, wipe, &clock,
                                     [&] { shown.push_back(std::make_unique<Grab>(View())); }),
            3);
  EXPECT_EQ(wipe.progresses, (std::vector<double>{0.0, 0.5, 1.0}));
  ASSERT_EQ(shown.size(), 3u);
  struct Probe {
    std::size_t frame;
    int x;
    COLORREF colour;
  } probes[] = {
      {0, 0, kOldColour}, {0, 199, kOldColour},  // start: all old
      {1, 0, kNewColour}, {1, 99, kNewColour},   {1, 100, kOldColour}, {1, 199, kOldColour},  // middle
      {2, 0, kNewColour}, {2, 199, kNewColour},  // end: all new
  };
  for (const Probe& p : probes) EXPECT_EQ(shown[p.frame]->At(p.x, 50), p.colour) << p.frame << " " << p.x;
  EXPECT_FALSE(View().IsInTransition());
}

TEST_F(PageTransitionTest, FramesFollowTheClockAndEndAtTheNewPage) {
  struct Case {
    std::vector<double> times;
    double duration;
    std::vector<double> progresses;
  } cases[] = {
      {{0, 16.7, 33.4, 50.1, 66.8}, 50, {0, 16.7 / 50, 33.4 / 50, 1}},
      // A slow display: frames are skipped, the transition still ends on time.
      {{0, 80, 200}, 100, {0, 0.8, 1}},
      {{0}, 0, {1}},
  };
  OpenPages();
  Bitmap oldShot, newShot;
  ASSERT_TRUE(View().SnapshotCurrentPage(oldShot));
  ASSERT_TRUE(View().SnapshotNewPage(newShot, 1));
  for (const Case& c : cases) {
    Wipe wipe(c.duration);
    ScriptedClock clock(c.times);
    View().RunPageTransition(oldShot, newShot, wipe, &clock);
    ASSERT_EQ(wipe.progresses.size(), c.progresses.size());
    for (std::size_t i = 0; i < c.progresses.size(); ++i) EXPECT_NEAR(wipe.progresses[i], c.progresses[i], 1e-9);
  }
  // Pictures of different sizes play nothing.
  Bitmap small(10, 10);
  Wipe wipe;
  ScriptedClock clock({0});
  EXPECT_EQ(View().RunPageTransition(oldShot, small, wipe, &clock), 0);
}

TEST_F(PageTransitionTest, PageChangePlaysTheTransitionOfThePageLeft) {
  struct Case {
    const char* name;  // what the finder knows
    bool plays;
  } cases[] = {{"Wipe", true}, {"Fade", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPages();
    std::string seenSettings;
    std::vector<double> progresses;
    doc->SetTransitionFinder([&](const std::string& name, std::string& settings) -> std::unique_ptr<ITransitionEffect> {
      if (name != c.name) return nullptr;
      seenSettings = settings;
      return std::make_unique<Wipe>(30, &progresses);
    });
    doc->JumpToPage(1, false);
    if (c.plays) {
      EXPECT_EQ(seenSettings, "speed=2");
      // Played at the display's pace: a few frames, the last at the end.
      ASSERT_GE(progresses.size(), 2u);
      EXPECT_EQ(progresses.front(), 0.0);
      EXPECT_EQ(progresses.back(), 1.0);
    } else {
      EXPECT_TRUE(progresses.empty());
    }
    EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
    EXPECT_FALSE(View().IsInTransition());
    Grab grab(View());
    EXPECT_EQ(grab.At(100, 50), kNewColour);
    TearDown();
  }
}

}  // namespace
}  // namespace lvx::test
