#pragma once
// What the display shows, read back as a user would see it: on X the server's picture of the
// screen (the windows as composed there, child windows and all), offscreen the picture Qt
// composed for the window. Painting tests that look at a window's own drawing (PrintWindow) miss
// what only the composition shows, such as a control that hides the page beneath it.

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace lvx::test {

struct ScreenPixels {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;  // row by row, RGB() values

  bool Empty() const { return pixels.empty(); }
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // How many pixels of the rectangle (in the picture's coordinates) `match` accepts.
  template <class Match>
  int Count(const lvx::base::Rect& r, Match match) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += match(At(x, y)) ? 1 : 0;
    return n;
  }
};

// The screen's rectangle `area` (screen coordinates); empty when the display gives no picture.
ScreenPixels GrabScreen(const lvx::base::Rect& area);

}  // namespace lvx::test
