/*
 * Turns dotted node paths such as "1.2" into numbers and back, and stores and matches the node
 * records that carry them. Two readers work on the same text: the lenient one behind GetDepth,
 * GetPart and Compare skips empty parts, while ReadPositions gives up at the first part that names
 * no place. FromPositions leads back from positions to text. A path keeps only its text, so its
 * numbers are parsed anew on each call.
 */
#include "objects/tree/TreeNodeData.h"

#include <algorithm>
#include <charconv>

#include <climits>
#include <string_view>

#include "objects/base/ObjectRecord.h"

namespace {

// The parts of a path, empty ones included.
std::vector<std::string_view> SplitParts(std::string_view text) {
  // The parts are views into the caller's text, which must outlive them. An empty text gives one
  // empty part, and "1..2" gives "1", "" and "2".
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Leading blanks, one sign, then the leading digits; saturating at the int's limits, so a
// huge part never wraps into a small or negative one.
int ReadPart(std::string_view part) {
  std::size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || part[i] == '\t')) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  long long value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    value = value * 10 + (part[i] - '0');
    if (value > INT_MAX) value = INT_MAX + 1LL;  // keeps the sign's room, never grows further
  }
  // The clamped value, 2147483648, is one past INT_MAX and its negation is exactly INT_MIN, so the
  // negative end needs no cast that overflows.
  if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The parts that count: the non-empty ones.
std::vector<std::string_view> CountedParts(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::string_view p : SplitParts(text))
    if (!p.empty()) parts.push_back(p);
  return parts;
}

}  // namespace

// ---- paths ----

int CLVXTreeNodeIndex::GetDepth() const {
  if (m_text.empty()) return 0;
  return static_cast<int>(CountedParts(m_text).size());
}

int CLVXTreeNodeIndex::GetPart(int n) const {
  if (m_text.empty() || n < 0) return -1;
  const std::vector<std::string_view> parts = CountedParts(m_text);
  return n < static_cast<int>(parts.size()) ? ReadPart(parts[static_cast<std::size_t>(n)]) : -1;
}

int CLVXTreeNodeIndex::GetLastNumber() const {
  if (m_text.empty()) return -1;
  const std::size_t dot = m_text.rfind('.');
  // An empty last part counts here, unlike in GetPart: "3." gives 0, where GetPart(0) gives 3.
  return ReadPart(dot == std::string::npos ? std::string_view(m_text)
                                           : std::string_view(m_text).substr(dot + 1));
}

std::string CLVXTreeNodeIndex::GetParentText() const {
  const std::size_t dot = m_text.rfind('.');
  return dot == std::string::npos ? std::string() : m_text.substr(0, dot);
}

std::string CLVXTreeNodeIndex::GetFirstChildText() const {
  return m_text.empty() ? std::string() : m_text + ".1";
}

std::string CLVXTreeNodeIndex::GetNextSiblingText() const {
  if (m_text.empty()) return {};
  const int last = GetLastNumber();
  // Without this test last + 1 would overflow. Otherwise "1.2" gives "1.3" and "4" gives "5".
  if (last == INT_MAX) return {};
  std::string parent = GetParentText();
  if (!parent.empty()) parent += '.';
  return parent + std::to_string(last + 1);
}

int CLVXTreeNodeIndex::Compare(const CLVXTreeNodeIndex* visited) const {
  if (visited == nullptr) return -1;
  const int depthV = visited->GetDepth(), depthW = GetDepth();
  const int level = depthV - 1;
  // Only the part at the visited node's level is compared, so the answer holds only if the walk
  // already matched the levels above. For the wanted "2.3", visiting "2" gives 3, "2.1" gives 1
  // and "2.4" gives 2.
  const int v = visited->GetPart(level), w = GetPart(level);
  // An empty visited path (level -1) or one deeper than this ends here, since GetPart finds no
  // such part.
  if (v == -1 || w == -1) return -1;
  if (depthV == depthW) return v == w ? 0 : v < w ? 1 : 2;
  if (depthV < depthW) return v == w ? 3 : v < w ? 1 : 2;
  return -1;
}

void TreePositions::Reverse() { std::reverse(m_parts.begin(), m_parts.begin() + static_cast<std::ptrdiff_t>(m_count)); }

// Appends to out without clearing it, so out must come in empty.
bool CLVXTreeNodeIndex::ReadPositions(TreePositions& out) const {
  if (m_text.empty()) return false;
  const char* p = m_text.data();
  const char* const end = p + m_text.size();
  while (true) {
    const char* dot = p;
    // Plain digits, the usual part, are read here; anything else as GetPart reads it.
    int value = 0;
    while (dot != end && *dot >= '0' && *dot <= '9' && dot - p < 9) value = value * 10 + (*dot++ - '0');
    // The loop above takes at most nine digits, which fit an int; a tenth digit, a sign or a blank
    // lands here. An empty part, as in "1..2" or after a closing ".", ends the reading.
    if (dot == p || (dot != end && *dot != '.')) {
      dot = std::find(p, end, '.');
      if (dot == p) return false;
      value = ReadPart(std::string_view(p, static_cast<std::size_t>(dot - p)));
    }
    if (value < 1 || !out.Add(value)) return false;
    if (dot == end) return true;
    p = dot + 1;
  }
}

std::optional<std::vector<int>> CLVXTreeNodeIndex::GetPositions() const {
  TreePositions positions;
  if (!ReadPositions(positions)) return std::nullopt;
  return std::vector<int>(positions.View().begin(), positions.View().end());
}

std::string CLVXTreeNodeIndex::FromPositions(std::span<const int> positions) {
  // Written on the stack first: every inserted node's path is made here, and most fit the
  // string's own room.
  constexpr std::size_t kPart = 12;  // a "." and an int's digits with its sign
  if (positions.size() == 1) {
    char digits[kPart];
    return std::string(digits, std::to_chars(digits, digits + kPart, positions[0]).ptr);
  }
  if (positions.size() > kMaxTreeDepth) {
    std::string text;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      if (i > 0) text += '.';
      text += std::to_string(positions[i]);
    }
    return text;
  }
  // A part with its "." takes at most 12 characters, so 256 parts fit and to_chars cannot run out
  // of room.
  char buffer[kMaxTreeDepth * kPart];
  char* out = buffer;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) *out++ = '.';
    out = std::to_chars(out, buffer + sizeof buffer, positions[i]).ptr;
  }
  return std::string(buffer, out);
}

// ---- records ----

void CLVXTreeData::Serialize(CArchive& ar) {
  lvx::record::IoVersion(ar);
  // Storing writes this copy; loading overwrites it and hands it to the index afterwards.
  std::string path = m_nodeIndex.GetText();
  lvx::record::IoFields(ar, m_text, m_data, m_selected, m_expanded, path, m_imageIndex, m_selectedImageIndex,
                        m_checked);
  if (ar.IsLoading()) m_nodeIndex.SetText(std::move(path));
}

bool CLVXTreeData::Matches(const CLVXTreeData* record, const std::string& value, int mode) {
  if (record == nullptr) return false;
  switch (mode) {
    case 0:
      return record->m_nodeIndex.GetText() == value;
    case 1:
      return record->m_text == value;
    case 2:
      return record->m_data == value;
    case 3:
      return record->m_selected != 0;
    default:
      return false;
  }
}
