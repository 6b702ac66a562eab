// The Tree object: its record from bytes assembled field by field, its defaults, and its window
// offscreen: the nodes moving into the window on the first Draw and back when it goes (by a
// release, or because the page window went first), the stored selection's "On Select" only
// after the paint, a failed creation keeping the nodes, and storing while the window holds them.

#include <gtest/gtest.h>

#include "objects/tree/TreeObject.h"
#include "platform/ui/app/application.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LoopWaits.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

struct Rec {
  const char* text;
  int selected, expanded;
  const char* path;
  int checked;
};

ByteBuilder& Record(ByteBuilder& b, const Rec& r) {
  b.I32(1).Str(r.text).Str(std::string("d-") + r.text).I32(r.selected).I32(r.expanded).Str(r.path);
  return b.I32(-1).I32(-1).I32(r.checked);
}

// "A" with the children "A1" (selected, checked) and "A2", then "B": depth first, each node its
// marker, its record, its child flag (and child), its sibling flag (and sibling).
void NodeTree(ByteBuilder& b) {
  b.I32(1);  // the tree is not empty
  Record(b.I32(1).I32(1), {"A", 0, 1, "1", 0}).I32(1);
  Record(b.I32(1).I32(1), {"A1", 1, 0, "1.1", 1}).I32(0).I32(1);
  Record(b.I32(1).I32(1), {"A2", 0, 0, "1.2", 0}).I32(0).I32(0);
  b.I32(1);  // A's next sibling
  Record(b.I32(1).I32(1), {"B", 0, 0, "2", 0}).I32(0).I32(0);
}

std::vector<std::uint8_t> TreeRecordBytes() {
  auto b = RecordHead(12, "Tree", Rect{10, 20, 210, 170});
  b.I32(1).Str("nodes.bmp");
  // background, text, transparent colours; check boxes, lines, lines at root, buttons, label
  // editing, selection always shown, use image list, read order, reserved, border mode
  b.I32(0x00FFEE).I32(0x0000AA).I32(0xFF00FF);
  b.I32(1).I32(0).I32(0).I32(0).I32(1).I32(0).I32(1).I32(1).I32(77).I32(1);
  FontRecord(b, -15, 700, "Verdana");
  NodeTree(b);
  return b.Bytes();
}

// The nodes in tree order as "path:text" with "*" when selected, "+" expanded, "v" checked.
std::string Nodes(const CLVXDataTree& tree) {
  std::string out;
  std::vector<const CLVXDataTree::Node*> work;
  for (auto it = tree.Top().GetChildren().rbegin(); it != tree.Top().GetChildren().rend(); ++it)
    work.push_back(it->get());
  while (!work.empty()) {
    const CLVXDataTree::Node* n = work.back();
    work.pop_back();
    const CLVXTreeData& r = *n->GetData();
    out += r.m_nodeIndex.GetText() + ":" + r.m_text + (r.m_selected ? "*" : "") + (r.m_expanded ? "+" : "") +
           (r.m_checked ? "v" : "") + " ";
    for (auto it = n->GetChildren().rbegin(); it != n->GetChildren().rend(); ++it) work.push_back(it->get());
  }
  return out;
}

TEST(TreeObject, RecordFieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  ObjectHostDouble host;
  HostPage page{&host};
  CLumivexTreeObject o;
  o.SetContainer(&page);
  o.GetNodeTree().InsertDataNode(std::make_unique<CLVXTreeData>(), CLVXTreeNodeIndex("1"));  // replaced
  LoadRecord(o, TreeRecordBytes());
  EXPECT_EQ(o.GetKind(), 12);
  EXPECT_EQ(o.GetName(), "Tree");
  EXPECT_EQ(o.GetRect(), (Rect{10, 20, 210, 170}));
  EXPECT_EQ(o.m_imageListFile, "nodes.bmp");
  EXPECT_EQ(o.m_backgroundColor, 0x00FFEEu);
  EXPECT_EQ(o.m_textColor, 0x0000AAu);
  EXPECT_EQ(o.m_imageListTransColor, 0xFF00FFu);
  const int flags[] = {
      o.m_showCheckBoxes,      o.m_hasLines,     o.m_linesAtRoot, o.m_hasButtons, o.m_editLabels,
      o.m_alwaysShowSelection, o.m_useImageList, o.m_readOrder,   o.m_reserved,   o.m_borderMode};
  EXPECT_EQ(std::vector<int>(std::begin(flags), std::end(flags)),
            (std::vector<int>{1, 0, 0, 0, 1, 0, 1, 1, 77, 1}));
  EXPECT_EQ(o.m_font.m_face, "Verdana");
  EXPECT_EQ(o.m_font.m_height, -15);
  EXPECT_EQ(Nodes(o.GetNodeTree()), "1:A+ 1.1:A1*v 1.2:A2 2:B ");
  EXPECT_EQ(o.GetNodeTree().FindDataNode(CLVXTreeNodeIndex("1.2"))->GetData()->m_data, "d-A2");

  // Stored again, the same bytes.
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  o.Serialize(ar);
  EXPECT_EQ(file.Detach(), TreeRecordBytes());
}

TEST(TreeObject, AnEmptyTreeStoresItsFlagOnly) {
  CLumivexTreeObject o;
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  o.Serialize(ar);
  const std::vector<std::uint8_t> bytes = file.Detach();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(TreeObject, Defaults) {
  CLumivexTreeObject o;
  EXPECT_EQ(o.GetKind(), 12);
  EXPECT_EQ(o.GetRect(), (Rect{0, 0, 225, 115}));
  EXPECT_EQ(o.m_backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(o.m_textColor, 0u);
  EXPECT_EQ(o.m_imageListTransColor, 0xFFFFFFu);
  const int flags[] = {o.m_showCheckBoxes, o.m_hasLines,   o.m_linesAtRoot,
                       o.m_hasButtons,     o.m_editLabels, o.m_alwaysShowSelection,
                       o.m_useImageList,   o.m_borderMode};
  EXPECT_EQ(std::vector<int>(std::begin(flags), std::end(flags)), (std::vector<int>{0, 1, 1, 1, 0, 1, 0, 2}));
  EXPECT_EQ(o.m_font.m_height, PointsToFontHeight(9));
  EXPECT_TRUE(o.GetNodeTree().IsEmpty());
  std::vector<std::string> events;
  for (const auto& e : o.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events,
            (std::vector<std::string>{"On Select(string e_NodeIndex)", "On Double-Click(string e_NodeIndex)",
                                      "On Key(number e_Key, table e_Modifiers)", "On Focus()",
                                      "On EditLabel(string e_NodeIndex, string e_NewText, string e_OldText)",
                                      "On Check(string e_NodeIndex, boolean e_Checked)",
                                      "On Expanded(string e_NodeIndex, boolean e_Expanded)"}));
}

// A tree loaded from the record above on a page window, "On Select" with a script.
class TreeObjectWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
    page = std::make_unique<ui::Window>();
    ASSERT_TRUE(page->CreateFrame("page", ui::WS_Visible, Rect{0, 0, 400, 300}));
    tree.SetContainer(&hostPage);
    LoadRecord(tree, TreeRecordBytes());
    CLumivexTreeObject::AddDefaultEvents(tree.GetEvents());  // the record held "On Click" only
    tree.FindEvent("On Select")->SetScript("x = 1");
  }
  void TearDown() override {
    tree.ReleaseResources();
    if (page) page->DestroyWindow();
  }
  void Draw() {
    host.painting = true;
    tree.Draw(page.get(), nullptr, nullptr, 0);
    host.painting = false;
  }
  std::vector<std::string> Prefixes() const {
    std::vector<std::string> out;
    for (const auto& r : host.runs) out.push_back(r.owner.event + ": " + r.prefix);
    return out;
  }

  ObjectHostDouble host;
  HostPage hostPage{&host};
  std::unique_ptr<ui::Window> page;
  CLumivexTreeObject tree;
};

TEST_F(TreeObjectWindow, NodesMoveIntoTheWindowAndTheSelectionIsToldAfterThePaint) {
  Draw();
  CLVXTreeCtrl* w = tree.GetTreeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(host.scriptsDuringPaint, 0);
  EXPECT_TRUE(host.runs.empty());
  // The nodes have one home: the window; the data tree is empty until it gives them back.
  EXPECT_TRUE(tree.GetNodeTree().IsEmpty());
  EXPECT_EQ(w->GetCount(), 4);
  EXPECT_EQ(w->GetSelectedNode(), "1.1");
  EXPECT_EQ(tree.GetControlWnd(true), w);
  EXPECT_EQ(w->GetRectInParent(), (Rect{10, 20, 210, 170}));
  EXPECT_TRUE(w->IsWindowVisible());
  EXPECT_TRUE(w->GetTreeStyle().checkBoxes);
  EXPECT_FALSE(w->GetTreeStyle().hasLines);
  EXPECT_EQ(w->GetTreeStyle().border, 1);
  EXPECT_TRUE(w->GetTreeStyle().rtlReading);

  ASSERT_TRUE(PumpUntil([this] { return !host.runs.empty(); }));
  EXPECT_EQ(Prefixes(),
            (std::vector<std::string>{"On Select: local e_NodeIndex=\"1.1\";local this=\"Tree\";"}));
  // A second drawing makes nothing anew and tells nothing again.
  Draw();
  EXPECT_EQ(tree.GetTreeWindow(), w);
  PumpPast(1);
  EXPECT_EQ(host.runs.size(), 1u);
}

TEST_F(TreeObjectWindow, ASelectionGoneBeforeTheLoopComesRoundIsNotTold) {
  Draw();
  // A script (here: the program) clears the selection before the posted "On Select" is handled.
  ASSERT_EQ(tree.SetSelectedNode(CLVXTreeNodeIndex(""), false), 0);
  host.runs.clear();
  PumpPast(1);
  EXPECT_TRUE(host.runs.empty());
  // A window released before then tells nothing either.
  tree.ReleaseResources();
  ASSERT_EQ(tree.SetSelectedNode(CLVXTreeNodeIndex("2"), true), 0);
  Draw();
  tree.ReleaseResources();
  PumpPast(1);
  EXPECT_TRUE(host.runs.empty());
  EXPECT_EQ(tree.GetNodeTree().GetSelectedNode(), "2");
}

TEST_F(TreeObjectWindow, ReleaseGivesTheNodesBackWithWhatChanged) {
  Draw();
  CLVXTreeData record;
  record.m_text = "new";
  std::string path;
  ASSERT_EQ(tree.InsertNode(std::move(record), CLVXTreeNodeIndex("2"), &path), 0);
  EXPECT_EQ(path, "2");
  ASSERT_EQ(tree.RemoveNode(CLVXTreeNodeIndex("1.2")), 0);
  ASSERT_EQ(tree.SetNodeExpanded(CLVXTreeNodeIndex("1"), false, false), 0);
  tree.ReleaseResources();
  EXPECT_EQ(tree.GetTreeWindow(), nullptr);
  EXPECT_EQ(Nodes(tree.GetNodeTree()), "1:A 1.1:A1*v 2:new 3:B ");
  // And into a new window again.
  Draw();
  ASSERT_NE(tree.GetTreeWindow(), nullptr);
  EXPECT_EQ(tree.GetTreeWindow()->GetCount(), 4);
  EXPECT_TRUE(tree.GetNodeTree().IsEmpty());
}

TEST_F(TreeObjectWindow, APageWindowGoneFirstStillHandsTheNodesBack) {
  Draw();
  ASSERT_EQ(tree.SetSelectedNode(CLVXTreeNodeIndex("2"), true), 0);
  // The page window goes with its children before the object is released (as at exit).
  page->DestroyWindow();
  page.reset();
  EXPECT_EQ(tree.GetTreeWindow(), nullptr);
  EXPECT_EQ(Nodes(tree.GetNodeTree()), "1:A+ 1.1:A1v 1.2:A2 2:B* ");
  tree.ReleaseResources();
  EXPECT_EQ(Nodes(tree.GetNodeTree()), "1:A+ 1.1:A1v 1.2:A2 2:B* ");
  // A new page window gets a new tree window with the same nodes.
  page = std::make_unique<ui::Window>();
  ASSERT_TRUE(page->CreateFrame("page", ui::WS_Visible, Rect{0, 0, 400, 300}));
  Draw();
  ASSERT_NE(tree.GetTreeWindow(), nullptr);
  EXPECT_EQ(tree.GetTreeWindow()->GetSelectedNode(), "2");
}

TEST_F(TreeObjectWindow, ADeadWindowIsMadeAnewOnTheNextDraw) {
  Draw();
  ui::Window* dead = tree.GetControlWnd(false);
  // The page window goes, its object stays and is drawn on another page window.
  page->DestroyWindow();
  page = std::make_unique<ui::Window>();
  ASSERT_TRUE(page->CreateFrame("page", ui::WS_Visible, Rect{0, 0, 400, 300}));
  ASSERT_NE(dead, nullptr);
  Draw();
  ASSERT_NE(tree.GetTreeWindow(), nullptr);
  EXPECT_EQ(tree.GetTreeWindow()->GetCount(), 4);
}

TEST_F(TreeObjectWindow, StoringWhileTheWindowHoldsTheNodes) {
  Draw();
  ASSERT_EQ(tree.SetSelectedNode(CLVXTreeNodeIndex("2"), true), 0);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  tree.Serialize(ar);
  CLumivexTreeObject copy;
  LoadRecord(copy, file.Detach());
  EXPECT_EQ(Nodes(copy.GetNodeTree()), "1:A+ 1.1:A1v 1.2:A2 2:B* ");
  EXPECT_NE(tree.GetTreeWindow(), nullptr);  // the window keeps them
}

TEST_F(TreeObjectWindow, NoWindowOnAMissingPageAndTheNodesStay) {
  tree.Draw(nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(tree.GetControlWnd(false), nullptr);
  EXPECT_EQ(tree.GetNodeTree().GetCount(), 4);
  Draw();
  EXPECT_NE(tree.GetTreeWindow(), nullptr);
}

TEST_F(TreeObjectWindow, FlagsReachTheWindowAndResizesMoveIt) {
  tree.SetVisible(false);
  tree.SetEnabled(false);
  Draw();
  CLVXTreeCtrl* w = tree.GetTreeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsWindowVisible());
  EXPECT_FALSE(w->IsWindowEnabled());
  tree.SetVisible(true);
  tree.SetEnabled(true);
  EXPECT_TRUE(w->IsWindowVisible());
  EXPECT_TRUE(w->IsWindowEnabled());
  tree.SetRect(Rect{30, 40, 130, 140});
  Draw();
  EXPECT_EQ(w->GetRectInParent(), (Rect{30, 40, 130, 140}));
}

}  // namespace
}  // namespace lvx::test
