// "Page": jumps and navigation with their history, refusals, page timers, size and redraws, on a
// real main frame and page view (offscreen).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/MainFrame.h"
#include "core/RuntimeApp.h"
#include "core/RuntimeView.h"
#include "platform/ui/application.h"
#include "platform/ui/prompt.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"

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
class KindObject : public CLumivexBaseObject {
 public:
  KindObject(const char* name, int kind, bool visible, const char* onClick = "") {
    m_kind = kind;
    SetName(name);
    SetVisible(visible);
    GetEvents().push_back(std::make_unique<CKTEvent>("On Click", onClick, ""));
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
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
  project->m_pages[0]->m_objects.push_back(std::make_unique<CountedBox>("Box"));
  project->m_pages[0]->AdoptObjects();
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
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->OnInitialUpdate();
    EXPECT_TRUE(PumpUntil([&] { return Log().find(":On Show;") != std::string::npos; })) << Log();
  }
  ~ShownProject() {
    if (frame->IsWindow()) frame->DestroyWindow();
  }
  // Pumps until done() (at most two seconds), then a little more so that a stray posted
  // message is handled before the caller looks.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool met = done();
    while (!met && std::chrono::steady_clock::now() < end) {
      ui::Application::Get()->PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      met = done();
    }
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
  for (const auto& c : wrong) {
    const LuaResult r = run.lua.Eval(c.script, "Red -> On Key");
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.error, c.error);
  }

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
  run.Settle();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  run.Settle();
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
    red.m_objects.push_back(std::make_unique<KindObject>("Twin", kKindLabel, true));
    red.m_objects.push_back(std::make_unique<KindObject>("Twin", kKindButton, true));
    red.m_objects.push_back(std::make_unique<KindObject>("Hidden", kKindHotspot, false, "clicked = this"));
    red.AdoptObjects();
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
  };
  lvx::test::RunScriptCases(run.lua, cases);
  EXPECT_EQ(run.lua.Eval("Page.SetObjectZOrder('Box', 0, nil)").error,
            "Test, Line 1: Argument 3 must be of type string.");
  EXPECT_EQ(run.lua.Eval("Page.GetObjectScript('Box')").error, "Test, Line 1: 2 arguments required.");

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
      {"Page.GetObjectScript('Box', 'On Click')", "", 1301},
      {"Page.SetObjectScript('Box', 'On Click', '')", "nil", 1301},
      {"Page.SetObjectZOrder('Box', 0)", "nil", 1301},
  };
  lvx::test::RunScriptCases(lua, cases);
}

}  // namespace
