#pragma once
// A project of one 200 x 100 page "Home" shown in a real main frame (offscreen), started up to
// its first paint, with a global `log` that the page's "On Menu" appends
// "<page>:<id>:<item text>;" to.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/frame/MainFrame.h"
#include "core/app/RuntimeApp.h"
#include "core/view/RuntimeView.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"

namespace lvx::test {

struct FrameRun {
  // change: the project before it opens; roles: the roles the document is made with.
  explicit FrameRun(const std::function<void(CProjectData&)>& change = {},
                    const std::function<void(CRuntimeRoles&)>& roles = {})
      : lua(ServicesWith(roles)) {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = 200;
    project->m_info.m_pageHeight = 100;
    project->m_header.m_startupScript = "log = ''";
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Home";
    page->FindEvent("On Menu")->SetScript(
        "log = log .. this .. ':' .. e_ID .. ':' .. tostring(e_ItemInfo and e_ItemInfo.Text) .. ';'");
    project->m_pages.push_back(std::move(page));
    if (change) change(*project);
    EXPECT_TRUE(lua.Doc().OpenProject(std::move(project)));
    frame = std::make_unique<CMainFrame>(lua.Doc());
    EXPECT_TRUE(frame->Create());
    ui::Application::Get()->SetMainWindow(frame.get());
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->OnInitialUpdate();
    Pump();
  }
  virtual ~FrameRun() {
    ui::Application::Get()->SetMainWindow(nullptr);  // its end must not end the test's loop
    if (frame->IsWindow()) frame->DestroyWindow();
  }
  static CRuntimeServices ServicesWith(const std::function<void(CRuntimeRoles&)>& roles) {
    CRuntimeServices services = TestServices();
    if (roles) roles(services.roles);
    return services;
  }
  // A few turns of the loop with short pauses, so that posted messages are handled.
  void Pump() {
    for (int i = 0; i < 30; ++i) {
      ui::Application::Get()->PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The value of a Lua expression as text, or "error: ..." when it raised.
  std::string Eval(const std::string& expression) {
    const LuaResult r = lua.Eval("return tostring(" + expression + ")");
    return r.ok ? r[0] : "error: " + r.error;
  }

  LuaTestEngine lua;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace lvx::test
