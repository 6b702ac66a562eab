#pragma once
// The Tree object's window: the platform's tree control holding the nodes as its own values
// while the window exists, with the node operations of the "Tree" library in their window
// form (the same answers as the data tree's, CLVXDataTree) and the object's events.
//
// The window keeps no records: a record is read from a node when a script asks for one and
// written back into it, and the window's nodes become a data tree again when it goes
// (BuildNodeTree). So no record ever has two owners. Paths are the nodes' positions.
//
// Events, fired through the owning object with its name as `this`: "On Select" (the selection
// changed, by the user or by an operation), "On Double-Click", "On Key", "On Focus",
// "On EditLabel" (after an edit, from the event loop), "On Check" (after a click on a check
// box, from the event loop, the node selected first) and "On Expanded" (the user expanded or
// collapsed a node). A handler's script may release this window: nothing of it is touched
// after an event fired.

#include <string>

#include "objects/tree/DataTree.h"
#include "platform/ui/controls/tree_control.h"

class CLumivexBaseObject;

class CLVXTreeCtrl : public ui::TreeControl {
 public:
  explicit CLVXTreeCtrl(CLumivexBaseObject* owner = nullptr) : m_pOwner(owner) {}

  void SetOwner(CLumivexBaseObject* owner) { m_pOwner = owner; }
  CLumivexBaseObject* GetOwner() const { return m_pOwner; }

  // The pictures from a BMP file of 16 x 16 pictures side by side; false (and the list as it
  // was) when the file is missing, does not start with "BM" or does not decode.
  bool LoadImageList(const std::string& path, COLORREF transparent);
  // Appends the nodes of a data tree to the top level in order. The node of a selected record
  // becomes the selection without an event (FireSelectEvent tells it when the caller is ready);
  // answers that node, 0 when none.
  ui::TreeItem InsertNodeTree(const CLVXDataTree& tree);
  // The window's nodes as a data tree (what the tree held before is dropped).
  void BuildNodeTree(CLVXDataTree& tree) const;
  // "On Select" for the current selection.
  void FireSelectEvent();
  // "On Select" for a node from the event loop, after what runs now (a paint pass that made
  // this window) has ended, and only when the node is still the selection then. Nothing when
  // the window is gone by then.
  void PostSelectEvent(ui::TreeItem item);
  // Where the window's nodes go when it is destroyed, whoever destroys it (the owner, or the
  // parent window going first); null: they go with it.
  void SetCopyBack(CLVXDataTree* tree) { m_pCopyBack = tree; }

  // A node's record: its values, its path and whether it is the selection.
  CLVXTreeData ReadItem(ui::TreeItem item) const;
  // Brings a node to a record: expanded or collapsed, text, data, pictures and check; then
  // selected when the record is (or no longer selected when it is not). False for no node.
  bool UpdateItem(ui::TreeItem item, const CLVXTreeData& record);
  // The path of a node; empty for none.
  std::string GetItemPath(ui::TreeItem item) const;

  // ---- the node operations (codes of TreeNodeData.h; see CLVXDataTree) ----
  using ui::TreeControl::GetChildCount;
  ui::TreeItem FindItemByNodeIndex(const CLVXTreeNodeIndex& path) const;
  // 3400 no place, 3402 the window refused the node, else 0; a selected record's node is
  // selected (with its event) last.
  int InsertNode(const CLVXTreeData& record, const CLVXTreeNodeIndex& path, std::string* finalPath = nullptr);
  // The same, the record's texts moved into the node.
  int InsertNode(CLVXTreeData&& record, const CLVXTreeNodeIndex& path, std::string* finalPath = nullptr);
  int RemoveNode(const CLVXTreeNodeIndex& path);
  int GetChildCount(const CLVXTreeNodeIndex& path) const;
  // The records of a node's children, or of the node, as the data tree answers them.
  int GetChildren(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) const;
  int GetNode(const CLVXTreeNodeIndex& path, CLVXTreeData& record) const;
  // The node's record changed by `edit`, its path kept. 3400 not found, 3401 the window refused
  // the change, else 0.
  int SetNode(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit);
  std::string FindNode(const CLVXTreeNodeIndex& start, const std::string& value, int mode) const;
  std::string GetSelectedNode() const { return GetItemPath(GetSelectedItem()); }
  // Selecting scrolls the node into view (expanding its ancestors) and fires "On Select".
  int SetSelectedNode(const CLVXTreeNodeIndex& path, bool selected);
  // 3400 not found, 3505 the window refused, else 0.
  int ExpandNode(const CLVXTreeNodeIndex& path, bool expand, bool children);
  int EnsureNodeVisible(const CLVXTreeNodeIndex& path);

 protected:
  void OnSelChanged(ui::TreeItem oldItem, ui::TreeItem newItem, bool byUser) override;
  void OnClick(const ui::TreeHit& hit) override;
  void OnItemExpanded(ui::TreeItem item, bool expanded) override;
  void OnCheckChanged(ui::TreeItem item, bool checked) override;
  void OnLabelEdited(ui::TreeItem item, const std::string& newText, const std::string& oldText) override;
  void OnLButtonDblClk(ui::UINT flags, ui::Point p) override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSysKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSetFocus() override;
  void OnDestroy() override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  int InsertValues(ui::TreeItemValues&& values, bool selected, const CLVXTreeNodeIndex& path, std::string* finalPath);
  void KeyEvent(ui::UINT vk);
  void Fire(const char* event, const std::string& prefix);
  std::string OwnerName() const;

  CLumivexBaseObject* m_pOwner;         // not owned; null until the object sets it
  CLVXDataTree* m_pCopyBack = nullptr;  // not owned
};
