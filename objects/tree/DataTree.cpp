/*
 * Keeps an ordered tree of records under a top node that has no record of its own. Callers name
 * nodes by dotted 1-based paths, and operations resolve the path first, then change the tree, then
 * renumber the paths that moved. Each record stores its own path, which is derived from its place
 * and must be refreshed after structural changes. At most one record is meant to be selected, so
 * operations that select one clear the others. Loading, saving, searching and renumbering use
 * explicit stacks instead of recursion, so deep trees do not use up the call stack.
 */
#include "objects/tree/DataTree.h"

#include "objects/tree/TreeWalk.h"

namespace {

using Node = CLVXDataTree::Node;

// Lets the path templates of TreeWalk.h walk this tree. Handles are plain node pointers, valid as
// long as the node stays in the tree; child indexes here are 0-based.
struct DataTreeAccess {
  using Handle = Node*;
  Node* top;
  Handle Top() const { return top; }
  int Count(Handle h) const { return static_cast<int>(h->GetChildren().size()); }
  Handle Child(Handle h, int i) const { return h->GetChildren()[static_cast<std::size_t>(i)].get(); }
};

// Visits the nodes below `from` in tree order (a node, its children, its next sibling) until
// visit answers true; that node, or null.
template <class Visit>
Node* FindBelow(const Node& from, Visit visit) {
  // Children are pushed last to first, so the first is popped first. With A and B below the start
  // and A1 below A, the visits run A, A1, B.
  std::vector<Node*> work;
  for (auto it = from.GetChildren().rbegin(); it != from.GetChildren().rend(); ++it)
    work.push_back(it->get());
  while (!work.empty()) {
    Node* n = work.back();
    work.pop_back();
    if (visit(n)) return n;
    // The children are read after the visit, so a visitor may change records but must not remove
    // nodes.
    for (auto it = n->GetChildren().rbegin(); it != n->GetChildren().rend(); ++it) work.push_back(it->get());
  }
  return nullptr;
}

// The path of a node below the top, from its record (every record carries its own).
std::string PathOf(const Node& n) { return n.GetData() ? n.GetData()->m_nodeIndex.GetText() : std::string(); }

}  // namespace

// ---- stored form ----

void CLVXDataTree::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // An empty tree is stored as this single 0, because WriteNodes reads the first child without
    // checking that there is one.
    std::int32_t present = IsEmpty() ? 0 : 1;
    ar << present;
    if (present) WriteNodes(ar);
    return;
  }
  Clear();
  std::int32_t present = 0;
  ar >> present;
  if (present == 0) return;
  ReadNodes(ar);
  // Paths are rebuilt from the places of the nodes, replacing whatever the records carried.
  RenumberDataNodes();
  // At most one selected record: the first in tree order.
  bool seen = false;
  FindBelow(m_top, [&seen](Node* n) {
    if (n->GetData()->m_selected != 0) {
      if (seen) n->GetData()->m_selected = 0;
      seen = true;
    }
    return false;
  });
}

// Writes marker, record flag, record, child flag, then the subtree, then the next-sibling flag.
// For A with child B, followed by sibling C: A with child flag 1, B with child flag 0 and next
// flag 0, then A's next flag 1, then C with 0 and 0.
void CLVXDataTree::WriteNodes(CArchive& ar) const {
  // The stored form nests one level for every child and every next sibling; the walk keeps
  // the nodes whose next-sibling flag is still to come on a stack of its own.
  struct Place {
    const Node* parent;
    std::size_t index;
  };
  std::vector<Place> open;
  Place at{&m_top, 0};
  while (true) {
    const Node& n = *at.parent->GetChildren()[at.index];
    ar << std::int32_t{1};
    const CLVXTreeData* record = n.GetData();
    ar << std::int32_t{record ? 1 : 0};
    // One Serialize serves loading and storing and so is not const; the archive is storing here.
    if (record) const_cast<CLVXTreeData*>(record)->Serialize(ar);
    const bool hasChild = !n.GetChildren().empty();
    ar << std::int32_t{hasChild ? 1 : 0};
    if (hasChild) {
      // The node waits here because its next-sibling flag comes after its whole subtree.
      open.push_back(at);
      at = Place{&n, 0};
      continue;
    }
    // The next-sibling flags of this node and of every parent whose children end here.
    while (true) {
      const bool hasNext = at.index + 1 < at.parent->GetChildren().size();
      ar << std::int32_t{hasNext ? 1 : 0};
      if (hasNext) {
        ++at.index;
        break;
      }
      if (open.empty()) return;
      at = open.back();
      open.pop_back();
    }
  }
}

// Reads in the order WriteNodes writes. Nodes that are not kept are still read in full, since
// skipping a field would put the rest of the archive out of step.
void CLVXDataTree::ReadNodes(CArchive& ar) {
  // Each open chain: the node that receives its nodes (null when they are dropped) and whether
  // the chain still keeps what it reads.
  struct Chain {
    Node* parent;
    bool keep;
  };
  std::vector<Chain> open;
  Chain chain{&m_top, true};
  while (true) {
    std::int32_t marker = 0, hasRecord = 0, hasChild = 0, hasNext = 0;
    ar >> marker;
    ar >> hasRecord;
    std::unique_ptr<CLVXTreeData> record;
    if (hasRecord != 0) {
      record = std::make_unique<CLVXTreeData>();
      record->Serialize(ar);
    }
    // A node without a record ends what its sibling list shows.
    if (!record) chain.keep = false;
    Node* node = chain.keep ? chain.parent->InsertChild(chain.parent->GetChildren().size(),
                                                        std::make_unique<Node>(std::move(record)))
                            : nullptr;
    ar >> hasChild;
    if (hasChild != 0) {
      // The current node is at level open.size() + 1, top-level nodes being level 1. With two open
      // chains it is at level 3, so under a limit of 3 a child would be refused. Dropped nodes
      // count as well.
      if (static_cast<int>(open.size()) + 1 >= kMaxTreeDepth)
        ar.Fail(CArchiveException::badData,
                "the node tree nests deeper than " + std::to_string(kMaxTreeDepth));
      open.push_back(chain);
      // Below a dropped node there is nothing to attach to, so its whole subtree is dropped too.
      chain = Chain{node, node != nullptr};
      continue;
    }
    while (true) {
      ar >> hasNext;
      // The next sibling is read with the same chain, so once keep is false it stays false for the
      // rest of that list, while the parent's list has its own flag.
      if (hasNext != 0) break;
      if (open.empty()) return;
      chain = open.back();
      open.pop_back();
    }
  }
}

// ---- the tree ----

int CLVXDataTree::GetCount() const {
  int count = 0;
  FindBelow(m_top, [&count](Node*) {
    ++count;
    return false;
  });
  return count;
}

void CLVXDataTree::Clear() {
  while (!m_top.GetChildren().empty()) m_top.TakeChild(m_top.GetChildren().size() - 1);
}

// A null parent means the top level. The new record's path is not set here, so RenumberDataNodes
// has to run after the appends.
CLVXDataTree::Node* CLVXDataTree::AppendNode(Node* parent, std::unique_ptr<CLVXTreeData> record) {
  if (parent == nullptr) parent = &m_top;
  int depth = 0;
  // Counts the parent's level: 0 for the top, 1 for a top-level node. A parent already at the
  // limit takes no child.
  for (const Node* a = parent; a->GetParent() != nullptr; a = a->GetParent()) ++depth;
  if (depth >= kMaxTreeDepth || !record) return nullptr;
  return parent->InsertChild(parent->GetChildren().size(), std::make_unique<Node>(std::move(record)));
}

void CLVXDataTree::RenumberDataNodes() { Renumber(m_top, 0); }

// Rewrites the paths of the children from the 0-based index on, with all their descendants; the
// parent's own path must already be right. Under "2" with three children and from 1, the results
// are "2.2" and "2.3".
void CLVXDataTree::Renumber(Node& parent, std::size_t from) {
  const std::string base = &parent == &m_top ? std::string() : PathOf(parent) + ".";
  std::vector<std::pair<Node*, std::string>> work;
  const auto& children = parent.GetChildren();
  for (std::size_t i = children.size(); i > from; --i)
    work.emplace_back(children[i - 1].get(), base + std::to_string(i));
  while (!work.empty()) {
    auto [n, path] = std::move(work.back());
    work.pop_back();
    const auto& below = n->GetChildren();
    for (std::size_t i = below.size(); i > 0; --i)
      work.emplace_back(below[i - 1].get(), path + "." + std::to_string(i));
    // The path is moved away here, so this must follow the loop that builds the children's paths
    // from it.
    if (n->GetData()) n->GetData()->m_nodeIndex.SetText(std::move(path));
  }
}

// The kept record's flag is left as it is, not set; null clears the whole tree.
void CLVXDataTree::ClearSelection(const CLVXTreeData* keep) {
  FindBelow(m_top, [keep](Node* n) {
    if (n->GetData() != keep) n->GetData()->m_selected = 0;
    return false;
  });
}

// ---- operations ----

CLVXDataTree::Node* CLVXDataTree::FindDataNode(const CLVXTreeNodeIndex& path) const {
  TreePositions positions;
  // An unreadable path and a path that leads nowhere both give null.
  if (!path.ReadPositions(positions)) return nullptr;
  const auto found = FindByPositions(DataTreeAccess{const_cast<Node*>(&m_top)}, positions.View());
  return found ? *found : nullptr;
}

int CLVXDataTree::InsertDataNode(std::unique_ptr<CLVXTreeData> record, const CLVXTreeNodeIndex& path,
                                 std::string* finalPath) {
  if (!record) return kTreeNoRecord;
  TreePositions positions;
  if (!path.ReadPositions(positions)) return kTreeNodeNotFound;
  TreePlace<DataTreeAccess> place;
  if (const int code = FindInsertPlace(DataTreeAccess{&m_top}, positions.View(), place); code != 0) return code;
  CLVXTreeData* data = record.get();
  // Done after the checks above, so a refused insert leaves the present selection alone.
  if (data->m_selected != 0) ClearSelection(nullptr);
  place.parent->InsertChild(static_cast<std::size_t>(place.position),
                            std::make_unique<Node>(std::move(record)));
  // Siblings before the new node keep their paths. Inserting at position 1 under "3" makes the new
  // node "3.2" and the former "3.2" becomes "3.3".
  Renumber(*place.parent, static_cast<std::size_t>(place.position));
  if (finalPath) *finalPath = data->m_nodeIndex.GetText();
  return 0;
}

int CLVXDataTree::RemoveDataNode(const CLVXTreeNodeIndex& path) {
  if (path.IsTop()) {
    Clear();
    return 0;
  }
  Node* n = FindDataNode(path);
  if (n == nullptr) return kTreeNodeNotFound;
  Node* parent = n->GetParent();
  const auto& siblings = parent->GetChildren();
  std::size_t index = 0;
  while (siblings[index].get() != n) ++index;
  parent->TakeChild(index);
  // The index now belongs to the sibling that followed: after removing "1.2", the old "1.3"
  // becomes "1.2". If the last child was removed, the loop finds nothing to do.
  Renumber(*parent, index);
  return 0;
}

int CLVXDataTree::GetChildCount(const CLVXTreeNodeIndex& path) const {
  const Node* n = path.IsTop() ? &m_top : FindDataNode(path);
  // A leaf gives 0, so -1 is left to mean that the path was not found.
  return n ? static_cast<int>(n->GetChildren().size()) : -1;
}

int CLVXDataTree::GetChildren(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) const {
  // Emptied before the lookup, so a failed call does not leave old entries behind.
  children.clear();
  const Node* n = path.IsTop() ? &m_top : FindDataNode(path);
  if (n == nullptr) return kTreeNodeNotFound;
  children.reserve(n->GetChildren().size());
  for (const auto& child : n->GetChildren())
    if (child->GetData()) children.push_back(*child->GetData());
  return 0;
}

int CLVXDataTree::GetNode(const CLVXTreeNodeIndex& path, CLVXTreeData& record) const {
  const Node* n = FindDataNode(path);
  if (n == nullptr) return kTreeNodeNotFound;
  record = *n->GetData();
  return 0;
}

int CLVXDataTree::SetNode(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit) {
  Node* n = FindDataNode(path);
  if (n == nullptr) return kTreeNodeNotFound;
  CLVXTreeData* record = n->GetData();
  // Remembered because the edit works directly on the live record and may change any of its
  // fields.
  const int wasSelected = record->m_selected;
  const CLVXTreeNodeIndex own = record->m_nodeIndex;
  if (edit) edit(*record);
  record->m_nodeIndex = own;  // the path is the node's place, never the table's
  // Other selections are cleared only when this edit newly selected the record.
  if (record->m_selected != 0 && wasSelected == 0) ClearSelection(record);
  return 0;
}

std::string CLVXDataTree::FindNode(const CLVXTreeNodeIndex& start, const std::string& value, int mode) const {
  const Node* from = start.IsTop() ? &m_top : FindDataNode(start);
  if (from == nullptr) return {};
  // The start node itself is not tested. The first match in tree order wins, and an empty result
  // means no match or an unknown start.
  const Node* found =
      FindBelow(*from, [&](Node* n) { return CLVXTreeData::Matches(n->GetData(), value, mode); });
  return found ? PathOf(*found) : std::string();
}

int CLVXDataTree::SetSelectedNode(const CLVXTreeNodeIndex& path, bool selected) {
  if (path.IsEmpty()) {
    // With an empty path the call just deselects, whatever selected says, and reports not found if
    // there was nothing to deselect.
    if (GetSelectedNode().empty()) return kTreeNodeNotFound;
    ClearSelection(nullptr);
    return 0;
  }
  Node* n = FindDataNode(path);
  if (n == nullptr) return kTreeNodeNotFound;
  // Deselecting a node leaves any selection elsewhere untouched.
  if (selected) ClearSelection(n->GetData());
  n->GetData()->m_selected = selected ? 1 : 0;
  return 0;
}

int CLVXDataTree::SetNodeExpanded(const CLVXTreeNodeIndex& path, bool expand, bool children) {
  Node* n = FindDataNode(path);
  if (n == nullptr) return kTreeNodeNotFound;
  n->GetData()->m_expanded = expand ? 1 : 0;
  if (children) {
    // Reaches all descendants, not just direct children. The node itself is set above because
    // FindBelow leaves out its start.
    FindBelow(*n, [expand](Node* m) {
      m->GetData()->m_expanded = expand ? 1 : 0;
      return false;
    });
  }
  return 0;
}
