#pragma once
// The Tree object's nodes while it has no window: a tree of nodes, each owning its record and
// its children, with the node operations of the "Tree" library in their data-tree form and the
// stored form of the tree. Every node's record carries the path of its position; a tree has at
// most one selected record. The same operations on the tree window (CLVXTreeCtrl) give the
// same answers.
//
// Stored form, depth first from the first top-level node, for each node: int 1 (ignored on
// load); int 1 when a record follows, else 0 (then the record); int 1 when the first child
// follows (then its node, the same way); int 1 when the next sibling follows (then its node).
// Ints are 4 bytes, little-endian. Walks go along sibling lists without recursion, and a
// stored tree nesting deeper than kMaxTreeDepth does not load.

#include <memory>
#include <string>
#include <vector>

#include "objects/tree/TreeNodeData.h"
#include "platform/serial/archive.h"


template <class T>
class CKTTemplateTreeNode {
 public:
  CKTTemplateTreeNode() = default;
  explicit CKTTemplateTreeNode(std::unique_ptr<T> data) : m_pData(std::move(data)) {}
  CKTTemplateTreeNode(const CKTTemplateTreeNode&) = delete;
  CKTTemplateTreeNode& operator=(const CKTTemplateTreeNode&) = delete;
  // Deep trees are freed without recursion.
  virtual ~CKTTemplateTreeNode() {
    std::vector<std::unique_ptr<CKTTemplateTreeNode>> work = std::move(m_children);
    while (!work.empty()) {
      std::unique_ptr<CKTTemplateTreeNode> n = std::move(work.back());
      work.pop_back();
      for (auto& c : n->m_children) work.push_back(std::move(c));
      n->m_children.clear();
    }
  }

  T* GetData() const { return m_pData.get(); }
  CKTTemplateTreeNode* GetParent() const { return m_pParent; }
  const std::vector<std::unique_ptr<CKTTemplateTreeNode>>& GetChildren() const { return m_children; }
  // Adopts a node at a position among the children (at the end past the last).
  CKTTemplateTreeNode* InsertChild(std::size_t position, std::unique_ptr<CKTTemplateTreeNode> child) {
    child->m_pParent = this;
    position = std::min(position, m_children.size());
    return m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(position), std::move(child))
        ->get();
  }
  std::unique_ptr<CKTTemplateTreeNode> TakeChild(std::size_t position) {
    std::unique_ptr<CKTTemplateTreeNode> child = std::move(m_children[position]);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
    child->m_pParent = nullptr;
    return child;
  }

 private:
  std::unique_ptr<T> m_pData;  // null only for the invisible top
  std::vector<std::unique_ptr<CKTTemplateTreeNode>> m_children;
  CKTTemplateTreeNode* m_pParent = nullptr;
};

class CLVXDataTree {
 public:
  using Node = CKTTemplateTreeNode<CLVXTreeData>;

  CLVXDataTree() = default;
  CLVXDataTree(const CLVXDataTree&) = delete;
  CLVXDataTree& operator=(const CLVXDataTree&) = delete;

  // The object's field: int 1 and the nodes when the tree is not empty, else int 0. Loading
  // empties the tree first; then a node without a record ends its sibling list (it and its
  // later siblings are dropped, as the window would never show them), every record gets the
  // path of its position, and only the first selected record in tree order stays selected.
  void Serialize(CArchive& ar);

  bool IsEmpty() const { return m_top.GetChildren().empty(); }
  int GetCount() const;
  void Clear();
  // The invisible top: its children are the top-level nodes.
  const Node& Top() const { return m_top; }
  // Appends a node with its record (the path is the caller's) below a node of this tree, or
  // below the top for null; null when parent would nest deeper than kMaxTreeDepth.
  Node* AppendNode(Node* parent, std::unique_ptr<CLVXTreeData> record);
  // Gives every record the path of its position.
  void RenumberDataNodes();

  // ---- the node operations (codes of TreeNodeData.h) ----
  // The node a path names; null for "0", a path that names no place, and a missing node.
  Node* FindDataNode(const CLVXTreeNodeIndex& path) const;
  // Inserts a record at the place a path wants (see FindInsertPlace); the final path of the
  // new node goes to finalPath. A selected record takes the selection from the one before.
  // 3400 (no place; the record is dropped), 3504 without a record, else 0.
  int InsertDataNode(std::unique_ptr<CLVXTreeData> record, const CLVXTreeNodeIndex& path,
                     std::string* finalPath = nullptr);
  // Removes a node with everything below it; "0" removes every node. 3400 when not found.
  int RemoveDataNode(const CLVXTreeNodeIndex& path);
  // Children of a node, of the top for "0"; -1 when not found.
  int GetChildCount(const CLVXTreeNodeIndex& path) const;
  // Copies of the records of a node's children (of the top for "0") in order, those with a
  // record only. 3400 when not found, else 0.
  int GetChildren(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) const;
  // A copy of the node's record. 3400 when not found, else 0.
  int GetNode(const CLVXTreeNodeIndex& path, CLVXTreeData& record) const;
  // Changes the node's record by `edit`; the path stays the node's own, and a record that
  // becomes selected clears the others' selection. 3400 when not found, else 0.
  int SetNode(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit);
  // The path of the first record below a start ("0": the whole tree) in tree order (a node,
  // its children, its next sibling) that matches (CLVXTreeData::Matches); empty when none or
  // when the start is not found.
  std::string FindNode(const CLVXTreeNodeIndex& start, const std::string& value, int mode) const;
  // The path of the selected record; empty when none.
  std::string GetSelectedNode() const { return FindNode(CLVXTreeNodeIndex("0"), std::string(), 3); }
  // Selects a node (the mark of the one before goes), or with selected false clears its mark;
  // an empty path clears the selection. 3400 when not found or, for an empty path, when
  // nothing was selected; else 0.
  int SetSelectedNode(const CLVXTreeNodeIndex& path, bool selected);
  // Marks a node expanded or collapsed, with children too every node below it. 3400 when not
  // found, else 0.
  int SetNodeExpanded(const CLVXTreeNodeIndex& path, bool expand, bool children);

 private:
  void ReadNodes(CArchive& ar);
  void WriteNodes(CArchive& ar) const;
  // Paths of the children of parent from a position on, with everything below them.
  void Renumber(Node& parent, std::size_t from);
  void ClearSelection(const CLVXTreeData* keep);

  Node m_top;
};
