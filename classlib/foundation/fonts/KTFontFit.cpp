#include "classlib/foundation/fonts/KTFontFit.h"

#include <algorithm>
#include <cstdint>

namespace KTFontFit {

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

namespace {

bool AllEmpty(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); });
}

void AdjustRect(Rect& rect, const Point& anchor, Size m, int lines) {
  if (rect.top == anchor.y) rect.bottom = rect.top + m.cy * lines + 6;
  else rect.top = rect.bottom - m.cy * lines - 6;
  if (rect.left == anchor.x) rect.right = rect.left + m.cx + 6;
  else rect.left = rect.right - m.cx - 6;
}

// The heights the search tries, in the order of the step-by-step rule: from the start height one
// step at a time (-1 to grow the text, +1 to shrink it). A height that passes 0 (or reaches it,
// fitting by height) becomes -1 and is the last; so is one at or beyond kMinHeight, which it
// becomes. Worked out in 64 bits: a start at the ends of int steps past them.
class Steps {
 public:
  Steps(int start, bool grow, bool byHeight) : m_start(start), m_step(grow ? -1 : 1), m_byHeight(byHeight) {
    // The first step that is the last: both ends are reached monotonically.
    const std::int64_t first = std::int64_t{start} + m_step;
    if (IsLast(first)) {
      m_count = 1;
    } else if (grow) {
      m_count = std::int64_t{start} - kMinHeight;  // start - count == kMinHeight
    } else {
      m_count = byHeight ? -std::int64_t{start} : 1 - std::int64_t{start};  // the first height at or past 0
    }
  }
  std::int64_t Count() const { return m_count; }
  // Step k (1 to Count).
  int At(std::int64_t k) const {
    const std::int64_t raw = m_start + k * m_step;
    if (m_byHeight ? raw >= 0 : raw > 0) return -1;
    if (raw <= kMinHeight) return kMinHeight;
    return static_cast<int>(raw);
  }

 private:
  bool IsLast(std::int64_t raw) const { return (m_byHeight ? raw >= 0 : raw > 0) || raw <= kMinHeight; }
  std::int64_t m_start;
  int m_step;
  bool m_byHeight;
  std::int64_t m_count = 1;
};

// The shared fitting. `byHeight` compares line heights times the line count with the
// rectangle's height, otherwise the widest line with its width.
//
// The rule is the step-by-step one: try each height in turn, stop at the first that passes the
// target (stepping back when the height before came closer), or at the last. A larger font never
// measures smaller, so over the heights that are real sizes (-1 and below, each step one pixel
// further from the start) whether a height passes changes at most once: that stretch is searched
// by bisection, about twelve measurements for the longest, with the step-by-step answer. A height
// of 0 (the font's own default size) and the -1 that ends a shrinking search stand outside that
// order and are tried in turn.
int Fit(int height, Rect& rect, const std::string& text, const Point& anchor, bool allowEqual,
        const Measure& measure, bool byHeight) {
  if (text.empty()) {
    rect.right = rect.left + 5;
    rect.bottom = rect.top + 5;
    return -1;
  }
  const auto lines = SplitLines(text);
  const int count = static_cast<int>(lines.size());
  // A text of empty lines measures the same at every height: there is nothing to fit, and
  // stepping would never end.
  if (!AllEmpty(lines)) {
    const Size m0 = measure(height);
    const int target = byHeight ? rect.Height() : rect.Width();
    const int v0 = byHeight ? m0.cy * count : m0.cx;
    const bool grow = v0 < target;
    const int d0 = grow ? target - v0 : v0 - target;
    const Steps steps(height, grow, byHeight);
    const std::int64_t last = steps.Count();
    int value = 0;  // the measured value at the step that passed
    auto passes = [&](std::int64_t k) {
      const Size m = measure(steps.At(k));
      value = byHeight ? (m.cy + 6) * count : m.cx + 6;
      return grow ? value > target || (value == target && allowEqual)
                  : value < target || (value == target && allowEqual);
    };
    // The ordered stretch [from, to]: growing, all steps but a first one at 0; shrinking, the
    // steps down to -1.
    std::int64_t from = 1, to = last;
    if (grow && steps.At(1) == 0) from = 2;
    if (!grow) to = std::min(last, -1 - std::int64_t{height});
    std::int64_t found = 0;
    for (std::int64_t k = 1; k < from && k <= last && found == 0; ++k)
      if (passes(k)) found = k;
    if (found == 0 && from <= to) {
      std::int64_t low = from, high = to + 1;  // the first passing step lies in [low, high]; high: none
      int highValue = 0;
      while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (passes(middle)) {
          high = middle;
          highValue = value;
        } else {
          low = middle + 1;
        }
      }
      if (high <= to) {
        found = high;
        value = highValue;
      }
    }
    for (std::int64_t k = std::max(from, to + 1); k <= last && found == 0; ++k)
      if (passes(k)) found = k;
    if (found == 0) {
      height = steps.At(last);
    } else {
      height = steps.At(found);
      if (grow && d0 < value - target) ++height;
      if (!grow && d0 < target - value) --height;
    }
  }
  AdjustRect(rect, anchor, measure(height), count);
  return height;
}

}  // namespace

int FitToWidth(int height, Rect& rect, const std::string& text, const Point& anchor, bool allowEqual,
               const Measure& measure) {
  return Fit(height, rect, text, anchor, allowEqual, measure, false);
}

int FitToHeight(int height, Rect& rect, const std::string& text, const Point& anchor, bool allowEqual,
                const Measure& measure) {
  return Fit(height, rect, text, anchor, allowEqual, measure, true);
}

}  // namespace KTFontFit
