// The tree window of the Tree object, offscreen, driven by input made by the program: the
// events it fires through its object with their values and in order, label edits delivering
// any text exactly, scripts that release the window from an event, a release and a new window
// keeping what the user did, and the image list file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "objects/tree/LVXTreeCtrl.h"
#include "platform/lua/lua.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/objects/object_test_support.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;
using ui::Point;

// Stands in for the Tree object whose events the window fires. It is given every event the tests
// look at, each with a script, and EnsureEvent has to come first because the result of FindEvent
// is used without a check. GetControlWnd returns null because the fixture, not this object, owns
// the window.
class TreeOwner : public CLumivexBaseObject {
 public:
  TreeOwner() {
    SetName("T");
    const char* events[][2] = {{"On Select", "string e_NodeIndex"},
                               {"On Double-Click", "string e_NodeIndex"},
                               {"On Key", "number e_Key, table e_Modifiers"},
                               {"On Focus", ""},
                               {"On EditLabel", "string e_NodeIndex, string e_NewText, string e_OldText"},
                               {"On Check", "string e_NodeIndex, boolean e_Checked"},
                               {"On Expanded", "string e_NodeIndex, boolean e_Expanded"}};
    for (const auto& e : events) {
      EnsureEvent(GetEvents(), e[0], e[1], false);
      FindEvent(e[0])->SetScript("x = 1");
    }
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};

// The host, with a hook that runs while an event's script would run.
struct Host : ObjectHostDouble {
  // Runs before the call is passed on to the base double. A hook that destroys the window
  // therefore does so while s, o and p are still to be used, so those arguments must not live
  // inside the window.
  std::function<void()> during;
  int RunScript(const std::string& s, const ChunkOwner& o, const std::string& p) override {
    if (during) during();
    return ObjectHostDouble::RunScript(s, o, p);
  }
};

// Receives a message posted after everything queued before it.
class Page : public ui::Window {
 public:
  bool reached = false;

 protected:
  ui::LRESULT OnMessage(ui::UINT, ui::WPARAM, ui::LPARAM) override {
    reached = true;
    return 0;
  }
};

CLVXTreeData Node(const std::string& text, bool expanded = false) {
  CLVXTreeData r;
  r.m_text = text;
  r.m_expanded = expanded ? 1 : 0;
  return r;
}

class TreeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(m_page.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 300, 240}));
    // Links the owner to m_host by way of m_hostPage, so that event scripts arrive in
    // Host::RunScript.
    m_owner.SetContainer(&m_hostPage);
  }
  void TearDown() override {
    // The child window goes before its parent page. In tests whose script released the window
    // m_tree is already null, and reset does nothing.
    m_tree.reset();
    m_page.DestroyWindow();
  }
  // A window with A (children A1, A2) and B.
  CLVXTreeCtrl& Make(ui::TreeStyle style = {}) {
    m_tree = std::make_unique<CLVXTreeCtrl>(&m_owner);
    EXPECT_TRUE(m_tree->Create(&m_page, Rect{10, 10, 260, 210}, 4400, style));
    m_tree->SetTreeFont(uitest::TestFont(-13));
    // Paths are one-based positions, so "1.2" is the second child of the first top node, and each
    // parent is listed before its children. The first element spells out std::pair to give the
    // bare braces after it a type.
    for (auto [path, text] : {std::pair{"1", "A"}, {"1.1", "A1"}, {"1.2", "A2"}, {"2", "B"}})
      EXPECT_EQ(m_tree->InsertNode(Node(text), CLVXTreeNodeIndex(path)), 0);
    // Drops whatever building the tree may have recorded, so a test starts from an empty list.
    m_host.runs.clear();
    return *m_tree;
  }
  // Looks the path up in the current window on each call, so no item is carried over from a window
  // that has been replaced.
  ui::TreeItem Item(const char* path) const { return m_tree->FindItemByNodeIndex(CLVXTreeNodeIndex(path)); }
  // Gives the centre of one part of a node, in the tree's own coordinates. The part must have a
  // rectangle, so a test expands a parent before it asks for a child's part.
  Point Part(const char* path, ui::UINT part) const {
    const Rect r = m_tree->GetItemPartRect(Item(path), part);
    EXPECT_FALSE(r.IsRectEmpty()) << path;
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Reads m_tree again for the button release. If a script run by the press destroys the window,
  // the second call gets null and not a dangling pointer.
  void Click(Point p) {
    ui::input::Mouse(m_tree.get(), WM_LBUTTONDOWN, p);
    ui::input::Mouse(m_tree.get(), WM_LBUTTONUP, p);
  }
  void Key(int vk, ui::UINT modifiers = 0) {
    ui::input::Key(m_tree.get(), WM_KEYDOWN, vk, modifiers);
    ui::input::Key(m_tree.get(), WM_KEYUP, vk, modifiers);
  }
  // Some events, such as "On Check", are posted and not run inside the click, so tests call this
  // before they read the runs. It covers what is queued at the time of the call; a message that
  // posts another one later needs a further wait.
  void Drain() {
    // Cleared first, because the flag is still set from an earlier Drain and the wait would end at
    // once.
    m_page.reached = false;
    ASSERT_TRUE(m_page.PostMessage(WM_USER + 1));
    ASSERT_TRUE(uitest::RunUntil([this] { return m_page.reached; }));
  }
  // "event: prefix" per script run.
  std::vector<std::string> Runs() const {
    std::vector<std::string> out;
    // The prefix is the Lua text that declares the event's values ahead of the script, ending in
    // the declaration of this.
    for (const auto& r : m_host.runs) out.push_back(r.owner.event + ": " + r.prefix);
    return out;
  }

  // Members are destroyed in reverse order, so the tree goes before the page and the owner it
  // points to, and the host goes last.
  Host m_host;
  HostPage m_hostPage{&m_host};
  TreeOwner m_owner;
  Page m_page;
  std::unique_ptr<CLVXTreeCtrl> m_tree;
};

TEST_F(TreeWindow, SelectionEventsByUserAndProgram) {
  Make();
  // With true as the second argument the selection fires its event before the call returns, which
  // is why this test reads the runs without a Drain.
  EXPECT_EQ(m_tree->SetSelectedNode(CLVXTreeNodeIndex("2"), true), 0);
  Click(Part("1", ui::TVHT_ONITEMLABEL));
  // The window is 250 by 200 (10 to 260 and 10 to 210), so y = 190 is still inside it. Adding
  // nodes to Make could push a row under this point.
  Click(Point{100, 190});  // below the nodes: the selection goes
  EXPECT_EQ(m_tree->GetSelectedNode(), "");
  // An empty path is refused and fires nothing: the list below ends with the empty path from the
  // click, not with a second one.
  EXPECT_EQ(m_tree->SetSelectedNode(CLVXTreeNodeIndex(""), true), kTreeNodeNotFound);
  EXPECT_EQ(Runs(), (std::vector<std::string>{"On Select: local e_NodeIndex=\"2\";local this=\"T\";",
                                              "On Select: local e_NodeIndex=\"1\";local this=\"T\";",
                                              "On Select: local e_NodeIndex=\"\";local this=\"T\";"}));
  EXPECT_EQ(m_host.runs.front().owner.ChunkName(), "Page1 -> T -> On Select");
}

TEST_F(TreeWindow, ACheckClickSelectsThenFiresOnCheck) {
  ui::TreeStyle style;
  style.checkBoxes = true;
  Make(style);
  // Focus is taken and its run cleared beforehand, so the list holds only what the clicks cause.
  m_tree->SetFocus();
  m_host.runs.clear();
  Click(Part("2", ui::TVHT_ONITEMSTATEICON));
  Drain();
  EXPECT_TRUE(m_tree->ReadItem(Item("2")).m_checked);
  Click(Part("2", ui::TVHT_ONITEMLABEL));  // the label: no check change
  Drain();
  // Two clicks give only two runs: the second lands on the label of a node that is already
  // selected, so it fires neither event.
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        "On Select: local e_NodeIndex=\"2\";local this=\"T\";",
                        "On Check: local e_NodeIndex=\"2\";local e_Checked=true;local this=\"T\";"}));
}

TEST_F(TreeWindow, DoubleClicksNameTheNodeOrNone) {
  Make();
  for (Point p : {Part("2", ui::TVHT_ONITEMLABEL), Point{100, 190}}) {
    Click(p);
    // A double-click arrives as press, release, double-click message, release. The single click
    // before it may fire "On Select", so the loop below keeps only the runs whose text starts with
    // "On Double-Click".
    ui::input::Mouse(m_tree.get(), WM_LBUTTONDBLCLK, p);
    ui::input::Mouse(m_tree.get(), WM_LBUTTONUP, p);
  }
  std::vector<std::string> doubles;
  for (const std::string& r : Runs())
    if (r.rfind("On Double-Click", 0) == 0) doubles.push_back(r);
  EXPECT_EQ(doubles, (std::vector<std::string>{"On Double-Click: local e_NodeIndex=\"2\";local this=\"T\";",
                                               "On Double-Click: local e_NodeIndex=\"\";local this=\"T\";"}));
}

TEST_F(TreeWindow, UserExpansionFiresAndTheProgramsDoesNot) {
  Make();
  Click(Part("1", ui::TVHT_ONITEMBUTTON));
  EXPECT_EQ(m_tree->ReadItem(Item("1")).m_expanded, 1);
  // The program's own call succeeds but adds no run, leaving just the one from the user's click.
  EXPECT_EQ(m_tree->ExpandNode(CLVXTreeNodeIndex("1"), false, false), 0);
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        "On Expanded: local e_NodeIndex=\"1\";local e_Expanded=true;local this=\"T\";"}));
}

TEST_F(TreeWindow, KeysAndFocus) {
  Make();
  m_tree->SetFocus();
  Key('A', MK_CONTROL);
  Key(VK_TAB);
  const std::vector<std::string> runs = Runs();
  // Guards the index from the end below.
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs.front(), "On Focus: local this=\"T\";");
  // Each key is sent down and up but fires once. If both halves fired, the last two runs would
  // both be the Tab key, and Ctrl+A (65) would not be second to last.
  EXPECT_EQ(runs[runs.size() - 2],
            "On Key: local e_Key=65;local e_Modifiers = {};e_Modifiers.ctrl=true;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false;local this=\"T\";");
  EXPECT_EQ(runs.back(),
            "On Key: local e_Key=9;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false;local this=\"T\";");
}

TEST_F(TreeWindow, LabelEditsReachTheScriptExactly) {
  ui::TreeStyle style;
  style.editLabels = true;
  Make(style);
  // Holds a quote and a backslash, which would end the Lua string early or start an escape if the
  // text were pasted in unescaped.
  const std::string typed = "say \"hi\" \\ now";
  std::string labelDuringEvent;
  // Reads the label inside the hook, because a check after the event could not tell whether the
  // node was updated before or after the script ran.
  m_host.during = [&] { labelDuringEvent = m_tree->ReadItem(Item("2")).m_text; };
  m_tree->SetFocus();
  // Cancelled: nothing fires, the label stays.
  ASSERT_TRUE(m_tree->EditLabel(Item("2")));
  ASSERT_TRUE(ui::input::Type(m_tree.get(), "gone"));
  Key(VK_ESCAPE);
  Drain();
  EXPECT_EQ(m_tree->ReadItem(Item("2")).m_text, "B");
  m_host.runs.clear();
  ASSERT_TRUE(m_tree->EditLabel(Item("2")));
  ASSERT_TRUE(ui::input::Type(m_tree.get(), typed.c_str()));
  Key(VK_RETURN);
  // Return commits the edit from the loop, and the commit posts the event in turn: wait for it,
  // then for anything queued behind it.
  ASSERT_TRUE(uitest::RunUntil([this] {
    return std::ranges::any_of(m_host.runs, [](const auto& r) { return r.owner.event == "On EditLabel"; });
  })) << ::testing::PrintToString(Runs());
  Drain();
  // The tree has the focus back ("On Focus"); the keys typed into the label fire nothing.
  std::erase_if(m_host.runs, [](const auto& r) { return r.owner.event == "On Focus"; });
  ASSERT_EQ(m_host.runs.size(), 1u) << ::testing::PrintToString(Runs());
  EXPECT_EQ(m_host.runs[0].owner.event, "On EditLabel");
  EXPECT_EQ(labelDuringEvent, typed);  // the node holds the new text while the event runs
  // The declarations give the script both texts as they are.
  lua_State* L = luaL_newstate();
  // The return is appended to the same chunk, since the locals declared by the prefix are visible
  // only there. The four results land at stack positions 1 to 4.
  ASSERT_EQ(
      luaL_dostring(L, (m_host.runs[0].prefix + "return e_NodeIndex, e_NewText, e_OldText, this").c_str()), 0)
      << m_host.runs[0].prefix;
  EXPECT_STREQ(lua_tostring(L, 1), "2");
  EXPECT_EQ(std::string(lua_tostring(L, 2)), typed);
  EXPECT_STREQ(lua_tostring(L, 3), "B");
  EXPECT_STREQ(lua_tostring(L, 4), "T");
  lua_close(L);
}

TEST_F(TreeWindow, AScriptMayReleaseTheWindowFromItsEvent) {
  ui::TreeStyle style;
  style.checkBoxes = true;
  Make(style);
  // The script of "On Select" releases the window; "On Check" still fires after it.
  m_host.during = [this] {
    // The hook also runs for "On Check", when m_tree is already null.
    if (m_tree) m_tree.reset();
  };
  Click(Part("2", ui::TVHT_ONITEMSTATEICON));
  Drain();
  EXPECT_EQ(m_tree, nullptr);
  // The first run destroyed the window, so the second must be delivered without it.
  ASSERT_EQ(m_host.runs.size(), 2u);
  EXPECT_EQ(m_host.runs[1].owner.event, "On Check");

  Make();
  Click(Part("1", ui::TVHT_ONITEMLABEL));  // released from a click's own selection
  Drain();
  EXPECT_EQ(m_tree, nullptr);
  Make();
  // The script destroys the window while this call is still running, so SetSelectedNode must not
  // touch its members after it fires the event.
  m_tree->SetSelectedNode(CLVXTreeNodeIndex("2"), true);  // and from an operation's
  EXPECT_EQ(m_tree, nullptr);
}

TEST_F(TreeWindow, ANewWindowShowsWhatTheUserLeft) {
  ui::TreeStyle style;
  style.checkBoxes = true;
  Make(style);
  Click(Part("1", ui::TVHT_ONITEMBUTTON));       // expanded
  Click(Part("1.2", ui::TVHT_ONITEMSTATEICON));  // ticked and selected
  Drain();
  CLVXDataTree kept;
  // The kept tree is read after the window is gone, so it must hold the state itself.
  m_tree->BuildNodeTree(kept);
  m_tree.reset();
  EXPECT_EQ(kept.GetCount(), 4);
  EXPECT_EQ(kept.GetSelectedNode(), "1.2");

  // Built by hand because Make would insert its own four nodes.
  m_tree = std::make_unique<CLVXTreeCtrl>(&m_owner);
  ASSERT_TRUE(m_tree->Create(&m_page, Rect{10, 10, 260, 210}, 4400, style));
  m_host.runs.clear();
  const ui::TreeItem selected = m_tree->InsertNodeTree(kept);
  EXPECT_EQ(selected, Item("1.2"));
  EXPECT_TRUE(m_host.runs.empty());  // the selection is told when the caller is ready
  m_tree->FireSelectEvent();
  EXPECT_EQ(Runs(), (std::vector<std::string>{"On Select: local e_NodeIndex=\"1.2\";local this=\"T\";"}));
  CLVXDataTree again;
  m_tree->BuildNodeTree(again);
  for (const char* path : {"1", "1.1", "1.2", "2"}) {
    const CLVXTreeData* was = kept.FindDataNode(CLVXTreeNodeIndex(path))->GetData();
    const CLVXTreeData* now = again.FindDataNode(CLVXTreeNodeIndex(path))->GetData();
    EXPECT_EQ(now->m_text, was->m_text);
    EXPECT_EQ(now->m_checked, was->m_checked) << path;
    EXPECT_EQ(now->m_expanded, was->m_expanded) << path;
    EXPECT_EQ(now->m_selected, was->m_selected) << path;
  }
  // Checked against fixed values too, since the comparison above would also pass if both trees had
  // lost the state.
  EXPECT_EQ(again.FindDataNode(CLVXTreeNodeIndex("1"))->GetData()->m_expanded, 1);
  EXPECT_EQ(again.FindDataNode(CLVXTreeNodeIndex("1.2"))->GetData()->m_checked, 1);
}

// A 24-bit BMP of 16-pixel pictures side by side, each of one colour (0xRRGGBB).
std::vector<std::uint8_t> Bmp(const std::vector<std::uint32_t>& colours) {
  const int width = 16 * static_cast<int>(colours.size()), height = 16;
  // BMP rows are padded to a multiple of four bytes. Three pictures give 48 pixels and 144 bytes,
  // which needs no padding; neither does any other multiple of 16 pixels.
  const int row = (width * 3 + 3) & ~3;
  ByteBuilder b;
  // Pixel data starts at 54, after the 14-byte file header and the 40-byte info header. One
  // picture makes a file of 54 + 48 * 16 = 822 bytes.
  b.Raw("BM").U32(static_cast<std::uint32_t>(54 + row * height)).U32(0).U32(54);
  b.U32(40)
      .I32(width)
      .I32(height)
      .U16(1)
      .U16(24)
      .U32(0)
      .U32(static_cast<std::uint32_t>(row * height))
      .U32(2835)
      .U32(2835)
      .U32(0)
      .U32(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colours[static_cast<std::size_t>(x / 16)];
      // BMP stores blue, green, red, so 0xFF0000 is written as 00 00 FF.
      b.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8((c >> 16) & 0xFF);
    }
    for (int pad = width * 3; pad < row; ++pad) b.U8(0);
  }
  return b.Bytes();
}

TEST_F(TreeWindow, ImageListOnlyFromABmpFile) {
  Make();
  TempDir dir;
  auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir.Make(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed to LoadImageList.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  std::vector<std::uint8_t> notBmp = Bmp({0xFF0000});
  // Only the signature changes, so the refusal cannot come from anything else in the file.
  notBmp[0] = 'P';
  EXPECT_FALSE(m_tree->LoadImageList(dir.Path() + "/missing.bmp", RGB(255, 0, 255)));
  EXPECT_FALSE(m_tree->LoadImageList(write("other.bmp", notBmp), RGB(255, 0, 255)));
  // The signature is right here, but the file ends inside the header.
  EXPECT_FALSE(m_tree->LoadImageList(write("short.bmp", {'B', 'M', 0, 0}), RGB(255, 0, 255)));
  EXPECT_EQ(m_tree->GetImageCount(), 0);
  EXPECT_TRUE(
      m_tree->LoadImageList(write("strip.bmp", Bmp({0xFF0000, 0x0000FF, 0x00FF00})), RGB(255, 0, 255)));
  // The strip is 48 pixels wide and 16 high, which gives three pictures of 16 pixels.
  EXPECT_EQ(m_tree->GetImageCount(), 3);
}

}  // namespace
}  // namespace lvx::test
