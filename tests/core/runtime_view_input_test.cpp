// The mouse on the page: cursors over objects, hit tests, the window drag by the page, mouse
// input over control windows, the Paragraph scroll-bar capture and the wheel, the page's mouse
// events and the tooltip texts.

#include <gmock/gmock.h>

#include <thread>
#include <vector>

#include "core/document/RuntimeMessages.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectNotice.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"
#include "objects/base/ObjectKinds.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// A Paragraph with both scroll bars (10 pixels wide) that logs what the view hands them.
class ScrollingText : public PaintedBox, public IObjectScrollBars {
public:
  explicit ScrollingText(Rect r) : PaintedBox("Text", r, RGB(200, 200, 200), kKindParagraph) {}
  Rect GetVScrollBarRect() const override {
    return {GetRect().right - 10, GetRect().top, GetRect().right, GetRect().bottom - 10};
  }
  Rect GetHScrollBarRect() const override {
    return {GetRect().left, GetRect().bottom - 10, GetRect().right - 10, GetRect().bottom};
  }
  void OnScrollBarPress(ui::Window*, Point) override { events += "press;"; }
  void OnScrollBarRelease(ui::Window*, Point) override { events += "release;"; }
  void OnScrollBarMove(ui::Window*, Point) override { events += "move;"; }
  void OnScrollBarRepeat(ui::Window*) override { ++repeats; }
  void ClearScrollBarPressed() override { ++clears; }
  void ScrollByLines(int n) override { lines += n; }
  std::string events;
  int repeats = 0, clears = 0, lines = 0;
};

// A radio button of a group.
class RadioBox : public PaintedBox, public IRadioButtonRole {
public:
  RadioBox(const char* name, Rect r, std::string group) : PaintedBox(name, r, 0, kKindRadioButton), m_group(group) {}
  const std::string& GetGroup() const override { return m_group; }
  const std::string& GetValue() const override { return m_group; }
  const std::string& GetText() const override { return m_group; }
  bool IsChecked() const override { return m_checked; }
  void SetChecked(bool checked) override { m_checked = checked; }

private:
  std::string m_group;
  bool m_checked = false;
};

// A slide show answers hit tests itself: only its left half counts, shown or not.
class SlideShowBox : public PaintedBox {
public:
  explicit SlideShowBox(Rect r) : PaintedBox("Slides", r, RGB(0, 0, 0), kKindSlideShow) {}
  bool HitTest(Point p) override {
    Rect left = GetRect();
    left.right = (left.left + left.right) / 2;
    return left.PtInRect(p);
  }
};

class ViewInput : public RuntimeWindowsTest {
public:
  // One 300 x 200 page named "Page1" with the given objects, a second page, and the page's mouse
  // events logged.
  void OpenWith(std::vector<std::unique_ptr<CLumivexBaseObject>> objects,
                const std::function<void(CProjectData&)>& tweak = {}) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 300, 200);
    project->m_pages.push_back(MakePage("Page1"));
    project->m_pages.push_back(MakePage("Page2"));
    CLumivexMenuPage& page = *project->m_pages[0];
    page.FindEvent("On Mouse Button")->SetScript("log = log .. 'btn' .. e_Type .. tostring(this) .. e_X .. ',' .. e_Y .. ';'");
    page.FindEvent("On Mouse Move")->SetScript("log = log .. 'move' .. e_X .. ',' .. e_Y .. ';'");
    page.FindEvent("On Mouse Wheel")->SetScript("log = log .. 'wheel' .. e_Delta .. ';'");
    project->m_info.m_globals.m_script = "log = ''";
    for (auto& o : objects) page.AddObject(std::move(o));
    if (tweak) tweak(*project);
    Open(std::move(project));
    Start();
    Run("log = ''");
  }
  CRuntimeView& View() { return *frame->GetView(); }
  template <class T>
  T& Object(int index) {
    return static_cast<T&>(*doc->GetPage(0)->GetObjectAt(static_cast<std::size_t>(index)));
  }
};

TEST_F(ViewInput, CursorOfTheObjectUnderTheMouse) {
  // Code, the cursor it shows.
  const std::vector<std::pair<int, ui::Cursor>> table = {
      {0, ui::Cursor::Arrow},       {1, ui::Cursor::Program150},  {2, ui::Cursor::Program163},
      {3, ui::Cursor::Cross},       {4, ui::Cursor::Program151},  {5, ui::Cursor::Help},
      {6, ui::Cursor::Program162},  {7, ui::Cursor::Program148},  {8, ui::Cursor::Program159},
      {9, ui::Cursor::Program156},  {10, ui::Cursor::Program164}, {11, ui::Cursor::Program166},
      {12, ui::Cursor::Program165}, {13, ui::Cursor::UpArrow}};
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto box = std::make_unique<PaintedBox>("Box", lvx::base::MakeRectWH(static_cast<int>(i) * 20, 0, 20, 20), 0);
    box->SetCursor(table[i].first);
    objects.push_back(std::move(box));
  }
  auto unknown = std::make_unique<PaintedBox>("Unknown", Rect{0, 100, 20, 120}, 0);
  unknown->SetCursor(14);
  objects.push_back(std::move(unknown));
  OpenWith(std::move(objects));
  ASSERT_NE(ui::Window::GetFocus(), nullptr);
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].first);
    ui::input::Mouse(&View(), WM_MOUSEMOVE, {static_cast<int>(i) * 20 + 5, 5});
    EXPECT_EQ(View().GetCursor(), table[i].second);
  }
  // A code outside the table leaves the cursor as it was; the bare page shows the arrow.
  ui::input::Mouse(&View(), WM_MOUSEMOVE, {5, 105});
  EXPECT_EQ(View().GetCursor(), ui::Cursor::UpArrow);
  ui::input::Mouse(&View(), WM_MOUSEMOVE, {150, 150});
  EXPECT_EQ(View().GetCursor(), ui::Cursor::Arrow);
  EXPECT_EQ(Log(), "move5,5;move25,5;move45,5;move65,5;move85,5;move105,5;move125,5;move145,5;move165,5;move185,5;"
                   "move205,5;move225,5;move245,5;move265,5;move5,105;move150,150;");
}

TEST_F(ViewInput, HitTestsFollowVisibilityEnablingAndTheKinds) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<PaintedBox>("Below", Rect{0, 0, 300, 200}, 0));
  objects.push_back(std::make_unique<PaintedBox>("Hidden", Rect{0, 0, 50, 50}, 0));
  objects.push_back(std::make_unique<PaintedBox>("Disabled", Rect{50, 0, 100, 50}, 0));
  objects.push_back(std::make_unique<SlideShowBox>(Rect{100, 0, 200, 50}));
  objects.push_back(std::make_unique<ScrollingText>(Rect{0, 100, 100, 200}));
  OpenWith(std::move(objects));
  Object<PaintedBox>(1).SetVisible(false);
  Object<PaintedBox>(2).SetEnabled(false);
  Object<PaintedBox>(3).SetVisible(false);
  struct Case {
    Point p;
    const char* name;
  };
  const Case cases[] = {
      {{10, 10}, "Below"},    // hidden objects are never hit
      {{60, 10}, "Below"},    // nor disabled ones
      {{110, 10}, "Slides"},  // a slide show answers itself, hidden or not
      {{190, 10}, "Below"},
      {{10, 110}, "Text"},
      {{95, 110}, "Below"},  // the vertical bar is no part of the text
      {{10, 195}, "Below"},  // nor the horizontal one
      {{299, 199}, "Below"},
      {{300, 10}, ""},  // right and bottom edges lie outside
  };
  for (const Case& c : cases) {
    CLumivexBaseObject* hit = View().FindObjectAt(c.p.x, c.p.y);
    EXPECT_EQ(hit ? hit->GetName() : "", c.name) << c.p.x << "," << c.p.y;
  }
}

TEST_F(ViewInput, RightButtonEventsAndPrefixes) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<PaintedBox>("Box", Rect{0, 0, 50, 50}, 0));
  OpenWith(std::move(objects));
  ui::input::Mouse(&View(), WM_RBUTTONDOWN, {10, 12});
  ui::input::Mouse(&View(), WM_RBUTTONUP, {10, 12});
  // The release's prefix declares no `this`.
  EXPECT_EQ(Log(), "btn2Page110,12;btn3nil10,12;");
  EXPECT_EQ(PaintedBox::Log(), "Box:rdown;");
}

TEST_F(ViewInput, WindowDragByThePage) {
  struct Case {
    int style, dragByPage;
    bool drags;
  };
  const Case cases[] = {{1, 1, true}, {2, 1, true}, {4, 1, true}, {0, 1, false}, {1, 0, false}, {3, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " drag " << c.dragByPage);
    std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
    objects.push_back(std::make_unique<PaintedBox>("Box", Rect{100, 100, 150, 150}, 0));
    OpenWith(std::move(objects), [&](CProjectData& p) {
      p.m_info.m_windowStyle = c.style;
      p.m_info.m_dragByPage = c.dragByPage;
    });
    // A press on an object never drags.
    ui::input::Mouse(&View(), WM_LBUTTONDOWN, {110, 110});
    EXPECT_FALSE(View().IsDraggingWindow());
    ui::input::Mouse(&View(), WM_LBUTTONUP, {110, 110});
    Run("log = ''");

    const Point before = frame->GetWindowRect().TopLeft();
    ui::input::Mouse(&View(), WM_LBUTTONDOWN, {5, 5});
    EXPECT_EQ(View().IsDraggingWindow(), c.drags);
    EXPECT_EQ(View().GetCursor(), c.drags ? ui::Cursor::SizeAll : ui::Cursor::Arrow);
    ui::input::Mouse(&View(), WM_MOUSEMOVE, {25, 15}, MK_LBUTTON);
    const Point after = frame->GetWindowRect().TopLeft();
    EXPECT_EQ(after.x - before.x, c.drags ? 20 : 0);
    EXPECT_EQ(after.y - before.y, c.drags ? 10 : 0);
    ui::input::Mouse(&View(), WM_LBUTTONUP, {5, 5});
    EXPECT_FALSE(View().IsDraggingWindow());
    EXPECT_EQ(View().GetCursor(), ui::Cursor::Arrow);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    // The press reaches the page either way; the drag's moves and release do not.
    EXPECT_EQ(Log(), c.drags ? "btn0Page15,5;" : "btn0Page15,5;move25,15;btn1Page15,5;");
    TearDown();
  }
}

TEST_F(ViewInput, MouseOverControlWindowsReachesThePage) {
  for (bool sleeping : {false, true}) {
    SCOPED_TRACE(sleeping);
    PaintedBox::Log().clear();
    std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
    objects.push_back(std::make_unique<ControlBox>("Input", Rect{100, 20, 150, 60}, kKindInput));
    OpenWith(std::move(objects));
    doc->SetSleeping(sleeping);  // as "Application.Sleep" does while it waits
    ui::Window* control = Object<ControlBox>(0).GetControlWnd(true);
    ASSERT_NE(control, nullptr);
    ui::input::Mouse(control, WM_MOUSEMOVE, {5, 5});
    ui::input::Mouse(control, WM_LBUTTONDOWN, {5, 5});
    ui::input::Mouse(control, WM_LBUTTONUP, {5, 5});
    // Points in the page's coordinates; the press reaches the page unless a script sleeps.
    EXPECT_EQ(Log(), sleeping ? "move105,25;btn1Page1105,25;" : "move105,25;btn0Page1105,25;btn1Page1105,25;");
    EXPECT_EQ(PaintedBox::Log(), sleeping ? "" : "Input:down;Input:click;");
    TearDown();
  }
}

// A video's player hands its moves and releases outside its panel to the page itself; the
// view's own look at its children leaves them alone, so the page never hears them twice.
TEST_F(ViewInput, MovesAndReleasesOverAVideoWindowAreLeftToItsPlayer) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ControlBox>("Video", Rect{100, 20, 150, 60}, kKindVideo));
  OpenWith(std::move(objects));
  ui::Window* control = Object<ControlBox>(0).GetControlWnd(true);
  ASSERT_NE(control, nullptr);
  ui::input::Mouse(control, WM_MOUSEMOVE, {5, 5});
  ui::input::Mouse(control, WM_LBUTTONDOWN, {5, 5});
  ui::input::Mouse(control, WM_LBUTTONUP, {5, 5});
  EXPECT_EQ(Log(), "btn0Page1105,25;");
}

TEST_F(ViewInput, ScrollBarCaptureTakesTheMouseUntilReleased) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ScrollingText>(Rect{0, 0, 100, 100}));
  OpenWith(std::move(objects));
  ScrollingText& text = Object<ScrollingText>(0);
  CRuntimeView& view = View();
  ScrollingText stranger(Rect{0, 0, 100, 100});  // on no page
  auto notice = [&](ObjectNoticeCode code, const CLumivexBaseObject& object, int value = 0) {
    return doc->GetCurrentPage()->OnObjectNotice(ObjectNotice{code, object.GetObjectId(), value});
  };

  // A press on a bar goes to the bar, not to the object's own slots.
  ui::input::Mouse(&view, WM_LBUTTONDOWN, {95, 50});
  EXPECT_EQ(text.events, "press;");
  EXPECT_EQ(PaintedBox::Log(), "");
  // Only an object of the page is captured.
  notice(ObjectNoticeCode::kScrollCapture, stranger, 1);
  EXPECT_EQ(text.NotifyContainer(ObjectNoticeCode::kScrollQuery), -1);
  text.NotifyContainer(ObjectNoticeCode::kScrollCapture, 1);
  EXPECT_EQ(text.NotifyContainer(ObjectNoticeCode::kScrollQuery), 1);
  EXPECT_EQ(view.GetScrollCapturePart(), 1);
  EXPECT_EQ(text.clears, 1);
  EXPECT_EQ(ui::Window::GetCapture(), &view);
  EXPECT_TRUE(PumpUntil([&] { return text.repeats >= 1; }));  // an arrow repeats every 100 ms
  Run("log = ''");
  ui::input::Mouse(&view, WM_MOUSEMOVE, {50, 150});
  ui::input::Mouse(&view, WM_LBUTTONUP, {50, 150});
  EXPECT_THAT(text.events, testing::MatchesRegex("press;(move;)+release;"));
  EXPECT_EQ(Log(), "");  // the page sees none of it
  text.NotifyContainer(ObjectNoticeCode::kScrollRelease);
  EXPECT_EQ(text.NotifyContainer(ObjectNoticeCode::kScrollQuery), -1);
  EXPECT_EQ(text.clears, 2);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);

  // A thumb follows the mouse without repeats; a page change ends the capture.
  const int repeats = text.repeats;
  text.NotifyContainer(ObjectNoticeCode::kScrollCapture, 5);
  PumpPast(150);  // past the time of a repeat
  EXPECT_EQ(text.repeats, repeats);
  doc->JumpToPage(1, false);
  EXPECT_EQ(view.GetScrollCapturePart(), -1);
  // A page no window shows answers no capture.
  EXPECT_EQ(text.NotifyContainer(ObjectNoticeCode::kScrollCapture, 1), kNoNoticeAnswer);
  EXPECT_EQ(text.NotifyContainer(ObjectNoticeCode::kScrollQuery), kNoNoticeAnswer);
  EXPECT_EQ(view.GetScrollCapturePart(), -1);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

TEST_F(ViewInput, WheelScrollsTheTextByOneLinePerTurn) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ScrollingText>(Rect{0, 0, 100, 100}));
  OpenWith(std::move(objects));
  ScrollingText& text = Object<ScrollingText>(0);
  ui::input::Wheel(&View(), {50, 50}, -WHEEL_DELTA);
  EXPECT_EQ(text.lines, 1);
  ui::input::Wheel(&View(), {50, 50}, -3 * WHEEL_DELTA);  // three notches in one message: one line
  EXPECT_EQ(text.lines, 2);
  ui::input::Wheel(&View(), {50, 50}, WHEEL_DELTA);
  EXPECT_EQ(text.lines, 1);
  ui::input::Wheel(&View(), {200, 50}, -WHEEL_DELTA);  // not over the text
  EXPECT_EQ(text.lines, 1);
  text.SetEnabled(false);
  ui::input::Wheel(&View(), {50, 50}, -WHEEL_DELTA);
  EXPECT_EQ(text.lines, 1);
  EXPECT_EQ(Log(), "wheel-120;wheel-360;wheel120;wheel-120;wheel-120;");
}

TEST_F(ViewInput, RadioNoticesKeepOneButtonOfTheGroupChecked) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<RadioBox>("A", Rect{0, 0, 10, 10}, "g"));
  objects.push_back(std::make_unique<RadioBox>("Other", Rect{0, 20, 10, 30}, "h"));
  objects.push_back(std::make_unique<RadioBox>("B", Rect{0, 40, 10, 50}, "g"));
  objects.push_back(std::make_unique<RadioBox>("C", Rect{0, 60, 10, 70}, "g"));
  OpenWith(std::move(objects));
  auto checked = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += Object<RadioBox>(i).IsChecked() ? "1" : "0";
    return s;
  };
  Object<RadioBox>(1).SetChecked(true);
  Object<RadioBox>(2).NotifyContainer(ObjectNoticeCode::kRadioChecked);
  EXPECT_EQ(checked(), "0110");
  Object<RadioBox>(2).NotifyContainer(ObjectNoticeCode::kRadioArrowKey, VK_DOWN);
  EXPECT_EQ(checked(), "0101");
  Object<RadioBox>(3).NotifyContainer(ObjectNoticeCode::kRadioArrowKey, VK_DOWN);  // wraps
  EXPECT_EQ(checked(), "1100");
  Object<RadioBox>(0).NotifyContainer(ObjectNoticeCode::kRadioArrowKey, VK_UP);
  EXPECT_EQ(checked(), "0101");
  // A notice that names no object of the page does nothing.
  RadioBox stranger("A", Rect{0, 0, 10, 10}, "g");
  doc->GetCurrentPage()->OnObjectNotice(ObjectNotice{ObjectNoticeCode::kRadioChecked, stranger.GetObjectId()});
  EXPECT_EQ(checked(), "0101");
}

TEST_F(ViewInput, AnObjectsNoticeReachesCoreAndItsEventRunsInOrder) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<NewsBox>("News"));
  objects.push_back(std::make_unique<NewsBox>("Gone"));
  OpenWith(std::move(objects));
  NewsBox& news = Object<NewsBox>(0);
  news.FindEvent("On News")->SetScript("log = log .. this .. e_Value .. '/' .. e_Detail .. '@' .. chunk() .. ';'");
  Object<NewsBox>(1).FindEvent("On News")->SetScript("log = log .. 'gone;' Page.DeleteObject('Gone')");
  lua_register(doc->GetLuaState(), "chunk", [](lua_State* L) {
    lua_pushstring(L, GetRunningChunkOwner(L).ChunkName().c_str());
    return 1;
  });

  // Sent on the UI thread: answered before the call returns, the event named after the page.
  EXPECT_EQ(news.NotifyContainer(ObjectNoticeCode::kOwnEvent, 1, 2), 0);
  EXPECT_EQ(Log(), "News1/2@Page1 -> News -> On News;");

  // Posted from another thread to the window that shows the page: handed over on the UI thread
  // in the order posted; the object whose script deletes it finishes its notice, and a notice
  // for an object that left the page is dropped.
  Run("log = ''");
  PaintedBox::Log().clear();
  const ui::WindowHandle window = View().GetHandle();
  const std::uint64_t newsId = news.GetObjectId(), goneId = Object<NewsBox>(1).GetObjectId();
  std::thread worker([&] {
    for (int value : {10, 11}) PostObjectNotice(window, newsId, value);
    PostObjectNotice(window, goneId, 5);
    PostObjectNotice(window, goneId, 6);
    PostObjectNotice(window, newsId, 12);
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return PaintedBox::Log().find("News:12;") != std::string::npos; }));
  EXPECT_EQ(PaintedBox::Log(), "News:10;News:11;Gone:5;News:12;");
  EXPECT_EQ(Log(), "News10/0@Page1 -> News -> On News;News11/0@Page1 -> News -> On News;gone;"
                   "News12/0@Page1 -> News -> On News;");
  EXPECT_EQ(doc->GetCurrentPage()->GetObjectCount(), 1u);
}

TEST_F(ViewInput, TooltipTextsFollowTheStyle) {
  struct Case {
    int style;
    std::string tip;
    ui::ToolTipText shown;
  };
  const std::string longTip(300, 'x');
  const Case cases[] = {
      {0, "Plain|text", {"Plain|text", "", ""}},
      {1, "Text|Title", {"Text", "Title", ""}},
      {2, "Description|Text", {"Text", "", "Description"}},
      {0, longTip, {std::string(259, 'x'), "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip.substr(0, 20));
    std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
    objects.push_back(std::make_unique<PaintedBox>("Box", Rect{0, 0, 50, 50}, 0));
    objects.back()->SetTooltipText(c.tip);
    OpenWith(std::move(objects), [&](CProjectData& p) { p.m_info.SetToolTipStyle(c.style); });
    const ui::ToolTipText shown = View().GetToolTipTextFor({10, 10});
    EXPECT_EQ(shown.text, c.shown.text);
    EXPECT_EQ(shown.title, c.shown.title);
    EXPECT_EQ(shown.description, c.shown.description);
    EXPECT_EQ(View().GetToolTipTextFor({100, 100}).text, "");
    EXPECT_EQ(View().GetToolTip()->GetToolCount(), 1);
    TearDown();
  }
}

}  // namespace
}  // namespace lvx::test
