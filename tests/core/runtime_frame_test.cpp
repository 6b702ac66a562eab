#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/ui/app/keys.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/app/synthetic_input.h"
#include "platform/base/path.h"
#include "core/app/RuntimeAppService.h"
#include "core/app/RuntimeRoleSet.h"
#include "core/document/RuntimeMessages.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/image_fixtures.h"
#include "objects/base/ObjectKinds.h"
#include "tests/support/LuaTestEngine.h"
#include "core/frame/IntroVideoWnd.h"
#include "platform/media/media_player.h"
#include "tests/support/media_fixtures.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace lvx::test {
namespace {

std::unique_ptr<CProjectData> MakeProject() {
  auto project = std::make_unique<CProjectData>();
  project->m_info.m_pageWidth = 200;
  project->m_info.m_pageHeight = 100;
  project->m_info.m_title = "Frame test";
  project->m_header.m_startupScript = "log = 'Startup;'";
  project->m_info.m_globals.m_script = "log = log .. 'Globals;'";
  project->m_info.FindEvent("On Startup")->SetScript("log = log .. 'OnStartup;'");
  const char* names[] = {"Red", "Gradient", "Third"};
  for (const char* name : names) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = name;
    page->m_useCustomSettings = true;
    for (const char* e : {"On Preload", "On Show", "On Close"})
      page->FindEvent(e)->SetScript(std::string("log = log .. this .. ':") + e + ";'");
    project->m_pages.push_back(std::move(page));
  }
  project->m_pages[0]->m_backgroundColor = RGB(255, 0, 0);
  project->m_pages[0]->AddObject(std::make_unique<PaintedBox>("Low", Rect{10, 10, 60, 60}, RGB(0, 0, 255)));
  project->m_pages[0]->AddObject(std::make_unique<PaintedBox>("High", Rect{40, 40, 90, 90}, RGB(0, 255, 0)));
  project->m_pages[1]->m_backgroundType = CLumivexMenuPage::kGradient;  // white to blue
  return project;
}

class RuntimeFrame : public RuntimeWindowsTest {
public:
  void SetUp() override {
    RuntimeWindowsTest::SetUp();
    Open(MakeProject());
  }
  bool LogEndsWith(const std::string& tail) {
    const std::string s = Log();
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  // CloseAndWait([ticks]): a script that asks for the close twice (the second request is dropped)
  // and keeps running, as one waiting in a dialog would, past the close timer's ticks of 100 ms
  // and until the page's "On Timer" has counted `ticks` (global ticks, from 0); answers whether
  // the window is still there and closing.
  void DefineCloseAndWait() {
    lua_State* L = doc->GetLuaState();
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(
        L,
        [](lua_State* L) {
          auto* self = static_cast<RuntimeFrame*>(lua_touserdata(L, lua_upvalueindex(1)));
          self->frame->PostClose();
          self->frame->PostClose();
          const lua_Integer ticks = luaL_optinteger(L, 1, 0);
          self->Run("ticks = 0");
          PumpPast(300);
          PumpUntil([&] {
            lua_getglobal(L, "ticks");
            const lua_Integer counted = lua_tointeger(L, -1);
            lua_pop(L, 1);
            return counted >= ticks;
          });
          lua_pushboolean(L, self->frame->IsWindow() && self->frame->IsClosing());
          return 1;
        },
        1);
    lua_setglobal(L, "CloseAndWait");
  }
  COLORREF PixelAt(Point p) {
    CRuntimeView* view = frame->GetView();
    ui::DC dc(view->GetClientRect().Width(), view->GetClientRect().Height());
    view->PrintClient(dc);
    return dc.GetPixel(p) & 0xFFFFFF;
  }
};

TEST_F(RuntimeFrame, StartupOrderAndFirstPaint) {
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return LogEndsWith("Red:On Show;"); })) << Log() << " painted " << frame->HasViewPainted();
  EXPECT_EQ(Log(), "Startup;Globals;OnStartup;Red:On Preload;Red:On Show;");
  EXPECT_EQ(frame->GetWindowText(), "Frame test");
  // Background, then the objects in list order: the later one lies on top.
  EXPECT_EQ(PixelAt({5, 5}), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt({20, 20}), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt({50, 50}), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt({80, 80}), RGB(0, 255, 0));
  lua_State* L = doc->GetLuaState();
  lua_getglobal(L, "_PageStart");
  EXPECT_STREQ(lua_tostring(L, -1), "_PageFirst");
  lua_pop(L, 1);
}

TEST_F(RuntimeFrame, PageJumpsByIndexAndNameWithClose) {
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return LogEndsWith("Red:On Show;"); }));
  Run("log = ''");
  frame->PostPageJump(doc->FindPageIndex("gradient"));
  ASSERT_TRUE(PumpUntil([&] { return LogEndsWith("Gradient:On Show;"); })) << Log();
  EXPECT_EQ(Log(), "Red:On Close;Gradient:On Preload;Gradient:On Show;");
  // 256 bands from white to blue over 100 rows: row 0 shows band 1 (band 0 has no row), row 99
  // band 254 (band 255 starts below the last row).
  EXPECT_EQ(PixelAt({100, 0}), RGB(254, 254, 255));
  EXPECT_EQ(PixelAt({100, 99}), RGB(1, 1, 255));
  const COLORREF middle = PixelAt({100, 50});
  EXPECT_EQ(GetBValue(middle), 255);
  EXPECT_NEAR(GetRValue(middle), 127, 3);
  // A jump to the current page is ignored by the view.
  Run("log = ''");
  frame->PostPageJump(1);
  frame->PostPageJump(2);
  ASSERT_TRUE(PumpUntil([&] { return LogEndsWith("Third:On Show;"); })) << Log();
  EXPECT_EQ(Log(), "Gradient:On Close;Third:On Preload;Third:On Show;");
}

TEST_F(RuntimeFrame, PageTimersTickIntoOnTimerAndStopWithThePage) {
  doc->GetPage(0)->FindEvent("On Timer")->SetScript("ticks = (ticks or 0) + 1; lastId = e_ID");
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(frame->StartPageTimer(1, 5));
  ASSERT_TRUE(PumpUntil([&] {
    Run("log = tostring(ticks)");
    return Log() != "nil" && std::stoi(Log()) >= 2;
  }));
  Run("log = tostring(lastId)");
  EXPECT_EQ(Log(), "1");
  frame->PostPageJump(1);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCurrentPageIndex() == 1; }));
  EXPECT_TRUE(frame->GetPageTimers().empty());
}

TEST_F(RuntimeFrame, ClicksGoToTheTopObjectThatTookThePress) {
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return LogEndsWith("Red:On Show;"); }));
  doc->GetPage(0)->FindEvent("On Mouse Button")->SetScript("log = log .. 'btn' .. e_Type .. ';'");
  Run("log = ''");
  CRuntimeView* view = frame->GetView();
  auto send = [&](ui::UINT msg, int x, int y) { view->SendMessage(msg, 0, ui::MAKELPARAM(x, y)); };
  send(WM_LBUTTONDOWN, 50, 50);  // both boxes: the later one wins
  send(WM_LBUTTONUP, 50, 50);
  send(WM_LBUTTONDOWN, 20, 20);  // press on Low, release on High: no click
  send(WM_LBUTTONUP, 80, 80);
  EXPECT_EQ(PaintedBox::Log(), "High:down;High:click;Low:down;");
  EXPECT_EQ(Log(), "btn0;btn1;btn0;btn1;");
}

TEST_F(RuntimeFrame, ApplicationExitClosesOnceWithItsCode) {
  doc->GetProjectInfo().FindEvent("On Shutdown")->SetScript("log = log .. 'Shutdown;'");
  doc->GetPage(0)->FindEvent("On Show")->SetScript("log = log .. 'show;'; Application.Exit(3); log = log .. 'after;'");
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); })) << Log();
  EXPECT_EQ(GetProcessExitCode(), 3);
  // The script ended at Exit; the close ran "On Close" and "On Shutdown" once.
  EXPECT_EQ(Log(), "Startup;Globals;OnStartup;Red:On Preload;show;Red:On Close;Shutdown;");
}

TEST_F(RuntimeFrame, CloseWaitsForRunningScriptsAndRunsOnce) {
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return LogEndsWith("Red:On Show;"); }));
  Run("log = ''");
  DefineCloseAndWait();
  Run("stillOpen = CloseAndWait()");
  Run("log = log .. tostring(stillOpen) .. ';'");
  EXPECT_EQ(Log(), "Red:On Close;true;");
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
  EXPECT_EQ(Log(), "Red:On Close;true;");
}

// ---- keys, size, commands ----

TEST_F(RuntimeFrame, OnKeyRunsWithTheKeyAndSwallowsTab) {
  CLumivexMenuPage& page = *doc->GetPage(0);
  for (int i = 0; i < 2; ++i) {
    page.AddObject(std::make_unique<ControlBox>(i ? "Second" : "First", lvx::base::MakeRectWH(100, i * 30, 50, 20), kKindInput))
        ->SetTabIndex(i);
  }
  Start();
  CRuntimeView* view = frame->GetView();
  ui::Window* first = page.GetObjectAt(2)->GetControlWnd(true);
  ui::Window* second = page.GetObjectAt(3)->GetControlWnd(true);
  ASSERT_TRUE(first && second);
  // Without an "On Key" script Tab on the page moves the focus into the tab order (from there
  // the controls pass it on themselves).
  ASSERT_EQ(ui::Window::GetFocus(), view);
  ui::input::Key(view, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(ui::Window::GetFocus(), first);
  page.GetObjectAt(2)->SetEnabled(false);
  view->SetFocus();
  ui::input::Key(view, WM_KEYDOWN, VK_TAB, MK_SHIFT);
  EXPECT_EQ(ui::Window::GetFocus(), second);
  page.GetObjectAt(2)->SetEnabled(true);

  view->SetFocus();
  page.FindEvent("On Key")->SetScript(
      "log = this .. ':' .. e_Key .. ':' .. tostring(e_Modifiers.ctrl) .. tostring(e_Modifiers.alt)");
  ui::input::Key(view, WM_KEYDOWN, 'A');
  EXPECT_EQ(Log(), "Red:65:falsefalse");
  ui::input::Key(view, WM_KEYDOWN, VK_F10, 0, false);
  EXPECT_EQ(Log(), "Red:121:falsefalse");
  ui::input::Key(view, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(Log(), "Red:9:falsefalse");
  EXPECT_EQ(ui::Window::GetFocus(), view);  // the page's script took the key
}

TEST_F(RuntimeFrame, MenuCommandsRunOnMenuWithTheItem) {
  doc->GetProjectInfo().FindEvent("On Menu")->SetScript("log = 'project ' .. e_ID .. ' ' .. tostring(e_ItemInfo and e_ItemInfo.Text)");
  doc->GetPage(0)->FindEvent("On Menu")->SetScript("log = log .. '; ' .. this .. ' ' .. e_ID");
  Start();
  struct Case {
    unsigned id;
    bool withItem;
    const char* log;
  };
  const Case cases[] = {
      {5, false, "project 5 nil; Red 5"},
      {32000, true, "project 32000 Say \"hi\"\n; Red 32000"},
      {32001, false, "untouched"},  // above the menu range: no "On Menu"
      {0, false, "untouched"},
  };
  // The item is looked up in the frame's menu bar.
  ui::Menu bar(ui::Menu::Type::Bar);
  bar.AppendItem(32000, "Say \"hi\"\n", 0);
  ui::SetWindowMenu(*frame, &bar);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Run("log = 'untouched'");
    frame->SendMessage(WM_COMMAND, c.id, 0);
    EXPECT_EQ(Log(), c.log);
  }
  ui::SetWindowMenu(*frame, nullptr);
}

TEST_F(RuntimeFrame, MenuItemStatesFromTheScriptCallbacks) {
  struct Case {
    const char* script;
    bool enabled, checked;
  };
  const Case cases[] = {
      {"", true, false},
      {"function g_OnUpdateMenuEnabled(id, item) return false end", false, false},
      {"function g_OnUpdateMenuEnabled(id, item) return nil end", true, false},  // no boolean: unchanged
      {"function g_OnUpdateMenuCheck(id, item) return id == 7 and item.ID == 7 and item.Text == 'Open' and "
       "item.Enabled and not item.Checked and item.IconID == 3 end",
       true, true},
      {"function g_OnUpdateMenuEnabled() error('menu broke') end function g_OnUpdateMenuCheck() return true end",
       true, true},
  };
  struct Errors : IScriptOutput {
    void ShowScriptError(const std::string& text) override { shown += text; }
    void PrintDebugText(const std::string&) override {}
    std::string shown;
  } errors;
  doc->GetScriptEngine().SetOutput(&errors);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Run("g_OnUpdateMenuEnabled = nil; g_OnUpdateMenuCheck = nil");
    Run(c.script);
    CRuntimeMenuItemInfo item;
    item.text = "Open";
    item.id = 7;
    item.iconId = 3;
    frame->UpdateMenuItem(item);
    EXPECT_EQ(item.enabled, c.enabled);
    EXPECT_EQ(item.checked, c.checked);
  }
  EXPECT_NE(errors.shown.find("menu broke"), std::string::npos);
  doc->GetScriptEngine().SetOutput(nullptr);
}

TEST_F(RuntimeFrame, ChannelEndSendsFinishToThePageAndTheNextTrack) {
  // Tracks drawn at random leave the list as they are drawn: its length counts the tracks begun.
  CAudioBGMusic& music = doc->GetProjectInfo().m_bgMusic;
  music.m_randomOrder = 1;
  music.m_tracks = {"one.ogg", "two.ogg", "three.ogg", "four.ogg"};
  music.RefillPlayList();
  doc->GetPage(0)->FindEvent("On Audio")->SetScript("log = log .. this .. e_Channel .. e_State .. ';'");
  Start();
  EXPECT_EQ(music.GetPlayList().size(), 3u);  // the music starts with the run
  Run("log = ''");
  frame->SendMessage(WM_KT_CHANNELFINISHED, 2, 0);
  frame->SendMessage(WM_KT_CHANNELFINISHED, kBackgroundMusicChannel, 0);
  ASSERT_TRUE(PumpUntil([&] { return Log() == "Red2Finish;Red5Finish;"; })) << Log();
  EXPECT_EQ(music.GetPlayList().size(), 2u);  // only the music's channel draws the next
  // A state the table does not know reaches the page with an empty text.
  Run("log = ''");
  frame->GetView()->SendMessage(WM_KT_AUDIOEVENT, 7, 1);
  EXPECT_EQ(Log(), "Red1;");
}

TEST_F(RuntimeFrame, StatusWindowKeepsTheWindowOpenUntilItGoes) {
  Start();
  Run("StatusDlg.Show()");
  ASSERT_TRUE(doc->IsStatusDlgShowing());
  Run("log = ''");
  frame->PostClose();
  PumpPast(150);
  EXPECT_TRUE(frame->IsWindow());
  EXPECT_FALSE(frame->IsClosing());
  EXPECT_EQ(Log(), "");
  Run("StatusDlg.Hide()");
  frame->PostClose();
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
  EXPECT_EQ(Log(), "Red:On Close;");
}

TEST_F(RuntimeFrame, QueryAllowProjectCloseDecidesTheClose) {
  struct Case {
    const char* answer;
    bool closes;
  };
  const Case cases[] = {{"false", false}, {"true", true}, {"'no'", true}, {"nil", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    if (!frame) Open(MakeProject());
    Start();
    Run(std::string("function QueryAllowProjectClose() return ") + c.answer + " end");
    frame->PostClose();
    if (c.closes) {
      EXPECT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
      TearDown();
    } else {
      PumpPast(150);
      EXPECT_TRUE(frame->IsWindow());
      EXPECT_FALSE(frame->IsClosing());
    }
  }
}

TEST_F(RuntimeFrame, PageTimerOneKeepsTickingWhileTheCloseWaits) {
  doc->GetPage(0)->FindEvent("On Timer")->SetScript("ticks = (ticks or 0) + 1; lastId = e_ID");
  Start();
  ASSERT_TRUE(frame->StartPageTimer(1, 5));  // the close timer's number
  ASSERT_TRUE(frame->StartPageTimer(0, 5));  // the default id
  EXPECT_EQ(frame->GetPageTimers(), (std::vector<unsigned>{1, IDT_PAGETIMER_DEFAULT}));
  ASSERT_TRUE(frame->StopPageTimer(0));
  EXPECT_FALSE(frame->StopPageTimer(0));
  // The close waits while a script runs; the page timer goes on meanwhile.
  DefineCloseAndWait();
  Run("waited = CloseAndWait(3)");
  EXPECT_EQ(Global("waited"), "true");
  EXPECT_GE(std::stoi(Global("ticks")), 3);
  EXPECT_EQ(Global("lastId"), "1");
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
}

// ---- settings of the frame ----

class FrameSettings : public RuntimeWindowsTest {
public:
  static std::unique_ptr<CProjectData> Project(const std::function<void(CProjectData&)>& tweak = {}) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_pages.push_back(MakePage("Page1"));
    if (tweak) tweak(*project);
    return project;
  }
};

TEST_F(FrameSettings, StylesFollowTheProject) {
  struct Case {
    int style, resizable, alwaysOnTop, trayMode;
    std::uint32_t styles;
  };
  using namespace ui;
  const Case cases[] = {
      {0, 0, 0, 0, WS_Caption | WS_MinimizeBox | WS_Border},
      {0, 1, 0, 0, WS_Caption | WS_MinimizeBox | WS_Border | WS_SizingBorder | WS_MaximizeBox},
      {1, 0, 0, 0, WS_Popup | WS_Border},
      {1, 1, 1, 0, WS_Popup | WS_Border | WS_SizingBorder | WS_MaximizeBox | WS_TopMost},
      {2, 1, 0, 2, WS_Popup | WS_NoTaskbarButton},  // never resizable; tray mode 2 hides the button
      {3, 1, 0, 0, WS_Popup | WS_FullScreen},
      {4, 0, 0, 0, WS_Popup},
      // Tray mode 1 without a notification area keeps the taskbar button.
      {0, 0, 0, 1, WS_Caption | WS_MinimizeBox | WS_Border},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " tray " << c.trayMode);
    Open(Project([&](CProjectData& p) {
      p.m_info.m_windowStyle = c.style;
      p.m_info.m_resizable = c.resizable;
      p.m_info.m_alwaysOnTop = c.alwaysOnTop;
      p.m_info.m_trayMode = c.trayMode;
    }));
    EXPECT_EQ(frame->GetStyle(), c.styles);
    TearDown();
  }
}

TEST_F(FrameSettings, CommandLinePlacesTheWindow) {
  const Rect work = ui::Window::GetWorkArea();
  const int centredX = work.left + (work.Width() - 400) / 2, centredY = work.top + (work.Height() - 300) / 2;
  struct Case {
    std::vector<std::string> args;
    int x, y;
  };
  const Case cases[] = {
      {{}, centredX, centredY},
      {{"/x:100", "/y:50"}, 100, 50},
      {{"/X:30"}, 30, centredY},      // without regard to case
      {{"/x", "/y:7"}, centredX, 7},  // no colon: x stays centred
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args.size() << " " << c.x << "," << c.y);
    CRuntimeApp app;
    std::vector<std::string> line{"/opt/xapp/yrun"};  // the program's own path is not searched
    line.insert(line.end(), c.args.begin(), c.args.end());
    app.SetCommandLine(line);
    CRuntimeAppService appService(app);
    m_application = &appService;
    Open(Project());
    const Point corner = frame->ClientToScreen({0, 0});
    EXPECT_EQ(corner.x, c.x);
    EXPECT_EQ(corner.y, c.y);
    EXPECT_EQ(frame->GetClientRect().GetSize(), (lvx::base::Size{400, 300}));
    TearDown();
    m_application = nullptr;
  }
}

TEST_F(FrameSettings, SizeLimitsFromTheProjectAndTheScript) {
  // The script's sizes are outer sizes (the frame around the client area included); the
  // project's minimum is a page size.
  struct Case {
    const char* name;
    int minWidth, minHeight;
    const char* globals;
    lvx::base::Size request, result;
    bool outerWidth, outerHeight;
  };
  const Case cases[] = {
      {"project minimum", 300, 200, "", {100, 100}, {300, 200}, false, false},
      {"minimum above the page is lowered to it", 500, 400, "", {100, 100}, {400, 300}, false, false},
      {"script minimum width only", 300, 200, "function g_OnGetMinMaxInfo() return {MinX = 350} end", {100, 100},
       {350, 200}, true, false},
      {"script maximum", 300, 200, "function g_OnGetMinMaxInfo() return {MaxX = 450, MaxY = 320} end", {900, 900},
       {450, 320}, true, true},
      // Numbers beyond an int saturate (the conversion of the conventions), never wrap.
      {"script maximum beyond an int", 300, 200, "function g_OnGetMinMaxInfo() return {MaxX = 1e20, MaxY = 1e300} end",
       {900, 900}, {900, 900}, false, false},
      {"fields that are no numbers", 300, 200, "function g_OnGetMinMaxInfo() return {MinX = 'wide'} end",
       {100, 100}, {300, 200}, false, false},
      {"failing script", 300, 200, "function g_OnGetMinMaxInfo() error('broken limits') end", {100, 100},
       {300, 200}, false, false},
  };
  struct Errors : IScriptOutput {
    void ShowScriptError(const std::string& text) override { shown += text; }
    void PrintDebugText(const std::string&) override {}
    std::string shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Errors errors;
    auto project = Project([&](CProjectData& p) {
      p.m_info.m_resizable = 1;
      p.m_info.m_minWidth = c.minWidth;
      p.m_info.m_minHeight = c.minHeight;
      p.m_info.m_globals.m_script = c.globals;
    });
    doc = std::make_unique<CRuntimeDoc>(Services());
    doc->GetScriptEngine().SetOutput(&errors);
    ASSERT_TRUE(doc->OpenProject(std::move(project)));
    MakeWindows();
    const Point corner = frame->ClientToScreen({0, 0});
    frame->MoveWindow(lvx::base::MakeRectWH(corner.x, corner.y, c.request.cx, c.request.cy));
    const lvx::base::Size frameSize = frame->GetNonClientSize();
    const lvx::base::Size expected{c.result.cx - (c.outerWidth ? frameSize.cx : 0),
                                   c.result.cy - (c.outerHeight ? frameSize.cy : 0)};
    EXPECT_EQ(frame->GetClientRect().GetSize(), expected);
    EXPECT_EQ(errors.shown.find("broken limits") != std::string::npos, std::string(c.name) == "failing script")
        << errors.shown;
    doc->GetScriptEngine().SetOutput(nullptr);
    TearDown();
  }
}

TEST_F(FrameSettings, OnSizeRunsForResizableWindowsWithTheSizes) {
  for (int resizable : {1, 0}) {
    SCOPED_TRACE(resizable);
    Open(Project([&](CProjectData& p) {
      p.m_info.m_resizable = resizable;
      p.m_info.m_minWidth = 100;
      p.m_info.m_minHeight = 100;
      p.m_info.FindEvent("On Size")->SetScript(
          "log = (log or '') .. 'P' .. e_PageWidth .. 'x' .. e_PageHeight .. ' W' .. e_WindowWidth .. 'x' .. "
          "e_WindowHeight .. ' T' .. e_Type .. ';'");
      p.m_pages[0]->FindEvent("On Size")->SetScript("log = log .. this .. e_PageWidth .. 'x' .. e_PageHeight .. ';'");
    }));
    // The object reaches the windows through its page, so it joins the page first.
    CLumivexMenuPage& page = *doc->GetPage(0);
    CLumivexBaseObject* anchored =
        page.AddObject(std::make_unique<PaintedBox>("Anchored", Rect{300, 200, 350, 250}, RGB(0, 0, 0)));
    anchored->SetResizeLeft(true);
    anchored->SetResizeTop(true);
    anchored->SetResizeRight(true);
    anchored->SetResizeBottom(true);
    anchored->SetReferencePageSize({400, 300});
    anchored->CaptureLayout();
    Start();
    Run("log = ''");
    const Point corner = frame->ClientToScreen({0, 0});
    frame->MoveWindow(lvx::base::MakeRectWH(corner.x, corner.y, 500, 320));
    PumpPast(20);
    const lvx::base::Size outer = frame->GetWindowRect().GetSize();
    if (resizable)
      EXPECT_EQ(Log(), "P500x320 W" + std::to_string(outer.cx) + "x" + std::to_string(outer.cy) + " T0;Page1500x320;");
    else
      EXPECT_EQ(Log(), "");
    // The objects follow the new size either way; the view covers the client area.
    EXPECT_EQ(frame->GetView()->GetClientRect().GetSize(), frame->GetClientRect().GetSize());
    EXPECT_EQ(frame->GetClientRect().GetSize(), (lvx::base::Size{500, 320}));
    EXPECT_EQ(page.GetObjectAt(0)->GetRect(), (Rect{400, 220, 450, 270}));
    TearDown();
  }
}

TEST_F(FrameSettings, IconFileBesideTheExecutable) {
  const std::string folder = m_dir.Make("bin");
  lvx::base::SetExecutablePath(folder + "/runner");
  const std::string png = m_dir.Make("bin/brand.png");
  lvx::image::testing::PngSpec spec;
  lvx::image::testing::WriteFile(png, lvx::image::testing::MakePng(spec));
  struct Case {
    int useCustom;
    const char* iconFile;
    std::string expected;
  };
  const Case cases[] = {
      {1, "C:\\Art\\brand.png", png},  // only the file name counts, looked up beside the program
      {1, "missing.ico", ""},           // unreadable: no custom icon
      {0, "brand.png", ""},             // the program's own "runner.ico" is not there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iconFile);
    Open(Project([&](CProjectData& p) {
      p.m_info.m_useCustomIcon = c.useCustom;
      p.m_info.m_iconFile = c.iconFile;
    }));
    EXPECT_EQ(frame->GetCustomIconPath(), c.expected);
    TearDown();
  }
  lvx::base::SetExecutablePath("");
}

TEST_F(FrameSettings, DialogPreviewWithoutTheDialogSaysSoAndCloses) {
  std::string prompt;
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
    prompt = r.text;
    return IDOK;
  });
  Open(Project([](CProjectData& p) {
    p.m_header.m_runMode = 3;
    p.m_info.m_firstPageName = "Missing dialog";
    p.m_info.FindEvent("On Startup")->SetScript("log = 'startup'");
  }));
  ASSERT_EQ(doc->GetRunMode(), 3);
  // Only the dialog would show: the frame is an empty popup in the middle of the screen.
  EXPECT_EQ(frame->GetStyle(), ui::WS_Popup | ui::WS_Visible);
  EXPECT_TRUE(frame->GetClientRect().IsRectEmpty());
  frame->GetView()->OnInitialUpdate();
  EXPECT_EQ(prompt, "Error showing dialog preview. Dialog not found.");
  EXPECT_EQ(Log(), "nil");  // no "On Startup" in a preview
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
}

// A start-up role that counts the intros it was asked to play and answers the missing-components
// check as told; it shows no window.
struct StartupRecord : IStartupRole {
  explicit StartupRecord(int* intros, bool aborts = false) : intros(intros), aborts(aborts) {}
  bool RunMissingComponentsCheck(CRuntimeDoc&) override { return aborts; }
  void PlayIntroVideo(CRuntimeDoc&, ui::Window&) override {
    if (intros) ++*intros;
  }
  void RunDialogPreview(CRuntimeDoc&, CLumivexMenuDialog&, ui::Window*) override {}
  int* intros;
  bool aborts;
};

TEST_F(FrameSettings, StartupStepsAfterOnStartup) {
  struct Case {
    const char* startup;
    bool introEnabled;
    int intros, tracks;
    bool firstPage;
  };
  const Case cases[] = {
      {"", true, 1, 1, true},
      {"", false, 0, 1, true},
      {"_ShowIntroVideo = false", true, 0, 1, true},
      {"Application.Exit(0)", true, 0, 0, false},  // no intro, no music, no first page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startup);
    int intros = 0;
    Roles().startup = std::make_unique<StartupRecord>(&intros);
    Open(Project([&](CProjectData& p) {
      p.m_info.m_intro.m_enabled = c.introEnabled;
      p.m_info.m_intro.m_mediaFile = "intro.mp4";
      p.m_info.FindEvent("On Startup")->SetScript(c.startup);
      // Tracks drawn at random leave the list: its length counts the tracks begun.
      p.m_info.m_bgMusic.m_randomOrder = 1;
      p.m_info.m_bgMusic.m_tracks = {"one.ogg", "two.ogg"};
      p.m_info.m_bgMusic.RefillPlayList();
    }));
    frame->GetView()->OnInitialUpdate();
    EXPECT_EQ(intros, c.intros);
    EXPECT_EQ(2 - static_cast<int>(doc->GetProjectInfo().m_bgMusic.GetPlayList().size()), c.tracks);
    EXPECT_EQ(doc->GetCurrentPage() != nullptr, c.firstPage);
    TearDown();
  }
}

// Notes whether an intro window ran its wait.
class IntroWatch : public ui::Window {
 public:
  IntroWatch() {
    CreateFrame("watch", ui::WS_Popup, Rect{0, 0, 1, 1});
    SetTimer(1, 10);
  }
  bool sawIntro = false;

 protected:
  void OnTimer(ui::UINT) override {
    for (ui::Window* w : ui::Window::GetTopLevelWindows())
      if (auto* intro = dynamic_cast<CIntroVideoWnd*>(w); intro && intro->IsInModalLoop()) sawIntro = true;
  }
};

// The project's own intro, as the document plays it: after "On Startup", before the first page;
// a video that does not play ends it at once.
TEST_F(FrameSettings, TheProjectsIntroVideoPlaysBeforeTheFirstPage) {
  if (!lvx::media::MediaPlayer::IsAvailable() || !lvx::test::CanMakeClips()) GTEST_SKIP() << "no media engine";
  const std::string broken = lvx::test::RunTempFolder() + "/intro-notes.webm";
  std::ofstream(broken) << "no video";
  const struct {
    std::string file;
    bool plays;
  } cases[] = {{lvx::test::CachedClip(lvx::test::ClipSpec{}), true}, {broken, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Roles().startup = MakeStartupRole();  // the run's own
    Open(Project([&](CProjectData& p) {
      p.m_info.m_intro.m_enabled = 1;
      p.m_info.m_intro.m_skipAllowed = 0;
      p.m_info.m_intro.m_windowSizeMode = 1;
      p.m_info.m_intro.m_mediaFile = c.file;
      p.m_info.FindEvent("On Startup")->SetScript("log = 'startup'");
    }));
    IntroWatch watch;
    frame->GetView()->OnInitialUpdate();
    EXPECT_EQ(watch.sawIntro, c.plays);
    EXPECT_EQ(Log(), "startup");
    EXPECT_NE(doc->GetCurrentPage(), nullptr);
    // The intro gives its id back (the video kind's pool, once the kind is listed).
    if (const auto* pool = doc->GetControlIdPools().ForKind(kKindVideo)) {
      EXPECT_EQ(pool->GetUsedCount(), 0);
    }
    TearDown();
  }
}

TEST_F(FrameSettings, TrayModeOneWithAndWithoutANotificationArea) {
  for (bool iconMade : {true, false}) {
    SCOPED_TRACE(iconMade);
    std::string calls;
    struct TrayRecord : ITrayRole {
      TrayRecord(bool made, std::string* calls) : made(made), calls(calls) {}
      bool CreateIcon(ui::Window&) override { return made; }
      void RemoveIcon() override {}
      void MinimizeToTray(ui::Window&) override { *calls += "min;"; }
      void RestoreFromTray(ui::Window&) override { *calls += "restore;"; }
      bool SetIcon(const std::string&, int) override { return false; }
      bool SetTooltip(const std::string&, bool) override { return false; }
      bool made;
      std::string* calls;
    };
    Roles().tray = std::make_unique<TrayRecord>(iconMade, &calls);
    Open(Project([](CProjectData& p) { p.m_info.m_trayMode = 1; }));
    // Without an icon the window keeps its taskbar button: it could not come back otherwise.
    EXPECT_EQ(frame->GetTrayMode(), iconMade ? 1 : 0);
    EXPECT_EQ((frame->GetStyle() & ui::WS_NoTaskbarButton) != 0, iconMade);
    for (unsigned id : {ID_TRAY_RESTORE, ID_TRAY_MINIMIZE, ID_TRAY_MINIMIZE, ID_TRAY_RESTORE})
      frame->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(calls, "min;restore;");  // each only from the other state
    EXPECT_TRUE(frame->IsShownFlag());
    frame->SendMessage(WM_COMMAND, ID_TRAY_EXIT);
    EXPECT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
    TearDown();
  }
}

// A run without the roles a project asks for goes on without them, and says once on standard
// error what is left out; a project that asks for none says nothing.
TEST_F(FrameSettings, ARoleTheRunLacksIsNamedOnceWhenTheProjectAsksForIt) {
  struct Case {
    bool asks;
    const char* said;
  } cases[] = {
      {true,
       "lumivex: this build has no notification-area icon: tray mode 1 runs as mode 0\n"
       "lumivex: this build has no window skin: the project's skin is not applied\n"
       "lumivex: this build has no intro player: the project's intro does not play\n"},
      {false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asks);
    testing::internal::CaptureStderr();
    Open(Project([&](CProjectData& p) {
      if (!c.asks) return;
      p.m_info.m_trayMode = 1;
      p.m_info.m_useSkin = 1;
      p.m_info.m_skinFile = "office.skn";
      p.m_info.m_intro.m_enabled = 1;
      p.m_info.m_intro.m_mediaFile = "intro.mp4";
    }));
    frame->GetView()->OnInitialUpdate();
    if (c.asks) doc->NoteMissingRole("window skin", "said again");  // once per role
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(frame->GetTrayMode(), 0);
    EXPECT_NE(doc->GetCurrentPage(), nullptr);  // the run goes on to its first page
    TearDown();
  }
}

TEST_F(FrameSettings, MissingComponentsAbortClosesWithoutProjectEvents) {
  Roles().startup = std::make_unique<StartupRecord>(nullptr, true);
  Open(Project([](CProjectData& p) {
    p.m_info.FindEvent("On Startup")->SetScript("log = 'startup;'");
    p.m_info.FindEvent("On Shutdown")->SetScript("log = (log or '') .. 'shutdown;'");
    p.m_pages[0]->FindEvent("On Close")->SetScript("log = (log or '') .. 'close;'");
  }));
  frame->GetView()->OnInitialUpdate();
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
  EXPECT_EQ(Log(), "nil");
  EXPECT_EQ(doc->GetCurrentPage(), nullptr);
}

}  // namespace
}  // namespace lvx::test
