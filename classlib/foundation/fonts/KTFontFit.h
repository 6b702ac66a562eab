#pragma once
// Text fitting for the font description: stepping a font's height until a text fills a
// rectangle's width or height. The measuring is passed in, so that the stepping rules do not
// depend on a drawing context.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace KTFontFit {

// The text split at "\n" (a text ending in "\n" has an empty last line), each line without a
// trailing "\r".
std::vector<std::string> SplitLines(const std::string& text);

// Measures the lines at a font height: the widest line's width and the line height.
using Measure = std::function<lvx::base::Size(int height)>;

// Heights are never stepped beyond this (a larger font than any screen shows).
constexpr int kMinHeight = -4096;

// The stepping of the two fitting routines. `rect` is adjusted to the text at the final
// height, keeping its right edge when its left differs from anchor.x and its bottom edge when
// its top differs from anchor.y. Returns the final height; -1 for an empty text.
int FitToWidth(int height, lvx::base::Rect& rect, const std::string& text, const lvx::base::Point& anchor,
               bool allowEqual, const Measure& measure);
int FitToHeight(int height, lvx::base::Rect& rect, const std::string& text, const lvx::base::Point& anchor,
                bool allowEqual, const Measure& measure);

}  // namespace KTFontFit
