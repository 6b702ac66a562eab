// "xButton": its own actions and the property applier through tables of Lua cases: value
// normalisation, the fixed key order (a sound file after its mode), toggle state with and
// without a window, pictures and the codes.

#include <gtest/gtest.h>

#include "core/document/ProjectData.h"
#include "objects/forms/xButtonObject.h"
#include "platform/ui/app/application.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"

namespace lvx::test {
namespace {

// The rows build on one another: a single button carries its text, state and properties through
// the whole test. The first table runs before any window exists, and the second starts from what
// the first left behind, such as the X of 10 checked at the end.
TEST(xButtonLibrary, ActionsAndProperties) {
  ui::Application::Ensure();
  LuaTestEngine lua;
  auto project = std::make_unique<CProjectData>();
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "P";
  auto button = std::make_unique<CLumivexxButtonObject>();
  button->SetName("XB");
  button->SetRect({0, 0, 75, 23});
  // xb does not own the button. Ownership goes from the page to the project and then to the opened
  // document, so the pointer is usable only while that project stays open.
  auto* xb = static_cast<CLumivexxButtonObject*>(page->AddObject(std::move(button)));
  project->m_pages.push_back(std::move(page));
  ASSERT_TRUE(lua.Doc().OpenProject(std::move(project)));
  lua.Doc().JumpToPage(0, true);
  // Each row holds an expression, its result as text and the error code it leaves. Out-of-range
  // values do not fail: TextAlignment 9 reads back as 2 and ImageTextRelation 5 as 1, while Theme
  // 7 and Style 2 read back as 0. A sound file is kept under mode 2 but comes back empty under
  // mode 1. A Width of -5 leaves the 75 from SetRect.
  const ScriptCase withoutWindow[] = {
      {"xButton.GetText('XB')", "Click Here", 0},
      {"xButton.SetText('XB', 'Go')", "nil", 0},
      {"xButton.GetText('XB')", "Go", 0},
      {"xButton.GetText('Nope')", "", 1100},
      {"xButton.GetState('Nope')", "-1", 1100},
      {"xButton.GetImage('Nope')", "", 1100},
      {"xButton.GetProperties('Nope')", "nil", 1100},
      {"xButton.SetState('XB', 2)", "nil", 0},
      {"xButton.GetState('XB')", "2", 0},  // no window: the stored value
      {"xButton.SetState('XB')", "nil", 0},
      {"xButton.GetState('XB')", "0", 0},
      {"xButton.SetImage('XB', 'no/such/picture.png')", "nil", 1000},
      {"xButton.SetImage('XB', '')", "nil", 0},
      {"xButton.GetImage('XB')", "", 0},
      {"xButton.SetProperties('XB', {TextAlignment = 9, Theme = 7, ImageTextRelation = 5, Style = 2})", "nil", 0},
      {"xButton.GetProperties('XB').TextAlignment", "2", 0},
      {"xButton.GetProperties('XB').Theme", "0", 0},
      {"xButton.GetProperties('XB').ImageTextRelation", "1", 0},
      {"xButton.GetProperties('XB').Style", "0", 0},
      {"xButton.SetProperties('XB', {HighlightSoundFile = 'h.wav', HighlightSound = 2})", "nil", 0},
      {"xButton.GetProperties('XB').HighlightSoundFile", "h.wav", 0},  // the mode is read first
      {"xButton.SetProperties('XB', {ClickSoundFile = 'c.wav', ClickSound = 1})", "nil", 0},
      {"xButton.GetProperties('XB').ClickSoundFile", "", 0},
      {"xButton.SetProperties('XB', {ClickSound = 3})", "nil", 0},
      {"xButton.GetProperties('XB').ClickSound", "1", 0},  // 0 to 2 only
      {"xButton.SetProperties('XB', {FontName = '', TextColor = 4294967296 + 255})", "nil", 0},
      {"xButton.GetProperties('XB').FontName", "", 0},  // the empty face is taken
      {"xButton.GetProperties('XB').TextColor", "255", 0},  // the low 32 bits
      {"xButton.SetProperties('XB', {X = 10, Y = 0, Width = -5})", "nil", 0},
      {"xButton.GetProperties('XB').X", "10", 0},
      {"xButton.GetProperties('XB').Width", "75", 0},
      {"xButton.SetProperties('XB', {})", "nil", 0},
      {"xButton.GetProperties('XB').WindowHandle", "0", 0},
  };
  RunScriptCases(lua, withoutWindow);
  // An argument of the wrong type raises a Lua error, unlike an unknown object name, which only
  // leaves code 1100.
  EXPECT_TRUE(Raises(lua, "return xButton.SetProperties('XB', 5)", "Argument 2 must be of type table."));

  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, {0, 0, 300, 200}));
  // Drawing into the frame is what gives the button its window; from here on GetState answers from
  // that window.
  xb->Draw(&frame, nullptr, nullptr, 0);
  ASSERT_NE(xb->GetButtonWindow(), nullptr);
  const ScriptCase withWindow[] = {
      {"xButton.SetProperties('XB', {Style = 1, ToggleState = 1})", "nil", 0},
      {"xButton.GetState('XB')", "1", 0},
      {"xButton.SetState('XB', 2)", "nil", 0},  // stored 2, the window unchecked
      {"xButton.GetState('XB')", "0", 0},
      {"xButton.GetProperties('XB').WindowHandle ~= 0", "true", 0},
      {"xButton.SetText('XB', 'Now')", "nil", 0},
  };
  RunScriptCases(lua, withWindow);
  // The stored state and the window's can differ: SetState with 2 is kept here as 2, while
  // GetState reported 0 from the unchecked window.
  EXPECT_EQ(xb->m_toggleState, 2);
  EXPECT_EQ(xb->GetButtonWindow()->GetCaption(), "Now");
  EXPECT_EQ(xb->GetRect().left, 10);
  // The button releases its resources while the parent frame still exists.
  xb->ReleaseResources();
  frame.DestroyWindow();
}

}  // namespace
}  // namespace lvx::test
