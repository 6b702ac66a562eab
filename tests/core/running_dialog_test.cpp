// Running dialogs offscreen: modal loops nested three deep, the close path and its refusals,
// the first show (also closed from "On Preload", and hidden and shown again), the open-dialog
// stack, object input and the dialog's own events, painting and the redraw switch. Every modal
// loop is driven by dialog timers or posted input, and a watchdog ends any loop left running.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/media/VideoObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/base/ObjectNotice.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

CRuntimeDoc* g_doc = nullptr;

CPageDialog* InnermostFrame() { return g_doc ? g_doc->GetLibraryServices().dialogs->GetCurrentPageDialog() : nullptr; }

// Lua helpers the dialogs' scripts call to act as the user would.
int Lua_StackDepth(lua_State* L) {
  lua_pushinteger(L, g_doc ? g_doc->GetLibraryServices().dialogs->GetCount() : -1);
  return 1;
}
int Lua_ScriptDepth(lua_State* L) {
  lua_pushinteger(L, g_doc ? g_doc->GetScriptDepth() : -1);
  return 1;
}
int Lua_ChunkName(lua_State* L) {
  const std::string name = g_doc ? g_doc->GetCurrentChunkName() : std::string();
  lua_pushstring(L, name.c_str());
  return 1;
}
int Lua_PostCloseBox(lua_State*) {
  if (CPageDialog* frame = InnermostFrame()) frame->PostClose();
  return 0;
}
int Lua_PostEscape(lua_State*) {
  if (CPageDialog* frame = InnermostFrame()) ui::input::Key(&frame->GetDialogWnd(), WM_KEYDOWN, VK_ESCAPE, 0, false, true);
  return 0;
}
int Lua_PostReturn(lua_State*) {
  if (CPageDialog* frame = InnermostFrame()) ui::input::Key(&frame->GetDialogWnd(), WM_KEYDOWN, VK_RETURN, 0, false, true);
  return 0;
}
// click(x, y): a left press and release at a point of the innermost dialog window, posted.
int Lua_Click(lua_State* L) {
  const Point p{static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2))};
  if (CPageDialog* frame = InnermostFrame()) {
    ui::input::Mouse(&frame->GetDialogWnd(), WM_LBUTTONDOWN, p, MK_LBUTTON, true);
    ui::input::Mouse(&frame->GetDialogWnd(), WM_LBUTTONUP, p, 0, true);
  }
  return 0;
}
// What the innermost dialog window paints: a point in the box and one beside it.
std::vector<COLORREF> g_pixels;
int Lua_Grab(lua_State*) {
  CPageDialogWnd& window = InnermostFrame()->GetDialogWnd();
  ui::DC dc(window.GetClientRect().Width(), window.GetClientRect().Height());
  window.DrawDialog(dc);
  g_pixels = {dc.GetPixel(Point{20, 20}) & 0xFFFFFF, dc.GetPixel(Point{150, 80}) & 0xFFFFFF};
  return 0;
}
// The stack's answers for a few names, innermost first.
std::string g_found;
int Lua_Look(lua_State*) {
  CPageDialogWndStack& stack = *g_doc->GetLibraryServices().dialogs;
  for (const char* name : {"Outer", "Inner", "inner", ""}) {
    CPageDialogWnd* w = stack.FindDialogWnd(name);
    g_found += std::string(name) + "=" + (w ? w->GetDialogName() : "none") + ";";
  }
  return 0;
}
// The outer corner of the innermost dialog's frame on the screen.
lvx::base::Point g_corner;
int Lua_Where(lua_State*) {
  if (CPageDialog* frame = InnermostFrame()) g_corner = frame->GetWindowRect().TopLeft();
  return 0;
}
int Lua_HideAndShow(lua_State*) {
  if (CPageDialog* frame = InnermostFrame()) {
    frame->ShowWindow(ui::Show::Hide);
    frame->ShowWindow(ui::Show::Show);
  }
  return 0;
}

// The dialog's notices: two posted from a worker thread to the dialog window for its first object
// (handed back on the UI thread), and the scroll-bar capture its Paragraph (the second object)
// asks for, held by the dialog window's input, not the page view's.
std::string g_capture;
int Lua_PostNews(lua_State*) {
  CPageDialogWnd& window = InnermostFrame()->GetDialogWnd();
  const ui::WindowHandle handle = window.GetHandle();
  const std::uint64_t id = window.GetDialog()->GetObjectAt(0)->GetObjectId();
  std::thread worker([=] {
    PostObjectNotice(handle, id, 1);
    PostObjectNotice(handle, id, 2);
  });
  worker.join();
  return 0;
}
int Lua_Capture(lua_State*) {
  CPageDialogWnd& window = InnermostFrame()->GetDialogWnd();
  CLumivexBaseObject& text = *window.GetDialog()->GetObjectAt(1);
  text.NotifyContainer(ObjectNoticeCode::kScrollCapture, 3);
  g_capture = std::to_string(text.NotifyContainer(ObjectNoticeCode::kScrollQuery)) + "/" +
              std::to_string(window.GetInputRouter().GetScrollCapturePart()) + "/" +
              std::to_string(g_doc->GetWindows()->GetPageInputRouter()->GetScrollCapturePart());
  text.NotifyContainer(ObjectNoticeCode::kScrollRelease);
  g_capture += "/" + std::to_string(window.GetInputRouter().GetScrollCapturePart());
  return 0;
}

// Ends every dialog still running after the time a test allows, so that a fault fails the test
// instead of hanging it.
class Watchdog : public ui::Window {
 public:
  explicit Watchdog(int milliseconds) {
    CreateFrame("watchdog", ui::WS_Popup, Rect{0, 0, 1, 1});
    SetTimer(1, static_cast<ui::UINT>(milliseconds));
  }
  bool fired = false;

 protected:
  void OnTimer(ui::UINT) override {
    fired = true;
    SetTimer(1, 20);
    if (CPageDialog* frame = InnermostFrame()) frame->DestroyWindow();
  }
};

class RunningDialogs : public RuntimeWindowsTest {
 public:
  void TearDown() override {
    g_doc = nullptr;
    RuntimeWindowsTest::TearDown();
  }

  // A page and the given dialogs (200 x 100, style 1) with their events.
  struct DialogSpec {
    const char* name;
    std::vector<std::pair<const char*, std::string>> events;
  };
  void OpenWith(const std::vector<DialogSpec>& dialogs,
                const std::function<void(CLumivexMenuDialog&)>& tweak = {}) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_pages.push_back(MakePage("Page1"));
    for (const DialogSpec& spec : dialogs) {
      auto dialog = std::make_unique<CLumivexMenuDialog>();
      dialog->m_name = spec.name;
      dialog->m_title = spec.name;
      dialog->SetStyle(1);
      dialog->m_width = 200;
      dialog->m_height = 100;
      for (const auto& [event, script] : spec.events) dialog->FindEvent(event)->SetScript(script);
      if (tweak) tweak(*dialog);
      project->m_dialogs.push_back(std::move(dialog));
    }
    Open(std::move(project));
    g_doc = doc.get();
    lua_State* L = doc->GetLuaState();
    lua_register(L, "stackDepth", Lua_StackDepth);
    lua_register(L, "chunkName", Lua_ChunkName);
    lua_register(L, "scriptDepth", Lua_ScriptDepth);
    lua_register(L, "postCloseBox", Lua_PostCloseBox);
    lua_register(L, "postEscape", Lua_PostEscape);
    lua_register(L, "postReturn", Lua_PostReturn);
    lua_register(L, "click", Lua_Click);
    lua_register(L, "hideAndShow", Lua_HideAndShow);
    Run("log = ''");
  }
  // Runs a script that shows dialogs, with the watchdog armed.
  void RunShowing(const std::string& script) {
    Watchdog watchdog(4000);
    Run(script);
    EXPECT_FALSE(watchdog.fired) << "a dialog was still running: " << Log();
  }
};

TEST_F(RunningDialogs, NestedThreeDeepRunTheirEventsInOrderAndReturnTheirResults) {
  // Each dialog shows the next from "On Show"; the innermost closes from a timer tick.
  const std::string logClose = "log = log .. 'close' .. this .. ';'";
  OpenWith({
      {"D1",
       {{"On Preload", "log = log .. 'pre' .. this .. ';'"},
        {"On Show", "log = log .. 'show' .. this .. stackDepth() .. ';' r = DialogEx.Show('D2') "
                    "log = log .. 'r2=' .. r .. ';' DialogEx.Close(11) log = log .. 'not reached;'"},
        {"On Close", logClose}}},
      {"D2",
       {{"On Preload", "log = log .. 'pre' .. this .. ';'"},
        {"On Show", "log = log .. 'show' .. this .. stackDepth() .. ';' r = DialogEx.Show('D3') "
                    "log = log .. 'r3=' .. r .. ';' DialogEx.Close(22)"},
        {"On Close", logClose}}},
      {"D3",
       {{"On Preload", "log = log .. 'pre' .. this .. ';'"},
        {"On Show", "log = log .. 'show' .. this .. stackDepth() .. ';' DialogEx.StartTimer(10, 5)"},
        {"On Timer", "log = log .. 'tick' .. e_ID .. ';' DialogEx.Close(33)"},
        {"On Close", logClose}}},
  });
  RunShowing("r1 = DialogEx.Show('D1')");
  EXPECT_EQ(Log(),
            "preD1;showD11;preD2;showD22;preD3;showD33;tick5;closeD3;r3=33;closeD2;r2=22;closeD1;");
  EXPECT_EQ(Global("r1"), "11");
  EXPECT_EQ(doc->GetLibraryServices().dialogs->GetCount(), 0);
  EXPECT_EQ(doc->GetInnermostOpenDialog(), nullptr);
  for (const char* name : {"D1", "D2", "D3"}) EXPECT_FALSE(doc->FindDialog(name)->IsOpen()) << name;
}

TEST_F(RunningDialogs, TimerPeriodsThatAreNotFiniteTickAtTheDefaultPeriod) {
  for (const char* period : {"math.huge", "0/0", "-math.huge"}) {
    OpenWith({{"Dlg",
               {{"On Show", std::string("DialogEx.StartTimer(") + period + ", 4)"},
                {"On Timer", "log = log .. 'tick' .. e_ID .. ';' DialogEx.Close(1)"}}}});
    RunShowing("r = DialogEx.Show('Dlg')");
    EXPECT_EQ(Log(), "tick4;") << period;
    EXPECT_EQ(Global("r"), "1") << period;
    TearDown();
  }
}

TEST_F(RunningDialogs, ShowRefusalsStoreTheirCodes) {
  OpenWith({{"Dlg",
             {{"On Show", "again = DialogEx.Show('Dlg') againCode = Application.GetLastError() DialogEx.Close(1)"}}}});
  struct Case {
    const char* script;
    const char* result;
    const char* code;
  };
  const Case cases[] = {
      {"r = DialogEx.Show('dlg')", "-1", "5000"},     // names match exactly
      {"r = DialogEx.Show('Missing')", "-1", "5000"},
      {"r = DialogEx.Show('Dlg')", "1", "0"},
  };
  for (const Case& c : cases) {
    RunShowing(std::string(c.script) + " code = Application.GetLastError()");
    EXPECT_EQ(Global("r"), c.result) << c.script;
    EXPECT_EQ(Global("code"), c.code) << c.script;
  }
  // Shown from its own script while open.
  EXPECT_EQ(Global("again"), "-1");
  EXPECT_EQ(Global("againCode"), "5004");
}

TEST_F(RunningDialogs, EveryWayOfClosingGoesThroughTheCloseScriptWhichMayRefuse) {
  // Tick 1: the trigger while QueryAllowDialogClose refuses; tick 2: allowed.
  struct Case {
    const char* trigger;
    const char* result;
  };
  const Case cases[] = {
      {"postCloseBox()", "2"},
      {"postEscape()", "2"},
      {"DialogEx.Close(7)", "7"},
  };
  for (const Case& c : cases) {
    const std::string tick = std::string("ticks = ticks + 1 log = log .. 't' .. ticks .. ';' ") +
                             "if ticks == 1 then allow = false " + c.trigger +
                             " elseif ticks == 2 then postReturn() elseif ticks == 3 then allow = true " + c.trigger +
                             " end";
    OpenWith({{"Dlg",
               {{"On Show", "DialogEx.StartTimer(30, 3)"},
                {"On Timer", tick},
                {"On Close", "log = log .. 'close;'"}}}});
    Run("ticks = 0 allow = true function QueryAllowDialogClose(name) asked = name return allow end");
    RunShowing("r = DialogEx.Show('Dlg')");
    // Refused on tick 1, Return closes nothing on tick 2, closed on tick 3.
    EXPECT_EQ(Log(), "t1;t2;t3;close;") << c.trigger;
    EXPECT_EQ(Global("r"), c.result) << c.trigger;
    EXPECT_EQ(Global("asked"), "Dlg") << c.trigger;
    TearDown();
  }
}

// Show answers the number Close was given, truncated, whatever its sign; from a running dialog
// and from "On Preload", before the loop runs.
TEST_F(RunningDialogs, ShowReturnsTheCloseResultWhateverItsSign) {
  struct Case {
    const char* event;
    const char* close;
    const char* result;
  };
  const Case cases[] = {
      {"On Show", "DialogEx.Close(-2)", "-2"},    {"On Show", "DialogEx.Close(-1)", "-1"},
      {"On Show", "DialogEx.Close(-7.9)", "-7"},  {"On Show", "DialogEx.Close(0)", "0"},
      {"On Preload", "DialogEx.Close(-1)", "-1"}, {"On Preload", "DialogEx.Close(-3.5)", "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + ": " + c.close);
    OpenWith({{"Dlg", {{c.event, c.close}}}});
    RunShowing("Application.SetLastError(9) r = DialogEx.Show('Dlg') code = Application.GetLastError()");
    EXPECT_EQ(Global("r"), c.result);
    EXPECT_EQ(Global("code"), "0");
    TearDown();
  }
}

// The script engine's output, kept: what a test expects nobody to see.
struct KeptOutput : IScriptOutput {
  std::vector<std::string> shown;
  void ShowScriptError(const std::string& text) override { shown.push_back(text); }
  void PrintDebugText(const std::string& text) override { shown.push_back(text); }
};

TEST_F(RunningDialogs, TheCloseQueryRunsOnTheScriptRoadAsTheProjectQueryDoes) {
  // Tick 1 presses the close box, which asks QueryAllowDialogClose; tick 2 closes with 9 what
  // is still open. The project's query on the main frame is asked the same function body.
  struct Case {
    const char* body;
    bool allows;
  };
  const Case cases[] = {
      {"return false", false},
      {"return true", true},
      {"return 'no'", true},
      {"error('refused by error')", true},
  };
  for (const Case& c : cases) {
    OpenWith({{"Dlg",
               {{"On Show", "DialogEx.StartTimer(20, 3)"},
                {"On Timer",
                 "ticks = ticks + 1 if ticks == 1 then postCloseBox() else asking = false DialogEx.Close(9) end"}}}});
    KeptOutput output;
    doc->GetScriptEngine().SetOutput(&output);
    Run(std::string("ticks = 0 asking = true\n") +
        "function QueryAllowDialogClose(name) if not asking then return true end qdepth = scriptDepth() " + c.body +
        " end\n" + "function QueryAllowProjectClose() pdepth = scriptDepth() " + c.body + " end");
    EXPECT_EQ(doc->QueryAllowProjectClose(), c.allows) << c.body;
    RunShowing("r = DialogEx.Show('Dlg')");
    EXPECT_EQ(Global("r"), c.allows ? "2" : "9") << c.body;
    // Counted in the script depth: one deeper than the script that waits in the dialog, as the
    // project's query asked outside any script runs at depth 1.
    EXPECT_EQ(Global("pdepth"), "1") << c.body;
    EXPECT_EQ(Global("qdepth"), "2") << c.body;
    // An error inside either query allows the close and shows nothing.
    EXPECT_TRUE(output.shown.empty()) << c.body << ": " << output.shown.front();
    EXPECT_EQ(lua_gettop(doc->GetLuaState()), 0) << c.body;
    doc->GetScriptEngine().SetOutput(nullptr);
    TearDown();
  }
}

// "Application.Exit" from a script of a nested dialog: the close road closes every open dialog,
// innermost first, without asking QueryAllowDialogClose, before the shut-down scripts; the
// scripts that showed them get 2 and the window closes once they end.
TEST_F(RunningDialogs, ExitClosesEveryOpenDialogInnermostFirstWithoutAsking) {
  struct Case {
    const char* event;
    const char* script;
  };
  const Case cases[] = {
      {"On Preload", "Application.Exit(5)"},
      {"On Show", "Application.Exit(5)"},
      {"On Show", "DialogEx.StartTimer(10, 3)"},  // the tick below exits
      {"On Show", "click(50, 40)"},               // the button's click exits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + ": " + c.script);
    OpenWith({{"Outer",
               {{"On Show", "r2 = DialogEx.Show('Inner') log = log .. 'after Inner ' .. r2 .. ';'"},
                {"On Close", "log = log .. 'close Outer;'"}}},
              {"Inner",
               {{c.event, c.script},
                {"On Timer", "Application.Exit(5)"},
                {"On Close", "log = log .. 'close Inner;'"}}}},
             [](CLumivexMenuDialog& dialog) {
               if (dialog.m_name != "Inner") return;
               auto button = std::make_unique<CLumivexHotspotObject>();
               button->SetName("Quit");
               button->SetRect(Rect{20, 20, 80, 60});
               button->FindEvent("On Click")->SetScript("Application.Exit(5)");
               dialog.AddObject(std::move(button));
             });
    doc->GetProjectInfo().FindEvent("On Shutdown")->SetScript("log = log .. 'shutdown;'");
    Run("function QueryAllowDialogClose(name) log = log .. 'asked ' .. name .. ';' return false end");
    RunShowing("r1 = DialogEx.Show('Outer') log = log .. 'after Outer ' .. r1 .. ';'");
    EXPECT_EQ(Log(), "close Inner;close Outer;shutdown;after Inner 2;after Outer 2;");
    EXPECT_EQ(GetProcessExitCode(), 5);
    EXPECT_EQ(doc->GetLibraryServices().dialogs->GetCount(), 0);
    // Nothing runs any more: the main window closes.
    EXPECT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
    TearDown();
  }
}

TEST_F(RunningDialogs, ObjectNoticesReachTheDialogWindow) {
  OpenWith({{"Dlg",
             {{"On Show", "postNews() capture() DialogEx.StartTimer(30)"},
              {"On Timer", "if log:find('News2') then DialogEx.Close(0) end"}}}},
           [](CLumivexMenuDialog& dialog) {
             auto news = std::make_unique<NewsBox>("News");
             news->FindEvent("On News")->SetScript("log = log .. this .. e_Value .. '@' .. chunkName() .. ';'");
             dialog.AddObject(std::move(news));
             auto text = std::make_unique<CLumivexParagraphObject>();
             text->SetName("Text");
             text->SetRect(Rect{10, 10, 110, 60});
             text->m_scrollStyle = 0;
             text->m_scrollVertical = 1;
             text->m_text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
             dialog.AddObject(std::move(text));
           });
  lua_register(doc->GetLuaState(), "postNews", Lua_PostNews);
  lua_register(doc->GetLuaState(), "capture", Lua_Capture);
  g_capture.clear();
  RunShowing("DialogEx.Show('Dlg')");
  EXPECT_EQ(Log(), "News1@Dlg -> News -> On News;News2@Dlg -> News -> On News;");
  // Captured part 3 in the dialog window, none in the page view; released again.
  EXPECT_EQ(g_capture, "3/3/-1/-1");
}

TEST_F(RunningDialogs, CloseFromOnPreloadShowsNothing) {
  OpenWith({{"Dlg",
             {{"On Preload", "log = log .. 'pre;' DialogEx.Close(4)"},
              {"On Show", "log = log .. 'show;'"},
              {"On Close", "log = log .. 'close;'"}}}});
  RunShowing("r = DialogEx.Show('Dlg')");
  EXPECT_EQ(Log(), "pre;close;");
  EXPECT_EQ(Global("r"), "4");
  EXPECT_FALSE(doc->FindDialog("Dlg")->IsOpen());
}

TEST_F(RunningDialogs, HiddenAndShownAgainKeepsItsLife) {
  OpenWith({{"Dlg",
             {{"On Preload", "log = log .. 'pre;'"},
              {"On Show", "log = log .. 'show;' DialogEx.StartTimer(20)"},
              {"On Timer", "n = (n or 0) + 1 if n == 1 then hideAndShow() elseif n == 2 then "
                           "log = log .. (DialogEx.GetSize() and 'size;' or 'nosize;') DialogEx.Close(5) end"},
              {"On Close", "log = log .. 'close;'"}}}});
  RunShowing("r = DialogEx.Show('Dlg')");
  EXPECT_EQ(Log(), "pre;show;size;close;");
  EXPECT_EQ(Global("r"), "5");
}

TEST_F(RunningDialogs, ObjectsGetInputAndTheirEventsNameTheDialog) {
  OpenWith({{"Dlg",
             {{"On Show", "click(50, 40) click(150, 80) DialogEx.StartTimer(200)"},
              {"On Mouse Button", "log = log .. 'btn' .. e_Type .. this .. e_X .. ',' .. e_Y .. ';'"},
              {"On Timer", "DialogEx.Close(0)"}}}},
           [](CLumivexMenuDialog& dialog) {
             auto hot = std::make_unique<CLumivexHotspotObject>();
             hot->SetName("Hot");
             hot->SetRect(Rect{20, 20, 80, 60});
             hot->FindEvent("On Click")->SetScript("log = log .. 'click:' .. this .. '@' .. chunkName() .. ';'");
             dialog.AddObject(std::move(hot));
           });
  RunShowing("DialogEx.Show('Dlg')");
  // The object's click runs between the dialog's press and release events; a press on the bare
  // body reaches the dialog only.
  EXPECT_EQ(Log(), "btn0Dlg50,40;click:Hot@Dlg -> Hot -> On Click;btn1Dlg50,40;btn0Dlg150,80;btn1Dlg150,80;");
}

TEST_F(RunningDialogs, PressesOnControlWindowsReachTheObjectsOnlyWhereTheControlHandsOnItsRelease) {
  const std::string logClick = "log = log .. 'click:' .. this .. '@' .. chunkName() .. ';'";
  OpenWith({{"Dlg",
             {{"On Mouse Button", "log = log .. 'btn' .. e_Type .. this .. e_X .. ',' .. e_Y .. ';'"},
              {"On Timer", "DialogEx.Close(0)"}}}},
           [&](CLumivexMenuDialog& dialog) {
             // A video without a file still gets its player; no panel, so the video fills it.
             auto video = std::make_unique<CLumivexVideoObject>();
             video->SetName("Vid");
             video->SetRect(Rect{10, 10, 90, 70});
             video->m_cpStyle = 0;
             video->m_autoStart = 0;
             video->FindEvent("On Click")->SetScript(logClick);
             dialog.AddObject(std::move(video));
             auto list = std::make_unique<CLumivexListBoxObject>();
             list->SetName("List");
             list->SetRect(Rect{100, 10, 180, 70});
             dialog.AddObject(std::move(list));
           });
  struct Case {
    Point at;
    const char* log;
  };
  const Case cases[] = {
      // The video's click comes between the dialog's press and release, as on the body.
      {{50, 40}, "btn0Dlg50,40;click:Vid@Dlg -> Vid -> On Click;btn1Dlg50,40;"},
      // The list box keeps its mouse: the dialog only hears of it.
      {{140, 40}, "btn0Dlg140,40;btn1Dlg140,40;"},
      {{150, 85}, "btn0Dlg150,85;btn1Dlg150,85;"},
  };
  for (const Case& c : cases) {
    Run("log = ''");
    doc->FindDialog("Dlg")->FindEvent("On Show")->SetScript("click(" + std::to_string(c.at.x) + ", " +
                                                             std::to_string(c.at.y) + ") DialogEx.StartTimer(200)");
    RunShowing("DialogEx.Show('Dlg')");
    EXPECT_EQ(Log(), c.log) << c.at.x << "," << c.at.y;
  }
}

TEST_F(RunningDialogs, PaintsBackgroundAndObjectsUnlessRedrawIsOff) {
  OpenWith({{"Dlg", {{"On Show", "DialogEx.StartTimer(30)"}, {"On Timer", "grab() DialogEx.Close(0)"}}}},
           [](CLumivexMenuDialog& dialog) {
             dialog.m_useCustomSettings = true;
             dialog.m_backgroundType = CLumivexMenuPage::kSolid;
             dialog.m_backgroundColor = RGB(10, 20, 30);
             dialog.AddObject(std::make_unique<PaintedBox>("Box", Rect{10, 10, 50, 50}, RGB(200, 0, 0)));
           });
  struct Case {
    const char* before;
    COLORREF inBox;
  };
  const Case cases[] = {{"", RGB(200, 0, 0)}, {"DialogEx.SetRedraw(false)", RGB(10, 20, 30)}};
  lua_register(doc->GetLuaState(), "grab", Lua_Grab);
  for (const Case& c : cases) {
    g_pixels.clear();
    doc->FindDialog("Dlg")->FindEvent("On Preload")->SetScript(c.before);
    RunShowing("DialogEx.Show('Dlg')");
    ASSERT_EQ(g_pixels.size(), 2u) << c.before;
    EXPECT_EQ(g_pixels[0], c.inBox) << c.before;
    EXPECT_EQ(g_pixels[1], RGB(10, 20, 30)) << c.before;
  }
}

TEST_F(RunningDialogs, PositionIsOnTheScreenOrInTheOwnersClientArea) {
  OpenWith({{"Dlg", {{"On Show", "where() DialogEx.Close(0)"}}}});
  lua_register(doc->GetLuaState(), "where", Lua_Where);
  const Point ownerOrigin = frame->ClientToScreen(Point{0, 0});
  struct Case {
    const char* call;
    Point corner;
  };
  const Case cases[] = {
      {"DialogEx.Show('Dlg', false, 10, 20)", Point{10, 20}},
      {"DialogEx.Show('Dlg', true, 10, 20)", Point{ownerOrigin.x + 10, ownerOrigin.y + 20}},
  };
  for (const Case& c : cases) {
    g_corner = Point{-1, -1};
    RunShowing(c.call);
    EXPECT_EQ(g_corner.x, c.corner.x) << c.call;
    EXPECT_EQ(g_corner.y, c.corner.y) << c.call;
  }
  // A lone x gives no position: the dialog stays centred on its owner.
  RunShowing("DialogEx.Show('Dlg', true, 10)");
  const Rect owner = frame->GetWindowRect();
  EXPECT_EQ(g_corner.x, owner.left + owner.Width() / 2 - 100);
}

TEST_F(RunningDialogs, StackRemovesTheWindowBeingDestroyedWhereverItStands) {
  OpenWith({});
  CPageDialogWnd a(*doc), b(*doc), c(*doc);
  CPageDialogWndStack& stack = *doc->GetLibraryServices().dialogs;
  for (CPageDialogWnd* w : {&a, &b, &c}) stack.PushDialogWnd(w);
  EXPECT_EQ(stack.GetCurrentDialogWnd(), &c);
  EXPECT_EQ(stack.FindDialogWnd(""), &c);
  stack.RemoveDialogWnd(&b);  // not the innermost
  EXPECT_EQ(stack.GetCount(), 2);
  EXPECT_EQ(stack.GetCurrentDialogWnd(), &c);
  EXPECT_FALSE(stack.Contains(&b));
  stack.RemoveDialogWnd(&c);
  EXPECT_EQ(stack.GetCurrentDialogWnd(), &a);
  stack.RemoveDialogWnd(&a);
  EXPECT_EQ(stack.GetCurrentDialogWnd(), nullptr);
  EXPECT_EQ(stack.GetCurrentPageDialog(), nullptr);
}

TEST_F(RunningDialogs, FindByNameIsExactAndInnermostFirst) {
  OpenWith({{"Outer", {{"On Show", "DialogEx.Show('Inner') DialogEx.Close(0)"}}},
            {"Inner", {{"On Show", "DialogEx.StartTimer(10)"}, {"On Timer", "look() DialogEx.Close(0)"}}}});
  lua_register(doc->GetLuaState(), "look", Lua_Look);
  g_found.clear();
  RunShowing("DialogEx.Show('Outer')");
  EXPECT_EQ(g_found, "Outer=Outer;Inner=Inner;inner=none;=Inner;");
}

}  // namespace
}  // namespace lvx::test
