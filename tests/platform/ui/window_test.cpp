// Windows: children and ids, geometry and mapping, stacking, shapes, input routing and
// pre-translation, capture and body drag.

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using uitest::App;

std::vector<std::string> g_events;

class Probe : public ui::Window {
 public:
  explicit Probe(std::string name, COLORREF colour = RGB(255, 255, 255)) : m_name(std::move(name)) {
    SetBackgroundColor(colour);
  }
  bool consumeInPreTranslate = false;
  std::vector<ui::Message> preTranslated;
  ui::Point lastPoint;
  ui::UINT lastFlags = 0;

 protected:
  void OnLButtonDown(ui::UINT f, ui::Point p) override { Log("ldown", f, p); }
  void OnLButtonUp(ui::UINT f, ui::Point p) override { Log("lup", f, p); }
  void OnLButtonDblClk(ui::UINT f, ui::Point p) override { Log("ldbl", f, p); }
  void OnRButtonDown(ui::UINT f, ui::Point p) override { Log("rdown", f, p); }
  void OnMouseMove(ui::UINT f, ui::Point p) override { Log("move", f, p); }
  void OnMouseWheel(ui::UINT f, int delta, ui::Point) override {
    g_events.push_back(m_name + ":wheel:" + std::to_string(delta));
    lastFlags = f;
  }
  void OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) override { g_events.push_back(m_name + ":key:" + std::to_string(vk)); }
  void OnSysKeyDown(ui::UINT vk, ui::UINT, ui::UINT) override {
    g_events.push_back(m_name + ":syskey:" + std::to_string(vk));
  }
  void OnChar(char32_t ch, ui::UINT) override { g_events.push_back(m_name + ":char:" + std::string(1, char(ch))); }
  bool PreTranslateMessage(const ui::Message& m) override {
    preTranslated.push_back(m);
    g_events.push_back(m_name + ":pre:" + std::to_string(m.message));
    return consumeInPreTranslate;
  }

 private:
  void Log(const char* what, ui::UINT f, ui::Point p) {
    g_events.push_back(m_name + ":" + what);
    lastPoint = p;
    lastFlags = f;
  }
  std::string m_name;
};

// The events that reached handlers, without the pre-translation entries.
std::vector<std::string> Handled() {
  std::vector<std::string> out;
  for (auto& e : g_events)
    if (e.find(":pre:") == std::string::npos) out.push_back(e);
  return out;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    g_events.clear();
  }
};

TEST_F(WindowTest, ChildrenIdsGeometryAndMapping) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("Frame", ui::WS_Caption | ui::WS_Visible, ui::Rect{100, 80, 420, 320}));
  Probe child("child"), grandchild("grand");
  ASSERT_TRUE(child.CreateChild(&frame, ui::Rect{10, 20, 110, 70}, 3000));
  ASSERT_TRUE(grandchild.CreateChild(&child, ui::Rect{5, 5, 25, 15}, 3001));
  App().PumpMessages();

  EXPECT_EQ(frame.GetClientRect(), (ui::Rect{0, 0, 320, 240}));
  EXPECT_EQ(child.GetClientRect(), (ui::Rect{0, 0, 100, 50}));
  EXPECT_EQ(child.GetRectInParent(), (ui::Rect{10, 20, 110, 70}));
  EXPECT_EQ(frame.GetDlgItem(3000), &child);
  EXPECT_EQ(frame.GetDlgItem(3001), nullptr);  // not a direct child
  EXPECT_EQ(child.GetDlgCtrlID(), 3000);
  EXPECT_TRUE(frame.IsChild(&grandchild));
  EXPECT_FALSE(grandchild.IsChild(&frame));
  EXPECT_EQ(grandchild.GetParent(), &child);
  EXPECT_EQ(grandchild.GetTopLevel(), &frame);
  EXPECT_TRUE(frame.IsTopLevel());
  EXPECT_EQ(ui::Window::MapPoint(&grandchild, &frame, {1, 2}), (ui::Point{16, 27}));
  EXPECT_EQ(ui::Window::MapPoint(&frame, &grandchild, {16, 27}), (ui::Point{1, 2}));
  ui::Point s = grandchild.ClientToScreen({0, 0});
  EXPECT_EQ(grandchild.ScreenToClient(s), (ui::Point{0, 0}));
  EXPECT_EQ(frame.ClientToScreen(ui::Point{0, 0}), (ui::Point{100, 80}));

  child.MoveWindow(ui::Rect{30, 40, 60, 60});
  EXPECT_EQ(child.GetRectInParent(), (ui::Rect{30, 40, 60, 60}));
  frame.SetClientSize(400, 300);
  EXPECT_EQ(frame.GetClientRect(), (ui::Rect{0, 0, 400, 300}));

  // Visibility follows the parents; a disabled parent disables its children.
  EXPECT_TRUE(grandchild.IsWindowVisible());
  child.ShowWindow(ui::Show::Hide);
  EXPECT_FALSE(grandchild.IsWindowVisible());
  child.ShowWindow(ui::Show::Show);
  frame.EnableWindow(false);
  EXPECT_FALSE(grandchild.IsWindowEnabled());
  frame.EnableWindow(true);
  EXPECT_TRUE(grandchild.IsWindowEnabled());
  frame.SetWindowText("Titel äö");
  EXPECT_EQ(frame.GetWindowText(), "Titel äö");

  // Destroying a parent destroys its children first; their handles die at once.
  ui::WindowHandle hg = grandchild.GetHandle();
  child.DestroyWindow();
  EXPECT_FALSE(grandchild.IsWindow());
  EXPECT_EQ(ui::Window::FromHandle(hg), nullptr);
  EXPECT_EQ(frame.GetDlgItem(3000), nullptr);
}

// Geometry beyond what the window system takes is brought within it where it reaches a window:
// the size up to the limit and within the area (an 8K screen fits), the position within it, and
// for a rectangle reaching far before the origin the part nearest the origin. Sizes and places
// within the limits pass unchanged.
TEST_F(WindowTest, GeometryBeyondTheWindowSystemsLimitsIsBounded) {
  constexpr int kMax = ui::kMaxWindowExtent, kMin = -kMax - 1;
  const struct {
    ui::Rect asked, bounded;
  } cases[] = {
      {{10, 20, 110, 70}, {10, 20, 110, 70}},
      {{kMin, kMin, kMax, kMax}, {kMin, kMin, kMin + 5792, kMin + 5792}},
      {{0, 0, INT_MAX, INT_MAX}, {0, 0, 5792, 5792}},
      {{0, 0, kMax, 2000}, {0, 0, 16777, 2000}},
      {{0, 0, 100, INT_MAX}, {0, 0, 100, kMax}},
      {{0, 0, 7680, 4320}, {0, 0, 7680, 4320}},
      {{10, 20, INT_MAX, 40}, {10, 20, 10 + kMax, 40}},
      {{0, 1 << 29, 200, (1 << 29) + 100}, {0, kMax, 200, kMax + 100}},
      {{INT_MIN, 0, INT_MAX, 50}, {0, 0, kMax, 50}},
      {{-100000, 0, 100, 50}, {100 - kMax, 0, 100, 50}},
      {{INT_MIN, INT_MIN, INT_MIN + 100, INT_MIN + 50}, {kMin, kMin, kMin + 100, kMin + 50}},
      {{50, 50, 10, 10}, {50, 50, 50, 50}},
  };
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("Frame", ui::WS_Caption | ui::WS_Visible, ui::Rect{100, 80, 420, 320}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.asked.left) + "," + testing::PrintToString(c.asked.top) + "," +
                 testing::PrintToString(c.asked.right) + "," + testing::PrintToString(c.asked.bottom));
    EXPECT_EQ(ui::BoundWindowRect(c.asked), c.bounded);
    Probe made("made"), moved("moved");
    ASSERT_TRUE(made.CreateChild(&frame, c.asked, 3000));
    EXPECT_EQ(made.GetRectInParent(), c.bounded);
    ASSERT_TRUE(moved.CreateChild(&frame, ui::Rect{0, 0, 10, 10}, 3001));
    moved.MoveWindow(c.asked);
    EXPECT_EQ(moved.GetRectInParent(), c.bounded);
  }
  // A top-level window too.
  Probe far("far");
  ASSERT_TRUE(far.CreateFrame("Far", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 1 << 29, INT_MAX, INT_MAX}));
  EXPECT_LE(far.GetClientRect().Width(), kMax);
  EXPECT_LE(far.GetClientRect().Height(), kMax);
  far.SetClientSize(INT_MAX, INT_MAX);
  EXPECT_LE(std::int64_t{far.GetClientRect().Width()} * far.GetClientRect().Height(), ui::kMaxWindowArea);
}

TEST_F(WindowTest, FullScreenAndFixedFrames) {
  Probe full("full");
  ASSERT_TRUE(full.CreateFrame("", ui::WS_FullScreen | ui::WS_Visible, ui::Rect{0, 0, 10, 10}));
  App().PumpMessages();
  ui::Rect screen = ui::Window::GetScreenRect();
  EXPECT_EQ(full.GetClientRect().Width(), screen.Width());
  EXPECT_EQ(full.GetClientRect().Height(), screen.Height());

  Probe fixed("fixed");
  ASSERT_TRUE(fixed.CreateFrame("", ui::WS_Popup | ui::WS_TopMost | ui::WS_NoTaskbarButton | ui::WS_Visible,
                                ui::Rect{10, 10, 210, 110}));
  EXPECT_EQ(fixed.GetStyle() & ui::WS_TopMost, ui::WS_TopMost);
  fixed.MoveWindow(ui::Rect{10, 10, 310, 160});  // the program may still size it
  EXPECT_EQ(fixed.GetClientRect(), (ui::Rect{0, 0, 300, 150}));
  fixed.SetStyle(ui::WS_Caption | ui::WS_SizingBorder);
  App().PumpMessages();
  EXPECT_TRUE(fixed.IsWindowVisible());  // restyling keeps it shown
  EXPECT_EQ(fixed.GetClientRect(), (ui::Rect{0, 0, 300, 150}));
}

TEST_F(WindowTest, StackingDecidesWhichSiblingShows) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 40, 20}));
  Probe red("red", RGB(255, 0, 0)), blue("blue", RGB(0, 0, 255));
  red.CreateChild(&frame, ui::Rect{0, 0, 30, 20}, 1);
  blue.CreateChild(&frame, ui::Rect{10, 0, 40, 20}, 2);
  auto colourAt = [&](ui::Point p) {
    ui::DC dc(40, 20);
    frame.PrintWindow(dc);
    return dc.GetPixel(p);
  };
  EXPECT_EQ(colourAt({15, 5}), RGB(0, 0, 255));  // created later: on top
  EXPECT_EQ(colourAt({5, 5}), RGB(255, 0, 0));
  red.BringWindowToTop();
  EXPECT_EQ(colourAt({15, 5}), RGB(255, 0, 0));
  red.PlaceBelow(&blue);
  EXPECT_EQ(colourAt({15, 5}), RGB(0, 0, 255));
  blue.SendToBottom();
  EXPECT_EQ(colourAt({15, 5}), RGB(255, 0, 0));
  EXPECT_EQ(colourAt({35, 5}), RGB(0, 0, 255));
}

TEST_F(WindowTest, RegionsFromRectangles) {
  ui::Region a;
  EXPECT_TRUE(a.IsEmpty());
  // Row runs as a shape from a picture produces them, and the same shape added one by one.
  std::vector<ui::Rect> runs;
  for (int y = 0; y < 10; ++y) runs.push_back(ui::Rect{y, y, 10, y + 1});
  a.AddRects(runs);
  ui::Region b;
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) b.AddRect(*it);
  EXPECT_TRUE(a.Contains({9, 9}));
  EXPECT_FALSE(a.Contains({0, 9}));
  EXPECT_EQ(a.GetBoundingBox(), (ui::Rect{0, 0, 10, 10}));
  ui::Region diff = a;
  diff.Subtract(b);
  EXPECT_TRUE(diff.IsEmpty());
  // Overlapping rectangles that are no clean bands still unite.
  ui::Region c;
  c.AddRects({ui::Rect{0, 0, 5, 5}, ui::Rect{3, 3, 8, 8}, ui::Rect{0, 0, 0, 9}});
  EXPECT_TRUE(c.Contains({7, 7}));
  EXPECT_TRUE(c.Contains({1, 1}));
  EXPECT_FALSE(c.Contains({7, 1}));
  c.Offset(10, 0);
  EXPECT_TRUE(c.Contains({17, 7}));
  EXPECT_TRUE(c.Intersects(ui::Rect{16, 6, 18, 8}));

  Probe shaped("shaped");
  ASSERT_TRUE(shaped.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 10, 10}));
  shaped.SetWindowRgn(&a);
  EXPECT_TRUE(shaped.HasWindowRgn());
  EXPECT_TRUE(shaped.GetWindowRgn() == a);
  shaped.SetWindowRgn(nullptr);
  EXPECT_FALSE(shaped.HasWindowRgn());
}

TEST_F(WindowTest, MouseInputReachesHandlersInClientTerms) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 200, 100}));
  Probe view("view");
  view.CreateChild(&frame, ui::Rect{50, 10, 150, 90}, 1);
  Probe dbl("dbl");
  dbl.CreateChild(&frame, ui::Rect{0, 0, 40, 40}, 2, ui::WS_Visible | ui::WS_DoubleClicks);
  App().PumpMessages();
  g_events.clear();
  namespace in = ui::input;
  in::Mouse(&view, WM_LBUTTONDOWN, {7, 8}, MK_SHIFT);
  EXPECT_EQ(view.lastPoint, (ui::Point{7, 8}));
  EXPECT_EQ(view.lastFlags, MK_LBUTTON | MK_SHIFT);
  in::Mouse(&view, WM_LBUTTONUP, {7, 8});
  EXPECT_EQ(view.lastFlags, 0u);
  // Without the double-click style a second press stays a press.
  in::Mouse(&view, WM_LBUTTONDBLCLK, {7, 8});
  in::Mouse(&dbl, WM_LBUTTONDBLCLK, {3, 3});
  in::Wheel(&view, {5, 5}, -240, MK_CONTROL);
  EXPECT_EQ(view.lastFlags, MK_CONTROL);
  std::vector<std::string> handled = Handled();
  EXPECT_EQ(handled, (std::vector<std::string>{"view:ldown", "view:lup", "view:ldown", "dbl:ldbl", "view:wheel:-240"}));
}

TEST_F(WindowTest, PreTranslationRunsFromTheTargetUpAndCanConsume) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 200, 100}));
  Probe host("host"), control("control");
  host.CreateChild(&frame, ui::Rect{0, 0, 200, 100}, 1);
  control.CreateChild(&host, ui::Rect{20, 20, 60, 40}, 2);
  std::vector<ui::Message> hooked;
  App().SetMessageHook([&](const ui::Message& m) { hooked.push_back(m); });
  App().PumpMessages();
  g_events.clear();
  ui::input::Mouse(&control, WM_RBUTTONDOWN, {4, 6});
  EXPECT_EQ(g_events, (std::vector<std::string>{"control:pre:516", "host:pre:516", "frame:pre:516", "control:rdown"}));
  ASSERT_EQ(host.preTranslated.size(), 1u);
  const ui::Message& m = host.preTranslated[0];
  EXPECT_EQ(m.window, control.GetHandle());
  EXPECT_EQ(ui::GET_X_LPARAM(m.lParam), 4);  // client coordinates of the target
  EXPECT_EQ(ui::GET_Y_LPARAM(m.lParam), 6);
  EXPECT_EQ(m.wParam, MK_RBUTTON);
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0].message, WM_RBUTTONDOWN);

  // The host consumes: the frame and the control never see it.
  g_events.clear();
  host.consumeInPreTranslate = true;
  ui::input::Mouse(&control, WM_RBUTTONDOWN, {4, 6});
  EXPECT_EQ(g_events, (std::vector<std::string>{"control:pre:516", "host:pre:516"}));
  App().SetMessageHook(nullptr);

  // A sibling window's messages are not shown to another window's pre-translation.
  Probe other("other");
  other.CreateChild(&frame, ui::Rect{150, 0, 200, 20}, 3);
  host.consumeInPreTranslate = false;
  g_events.clear();
  other.BringWindowToTop();
  ui::input::Mouse(&other, WM_RBUTTONDOWN, {1, 1});
  EXPECT_EQ(g_events, (std::vector<std::string>{"other:pre:516", "frame:pre:516", "other:rdown"}));
}

TEST_F(WindowTest, KeysArriveAsVirtualKeysWithSystemKeysApart) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 100, 100}));
  Probe view("view"), edit("edit");
  view.CreateChild(&frame, ui::Rect{0, 0, 100, 100}, 1);
  edit.CreateChild(&view, ui::Rect{0, 0, 50, 20}, 2);
  view.SetFocus();
  App().PumpMessages();
  EXPECT_EQ(ui::Window::GetFocus(), &view);
  g_events.clear();
  namespace in = ui::input;
  in::Key(&view, WM_KEYDOWN, VK_TAB);  // Tab reaches the window; the focus does not move
  in::Key(&view, WM_KEYDOWN, 'A', MK_SHIFT);
  in::Key(&view, WM_SYSKEYDOWN, 'F');
  in::Key(&view, WM_SYSKEYDOWN, VK_F10);
  in::Key(&view, WM_KEYDOWN, VK_NUMPAD5);
  std::vector<std::string> handled = Handled();
  EXPECT_EQ(handled, (std::vector<std::string>{"view:key:9", "view:key:65", "view:char:A", "view:syskey:70",
                                               "view:syskey:121", "view:key:101"}));
  EXPECT_EQ(ui::Window::GetFocus(), &view);
  EXPECT_EQ(frame.preTranslated.back().message, WM_KEYDOWN);
  EXPECT_EQ(frame.preTranslated.back().wParam, static_cast<ui::WPARAM>(VK_NUMPAD5));

  // Key state follows the key events the program saw.
  in::Key(&view, WM_KEYDOWN, 'Q');
  EXPECT_TRUE(ui::IsKeyDown('Q'));
  in::Key(&view, WM_KEYUP, 'Q');
  EXPECT_FALSE(ui::IsKeyDown('Q'));
}

// Shift, Ctrl and Alt are as the input received says, whatever the keyboard does meanwhile (on X
// the server's keyboard, which the input sent here never touches, as a Shift let go before the
// program reads its Tab): each key or mouse event brings its modifiers, and the event of a
// modifier key itself its own press or release.
TEST_F(WindowTest, ModifiersAreThoseOfTheInputReceived) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 100, 100}));
  Probe view("view");
  view.CreateChild(&frame, ui::Rect{0, 0, 100, 100}, 1);
  view.SetFocus();
  App().PumpMessages();
  namespace in = ui::input;
  const ui::Point at{5, 5};
  const struct {
    const char* input;
    bool shift, control, alt;
    std::function<void()> send;
  } steps[] = {
      {"Shift+Tab", true, false, false, [&] { in::Key(&view, WM_KEYDOWN, VK_TAB, MK_SHIFT); }},
      {"A", false, false, false, [&] { in::Key(&view, WM_KEYDOWN, 'A'); }},
      {"a click with Ctrl", false, true, false, [&] { in::Mouse(&view, WM_LBUTTONDOWN, at, MK_LBUTTON | MK_CONTROL); }},
      {"its release", false, false, false, [&] { in::Mouse(&view, WM_LBUTTONUP, at); }},
      {"Alt+F", false, false, true, [&] { in::Key(&view, WM_SYSKEYDOWN, 'F'); }},
      {"Shift pressed", true, false, false, [&] { in::Key(&view, WM_KEYDOWN, VK_SHIFT); }},
      {"Shift let go, its event carrying Shift", false, false, false,
       [&] { in::Key(&view, WM_KEYUP, VK_SHIFT, MK_SHIFT); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.input);
    step.send();
    EXPECT_EQ(ui::IsKeyDown(VK_SHIFT), step.shift);
    EXPECT_EQ(ui::IsKeyDown(VK_CONTROL), step.control);
    EXPECT_EQ(ui::IsKeyDown(VK_MENU), step.alt);
  }
}

TEST_F(WindowTest, CaptureKeepsTheMouseAndBodyDragMovesTheFrame) {
  Probe frame("frame");
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{100, 100, 300, 200}));
  Probe left("left"), right("right");
  left.CreateChild(&frame, ui::Rect{0, 0, 100, 100}, 1);
  right.CreateChild(&frame, ui::Rect{100, 0, 200, 100}, 2);
  App().PumpMessages();
  left.SetCapture();
  EXPECT_EQ(ui::Window::GetCapture(), &left);
  g_events.clear();
  ui::input::Mouse(&right, WM_LBUTTONDOWN, {10, 10});
  EXPECT_EQ(left.lastPoint, (ui::Point{110, 10}));  // in the capturing window's coordinates
  ui::Window::ReleaseCapture();
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);

  frame.BeginBodyDrag({20, 30});
  EXPECT_TRUE(frame.IsBodyDragging());
  ui::input::Mouse(&frame, WM_MOUSEMOVE, {50, 70}, MK_LBUTTON);  // 30 right, 40 down
  EXPECT_EQ(frame.ClientToScreen(ui::Point{0, 0}), (ui::Point{130, 140}));
  ui::input::Mouse(&frame, WM_LBUTTONUP, {20, 30});
  EXPECT_FALSE(frame.IsBodyDragging());
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

}  // namespace

namespace {

// A window that paints a mark and remembers the clip box of each paint.
class Painter : public ui::Window {
 public:
  std::vector<ui::Rect> clipBoxes;

 protected:
  bool OnEraseBkgnd(ui::DC&) override { return true; }  // the paint covers everything itself
  void OnPaint(ui::DC& dc) override {
    ui::Rect box;
    dc.GetClipBox(box);
    clipBoxes.push_back(box);
    dc.FillSolidRect(GetClientRect(), RGB(0, 128, 0));
    dc.FillSolidRect(ui::Rect{2, 2, 4, 4}, RGB(255, 0, 0));
  }
};

TEST(UiPaint, APaintSeesItsAreaAsTheClipBoxAndDrawsIntoTheWindow) {
  App();
  Painter w;
  ASSERT_TRUE(w.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 40, 30}));
  // A window paints once the screen shows it; on X that exposure can take more than one turn.
  ASSERT_TRUE(lvx::test::PumpUntil([&] { return !w.clipBoxes.empty(); }));
  w.clipBoxes.clear();
  ui::Rect part{10, 5, 20, 15};
  w.RedrawNow(&part);
  ASSERT_EQ(w.clipBoxes.size(), 1u);
  EXPECT_EQ(w.clipBoxes[0], part);
  ui::DC grab(40, 30);
  ASSERT_TRUE(w.PrintWindow(grab));
  EXPECT_EQ(grab.GetPixel({3, 3}), RGB(255, 0, 0));
  EXPECT_EQ(grab.GetPixel({30, 20}), RGB(0, 128, 0));
}

TEST(UiPaint, UpdateWindowPaintsOnlyWhatIsInvalid) {
  App();
  Painter w;
  ASSERT_TRUE(w.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 40, 30}));
  // A window paints once the screen shows it; on X that exposure can take more than one turn.
  ASSERT_TRUE(lvx::test::PumpUntil([&] { return !w.clipBoxes.empty(); }));
  const ui::Rect part{10, 5, 20, 15};
  const struct {
    const char* what;
    std::function<void()> invalidate;
    std::vector<ui::Rect> painted;
  } cases[] = {
      {"nothing invalid", [] {}, {}},
      {"one rectangle", [&] { w.InvalidateRect(part); }, {part}},
      {"the whole window", [&] { w.Invalidate(); }, {ui::Rect{0, 0, 40, 30}}},
      {"a rectangle already painted",
       [&] {
         w.InvalidateRect(part);
         w.RedrawNow(&part);
         w.clipBoxes.clear();
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.clipBoxes.clear();
    c.invalidate();
    w.UpdateWindow();
    EXPECT_EQ(w.clipBoxes, c.painted);
    w.clipBoxes.clear();
    w.UpdateWindow();  // a second call finds nothing left
    EXPECT_TRUE(w.clipBoxes.empty());
    App().PumpMessages();
  }
}

// What waits for the next paint is known only until that paint, and never for a window that is
// gone: an invalidation after the paint paints again, and a destroyed window's last pending
// area does not answer for it.
TEST(UiPaint, ARectangleAwaitsThePaintOnlyWhileItIsPending) {
  App();
  Painter w;
  ASSERT_TRUE(w.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 40, 30}));
  ASSERT_TRUE(lvx::test::PumpUntil([&] { return !w.clipBoxes.empty(); }));
  const ui::Rect part{10, 5, 20, 15}, inside{12, 6, 18, 14};
  w.UpdateWindow();
  EXPECT_FALSE(w.AwaitsPaint(part));
  w.InvalidateRect(part);
  EXPECT_TRUE(w.AwaitsPaint(part));
  EXPECT_TRUE(w.AwaitsPaint(inside));
  EXPECT_FALSE(w.AwaitsPaint(ui::Rect{10, 5, 21, 15}));
  w.clipBoxes.clear();
  w.UpdateWindow();
  EXPECT_EQ(w.clipBoxes, std::vector<ui::Rect>{part});
  EXPECT_FALSE(w.AwaitsPaint(inside));
  w.clipBoxes.clear();
  w.InvalidateRect(inside);
  w.UpdateWindow();
  EXPECT_EQ(w.clipBoxes, std::vector<ui::Rect>{inside});
  w.InvalidateRect(part);
  w.DestroyWindow();
  EXPECT_FALSE(w.IsWindow());
  EXPECT_FALSE(w.AwaitsPaint(part));
}

}  // namespace
