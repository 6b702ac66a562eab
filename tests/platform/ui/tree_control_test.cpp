// The tree control alone, offscreen: its structure and handles, a long fill seen whole by every
// operation, the notifications of the user's input and of the program's operations in order,
// label editing with refusals, hit tests, and the pixels of a drawn tree.

#include "platform/ui/controls/tree_control.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::TreeItem;

std::string PartName(ui::UINT flags) {
  switch (flags) {
    case ui::TVHT_NOWHERE:
      return "nowhere";
    case ui::TVHT_ONITEMICON:
      return "icon";
    case ui::TVHT_ONITEMLABEL:
      return "label";
    case ui::TVHT_ONITEMINDENT:
      return "indent";
    case ui::TVHT_ONITEMBUTTON:
      return "button";
    case ui::TVHT_ONITEMRIGHT:
      return "right";
    case ui::TVHT_ONITEMSTATEICON:
      return "check";
    default:
      return "outside";
  }
}

// Logs every notification as a line.
class RecordingTree : public ui::TreeControl {
 public:
  std::vector<std::string> log;
  bool refuseBegin = false;
  bool refuseEnd = false;

  std::string Name(TreeItem i) const { return i == ui::kTreeTop ? "-" : GetItemText(i); }
  std::string Log() const {
    std::string s;
    for (const auto& l : log) s += l + "|";
    return s;
  }

 protected:
  void OnSelChanged(TreeItem old, TreeItem now, bool byUser) override {
    log.push_back("select " + Name(old) + ">" + Name(now) + (byUser ? " user" : ""));
  }
  void OnClick(const ui::TreeHit& hit) override {
    log.push_back("click " + Name(hit.item) + " " + PartName(hit.flags));
  }
  void OnRClick(const ui::TreeHit& hit) override { log.push_back("rclick " + Name(hit.item)); }
  void OnItemExpanded(TreeItem i, bool expanded) override {
    log.push_back("expanded " + Name(i) + (expanded ? " 1" : " 0"));
  }
  void OnCheckChanged(TreeItem i, bool checked) override {
    log.push_back("check " + Name(i) + (checked ? " 1" : " 0"));
  }
  bool OnBeginLabelEdit(TreeItem i) override {
    log.push_back("begin " + Name(i));
    return !refuseBegin;
  }
  bool OnEndLabelEdit(TreeItem i, const std::string& text) override {
    log.push_back("end " + Name(i) + " " + text);
    return !refuseEnd;
  }
  void OnLabelEdited(TreeItem i, const std::string& newText, const std::string& oldText) override {
    log.push_back("edited " + Name(i) + " " + newText + "<" + oldText);
  }
  void OnLButtonDblClk(ui::UINT, Point) override { log.push_back("dblclk"); }
};

ui::TreeItemValues Text(const std::string& text) {
  ui::TreeItemValues v;
  v.text = text;
  return v;
}

class TreeControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(m_page.CreateFrame("page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 400, 300}));
  }
  void TearDown() override {
    m_tree.DestroyWindow();
    m_page.DestroyWindow();
  }
  void Make(const ui::TreeStyle& style = {}, Rect r = Rect{0, 0, 240, 200}) {
    ASSERT_TRUE(m_tree.Create(&m_page, r, 4400, style));
    m_tree.SetTreeFont(uitest::TestFont(-13));
  }
  // The texts of the children of a node, joined by ",".
  std::string Children(TreeItem parent) const {
    std::string s;
    for (int i = 0; i < m_tree.GetChildCount(parent); ++i)
      s += (i ? "," : "") + m_tree.GetItemText(m_tree.GetChild(parent, i));
    return s;
  }
  void Click(Point p, ui::UINT message = WM_LBUTTONDOWN) {
    ui::input::Mouse(&m_tree, message, p);
    ui::input::Mouse(&m_tree, message == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP, p);
  }
  static Point Center(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  void Key(int vk) {
    ui::input::Key(&m_tree, WM_KEYDOWN, vk);
    ui::input::Key(&m_tree, WM_KEYUP, vk);
  }
  // Runs the loop until everything queued before the call has been delivered, and what that
  // posted in turn: Return commits a label edit from the loop, and the commit posts its report.
  void Drain() { uitest::RunPast(0); }

  ui::Window m_page;
  RecordingTree m_tree;
};

TEST_F(TreeControlTest, InsertDeleteAndMoveKeepOrderAndHandles) {
  Make();
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("a"));
  const TreeItem c = m_tree.InsertItem(ui::kTreeTop, 99, Text("c"));  // past the end: last
  const TreeItem b = m_tree.InsertItem(ui::kTreeTop, 1, Text("b"));
  const TreeItem a1 = m_tree.InsertItem(a, 0, Text("a1"));
  const TreeItem a2 = m_tree.InsertItem(a, -1, Text("a2"));
  const TreeItem a21 = m_tree.InsertItem(a2, -1, Text("a21"));
  EXPECT_EQ(Children(ui::kTreeTop), "a,b,c");
  EXPECT_EQ(Children(a), "a1,a2");
  EXPECT_EQ(m_tree.GetCount(), 6);
  EXPECT_EQ(m_tree.GetParentItem(a21), a2);
  EXPECT_EQ(m_tree.GetParentItem(a), ui::kTreeTop);
  EXPECT_EQ(m_tree.GetItemPosition(c), 2);
  EXPECT_EQ(m_tree.GetItemDepth(a21), 3);
  EXPECT_EQ(m_tree.InsertItem(0xDEAD, -1, Text("x")), ui::kTreeTop);  // no such parent

  // Moves: down and up among the same siblings, below another parent; never into itself.
  ASSERT_TRUE(m_tree.MoveItem(a, ui::kTreeTop, 2));
  EXPECT_EQ(Children(ui::kTreeTop), "b,c,a");
  ASSERT_TRUE(m_tree.MoveItem(a, ui::kTreeTop, 0));
  EXPECT_EQ(Children(ui::kTreeTop), "a,b,c");
  ASSERT_TRUE(m_tree.MoveItem(c, a21, -1));
  EXPECT_EQ(Children(a21), "c");
  EXPECT_EQ(m_tree.GetItemDepth(c), 4);
  EXPECT_FALSE(m_tree.MoveItem(a, a21, 0));
  EXPECT_FALSE(m_tree.MoveItem(a, a, 0));
  EXPECT_EQ(Children(ui::kTreeTop), "a,b");

  // Deleting takes everything below; the handles of the dead find nothing, and new nodes
  // never get them.
  ASSERT_TRUE(m_tree.DeleteItem(a2));
  EXPECT_EQ(Children(a), "a1");
  EXPECT_EQ(m_tree.GetCount(), 3);
  for (TreeItem dead : {a2, a21, c}) {
    EXPECT_FALSE(m_tree.IsItem(dead));
    EXPECT_EQ(m_tree.GetItemText(dead), "");
    EXPECT_FALSE(m_tree.DeleteItem(dead));
  }
  std::vector<TreeItem> fresh;
  for (int i = 0; i < 8; ++i) fresh.push_back(m_tree.InsertItem(a1, -1, Text("n")));
  for (TreeItem dead : {a2, a21, c}) EXPECT_EQ(std::count(fresh.begin(), fresh.end(), dead), 0);
  EXPECT_TRUE(m_tree.IsItem(b));
  m_tree.DeleteAllItems();
  EXPECT_EQ(m_tree.GetCount(), 0);
  EXPECT_FALSE(m_tree.IsItem(b));
}

TEST_F(TreeControlTest, NestingStopsAtTheLimitWithoutRecursion) {
  Make();
  TreeItem parent = ui::kTreeTop;
  for (int depth = 1; depth <= ui::TreeControl::kMaxDepth; ++depth) {
    TreeItem item = m_tree.InsertItem(parent, -1, Text(std::to_string(depth)));
    ASSERT_NE(item, ui::kTreeTop) << depth;
    ASSERT_TRUE(m_tree.Expand(item, true));
    parent = item;
  }
  EXPECT_EQ(m_tree.InsertItem(parent, -1, Text("too deep")), ui::kTreeTop);
  EXPECT_EQ(m_tree.GetItemDepth(parent), ui::TreeControl::kMaxDepth);
  ASSERT_TRUE(m_tree.EnsureVisible(parent));
  EXPECT_FALSE(m_tree.GetItemRect(parent, false).IsRectEmpty());
  // A long list of siblings goes the same way.
  for (int i = 0; i < 20000; ++i) m_tree.InsertItem(ui::kTreeTop, -1, Text("s"));
  m_tree.DeleteAllItems();
  EXPECT_EQ(m_tree.GetCount(), 0);
}

TEST_F(TreeControlTest, ALongFillIsSeenWholeByEveryOperation) {
  Make();
  const int n = 5000;
  TreeItem last = ui::kTreeTop, firstParent = ui::kTreeTop;
  for (int i = 0; i < n; ++i) {
    last = m_tree.InsertItem(ui::kTreeTop, -1, Text("Item " + std::to_string(i)));
    if (i == 0) firstParent = last;
  }
  // Children added below a node the view has not been told of yet, one of them expanded.
  ui::TreeItemValues open = Text("child 0");
  open.expanded = true;
  const TreeItem child = m_tree.InsertItem(last, -1, open);
  m_tree.InsertItem(child, -1, Text("grandchild"));
  ASSERT_TRUE(m_tree.Expand(last, true));
  // An insertion in the middle while entries wait keeps the order.
  m_tree.InsertItem(ui::kTreeTop, 1, Text("between"));
  EXPECT_EQ(m_tree.GetItemText(m_tree.GetChild(ui::kTreeTop, 1)), "between");
  EXPECT_EQ(m_tree.GetItemPosition(last), n);
  ASSERT_TRUE(m_tree.EnsureVisible(m_tree.GetChild(child, 0)));
  const Rect r = m_tree.GetItemRect(m_tree.GetChild(child, 0), true);
  ASSERT_FALSE(r.IsRectEmpty());
  EXPECT_EQ(m_tree.HitTest(Center(r)).item, m_tree.GetChild(child, 0));
  EXPECT_TRUE(m_tree.IsExpanded(child));
  // Drawn from the event loop as well: the first row's label carries ink.
  for (int i = 0; i < 3000; ++i) m_tree.InsertItem(firstParent, -1, Text("more"));
  ASSERT_TRUE(uitest::RunUntil([&] { return !m_tree.GetItemRect(firstParent, true).IsRectEmpty(); }));
  EXPECT_EQ(m_tree.GetChildCount(firstParent), 3000);
}

// Labels are measured once and kept: every change of a text, of bold or of the font must
// measure again, so a changed node's label is as wide as a new node's with the same values.
TEST_F(TreeControlTest, ALabelIsMeasuredAgainWhenItsTextBoldOrFontChanges) {
  Make();
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("ab"));
  auto width = [&](TreeItem item) { return m_tree.GetItemRect(item, true).Width(); };
  // As wide as a node made now with these values (the node is removed again).
  auto fresh = [&](const ui::TreeItemValues& v) {
    const TreeItem probe = m_tree.InsertItem(ui::kTreeTop, -1, v);
    const int w = width(probe);
    m_tree.DeleteItem(probe);
    return w;
  };
  const int narrow = width(a);
  ASSERT_GT(narrow, 0);
  ASSERT_TRUE(m_tree.SetItemText(a, "a much longer label"));
  EXPECT_GT(width(a), narrow);
  EXPECT_EQ(width(a), fresh(Text("a much longer label")));
  ui::TreeItemValues bold = Text("WWWWWWWWWWWWWWWW");
  bold.bold = true;
  ASSERT_TRUE(m_tree.SetItem(a, bold));
  EXPECT_EQ(width(a), fresh(bold));
  const int before = width(a);
  m_tree.SetTreeFont(uitest::TestFont(-26));
  EXPECT_GT(width(a), before);
  EXPECT_EQ(width(a), fresh(bold));
}

TEST_F(TreeControlTest, UserInputNotifiesInOrderAndOperationsOnlySelection) {
  ui::TreeStyle style;
  style.checkBoxes = true;
  Make(style);
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("a"));
  m_tree.InsertItem(a, -1, Text("a1"));
  const TreeItem b = m_tree.InsertItem(ui::kTreeTop, -1, Text("b"));

  // Operations: only a change of selection is told.
  m_tree.SelectItem(b);
  m_tree.SelectItem(b);
  m_tree.SelectItem(a, false);
  m_tree.Expand(a, true);
  m_tree.SetCheck(b, true);
  m_tree.SetItemText(b, "b");
  EXPECT_EQ(m_tree.Log(), "select ->b|");
  EXPECT_EQ(m_tree.GetSelectedItem(), a);
  m_tree.Expand(a, false);
  m_tree.SetCheck(b, false);
  m_tree.log.clear();

  // The user: a click on a label selects, one on the button expands, one on a check box
  // ticks it (told after the click) and selects nothing, a right click selects nothing, a
  // click below the nodes hits nothing and clears the selection.
  Click(Center(m_tree.GetItemPartRect(b, ui::TVHT_ONITEMLABEL)));
  Click(Center(m_tree.GetItemPartRect(a, ui::TVHT_ONITEMBUTTON)));
  EXPECT_TRUE(m_tree.IsExpanded(a));
  Click(Center(m_tree.GetItemPartRect(a, ui::TVHT_ONITEMSTATEICON)));
  EXPECT_TRUE(m_tree.GetCheck(a));
  Drain();
  Click(Center(m_tree.GetItemPartRect(b, ui::TVHT_ONITEMLABEL)), WM_RBUTTONDOWN);
  Click(Point{100, 190});
  const std::string log = m_tree.Log();
  EXPECT_EQ(log,
            "select a>b user|click b label|expanded a 1|click a button|click a check|check a 1|"
            "rclick b|select b>- user|click - nowhere|")
      << log;
  EXPECT_EQ(m_tree.GetSelectedItem(), ui::kTreeTop);

  // A double click on a label toggles the node first, then tells the window.
  m_tree.log.clear();
  const Point label = Center(m_tree.GetItemPartRect(a, ui::TVHT_ONITEMLABEL));
  Click(label);
  ui::input::Mouse(&m_tree, WM_LBUTTONDBLCLK, label);
  ui::input::Mouse(&m_tree, WM_LBUTTONUP, label);
  EXPECT_EQ(m_tree.Log(), "select ->a user|click a label|expanded a 0|dblclk|");
  EXPECT_FALSE(m_tree.IsExpanded(a));

  // Keys: Space ticks the selected node's box, told from the loop.
  m_tree.log.clear();
  m_tree.SetFocus();
  Key(VK_SPACE);
  Drain();
  EXPECT_EQ(m_tree.Log(), "check a 0|");
}

TEST_F(TreeControlTest, DeletingTheSelectionLeavesNoneAndTellsNothing) {
  Make();
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("a"));
  const TreeItem a1 = m_tree.InsertItem(a, -1, Text("a1"));
  m_tree.InsertItem(ui::kTreeTop, -1, Text("b"));
  m_tree.SelectItem(a1, false);
  ASSERT_TRUE(m_tree.DeleteItem(a));
  EXPECT_EQ(m_tree.GetSelectedItem(), ui::kTreeTop);
  EXPECT_EQ(m_tree.Log(), "");
}

TEST_F(TreeControlTest, LabelEditingCanBeRefusedAtBothEnds) {
  ui::TreeStyle style;
  style.editLabels = true;
  Make(style);
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("old"));
  m_tree.SelectItem(a, false);
  m_tree.SetFocus();

  struct Case {
    const char* name;
    bool refuseBegin, refuseEnd;
    int finish;  // VK_RETURN or VK_ESCAPE
    const char* label;
    const char* log;  // the edited line comes from the loop
  } cases[] = {
      {"accepted", false, false, VK_RETURN, "new", "begin old|end old new|edited new new<old|"},
      {"cancelled by Escape", false, false, VK_ESCAPE, "new", "begin new|"},
      {"refused at the start", true, false, VK_RETURN, "new", "begin new|"},
      {"refused at the end", false, true, VK_RETURN, "new", "begin new|end new tried|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_tree.log.clear();
    m_tree.refuseBegin = c.refuseBegin;
    m_tree.refuseEnd = c.refuseEnd;
    const bool editing = m_tree.EditLabel(a);
    EXPECT_EQ(editing, !c.refuseBegin);
    if (editing) {
      ASSERT_TRUE(ui::input::Type(&m_tree, c.refuseEnd ? "tried" : "new"));
      Key(c.finish);
    }
    Drain();
    EXPECT_FALSE(m_tree.IsEditingLabel());
    EXPECT_EQ(m_tree.Log(), c.log);
    EXPECT_EQ(m_tree.GetItemText(a), c.label);
  }
  // Ending by the program: with the text, or dropping it.
  m_tree.refuseEnd = false;
  ASSERT_TRUE(m_tree.EditLabel(a));
  ASSERT_TRUE(ui::input::Type(&m_tree, "kept"));
  m_tree.EndEditLabelNow(false);
  EXPECT_EQ(m_tree.GetItemText(a), "kept");
  ASSERT_TRUE(m_tree.EditLabel(a));
  ASSERT_TRUE(ui::input::Type(&m_tree, "dropped"));
  m_tree.EndEditLabelNow(true);
  EXPECT_EQ(m_tree.GetItemText(a), "kept");
}

TEST_F(TreeControlTest, AnEditOfANodeDeletedMeanwhileIsNotTold) {
  ui::TreeStyle style;
  style.editLabels = true;
  Make(style);
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("a"));
  const TreeItem b = m_tree.InsertItem(ui::kTreeTop, -1, Text("b"));
  ASSERT_TRUE(m_tree.EditLabel(a));
  ASSERT_TRUE(ui::input::Type(&m_tree, "x"));
  m_tree.EndEditLabelNow(false);
  ASSERT_TRUE(m_tree.DeleteItem(a));  // before the loop tells the edit
  m_tree.SelectItem(b);
  Drain();
  EXPECT_EQ(m_tree.Log(), "begin a|end a x|select ->b|");
}

TEST_F(TreeControlTest, HitTestNamesThePartsOfARow) {
  ui::TreeStyle style;
  style.checkBoxes = true;
  Make(style);
  std::vector<std::uint32_t> strip(32 * 16, 0xFF00FF00u);
  m_tree.SetImageList(ui::PixelView{strip.data(), 32, 16, 32 * 4}, RGB(255, 0, 255));
  const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("alpha"));
  const TreeItem a1 = m_tree.InsertItem(a, -1, Text("child"));
  m_tree.Expand(a, true);
  struct Case {
    TreeItem item;
    ui::UINT part;
  } cases[] = {{a, ui::TVHT_ONITEMBUTTON}, {a, ui::TVHT_ONITEMSTATEICON},  {a, ui::TVHT_ONITEMICON},
               {a, ui::TVHT_ONITEMLABEL},  {a1, ui::TVHT_ONITEMSTATEICON}, {a1, ui::TVHT_ONITEMLABEL}};
  for (const Case& c : cases) {
    const Rect r = m_tree.GetItemPartRect(c.item, c.part);
    ASSERT_FALSE(r.IsRectEmpty()) << PartName(c.part);
    const ui::TreeHit hit = m_tree.HitTest(Center(r));
    EXPECT_EQ(hit.item, c.item) << PartName(c.part);
    EXPECT_EQ(PartName(hit.flags), PartName(c.part));
  }
  EXPECT_TRUE(m_tree.GetItemPartRect(a1, ui::TVHT_ONITEMBUTTON).IsRectEmpty());  // no children
  const Rect label = m_tree.GetItemPartRect(a1, ui::TVHT_ONITEMLABEL);
  const Rect row = m_tree.GetItemRect(a1, false);
  EXPECT_EQ(PartName(m_tree.HitTest({label.right + 10, label.top + 2}).flags), "right");
  EXPECT_EQ(PartName(m_tree.HitTest({row.left + 2, row.top + 2}).flags), "indent");
  EXPECT_EQ(m_tree.HitTest({50, 190}).item, ui::kTreeTop);
  EXPECT_EQ(m_tree.HitTest({50, 190}).flags, ui::TVHT_NOWHERE);
  EXPECT_EQ(m_tree.HitTest({-3, 10}).flags, ui::TVHT_TOLEFT);
  EXPECT_EQ(m_tree.HitTest({10, 400}).flags, ui::TVHT_BELOW);
}

// ---- pixels ----

class TreePixels : public TreeControlTest {
 protected:
  static constexpr COLORREF kBack = RGB(250, 250, 210);
  static constexpr COLORREF kText = RGB(0, 0, 160);
  static constexpr COLORREF kLine = RGB(128, 128, 128);

  ui::DC& Draw() {
    m_tree.SetColors(kText, kBack);
    m_dc = std::make_unique<ui::DC>(240, 200);
    EXPECT_TRUE(m_tree.PrintWindow(*m_dc));
    return *m_dc;
  }
  int Count(const Rect& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += m_dc->GetPixel({x, y}) == colour ? 1 : 0;
    return n;
  }
  Rect Column(TreeItem item) const {
    // The node's own column of lines, left of its label and picture parts.
    const Rect row = m_tree.GetItemRect(item, false);
    const Rect label = m_tree.GetItemPartRect(item, ui::TVHT_ONITEMLABEL);
    Rect first = label;
    for (ui::UINT part : {ui::TVHT_ONITEMICON, ui::TVHT_ONITEMSTATEICON}) {
      const Rect r = m_tree.GetItemPartRect(item, part);
      if (!r.IsRectEmpty()) first = r;
    }
    return Rect{std::max(row.left, first.left - 19), row.top, first.left - 1, row.bottom};
  }
  std::unique_ptr<ui::DC> m_dc;
};

TEST_F(TreePixels, LinesButtonsLabelsAndSelectionAsStyled) {
  struct Case {
    const char* name;
    bool lines, buttons;
  } cases[] = {{"lines and buttons", true, true}, {"buttons only", false, true}, {"lines only", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TreeStyle style;
    style.hasLines = c.lines;
    style.hasButtons = c.buttons;
    style.border = 0;
    Make(style);
    const TreeItem a = m_tree.InsertItem(ui::kTreeTop, -1, Text("Alpha"));
    const TreeItem a1 = m_tree.InsertItem(a, -1, Text("One"));
    const TreeItem a2 = m_tree.InsertItem(a, -1, Text("Two"));
    m_tree.InsertItem(ui::kTreeTop, -1, Text("Beta"));
    m_tree.Expand(a, true);
    m_tree.SelectItem(a2, false);
    Draw();
    // The background everywhere below the rows.
    EXPECT_EQ(m_dc->GetPixel({200, 190}), kBack);
    // Labels: ink of the text colour; the selected one on the highlight (grey without the
    // focus: the selection stays shown).
    EXPECT_GT(Count(m_tree.GetItemPartRect(a1, ui::TVHT_ONITEMLABEL), kText), 5);
    const Rect selected = m_tree.GetItemPartRect(a2, ui::TVHT_ONITEMLABEL);
    const int highlight =
        Count(selected, ui::GetSysColor(COLOR_BTNFACE)) + Count(selected, ui::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_GT(highlight, selected.Width() * selected.Height() / 2);
    // Lines: dots of grey in the children's column; none without lines.
    const int dots = Count(Column(a1), kLine);
    if (c.lines)
      EXPECT_GT(dots, 8);
    else
      EXPECT_EQ(dots, 0);
    // The button of the node with children: a grey box with a minus (the text colour) while
    // expanded; no box and no sign without buttons.
    const Rect button = m_tree.GetItemPartRect(a, ui::TVHT_ONITEMBUTTON);
    if (c.buttons) {
      EXPECT_GE(Count(button, kLine), 28);
      EXPECT_EQ(Count(button, kText), 5);
    } else {
      EXPECT_TRUE(button.IsRectEmpty());
      EXPECT_EQ(Count(Column(a), kText), 0);
    }
    m_tree.DestroyWindow();
  }
}

TEST_F(TreePixels, ChecksAndPicturesFromTheImageList) {
  ui::TreeStyle style;
  style.checkBoxes = true;
  style.border = 0;
  Make(style);
  // Two pictures: red and blue, each with a magenta corner that is not drawn.
  std::vector<std::uint32_t> strip(32 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      strip[static_cast<std::size_t>(y * 32 + x)] = (x % 16 < 4 && y < 4) ? 0xFFFF00FFu
                                                    : x < 16              ? 0xFFFF0000u
                                                                          : 0xFF0000FFu;
  m_tree.SetImageList(ui::PixelView{strip.data(), 32, 16, 32 * 4}, RGB(255, 0, 255));
  EXPECT_EQ(m_tree.GetImageCount(), 2);
  ui::TreeItemValues v = Text("red");
  v.image = 0;
  v.selectedImage = 1;
  v.checked = true;
  const TreeItem red = m_tree.InsertItem(ui::kTreeTop, -1, v);
  const TreeItem none = m_tree.InsertItem(ui::kTreeTop, -1, Text("none"));  // image -1
  Draw();
  const Rect icon = m_tree.GetItemPartRect(red, ui::TVHT_ONITEMICON);
  EXPECT_EQ(Count(icon, RGB(255, 0, 0)), 16 * 16 - 16);
  EXPECT_EQ(Count(icon, RGB(255, 0, 255)), 0);
  EXPECT_EQ(Count(icon, kBack), 16);
  EXPECT_EQ(Count(m_tree.GetItemPartRect(none, ui::TVHT_ONITEMICON), kBack), 16 * 16);
  const int tickedInk =
      169 - Count(m_tree.GetItemPartRect(red, ui::TVHT_ONITEMSTATEICON), RGB(255, 255, 255));
  const int clearInk =
      169 - Count(m_tree.GetItemPartRect(none, ui::TVHT_ONITEMSTATEICON), RGB(255, 255, 255));
  EXPECT_GT(tickedInk, clearInk + 8);
  // Selected, the node shows its selected picture.
  m_tree.SelectItem(red, false);
  Draw();
  EXPECT_EQ(Count(icon, RGB(0, 0, 255)), 16 * 16 - 16);
}

}  // namespace
