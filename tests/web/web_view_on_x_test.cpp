// The web view in a frame on a real X display (the "xcb" tests; skipped elsewhere). Qt composes
// a window through the GPU once the view's first page comes into it, and makes a frame not made
// for that anew then, losing the keys and clicks that reach it meanwhile; the view makes its
// frame ready when it is made instead. Where no OpenGL
// context can be made (Qt's xcb without its GL integration) that composition crashes, so no view
// is made there and frames stay as they are.
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/media/web_view.h"
#include "platform/ui/qt/internal.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/XDisplay.h"

namespace {

using lvx::media::WebView;
using lvx::test::PumpUntil;

bool WithoutGl() {
  const char* integration = std::getenv("QT_XCB_GL_INTEGRATION");
  return integration && std::string(integration) == "none";
}

class LoadedView : public WebView {
 public:
  bool loaded = false;

 protected:
  void OnDocumentComplete(const std::string&) override { loaded = true; }
};

// The X window of a frame as it stands now.
WId NativeWindow(ui::Window& frame) { return ui::detail::WidgetOf(&frame)->winId(); }

// The engine's widget that draws the page through the GPU has come into the frame.
bool HasGpuChild(ui::Window& frame) {
  for (QWidget* w : ui::detail::WidgetOf(&frame)->findChildren<QWidget*>())
    if (w->inherits("QQuickWidget")) return true;
  return false;
}

TEST(WebViewOnX, TheFrameIsReadyForTheViewBeforeItsPageComes) {
  if (!lvx::test::OnXDisplay() || WithoutGl())
    GTEST_SKIP() << "needs Qt's xcb platform with OpenGL (the xcb tests run it)";
  uitest::App();
  // Qt makes a frame's native window anew when the view's first page comes into a frame not made
  // for GPU composition; keys and clicks that arrive meanwhile are lost. A frame made for it keeps
  // its native window; one that is not is made ready when the view is made (at once when shown,
  // as for a view a script makes on a page); the page then changes nothing.
  const struct {
    const char* frame;
    std::uint32_t styles;
    bool shown;
    bool remadeByTheView;
  } cases[] = {
      {"made for the view", ui::WS_GpuChildren, true, false},
      {"shown, not made for it", 0, true, true},
      {"not yet shown, not made for it", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    ui::Window frame;
    ASSERT_TRUE(
        frame.CreateFrame("web", c.styles | ui::WS_Popup | (c.shown ? ui::WS_Visible : 0), ui::Rect{0, 0, 320, 200}));
    // A hidden frame has no native window to look at yet (asking would make one).
    const WId before = c.shown ? NativeWindow(frame) : 0;
    LoadedView view;
    ASSERT_TRUE(view.Create(&frame, ui::Rect{0, 0, 320, 200}, 3200, lvx::media::WebViewStyle{}));
    const WId withView = NativeWindow(frame);
    if (c.shown) EXPECT_EQ(withView != before, c.remadeByTheView);
    else frame.ShowWindow(ui::Show::Show);
    ASSERT_TRUE(view.Navigate("data:text/html,<body style='background:%23080'>page</body>"));
    ASSERT_TRUE(PumpUntil([&] { return view.loaded && HasGpuChild(frame); }));
    // Painted, as Qt remakes a frame when it draws the page's first frame into it.
    frame.RedrawNow();
    uitest::RunPast(0);
    EXPECT_EQ(NativeWindow(frame), withView);
  }
}

TEST(WebViewWithoutGl, NoViewIsMadeAndFramesStayAsTheyAre) {
  if (!lvx::test::OnXDisplay() || !WithoutGl()) GTEST_SKIP() << "needs Qt's xcb platform without its GL integration";
  uitest::App();
  EXPECT_FALSE(WebView::IsAvailable());
  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("web", ui::WS_GpuChildren | ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 320, 200}));
  LoadedView view;
  EXPECT_FALSE(view.Create(&frame, ui::Rect{0, 0, 320, 200}, 3200, lvx::media::WebViewStyle{}));
  // The frame is still drawn as a raster window.
  frame.RedrawNow();
  EXPECT_TRUE(frame.IsWindowVisible());
}

}  // namespace
