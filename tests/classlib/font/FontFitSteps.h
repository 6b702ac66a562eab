#pragma once
// The fitting rule taken one height at a time, as it is written down: the answer the fitting's
// search must give for every measure that never shrinks as the font grows. The tests compare
// the two; the start height stays inside int's range by a step.

#include <algorithm>
#include <string>

#include "classlib/foundation/fonts/KTFontFit.h"

namespace lvx::test {

inline int FitStepByStep(int height, lvx::base::Rect& rect, const std::string& text, const lvx::base::Point& anchor,
                         bool allowEqual, const KTFontFit::Measure& measure, bool byHeight) {
  using lvx::base::Size;
  if (text.empty()) {
    rect.right = rect.left + 5;
    rect.bottom = rect.top + 5;
    return -1;
  }
  const auto lines = KTFontFit::SplitLines(text);
  const int count = static_cast<int>(lines.size());
  if (!std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); })) {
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
      if (height <= KTFontFit::kMinHeight) {
        height = KTFontFit::kMinHeight;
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
  const Size m = measure(height);
  if (rect.top == anchor.y) rect.bottom = rect.top + m.cy * count + 6;
  else rect.top = rect.bottom - m.cy * count - 6;
  if (rect.left == anchor.x) rect.right = rect.left + m.cx + 6;
  else rect.left = rect.right - m.cx - 6;
  return height;
}

}  // namespace lvx::test
