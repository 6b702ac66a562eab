// The control windows of every control kind (Input, ListBox, ComboBox, Progress, CheckBox,
// RadioButton, xButton) across the end of their container, offscreen: a dialog closed from "On
// Show", from a timer or by the user releases them for good, also when a paint comes after the
// close; objects that still hold windows when the document goes are released while the host and
// the id pools they call stand; and a property that makes a kind's window anew has the new window
// there before the action returns, on a page and in a dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

CRuntimeDoc* g_doc = nullptr;

// One object of every control kind, each named after its library.
void AddEveryControlKind(CLumivexMenuPage& container) {
  auto input = std::make_unique<CLumivexEditFieldObject>();
  input->m_text = "abcdef";
  auto list = std::make_unique<CLumivexListBoxObject>();
  auto combo = std::make_unique<CLumivexComboBoxObject>();
  for (const char* item : {"one", "two", "three"}) {
    list->m_items.AddItem(item, "", 0, false);
    combo->m_items.AddItem(item, "", 0, false);
  }
  auto radio = std::make_unique<CLumivexRadioButtonObject>();
  radio->m_group = "G";
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::move(input));
  objects.push_back(std::move(list));
  objects.push_back(std::move(combo));
  objects.push_back(std::make_unique<CLumivexProgressObject>());
  objects.push_back(std::make_unique<CLumivexCheckBoxObject>());
  objects.push_back(std::move(radio));
  objects.push_back(std::make_unique<CLumivexxButtonObject>());
  const char* names[] = {"Input", "ListBox", "ComboBox", "Progress", "CheckBox", "RadioButton", "xButton"};
  int top = 5;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    objects[i]->SetName(names[i]);
    objects[i]->SetRect(Rect{5, top, 145, top + 30});
    top += 35;
    container.AddObject(std::move(objects[i]));
  }
}

// The object of that name in the innermost open dialog, else on the current page.
CLumivexBaseObject* FindControlObject(const std::string& name) {
  CLumivexMenuPage* container = g_doc->GetInnermostOpenDialog();
  if (container == nullptr) container = g_doc->GetCurrentPage();
  for (CLumivexBaseObject* object : container->GetObjectSnapshot())
    if (object->GetName() == name) return object;
  return nullptr;
}

// hasWindow(name): whether the object has a live control window now.
int Lua_HasWindow(lua_State* L) {
  CLumivexBaseObject* object = FindControlObject(lua_tostring(L, 1));
  lua_pushboolean(L, object != nullptr && object->GetControlWnd(true) != nullptr);
  return 1;
}

// closeThenPaint(how): the innermost dialog closes by a script ("script", as DialogEx.Close) or
// by the user ("user", the close box); then a paint reaches its window, as one still waiting in
// the dialog's loop would.
int Lua_CloseThenPaint(lua_State* L) {
  CPageDialog* frame = g_doc->GetLibraryServices().dialogs->GetCurrentPageDialog();
  if (frame == nullptr) return 0;
  if (std::string(lua_tostring(L, 1)) == "user")
    frame->SendMessage(WM_CLOSE);
  else
    frame->CloseDialog(1);
  frame->GetDialogWnd().RedrawNow();
  return 0;
}

class ControlWindowsLife : public RuntimeWindowsTest {
 public:
  void TearDown() override {
    g_doc = nullptr;
    RuntimeWindowsTest::TearDown();
  }
  // A page (with every control kind when asked) and the dialog "Dlg" with every control kind
  // and the given events.
  void OpenWith(bool controlsOnPage, const std::vector<std::pair<const char*, std::string>>& dialogEvents) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_pages.push_back(MakePage("Page1"));
    if (controlsOnPage) AddEveryControlKind(*project->m_pages[0]);
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dlg";
    dialog->m_title = "Dlg";
    dialog->SetStyle(1);
    dialog->m_width = 200;
    dialog->m_height = 260;
    AddEveryControlKind(*dialog);
    for (const auto& [event, script] : dialogEvents) dialog->FindEvent(event)->SetScript(script);
    project->m_dialogs.push_back(std::move(dialog));
    Open(std::move(project));
    g_doc = doc.get();
    Start();
    lua_State* L = doc->GetLuaState();
    lua_register(L, "hasWindow", Lua_HasWindow);
    lua_register(L, "closeThenPaint", Lua_CloseThenPaint);
    Run("log = ''");
  }
  CLumivexMenuDialog& Dialog() { return *doc->FindDialog("Dlg"); }
  int UsedControlIds() {
    CControlIdPools& pools = doc->GetControlIdPools();
    int used = 0;
    for (int kind : {kKindInput, kKindListBox, kKindComboBox, kKindProgress, kKindCheckBox, kKindRadioButton})
      used += pools.ForKind(kind)->GetUsedCount();
    return used;
  }
  // Runs a script that shows the dialog; a dialog still open after 10 seconds is closed and the
  // test fails.
  void ShowDialog(const std::string& script) {
    struct Watchdog : ui::Window {
      Watchdog() {
        CreateFrame("watchdog", ui::WS_Popup, Rect{0, 0, 1, 1});
        SetTimer(1, 10000);
      }
      bool fired = false;
      void OnTimer(ui::UINT) override {
        fired = true;
        SetTimer(1, 20);
        if (CPageDialog* frame = g_doc->GetLibraryServices().dialogs->GetCurrentPageDialog()) frame->DestroyWindow();
      }
    } watchdog;
    Run(script);
    EXPECT_FALSE(watchdog.fired) << "the dialog was still open: " << Log();
  }
};

TEST_F(ControlWindowsLife, ADialogClosedAnyWayKeepsItsControlsReleasedThroughALatePaint) {
  struct Case {
    const char* way;
    std::vector<std::pair<const char*, std::string>> events;
  };
  const Case cases[] = {
      {"from On Show", {{"On Show", "closeThenPaint('script')"}}},
      {"from a timer", {{"On Show", "DialogEx.StartTimer(10, 2)"}, {"On Timer", "closeThenPaint('script')"}}},
      {"by the user", {{"On Show", "closeThenPaint('user')"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    auto events = c.events;
    // What the dialog had while it showed.
    events.push_back(
        {"On Close",
         "for _, n in ipairs({'Input', 'ListBox', 'ComboBox', 'Progress', 'CheckBox', 'RadioButton', "
         "'xButton'}) do log = log .. n .. '=' .. tostring(hasWindow(n)) .. ';' end"});
    OpenWith(false, events);
    ShowDialog("r = DialogEx.Show('Dlg')");
    EXPECT_EQ(
        Log(),
        "Input=true;ListBox=true;ComboBox=true;Progress=true;CheckBox=true;RadioButton=true;xButton=true;");
    EXPECT_EQ(Global("r"), c.way == std::string("by the user") ? "2" : "1");
    for (CLumivexBaseObject* object : Dialog().GetObjectSnapshot())
      EXPECT_EQ(object->GetControlWnd(false), nullptr) << object->GetName();
    EXPECT_EQ(UsedControlIds(), 0);
    TearDown();  // the document goes after the dialog: nothing of it is called any more
  }
}

// Objects that still hold their windows when the document goes (a window that went without
// releasing them) give their ids back to pools that still stand.
TEST_F(ControlWindowsLife, ObjectsStillHoldingWindowsAreReleasedBeforeTheDocumentGoes) {
  OpenWith(false, {});
  ui::Window host;
  ASSERT_TRUE(host.CreateFrame("host", ui::WS_Popup, Rect{0, 0, 200, 300}));
  for (CLumivexBaseObject* object : Dialog().GetObjectSnapshot()) object->Draw(&host, nullptr, nullptr, 0);
  std::vector<ui::WindowHandle> controls;
  for (CLumivexBaseObject* object : Dialog().GetObjectSnapshot()) {
    ASSERT_NE(object->GetControlWnd(true), nullptr) << object->GetName();
    controls.push_back(object->GetControlWnd(true)->GetHandle());
  }
  EXPECT_EQ(UsedControlIds(), 6);
  frame->DestroyWindow();
  frame.reset();
  g_doc = nullptr;
  doc.reset();
  // The controls went with their objects.
  for (ui::WindowHandle control : controls) EXPECT_EQ(ui::Window::FromHandle(control), nullptr);
  host.DestroyWindow();
}

// A property that makes the kind's window anew: the same script sees the new window (its handle,
// the field's selection) and drives it at once.
TEST_F(ControlWindowsLife, AWindowMadeAnewByPropertiesIsThereBeforeTheActionReturns) {
  const char* const rebuilds[][2] = {
      {"Input", "{Border = 2}"},      {"ListBox", "{Border = 2}"},     {"ComboBox", "{FontSize = 14}"},
      {"Progress", "{MinRange = 5}"}, {"CheckBox", "{FontSize = 14}"}, {"RadioButton", "{FontSize = 14}"},
      {"xButton", "{FontSize = 14}"},
  };
  std::string script;
  std::string expected;
  for (const auto& [lib, keys] : rebuilds) {
    script += std::string(lib) + ".SetProperties('" + lib + "', " + keys + ") log = log .. '" + lib +
              "=' .. tostring(hasWindow('" + lib + "')) .. ';' ";
    expected += std::string(lib) + "=true;";
  }
  script +=
      "local handles = Input.GetProperties('Input').WindowHandle ~= 0 and "
      "Progress.GetProperties('Progress').WindowHandle ~= 0 and "
      "CheckBox.GetProperties('CheckBox').WindowHandle ~= 0 "
      "Input.SetProperties('Input', {Border = 1}) local s = Input.GetSelection('Input') "
      "Input.SetSelection('Input', 2, 4) "
      "log = log .. 'handles=' .. tostring(handles) .. ';selection=' .. tostring(s ~= nil) .. ';'";
  expected += "handles=true;selection=true;";

  // On the page: the script runs as the page's own.
  OpenWith(true, {});
  Run(script);
  EXPECT_EQ(Log(), expected);
  // The selection asked for after the rebuild reached the new field.
  PumpPast(30);
  Run("local s = Input.GetSelection('Input') sel = s and (s.Start .. ',' .. s.End) or 'none'");
  EXPECT_EQ(Global("sel"), "2,4");

  // In a dialog, from its "On Show".
  TearDown();
  OpenWith(false, {{"On Show", script + " DialogEx.StartTimer(30, 2)"},
                   {"On Timer",
                    "local s = Input.GetSelection('Input') "
                    "sel = s and (s.Start .. ',' .. s.End) or 'none' DialogEx.Close(0)"}});
  ShowDialog("DialogEx.Show('Dlg')");
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(Global("sel"), "2,4");
}

}  // namespace
}  // namespace lvx::test
