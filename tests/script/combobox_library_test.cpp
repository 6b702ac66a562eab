// "ComboBox": every action through tables of Lua cases, before the first drawing (the entries
// are kept in the object and reach the window when it is made) and on the window; the index
// rules (0 is the first entry), the codes and "On Select" fired by script.

#include <gtest/gtest.h>

#include "core/project/ProjectData.h"
#include "objects/forms/ComboBoxObject.h"
#include "platform/ui/app/application.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

struct ComboPage : ScriptPage {
  ComboPage() {
    for (const char* name : {"C", "Sorted"}) {
      auto* combo = Add<CLumivexComboBoxObject>(name, {10, 10, 200, 30});
      combo->FindEvent("On Select")->SetScript("selected = e_Selection");
      objects.push_back(combo);
    }
    objects[1]->m_sort = 1;
    Open();
  }
  std::vector<CLumivexComboBoxObject*> objects;
};

// The same cases run before the window exists and on the window.
const ScriptCase kItemCases[] = {
    {"ComboBox.GetCount('Nope')", "-1", 1100},
    {"ComboBox.GetItemText('Nope', 1)", "", 1100},
    {"ComboBox.GetProperties('Nope')", "nil", 1100},
    {"ComboBox.GetCount('C')", "0", 0},
    {"ComboBox.AddItem('C', 'b1', 'data1')", "1", 0},
    {"ComboBox.AddItem('C', 'b2')", "2", 0},
    {"ComboBox.AddItem('C', 'b3', '')", "3", 0},
    {"ComboBox.GetItemData('C', 3)", "", 0},
    {"ComboBox.GetItemText('C', 0)", "b1", 0},  // 0 is the first
    {"ComboBox.GetItemText('C', -1)", "b3", 0},
    {"ComboBox.GetItemText('C', 4)", "", 77004},
    {"ComboBox.GetItemData('C', 1)", "data1", 0},
    {"ComboBox.GetItemData('C', 9)", "", 77004},
    {"ComboBox.FindItem('C', 2, 0, 'b*')", "3", 0},  // begins at the third
    {"ComboBox.FindItem('C', -1, 0, 'B2')", "2", 0},
    {"ComboBox.FindItem('C', 0, 0, 'b*')", "1", 0},
    {"ComboBox.FindItem('C', 3, 0, '*')", "-1", 0},
    {"ComboBox.FindItem('C', -1, 1, 'data?')", "1", 0},
    {"ComboBox.FindItem('C', -1, 5, '*')", "-1", 0},
    {"ComboBox.InsertItem('C', 4, 'b4', 'd4')", "4", 0},  // count + 1 appends
    {"ComboBox.InsertItem('C', 6, 'x')", "-1", 77004},
    {"ComboBox.InsertItem('C', 0, 'first')", "1", 0},
    {"ComboBox.InsertItem('C', -1, 'last')", "6", 0},
    {"ComboBox.SetItemText('C', 2, 'B1')", "nil", 0},
    {"ComboBox.GetItemText('C', 2)", "B1", 0},
    {"ComboBox.GetItemData('C', 2)", "data1", 0},  // the data stays with the new text
    {"ComboBox.SetItemText('C', 9, 'x')", "nil", 77004},
    {"ComboBox.SetItemData('C', -1, 'dl')", "nil", 0},
    {"ComboBox.GetItemData('C', 6)", "dl", 0},
    {"ComboBox.SetItemData('C', 7, 'x')", "nil", 77004},
    {"ComboBox.SetItemData('Nope', 1, 'x')", "nil", 1100},
    {"ComboBox.DeleteItem('C', 0)", "nil", 0},
    {"ComboBox.GetItemText('C', 1)", "B1", 0},
    {"ComboBox.DeleteItem('C', -1)", "nil", 0},
    {"ComboBox.DeleteItem('C', 9)", "nil", 77004},
    {"ComboBox.GetCount('C')", "4", 0},
    {"ComboBox.SetSelected('C', 9)", "nil", 77008},
    {"ComboBox.SetSelected('C', 2)", "nil", 0},
    {"ComboBox.GetSelected('C')", "2", 0},
};

TEST(ComboBoxLibrary, EntriesBeforeTheFirstDrawingAreKept) {
  ComboPage p;
  RunScriptCases(p.lua, kItemCases);
  // No window: no event; the entries wait in the object.
  p.Cases({
      {"selected", "nil", 0},
      {"ComboBox.GetText('C')", "", 0},
      {"ComboBox.SetText('C', 'abc')", "abc", 0},
      {"ComboBox.AddItem('Sorted', 'b')", "1", 0},
      {"ComboBox.AddItem('Sorted', 'C')", "2", 0},
      {"ComboBox.AddItem('Sorted', 'a')", "1", 0},  // the window's order: case ignored
  });
  ui::Application::Ensure();
  ui::Window page;
  ASSERT_TRUE(page.CreateFrame("page", ui::WS_Visible, {0, 0, 400, 300}));
  CLumivexComboBoxObject& c = *p.objects[0];
  c.Draw(&page, nullptr, nullptr, 0);
  ASSERT_NE(c.GetComboWindow(), nullptr);
  p.Cases({
      {"ComboBox.GetCount('C')", "4", 0},
      {"ComboBox.GetSelected('C')", "2", 0},
      {"ComboBox.GetText('C')", "b2", 0},
      {"ComboBox.GetItemData('C', 1)", "data1", 0},
  });
  c.ReleaseResources();
  page.DestroyWindow();
}

TEST(ComboBoxLibrary, ActionsOnTheWindow) {
  ui::Application::Ensure();
  ComboPage p;
  ui::Window page;
  ASSERT_TRUE(page.CreateFrame("page", ui::WS_Visible, {0, 0, 400, 300}));
  for (auto* c : p.objects) c->Draw(&page, nullptr, nullptr, 0);
  RunScriptCases(p.lua, kItemCases);
  p.Cases({
      {"selected", "2", 0},  // SetSelected fires "On Select" at once
      {"ComboBox.SetSelected('C', -1)", "nil", 77008},
      {"ComboBox.GetSelected('C')", "-1", 0},
      {"selected", "2", 0},  // no event for a refused selection
      {"ComboBox.SetSelected('C', 0)", "nil", 0},
      {"selected", "1", 0},
      {"ComboBox.GetText('C')", "B1", 0},
      {"ComboBox.SetText('C', 'b2')", "b2", 0},
      {"ComboBox.GetText('C')", "b2", 0},
      {"ComboBox.AddItem('Sorted', 'b')", "1", 0},
      {"ComboBox.AddItem('Sorted', 'C')", "2", 0},
      {"ComboBox.AddItem('Sorted', 'a')", "1", 0},
      {"ComboBox.InsertItem('Sorted', 1, 'z')", "1", 0},  // inserted entries are not sorted
      {"ComboBox.DeleteItem('Sorted', 1)", "nil", 0},
      {"ComboBox.SetUpdate('C', false)", "nil", 0},
      {"ComboBox.SetUpdate('C')", "nil", 0},
      // Height is ignored; a font change rebuilds and keeps entries, data and selection.
      {"ComboBox.SetProperties('C', {Height = 300, ComboStyle = 2, LinesToDisplay = -1})", "nil", 0},
      {"ComboBox.GetProperties('C').ComboStyle", "0", 0},
      {"ComboBox.GetProperties('C').LinesToDisplay", "4", 0},
      {"ComboBox.SetProperties('C', {FontSize = 12})", "nil", 0},
      {"ComboBox.GetProperties('C').FontSize", "12", 0},
      {"ComboBox.GetCount('C')", "4", 0},
      {"ComboBox.GetSelected('C')", "2", 0},
      {"ComboBox.GetItemData('C', 1)", "data1", 0},
      {"ComboBox.ResetContent('C')", "nil", 0},
      {"ComboBox.GetCount('C')", "0", 0},
      {"ComboBox.DeleteItem('C', -1)", "nil", 77003},
  });
  for (auto* c : p.objects) c->ReleaseResources();
  page.DestroyWindow();
}

}  // namespace
}  // namespace lvx::test
