#pragma once
// The frame, the view and the document together, offscreen: a project opened from memory or
// from a data file written by the project writer, the windows made and shown, and helpers to
// pump, run scripts, read script globals and grab what the view shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/frame/MainFrame.h"
#include "core/app/RuntimeApp.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/support/ProjectWriter.h"
#include "objects/base/ObjectKinds.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"

namespace lvx::test {

// A windowless object that paints its rectangle, sets its cursor when the mouse is over it and
// logs its mouse slots.
class PaintedBox : public CLumivexBaseObject {
public:
  PaintedBox(const char* name, lvx::base::Rect r, COLORREF colour, int kind = kKindHotspot) : m_colour(colour) {
    m_kind = kind;
    SetName(name);
    SetRect(r);
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void Draw(ui::Window*, ui::DC* dc, ui::ToolTip*, int) override { dc->FillSolidRect(GetRect(), m_colour); }
  void OnMouseOver(ui::Window* wnd, int, int) override {
    if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(wnd, GetCursor());
  }
  void OnLButtonDown(ui::Window*, int, int) override { Log() += GetName() + ":down;"; }
  void OnLButtonUp(ui::Window*, int, int) override { Log() += GetName() + ":click;"; }
  void OnRButtonDown(ui::Window*, int, int) override { Log() += GetName() + ":rdown;"; }
  static std::string& Log() {
    static std::string log;
    return log;
  }

private:
  COLORREF m_colour;
};

// A kind with news of its own: a notice handed back runs its "On News" event with the payload.
class NewsBox : public PaintedBox {
public:
  explicit NewsBox(const char* name) : PaintedBox(name, lvx::base::Rect{200, 0, 250, 50}, 0) {
    m_events.push_back(std::make_unique<CKTEvent>("On News", "", ""));
  }
  void OnOwnNotice(int value, int detail) override {
    Log() += GetName() + ":" + std::to_string(value) + ";";
    FireEvent("On News",
              ThisPrefix(m_name) + EventPrefix("local e_Value = %d; local e_Detail = %d;", {value, detail}));
  }
};

// A windowed object: its control window is made on its first paint, as the real kinds do.
class ControlBox : public PaintedBox {
public:
  ControlBox(const char* name, lvx::base::Rect r, int kind) : PaintedBox(name, r, RGB(0, 0, 0), kind) {}
  ui::Window* GetControlWnd(bool) override { return m_control.IsWindow() ? &m_control : nullptr; }
  void Draw(ui::Window* host, ui::DC*, ui::ToolTip*, int) override {
    if (!m_control.IsWindow()) m_control.CreateChild(host, GetRect(), 3000);
  }
  void ReleaseResources() override {
    if (m_control.IsWindow()) m_control.DestroyWindow();
  }
  ui::Window m_control;
};

class RuntimeWindowsTest : public ::testing::Test {
public:
  void SetUp() override {
    ui::Application::Ensure();
    SetProcessExitCode(0);
    m_roles = {};
    PaintedBox::Log().clear();
  }
  void TearDown() override {
    if (frame && frame->IsWindow()) frame->DestroyWindow();
    frame.reset();
    doc.reset();
  }
  // The roles the next document is made with (as app/ hands them down); each document takes
  // them, so a test sets them before every Open.
  CRuntimeRoles& Roles() { return m_roles; }
  CRuntimeServices Services() {
    CRuntimeServices services = lvx::test::TestServices();
    services.roles = std::move(m_roles);
    m_roles = {};
    services.application = m_application;
    return services;
  }

  // Opens a project held in memory and makes the windows, shown.
  void Open(std::unique_ptr<CProjectData> project) {
    doc = std::make_unique<CRuntimeDoc>(Services());
    ASSERT_TRUE(doc->OpenProject(std::move(project)));
    MakeWindows();
  }
  // Writes the project into a data file and opens it as the runtime does.
  void OpenFile(ProjectWriter& writer) {
    const std::string path = m_dir.Make("project.cdd");
    std::string error;
    ASSERT_TRUE(writer.Write(path, &error)) << error;
    doc = std::make_unique<CRuntimeDoc>(Services());
    ASSERT_TRUE(doc->OnNewDocument(path));
    MakeWindows();
  }
  void MakeWindows() {
    frame = std::make_unique<CMainFrame>(*doc);
    ASSERT_TRUE(frame->Create());
    frame->ShowWindow(ui::Show::Show);
  }
  // The start-up's last steps up to the first page's "On Show".
  void Start() {
    frame->GetView()->OnInitialUpdate();
    ASSERT_TRUE(PumpUntil([&] { return frame->HasViewPainted(); }));
    // "On Show" follows the first paint through a posted message.
    for (int i = 0; i < 3; ++i) ui::Application::Get()->PumpMessages();
  }

  // See tests/support/LoopWaits.h.
  static bool PumpUntil(const std::function<bool()>& done) { return lvx::test::PumpUntil(done); }
  static void PumpPast(int milliseconds, int rounds = 3) { lvx::test::PumpPast(milliseconds, rounds); }
  void Run(const std::string& script) { doc->RunScript(script, "Test", ""); }
  // tostring() of a script global.
  std::string Global(const char* name) {
    lua_State* L = doc->GetLuaState();
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name);
    lua_call(L, 1, 1);
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  std::string Log() { return Global("log"); }

  // What the view shows: its paint into an off-screen picture.
  struct Grab {
    explicit Grab(CRuntimeView& view) : dc(view.GetClientRect().Width(), view.GetClientRect().Height()) {
      view.PrintWindow(dc);
    }
    COLORREF At(int x, int y) { return dc.GetPixel(lvx::base::Point{x, y}) & 0xFFFFFF; }
    ui::DC dc;
  };

  // A project of 200 x 100 pages with custom settings.
  static std::unique_ptr<CLumivexMenuPage> MakePage(const char* name) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = name;
    page->m_useCustomSettings = true;
    return page;
  }
  static void SetPageSize(CLumivexProjectInfo& info, int w, int h) {
    info.m_pageWidth = w;
    info.m_pageHeight = h;
    info.m_title = "Windows test";
  }

  CRuntimeRoles m_roles;
  // The application object handed to the documents opened next; none by default.
  IRuntimeApplication* m_application = nullptr;
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  TempDir m_dir;
};

}  // namespace lvx::test
