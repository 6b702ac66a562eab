// Objects that scripts delete (or that appear) while the page routes input to them: the object
// whose "On Click" runs deletes itself, a walk over the page meets a deletion and a new object,
// a pressed or captured object goes between press and release. Run under AddressSanitizer,
// these fail on any read of freed memory.

#include <gmock/gmock.h>

#include <vector>

#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// A hotspot that clicks as the real kinds do: "On Click" on a left release, then it reads and
// writes its own fields (as handlers do after firing), and logs its hover slots. It counts its
// destruction.
class ClickBox : public PaintedBox {
 public:
  ClickBox(const char* name, Rect r, const std::string& onClick = {}, const std::string& onLeave = {})
      : PaintedBox(name, r, RGB(0, 0, 0)) {
    GetEvents().push_back(std::make_unique<CKTEvent>("On Click", onClick, ""));
    GetEvents().push_back(std::make_unique<CKTEvent>("On Leave", onLeave, ""));
  }
  ~ClickBox() override { Destroyed() += GetName() + ";"; }
  void OnLButtonUp(ui::Window*, int, int) override {
    FireEvent("On Click", ThisPrefix(GetName()));
    ++m_clicks;
    SetVisualState(kVisualNormal);
    PaintedBox::Log() += GetName() + ":clicked" + std::to_string(m_clicks) + ";";
  }
  void OnMouseOut(ui::Window*, int, int) override {
    PaintedBox::Log() += GetName() + ":out;";
    FireEvent("On Leave", ThisPrefix(GetName()));
    if (m_onOut) m_onOut();
  }
  static std::string& Destroyed() {
    static std::string names;
    return names;
  }
  std::function<void()> m_onOut;

 private:
  int m_clicks = 0;
};

// An object with scroll bars over its whole rectangle's right edge.
class BarsBox : public ClickBox, public IObjectScrollBars {
 public:
  explicit BarsBox(Rect r) : ClickBox("Bars", r) { m_kind = kKindParagraph; }
  Rect GetVScrollBarRect() const override { return {GetRect().right - 10, GetRect().top, GetRect().right, GetRect().bottom}; }
  Rect GetHScrollBarRect() const override { return {}; }
  void OnScrollBarPress(ui::Window*, Point) override {}
  void OnScrollBarRelease(ui::Window*, Point) override { PaintedBox::Log() += "bars:release;"; }
  void OnScrollBarMove(ui::Window*, Point) override { PaintedBox::Log() += "bars:move;"; }
  void OnScrollBarRepeat(ui::Window*) override { PaintedBox::Log() += "bars:repeat;"; }
  void ClearScrollBarPressed() override {}
  void ScrollByLines(int) override {}
};

class ObjectLifetime : public RuntimeWindowsTest {
 public:
  void SetUp() override {
    RuntimeWindowsTest::SetUp();
    ClickBox::Destroyed().clear();
  }
  void OpenWith(std::vector<std::unique_ptr<CLumivexBaseObject>> objects) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 300, 200);
    project->m_pages.push_back(MakePage("Page1"));
    CLumivexMenuPage& page = *project->m_pages[0];
    page.FindEvent("On Mouse Button")->SetScript("log = log .. 'btn' .. e_Type .. ';'");
    project->m_info.m_globals.m_script = "log = ''";
    for (auto& o : objects) page.AddObject(std::move(o));
    Open(std::move(project));
    Start();
    Run("log = ''");
    PaintedBox::Log().clear();
  }
  CRuntimeView& View() { return *frame->GetView(); }
  CLumivexMenuPage& Page() { return *doc->GetPage(0); }
  void Click(Point p) {
    ui::input::Mouse(&View(), WM_LBUTTONDOWN, p);
    ui::input::Mouse(&View(), WM_LBUTTONUP, p);
  }
};

TEST_F(ObjectLifetime, AnObjectDeletedByItsOwnClickIsGoneByNameAndFreedAfterTheEvent) {
  // The script deletes the object whose "On Click" runs, then touches it by name: every action
  // answers "no such object" (1100), and a second delete too.
  const std::string onClick =
      "Page.DeleteObject('Btn'); log = log .. 'del' .. Application.GetLastError() .. ';' "
      "local kind = Page.GetObjectType('Btn'); log = log .. 'type' .. kind .. ',' .. Application.GetLastError() .. ';' "
      "Page.ClickObject('Btn'); log = log .. 'click' .. Application.GetLastError() .. ';' "
      "Page.SetObjectScript('Btn', 'On Click', ''); log = log .. 'set' .. Application.GetLastError() .. ';' "
      "Page.DeleteObject('Btn'); log = log .. 'again' .. Application.GetLastError() .. ';' "
      "local names = Page.EnumerateObjects(); log = log .. 'left' .. #names .. names[1] .. ';'";
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ClickBox>("Other", Rect{200, 0, 250, 50}));
  objects.push_back(std::make_unique<ClickBox>("Btn", Rect{0, 0, 100, 100}, onClick));
  OpenWith(std::move(objects));

  Click({20, 20});
  EXPECT_EQ(Log(), "btn0;del0;type-1,1100;click1100;set1100;again1100;left1Other;btn1;");
  // The handler went on after its event with the object still alive, and the object was freed
  // once the view's release handling had returned.
  EXPECT_EQ(PaintedBox::Log(), "Btn:down;Btn:clicked1;");
  EXPECT_EQ(ClickBox::Destroyed(), "Btn;");
  EXPECT_EQ(Page().GetObjectCount(), 1u);
  EXPECT_EQ(Page().GetPendingDeletionCount(), 0u);

  // The page goes on without it.
  Run("log = ''");
  Click({20, 20});
  EXPECT_EQ(Log(), "btn0;btn1;");
  Click({220, 20});
  EXPECT_EQ(PaintedBox::Log(), "Btn:down;Btn:clicked1;Other:down;Other:clicked1;");
}

TEST_F(ObjectLifetime, ClickObjectOfAnObjectThatDeletesItselfKeepsItAliveUntilTheActionReturns) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ClickBox>("Btn", Rect{0, 0, 100, 100},
                                               "Page.DeleteObject(this); log = log .. 'gone' .. "
                                               "Page.GetObjectType(this) .. ';'"));
  OpenWith(std::move(objects));
  Run("Page.ClickObject('Btn'); log = log .. 'code' .. Application.GetLastError() .. ';'");
  EXPECT_EQ(Log(), "gone-1;code0;");
  EXPECT_EQ(ClickBox::Destroyed(), "Btn;");
  EXPECT_EQ(Page().GetObjectCount(), 0u);
}

TEST_F(ObjectLifetime, HoverWalkSkipsObjectsDeletedAndCreatedOnTheWay) {
  // The walk gives every object but the one under the mouse its "out" from the tail back to the
  // head. The tail object's "On Leave" deletes the head object; its handler adds a new object.
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ClickBox>("Low", Rect{0, 150, 50, 200}));
  objects.push_back(std::make_unique<ClickBox>("Mid", Rect{100, 150, 150, 200}));
  objects.push_back(std::make_unique<ClickBox>("Top", Rect{200, 150, 250, 200}));
  OpenWith(std::move(objects));
  ASSERT_NE(ui::Window::GetFocus(), nullptr);
  Run("Page.SetObjectScript('Top', 'On Leave', \"Page.DeleteObject('Low')\")");
  PaintedBox::Log().clear();
  auto& top = static_cast<ClickBox&>(*Page().GetObjectAt(2));
  top.m_onOut = [this, &top] {
    top.m_onOut = nullptr;
    Page().AddObject(std::make_unique<ClickBox>("New", Rect{0, 0, 10, 10}));
  };

  ui::input::Mouse(&View(), WM_MOUSEMOVE, {120, 20});
  EXPECT_EQ(PaintedBox::Log(), "Top:out;Mid:out;");
  EXPECT_EQ(ClickBox::Destroyed(), "Low;");
  PaintedBox::Log().clear();
  ui::input::Mouse(&View(), WM_MOUSEMOVE, {121, 20});
  EXPECT_EQ(PaintedBox::Log(), "New:out;Top:out;Mid:out;");
}

TEST_F(ObjectLifetime, PressedAndCapturedObjectsDeletedBeforeTheReleaseGetNothing) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ClickBox>("Btn", Rect{0, 0, 100, 100}));
  objects.push_back(std::make_unique<BarsBox>(Rect{150, 0, 250, 100}));
  OpenWith(std::move(objects));

  // Pressed, then deleted by a script before the release; an object made meanwhile under the
  // mouse did not take the press and gets no click either.
  ui::input::Mouse(&View(), WM_LBUTTONDOWN, {20, 20});
  Run("Page.DeleteObject('Btn')");
  EXPECT_EQ(ClickBox::Destroyed(), "Btn;");
  Page().AddObject(std::make_unique<ClickBox>("Btn", Rect{0, 0, 100, 100}));
  ui::input::Mouse(&View(), WM_LBUTTONUP, {20, 20});
  EXPECT_EQ(PaintedBox::Log(), "Btn:down;");
  EXPECT_EQ(Log(), "btn0;btn1;");

  // A scroll-bar capture whose object is deleted ends at the next message.
  ASSERT_TRUE(View().BeginScrollCapture(Page().FindObjectAnyKind("Bars"), 1));
  EXPECT_EQ(View().GetScrollCapturePart(), 1);
  ui::input::Mouse(&View(), WM_MOUSEMOVE, {245, 50});
  EXPECT_EQ(PaintedBox::Log(), "Btn:down;bars:move;");
  Run("Page.DeleteObject('Bars')");
  PaintedBox::Log().clear();
  ui::input::Mouse(&View(), WM_MOUSEMOVE, {245, 51});
  PumpPast(150);  // the repeat timer meets no object either
  EXPECT_EQ(View().GetScrollCapturePart(), -1);
  EXPECT_THAT(PaintedBox::Log(), ::testing::Not(::testing::HasSubstr("bars")));
}

TEST_F(ObjectLifetime, DeleteObjectCodesAndTheFirstOfTwoNames) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<ClickBox>("Twin", Rect{0, 0, 50, 50}));
  objects.push_back(std::make_unique<ClickBox>("Twin", Rect{60, 0, 110, 50}));
  OpenWith(std::move(objects));
  CLumivexBaseObject* second = Page().GetObjectAt(1);
  Run("Page.DeleteObject('twin'); log = log .. Application.GetLastError() .. ';' "
      "Page.DeleteObject('Twin'); log = log .. Application.GetLastError() .. ';'");
  EXPECT_EQ(Log(), "1100;0;");
  // Only the one nearer the head went, at once (no event of the page was running).
  ASSERT_EQ(Page().GetObjectCount(), 1u);
  EXPECT_EQ(Page().GetObjectAt(0), second);
  EXPECT_EQ(ClickBox::Destroyed(), "Twin;");
  // The name is required.
  Run("local ok, err = pcall(Page.DeleteObject); log = err");
  EXPECT_THAT(Log(), ::testing::HasSubstr("1 arguments required."));
}

}  // namespace
}  // namespace lvx::test
