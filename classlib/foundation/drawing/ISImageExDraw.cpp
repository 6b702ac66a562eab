// Drawing pictures on the window layer's contexts and blending them into surfaces.

#include "classlib/foundation/drawing/DIBSMemDC.h"
#include "classlib/foundation/drawing/ISImageEx.h"
#include "platform/ui/paint/dc.h"

int CISImageEx::Draw(ui::DC* dc, const lvx::base::Point* position, const void* /*palette*/) {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (!dc || !position) return lvx::image::kKitBadParam;
  // Pictures below 32 bits are opaque; 32-bit ones are blended by their alpha.
  ui::BlitOptions opt;
  opt.usePixelAlpha = m_pic.bpp == 32;
  lvx::image::Bitmap bm = ToBitmap();
  return dc->DrawBitmap(*position, bm, opt) ? ISIMAGE_OK : lvx::image::kKitBadParam;
}

int CISImageEx::AlphaBlendTo(CDIBSMemDC* surface, const lvx::base::Point* position, std::uint8_t opacity) {
  if (IsEmpty() || m_pic.bpp != 32) return ISIMAGE_EMPTY;
  if (!surface || !surface->AlphaBlendBits(GetBits(), m_pic.width, m_pic.height, position, opacity))
    return ISIMAGE_BLENDREFUSED;
  return ISIMAGE_OK;
}
