// Painting is safe whatever a window's paint handler does: it may make, show, hide and destroy
// windows (native ones too), redraw itself or its frame, print itself and run a nested loop, and
// Qt's own painting neither breaks nor warns. Invalidations are gathered into one paint per turn
// of the loop.

#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/qt/internal.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using uitest::App;

// Qt's warnings about painting, collected while the object lives.
class PaintWarnings {
 public:
  PaintWarnings() {
    Lines().clear();
    Previous() = qInstallMessageHandler(&Collect);
  }
  ~PaintWarnings() { qInstallMessageHandler(Previous()); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }

 private:
  static QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
  }
  static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::string line = text.toStdString();
    for (const char* bad : {"active painter", "Cannot destroy paint device", "can only be painted by one painter",
                            "Recursive repaint", "paint device"})
      if (line.find(bad) != std::string::npos) {
        Lines().push_back(line);
        break;
      }
    if (Previous()) Previous()(type, context, text);
  }
};

constexpr COLORREF kBody = RGB(0, 0, 200);
constexpr COLORREF kMark = RGB(200, 0, 0);

// A window whose next paint runs a given action between two fills; it counts its paints and
// how deep they nest.
class Busy : public ui::Window {
 public:
  std::function<void()> duringPaint;
  int paints = 0;
  int depth = 0;
  int deepest = 0;

 protected:
  bool OnEraseBkgnd(ui::DC&) override { return true; }
  void OnPaint(ui::DC& dc) override {
    ++paints;
    deepest = std::max(deepest, ++depth);
    dc.FillSolidRect(GetClientRect(), kBody);
    if (auto action = std::exchange(duringPaint, nullptr)) action();
    // The paint goes on into the same context after whatever the action did.
    dc.FillSolidRect(ui::Rect{0, 0, 10, 10}, kMark);
    --depth;
  }
};

class Plain : public ui::Window {};

// A frame with a busy view and a child of the view made before any paint.
struct Scene {
  Plain frame;
  Busy view;
  Plain sibling;
  std::unique_ptr<Plain> made;
  Scene() {
    EXPECT_TRUE(frame.CreateFrame("paint safety", ui::WS_Caption | ui::WS_Visible, ui::Rect{40, 40, 240, 200}));
    EXPECT_TRUE(view.CreateChild(&frame, ui::Rect{0, 0, 200, 160}, 1));
    EXPECT_TRUE(sibling.CreateChild(&view, ui::Rect{150, 100, 190, 140}, 2));
    uitest::RunUntil([&] { return view.paints > 0; });
  }
  COLORREF PixelOfView(ui::Point p) {
    ui::DC grab(200, 160);
    if (!view.PrintWindow(grab)) return CLR_INVALID;
    return grab.GetPixel(p) & 0xFFFFFF;
  }
};

TEST(UiPaintSafety, WhateverAPaintHandlerDoesThePaintEndsAndQtNeitherBreaksNorWarns) {
  App();
  const struct {
    const char* what;
    std::function<void(Scene&)> action;
  } cases[] = {
      {"makes and shows a child window",
       [](Scene& s) {
         s.made = std::make_unique<Plain>();
         s.made->CreateChild(&s.view, ui::Rect{20, 20, 60, 60}, 3);
       }},
      {"makes a native child window",
       [](Scene& s) {
         s.made = std::make_unique<Plain>();
         s.made->CreateChild(&s.view, ui::Rect{20, 20, 60, 60}, 3);
         ui::detail::WidgetOf(s.made.get())->winId();
       }},
      {"makes a native top-level window and destroys it",
       [](Scene& s) {
         Plain popup;
         popup.CreateFrame("popup", ui::WS_Popup | ui::WS_Visible, ui::Rect{300, 300, 340, 340}, &s.frame);
         ui::detail::WidgetOf(&popup)->winId();
         popup.DestroyWindow();
       }},
      {"destroys a child window", [](Scene& s) { s.sibling.DestroyWindow(); }},
      {"hides and shows a child window",
       [](Scene& s) {
         s.sibling.ShowWindow(ui::Show::Hide);
         s.sibling.ShowWindow(ui::Show::Show);
       }},
      {"redraws itself and its frame at once",
       [](Scene& s) {
         s.view.RedrawNow();
         s.frame.RedrawNow();
         s.view.InvalidateRect(ui::Rect{0, 0, 50, 50});
         s.view.UpdateWindow();
       }},
      {"prints itself",
       [](Scene& s) {
         ui::DC grab(200, 160);
         s.view.PrintWindow(grab);
       }},
      {"runs a nested loop while its frame is redrawn",
       [](Scene& s) {
         s.frame.Invalidate();
         s.sibling.Invalidate();
         uitest::RunPast(30);
       }},
      {"resizes its frame and itself",
       [](Scene& s) {
         s.frame.SetClientSize(260, 220);
         s.view.MoveWindow(ui::Rect{0, 0, 240, 200});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaintWarnings warnings;
    Scene scene;
    scene.view.paints = 0;
    scene.view.duringPaint = [&] { c.action(scene); };
    scene.view.RedrawNow();
    EXPECT_GE(scene.view.paints, 1);
    EXPECT_EQ(scene.view.deepest, 1) << "a paint ran inside another paint of the same window";
    // The handler's own paint finished, and what it asked for meanwhile comes in later turns.
    uitest::RunPast(20);
    EXPECT_EQ(scene.PixelOfView({5, 5}), kMark);
    EXPECT_EQ(scene.PixelOfView({100, 80}), kBody);
    EXPECT_EQ(PaintWarnings::Lines(), std::vector<std::string>{});
  }
}

// The repaint a script asks for while its window paints is not lost: it follows the paint.
TEST(UiPaintSafety, ARedrawAskedForDuringThePaintFollowsIt) {
  App();
  Scene scene;
  scene.view.paints = 0;
  scene.view.duringPaint = [&] { scene.view.RedrawNow(); };
  scene.view.RedrawNow();
  EXPECT_EQ(scene.view.paints, 1);
  EXPECT_TRUE(uitest::RunUntil([&] { return scene.view.paints == 2; }));
  EXPECT_EQ(scene.view.deepest, 1);
}

// Invalidations are cheap and gathered: none paints at once, and the next turn of the loop
// paints their union once.
TEST(UiPaintSafety, InvalidationsPaintOnceInTheNextTurn) {
  App();
  Scene scene;
  uitest::RunPast(10);
  scene.view.paints = 0;
  for (int i = 0; i < 50; ++i) scene.view.InvalidateRect(ui::Rect{i, i, i + 20, i + 20});
  scene.view.InvalidateRect(ui::Rect{0, 0, 10, 10});
  EXPECT_EQ(scene.view.paints, 0);
  uitest::RunPast(10);
  EXPECT_EQ(scene.view.paints, 1);
}

}  // namespace
