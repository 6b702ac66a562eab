#pragma once
// The node record of the Tree object and the dotted node paths that address nodes.
//
// A path is the text of the 1-based positions from the top level down, joined by ".": "1" is
// the first top-level node, "1.2" its second child. Every node's record carries the path of its
// current position. The arithmetic below (depth, parts, parent, first child, next sibling,
// Compare) reads any text, but a path names a place only when every part is a number of 1 or
// more and it has at most kMaxTreeDepth parts (GetPositions): empty, zero, negative and
// non-numeric parts name nothing, and numbers too large for an int read as the largest int.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

// Nodes nest at most this deep (the tree window's limit, ui::TreeControl::kMaxDepth): deeper
// paths name nothing and a stored tree that nests deeper does not load.
inline constexpr int kMaxTreeDepth = 256;

class CLVXTreeData;

// A change of a node's record, made in place by the caller (the library reads a script's table
// into it); the tree keeps the node's path and its own selection rule around it.
using TreeRecordEdit = std::function<void(CLVXTreeData& record)>;

// Result codes of the node operations.
enum : int {
  kTreeNodeNotFound = 3400,  // no such node, or no place for a new node at that path
  kTreeUpdateRefused = 3401,
  kTreeInsertRefused = 3402,
  kTreeNoWindow = 3403,
  kTreeNoRecord = 3504,
  kTreeExpandRefused = 3505,
};

// The positions of a place, held without allocating: a path names at most kMaxTreeDepth.
class TreePositions {
 public:
  std::span<const int> View() const { return {m_parts.data(), m_count}; }
  std::size_t Size() const { return m_count; }
  // False when full.
  bool Add(int position) {
    if (m_count == m_parts.size()) return false;
    m_parts[m_count++] = position;
    return true;
  }
  void Reverse();

 private:
  std::array<int, kMaxTreeDepth> m_parts;  // only the first m_count are set
  std::size_t m_count = 0;
};

class CLVXTreeNodeIndex {
 public:
  CLVXTreeNodeIndex() = default;
  explicit CLVXTreeNodeIndex(std::string text) : m_text(std::move(text)) {}

  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  bool IsEmpty() const { return m_text.empty(); }
  // "0": the invisible top whose children are the top-level nodes, where an operation takes a
  // parent or a place to start.
  bool IsTop() const { return m_text == "0"; }

  // Parts split at "."; empty parts do not count.
  int GetDepth() const;
  // The n-th part (0-based) as a number: leading blanks and one sign allowed, its leading
  // digits (0 without digits), saturating at the int's limits; -1 when there is no n-th part.
  int GetPart(int n) const;
  // The number after the last "." (the whole text without one); -1 for an empty text.
  int GetLastNumber() const;
  // The text before the last "."; empty when there is none.
  std::string GetParentText() const;
  // The text followed by ".1"; empty for an empty text.
  std::string GetFirstChildText() const;
  // The parent text, a "." when that is not empty, and the last number plus 1; empty for an
  // empty text, and for a last number that cannot grow.
  std::string GetNextSiblingText() const;
  // Called on the wanted path with the path of the node a walk visits: -1 visited missing or
  // deeper than this; at the visited node's level, 0 the same node, 1 this comes later among
  // its siblings, 2 this was passed; 3 this lies below the visited node.
  int Compare(const CLVXTreeNodeIndex* visited) const;
  // The 1-based positions the path names; nothing for a path that names no place (empty,
  // an empty part, a part below 1, more than kMaxTreeDepth parts).
  std::optional<std::vector<int>> GetPositions() const;
  // The same without allocating (every node operation reads its path): false, and out
  // partly filled, for a path that names no place.
  bool ReadPositions(TreePositions& out) const;
  // The path of a place.
  static std::string FromPositions(std::span<const int> positions);

 private:
  std::string m_text;
};

class CLVXTreeData {
 public:
  CLVXTreeData() = default;
  CLVXTreeData(const CLVXTreeData&) = default;
  CLVXTreeData& operator=(const CLVXTreeData&) = default;
  CLVXTreeData(CLVXTreeData&&) = default;
  CLVXTreeData& operator=(CLVXTreeData&&) = default;
  virtual ~CLVXTreeData() = default;

  // int version (1, ignored on load), text, data, int selected, int expanded, the path's text,
  // int image index, int selected image index, int checked.
  void Serialize(CArchive& ar);
  // The search predicate: mode 0 the path, 1 the text, 2 the data equal value exactly; 3 the
  // record is selected; any other mode matches nothing.
  static bool Matches(const CLVXTreeData* record, const std::string& value, int mode);

  std::string m_text;
  std::string m_data;
  int m_selected = 0;
  int m_expanded = 0;
  int m_checked = 0;
  CLVXTreeNodeIndex m_nodeIndex;
  int m_imageIndex = -1;          // -1: no picture chosen
  int m_selectedImageIndex = -1;  // -1: the image index
};
