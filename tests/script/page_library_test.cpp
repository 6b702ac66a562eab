// "Page": jumps and navigation with their history, refusals, page timers, size and redraws, on a
// real main frame and page view (offscreen).
#include <gtest/gtest.h>

#include <functional>

#include "core/frame/MainFrame.h"
#include "core/app/RuntimeApp.h"
#include "core/view/RuntimeView.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "tests/script/script_cases.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/PlainTestObject.h"
#include "objects/base/ObjectKinds.h"

using lvx::base::Rect;
using lvx::test::LuaResult;
using lvx::test::LuaTestEngine;

namespace {

// A windowless object that counts how often it is drawn.
class CountedBox : public CLumivexBaseObject {
 public:
  explicit CountedBox(const char* name) {
    m_kind = kKindHotspot;
    SetName(name);
    SetRect({20, 20, 40, 40});
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void Draw(ui::Window*, ui::DC*, ui::ToolTip*, int) override { ++draws; }
  int draws = 0;
};

// A windowless object of a given kind with an "On Click" event.
std::unique_ptr<CLumivexBaseObject> KindObject(const char* name, int kind, bool visible,
                                               const char* onClick = "") {
  auto object = std::make_unique<lvx::test::CPlainTestObject>(kind, name);
  object->SetVisible(visible);
  object->GetEvents().push_back(std::make_unique<CKTEvent>("On Click", onClick, ""));
  return object;
}

// An object whose control is a real child window of the page view; of kind 13 it is a radio
// button of a group.
class ControlObject : public CLumivexBaseObject, public IRadioButtonRole {
 public:
  ControlObject(const char* name, int kind, int tabIndex, std::string group = "", std::string value = "",
                std::string text = "")
      : m_group(std::move(group)), m_value(std::move(value)), m_text(std::move(text)) {
    m_kind = kind;
    SetName(name);
    SetTabIndex(tabIndex);
    SetRect({0, 0, 10, 10});
  }
  ui::Window* GetControlWnd(bool onlyIfValid) override {
    return m_control && (!onlyIfValid || m_control->IsWindow()) ? m_control.get() : nullptr;
  }
  void MakeControl(ui::Window* parent) {
    m_control = std::make_unique<ui::Window>();
    m_control->CreateChild(parent, GetRect(), 100);
  }
  const std::string& GetGroup() const override { return m_group; }
  const std::string& GetValue() const override { return m_value; }
  const std::string& GetText() const override { return m_text; }
  bool IsChecked() const override { return m_checked; }
  void SetChecked(bool checked) override { m_checked = checked; }

  std::unique_ptr<ui::Window> m_control;
  std::string m_group, m_value, m_text;
  bool m_checked = false;
};

// Pages Red, Gradient and Third whose page events append "<page>:<event>;" to the global log.
std::unique_ptr<CProjectData> MakeProject() {
  auto project = std::make_unique<CProjectData>();
  project->m_info.m_pageWidth = 200;
  project->m_info.m_pageHeight = 100;
  project->m_header.m_startupScript = "log = ''";
  for (const char* name : {"Red", "Gradient", "Third"}) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = name;
    for (const char* e : {"On Preload", "On Show", "On Close"})
      page->FindEvent(e)->SetScript(std::string("log = log .. this .. ':") + e + ";'");
    project->m_pages.push_back(std::move(page));
  }
  project->m_pages[0]->FindEvent("On Timer")->SetScript("ticks[e_ID] = (ticks[e_ID] or 0) + 1");
  project->m_pages[0]->AddObject(std::make_unique<CountedBox>("Box"));
  return project;
}

std::string Join(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& s : list) text += (text.empty() ? "" : ",") + s;
  return text;
}

// A project shown in a main frame, its first page on show and the log emptied.
struct ShownProject {
  explicit ShownProject(const std::function<void(CProjectData&)>& change = {}) {
    ui::Application::Ensure();
    auto project = MakeProject();
    if (change) change(*project);
    EXPECT_TRUE(lua.Doc().OpenProject(std::move(project)));
    frame = std::make_unique<CMainFrame>(lua.Doc());
    EXPECT_TRUE(frame->Create());
    ui::Application::Get()->SetMainWindow(frame.get());
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->OnInitialUpdate();
    EXPECT_TRUE(PumpUntil([&] { return Log().find(":On Show;") != std::string::npos; })) << Log();
  }
  ~ShownProject() {
    ui::Application::Get()->SetMainWindow(nullptr);  // its end must not end the test's loop
    if (frame->IsWindow()) frame->DestroyWindow();
  }
  // Pumps until done() (see tests/support/LoopWaits.h), then a little more so that a stray
  // posted message is handled before the caller looks.
  bool PumpUntil(const std::function<bool()>& done) {
    const bool met = lvx::test::PumpUntil(done);
    Settle();
    return met;
  }
  // Handles what is waiting now, as a few turns of the loop do.
  void Settle() {
    for (int i = 0; i < 20; ++i) ui::Application::Get()->PumpMessages();
  }
  std::string Global(const char* name) {
    const LuaResult r = lua.Eval(std::string("return tostring(") + name + ")");
    return r.ok ? r[0] : r.error;
  }
  std::string Log() { return Global("log"); }
  std::string Page() { return lua.Doc().GetCurrentPage() ? lua.Doc().GetCurrentPage()->m_name : ""; }
  // Runs the script as a page event would and reports whether it ran to its end.
  bool RunToEnd(const std::string& script) {
    const LuaResult r = lua.Eval(script + "\nreturn true", "Red -> On Key");
    EXPECT_TRUE(r.ok || r.error == "__NOREPORT__") << script << ": " << r.error;
    return r.ok;
  }

  LuaTestEngine lua;
  std::unique_ptr<CMainFrame> frame;
};

TEST(PageLibrary, JumpsAndNavigationChangePagesAndHistory) {
  struct Case {
    const char* script;
    const char* page;  // on show afterwards
    const char* log;   // page events run
    const char* back;  // history afterwards (before: back empty, forward "Third")
    const char* forward;
    bool ranToEnd;
    int code;
  } cases[] = {
      {"Page.Jump('Gradient')", "Gradient", "Red:On Close;Gradient:On Preload;Gradient:On Show;", "Red", "",
       false, 0},
      {"Page.Jump('third')", "Third", "Red:On Close;Third:On Preload;Third:On Show;", "Red", "", false, 0},
      // The page on show: ignored, no history, and yet the script ends.
      {"Page.Jump('Red')", "Red", "", "", "Third", false, 0},
      // Found without regard to case, recorded because the names differ.
      {"Page.Jump('red')", "Red", "", "Red", "", false, 0},
      {"_NoExitScriptOnPageJump = true; Page.Jump('Gradient')", "Gradient",
       "Red:On Close;Gradient:On Preload;Gradient:On Show;", "Red", "", true, 0},
      {"Page.Jump('Nowhere')", "Red", "", "", "Third", true, 1300},
      {"Page.Navigate(2)", "Gradient", "Red:On Close;Gradient:On Preload;Gradient:On Show;", "Red", "", false,
       0},
      {"Page.Navigate(1)", "Third", "Red:On Close;Third:On Preload;Third:On Show;", "Red", "", false, 0},
      // First page while on it: no back entry, the forward list emptied, the script ends.
      {"Page.Navigate(0)", "Red", "", "", "", false, 0},
      // No previous page: the back entry is taken back, the emptied forward list stays empty.
      {"Page.Navigate(3)", "Red", "", "", "", true, 0},
      {"Page.Navigate(4)", "Red", "", "", "Third", true, 0},
      {"Page.Navigate(9)", "Red", "", "", "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ShownProject run;
    run.lua.Doc().GetPageForwardList() = {"Third"};
    run.lua.Eval("log = ''");
    EXPECT_EQ(run.RunToEnd(c.script), c.ranToEnd);
    EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), c.code);
    EXPECT_TRUE(run.PumpUntil([&] { return run.Page() == c.page && run.Log() == c.log; }))
        << run.Page() << " " << run.Log();
    EXPECT_EQ(Join(run.lua.Doc().GetPageBackList()), c.back);
    EXPECT_EQ(Join(run.lua.Doc().GetPageForwardList()), c.forward);
    EXPECT_TRUE(run.lua.errors().empty());
  }
}

TEST(PageLibrary, BackAndForwardWalkTheHistory) {
  ShownProject run;
  struct Step {
    const char* script;
    const char* page;
    const char* back;
    const char* forward;
  } steps[] = {
      {"Page.Jump('Gradient')", "Gradient", "Red", ""},  {"Page.Jump('Third')", "Third", "Red,Gradient", ""},
      {"Page.Navigate(4)", "Gradient", "Red", "Third"},  {"Page.Navigate(4)", "Red", "", "Third,Gradient"},
      {"Page.Navigate(5)", "Gradient", "Red", "Third"},  {"Page.Navigate(5)", "Third", "Red,Gradient", ""},
      {"Page.Navigate(5)", "Third", "Red,Gradient", ""},  // nothing ahead
      {"Page.Navigate(2)", "Third", "Red,Gradient", ""},  // last page
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    run.RunToEnd(s.script);
    EXPECT_TRUE(run.PumpUntil([&] { return run.Page() == s.page; })) << run.Page();
    EXPECT_EQ(Join(run.lua.Doc().GetPageBackList()), s.back);
    EXPECT_EQ(Join(run.lua.Doc().GetPageForwardList()), s.forward);
  }
}

TEST(PageLibrary, WrongCallsRaiseAndRefusalsLeaveThePageAndHistory) {
  ShownProject run;
  const struct {
    const char* script;
    const char* error;
  } wrong[] = {
      {"Page.Jump()", "Red -> On Key, Line 1: 1 arguments required."},
      {"Page.Jump({})", "Red -> On Key, Line 1: Argument 1 must be of type string."},
      {"Page.Navigate()", "Red -> On Key, Line 1: 1 arguments required."},
      {"Page.RedrawObject()", "Red -> On Key, Line 1: 1 arguments required."},
  };
  for (const auto& c : wrong) EXPECT_TRUE(RaisesExactly(run.lua, c.script, c.error, "Red -> On Key"));

  // An open dialog refuses both, before any history change.
  CLumivexMenuDialog dialog;
  dialog.m_name = "Dlg";
  run.lua.Doc().PushOpenDialog(&dialog);
  for (const char* script : {"Page.Jump('Gradient')", "Page.Navigate(2)", "Page.Navigate(4)"}) {
    SCOPED_TRACE(script);
    run.lua.Eval("log = ''");
    EXPECT_TRUE(run.RunToEnd(script));
    EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), 1303);
    run.Settle();
    EXPECT_EQ(run.Page(), "Red");
    EXPECT_EQ(run.Log(), "");
    EXPECT_TRUE(run.lua.Doc().GetPageBackList().empty());
    EXPECT_TRUE(run.lua.Doc().GetPageForwardList().empty());
  }
  run.lua.Doc().RemoveOpenDialog(&dialog);

  // A preview run says so in a box; the script goes on and the history stays.
  std::vector<std::string> boxes;
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
    boxes.push_back(r.caption + "|" + r.text + "|" + std::to_string(r.type));
    return IDOK;
  });
  run.lua.Doc().SetRunMode(2);
  run.lua.Eval("log = ''");
  EXPECT_TRUE(run.RunToEnd("Page.Jump('Gradient')"));
  EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), 0);
  EXPECT_TRUE(run.RunToEnd("Page.Navigate(2)"));
  EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), 0);
  run.Settle();
  EXPECT_EQ(run.Page(), "Red");
  EXPECT_EQ(run.Log(), "");
  EXPECT_TRUE(run.lua.Doc().GetPageBackList().empty());
  const std::string icon = std::to_string(MB_ICONINFORMATION);
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"Notice|Page.Jump does not work during a Page Preview|" + icon,
                                      "Notice|Page.Navigate does not work during a Page Preview|" + icon}));
  EXPECT_TRUE(run.lua.errors().empty());
}

TEST(PageLibrary, JumpsFromStartupAreSentAndAPageJumpingToItselfIsEnteredOnce) {
  ShownProject run([](CProjectData& project) {
    project.m_info.FindEvent("On Startup")
        ->SetScript(
            "_NoExitScriptOnPageJump = true; Page.Jump('Third'); log = log .. 'now:' .. _PageCurrent .. ';'; "
            "_NoExitScriptOnPageJump = false");
    project.m_pages[1]
        ->FindEvent("On Preload")
        ->SetScript("log = log .. this .. ':On Preload;'; Page.Jump('Gradient')");
    // The flag counts as it stood when the jump was asked for.
    project.m_pages[2]
        ->FindEvent("On Preload")
        ->SetScript("log = log .. this .. ':On Preload;'; _NoExitScriptOnPageJump = false");
  });
  // The jump happened inside the action; the start page was never shown.
  EXPECT_EQ(run.Log(), "Third:On Preload;now:Third;Third:On Show;");
  run.lua.Eval("log = ''");
  run.RunToEnd("Page.Jump('Gradient')");
  EXPECT_TRUE(
      run.PumpUntil([&] { return run.Page() == "Gradient" && run.Log().find("Show") != std::string::npos; }));
  EXPECT_EQ(run.Log(), "Third:On Close;Gradient:On Preload;Gradient:On Show;");
  EXPECT_TRUE(run.lua.errors().empty());
}

TEST(PageLibrary, TimersTickIntoOnTimerWithTheirIdAndStop) {
  ShownProject run;
  run.lua.Eval("ticks = {}");
  EXPECT_TRUE(run.RunToEnd("Page.StartTimer(5, 3)"));
  EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), 0);
  EXPECT_EQ(run.frame->GetPageTimers(), std::vector<unsigned>{3});
  ASSERT_TRUE(run.PumpUntil(
      [&] { return run.Global("ticks[3]") != "nil" && std::stoi(run.Global("ticks[3]")) >= 2; }));
  EXPECT_EQ(run.Global("next(ticks, 3)"), "nil");  // no other id ticked

  run.RunToEnd("Page.StopTimer(3)");
  EXPECT_TRUE(run.frame->GetPageTimers().empty());
  const std::string stopped = run.Global("ticks[3]");
  lvx::test::PumpPast(30);  // past the time of six ticks of 5 ms
  EXPECT_EQ(run.Global("ticks[3]"), stopped);

  // Defaults: id 0, a missing id and a nil id are 10; starting an id again restarts it.
  const struct {
    const char* script;
    std::vector<unsigned> timers;
  } cases[] = {
      {"Page.StartTimer(0, 0)", {10}},
      {"Page.StartTimer()", {10}},
      {"Page.StartTimer(50, nil)", {10}},
      {"Page.StartTimer(50, -1)", {10, 0xFFFFFFFFu}},  // the low 32 bits of the id
      {"Page.StopTimer(-1)", {10}},
      {"Page.StopTimer(nil)", {}},
      {"Page.StopTimer(77)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_TRUE(run.RunToEnd(c.script));
    EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), 0);
    EXPECT_EQ(run.frame->GetPageTimers(), c.timers);
  }

  // A period that is not a finite number is the default period, not a timer that never ticks.
  for (const char* period : {"math.huge", "0/0", "-math.huge"}) {
    SCOPED_TRACE(period);
    run.lua.Eval("ticks = {}");
    EXPECT_TRUE(run.RunToEnd(std::string("Page.StartTimer(") + period + ", 4)"));
    EXPECT_TRUE(run.PumpUntil([&] { return run.Global("ticks[4]") != "nil"; }));
    EXPECT_TRUE(run.RunToEnd("Page.StopTimer(4)"));
  }
}

TEST(PageLibrary, SizeAndRedraws) {
  {
    ShownProject run;
    const LuaResult r =
        run.lua.Eval("local s = Page.GetSize(); return s.Width, s.Height, Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    const auto size = run.frame->GetViewClientSize();
    ASSERT_TRUE(size);
    EXPECT_EQ(r.values, (std::vector<std::string>{std::to_string(size->cx), std::to_string(size->cy), "0"}));

    auto* box = static_cast<CountedBox*>(run.lua.Doc().GetCurrentPage()->FindObjectAnyKind("Box"));
    ASSERT_NE(box, nullptr);
    const int before = box->draws;
    EXPECT_TRUE(run.RunToEnd("Page.RedrawObject('Nothing')"));
    EXPECT_EQ(box->draws, before);
    EXPECT_TRUE(run.RunToEnd("Page.RedrawObject('Box')"));
    EXPECT_EQ(box->draws, before + 1);
    EXPECT_EQ(run.lua.Doc().GetLastErrorCode(), 0);
    EXPECT_TRUE(run.RunToEnd("Page.Redraw()"));
    EXPECT_GT(box->draws, before + 1);  // the page view and its objects too
  }
  // Without a page view: nil and 1100.
  LuaTestEngine lua;
  const LuaResult r = lua.Eval("return Page.GetSize(), Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"nil", "1100"}));
}

TEST(PageLibrary, ObjectActionsWorkOnTheCurrentPage) {
  ShownProject run([](CProjectData& project) {
    auto& red = *project.m_pages[0];
    red.AddObject(KindObject("Twin", kKindLabel, true));
    red.AddObject(KindObject("Twin", kKindButton, true));
    red.AddObject(KindObject("Hidden", kKindHotspot, false, "clicked = this"));
  });
  const lvx::test::ScriptCase cases[] = {
      {"table.concat(Page.EnumerateObjects(), ',')", "Box,Twin,Twin,Hidden", 0},
      // The first object of the exact name, whatever its kind.
      {"Page.GetObjectType('Twin')", "1", 0},
      {"Page.GetObjectType('twin')", "-1", 1100},
      {"Page.GetObjectScript('Hidden', 'on click')", "clicked = this", 0},
      {"Page.GetObjectScript('Hidden', 'On Nothing')", "", 1128},
      {"Page.GetObjectScript('Nobody', 'On Click')", "", 1100},
      {"Page.SetObjectScript('Hidden', 'on click', [[clicked = this .. '|' .. debug.getinfo(1, "
       "'S').source:match('%-%-@@([^\\r\\n]*)')]])",
       "nil", 0},
      {"Page.SetObjectScript('Hidden', 'On Nothing', 'x')", "nil", 1128},
      {"Page.GetObjectScript('Hidden', 'On Nothing')", "", 1128},  // no event was made
      // A hidden object's "On Click" runs too, with this and its own chunk name.
      {"(function() Page.ClickObject('Hidden'); return clicked end)()", "Hidden|Red -> Hidden -> On Click",
       0},
      {"Page.ClickObject('Nobody')", "nil", 1100},
      // Z-order names match without regard to case: the Label moves to the front.
      {"Page.SetObjectZOrder('twin', 0)", "nil", 0},
      {"table.concat(Page.EnumerateObjects(), ',')", "Box,Twin,Hidden,Twin", 0},
      {"Page.GetObjectType('Twin')", "0", 0},
      {"Page.SetObjectZOrder('Box', 5, 'Hidden')", "nil", 0},
      {"table.concat(Page.EnumerateObjects(), ',')", "Twin,Box,Hidden,Twin", 0},
      {"Page.SetObjectZOrder('Box', 6)", "nil", 1130},
      {"Page.SetObjectZOrder('Box', 4, '')", "nil", 1100},
      {"Page.SetObjectZOrder('Box', 4)", "nil", 1100},
      // Only the first object of the exact name goes.
      {"Page.DeleteObject('twin')", "nil", 1100},
      {"Page.DeleteObject('Twin')", "nil", 0},
      {"table.concat(Page.EnumerateObjects(), ',')", "Box,Hidden,Twin", 0},
      {"Page.GetObjectType('Twin')", "1", 0},
  };
  lvx::test::RunScriptCases(run.lua, cases);
  EXPECT_EQ(run.lua.Eval("Page.SetObjectZOrder('Box', 0, nil)").error,
            "Test, Line 1: Argument 3 must be of type string.");
  EXPECT_TRUE(RaisesExactly(run.lua, "Page.GetObjectScript('Box')", "Test, Line 1: 2 arguments required."));

  // A page without objects.
  run.lua.Doc().RequestPageJump(1);
  ASSERT_TRUE(run.PumpUntil([&] { return run.Page() == "Gradient"; }));
  const lvx::test::ScriptCase empty[] = {{"Page.EnumerateObjects()", "nil", 0}};
  lvx::test::RunScriptCases(run.lua, empty);
  EXPECT_TRUE(run.lua.errors().empty());
}

TEST(PageLibrary, ObjectActionsWithoutACurrentPageStore1301) {
  LuaTestEngine lua;
  const lvx::test::ScriptCase cases[] = {
      {"Page.EnumerateObjects()", "nil", 1301},
      {"Page.GetObjectType('Box')", "-1", 1301},
      {"Page.ClickObject('Box')", "nil", 1301},
      {"Page.DeleteObject('Box')", "nil", 1301},
      {"Page.GetObjectScript('Box', 'On Click')", "", 1301},
      {"Page.SetObjectScript('Box', 'On Click', '')", "nil", 1301},
      {"Page.SetObjectZOrder('Box', 0)", "nil", 1301},
      {"Page.GetFocus()", "", 1301},
      {"Page.SetFocus('Box')", "nil", 1301},
      {"Page.GetRadioValue('g')", "nil", 1301},
      {"Page.SetRadioValue('a', 'g')", "nil", 1301},
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST(PageLibrary, FocusTabOrderAndRadioGroups) {
  std::vector<ControlObject*> controls;
  ShownProject run([&](CProjectData& project) {
    auto& red = *project.m_pages[0];
    auto add = [&](std::unique_ptr<ControlObject> object) {
      controls.push_back(object.get());
      red.AddObject(std::move(object));
    };
    add(std::make_unique<ControlObject>("Name", kKindInput, 0));
    add(std::make_unique<ControlObject>("List", kKindListBox, 1));
    add(std::make_unique<ControlObject>("Clip", kKindVideo, -1));  // a window that takes no focus
    add(std::make_unique<ControlObject>("Ghost", kKindInput, -1));
    add(std::make_unique<ControlObject>("R1", kKindRadioButton, -1, "g", "a", "Apple"));
    add(std::make_unique<ControlObject>("R2", kKindRadioButton, -1, "g", "b", "Banana"));
  });
  for (ControlObject* c : controls) c->MakeControl(run.frame->GetView());
  controls[3]->SetVisible(false);
  auto focusOf = [&](const char* script) {
    run.RunToEnd(script);
    run.Settle();
    ui::Window* focus = ui::Window::GetFocus();
    if (focus == run.frame.get()) return std::string("frame");
    for (ControlObject* c : controls)
      if (focus == c->m_control.get()) return c->GetName();
    return std::string("other");
  };
  const struct {
    const char* script;
    const char* focus;     // afterwards
    const char* reported;  // by Page.GetFocus
  } steps[] = {
      {"Page.SetFocus('Name')", "Name", "Name"},
      {"Page.DoAutoTab(true)", "List", "List"},
      {"Page.DoAutoTab(true)", "Name", "Name"},  // round to the first
      {"Page.DoAutoTab(false)", "List", "List"},
      {"_AutoTabOrder = false; Page.DoAutoTab(true); _AutoTabOrder = true", "List", "List"},
      {"Page.SetFocus('Clip')", "frame", ""},
      {"Page.SetFocus('Name'); Page.SetFocus('Ghost')", "frame", ""},  // hidden
      {"Page.SetFocus('Name'); Page.SetFocus()", "frame", ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.script);
    EXPECT_EQ(focusOf(s.script), s.focus);
    const LuaResult r = run.lua.Eval("return Page.GetFocus(), Application.GetLastError()");
    EXPECT_EQ(r.values, (std::vector<std::string>{s.reported, "0"}));
  }

  const lvx::test::ScriptCase radios[] = {
      {"Page.GetRadioValue('g')", "nil", 1302},
      {"Page.SetRadioValue('b', 'g')", "nil", 0},
      {"Page.GetRadioValue('g')", "b", 0},
      {"Page.GetRadioValue('g', 1)", "R2", 0},
      {"Page.GetRadioValue('g', 2)", "Banana", 0},
      {"Page.GetRadioValue('g', 7)", "b", 0},    // an unknown return type reads as the value
      {"Page.GetRadioValue('G')", "nil", 1302},  // groups match exactly
      {"Page.SetRadioValue('Apple', 'g', 2)", "nil", 0},
      {"Page.GetRadioValue('g', 1)", "R1", 0},
      {"Page.SetRadioValue('a', nil, nil)", "nil", 0},  // no group given: group "" has no buttons
      {"Page.GetRadioValue('g', 1)", "R1", 0},
      {"Page.SetRadioValue('R2', 'g', 9)", "nil", 0},  // matched by value: nothing is "R2"
      {"Page.GetRadioValue('g')", "nil", 1302},
  };
  lvx::test::RunScriptCases(run.lua, radios);
  EXPECT_EQ(run.lua.Eval("Page.GetRadioValue(nil)").error,
            "Test, Line 1: Argument 1 must be of type string.");
  EXPECT_TRUE(RaisesExactly(run.lua, "Page.SetRadioValue()", "Test, Line 1: 1 arguments required."));
  EXPECT_TRUE(
      RaisesExactly(run.lua, "Page.DoAutoTab(1)", "Test, Line 1: Argument 1 must be of type boolean."));
  EXPECT_TRUE(run.lua.errors().empty());
}

}  // namespace
