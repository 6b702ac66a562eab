// The tree's stored forms against bytes assembled field by field (the node record; the node
// tree depth first with its record, child and next-sibling flags), what loading mends (paths,
// a second selection, nodes without a record), hostile streams (cut anywhere, nesting too deep,
// long sibling lists), and the record's Lua table form.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/tree/DataTree.h"
#include "platform/lua/lua.h"
#include "script/objects/tree/TreeNodeTables.h"
#include "tests/support/ByteBuilder.h"

namespace lvx::test {
namespace {

struct Rec {
  std::string text, data;
  int selected = 0, expanded = 0;
  std::string path;
  int image = -1, selectedImage = -1, checked = 0;
};

// An ANSI string: one length byte below 255, else 0xFF and a 16-bit length.
ByteBuilder& Text(ByteBuilder& b, const std::string& s) {
  if (s.size() < 0xFF) return b.Str(s);
  return b.U8(0xFF).U16(static_cast<std::uint16_t>(s.size())).Raw(s);
}

ByteBuilder& Record(ByteBuilder& b, const Rec& r) {
  b.I32(1);
  Text(b, r.text);
  Text(b, r.data);
  b.I32(r.selected).I32(r.expanded);
  Text(b, r.path);
  return b.I32(r.image).I32(r.selectedImage).I32(r.checked);
}

// A node: the marker, the record (or none), then the caller adds the child and sibling flags.
ByteBuilder& NodeHead(ByteBuilder& b, const Rec* r) {
  b.I32(1).I32(r ? 1 : 0);
  return r ? Record(b, *r) : b;
}

std::vector<std::uint8_t> Store(CLVXDataTree& tree) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  tree.Serialize(ar);
  return file.Detach();
}

void Load(CLVXDataTree& tree, const std::vector<std::uint8_t>& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  tree.Serialize(ar);
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

// Every node in tree order: "path(record's path) text flags"; the record's path is shown only
// when it is not the node's position.
std::string Dump(const CLVXDataTree& tree) {
  std::string s;
  std::vector<std::pair<const CLVXDataTree::Node*, std::string>> work;
  const auto& top = tree.Top().GetChildren();
  for (std::size_t i = top.size(); i > 0; --i) work.emplace_back(top[i - 1].get(), std::to_string(i));
  while (!work.empty()) {
    auto [n, path] = work.back();
    work.pop_back();
    const CLVXTreeData& r = *n->GetData();
    s += path;
    if (r.m_nodeIndex.GetText() != path) s += "(" + r.m_nodeIndex.GetText() + ")";
    s += " " + r.m_text + (r.m_selected ? " s" : "") + (r.m_expanded ? " e" : "") +
         (r.m_checked ? " c" : "") + ";";
    const auto& below = n->GetChildren();
    for (std::size_t i = below.size(); i > 0; --i)
      work.emplace_back(below[i - 1].get(), path + "." + std::to_string(i));
  }
  return s;
}

TEST(TreeRecord, FieldsInStoredOrder) {
  ByteBuilder b;
  Record(b, {"Label \xE9", "payload", 1, 1, "2.1", 3, 4, 1});
  CMemFile in(b.Bytes());
  CArchive load(&in, CArchive::load);
  CLVXTreeData r;
  r.Serialize(load);
  EXPECT_EQ(r.m_text, "Label \xC3\xA9");  // Windows-1252 in the file, UTF-8 in memory
  EXPECT_EQ(r.m_data, "payload");
  EXPECT_EQ(r.m_selected, 1);
  EXPECT_EQ(r.m_expanded, 1);
  EXPECT_EQ(r.m_nodeIndex.GetText(), "2.1");
  EXPECT_EQ(r.m_imageIndex, 3);
  EXPECT_EQ(r.m_selectedImageIndex, 4);
  EXPECT_EQ(r.m_checked, 1);
  CMemFile out;
  CArchive store(&out, CArchive::store);
  r.Serialize(store);
  EXPECT_EQ(out.Detach(), b.Bytes());

  const CLVXTreeData fresh;
  EXPECT_EQ(fresh.m_imageIndex, -1);
  EXPECT_EQ(fresh.m_selectedImageIndex, -1);
  EXPECT_EQ(fresh.m_selected + fresh.m_expanded + fresh.m_checked, 0);
  EXPECT_TRUE(fresh.m_nodeIndex.IsEmpty());
}

// A: children A1 (with A11) and A2; then B.
ByteBuilder ThreeLevels() {
  const Rec a{"A", "", 0, 1, "1"}, a1{"A1", "d", 0, 1, "1.1"}, a11{"A11", "", 0, 0, "1.1.1"},
      a2{"A2", "", 1, 0, "1.2", 2, -1, 1}, b{"B", "", 0, 0, "2"};
  ByteBuilder s;
  s.I32(1);                         // the tree follows
  NodeHead(s, &a).I32(1);           // A has a child
  NodeHead(s, &a1).I32(1);          // A1 has a child
  NodeHead(s, &a11).I32(0).I32(0);  // A11: no child, no next sibling
  s.I32(1);                         // A1's next sibling
  NodeHead(s, &a2).I32(0).I32(0);   // A2: no child, no next
  s.I32(1);                         // A's next sibling
  NodeHead(s, &b).I32(0).I32(0);
  return s;
}

TEST(TreeNodeTree, StoredDepthFirstWithChildAndSiblingFlags) {
  const ByteBuilder bytes = ThreeLevels();
  CLVXDataTree tree;
  Load(tree, bytes.Bytes());
  EXPECT_EQ(Dump(tree), "1 A e;1.1 A1 e;1.1.1 A11;1.2 A2 s c;2 B;");
  EXPECT_EQ(tree.GetCount(), 5);
  EXPECT_EQ(tree.FindDataNode(CLVXTreeNodeIndex("1.1"))->GetData()->m_data, "d");
  EXPECT_EQ(Store(tree), bytes.Bytes());

  // One node and an empty tree.
  ByteBuilder one;
  const Rec only{"only", "", 0, 0, "1"};
  one.I32(1);
  NodeHead(one, &only).I32(0).I32(0);
  Load(tree, one.Bytes());  // replaces what the tree held
  EXPECT_EQ(Dump(tree), "1 only;");
  EXPECT_EQ(Store(tree), one.Bytes());
  Load(tree, ByteBuilder().I32(0).Bytes());
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(Store(tree), ByteBuilder().I32(0).Bytes());
}

TEST(TreeNodeTree, LoadingMendsPathsSelectionAndNodesWithoutRecord) {
  const Rec x{"X", "", 1, 0, "7"}, y{"Y", "", 1, 0, "bad"}, z{"Z", "", 0, 0, ""},
      after{"after", "", 0, 0, "9"};
  ByteBuilder s;
  s.I32(1);
  NodeHead(s, &x).I32(1);             // X has children:
  NodeHead(s, &y).I32(0).I32(1);      //   Y, then
  NodeHead(s, nullptr).I32(1);        //   a node without a record, with a child
  NodeHead(s, &z).I32(0).I32(0);      //     Z
  s.I32(1);                           //   and a next sibling
  NodeHead(s, &after).I32(0).I32(0);  //   after
  s.I32(1);                           // X's next sibling
  NodeHead(s, &z).I32(0).I32(0);
  CLVXDataTree tree;
  Load(tree, s.Bytes());
  // Paths are positions, the first selection stays, and the node without a record ends what
  // its list shows (it and "after" are gone, with Z below it).
  EXPECT_EQ(Dump(tree), "1 X s;1.1 Y;2 Z;");
  EXPECT_EQ(tree.GetSelectedNode(), "1");

  // A tree made of one node without a record is empty.
  Load(tree, ByteBuilder().I32(1).I32(1).I32(0).I32(0).I32(0).Bytes());
  EXPECT_TRUE(tree.IsEmpty());
}

TEST(TreeNodeTree, HostileStreamsFailCleanly) {
  const std::vector<std::uint8_t> whole = ThreeLevels().Bytes();
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    CLVXDataTree tree;
    EXPECT_THROW(Load(tree, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut))),
                 CArchiveException)
        << cut;
  }
  // Nesting: kMaxTreeDepth levels load; one more is refused.
  auto chain = [](int depth) {
    ByteBuilder s;
    s.I32(1);
    std::string path = "1";
    for (int i = 0; i < depth; ++i, path += ".1") {
      const Rec r{"n", "", 0, 0, path};
      NodeHead(s, &r).I32(i + 1 < depth ? 1 : 0);
    }
    for (int i = 0; i < depth; ++i) s.I32(0);
    return s;
  };
  CLVXDataTree deep;
  Load(deep, chain(kMaxTreeDepth).Bytes());
  EXPECT_EQ(deep.GetCount(), kMaxTreeDepth);
  EXPECT_EQ(Store(deep), chain(kMaxTreeDepth).Bytes());
  try {
    Load(deep, chain(kMaxTreeDepth + 1).Bytes());
    ADD_FAILURE() << "too deep a tree loaded";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badData);
  }
}

TEST(TreeNodeTree, LongSiblingListsWithoutRecursion) {
  // Each sibling nests one level deeper in the stored form.
  constexpr int kSiblings = 200000;
  ByteBuilder s;
  s.I32(1);
  for (int i = 0; i < kSiblings; ++i) {
    const Rec r{"n", "", 0, 0, std::to_string(i + 1)};
    NodeHead(s, &r).I32(0).I32(i + 1 < kSiblings ? 1 : 0);
  }
  CLVXDataTree tree;
  Load(tree, s.Bytes());
  EXPECT_EQ(tree.GetCount(), kSiblings);
  EXPECT_EQ(tree.FindDataNode(CLVXTreeNodeIndex(std::to_string(kSiblings)))->GetData()->m_nodeIndex.GetText(),
            std::to_string(kSiblings));
  EXPECT_EQ(Store(tree), s.Bytes());
  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
}

// ---- the Lua table form ----

class TreeRecordTable : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  void TearDown() override { lua_close(L); }
  // Applies the table a chunk returns to r.
  void Apply(CLVXTreeData& r, const std::string& table, bool checkBoxes) {
    ASSERT_EQ(luaL_dostring(L, ("return " + table).c_str()), 0) << lua_tostring(L, -1);
    ApplyTreeNodeTable(L, lua_gettop(L), checkBoxes, r);
    lua_settop(L, 0);
  }
  lua_State* L = nullptr;
};

TEST_F(TreeRecordTable, PushGivesEveryKeyWithItsType) {
  CLVXTreeData r;
  r.m_text = "T";
  r.m_data = "D";
  r.m_selected = 1;
  r.m_checked = 1;
  r.m_nodeIndex.SetText("3.2");
  r.m_imageIndex = 5;
  ASSERT_EQ(PushTreeNodeTable(L, r), 1);
  lua_setglobal(L, "t");
  ASSERT_EQ(
      luaL_dostring(L,
                    "return t.Text, t.Data, tostring(t.Selected), tostring(t.Expanded), t.NodeIndex, "
                    "math.type(t.ImageIndex) .. t.ImageIndex, t.SelectedImageIndex, tostring(t.Checked)"),
      0);
  std::string got;
  for (int i = 1; i <= lua_gettop(L); ++i) got += std::string(lua_tostring(L, i)) + ",";
  EXPECT_EQ(got, "T,D,true,false,3.2,integer5,-1,true,");
  EXPECT_EQ(PushTreeNodeTable(nullptr, r), 0);
}

TEST_F(TreeRecordTable, SetTakesOnlyValuesOfTheirType) {
  struct Case {
    const char* table;
    bool checkBoxes;
    const char* expect;  // text|data|selected|expanded|path|image|selectedImage|checked
  } cases[] = {
      {"{}", true, "t|d|0|1|1.1|2|3|1"},
      {"{Text = 'new', Data = 7, Selected = true, Expanded = false, ImageIndex = 9.9, SelectedImageIndex = "
       "-2}",
       true, "new|7|1|0|1.1|9|-2|1"},
      // Booleans only for the flags; numbers only for the pictures.
      {"{Selected = 1, Expanded = 'yes', ImageIndex = '4', Checked = 0}", true, "t|d|0|1|1.1|2|3|1"},
      // Ticked without check boxes stays clear.
      {"{Checked = true}", false, "t|d|0|1|1.1|2|3|0"},
      {"{Checked = false}", true, "t|d|0|1|1.1|2|3|0"},
      // An empty path leaves the path; a number is its text.
      {"{NodeIndex = ''}", true, "t|d|0|1|1.1|2|3|1"},
      {"{NodeIndex = 4}", true, "t|d|0|1|4|2|3|1"},
      // Keys compare exactly; numeric keys are passed over without breaking the walk.
      {"{text = 'x', TEXT = 'y', [1] = 'z', [2.5] = true, Text = 'kept'}", true, "kept|d|0|1|1.1|2|3|1"},
      // Numbers that fit no int saturate; NaN reads as 0.
      {"{ImageIndex = 1e300, SelectedImageIndex = -1/0}", true, "t|d|0|1|1.1|2147483647|-2147483648|1"},
      {"{ImageIndex = 0/0}", true, "t|d|0|1|1.1|0|3|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    CLVXTreeData r;
    r.m_text = "t";
    r.m_data = "d";
    r.m_expanded = 1;
    r.m_checked = 1;
    r.m_nodeIndex.SetText("1.1");
    r.m_imageIndex = 2;
    r.m_selectedImageIndex = 3;
    Apply(r, c.table, c.checkBoxes);
    const std::string got = r.m_text + "|" + r.m_data + "|" + std::to_string(r.m_selected) + "|" +
                            std::to_string(r.m_expanded) + "|" + r.m_nodeIndex.GetText() + "|" +
                            std::to_string(r.m_imageIndex) + "|" + std::to_string(r.m_selectedImageIndex) +
                            "|" + std::to_string(r.m_checked);
    EXPECT_EQ(got, c.expect);
  }
  // No state, a negative index or no table there: nothing happens.
  CLVXTreeData r;
  ApplyTreeNodeTable(nullptr, 1, true, r);
  lua_pushstring(L, "not a table");
  ApplyTreeNodeTable(L, 1, true, r);
  luaL_dostring(L, "return {Text = 'x'}");
  ApplyTreeNodeTable(L, -1, true, r);
  EXPECT_EQ(r.m_text, "");
}

TEST(TreeRecordMatch, ModesCompareExactly) {
  CLVXTreeData r;
  r.m_text = "Name";
  r.m_data = "key";
  r.m_nodeIndex.SetText("2.1");
  struct Case {
    const char* value;
    int mode;
    bool match;
  } cases[] = {{"2.1", 0, true},   {"2.01", 0, false}, {"Name", 1, true},
               {"name", 1, false}, {"key", 2, true},   {"Name", 2, false},
               {"", 3, false},     {"Name", 4, false}, {"Name", -1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(CLVXTreeData::Matches(&r, c.value, c.mode), c.match) << c.value << c.mode;
  r.m_selected = 1;
  EXPECT_TRUE(CLVXTreeData::Matches(&r, "anything", 3));
  EXPECT_FALSE(CLVXTreeData::Matches(nullptr, "Name", 1));
}

}  // namespace
}  // namespace lvx::test
