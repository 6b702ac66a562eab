// The web view in a frame on a real X display (the "xcb" tests; skipped elsewhere). The engine's
// view composes the window it is in through the GPU, and Qt switches a window to that by making
// its native window anew: the frame's would vanish (black meanwhile) when a script makes a web
// object. The page has a native window of its own inside the frame instead; the frame's window is
// watched here from a connection of the test's own while views come and go. Where no OpenGL
// context can be made (Qt's xcb without its GL integration) that composition crashes, so no view
// is made there.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

class PageView : public WebView {
 public:
  bool loaded = false;
  std::string title;

 protected:
  void OnDocumentComplete(const std::string&) override { loaded = true; }
  void OnTitleChange(const std::string& t) override { title = t; }
};

class KeyedFrame : public ui::Window {
 public:
  std::string keys;                 // the letters the frame itself was given
  bool takesKeysOnRelease = false;  // a left release over a child gives the frame the focus

 protected:
  void OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) override {
    if (vk >= 'A' && vk <= 'Z') keys += static_cast<char>(vk - 'A' + 'a');
  }
  // As a page whose script hands the keys back to the page when a control is clicked.
  bool PreTranslateMessage(const ui::Message& msg) override {
    if (takesKeysOnRelease && msg.message == WM_LBUTTONUP && msg.window != GetHandle()) SetFocus();
    return false;
  }
};

// What a connection of its own sees happen to a window: its end or its leaving the screen.
class XWatch {
 public:
  explicit XWatch(WId window) : m_window(static_cast<xcb_window_t>(window)), m_c(xcb_connect(nullptr, nullptr)) {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_c);
  }
  ~XWatch() { xcb_disconnect(m_c); }
  bool Connected() const { return xcb_connection_has_error(m_c) == 0; }
  // Reads what came; the names of what befell the window, in order.
  const std::vector<std::string>& Seen() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
      switch (e->response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY:
          if (reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == m_window) m_seen.push_back("destroyed");
          break;
        case XCB_UNMAP_NOTIFY:
          if (reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == m_window) m_seen.push_back("unmapped");
          break;
        case XCB_REPARENT_NOTIFY:
          if (reinterpret_cast<xcb_reparent_notify_event_t*>(e)->window == m_window) m_seen.push_back("reparented");
          break;
        default: break;
      }
      std::free(e);
    }
    return m_seen;
  }

 private:
  xcb_window_t m_window;
  xcb_connection_t* m_c;
  std::vector<std::string> m_seen;
};

// The frame as the screen shows it (a popup at the screen's corner, no window manager).
QImage OnScreen(const ui::Rect& r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.left, r.top, r.Width(), r.Height()).toImage();
}

bool IsColour(const QImage& image, int x, int y, QRgb colour) {
  return (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
}

// Every few pixels of the rectangle are black.
bool AllBlack(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); y += 7)
    for (int x = r.left(); x <= r.right(); x += 7)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) return false;
  return true;
}

TEST(WebViewOnX, AWebObjectComesAndGoesWithoutTheFrameWindowBeingMadeAnew) {
  if (!lvx::test::OnXDisplay() || WithoutGl())
    GTEST_SKIP() << "needs Qt's xcb platform with OpenGL (the xcb tests run it)";
  uitest::App();
  const ui::Rect frameRect{0, 0, 320, 200};
  const ui::Rect viewRect{40, 30, 280, 170};
  const QRgb frameColour = qRgb(250, 200, 0), pageColour = qRgb(0, 128, 0);
  ui::Window frame;
  frame.SetBackgroundColor(RGB(250, 200, 0));
  ASSERT_TRUE(frame.CreateFrame("web", ui::WS_Popup | ui::WS_Visible, frameRect));
  ASSERT_TRUE(PumpUntil([&] { return IsColour(OnScreen(frameRect), 160, 100, frameColour); }));
  const WId window = ui::detail::WidgetOf(&frame)->winId();
  XWatch watch(window);
  ASSERT_TRUE(watch.Connected());

  // Every picture of the frame taken while the page comes and goes: the frame's own pixels are
  // its colour throughout, and the page's place is never a black hole.
  int pictures = 0;
  std::vector<std::string> faults;
  const auto look = [&](const std::string& when) {
    const QImage shown = OnScreen(frameRect);
    ++pictures;
    if (!IsColour(shown, 10, 10, frameColour) || !IsColour(shown, 300, 185, frameColour))
      faults.push_back(when + ": the frame is not its colour");
    if (AllBlack(shown, QRect(40, 30, 240, 140))) faults.push_back(when + ": the page's place is black");
    return shown;
  };
  // The second visit makes the object anew, as a page's script does each time it is shown.
  for (const char* visit : {"first visit", "second visit"}) {
    SCOPED_TRACE(visit);
    auto view = std::make_unique<PageView>();
    ASSERT_TRUE(view->Create(&frame, viewRect, 3200, lvx::media::WebViewStyle{}));
    ASSERT_TRUE(view->Navigate("data:text/html,<body style='background:%23008000'>page</body>"));
    ASSERT_TRUE(PumpUntil([&] { return IsColour(look(visit), 160, 100, pageColour) && view->loaded; }));
    view->DestroyWindow();
    view.reset();
    ASSERT_TRUE(PumpUntil([&] { return IsColour(look(visit), 160, 100, frameColour); }));
  }
  EXPECT_GT(pictures, 2);
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(ui::detail::WidgetOf(&frame)->winId(), window);
  EXPECT_EQ(watch.Seen(), std::vector<std::string>{});
}

// The page's window is not the frame's: the keyboard goes to it when the runtime gives the view
// the focus or the page is clicked, and back to the frame when the frame takes it or the view
// goes.
TEST(WebViewOnX, TheKeyboardFollowsTheViewIntoItsPageAndBack) {
  if (!lvx::test::OnXDisplay() || WithoutGl())
    GTEST_SKIP() << "needs Qt's xcb platform with OpenGL (the xcb tests run it)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
  uitest::App();
  const auto type = [](const char* text) {
    std::system((std::string("xdotool type --delay 20 ") + text + " >/dev/null 2>&1").c_str());
  };
  KeyedFrame frame;
  ASSERT_TRUE(frame.CreateFrame("web", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 320, 200}));
  // The frame has the keyboard: its own window is the focus window, and the runtime's focus is it.
  const auto frameHasKeys = [&] {
    return QGuiApplication::focusWindow() == ui::detail::WidgetOf(&frame)->windowHandle() &&
           ui::Window::GetFocus() == &frame;
  };
  frame.SetFocus();
  ASSERT_TRUE(PumpUntil(frameHasKeys));
  auto view = std::make_unique<PageView>();
  ASSERT_TRUE(view->Create(&frame, ui::Rect{40, 30, 280, 170}, 3200, lvx::media::WebViewStyle{}));
  // The page shows what was typed into its field in its title.
  ASSERT_TRUE(
      view->Navigate("data:text/html,<body style='margin:0'><input style='width:100%25;height:60px' "
                     "oninput='document.title=this.value'></body>"));
  ASSERT_TRUE(PumpUntil([&] { return view->loaded; }));
  EXPECT_TRUE(frameHasKeys()) << "the page took the keyboard";

  // The page's own window has the keyboard, and the runtime's focus is the view.
  const auto pageHasKeys = [&] {
    QWindow* focus = QGuiApplication::focusWindow();
    return focus && focus != ui::detail::WidgetOf(&frame)->windowHandle() && focus->inherits("QWidgetWindow") &&
           ui::Window::GetFocus() == view.get();
  };
  // A click on the page.
  std::system("xdotool mousemove 160 60 click 1 >/dev/null 2>&1");
  ASSERT_TRUE(PumpUntil(pageHasKeys));
  type("ab");
  ASSERT_TRUE(PumpUntil([&] { return view->title == "ab"; })) << view->title;
  EXPECT_EQ(frame.keys, "");

  // Taken back by the frame.
  frame.SetFocus();
  ASSERT_TRUE(PumpUntil(frameHasKeys));
  type("c");
  ASSERT_TRUE(PumpUntil([&] { return frame.keys == "c"; })) << frame.keys;
  EXPECT_EQ(view->title, "ab");

  // Given by the runtime, and typed at once, before the page's window has it: the page's field
  // still has the page's focus.
  view->SetFocus();
  type("d");
  ASSERT_TRUE(PumpUntil([&] { return view->title == "abd"; })) << view->title;
  EXPECT_TRUE(PumpUntil(pageHasKeys));
  EXPECT_EQ(frame.keys, "c");

  // With the keyboard in the frame, a click on the page whose release gives the frame the focus
  // before the window system hands the keyboard to the page (it does so a while after the press
  // asked for it): the keyboard goes to the page's window, then back to the frame's.
  frame.SetFocus();
  ASSERT_TRUE(PumpUntil(frameHasKeys));
  {
    QWindow* const frameWindow = ui::detail::WidgetOf(&frame)->windowHandle();
    std::vector<QWindow*> focusWindows;
    const QMetaObject::Connection watching =
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [&](QWindow* w) { focusWindows.push_back(w); });
    frame.takesKeysOnRelease = true;
    std::system("xdotool mousemove 160 60 click 1 >/dev/null 2>&1");
    const auto backAfterThePage = [&] {
      const auto page = std::find_if(focusWindows.begin(), focusWindows.end(),
                                     [&](QWindow* w) { return w != nullptr && w != frameWindow; });
      return page != focusWindows.end() && focusWindows.back() == frameWindow;
    };
    EXPECT_TRUE(PumpUntil(backAfterThePage)) << focusWindows.size() << " changes of the focus window";
    QObject::disconnect(watching);
    frame.takesKeysOnRelease = false;
    ASSERT_TRUE(PumpUntil(frameHasKeys));
    type("x");
    ASSERT_TRUE(PumpUntil([&] { return frame.keys == "cx"; })) << frame.keys;
    EXPECT_EQ(view->title, "abd");
  }

  // The view goes while it has the keyboard: the frame has it again.
  view->SetFocus();
  ASSERT_TRUE(PumpUntil(pageHasKeys));
  view->DestroyWindow();
  view.reset();
  ASSERT_TRUE(PumpUntil(frameHasKeys));
  type("e");
  ASSERT_TRUE(PumpUntil([&] { return frame.keys == "cxe"; })) << frame.keys;
}

TEST(WebViewWithoutGl, NoViewIsMadeAndFramesStayAsTheyAre) {
  if (!lvx::test::OnXDisplay() || !WithoutGl()) GTEST_SKIP() << "needs Qt's xcb platform without its GL integration";
  uitest::App();
  EXPECT_FALSE(WebView::IsAvailable());
  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("web", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 320, 200}));
  PageView view;
  EXPECT_FALSE(view.Create(&frame, ui::Rect{0, 0, 320, 200}, 3200, lvx::media::WebViewStyle{}));
  // The frame is still drawn as a raster window.
  frame.RedrawNow();
  EXPECT_TRUE(frame.IsWindowVisible());
}

}  // namespace
