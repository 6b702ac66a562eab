// The shared picture buffer on a DC, wrapped without copying.

#include "platform/image/bitmap.h"
#include "platform/ui/paint/dc.h"

namespace ui {

static PixelView ViewOf(const lvx::image::Bitmap& b) {
  // The DC only reads through a view it is drawing from, so the cast does not lead to writes.
  return PixelView{const_cast<std::uint32_t*>(b.Data()), b.Width(), b.Height(), b.StrideBytes()};
}

DC::DC(lvx::image::Bitmap& bitmap) : DC(ViewOf(bitmap)) {}

bool DC::DrawBitmap(const Rect& dst, const lvx::image::Bitmap& src, const Rect& srcRect, const BlitOptions& opt) {
  return !src.IsEmpty() && DrawPixels(dst, ViewOf(src), srcRect, opt);
}

bool DC::DrawBitmap(Point at, const lvx::image::Bitmap& src, const BlitOptions& opt) {
  Rect dst{at.x, at.y, at.x + src.Width(), at.y + src.Height()};
  return DrawBitmap(dst, src, Rect{0, 0, src.Width(), src.Height()}, opt);
}

}  // namespace ui
