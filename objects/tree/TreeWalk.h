#pragma once
// The walks that both forms of a tree share (the data tree and the tree window): finding the
// node a path names and the place a new node goes. Since every node's path equals its
// position, a walk goes straight down by positions instead of comparing paths along every
// sibling list; it finds what the comparing walk finds, in time of the path's depth.
//
// An access names the top and reads the structure:
//   Handle Top() const; int Count(Handle parent) const; Handle Child(Handle parent, int i) const;

#include <algorithm>
#include <optional>
#include <span>

#include "objects/tree/TreeNodeData.h"

template <class Access>
struct TreePlace {
  typename Access::Handle parent{};
  int position = 0;  // 0-based among the parent's children
};

// The node at the positions, if there is one.
template <class Access>
std::optional<typename Access::Handle> FindByPositions(const Access& a, std::span<const int> positions) {
  auto node = a.Top();
  for (int p : positions) {
    if (p < 1 || p > a.Count(node)) return std::nullopt;
    node = a.Child(node, p - 1);
  }
  return node;
}

// Where a node wanted at the positions goes: at the wanted level, before the node now at
// that place or after the last sibling; one level above the wanted one, after the last sibling
// when the walk runs out of siblings there. A missing parent further up gives
// kTreeNodeNotFound. The new node then has the path of its real place, which can be shallower
// or earlier than the one wanted ("1.7" below a node with two children gives "1.3").
template <class Access>
int FindInsertPlace(const Access& a, std::span<const int> wanted, TreePlace<Access>& out) {
  const int depth = static_cast<int>(wanted.size());
  if (depth == 0) return kTreeNodeNotFound;
  auto parent = a.Top();
  for (int level = 0;; ++level) {
    const int w = wanted[static_cast<std::size_t>(level)];
    const int count = a.Count(parent);
    if (w < 1) return kTreeNodeNotFound;
    if (level == depth - 1) {
      out.parent = parent;
      out.position = std::min(w, count + 1) - 1;
      return 0;
    }
    if (w <= count) {
      parent = a.Child(parent, w - 1);
      continue;
    }
    if (count > 0 && level + 1 == depth - 1) {
      out.parent = parent;
      out.position = count;
      return 0;
    }
    return kTreeNodeNotFound;
  }
}
