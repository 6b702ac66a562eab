// The node operations by node index on both forms of a tree, the data tree and the tree
// window: every case runs its steps on each form and expects the same answers and the same
// nodes afterwards (texts, paths equal to positions, flags).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/tree/DataTree.h"
#include "objects/tree/LVXTreeCtrl.h"
#include "platform/lua/lua.h"
#include "platform/ui/app/application.h"
#include "script/objects/tree/TreeNodeTables.h"

namespace {

using lvx::base::Rect;

// Every node in tree order as "path text flags;", the record's own path in brackets when it
// is not the node's position.
std::string Dump(const CLVXDataTree& tree) {
  // An explicit stack replaces recursion. Positions are counted here from the child lists,
  // independent of the paths the records hold, so the two can be compared.
  std::string s;
  std::vector<std::pair<const CLVXDataTree::Node*, std::string>> work;
  const auto& top = tree.Top().GetChildren();
  // Pushed last first so that node 1 is popped first: three top nodes go in as "3", "2", "1" and
  // come out as "1", "2", "3". The index is unsigned, so it runs from size down to 1 and reads i -
  // 1.
  for (std::size_t i = top.size(); i > 0; --i) work.emplace_back(top[i - 1].get(), std::to_string(i));
  while (!work.empty()) {
    // A copy, not a reference: pop_back destroys the element, and the path is still needed to
    // build the children's paths.
    auto [n, path] = work.back();
    work.pop_back();
    const CLVXTreeData& r = *n->GetData();
    s += path;
    // A node in third place whose record still says "2" is written as "3[2] B;". No expected text
    // has brackets, so a "nodes" step also fails on a path that was not renumbered.
    if (r.m_nodeIndex.GetText() != path) s += "[" + r.m_nodeIndex.GetText() + "]";
    s += " " + r.m_text + (r.m_selected ? " s" : "") + (r.m_expanded ? " e" : "") +
         (r.m_checked ? " c" : "") + ";";
    // The children go on top of the siblings still waiting, so a whole subtree is written before
    // the next sibling: 1, 1.1, 1.1.1, 1.2, 2.
    const auto& below = n->GetChildren();
    for (std::size_t i = below.size(); i > 0; --i)
      work.emplace_back(below[i - 1].get(), path + "." + std::to_string(i));
  }
  return s;
}

// One form of the tree behind the operations' common face.
class Form {
 public:
  virtual ~Form() = default;
  virtual const char* Name() const = 0;
  // Answers 0 and sets final to the path the node really got, which can differ from the wanted
  // one; 3400 means no place was found. The name final is an ordinary identifier in this position.
  virtual int Insert(const CLVXTreeData& record, const CLVXTreeNodeIndex& path, std::string& final) = 0;
  virtual int Remove(const CLVXTreeNodeIndex& path) = 0;
  // Unlike the other operations, a path without a node is answered by -1 and not by 3400; "0"
  // counts the top level.
  virtual int Count(const CLVXTreeNodeIndex& path) = 0;
  virtual int ChildRecords(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) = 0;
  virtual int Record(const CLVXTreeNodeIndex& path, CLVXTreeData& record) = 0;
  virtual int Edit(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit) = 0;
  // The node tables as the library pushes and reads them.
  int Children(const CLVXTreeNodeIndex& path, lua_State* L, int& pushed) {
    std::vector<CLVXTreeData> children;
    const int code = ChildRecords(path, children);
    // Nothing is pushed when the code is not 0. A node without children also ends with pushed at
    // 0, so only the code tells "found but empty" (0) from "not found" (3400).
    pushed = code == 0 ? PushTreeNodeList(L, children) : 0;
    return code;
  }
  int Get(const CLVXTreeNodeIndex& path, lua_State* L, int& pushed) {
    CLVXTreeData record;
    const int code = Record(path, record);
    // Same rule as for the children: the record is turned into a table only after a successful
    // read, and pushed tells the caller whether there is one.
    pushed = code == 0 ? PushTreeNodeTable(L, record) : 0;
    return code;
  }
  int Set(const CLVXTreeNodeIndex& path, lua_State* L, int table) {
    // The table index has to be absolute, as Table returns it, because the stack may grow while
    // the keys are read. The lambda refers to locals of this call, so the edit must have run by
    // the time Edit returns.
    return Edit(path, [&](CLVXTreeData& record) { ApplyTreeNodeTable(L, table, true, record); });
  }
  // The steps use mode 1 to search texts and mode 2 to search data. The answer is the path of the
  // first match, or an empty string when there is none.
  virtual std::string Find(const CLVXTreeNodeIndex& start, const std::string& value, int mode) = 0;
  virtual std::string Selected() = 0;
  virtual int Select(const CLVXTreeNodeIndex& path) = 0;
  // With children set the new state goes to the whole subtree, otherwise to the named node alone.
  virtual int Expand(const CLVXTreeNodeIndex& path, bool expand, bool children) = 0;
  virtual std::string Nodes() = 0;
};

// Passes each operation straight to a data tree that starts empty and lives as long as the form.
class DataForm : public Form {
 public:
  const char* Name() const override { return "data tree"; }
  int Insert(const CLVXTreeData& record, const CLVXTreeNodeIndex& path, std::string& final) override {
    // The tree takes over a heap record, so the caller's record is copied and stays usable.
    return tree.InsertDataNode(std::make_unique<CLVXTreeData>(record), path, &final);
  }
  int Remove(const CLVXTreeNodeIndex& path) override { return tree.RemoveDataNode(path); }
  int Count(const CLVXTreeNodeIndex& path) override { return tree.GetChildCount(path); }
  int ChildRecords(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) override {
    return tree.GetChildren(path, children);
  }
  int Record(const CLVXTreeNodeIndex& path, CLVXTreeData& record) override { return tree.GetNode(path, record); }
  int Edit(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit) override { return tree.SetNode(path, edit); }
  std::string Find(const CLVXTreeNodeIndex& start, const std::string& value, int mode) override {
    return tree.FindNode(start, value, mode);
  }
  std::string Selected() override { return tree.GetSelectedNode(); }
  int Select(const CLVXTreeNodeIndex& path) override { return tree.SetSelectedNode(path, true); }
  int Expand(const CLVXTreeNodeIndex& path, bool expand, bool children) override {
    return tree.SetNodeExpanded(path, expand, children);
  }
  std::string Nodes() override { return Dump(tree); }
  CLVXDataTree tree;
};

// The same operations on a real tree window. It needs a created page window as parent, which must
// outlive the form.
class WindowForm : public Form {
 public:
  explicit WindowForm(ui::Window* page) {
    ui::TreeStyle style;
    style.checkBoxes = true;
    // EXPECT and not ASSERT, because googletest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(tree.Create(page, Rect{0, 0, 200, 150}, 4400, style));
  }
  // Runs when RunOnBothForms or the test body ends, so the tree window goes before TearDown
  // destroys its page.
  ~WindowForm() override { tree.DestroyWindow(); }
  const char* Name() const override { return "window"; }
  int Insert(const CLVXTreeData& record, const CLVXTreeNodeIndex& path, std::string& final) override {
    return tree.InsertNode(record, path, &final);
  }
  int Remove(const CLVXTreeNodeIndex& path) override { return tree.RemoveNode(path); }
  int Count(const CLVXTreeNodeIndex& path) override { return tree.GetChildCount(path); }
  int ChildRecords(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) override {
    return tree.GetChildren(path, children);
  }
  int Record(const CLVXTreeNodeIndex& path, CLVXTreeData& record) override { return tree.GetNode(path, record); }
  int Edit(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit) override { return tree.SetNode(path, edit); }
  std::string Find(const CLVXTreeNodeIndex& start, const std::string& value, int mode) override {
    return tree.FindNode(start, value, mode);
  }
  std::string Selected() override { return tree.GetSelectedNode(); }
  int Select(const CLVXTreeNodeIndex& path) override { return tree.SetSelectedNode(path, true); }
  int Expand(const CLVXTreeNodeIndex& path, bool expand, bool children) override {
    return tree.ExpandNode(path, expand, children);
  }
  std::string Nodes() override {
    // The window's nodes are written into a fresh data tree so that one Dump serves both forms and
    // their texts compare directly. The window keeps its nodes: later steps go on working with
    // them.
    CLVXDataTree copy;
    tree.BuildNodeTree(copy);
    return Dump(copy);
  }
  CLVXTreeCtrl tree;
};

// One operation and its expected answer. a is the path, where null counts as an empty one. b is a
// Lua table text for insert and set, the wanted value for the searches, and for expand and
// collapse just a mark that the children are included. expect must not be null, since it is
// compared with a std::string.
struct Step {
  const char* op;
  const char* a;
  const char* b;
  const char* expect;
};

// Gives each test its own page window and Lua state, and turns a step into an answer text so that
// both forms can be held against one list.
class TreeOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application has to exist before the first window is created.
    ui::Application::Ensure();
    ASSERT_TRUE(m_page.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 300, 200}));
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  void TearDown() override {
    lua_close(L);
    m_page.DestroyWindow();
  }

  // Pushes the table a Lua text makes; its stack index.
  int Table(const char* text) {
    // With "return " in front, a table constructor such as {Text='x'} becomes a chunk whose result
    // luaL_dostring leaves on top of the stack. The table stays there until Run restores the
    // stack.
    EXPECT_EQ(luaL_dostring(L, (std::string("return ") + text).c_str()), 0) << text;
    return lua_gettop(L);
  }
  // A pushed node table as "text|path|data|flags|image,selectedImage".
  std::string NodeTable(int index) {
    // The index must be absolute: a negative one would point elsewhere after the first push.
    // Afterwards Text is at -3, NodeIndex at -2 and Data at -1.
    lua_getfield(L, index, "Text");
    lua_getfield(L, index, "NodeIndex");
    lua_getfield(L, index, "Data");
    // lua_tostring returns null for nil, which a std::string cannot be built from, so all three
    // keys must be in the table. Unset data comes as an empty string, seen as the "||" in
    // "A|1||e|-1,-1".
    std::string s =
        std::string(lua_tostring(L, -3)) + "|" + lua_tostring(L, -2) + "|" + lua_tostring(L, -1) + "|";
    // Popped only after the texts were copied, because the pointers from lua_tostring are good
    // only while their values are on the stack.
    lua_pop(L, 3);
    std::string flags;
    for (const char* key : {"Selected", "Expanded", "Checked"}) {
      lua_getfield(L, index, key);
      // The first letter in lower case, by the ASCII distance of 32: 'S' (83) becomes 's' (115). A
      // key that is missing reads as false and adds nothing.
      if (lua_toboolean(L, -1)) flags += static_cast<char>(key[0] + 32);
      lua_pop(L, 1);
    }
    lua_getfield(L, index, "ImageIndex");
    lua_getfield(L, index, "SelectedImageIndex");
    // A node with no flag shows "-" so the field is never blank. lua_tointeger gives 0 for a
    // missing key, so a -1 in the answer was really stored in the table.
    s += (flags.empty() ? "-" : flags) + "|" + std::to_string(lua_tointeger(L, -2)) + "," +
         std::to_string(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return s;
  }

  // One step's answer as text.
  std::string Run(Form& f, const Step& s) {
    // As a std::string the comparisons below are by content; on the const char* they would compare
    // addresses.
    const std::string op = s.op;
    const CLVXTreeNodeIndex a(s.a ? s.a : "");
    // Remembered so that the end of the step can drop whatever was pushed, on every branch.
    const int top = lua_gettop(L);
    std::string out;
    if (op == "insert") {
      // As the library builds it: defaults, the table's keys, then the wanted path.
      CLVXTreeData record;
      // The path is set after the table is applied, so a NodeIndex key in the table cannot move
      // the insertion.
      ApplyTreeNodeTable(L, Table(s.b), true, record);
      record.m_nodeIndex = a;
      std::string final;
      const int code = f.Insert(record, a, final);
      // The final path is part of the answer only on success: "0 1.1" against a plain "3400".
      out = std::to_string(code) + (code == 0 ? " " + final : "");
    } else if (op == "remove") {
      out = std::to_string(f.Remove(a));
    } else if (op == "count") {
      out = std::to_string(f.Count(a));
    } else if (op == "children" || op == "get") {
      // Both calls overwrite this start value: 0 when there is no table, otherwise what the push
      // function reports.
      int pushed = -1;
      const int code = op == "get" ? f.Get(a, L, pushed) : f.Children(a, L, pushed);
      out = std::to_string(code) + " ";
      if (pushed == 0) {
        out += "nil";
      } else if (op == "get") {
        out += NodeTable(lua_gettop(L));
      } else {
        const int t = lua_gettop(L);
        // lua_rawgeti returns the type of what it pushed, so the loop ends at the first index
        // without a table. That last value stays on the stack until the step's end.
        for (lua_Integer i = 1; lua_rawgeti(L, t, i) == LUA_TTABLE; ++i) {
          lua_getfield(L, -1, "Text");
          out += std::string(i > 1 ? "," : "") + lua_tostring(L, -1);
          // Takes off the text and the node's table, which leaves the list itself at t for the
          // next round.
          lua_pop(L, 2);
        }
      }
    } else if (op == "set") {
      out = std::to_string(f.Set(a, L, Table(s.b)));
    } else if (op == "findtext" || op == "finddata") {
      out = f.Find(a, s.b, op == "findtext" ? 1 : 2);
      // An empty answer is written as "-", here and for "selected", so that the expected value of
      // a step can be seen.
      if (out.empty()) out = "-";
    } else if (op == "selected") {
      out = f.Selected();
      if (out.empty()) out = "-";
    } else if (op == "select") {
      out = std::to_string(f.Select(a));
    } else if (op == "expand" || op == "collapse") {
      // Only the presence of b counts; the word "recurse" in the steps is for the reader.
      out = std::to_string(f.Expand(a, op == "expand", s.b != nullptr));
    } else if (op == "nodes") {
      out = f.Nodes();
    }
    // Drops argument tables, results and loop leftovers together; without it a long list of steps
    // would fill the Lua stack.
    lua_settop(L, top);
    return out;
  }

  // Runs the complete list on one form and then on the other, both starting empty. Steps build on
  // each other and a failed EXPECT does not stop them, so the first failure reported for a form is
  // the one to look at.
  void RunOnBothForms(const std::vector<Step>& steps) {
    DataForm data;
    WindowForm window(&m_page);
    // The element type is spelled out because &data and &window are pointers to different classes
    // and no common type would be deduced.
    for (Form* f : std::initializer_list<Form*>{&data, &window}) {
      SCOPED_TRACE(f->Name());
      for (const Step& s : steps) EXPECT_EQ(Run(*f, s), s.expect) << s.op << " " << (s.a ? s.a : "");
    }
  }

  ui::Window m_page;
  lua_State* L = nullptr;
};

// A last part beyond the end is cut to the next free position: "7" in an empty tree gives "1", and
// "1.5" under a node without children gives "1.1". A missing node on the way is accepted only at a
// level that already has nodes. So "1.3.2" lands at "1.3" after 1.1 and 1.2, while "1.1.1" is
// refused as long as node 1 has no children.
TEST_F(TreeOperations, InsertionFindsItsPlaceOrRefusesOne) {
  RunOnBothForms({
      {"count", "0", nullptr, "0"},
      {"insert", "1.1", "{Text='x'}", "3400"},  // no parent in an empty tree
      {"insert", "7", "{Text='a'}", "0 1"},
      // Parts below 1, empty parts, letters: no place.
      {"insert", "0", "{Text='x'}", "3400"},
      {"insert", "-1", "{Text='x'}", "3400"},
      {"insert", "", "{Text='x'}", "3400"},
      {"insert", "1..1", "{Text='x'}", "3400"},
      {"insert", "abc", "{Text='x'}", "3400"},
      {"insert", "1.0", "{Text='x'}", "3400"},
      {"insert", "1.1.1", "{Text='x'}", "3400"},  // node 1 has no children
      {"insert", "1.5", "{Text='b'}", "0 1.1"},
      {"insert", "1.7", "{Text='c'}", "0 1.2"},
      {"insert", "1.3.2", "{Text='d'}", "0 1.3"},  // 1.3 not there yet: appended at its level
      {"insert", "99999999999", "{Text='e'}", "0 2"},
      {"insert", "2.1.1.1", "{Text='x'}", "3400"},
      {"nodes", nullptr, nullptr, "1 a;1.1 b;1.2 c;1.3 d;2 e;"},
      {"count", "0", nullptr, "2"},
      {"count", "1", nullptr, "3"},
      {"count", "1.3", nullptr, "0"},
      {"count", "3", nullptr, "-1"},
      {"count", "", nullptr, "-1"},
      {"count", "1..1", nullptr, "-1"},
      {"count", "-1", nullptr, "-1"},
  });
}

// A taken position goes to the new node, and the old holder moves up by one with everything below
// it. N at "2" sends B to 3, B1 to 3.1 and B11 to 3.1.1. The closing "get" reads the path stored
// in the record two levels down, so the renumbering has to reach the records of descendants too.
TEST_F(TreeOperations, InsertionBeforeANodeRenumbersTheLaterOnes) {
  RunOnBothForms({
      {"insert", "1", "{Text='A'}", "0 1"},
      {"insert", "2", "{Text='B'}", "0 2"},
      {"insert", "3", "{Text='C'}", "0 3"},
      {"insert", "2.1", "{Text='B1'}", "0 2.1"},
      {"insert", "2.1.1", "{Text='B11'}", "0 2.1.1"},
      {"insert", "3.1", "{Text='C1'}", "0 3.1"},
      {"insert", "2", "{Text='N'}", "0 2"},
      {"nodes", nullptr, nullptr, "1 A;2 N;3 B;3.1 B1;3.1.1 B11;4 C;4.1 C1;"},
      {"insert", "1", "{Text='F'}", "0 1"},
      {"insert", "3.1.1", "{Text='x'}", "3400"},  // N, now 3, has no children
      {"insert", "3.1", "{Text='N1'}", "0 3.1"},
      {"insert", "5.1", "{Text='B0'}", "0 5.1"},
      {"nodes", nullptr, nullptr, "1 F;2 A;3 N;3.1 N1;4 B;4.1 B1;4.1.1 B11;5 C;5.1 B0;5.2 C1;"},
      {"get", "4.1.1", nullptr, "0 B11|4.1.1||-|-1,-1"},
  });
}

// Removing "2" takes B and B1 along, and C with its child moves from 3 and 3.1 to 2 and 2.1. The
// path "0" stands for the whole tree and succeeds on an empty one as well, whereas an empty path
// is refused.
TEST_F(TreeOperations, RemovalTakesTheSubtreeAndRenumbers) {
  RunOnBothForms({
      {"insert", "1", "{Text='A'}", "0 1"},
      {"insert", "1.1", "{Text='A1'}", "0 1.1"},
      {"insert", "1.1.1", "{Text='A11'}", "0 1.1.1"},
      {"insert", "1.2", "{Text='A2'}", "0 1.2"},
      {"insert", "2", "{Text='B'}", "0 2"},
      {"insert", "2.1", "{Text='B1'}", "0 2.1"},
      {"insert", "3", "{Text='C'}", "0 3"},
      {"insert", "3.1", "{Text='C1'}", "0 3.1"},
      {"remove", "2", nullptr, "0"},
      {"nodes", nullptr, nullptr, "1 A;1.1 A1;1.1.1 A11;1.2 A2;2 C;2.1 C1;"},
      {"remove", "1.1", nullptr, "0"},
      {"nodes", nullptr, nullptr, "1 A;1.1 A2;2 C;2.1 C1;"},
      {"remove", "2.1", nullptr, "0"},  // the only child
      {"count", "2", nullptr, "0"},
      {"remove", "9", nullptr, "3400"},
      {"remove", "", nullptr, "3400"},
      {"remove", "-1", nullptr, "3400"},
      {"remove", "1.1.1", nullptr, "3400"},
      {"nodes", nullptr, nullptr, "1 A;1.1 A2;2 C;"},
      {"remove", "0", nullptr, "0"},
      {"nodes", nullptr, nullptr, ""},
      {"remove", "0", nullptr, "0"},  // an empty tree too
      {"insert", "1", "{Text='only'}", "0 1"},
      {"remove", "1", nullptr, "0"},
      {"count", "0", nullptr, "0"},
  });
}

// "0" can be listed but not read: it stands for the level above the top nodes and has no record,
// so "children" answers 0 and "get" 3400. Image indexes not given in the table come back as -1.
TEST_F(TreeOperations, ChildrenAndNodesAsTables) {
  RunOnBothForms({
      {"children", "0", nullptr, "0 nil"},  // an empty tree
      {"insert", "1", "{Text='A', Expanded=true}", "0 1"},
      {"insert", "1.1", "{Text='A1', Data='x', Checked=true, ImageIndex=3}", "0 1.1"},
      {"insert", "1.2", "{Text='A2', SelectedImageIndex=4}", "0 1.2"},
      {"insert", "2", "{Text='B'}", "0 2"},
      {"children", "0", nullptr, "0 A,B"},
      {"children", "1", nullptr, "0 A1,A2"},
      {"children", "2", nullptr, "0 nil"},  // a node without children: found, nothing to list
      {"children", "3", nullptr, "3400 nil"},
      {"children", "", nullptr, "3400 nil"},
      {"get", "1", nullptr, "0 A|1||e|-1,-1"},
      {"get", "1.1", nullptr, "0 A1|1.1|x|c|3,-1"},
      {"get", "1.2", nullptr, "0 A2|1.2||-|-1,4"},
      {"get", "5", nullptr, "3400 nil"},
      {"get", "0", nullptr, "3400 nil"},
  });
}

// Both ways to select, the call and a record's Selected flag, must clear the old mark; a refused
// path leaves it alone. After S and T are inserted the order is T, A, S, B, hence S at "3" and B
// at "4". A starts expanded because selecting 1.1 in the window would expand it, and the final
// nodes of the two forms would differ.
TEST_F(TreeOperations, OneSelectionAtATime) {
  RunOnBothForms({
      {"insert", "1", "{Text='A', Expanded=true}", "0 1"},
      {"insert", "1.1", "{Text='A1'}", "0 1.1"},
      {"insert", "2", "{Text='B'}", "0 2"},
      {"selected", nullptr, nullptr, "-"},
      {"select", "", nullptr, "3400"},  // nothing to clear
      {"select", "1", nullptr, "0"},
      {"select", "2", nullptr, "0"},
      {"selected", nullptr, nullptr, "2"},
      {"get", "1", nullptr, "0 A|1||e|-1,-1"},
      {"select", "1.1", nullptr, "0"},
      {"select", "9", nullptr, "3400"},
      {"select", "0", nullptr, "3400"},
      {"selected", nullptr, nullptr, "1.1"},
      {"select", "", nullptr, "0"},
      {"selected", nullptr, nullptr, "-"},
      // A selected record takes the selection, wherever it arrives.
      {"insert", "2", "{Text='S', Selected=true}", "0 2"},
      {"selected", nullptr, nullptr, "2"},
      {"insert", "1", "{Text='T', Selected=true}", "0 1"},
      {"selected", nullptr, nullptr, "1"},
      {"get", "3", nullptr, "0 S|3||-|-1,-1"},
      {"set", "3", "{Selected=true}", "0"},
      {"selected", nullptr, nullptr, "3"},
      {"set", "3", "{Selected=false}", "0"},
      {"selected", nullptr, nullptr, "-"},
      {"select", "4", nullptr, "0"},
      {"remove", "4", nullptr, "0"},  // the selected node goes with its mark
      {"selected", nullptr, nullptr, "-"},
      {"nodes", nullptr, nullptr, "1 T;2 A e;2.1 A1;3 S;"},
  });
}

// The state is kept in nodes without children too: the recursive call marks A11, and B, expanded
// while still empty, shows "e" once B1 is there.
TEST_F(TreeOperations, ExpandingWithAndWithoutTheChildren) {
  RunOnBothForms({
      {"insert", "1", "{Text='A'}", "0 1"},
      {"insert", "1.1", "{Text='A1'}", "0 1.1"},
      {"insert", "1.1.1", "{Text='A11'}", "0 1.1.1"},
      {"insert", "1.2", "{Text='A2'}", "0 1.2"},
      {"insert", "2", "{Text='B'}", "0 2"},
      {"expand", "1", nullptr, "0"},
      {"nodes", nullptr, nullptr, "1 A e;1.1 A1;1.1.1 A11;1.2 A2;2 B;"},
      {"expand", "1", "recurse", "0"},
      {"nodes", nullptr, nullptr, "1 A e;1.1 A1 e;1.1.1 A11 e;1.2 A2 e;2 B;"},
      {"collapse", "1", nullptr, "0"},  // the children keep their state
      {"nodes", nullptr, nullptr, "1 A;1.1 A1 e;1.1.1 A11 e;1.2 A2 e;2 B;"},
      {"collapse", "1", "recurse", "0"},
      {"nodes", nullptr, nullptr, "1 A;1.1 A1;1.1.1 A11;1.2 A2;2 B;"},
      {"expand", "2", nullptr, "0"},  // a node without children keeps the state for later
      {"insert", "2.1", "{Text='B1'}", "0 2.1"},
      {"expand", "7", nullptr, "3400"},
      {"collapse", "", nullptr, "3400"},
      {"nodes", nullptr, nullptr, "1 A;1.1 A1;1.1.1 A11;1.2 A2;2 B e;2.1 B1;"},
  });
}

// The start node itself is not examined: with "k" as data in both 1 and 1.1, a search from "1"
// finds 1.1, and one from "0" finds 1. Empty data can be searched for as well; 1.1.1 is the first
// node in depth-first order without any.
TEST_F(TreeOperations, SearchesGoDepthFirstBelowTheStart) {
  RunOnBothForms({
      {"insert", "1", "{Text='A', Data='k'}", "0 1"},
      {"insert", "1.1", "{Text='x', Data='k'}", "0 1.1"},
      {"insert", "1.1.1", "{Text='x'}", "0 1.1.1"},
      {"insert", "1.2", "{Text='x'}", "0 1.2"},
      {"insert", "2", "{Text='x', Data='m'}", "0 2"},
      {"findtext", "0", "x", "1.1"},
      {"findtext", "1.1", "x", "1.1.1"},  // below the start only
      {"findtext", "1.2", "x", "-"},
      {"findtext", "0", "X", "-"},  // case counts
      {"findtext", "9", "x", "-"},
      {"findtext", "", "x", "-"},
      {"finddata", "0", "k", "1"},
      {"finddata", "1", "k", "1.1"},
      {"finddata", "0", "m", "2"},
      {"finddata", "0", "", "1.1.1"},
  });
}

// NodeIndex='9' in the table must not stick, as the following "get" still answers path 1. The
// number 5 is stored as the text "5" and can be found by it.
TEST_F(TreeOperations, SetNodeKeepsThePathItsPlaceGives) {
  RunOnBothForms({
      {"insert", "1", "{Text='A'}", "0 1"},
      {"insert", "2", "{Text='B'}", "0 2"},
      {"set", "1", "{Text=5, Data='d', NodeIndex='9', Checked=true, ImageIndex=2, Expanded=true}", "0"},
      {"get", "1", nullptr, "0 5|1|d|ec|2,-1"},
      {"set", "1", "{Checked='yes', Text={}}", "0"},  // values of another type change nothing
      {"get", "1", nullptr, "0 5|1|d|ec|2,-1"},
      {"set", "3", "{Text='x'}", "3400"},
      {"findtext", "0", "5", "1"},
      {"nodes", nullptr, nullptr, "1 5 e c;2 B;"},
  });
}

// The window shows a selected node: selecting scrolls it into view, which expands its
// ancestors, and the records say so. The data tree has nothing to show.
TEST_F(TreeOperations, SelectingInTheWindowRevealsTheNode) {
  // Not run on both forms, because the data tree would leave 1 and 1.1 without their "e". The
  // selected node is not expanded itself, just the two above it.
  WindowForm window(&m_page);
  for (const Step& s : std::vector<Step>{{"insert", "1", "{Text='A'}", "0 1"},
                                         {"insert", "1.1", "{Text='A1'}", "0 1.1"},
                                         {"insert", "1.1.1", "{Text='A11'}", "0 1.1.1"},
                                         {"select", "1.1.1", nullptr, "0"},
                                         {"nodes", nullptr, nullptr, "1 A e;1.1 A1 e;1.1.1 A11 s;"}})
    EXPECT_EQ(Run(window, s), s.expect) << s.op;
}

}  // namespace
