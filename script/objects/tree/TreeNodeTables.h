#pragma once
// A tree node's record as scripts see it: the node table of "Tree.GetNode", "Tree.GetChildren",
// "Tree.SetNode" and "Tree.InsertNode".
#include <vector>

#include "objects/tree/TreeNodeData.h"
#include "platform/lua/lua.h"

// Pushes a table with "Text", "Data", "Selected", "Expanded", "NodeIndex", "ImageIndex",
// "SelectedImageIndex" and "Checked" and answers 1; 0 and nothing pushed without a state (or
// without room on its stack).
int PushTreeNodeTable(lua_State* L, const CLVXTreeData& record);
// Pushes {[1] = node table, ...} of the records and answers 1; 0 and nothing pushed for no
// records (a node without children) or without room on the stack.
int PushTreeNodeList(lua_State* L, const std::vector<CLVXTreeData>& records);
// Applies the keys of the table at a (positive) stack index that carry a value of their type:
// "Text" and "Data" a string or number, "Selected" and "Expanded" a boolean, "NodeIndex" a
// non-empty string or number, "ImageIndex" and "SelectedImageIndex" a number (truncated,
// saturating), "Checked" a boolean, and always false without check boxes. Keys compare exactly;
// others are ignored. Nothing without a state or a table there.
void ApplyTreeNodeTable(lua_State* L, int index, bool checkBoxes, CLVXTreeData& record);
