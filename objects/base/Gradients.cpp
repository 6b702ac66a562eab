/*
 * Paints a two-colour gradient as up to 256 solid bands, with MulDiv placing the band edges and
 * mixing each colour channel.
 */
#include "objects/base/Gradients.h"

#include "platform/ui/paint/dc.h"

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in 64 bits, as it can exceed int.
  const long long p = static_cast<long long>(a) * b;
  long long q = p / c;
  const long long r = p % c;
  // Rounds on the doubled remainder: 5 / 2 has q 2 and r 1, giving 3, and -5 / 2 gives -3.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<long long>(c) : c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

namespace {

// Dividing by 255 makes band 255 exactly the end colour; from 200 to 100, band 51 gives 180.
COLORREF BandColour(COLORREF from, COLORREF to, int i) {
  const int r = GetRValue(from) + MulDiv(i, GetRValue(to) - GetRValue(from), 255);
  const int g = GetGValue(from) + MulDiv(i, GetGValue(to) - GetGValue(from), 255);
  const int b = GetBValue(from) + MulDiv(i, GetBValue(to) - GetBValue(from), 255);
  return RGB(r, g, b);
}

}  // namespace

void DrawVerticalGradient(ui::DC& dc, const lvx::base::Rect& area, COLORREF top, COLORREF bottom) {
  const int height = area.Height();
  for (int i = 0; i < 256; ++i) {
    const int y0 = MulDiv(i, height, 256), y1 = MulDiv(i + 1, height, 256);
    // At height 100, band 0 spans 0 to 0 and is skipped, while band 1 fills row 0.
    if (y1 <= y0) continue;
    dc.FillSolidRect({area.left, area.top + y0, area.right, area.top + y1}, BandColour(top, bottom, i));
  }
}

void DrawHorizontalGradient(ui::DC& dc, const lvx::base::Rect& area, COLORREF left, COLORREF right) {
  const int width = area.Width();
  for (int i = 0; i < 256; ++i) {
    const int x0 = MulDiv(i, width, 256), x1 = MulDiv(i + 1, width, 256);
    if (x1 <= x0) continue;
    dc.FillSolidRect({area.left + x0, area.top, area.left + x1, area.bottom}, BandColour(left, right, i));
  }
}
