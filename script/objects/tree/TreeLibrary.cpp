// "Tree": the nodes and settings of the tree objects (kind 12) of the current page or open
// dialog. Nodes are named by dotted paths ("1", "2.3"; "0" is the invisible top where an action
// takes a parent or a start). Every node action goes through the object, which works on its
// window while it has one and on its data tree otherwise, with the same answers.

#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "classlib/foundation/fonts/KTFont.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/tree/TreeObject.h"
#include "platform/lua/lua.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/tree/TreeNodeTables.h"

namespace {

// The search modes of CLVXTreeData::Matches.
constexpr int kMatchText = 1;
constexpr int kMatchData = 2;

// The object named by argument 1; stores 1100 when there is none.
CLumivexTreeObject* TreeArg(lua_State* L) {
  CLumivexTreeObject* object = FindScriptObjectAs<CLumivexTreeObject>(L, LuaCheckStringView(L, 1), kKindTree);
  if (object == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return object;
}

// A path given as a whole number ("for i = 1, n do Tree.InsertNode(name, i, ...)") is written
// here, with the digits Lua's own conversion gives, instead of through Lua's formatted conversion
// of the argument, which costs more than the rest of the path's handling.
CLVXTreeNodeIndex PathArg(lua_State* L, int index) {
  if (lua_isinteger(L, index)) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, lua_tointeger(L, index)).ptr;
    return CLVXTreeNodeIndex(std::string(digits, end));
  }
  return CLVXTreeNodeIndex(LuaCheckString(L, index));
}

void PushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

int InsertNode(lua_State* L) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  LuaCheckTable(L, 3);
  CLumivexTreeObject* o = TreeArg(L);
  if (o == nullptr) {
    PushText(L, {});
    return 1;
  }
  CLVXTreeData record;
  ApplyTreeNodeTable(L, 3, o->m_showCheckBoxes != 0, record);
  record.m_nodeIndex = path;  // the table's "NodeIndex" names nothing here
  std::string finalPath;
  // A selected node fires "On Select" as it goes in: nothing of the object is read after this.
  const int code = o->InsertNode(std::move(record), path, &finalPath);
  SetScriptLastError(L, code);
  if (code != 0) finalPath.clear();
  PushText(L, finalPath);
  return 1;
}

int RemoveNode(lua_State* L) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  if (CLumivexTreeObject* o = TreeArg(L)) SetScriptLastError(L, o->RemoveNode(path));
  return 0;
}

int GetChildCount(lua_State* L) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  CLumivexTreeObject* o = TreeArg(L);
  const int count = o ? o->GetChildCount(path) : -1;
  if (o != nullptr && count < 0) SetScriptLastError(L, kTreeNodeNotFound);
  lua_pushinteger(L, count);
  return 1;
}

// GetChildren and GetNode: a table when the object pushed one, else nil.
template <class Read>
int PushNodes(lua_State* L, Read read) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  CLumivexTreeObject* o = TreeArg(L);
  int pushed = 0;
  if (o != nullptr) SetScriptLastError(L, read(*o, path, pushed));
  if (pushed == 0) lua_pushnil(L);
  return 1;
}

int GetChildren(lua_State* L) {
  return PushNodes(L, [L](CLumivexTreeObject& o, const CLVXTreeNodeIndex& path, int& pushed) {
    std::vector<CLVXTreeData> children;
    const int code = o.GetChildren(path, children);
    if (code == 0) pushed = PushTreeNodeList(L, children);
    return code;
  });
}

int GetNode(lua_State* L) {
  return PushNodes(L, [L](CLumivexTreeObject& o, const CLVXTreeNodeIndex& path, int& pushed) {
    CLVXTreeData record;
    const int code = o.GetNode(path, record);
    if (code == 0) pushed = PushTreeNodeTable(L, record);
    return code;
  });
}

int SetNode(lua_State* L) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  LuaCheckTable(L, 3);
  if (CLumivexTreeObject* o = TreeArg(L)) {
    const bool checkBoxes = o->m_showCheckBoxes != 0;
    SetScriptLastError(L, o->SetNode(path, [&](CLVXTreeData& record) { ApplyTreeNodeTable(L, 3, checkBoxes, record); }));
  }
  return 0;
}

int GetSelectedNode(lua_State* L) {
  CLumivexTreeObject* o = TreeArg(L);
  PushText(L, o ? o->GetSelectedNode() : std::string());
  return 1;
}

int SetSelectedNode(lua_State* L) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  CLumivexTreeObject* o = TreeArg(L);
  if (o == nullptr) return 0;
  // "On Select" may run actions of its own: the code this action stores comes last.
  const int code = o->SetSelectedNode(path, true);
  SetScriptLastError(L, code);
  return 0;
}

int ExpandOrCollapse(lua_State* L, bool expand) {
  const CLVXTreeNodeIndex path = PathArg(L, 2);
  const bool recurse = LuaOptBoolean(L, 3, false);
  if (CLumivexTreeObject* o = TreeArg(L)) SetScriptLastError(L, o->SetNodeExpanded(path, expand, recurse));
  return 0;
}

int ExpandNode(lua_State* L) { return ExpandOrCollapse(L, true); }
int CollapseNode(lua_State* L) { return ExpandOrCollapse(L, false); }

int FindNodeBy(lua_State* L, int mode) {
  const CLVXTreeNodeIndex start = PathArg(L, 2);
  const std::string value = LuaCheckString(L, 3);
  CLumivexTreeObject* o = TreeArg(L);
  std::string found;
  if (o != nullptr) {
    found = o->FindNode(start, value, mode);
    if (found.empty()) SetScriptLastError(L, kTreeNodeNotFound);
  }
  PushText(L, found);
  return 1;
}

int FindNodeByText(lua_State* L) { return FindNodeBy(L, kMatchText); }
int FindNodeByData(lua_State* L) { return FindNodeBy(L, kMatchData); }

int EnsureVisible(lua_State* L) {
  const std::string given = LuaCheckString(L, 2);
  if (CLumivexTreeObject* o = TreeArg(L))
    SetScriptLastError(L, o->EnsureNodeVisible(CLVXTreeNodeIndex(given)));
  PushText(L, given);
  return 1;
}

// ---- properties ----

// Every own key changes what the window is made from.
enum : unsigned { kRebuild = 1u << 0 };

// "ImageList" is reported resolved, and empty while there is none.
void GetImageList(const PropertyReport& report, const PropertyEntry&) {
  const std::string& file = static_cast<CLumivexTreeObject&>(report.object).m_imageListFile;
  const std::string text = file.empty() ? std::string() : ResolvePath(report.L, file);
  lua_pushlstring(report.L, text.data(), text.size());
}

using O = CLumivexTreeObject;
using OK = KindProperties<O>;
// The factory takes no reading order.
constexpr auto kTreeProperties = MarkAll(
    JoinProperties(std::array{OK::Flag<&O::m_showCheckBoxes>("ShowCheckBoxes"), OK::Flag<&O::m_hasLines>("HasLines"),
                              OK::Flag<&O::m_linesAtRoot>("LinesAtRoot"), OK::Flag<&O::m_hasButtons>("HasButtons"),
                              OK::Flag<&O::m_editLabels>("EditLabels"),
                              OK::Flag<&O::m_alwaysShowSelection>("AlwaysShowSelection"),
                              OK::Flag<&O::m_useImageList>("UseImageList")},
                   OK::Font<&O::m_font>(),
                   std::array{OK::Colour<&O::m_backgroundColor>("BackgroundColor"),
                              OK::Colour<&O::m_textColor>("TextColor"),
                              OK::Colour<&O::m_imageListTransColor>("ImageListTransColor"),
                              OK::Int<&O::m_borderMode>("BorderMode").Range(0, 2),
                              OK::Int<&O::m_readOrder>("ReadOrder").Uses(kUseGet | kUseSet),
                              OK::String<&O::m_imageListFile>("ImageList").GetBy(GetImageList)}),
    kRebuild);

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kTreeProperties); }

// The window is made anew, and the redraw happens whatever the redraw switch says.
int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    writer.HandPositionToMove();
    writer.Walk(kTreeProperties);
    if (writer.Marks() & kRebuild) writer.ReleaseWindowOnRedraw(true);
  });
}

// The factory's walk: the own keys but the reading order.
int ReadNewTree(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kTreeLibrary = {
    .kind = kKindTree,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewTree,
};

int ReadNewTree(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kTreeLibrary, kTreeProperties);
}

const ScriptAction kTreeActions[] = {
    {"CollapseNode", CollapseNode, 2},
    {"EnsureVisible", EnsureVisible, 2},
    {"ExpandNode", ExpandNode, 2},
    {"FindNodeByData", FindNodeByData, 3},
    {"FindNodeByText", FindNodeByText, 3},
    {"GetChildCount", GetChildCount, 2},
    {"GetChildren", GetChildren, 2},
    {"GetNode", GetNode, 2},
    {"GetProperties", GetProperties},
    {"GetSelectedNode", GetSelectedNode, 1},
    {"InsertNode", InsertNode, 3},
    {"RemoveNode", RemoveNode, 2},
    {"SetNode", SetNode, 3},
    {"SetProperties", SetProperties},
    {"SetSelectedNode", SetSelectedNode, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding TreeLibrary() { return {&kTreeLibrary, kTreeActions, kTreeProperties}; }
