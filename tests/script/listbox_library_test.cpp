// "ListBox": every action through tables of Lua cases on a page holding list boxes, with and
// without their windows; the index, nil and code rules; events fired by script.

#include <gtest/gtest.h>

#include "core/document/ProjectData.h"
#include "objects/forms/ListBoxObject.h"
#include "platform/ui/app/application.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

// Fixture with one open page and its list boxes, built anew for each test so that items and Lua
// counters start empty. No list window exists until a test draws an object.
struct ListBoxPage : ScriptPage {
  // The lists are fully set up before the page is opened; the order of names here fixes the
  // indexes used below and in the tests.
  ListBoxPage() {
    for (const char* name : {"L", "Sorted", "Multi"}) {
      auto* list = Add<CLumivexListBoxObject>(name, {10, 10, 200, 100});
      // The counters are Lua globals that stay nil until the first event, so a case expecting
      // "nil" for selects or checks proves that no handler has run.
      list->FindEvent("On Select")->SetScript("selects = (selects or 0) + 1");
      list->FindEvent("On Check")->SetScript("checks = (checks or 0) + 1");
      objects.push_back(list);
    }
    // Index 1 is "Sorted" and index 2 is "Multi"; "L" at index 0 keeps the defaults and serves as
    // the plain, single-selection list.
    objects[1]->m_sort = 1;
    objects[2]->m_multipleSelection = 1;
    Open();
  }
  // Takes an expression, not a statement, because "return " is put in front of it. Only the first
  // result is handed back, and a Lua error becomes text beginning with "error: " instead of
  // stopping the test.
  std::string Eval(const std::string& code) {
    const LuaResult r = lua.Eval("return " + code);
    return r.ok ? r[0] : "error: " + r.error;
  }
  // Plain pointers in creation order; the vector does not delete what they point to.
  std::vector<CLumivexListBoxObject*> objects;
};

// Nothing is drawn here, so the answers come from the object's own items. Script indexes start at
// 1, and -1 stands for the last item when reading or setting text, the end when inserting and
// every item when deleting.
TEST(ListBoxLibrary, ItemsWithoutAWindow) {
  ListBoxPage p;
  // Each row gives an expression, its result as text and the expected error code. Rows share one
  // list, so their order matters: after 'zero' goes in front of three items and 'last' behind them
  // the count is 5, which makes 6 a refused position.
  p.Cases({
      {"ListBox.GetCount('L')", "0", 0},
      {"ListBox.AddItem('L', 'one')", "1", 0},
      {"ListBox.AddItem('L', 'two', 'd2', 1)", "2", 0},
      {"ListBox.AddItem('L', 3, 'd3', nil)", "3", 0},  // a number is a text; nil number is 0
      {"ListBox.GetItemCheck('L', 3)", "0", 0},
      {"ListBox.GetCount('L')", "3", 0},
      {"ListBox.GetItemText('L', -1)", "3", 0},
      {"ListBox.GetItemText('L', 0)", "", 1702},
      {"ListBox.GetItemText('L', 4)", "", 1702},
      {"ListBox.GetItemData('L', 2)", "d2", 0},
      {"ListBox.GetItemData('L', 0)", "", 1702},
      {"ListBox.GetItemCheck('L', 2)", "1", 0},
      {"ListBox.GetItemCheck('L', 0)", "-1", 1702},
      {"ListBox.IsItemSelected('L', 1)", "false", 0},
      {"ListBox.IsItemSelected('L', 9)", "false", 1702},
      {"ListBox.InsertItem('L', 1, 'zero')", "1", 0},
      {"ListBox.InsertItem('L', -1, 'last', 'x', 2)", "5", 0},
      {"ListBox.InsertItem('L', 6, 'x')", "-1", 1701},  // count + 1
      {"ListBox.InsertItem('L', 0, 'x')", "-1", 1701},
      {"ListBox.GetItemText('L', 1)", "zero", 0},
      {"ListBox.SetItemText('L', -1, 'LAST')", "nil", 0},
      {"ListBox.GetItemText('L', 5)", "LAST", 0},
      {"ListBox.SetItemText('L', 0, 'x')", "nil", 1702},
      {"ListBox.SetItemData('L', 1, 'dz')", "nil", 0},
      {"ListBox.GetItemData('L', 1)", "dz", 0},
      {"ListBox.SetItemData('L', 7, 'dz')", "nil", 1702},
      {"ListBox.DeleteItem('L', 1)", "nil", 0},
      {"ListBox.GetItemText('L', 1)", "one", 0},
      {"ListBox.DeleteItem('L', 0)", "nil", 1702},
      {"ListBox.GetCount('L')", "4", 0},
      {"ListBox.DeleteItem('L', -1)", "nil", 0},  // every item
      {"ListBox.GetCount('L')", "0", 0},
      {"ListBox.InsertItem('L', 1, 'x')", "-1", 1701},  // no position 1 in an empty list
      {"ListBox.InsertItem('L', -1, 'x')", "1", 0},
      // A missing object.
      {"ListBox.GetCount('Nope')", "-1", 1100},
      {"ListBox.AddItem('Nope', 'a')", "-1", 1100},
      {"ListBox.GetItemText('Nope', 1)", "", 1100},
      {"ListBox.GetSelected('Nope')", "nil", 1100},
      {"ListBox.GetType('Nope')", "-1", 1100},
      {"ListBox.GetProperties('Nope')", "nil", 1100},
  });
}

// The list grows from b to a,b, then B,a,b, then B,a,b,b, and c lands at 5. Ordering tells upper
// from lower case while searching does not, which is why a search for 'b' from -1 stops at item 1.
TEST(ListBoxLibrary, SortedAddingAndFinding) {
  ListBoxPage p;
  // In FindItem the second argument is the item to start after and the third picks what is
  // compared: 0 finds by text, 1 by data. A start equal to the count is valid but leaves nothing
  // to search, so it gives -1 with code 0, whereas 0 or count + 1 gives 1702.
  p.Cases({
      {"ListBox.AddItem('Sorted', 'b')", "1", 0},
      {"ListBox.AddItem('Sorted', 'a')", "1", 0},
      {"ListBox.AddItem('Sorted', 'B')", "1", 0},  // upper case before lower case
      {"ListBox.AddItem('Sorted', 'b', 'second b')", "4", 0},  // after the equal text
      {"ListBox.InsertItem('Sorted', 1, 'c')", "5", 0},        // the index is ignored
      {"ListBox.GetItemData('Sorted', 4)", "second b", 0},
      {"ListBox.FindItem('Sorted', -1, 0, 'b')", "1", 0},  // "B": case is ignored
      {"ListBox.FindItem('Sorted', 1, 0, 'b')", "3", 0},   // begins after item 1
      {"ListBox.FindItem('Sorted', -1, 1, 'second*')", "4", 0},
      {"ListBox.FindItem('Sorted', -1, 2, 'SECOND ?')", "4", 0},
      {"ListBox.FindItem('Sorted', -1, 3, '*')", "-1", 0},
      {"ListBox.FindItem('Sorted', 5, 0, '*')", "-1", 0},  // start at the count
      {"ListBox.FindItem('Sorted', 0, 0, '*')", "-1", 1702},
      {"ListBox.FindItem('Sorted', 6, 0, '*')", "-1", 1702},
      {"ListBox.FindItem('Sorted', -1, 0, 'zz')", "-1", 0},
  });
}

TEST(ListBoxLibrary, SelectionAndChecks) {
  ListBoxPage p;
  // Both lists get i0, i1 and i2. The result of Eval is dropped here, so a failed add would only
  // show in the cases that follow.
  for (const char* list : {"L", "Multi"})
    for (int i = 0; i < 3; ++i) p.Eval(std::string("ListBox.AddItem('") + list + "', 'i" + std::to_string(i) + "')");
  // Special indexes differ by action: -1 selects or deselects every item of "Multi", but for
  // SetItemCheck -1 is the last item and -2 is every item. Checks and selection are kept apart, so
  // the checks on "L" do not depend on item 2 being selected.
  p.Cases({
      {"ListBox.GetSelected('L')", "nil", 0},  // nil, not an empty table
      {"ListBox.SelectItem('L', 1)", "nil", 0},
      {"ListBox.SelectItem('L', 2)", "nil", 0},  // single selection: 1 loses its flag
      {"table.concat(ListBox.GetSelected('L'), ',')", "2", 0},
      {"ListBox.SelectItem('L', 0)", "nil", 1702},
      {"ListBox.SelectItem('Multi', 1)", "nil", 0},
      {"ListBox.SelectItem('Multi', 3)", "nil", 0},
      {"table.concat(ListBox.GetSelected('Multi'), ',')", "1,3", 0},
      {"ListBox.SelectItem('Multi', -1)", "nil", 0},
      {"ListBox.GetSelectedCount('Multi')", "3", 0},
      {"ListBox.DeselectItem('Multi', 2)", "nil", 0},
      {"ListBox.IsItemSelected('Multi', 2)", "false", 0},
      {"ListBox.DeselectItem('Multi', -1)", "nil", 0},
      {"ListBox.GetSelectedCount('Multi')", "0", 0},
      {"ListBox.DeselectItem('Multi', 4)", "nil", 1702},
      {"ListBox.SetItemCheck('L', 3, 3)", "nil", 1704},  // checked after the index
      {"ListBox.SetItemCheck('L', 0, 3)", "nil", 1702},
      {"ListBox.GetCheckedCount('L')", "0", 0},
      {"ListBox.SetItemCheck('L', -1, 1)", "nil", 0},  // the last item
      {"table.concat(ListBox.GetChecked('L'), ',')", "3", 0},
      {"table.concat(ListBox.GetChecked('L', 5), ',')", "3", 0},  // out of range counts as 1
      {"ListBox.GetChecked('L', 2)", "nil", 0},
      {"ListBox.SetItemCheck('L', -2, 2)", "nil", 0},  // every item
      {"ListBox.GetCheckedCount('L', 2)", "3", 0},
      {"ListBox.GetCheckedCount('L', nil)", "0", 0},  // nil counts as 0: no item unchecked
      {"selects", "nil", 0},  // no window: no events
      {"ListBox.GetCheckedCount('Nope')", "-1", 1100},
  });
}

// Two kinds of failure are told apart: a value out of range, such as type 2, returns normally and
// leaves a code, while a missing or wrongly typed argument raises a Lua error.
TEST(ListBoxLibrary, TypesUpdateAndArgumentErrors) {
  ListBoxPage p;
  p.Cases({
      {"ListBox.GetType('L')", "0", 0},
      {"ListBox.SetType('L', 2)", "nil", 1703},
      {"ListBox.SetType('L', 0)", "nil", 0},
      {"ListBox.SetType('L', 1)", "nil", 0},
      {"ListBox.GetType('L')", "1", 0},
      {"ListBox.SetUpdate('L', false)", "nil", 0},
      {"ListBox.SetUpdate('L')", "nil", 0},
  });
  // Numbers in the messages count from 1 with the object name as argument 1. A nil is refused for
  // the data string in argument 3, although AddItem accepts nil for the number after it.
  struct Bad {
    const char* call;
    const char* message;
  } bad[] = {
      {"ListBox.AddItem('L')", "2 arguments required."},
      {"ListBox.AddItem('L', 'a', nil)", "Argument 3 must be of type string."},
      {"ListBox.InsertItem('L', 'x', 'a')", "Argument 2 must be of type number."},
      {"ListBox.SetUpdate('L', 1)", "Argument 2 must be of type boolean."},
      {"ListBox.SetProperties('L', 5)", "Argument 2 must be of type table."},
  };
  for (const Bad& b : bad) EXPECT_TRUE(Raises(p.lua, std::string("return ") + b.call, b.message));
}

TEST(ListBoxLibrary, WindowFollowsTheListAndScriptChangesFireTheEvents) {
  ui::Application::Ensure();
  ListBoxPage p;
  ui::Window page;
  ASSERT_TRUE(page.CreateFrame("page", ui::WS_Visible, {0, 0, 400, 300}));
  CLumivexListBoxObject& l = *p.objects[0];
  // Drawing gives the object its list window. The check after it must stop the test on failure,
  // since the lines below use that window without testing it again.
  l.Draw(&page, nullptr, nullptr, 0);
  ASSERT_NE(l.GetListWindow(), nullptr);
  p.Cases({
      {"ListBox.AddItem('L', 'a')", "1", 0},
      {"ListBox.AddItem('L', 'b')", "2", 0},
      {"ListBox.InsertItem('L', 1, 'first')", "1", 0},
      {"ListBox.SetUpdate('L', false)", "nil", 0},
      {"ListBox.AddItem('L', 'hidden')", "4", 0},
      {"ListBox.GetCount('L')", "4", 0},
  });
  // The object already holds 4 items while the window still shows the 3 added before updating was
  // switched off.
  EXPECT_EQ(l.GetListWindow()->GetCount(), 3);  // shown only after SetUpdate(true)
  p.Cases({{"ListBox.SetUpdate('L', true)", "nil", 0}});
  // Window rows count from 0 and script items from 1, so item 4 is row 3. The order is first, a,
  // b, hidden.
  ASSERT_EQ(l.GetListWindow()->GetCount(), 4);
  EXPECT_EQ(l.GetListWindow()->GetText(0), "first");
  EXPECT_EQ(l.GetListWindow()->GetText(3), "hidden");

  // These rows follow one list through a change of type: the check set on item 1 while the list is
  // plain is stored silently and survives SetType, so checking item 2 afterwards fires one event
  // but brings the checked count to 2.
  p.Cases({
      {"ListBox.SelectItem('L', -1)", "nil", 0},
      // The window shows one selected and reports back: only the last item keeps its flag.
      {"table.concat(ListBox.GetSelected('L'), ',')", "4", 0},
      {"selects", "1", 0},
      {"ListBox.DeselectItem('L', 4)", "nil", 0},
      {"selects", "1", 0},  // deselecting fires nothing
      {"ListBox.SetItemCheck('L', 1, 1)", "nil", 0},
      {"checks", "nil", 0},  // a plain list has no checks to report
      {"ListBox.SetType('L', 1)", "nil", 0},
      {"ListBox.SetItemCheck('L', 2, 1)", "nil", 0},
      {"checks", "1", 0},
      {"ListBox.GetCheckedCount('L')", "2", 0},
  });
  // The window is asked for again after SetType, and the cast proves that it is now a check list.
  // Row 0 shows the check stored before the change, row 1 the one set after it.
  auto* check = dynamic_cast<CLVXCheckListBox*>(l.GetListWindow());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetCheck(0), 1);
  EXPECT_EQ(check->GetCheck(1), 1);

  // Properties: a rebuild keeps the items; ListBoxType changes the answer at once.
  p.Cases({
      {"ListBox.GetProperties('L').FontName", "Arial", 0},
      {"ListBox.GetProperties('L').ListBoxType", "1", 0},
      {"ListBox.GetProperties('L').Border", "2", 0},
      {"ListBox.GetProperties('L').WindowHandle ~= 0", "true", 0},
      {"ListBox.SetProperties('L', {Border = 7, ListBoxType = 0, Sort = true})", "nil", 0},
      {"ListBox.GetProperties('L').Border", "2", 0},
      {"ListBox.GetType('L')", "0", 0},
      {"ListBox.GetProperties('L').Sort", "true", 0},
      {"ListBox.GetSelectedCount('L')", "0", 0},  // sorting drops the selection
      {"table.concat({ListBox.GetItemText('L', 1), ListBox.GetItemText('L', 4)}, ',')", "a,hidden", 0},
      {"ListBox.SetProperties('L', {FontSize = 12, Width = 150})", "nil", 0},
      {"ListBox.GetProperties('L').FontSize", "12", 0},
      {"ListBox.GetProperties('L').Width", "150", 0},
      {"ListBox.GetCount('L')", "4", 0},
  });
  // The object lets go of its resources while the page window it was drawn on still exists; the
  // page is destroyed last.
  l.ReleaseResources();
  page.DestroyWindow();
}

}  // namespace
}  // namespace lvx::test
