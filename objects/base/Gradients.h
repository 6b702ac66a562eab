#pragma once
// Two-colour gradients in 256 bands, shared by the progress bar and the page background: the
// first band has the first colour, the last band the second, and the band edges are spread over
// the area with rounding, so an area smaller than 256 pixels has empty bands.

#include "platform/base/types.h"

namespace ui {
class DC;
}

// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
void DrawVerticalGradient(ui::DC& dc, const lvx::base::Rect& area, COLORREF top, COLORREF bottom);
void DrawHorizontalGradient(ui::DC& dc, const lvx::base::Rect& area, COLORREF left, COLORREF right);
