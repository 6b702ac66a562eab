#pragma once
// Helpers of the window-layer tests: the application, a loop that runs until a condition holds or
// past a point in the order of events (tests/support/LoopWaits.h), the test font and pixel checks.

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/windows/window.h"
#include "tests/support/LoopWaits.h"

namespace uitest {

inline ui::Application& App() { return ui::Application::Ensure(); }

// Runs the event loop (a modal loop, as the product's waits do) until `done` holds or `ms`
// milliseconds have passed; true when done held.
class LoopRunner : public ui::Window {
 public:
  bool RunUntil(std::function<bool()> done, int ms) {
    m_done = std::move(done);
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!IsWindow()) CreateFrame("runner", ui::WS_Popup, ui::Rect{0, 0, 1, 1});
    if (m_done && m_done()) return true;
    SetTimer(1, 2);
    RunModalLoop();
    KillTimer(1);
    return !m_done || m_done();
  }
  // Until a timer of `ms` set now has ticked and what waited then has been handled (see
  // lvx::test::PumpPast).
  void RunPast(int ms) {
    lvx::test::LoopMark mark(ms, 3);
    EXPECT_TRUE(RunUntil([&] { return mark.Reached(); }, kPatienceMs))
        << "the loop never reached " << ms << " ms";
  }
  static constexpr int kPatienceMs =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(lvx::test::kPatience).count());

 protected:
  void OnTimer(ui::UINT) override {
    if ((m_done && m_done()) || std::chrono::steady_clock::now() >= m_deadline) EndModalLoop(0);
  }

 private:
  std::function<bool()> m_done;
  std::chrono::steady_clock::time_point m_deadline;
};

inline void RunPast(int ms) {
  LoopRunner r;
  r.RunPast(ms);
}

inline bool RunUntil(std::function<bool()> done, int ms = LoopRunner::kPatienceMs) {
  LoopRunner r;
  return r.RunUntil(std::move(done), ms);
}

// The test font, registered from memory once, so that measurements do not depend on the
// machine's fonts.
inline std::string TestFontFace() {
  static std::string face = [] {
    App();
    std::ifstream in(std::string(LVX_TEST_DATA_DIR) + "/fonts/DejaVuSansMono.ttf", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int id = ui::fonts::AddFromMemory(bytes);
    auto families = ui::fonts::Families(id);
    return families.empty() ? std::string() : families.front();
  }();
  return face;
}

inline ui::Font TestFont(int height = -16) {
  ui::Font f;
  f.face = TestFontFace();
  f.height = height;
  f.antialias = false;
  return f;
}

// True when any pixel of the rectangle differs from the colour.
inline bool HasInk(const ui::DC& dc, const ui::Rect& r, COLORREF background) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (dc.GetPixel({x, y}) != background) return true;
  return false;
}

// The bounding box of the pixels that differ from the colour (empty when none).
inline ui::Rect InkBox(const ui::DC& dc, COLORREF background) {
  ui::Size s = dc.GetDeviceSize();
  ui::Rect box{s.cx, s.cy, 0, 0};
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x)
      if (dc.GetPixel({x, y}) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.IsRectEmpty() ? ui::Rect{} : box;
}

}  // namespace uitest
