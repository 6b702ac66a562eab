// Input fields, check boxes and radio buttons on a real page, offscreen, through simulated input:
// typing runs "On Key" and "On Char" after the field has taken the keystroke, with their codes
// and modifiers; masked fields keep their input data; Tab walks the tab order across the control
// windows; clicks, right-clicks and hovering fire the check controls' events; radio groups check
// one button by clicks and arrow keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// Every event of the object appends "<name>:<event>[=<code>][+mods];" to the script global log.
template <class T>
std::unique_ptr<T> Make(const char* name, Rect r, int tab) {
  auto o = std::make_unique<T>();
  o->SetName(name);
  o->SetRect(r);
  o->SetTabIndex(tab);
  for (auto& e : o->GetEvents()) {
    const std::string tag = e->GetName().substr(3);
    e->SetScript("local code = e_Key or e_Char; log = log .. this .. ':" + tag +
                 "' .. (code and ('=' .. code) or '') .. (e_Modifiers and e_Modifiers.shift and '+shift' or '') "
                 ".. (e_Modifiers and e_Modifiers.ctrl and '+ctrl' or '') .. ';'");
  }
  return o;
}

class FormControls : public RuntimeWindowsTest {
 public:
  void OpenPage(bool autoTab = true) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_info.m_globals.m_script = "log = ''";
    project->m_pages.push_back(MakePage("Page1"));
    CLumivexMenuPage& page = *project->m_pages[0];
    page.AddObject(Make<CLumivexEditFieldObject>("In1", Rect{10, 10, 150, 33}, 0));
    auto mask = Make<CLumivexEditFieldObject>("Date", Rect{10, 40, 150, 63}, 1);
    mask->m_inputStyle = 2;
    mask->m_maskText = "##/##";
    mask->m_placeholder = "_";
    page.AddObject(std::move(mask));
    page.AddObject(Make<CLumivexCheckBoxObject>("Chk", Rect{10, 70, 150, 87}, 2));
    auto r1 = Make<CLumivexRadioButtonObject>("R1", Rect{10, 100, 150, 117}, 3);
    r1->m_group = "g";
    r1->m_checked = 1;
    auto r2 = Make<CLumivexRadioButtonObject>("R2", Rect{10, 120, 150, 137}, 4);
    r2->m_group = "g";
    r2->m_checked = 1;  // a second checked button of the group: the first record wins
    auto r3 = Make<CLumivexRadioButtonObject>("R3", Rect{10, 140, 150, 157}, -1);
    r3->m_group = "G";
    r3->m_checked = 1;
    page.AddObject(std::move(r1));
    page.AddObject(std::move(r2));
    page.AddObject(std::move(r3));
    page.AddObject(Make<CLumivexProgressObject>("Bar", Rect{10, 170, 365, 185}, -1));
    auto password = Make<CLumivexEditFieldObject>("Pwd", Rect{10, 200, 150, 223}, -1);
    password->m_inputStyle = 1;
    page.AddObject(std::move(password));
    Open(std::move(project));
    // As the program sets it: the tab order starts from the focused control of the main window.
    ui::Application::Get()->SetMainWindow(frame.get());
    Start();
    Run(std::string("log = ''; _AutoTabOrder = ") + (autoTab ? "true" : "false"));
  }
  void TearDown() override {
    ui::Application::Get()->SetMainWindow(nullptr);
    RuntimeWindowsTest::TearDown();
  }
  template <class T>
  T& Object(const char* name) {
    CLumivexMenuPage* page = doc->GetPage(0);
    for (CLumivexBaseObject* o : page->GetObjectSnapshot())
      if (o->GetName() == name) return dynamic_cast<T&>(*o);
    throw std::runtime_error(name);
  }
  ui::Window* Control(const char* name) { return Object<CLumivexBaseObject>(name).GetControlWnd(true); }
  // Pumps until the log has `count` entries.
  bool LogReaches(std::size_t count) {
    return PumpUntil([&] {
      const std::string log = Log();
      return static_cast<std::size_t>(std::count(log.begin(), log.end(), ';')) >= count;
    });
  }
  void Focus(const char* name) {
    Control(name)->SetFocus();
    PumpPast(20);
    Run("log = ''");
  }
  void Key(const char* name, int vk, unsigned mods = 0) {
    ui::input::Key(Control(name), WM_KEYDOWN, vk, mods);
    ui::input::Key(Control(name), WM_KEYUP, vk, mods);
  }
};

TEST_F(FormControls, EveryControlKindHasItsWindowAfterTheFirstPaint) {
  OpenPage();
  for (const char* name : {"In1", "Date", "Chk", "R1", "R2", "R3", "Bar"}) {
    SCOPED_TRACE(name);
    ui::Window* control = Control(name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(control->GetRectInParent(), Object<CLumivexBaseObject>(name).GetRect());
  }
  EXPECT_EQ(doc->GetControlIdPools().ForKind(kKindInput)->GetUsedCount(), 3);
  EXPECT_EQ(doc->GetControlIdPools().ForKind(kKindRadioButton)->GetUsedCount(), 3);
}

TEST_F(FormControls, TypingRunsKeyThenCharAfterTheFieldTookTheKeystroke) {
  OpenPage();
  Control("In1")->SetFocus();
  ASSERT_TRUE(LogReaches(1));
  EXPECT_EQ(Log(), "In1:Focus;");
  Run("log = ''");
  // The modifiers are those held when the events run: Shift is still down after "B".
  ASSERT_TRUE(ui::input::Type(Control("In1"), "a"));
  ASSERT_TRUE(LogReaches(2));
  ASSERT_TRUE(ui::input::Type(Control("In1"), "B"));
  ASSERT_TRUE(LogReaches(4));
  EXPECT_EQ(Log(), "In1:Key=65;In1:Char=97;In1:Key=66+shift;In1:Char=66+shift;");
  EXPECT_EQ(Object<CLumivexEditFieldObject>("In1").m_text, "aB");

  // Enter in a single-line field inserts nothing but still reports both events.
  Run("log = ''");
  Key("In1", VK_RETURN);
  ASSERT_TRUE(LogReaches(2));
  EXPECT_EQ(Log(), "In1:Key=13;In1:Char=13;");
  EXPECT_EQ(Object<CLumivexEditFieldObject>("In1").m_text, "aB");

  // Ctrl+A selects the whole text and is still a key event (with its character).
  Run("log = ''");
  Key("In1", 'A', MK_CONTROL);
  ASSERT_TRUE(LogReaches(2));
  EXPECT_EQ(Log(), "In1:Key=65+ctrl;In1:Char=1+ctrl;");
  int start = -1, end = -1;
  Object<CLumivexEditFieldObject>("In1").GetEditField()->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
}

TEST_F(FormControls, MaskedFieldKeepsTheInputDataAndRefusesWrongKeys) {
  OpenPage();
  Focus("Date");
  auto& field = Object<CLumivexEditFieldObject>("Date");
  EXPECT_EQ(field.GetEditField()->GetText(), "__/__");
  // A stored text reaches the window through the mask.
  field.m_text = "9_8";
  field.PutTextIntoWindow();
  EXPECT_EQ(field.GetEditField()->GetText(), "9_/8_");
  EXPECT_EQ(field.m_text, "9_8_");
  field.m_text.clear();
  field.PutTextIntoWindow();
  ASSERT_TRUE(ui::input::Type(Control("Date"), "12x3"));
  PumpPast(30);
  EXPECT_EQ(field.GetEditField()->GetText(), "12/3_");
  EXPECT_EQ(field.m_text, "123_") << "return mode 0: the input positions only, prompts for the unfilled";
  EXPECT_EQ(field.GetEditField()->GetRefusedKeyCount(), 1);

  // Return mode 1 keeps the text as shown.
  field.m_maskReturnMode = 1;
  ASSERT_TRUE(ui::input::Type(Control("Date"), "4"));
  PumpPast(30);
  EXPECT_EQ(field.m_text, "12/34");
}

TEST_F(FormControls, TabWalksTheTabOrderAcrossControlWindows) {
  OpenPage();
  Focus("In1");
  const struct {
    const char* from;
    unsigned mods;
    const char* to;
  } steps[] = {
      {"In1", 0, "Date"}, {"Date", 0, "Chk"}, {"Chk", 0, "R1"},  {"R1", 0, "R2"},
      {"R2", 0, "In1"},   {"In1", MK_SHIFT, "R2"}, {"R2", MK_SHIFT, "R1"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.from) + (s.mods ? " shift-tab" : " tab"));
    ASSERT_EQ(ui::Window::GetFocus(), Control(s.from));
    Key(s.from, VK_TAB, s.mods);
    PumpPast(10);
    EXPECT_EQ(ui::Window::GetFocus(), Control(s.to));
  }
  // The field reports Tab as a key, never as a character.
  Focus("In1");
  Key("In1", VK_TAB);
  PumpPast(30);
  EXPECT_EQ(Log(), "Date:Focus;In1:Key=9;");
}

TEST_F(FormControls, TabStaysWithoutTheAutomaticTabOrder) {
  OpenPage(false);
  Focus("Chk");
  Key("Chk", VK_TAB);
  PumpPast(10);
  EXPECT_EQ(ui::Window::GetFocus(), Control("Chk"));
}

TEST_F(FormControls, CheckBoxClickStoresTheStateThenFires) {
  OpenPage();
  auto& box = Object<CLumivexCheckBoxObject>("Chk");
  ui::Window* control = Control("Chk");
  ui::input::Mouse(control, WM_MOUSEMOVE, Point{5, 5});
  ui::input::Mouse(control, WM_LBUTTONDOWN, Point{5, 5}, MK_LBUTTON);
  ui::input::Mouse(control, WM_LBUTTONUP, Point{5, 5});
  EXPECT_EQ(box.GetChecked(), 1);
  EXPECT_EQ(box.m_checked, 1);
  ui::input::Mouse(control, WM_RBUTTONDOWN, Point{5, 5}, MK_RBUTTON);
  ui::input::Mouse(control, WM_RBUTTONUP, Point{5, 5});
  // Leaving: the hover timer finds the pointer outside.
  ui::input::Mouse(frame->GetView(), WM_MOUSEMOVE, Point{300, 250});
  ASSERT_TRUE(LogReaches(4));
  // (Qt may later replay a move at the last pointer position, which enters again: only the first
  // four events are this sequence's.)
  EXPECT_EQ(Log().substr(0, 46), "Chk:Enter;Chk:Click;Chk:Right-Click;Chk:Leave;");
  // A second click unchecks.
  ui::input::Mouse(control, WM_LBUTTONDOWN, Point{5, 5}, MK_LBUTTON);
  ui::input::Mouse(control, WM_LBUTTONUP, Point{5, 5});
  EXPECT_EQ(box.GetChecked(), 0);
}

TEST_F(FormControls, RadioGroupsCheckOneButtonByClickAndArrowKeys) {
  OpenPage();
  auto& r1 = Object<CLumivexRadioButtonObject>("R1");
  auto& r2 = Object<CLumivexRadioButtonObject>("R2");
  auto& r3 = Object<CLumivexRadioButtonObject>("R3");
  // Two checked records in one group: the first record keeps the check; a group whose name
  // differs only in case is a group of its own.
  EXPECT_TRUE(r1.IsChecked());
  EXPECT_FALSE(r2.IsChecked());
  EXPECT_TRUE(r3.IsChecked());
  EXPECT_EQ(r1.GetButton()->GetCheck(), 1);
  EXPECT_EQ(r2.GetButton()->GetCheck(), 0);

  ui::Window* c2 = Control("R2");
  ui::input::Mouse(c2, WM_LBUTTONDOWN, Point{5, 5}, MK_LBUTTON);
  ui::input::Mouse(c2, WM_LBUTTONUP, Point{5, 5});
  EXPECT_FALSE(r1.IsChecked());
  EXPECT_TRUE(r2.IsChecked());
  EXPECT_TRUE(r3.IsChecked());
  EXPECT_EQ(r1.GetButton()->GetCheck(), 0);
  EXPECT_EQ(r2.GetButton()->GetCheck(), 1);
  ASSERT_TRUE(LogReaches(1));
  EXPECT_EQ(Log(), "R2:Click;");

  // The arrow keys move the check (and the focus) through the group in list order, wrapping,
  // without a click.
  Focus("R2");
  const struct {
    const char* from;
    int vk;
    const char* to;
  } moves[] = {{"R2", VK_RIGHT, "R1"}, {"R1", VK_DOWN, "R2"}, {"R2", VK_UP, "R1"}, {"R1", VK_LEFT, "R2"}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.from);
    Key(m.from, m.vk);
    PumpPast(10);
    EXPECT_TRUE(Object<CLumivexRadioButtonObject>(m.to).IsChecked());
    EXPECT_FALSE(Object<CLumivexRadioButtonObject>(m.from).IsChecked());
    EXPECT_EQ(ui::Window::GetFocus(), Control(m.to));
  }
  EXPECT_EQ(Log().find("Click"), std::string::npos);
  // A group of one keeps its check.
  Focus("R3");
  Key("R3", VK_DOWN);
  PumpPast(10);
  EXPECT_TRUE(r3.IsChecked());
  EXPECT_EQ(ui::Window::GetFocus(), Control("R3"));
}

// Buttons of one group all stored checked, on the first page, on a page jumped to and in a
// dialog: when "On Show" runs, the first record of the group holds the check, on screen too, and
// a group of its own keeps its check.
TEST_F(FormControls, StoredChecksOfOneGroupLeaveTheFirstButtonCheckedForOnShow) {
  const auto addGroup = [](CLumivexMenuPage& container) {
    for (const char* name : {"A", "B", "C", "Other"}) {
      auto radio = Make<CLumivexRadioButtonObject>(name, Rect{10, 10, 150, 27}, -1);
      radio->m_group = name == std::string("Other") ? "H" : "G";
      radio->m_checked = 1;
      container.AddObject(std::move(radio));
    }
    container.FindEvent("On Show")->SetScript(
        "log = log .. this .. '=' for _, n in ipairs({'A', 'B', 'C', 'Other'}) do "
        "if RadioButton.GetChecked(n) then log = log .. n end end log = log .. ';' "
        "if this == 'Dlg' then DialogEx.Close(0) end");
  };
  auto project = std::make_unique<CProjectData>();
  SetPageSize(project->m_info, 400, 300);
  project->m_info.m_globals.m_script = "log = ''";
  for (const char* name : {"First", "Next"}) {
    project->m_pages.push_back(MakePage(name));
    addGroup(*project->m_pages.back());
  }
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Dlg";
  dialog->m_title = "Dlg";
  dialog->SetStyle(1);
  dialog->m_width = 200;
  dialog->m_height = 100;
  addGroup(*dialog);
  project->m_dialogs.push_back(std::move(dialog));
  Open(std::move(project));
  Start();
  ASSERT_TRUE(LogReaches(1));
  Run("Page.Jump('Next')");
  ASSERT_TRUE(LogReaches(2));
  Run("DialogEx.Show('Dlg')");
  ASSERT_TRUE(LogReaches(3));
  EXPECT_EQ(Log(), "First=AOther;Next=AOther;Dlg=AOther;");
  // The windows of the page on show agree with the records.
  for (const auto& [name, checked] : {std::pair{"A", 1}, {"B", 0}, {"C", 0}, {"Other", 1}}) {
    SCOPED_TRACE(name);
    auto* button = dynamic_cast<CKTRadioButton*>(doc->GetCurrentPage()->FindObjectAnyKind(name)->GetControlWnd(true));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCheck(), checked);
  }
}

TEST_F(FormControls, ReleasedWindowsGiveTheirIdsBack) {
  OpenPage();
  auto& field = Object<CLumivexEditFieldObject>("In1");
  // More rebuilds than the pool has ids.
  for (int i = 0; i < 250; ++i) {
    field.ReleaseResources();
    field.Draw(frame->GetView(), nullptr, nullptr, 0);
    ASSERT_GE(field.GetControlId(), 3800);
  }
  EXPECT_EQ(doc->GetControlIdPools().ForKind(kKindInput)->GetUsedCount(), 3);
}

TEST_F(FormControls, TraceNeverShowsTheKeysOfAPasswordField) {
  OpenPage();
  Focus("Pwd");
  Run("trace = ''; Debug.Print = function(text) trace = trace .. text end; Debug.SetTraceMode(true)");
  ASSERT_TRUE(ui::input::Type(Control("Pwd"), "q"));
  ASSERT_TRUE(LogReaches(2));
  Run("Debug.SetTraceMode(false)");
  EXPECT_EQ(Object<CLumivexEditFieldObject>("Pwd").m_text, "q");
  const std::string trace = Global("trace");
  EXPECT_NE(trace.find("Pwd -> On Char"), std::string::npos) << trace;
  // The codes of "q" (key 81, character 113) appear nowhere in the trace.
  EXPECT_EQ(trace.find("81"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("113"), std::string::npos) << trace;
}

// The libraries' own actions, one script per case run in order on the page; each sets r.
TEST_F(FormControls, LibraryActionsAnswerAsTheTablesSay) {
  OpenPage();
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      // Progress: the control's position, range and step; ranges keep 32 bits.
      {"r = Progress.GetCurrentPos('Bar') .. ',' .. Application.GetLastError()", "0,0"},
      {"r = Progress.GetCurrentPos('Nope') .. ',' .. Application.GetLastError()", "-1,1100"},
      {"Progress.SetRange('Bar', 0, 70000); local t = Progress.GetRange('Bar'); r = t.Begin .. '-' .. t.End",
       "0-70000"},
      {"r = tostring(Progress.GetRange('Nope')) .. ',' .. Application.GetLastError()", "nil,1100"},
      {"Progress.SetRange('Bar', 0, 100); Progress.SetStep('Bar', 10); for i = 1, 10 do Progress.StepIt('Bar') end; "
       "r = Progress.GetCurrentPos('Bar')",
       "100"},
      {"Progress.StepIt('Bar'); r = Progress.GetCurrentPos('Bar')", "10"},
      {"Progress.SetCurrentPos('Bar', 55); r = Progress.GetCurrentPos('Bar')", "55"},
      {"Progress.SetText('Bar', 'Half'); r = Progress.GetText('Bar')", "Half"},
      {"r = Progress.GetText('Nope') .. ',' .. Application.GetLastError()", ",1100"},
      // Input: the stored text, the posted selection, the control's delete.
      {"Input.SetText('In1', 'hello'); r = Input.GetText('In1')", "hello"},
      {"r = Input.GetText('Nope') .. ',' .. Application.GetLastError()", ",1100"},
      {"Input.SetSelection('In1', 1, -1); local s = Input.GetSelection('In1'); r = s.Start .. '-' .. s.End",
       "6-6"},
      {"local s = Input.GetSelection('In1'); r = s.Start .. '-' .. s.End .. '@' .. s.LineNum", "1-6@1"},
      {"Input.SetSelection('In1', 2, 4)", ""},
      {"Input.Delete('In1'); r = Input.GetText('In1')", "hlo"},
      {"r = tostring(Input.CanUndo('Nope')) .. ',' .. Application.GetLastError()", "false,1100"},
      {"r = tostring(Input.GetSelection('Nope'))", "nil"},
      // CheckBox: absent means true, nil is an error, a missing box answers false with code 0.
      {"CheckBox.SetChecked('Chk'); r = tostring(CheckBox.GetChecked('Chk'))", "true"},
      {"CheckBox.SetChecked('Chk', false); r = tostring(CheckBox.GetChecked('Chk'))", "false"},
      {"r = tostring(pcall(CheckBox.SetChecked, 'Chk', nil))", "false"},
      {"r = tostring(CheckBox.GetChecked('Nope')) .. ',' .. Application.GetLastError()", "false,0"},
      {"CheckBox.SetText('Chk', 'Agree'); r = CheckBox.GetText('Chk')", "Agree"},
      {"r = CheckBox.GetText('Nope') .. ',' .. Application.GetLastError()", ",1100"},
      // RadioButton: checking goes through the group; unchecking touches one button.
      {"RadioButton.SetChecked('R2'); r = tostring(RadioButton.GetChecked('R1')) .. tostring(RadioButton.GetChecked('R2')) "
       ".. tostring(RadioButton.GetChecked('R3'))",
       "falsetruetrue"},
      {"RadioButton.SetChecked('R2', false); r = tostring(RadioButton.GetChecked('R1')) .. "
       "tostring(RadioButton.GetChecked('R2'))",
       "falsefalse"},
      {"r = tostring(pcall(RadioButton.SetChecked, 'R1', 'yes'))", "false"},
      {"r = RadioButton.GetText('R1')", "R1"},
  };
  Object<CLumivexRadioButtonObject>("R1").m_text = "R1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Run(std::string("r = ''; ") + c.script);
    PumpPast(5);
    EXPECT_EQ(Global("r"), c.expected);
  }
  EXPECT_EQ(Object<CLumivexEditFieldObject>("In1").m_text, "hlo");
  EXPECT_FALSE(Object<CLumivexRadioButtonObject>("R2").GetButton()->GetCheck());
}

// "SetProperties" on shown controls: what reaches the live window at once, and what waits for the
// window the redraw after the keys makes anew.
TEST_F(FormControls, PropertyTablesReachTheLiveWindows) {
  OpenPage();
  auto edit = [&] { return dynamic_cast<CLVXEditField*>(Control("In1")); };
  ASSERT_NE(edit(), nullptr);
  // A new background shows at once in the field that stands, also with the redraw switch off.
  doc->SetRedrawEnabled(false);
  CLVXEditField* before = edit();
  Run("Input.SetProperties('In1', {BackgroundColor = 255})");
  EXPECT_EQ(edit(), before);
  EXPECT_EQ(edit()->GetBackgroundColour(), 255u);
  // A border is stored but the field keeps its old one while the switch is off.
  Run("Input.SetProperties('In1', {Border = 0})");
  EXPECT_EQ(edit()->GetEditStyle().border, 2);
  doc->SetRedrawEnabled(true);
  // With the switch on the field is made again from the settings; the text goes with it.
  Run("Input.SetProperties('In1', {Border = 1, Text = 'abc'})");
  PumpPast(20);
  ASSERT_NE(edit(), nullptr);
  EXPECT_EQ(edit()->GetEditStyle().border, 1);
  EXPECT_EQ(edit()->GetText(), "abc");
  // The check box's alignments wait for a new window; the radio button's reach the live one.
  auto* check = dynamic_cast<CKTRadioButton*>(Control("Chk"));
  auto* radio = dynamic_cast<CKTRadioButton*>(Control("R3"));
  ASSERT_NE(check, nullptr);
  ASSERT_NE(radio, nullptr);
  const std::uint32_t checkStyle = check->GetButtonStyle();
  Run("CheckBox.SetProperties('Chk', {TextAlignment = 1, Checked = true})");
  Run("RadioButton.SetProperties('R3', {TextAlignment = 1, ButtonAlignment = 1})");
  ASSERT_EQ(check, Control("Chk"));
  EXPECT_EQ(check->GetButtonStyle(), checkStyle);
  EXPECT_NE(checkStyle & BS_CENTER, BS_CENTER);
  EXPECT_EQ(check->GetCheck(), 1);
  EXPECT_EQ(radio->GetButtonStyle() & BS_CENTER, BS_CENTER);
  EXPECT_EQ(radio->GetButtonStyle() & BS_LEFTTEXT, BS_LEFTTEXT);
  // A new range reaches the bar through a new control: ranges keep 32 bits.
  Run("Progress.SetProperties('Bar', {MinRange = 5, MaxRange = 70000})");
  PumpPast(20);
  auto* bar = dynamic_cast<CKTProgressCtrl*>(Control("Bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetLower(), 5);
  EXPECT_EQ(bar->GetUpper(), 70000);
  Run("r = tostring(Input.GetProperties('In1').WindowHandle ~= 0) .. tostring(Progress.GetProperties('Bar').WindowHandle"
      " ~= 0) .. tostring(CheckBox.GetProperties('Chk').WindowHandle ~= 0)");
  EXPECT_EQ(Global("r"), "truetruetrue");
}

}  // namespace
}  // namespace lvx::test
