// "Tree": every action through tables of Lua cases on a page holding trees, once without the
// trees' windows and once with them shown offscreen, with the same answers on both roads; the
// hostile node paths; what differs by road (EnsureVisible, events); the property table; the
// argument errors.

#include <gtest/gtest.h>

#include "core/document/ProjectData.h"
#include "objects/tree/TreeObject.h"
#include "platform/ui/app/application.h"
#include "tests/script/script_cases.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

// A page with the trees "T" and "C" (check boxes); with `shown`, both drawn on a page window.
struct TreePage : ScriptPage {
  explicit TreePage(bool shown) {
    for (const char* name : {"T", "C"}) {
      auto* tree = Add<CLumivexTreeObject>(name, {10, 10, 200, 150});
      tree->FindEvent("On Select")->SetScript("selects = (selects or '') .. '[' .. e_NodeIndex .. ']'");
      objects.push_back(tree);
    }
    objects[1]->m_showCheckBoxes = 1;
    Open();
    if (shown) {
      EXPECT_TRUE(window.CreateFrame("page", ui::WS_Visible, {0, 0, 400, 300}));
      for (auto* o : objects) {
        o->Draw(&window, nullptr, nullptr, 0);
        EXPECT_NE(o->GetTreeWindow(), nullptr);
      }
    }
  }
  ~TreePage() {
    for (auto* o : objects) o->ReleaseResources();
    if (window.IsWindow()) window.DestroyWindow();
  }

  ui::Window window;
  std::vector<CLumivexTreeObject*> objects;
};

// The node actions, the same answers with and without the window.
const ScriptCase kNodeCases[] = {
    {"Tree.GetChildCount('T', '0')", "0", 0},
    {"Tree.GetChildren('T', '0')", "nil", 0},
    {"Tree.RemoveNode('T', '0')", "nil", 0},  // an empty tree too
    {"Tree.GetSelectedNode('T')", "", 0},
    // Into an empty tree: one part goes first, a deeper place has no parent.
    {"Tree.InsertNode('T', '2.1', {Text = 'x'})", "", 3400},
    {"Tree.InsertNode('T', '3', {Text = 'A'})", "1", 0},
    {"Tree.InsertNode('T', '2', {Text = 'B', Data = 'b'})", "2", 0},
    {"Tree.InsertNode('T', '1', {Text = 'Z'})", "1", 0},  // before the first: A and B move on
    {"Tree.GetNode('T', '2').Text", "A", 0},
    {"Tree.GetNode('T', '3').NodeIndex", "3", 0},
    {"Tree.InsertNode('T', '2.5', {Text = 'A1'})", "2.1", 0},
    {"Tree.InsertNode('T', '2.1.1.1', {Text = 'x'})", "", 3400},
    {"Tree.InsertNode('T', '2.7', {Text = 'A2', NodeIndex = '9'})", "2.2", 0},  // its NodeIndex names nothing
    // One level below the end of a list: appended to the list.
    {"Tree.InsertNode('T', '2.3.2', {Text = 'A3'})", "2.3", 0},
    {"Tree.InsertNode('T', 2.3, {Text = 'A2b'})", "2.3", 0},  // a number is a path text; A3 goes to 2.4
    {"Tree.GetNode('T', '2.4').Text", "A3", 0},
    {"Tree.GetChildCount('T', '2')", "4", 0},
    {"Tree.GetChildCount('T', '0')", "3", 0},
    {"Tree.GetChildCount('T', '3')", "0", 0},
    {"Tree.GetChildCount('T', '9')", "-1", 3400},
    // A node without children gives nil and 0 on both roads; a missing one 3400.
    {"Tree.GetChildren('T', '3')", "nil", 0},
    {"Tree.GetChildren('T', '7')", "nil", 3400},
    {"#Tree.GetChildren('T', '2')", "4", 0},
    {"Tree.GetChildren('T', '2')[2].NodeIndex", "2.2", 0},
    {"#Tree.GetChildren('T', '0')", "3", 0},
    // Paths that name no node: empty, zero, negative, empty parts, letters, huge parts (which
    // never wrap round to a small position).
    {"Tree.GetNode('T', '')", "nil", 3400},
    {"Tree.GetNode('T', '0')", "nil", 3400},
    {"Tree.GetNode('T', '-1')", "nil", 3400},
    {"Tree.GetNode('T', '2..1')", "nil", 3400},
    {"Tree.GetNode('T', '.2')", "nil", 3400},
    {"Tree.GetNode('T', 'x')", "nil", 3400},
    {"Tree.GetNode('T', '4294967298')", "nil", 3400},
    {"Tree.GetNode('T', '2.4294967297')", "nil", 3400},
    {"Tree.GetNode('T', string.rep('1.', 300) .. '1')", "nil", 3400},
    {"Tree.InsertNode('T', '0', {Text = 'x'})", "", 3400},
    {"Tree.InsertNode('T', '-3', {Text = 'x'})", "", 3400},
    {"Tree.InsertNode('T', '', {Text = 'x'})", "", 3400},
    {"Tree.InsertNode('T', '1.x', {Text = 'x'})", "", 3400},
    {"Tree.InsertNode('T', '99999999999999999999', {Text = 'Last'})", "4", 0},  // after the last
    {"Tree.RemoveNode('T', '4')", "nil", 0},
    {"Tree.GetChildCount('T', '0')", "3", 0},
    // A node's table.
    {"Tree.GetNode('T', '3').Data", "b", 0},
    {"Tree.GetNode('T', '3').Selected", "false", 0},
    {"Tree.GetNode('T', '3').Expanded", "false", 0},
    {"Tree.GetNode('T', '3').Checked", "false", 0},
    {"Tree.GetNode('T', '3').ImageIndex", "-1", 0},
    {"Tree.GetNode('T', '3').SelectedImageIndex", "-1", 0},
    // Changing a node: the path stays its place; a tick needs check boxes.
    {"Tree.SetNode('T', '3', {Text = 'B2', NodeIndex = '1', ImageIndex = 2, Checked = true, Data = 7})",
     "nil", 0},
    {"Tree.GetNode('T', '3').Text", "B2", 0},
    {"Tree.GetNode('T', '3').Data", "7", 0},
    {"Tree.GetNode('T', '3').NodeIndex", "3", 0},
    {"Tree.GetNode('T', '3').Checked", "false", 0},
    {"Tree.GetNode('T', '3').ImageIndex", "2", 0},
    {"Tree.GetNode('T', '1').Text", "Z", 0},
    {"Tree.SetNode('T', '3', {Selected = 1, Expanded = 'yes'})", "nil", 0},  // wrong types are ignored
    {"Tree.GetSelectedNode('T')", "", 0},
    {"Tree.SetNode('T', '8', {})", "nil", 3400},
    // Selection: one at a time.
    {"Tree.SetSelectedNode('T', '')", "nil", 3400},  // nothing was selected
    {"Tree.SetSelectedNode('T', '2.1')", "nil", 0},
    {"Tree.SetSelectedNode('T', '3')", "nil", 0},
    {"Tree.GetSelectedNode('T')", "3", 0},
    {"Tree.GetNode('T', '2.1').Selected", "false", 0},
    {"Tree.GetNode('T', '3').Selected", "true", 0},
    {"Tree.SetSelectedNode('T', '9')", "nil", 3400},
    {"Tree.GetSelectedNode('T')", "3", 0},
    {"Tree.SetNode('T', '1', {Selected = true})", "nil", 0},
    {"Tree.GetSelectedNode('T')", "1", 0},
    {"Tree.GetNode('T', '3').Selected", "false", 0},
    {"Tree.SetSelectedNode('T', '')", "nil", 0},
    {"Tree.GetSelectedNode('T')", "", 0},
    // Expanding and collapsing, with and without the descendants.
    {"Tree.InsertNode('T', '2.1.1', {Text = 'deep'})", "2.1.1", 0},
    {"Tree.InsertNode('T', '2.1.1.1', {Text = 'deeper'})", "2.1.1.1", 0},
    {"Tree.ExpandNode('T', '2')", "nil", 0},
    {"Tree.GetNode('T', '2').Expanded", "true", 0},
    {"Tree.GetNode('T', '2.1').Expanded", "false", 0},
    {"Tree.ExpandNode('T', '2', true)", "nil", 0},
    {"Tree.GetNode('T', '2.1').Expanded", "true", 0},
    {"Tree.GetNode('T', '2.1.1').Expanded", "true", 0},
    {"Tree.CollapseNode('T', '2', nil)", "nil", 0},
    {"Tree.GetNode('T', '2').Expanded", "false", 0},
    {"Tree.GetNode('T', '2.1').Expanded", "true", 0},
    {"Tree.CollapseNode('T', '2', true)", "nil", 0},
    {"Tree.GetNode('T', '2.1.1').Expanded", "false", 0},
    {"Tree.ExpandNode('T', '7')", "nil", 3400},
    {"Tree.CollapseNode('T', '')", "nil", 3400},
    // Searching in tree order below a start; case matters.
    {"Tree.FindNodeByText('T', '0', 'A2')", "2.2", 0},
    {"Tree.FindNodeByText('T', '0', 'a2')", "", 3400},
    {"Tree.FindNodeByText('T', '0', 'deeper')", "2.1.1.1", 0},
    {"Tree.FindNodeByText('T', '2.1', 'deeper')", "2.1.1.1", 0},
    {"Tree.FindNodeByText('T', '2.1', 'A1')", "", 3400},  // the start itself is not searched
    {"Tree.FindNodeByText('T', '3', 'deep')", "", 3400},
    {"Tree.FindNodeByText('T', '9', 'A')", "", 3400},
    {"Tree.FindNodeByData('T', '0', '7')", "3", 0},
    {"Tree.FindNodeByData('T', '0', 'b')", "", 3400},
    // Removing: later siblings move up with their descendants.
    {"Tree.RemoveNode('T', '1')", "nil", 0},
    {"Tree.GetNode('T', '1.1.1.1').Text", "deeper", 0},
    {"Tree.GetNode('T', '2').Text", "B2", 0},
    {"Tree.RemoveNode('T', '1.1.1.1')", "nil", 0},
    {"Tree.GetChildCount('T', '1.1.1')", "0", 0},
    {"Tree.RemoveNode('T', '5')", "nil", 3400},
    {"Tree.GetChildCount('T', '0')", "2", 0},
    {"Tree.RemoveNode('T', '0')", "nil", 0},
    {"Tree.GetChildCount('T', '0')", "0", 0},
    // Check boxes keep the tick.
    {"Tree.InsertNode('C', '1', {Text = 'c', Checked = true})", "1", 0},
    {"Tree.GetNode('C', '1').Checked", "true", 0},
    {"Tree.SetNode('C', '1', {Checked = false})", "nil", 0},
    {"Tree.GetNode('C', '1').Checked", "false", 0},
    // A missing object: the neutral results and 1100.
    {"Tree.InsertNode('Nope', '1', {})", "", 1100},
    {"Tree.RemoveNode('Nope', '1')", "nil", 1100},
    {"Tree.GetChildCount('Nope', '0')", "-1", 1100},
    {"Tree.GetChildren('Nope', '0')", "nil", 1100},
    {"Tree.GetNode('Nope', '1')", "nil", 1100},
    {"Tree.SetNode('Nope', '1', {})", "nil", 1100},
    {"Tree.GetSelectedNode('Nope')", "", 1100},
    {"Tree.SetSelectedNode('Nope', '1')", "nil", 1100},
    {"Tree.ExpandNode('Nope', '1')", "nil", 1100},
    {"Tree.CollapseNode('Nope', '1', true)", "nil", 1100},
    {"Tree.FindNodeByText('Nope', '0', 'a')", "", 1100},
    {"Tree.FindNodeByData('Nope', '0', 'a')", "", 1100},
    {"Tree.EnsureVisible('Nope', '1')", "1", 1100},
    {"Tree.GetProperties('Nope')", "nil", 1100},
    {"Tree.SetProperties('Nope', {})", "nil", 1100},
};

TEST(TreeLibrary, NodeActionsGiveTheSameAnswersWithAndWithoutTheWindow) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "with the window" : "without the window");
    TreePage p(shown);
    RunScriptCases(p.lua, kNodeCases);
    EXPECT_EQ(p.objects[0]->GetTreeWindow() != nullptr, shown);
  }
}

TEST(TreeLibrary, EnsureVisibleNeedsTheWindow) {
  TreePage hidden(false);
  hidden.Cases({
      {"Tree.InsertNode('T', '1', {Text = 'a'})", "1", 0},
      {"Tree.InsertNode('T', '1.1', {Text = 'b'})", "1.1", 0},
      {"Tree.EnsureVisible('T', '1.1')", "1.1", 3403},
      {"Tree.EnsureVisible('T', 'nothing')", "nothing", 3403},
      {"Tree.GetNode('T', '1').Expanded", "false", 0},
  });
  TreePage shown(true);
  shown.Cases({
      {"Tree.InsertNode('T', '1', {Text = 'a'})", "1", 0},
      {"Tree.InsertNode('T', '1.1', {Text = 'b'})", "1.1", 0},
      {"Tree.EnsureVisible('T', '1.1')", "1.1", 0},
      {"Tree.GetNode('T', '1').Expanded", "true", 0},  // its parent opened to show it
      {"Tree.EnsureVisible('T', '3')", "3", 3400},
  });
}

TEST(TreeLibrary, SelectingFiresOnSelectOnlyWithTheWindow) {
  TreePage p(false);
  p.Cases({
      {"Tree.InsertNode('T', '1', {Text = 'a'})", "1", 0},
      {"Tree.InsertNode('T', '2', {Text = 'b', Selected = true})", "2", 0},
      {"Tree.SetSelectedNode('T', '1')", "nil", 0},
      {"selects", "nil", 0},
  });
  // The window made later selects the node, and tells it once the paint is over.
  ui::Window page;
  ASSERT_TRUE(page.CreateFrame("page", ui::WS_Visible, {0, 0, 400, 300}));
  p.objects[0]->Draw(&page, nullptr, nullptr, 0);
  p.Cases({{"selects", "nil", 0}});
  ASSERT_TRUE(
      PumpUntil([&] { return p.lua.Eval("return selects").ok && p.lua.Eval("return selects")[0] != "nil"; }));
  p.Cases({
      {"selects", "[1]", 0},
      {"Tree.SetSelectedNode('T', '2')", "nil", 0},
      {"selects", "[1][2]", 0},
      {"Tree.InsertNode('T', '1', {Text = 'c', Selected = true})", "1", 0},
      {"selects", "[1][2][1]", 0},
      {"Tree.SetNode('T', '3', {Selected = true})", "nil", 0},
      {"selects", "[1][2][1][3]", 0},
      {"Tree.SetSelectedNode('T', '')", "nil", 0},
      {"selects", "[1][2][1][3][]", 0},
  });
  p.objects[0]->ReleaseResources();
  page.DestroyWindow();
}

TEST(TreeLibrary, PropertiesAndRebuild) {
  TreePage p(true);
  p.Cases({
      {"Tree.InsertNode('T', '1', {Text = 'kept'})", "1", 0},
      {"Tree.GetProperties('T').ShowCheckBoxes", "false", 0},
      {"Tree.GetProperties('C').ShowCheckBoxes", "true", 0},
      {"Tree.GetProperties('T').HasLines", "true", 0},
      {"Tree.GetProperties('T').LinesAtRoot", "true", 0},
      {"Tree.GetProperties('T').HasButtons", "true", 0},
      {"Tree.GetProperties('T').EditLabels", "false", 0},
      {"Tree.GetProperties('T').AlwaysShowSelection", "true", 0},
      {"Tree.GetProperties('T').UseImageList", "false", 0},
      {"Tree.GetProperties('T').ImageList", "", 0},
      {"Tree.GetProperties('T').BackgroundColor", "16777215", 0},
      {"Tree.GetProperties('T').TextColor", "0", 0},
      {"Tree.GetProperties('T').ImageListTransColor", "16777215", 0},
      {"Tree.GetProperties('T').BorderMode", "2", 0},
      {"Tree.GetProperties('T').ReadOrder", "0", 0},
      {"Tree.GetProperties('T').FontSize", "9", 0},
      {"Tree.GetProperties('T').Height", "140", 0},
      {"Tree.GetProperties('T').WindowHandle ~= 0", "true", 0},
      {"Tree.SetProperties('T', {BorderMode = 3, HasLines = 0, TextColor = 'red'})", "nil", 0},
      {"Tree.GetProperties('T').BorderMode", "2", 0},
      {"Tree.GetProperties('T').HasLines", "true", 0},
      {"Tree.SetProperties('T', {ReadOrder = 5})", "nil", 0},
      {"Tree.GetProperties('T').ReadOrder", "5", 0},
      {"Tree.SetProperties('T', {ReadOrder = 0, BorderMode = 0, HasLines = false, EditLabels = true, "
       "ImageList = 'pics/nodes.bmp', UseImageList = true, ImageListTransColor = -1, FontName = ''})",
       "nil", 0},
      {"Tree.GetProperties('T').ReadOrder", "0", 0},
      {"Tree.GetProperties('T').BorderMode", "0", 0},
      {"Tree.GetProperties('T').HasLines", "false", 0},
      {"Tree.GetProperties('T').EditLabels", "true", 0},
      {"Tree.GetProperties('T').ImageList:gsub('\\\\', '/'):match('pics/nodes.bmp$') ~= nil", "true", 0},
      {"Tree.GetProperties('T').ImageListTransColor", "4294967295", 0},
      {"Tree.GetProperties('T').FontName", "Arial", 0},
      // The window was made anew from the settings; the nodes came through.
      {"Tree.GetNode('T', '1').Text", "kept", 0},
  });
  CLumivexTreeObject& t = *p.objects[0];
  EXPECT_EQ(t.m_imageListFile, "pics/nodes.bmp");  // stored as given
  EXPECT_EQ(t.GetTreeWindow(), nullptr);
  t.Draw(&p.window, nullptr, nullptr, 0);
  ASSERT_NE(t.GetTreeWindow(), nullptr);
  EXPECT_FALSE(t.GetTreeWindow()->GetTreeStyle().hasLines);
  EXPECT_EQ(t.GetTreeWindow()->GetTreeStyle().border, 0);
  p.Cases({{"Tree.GetNode('T', '1').Text", "kept", 0}});
}

TEST(TreeLibrary, ArgumentErrors) {
  TreePage p(false);
  struct Bad {
    const char* call;
    const char* message;
  } bad[] = {
      {"Tree.InsertNode('T', '1')", "3 arguments required."},
      {"Tree.InsertNode('T', '1', 5)", "Argument 3 must be of type table."},
      {"Tree.InsertNode('T', {}, {})", "Argument 2 must be of type string."},
      {"Tree.SetNode('T', '1', 'x')", "Argument 3 must be of type table."},
      {"Tree.GetNode('T')", "2 arguments required."},
      {"Tree.RemoveNode('T', nil)", "Argument 2 must be of type string."},
      {"Tree.ExpandNode('T', '1', 1)", "Argument 3 must be of type boolean."},
      {"Tree.CollapseNode('T', '1', 'yes')", "Argument 3 must be of type boolean."},
      {"Tree.FindNodeByText('T', '0')", "3 arguments required."},
      {"Tree.GetSelectedNode()", "1 arguments required."},
      {"Tree.SetProperties('T', 5)", "Argument 2 must be of type table."},
  };
  for (const Bad& b : bad) EXPECT_TRUE(Raises(p.lua, std::string("return ") + b.call, b.message));
}

}  // namespace
}  // namespace lvx::test
