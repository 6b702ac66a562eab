// The object input router without a page view: the two hit rules (the page view's kind rules, a
// dialog window's own tests), presses and clicks, the scroll bars, the wheel, tooltips numbered
// from a first number, and a container change between press and release.

#include <gtest/gtest.h>

#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"
#include "objects/base/ObjectInputRouter.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/tooltip.h"
#include "platform/ui/windows/window.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

std::string g_log;

class Box : public CLumivexBaseObject {
 public:
  Box(const char* name, int kind, Rect r) {
    m_kind = kind;
    SetName(name);
    SetRect(r);
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void OnLButtonDown(ui::Window*, int, int) override { g_log += GetName() + ":down;"; }
  void OnLButtonUp(ui::Window*, int, int) override { g_log += GetName() + ":click;"; }
  void OnRButtonUp(ui::Window*, int, int) override { g_log += GetName() + ":rup;"; }
  void OnMouseOver(ui::Window*, int, int) override { g_log += GetName() + ":over;"; }
};

// Answers hit tests over its rectangle whatever its flags.
class Stubborn : public Box {
 public:
  using Box::Box;
  bool HitTest(Point p) override { return GetRect().PtInRect(p); }
};

// Scroll bars along the right and bottom edges (10 pixels).
class Bars : public Box, public IObjectScrollBars {
 public:
  explicit Bars(Rect r) : Box("Bars", kKindParagraph, r) {}
  Rect GetVScrollBarRect() const override { return {GetRect().right - 10, GetRect().top, GetRect().right, GetRect().bottom}; }
  Rect GetHScrollBarRect() const override { return {GetRect().left, GetRect().bottom - 10, GetRect().right - 10, GetRect().bottom}; }
  void OnScrollBarPress(ui::Window*, Point) override { g_log += "bars:press;"; }
  void OnScrollBarRelease(ui::Window*, Point) override { g_log += "bars:release;"; }
  void OnScrollBarMove(ui::Window*, Point) override {}
  void OnScrollBarRepeat(ui::Window*) override {}
  void ClearScrollBarPressed() override {}
  void ScrollByLines(int n) override { g_log += "bars:lines" + std::to_string(n) + ";"; }
  // Its own test leaves the bars out, as a text object with bars does.
  bool HitTest(Point p) override {
    return Box::HitTest(p) && !GetVScrollBarRect().PtInRect(p) && !GetHScrollBarRect().PtInRect(p);
  }
};

class Named : public CObjectContainer {
 public:
  const std::string& GetContainerName() const override { return m_name; }
  std::string m_name = "Dialog1";
};

class ObjectInputRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    g_log.clear();
    ASSERT_TRUE(host.CreateFrame("", ui::WS_Popup | ui::WS_Visible, {0, 0, 300, 200}));
    // Head to tail: a disabled stubborn object, a combo-box kind without a control, the bars.
    disabled = static_cast<Box*>(a.AddObject(std::make_unique<Stubborn>("Off", kKindHotspot, Rect{0, 0, 50, 50})));
    disabled->SetEnabled(false);
    a.AddObject(std::make_unique<Box>("Combo", kKindComboBox, Rect{60, 0, 110, 50}));
    a.AddObject(std::make_unique<Bars>(Rect{150, 0, 250, 100}));
  }
  CObjectInputRouter Router(bool dialogRules) {
    CObjectInputRouter::Options options;
    options.kindHitRules = !dialogRules;
    options.releaseOverBothBars = dialogRules;
    options.arrowWithoutFocus = dialogRules;
    return CObjectInputRouter(host, [this] { return current; }, options);
  }
  std::string NameAt(CObjectInputRouter& router, Point p) {
    CLumivexBaseObject* o = router.FindObjectAt(p);
    return o ? o->GetName() : "-";
  }

  ui::Window host;
  Named a, b;
  CObjectContainer* current = &a;
  Box* disabled = nullptr;
};

TEST_F(ObjectInputRouterTest, PageRulesAndDialogRulesHitDifferently) {
  struct Case {
    Point p;
    const char* page;
    const char* dialog;
  };
  const Case cases[] = {
      {{10, 10}, "-", "Off"},       // disabled: only the object's own test says yes
      {{70, 10}, "-", "Combo"},     // a kind hit by its control window, which it lacks
      {{160, 10}, "Bars", "Bars"},  // the text area
      {{245, 10}, "-", "-"},        // the bars are no hit
      {{120, 150}, "-", "-"},
  };
  CObjectInputRouter page = Router(false);
  CObjectInputRouter dialog = Router(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
    EXPECT_EQ(NameAt(page, c.p), c.page);
    EXPECT_EQ(NameAt(dialog, c.p), c.dialog);
  }
  current = nullptr;
  EXPECT_EQ(NameAt(page, {160, 10}), "-");
}

TEST_F(ObjectInputRouterTest, ClicksGoToPressedObjectsAndBarsTakeTheirOwn) {
  CObjectInputRouter page = Router(false);
  EXPECT_TRUE(page.PressLeft({160, 10}));
  page.ReleaseLeft({160, 10});
  EXPECT_EQ(g_log, "Bars:down;Bars:click;");
  // Released over an object that took no press: no click. The bars take presses on themselves.
  g_log.clear();
  EXPECT_FALSE(page.PressLeft({120, 150}));
  page.ReleaseLeft({160, 10});
  EXPECT_TRUE(page.PressLeft({245, 10}));
  EXPECT_EQ(g_log, "bars:press;");
  // A release over the horizontal bar reaches it only under the dialog rules.
  g_log.clear();
  page.ReleaseLeft({160, 95});
  EXPECT_EQ(g_log, "");
  CObjectInputRouter dialog = Router(true);
  dialog.ReleaseLeft({160, 95});
  EXPECT_EQ(g_log, "bars:release;");
  // The wheel scrolls the first object with bars under the mouse by one line.
  g_log.clear();
  EXPECT_TRUE(page.Wheel({160, 10}, -240));
  EXPECT_TRUE(page.Wheel({160, 10}, 1));
  EXPECT_FALSE(page.Wheel({10, 10}, 1));
  EXPECT_EQ(g_log, "bars:lines1;bars:lines-1;");
}

TEST_F(ObjectInputRouterTest, AContainerChangeForgetsThePressAndTooltipsCountFromTheFirstNumber) {
  CObjectInputRouter dialog = Router(true);
  EXPECT_TRUE(dialog.PressLeft({160, 10}));
  b.AddObject(std::make_unique<Box>("Other", kKindHotspot, Rect{150, 0, 250, 100}));
  current = &b;
  dialog.ReleaseLeft({160, 10});
  EXPECT_EQ(g_log, "Bars:down;");
  dialog.ClickRight({160, 10}, false);
  EXPECT_EQ(g_log, "Bars:down;Other:rup;");

  current = &a;
  ui::ToolTip tips(&host);
  EXPECT_EQ(dialog.RebuildTooltips(tips, 2), 4);
  std::string ids;
  for (CLumivexBaseObject* o : a.GetObjectSnapshot()) ids += std::to_string(o->GetToolId()) + ",";
  EXPECT_EQ(ids, "2,3,4,");
  EXPECT_EQ(dialog.FindObjectByAddress(reinterpret_cast<std::uintptr_t>(disabled)), disabled);
  EXPECT_EQ(dialog.FindObjectByAddress(reinterpret_cast<std::uintptr_t>(b.GetObjectAt(0))), nullptr);
}

}  // namespace
