// Tab and Shift+Tab through simulated input, on a page and in an open dialog holding the same
// mix of objects: an edit field, a check box, a windowless button, a list box, an xButton, a
// disabled field and a field outside the tab order. Every control window, and the window that
// shows the container when a windowless object took the click, moves the focus through the
// tab order of its own container, wrapping; the focus and key events come in order.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/forms/xButtonObject.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// The objects' focus and key events append "<name>:<event>[=<key>][+shift];" to the global log.
template <class T>
std::unique_ptr<T> Make(const char* name, Rect r, int tab) {
  auto o = std::make_unique<T>();
  o->SetName(name);
  o->SetRect(r);
  o->SetTabIndex(tab);
  for (auto& e : o->GetEvents()) {
    if (e->GetName() != "On Focus" && e->GetName() != "On Key") continue;
    e->SetScript("log = log .. this .. ':" + e->GetName().substr(3) +
                 "' .. (e_Key and ('=' .. e_Key) or '') .. (e_Modifiers and e_Modifiers.shift and '+shift' or '') "
                 ".. ';'");
  }
  return o;
}

constexpr Rect kButtonRect{160, 10, 230, 40};

// The same objects on a page and in a dialog; the list order is not the tab order.
void Fill(CObjectContainer& container) {
  container.AddObject(Make<CLumivexListBoxObject>("List", Rect{10, 100, 150, 160}, 4));
  container.AddObject(Make<CLumivexEditFieldObject>("In", Rect{10, 10, 150, 33}, 1));
  container.AddObject(Make<CLumivexButtonObject>("Btn", kButtonRect, 3));
  container.AddObject(Make<CLumivexCheckBoxObject>("Chk", Rect{10, 40, 150, 57}, 2));
  container.AddObject(Make<CLumivexxButtonObject>("XB", Rect{10, 170, 100, 193}, 5));
  auto off = Make<CLumivexEditFieldObject>("Off", Rect{160, 60, 230, 83}, 6);
  off->SetEnabled(false);
  container.AddObject(std::move(off));
  container.AddObject(Make<CLumivexEditFieldObject>("Out", Rect{160, 100, 230, 123}, -1));
}

std::function<void()> g_drive;
int Lua_Drive(lua_State*) {
  if (g_drive) g_drive();
  return 0;
}

class TabOrder : public RuntimeWindowsTest {
 public:
  void TearDown() override {
    g_drive = nullptr;
    ui::Application::Get()->SetMainWindow(nullptr);
    RuntimeWindowsTest::TearDown();
  }
  // A page and a dialog "Dlg" (240 x 200) with the same objects. The dialog runs `drive` from
  // its first timer tick and closes after it.
  void OpenProject() {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_info.m_globals.m_script = "log = ''";
    project->m_pages.push_back(MakePage("Page1"));
    Fill(*project->m_pages[0]);
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dlg";
    dialog->m_title = "Dlg";
    dialog->SetStyle(1);
    dialog->m_width = 240;
    dialog->m_height = 200;
    dialog->FindEvent("On Show")->SetScript("DialogEx.StartTimer(20)");
    dialog->FindEvent("On Timer")->SetScript("DialogEx.StopTimer(10) drive() DialogEx.Close(0)");
    Fill(*dialog);
    project->m_dialogs.push_back(std::move(dialog));
    Open(std::move(project));
    lua_register(doc->GetLuaState(), "drive", Lua_Drive);
    // As the program sets it: the tab order starts from the focused control of the main window.
    ui::Application::Get()->SetMainWindow(frame.get());
    Start();
    Run("log = ''");
  }
  // Runs `body` inside the open dialog, against its objects and window.
  void InDialog(const std::function<void()>& body) {
    bool ran = false;
    g_drive = [&] {
      ran = true;
      m_container = doc->FindDialog("Dlg");
      m_window = doc->GetLibraryServices().dialogs->GetCurrentDialogWnd();
      body();
    };
    Run("DialogEx.Show('Dlg')");
    m_container = nullptr;
    m_window = nullptr;
    EXPECT_TRUE(ran) << "the dialog never ran its test";
  }
  // The page and its view unless a dialog runs the test.
  CObjectContainer& Container() { return m_container ? *m_container : *doc->GetPage(0); }
  ui::Window* ContainerWindow() { return m_window ? static_cast<ui::Window*>(m_window) : frame->GetView(); }
  ui::Window* Control(const char* name) {
    for (CLumivexBaseObject* o : Container().GetObjectSnapshot())
      if (o->GetName() == name) return o->GetControlWnd(true);
    throw std::runtime_error(name);
  }
  void Tab(ui::Window* target, unsigned mods) {
    ui::input::Key(target, WM_KEYDOWN, VK_TAB, mods);
    ui::input::Key(target, WM_KEYUP, VK_TAB, mods);
    PumpPast(20);
  }
  void Focus(ui::Window* w) {
    w->SetFocus();
    PumpPast(20);
    Run("log = ''");
  }

  // Round the order both ways from the field, then from the container window after a click on
  // the windowless button; then nothing moves without the automatic tab order.
  void WalkTheOrder() {
    for (const char* name : {"List", "In", "Chk", "XB", "Off", "Out"}) ASSERT_NE(Control(name), nullptr) << name;
    Focus(Control("In"));
    ASSERT_EQ(ui::Window::GetFocus(), Control("In"));
    const struct {
      const char* from;
      unsigned mods;
      const char* to;
    } steps[] = {
        // The windowless button (3) and the disabled field (6) are passed over.
        {"In", 0, "Chk"},         {"Chk", 0, "List"},       {"List", 0, "XB"},        {"XB", 0, "In"},
        {"In", MK_SHIFT, "XB"},   {"XB", MK_SHIFT, "List"}, {"List", MK_SHIFT, "Chk"}, {"Chk", MK_SHIFT, "In"},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(std::string(s.from) + (s.mods ? " shift-tab" : " tab"));
      ASSERT_EQ(ui::Window::GetFocus(), Control(s.from));
      Tab(Control(s.from), s.mods);
      EXPECT_EQ(ui::Window::GetFocus(), Control(s.to));
    }
    // The field reports its Tab as a key after the move; the list box fires nothing for it.
    EXPECT_EQ(Log(), "In:Key=9;List:Focus;In:Focus;In:Key=9+shift;List:Focus;In:Focus;");

    // A field outside the tab order: Tab starts from the smallest index.
    Focus(Control("Out"));
    Tab(Control("Out"), 0);
    EXPECT_EQ(ui::Window::GetFocus(), Control("In"));

    // With the focus on the container's window (a windowless object took the click), both ways
    // start from the smallest index.
    for (unsigned mods : {0u, static_cast<unsigned>(MK_SHIFT)}) {
      SCOPED_TRACE(mods ? "shift-tab from the window" : "tab from the window");
      const Point p{kButtonRect.left + 5, kButtonRect.top + 5};
      ui::input::Mouse(ContainerWindow(), WM_LBUTTONDOWN, p, MK_LBUTTON);
      ui::input::Mouse(ContainerWindow(), WM_LBUTTONUP, p);
      PumpPast(20);
      ASSERT_EQ(ui::Window::GetFocus(), ContainerWindow());
      Tab(ContainerWindow(), mods);
      EXPECT_EQ(ui::Window::GetFocus(), Control("In"));
    }

    Run("_AutoTabOrder = false");
    for (const char* name : {"In", "Chk", "List", "XB"}) {
      SCOPED_TRACE(std::string(name) + " without the automatic tab order");
      Focus(Control(name));
      Tab(Control(name), 0);
      EXPECT_EQ(ui::Window::GetFocus(), Control(name));
    }
    Focus(ContainerWindow());
    Tab(ContainerWindow(), 0);
    EXPECT_EQ(ui::Window::GetFocus(), ContainerWindow());
    Run("_AutoTabOrder = true");
  }

  CObjectContainer* m_container = nullptr;
  CPageDialogWnd* m_window = nullptr;
};

TEST_F(TabOrder, OnThePageEveryWindowWalksThePagesOrder) {
  OpenProject();
  WalkTheOrder();
}

TEST_F(TabOrder, InAnOpenDialogEveryWindowWalksTheDialogsOrder) {
  OpenProject();
  InDialog([&] {
    // The dialog's own controls, not the page's of the same names.
    ASSERT_NE(Control("In"), nullptr);
    EXPECT_EQ(Control("In")->GetParent(), static_cast<ui::Window*>(m_window));
    WalkTheOrder();
  });
}

}  // namespace
}  // namespace lvx::test
