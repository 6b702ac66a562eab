// The web view in a frame on a real X display (the "xcb" tests; skipped elsewhere). Qt composes
// a window through the GPU once the view's first page comes into it; a frame not made for that
// is made anew then, and keys and clicks that reach it meanwhile are lost. Where no OpenGL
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

// A frame with a view that has shown a page.
struct FrameWithPage {
  ui::Window frame;
  LoadedView view;
  WId before = 0;

  bool Show(std::uint32_t styles) {
    if (!frame.CreateFrame("web", styles | ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 320, 200})) return false;
    before = NativeWindow(frame);
    return view.Create(&frame, ui::Rect{0, 0, 320, 200}, 3200, lvx::media::WebViewStyle{}) &&
           view.Navigate("data:text/html,<body style='background:%23080'>page</body>") &&
           PumpUntil([&] { return view.loaded; });
  }
};

TEST(WebViewOnX, AFrameMadeForTheViewKeepsItsNativeWindowWhenThePageComes) {
  if (!lvx::test::OnXDisplay() || WithoutGl())
    GTEST_SKIP() << "needs Qt's xcb platform with OpenGL (the xcb tests run it)";
  uitest::App();
  // Without the style Qt makes the frame's native window anew once the page is there: the case
  // the style is for.
  FrameWithPage plain;
  ASSERT_TRUE(plain.Show(0));
  ASSERT_TRUE(PumpUntil([&] {
    plain.frame.RedrawNow();
    return NativeWindow(plain.frame) != plain.before;
  }));

  EXPECT_TRUE(HasGpuChild(plain.frame));

  FrameWithPage ready;
  ASSERT_TRUE(ready.Show(ui::WS_GpuChildren));
  ASSERT_TRUE(PumpUntil([&] { return HasGpuChild(ready.frame); }));
  // Painted as the plain frame was when it was made anew.
  ready.frame.RedrawNow();
  uitest::RunPast(0);
  EXPECT_EQ(NativeWindow(ready.frame), ready.before);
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
