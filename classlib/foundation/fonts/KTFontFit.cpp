#include "classlib/foundation/fonts/KTFontFit.h"

#include <algorithm>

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

// The shared stepping. `byHeight` compares line heights times the line count with the
// rectangle's height, otherwise the widest line with its width.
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
    while (true) {
      height += grow ? -1 : 1;
      bool last = false;
      if (byHeight ? height >= 0 : height > 0) {
        height = -1;
        last = true;
      }
      if (height <= kMinHeight) {
        height = kMinHeight;
        last = true;
      }
      const Size m = measure(height);
      const int v = byHeight ? (m.cy + 6) * count : m.cx + 6;
      if (!grow && (v < target || (v == target && allowEqual))) {
        if (d0 < target - v) --height;
        break;
      }
      if (grow && (v > target || (v == target && allowEqual))) {
        if (d0 < v - target) ++height;
        break;
      }
      if (last) break;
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
