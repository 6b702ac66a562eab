#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/MainFrame.h"
#include "core/RuntimeApp.h"
#include "core/RuntimeDoc.h"
#include "core/RuntimeView.h"
#include "platform/ui/application.h"
#include "platform/ui/dc.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

// A windowless object that paints its rectangle and logs its mouse slots.
class PaintedBox : public CLumivexBaseObject {
public:
  PaintedBox(const char* name, Rect r, COLORREF colour) : m_colour(colour) {
    m_kind = kKindHotspot;
    SetName(name);
    SetRect(r);
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void Draw(ui::Window*, ui::DC* dc, ui::ToolTip*, int) override { dc->FillSolidRect(GetRect(), m_colour); }
  void OnLButtonDown(ui::Window*, CRuntimeDoc*, int, int) override { log += GetName() + ":down;"; }
  void OnLButtonUp(ui::Window*, CRuntimeDoc*, int, int) override { log += GetName() + ":click;"; }
  static inline std::string log;

private:
  COLORREF m_colour;
};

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
  project->m_pages[0]->m_objects.push_back(std::make_unique<PaintedBox>("Low", Rect{10, 10, 60, 60}, RGB(0, 0, 255)));
  project->m_pages[0]->m_objects.push_back(std::make_unique<PaintedBox>("High", Rect{40, 40, 90, 90}, RGB(0, 255, 0)));
  project->m_pages[0]->AdoptObjects();
  project->m_pages[1]->m_backgroundType = CLumivexMenuPage::kGradient;  // white to blue
  return project;
}

class RuntimeFrame : public ::testing::Test {
public:
  void SetUp() override {
    ui::Application::Ensure();
    SetProcessExitCode(0);
    PaintedBox::log.clear();
    doc = std::make_unique<CRuntimeDoc>();
    ASSERT_TRUE(doc->OpenProject(MakeProject()));
    frame = std::make_unique<CMainFrame>(*doc);
    ASSERT_TRUE(frame->Create());
    frame->ShowWindow(ui::Show::Show);
  }
  void TearDown() override {
    if (frame && frame->IsWindow()) frame->DestroyWindow();
    frame.reset();
    doc.reset();
  }
  // Pumps until done() or two seconds have passed.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      ui::Application::Get()->PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::string Log() {
    lua_State* L = doc->GetLuaState();
    lua_getglobal(L, "log");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return s;
  }
  void Run(const std::string& script) { doc->RunScript(script, "Test", ""); }
  bool LogEndsWith(const std::string& tail) {
    const std::string s = Log();
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  COLORREF PixelAt(Point p) {
    CRuntimeView* view = frame->GetView();
    ui::DC dc(view->GetClientRect().Width(), view->GetClientRect().Height());
    view->PrintClient(dc);
    return dc.GetPixel(p) & 0xFFFFFF;
  }

  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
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
  EXPECT_EQ(PaintedBox::log, "High:down;High:click;Low:down;");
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
  // A script that keeps running while the close timer ticks (as one waiting in a dialog would).
  lua_State* L = doc->GetLuaState();
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        auto* self = static_cast<RuntimeFrame*>(lua_touserdata(L, lua_upvalueindex(1)));
        self->frame->PostClose();
        self->frame->PostClose();  // a second request while closing is dropped
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
          ui::Application::Get()->PumpMessages();
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        lua_pushboolean(L, self->frame->IsWindow());
        return 1;
      },
      1);
  lua_setglobal(L, "CloseAndWait");
  Run("stillOpen = CloseAndWait()");
  Run("log = log .. tostring(stillOpen) .. ';'");
  EXPECT_EQ(Log(), "Red:On Close;true;");
  ASSERT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }));
  EXPECT_EQ(Log(), "Red:On Close;true;");
}

}  // namespace
