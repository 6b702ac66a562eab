// Fuzzes the reader of a tree object's stored nodes: any input either fails as an archive error
// or gives a tree whose paths are its positions, with at most one selected record and no node
// deeper than the limit, which stores and loads back to the same bytes and whose every node
// is found by its path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/tree/DataTree.h"

namespace {

std::vector<std::uint8_t> Store(CLVXDataTree& tree) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  tree.Serialize(ar);
  return file.Detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CLVXDataTree tree;
  try {
    CMemFile file(std::vector<std::uint8_t>(data, data + size));
    CArchive ar(&file, CArchive::load);
    tree.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  int selected = 0;
  std::vector<std::pair<const CLVXDataTree::Node*, std::string>> work;
  const auto& top = tree.Top().GetChildren();
  for (std::size_t i = top.size(); i > 0; --i) work.emplace_back(top[i - 1].get(), std::to_string(i));
  while (!work.empty()) {
    auto [n, path] = work.back();
    work.pop_back();
    const CLVXTreeData* r = n->GetData();
    if (r == nullptr || r->m_nodeIndex.GetText() != path) __builtin_trap();
    if (CLVXTreeNodeIndex(path).GetDepth() > kMaxTreeDepth) __builtin_trap();
    if (tree.FindDataNode(CLVXTreeNodeIndex(path)) != n) __builtin_trap();
    selected += r->m_selected != 0 ? 1 : 0;
    const auto& below = n->GetChildren();
    for (std::size_t i = below.size(); i > 0; --i)
      work.emplace_back(below[i - 1].get(), path + "." + std::to_string(i));
  }
  if (selected > 1) __builtin_trap();
  const std::vector<std::uint8_t> once = Store(tree);
  CLVXDataTree again;
  CMemFile file(once);
  CArchive ar(&file, CArchive::load);
  again.Serialize(ar);
  if (Store(again) != once || again.GetCount() != tree.GetCount()) __builtin_trap();
  return 0;
}
