#pragma once
// Flicker-free painting: an off-screen surface over a real drawing context. Everything is
// drawn into the surface, which copies itself back onto the target when it is destroyed at
// the end of the paint handler. Pictures with alpha are blended straight into its pixels.
//
// The pixels are kept as opaque 32-bit ARGB because the window layer draws only into that
// format; the blending keeps the integer formula of the 24-bit surface on the three colour
// channels, and the 24-bit row facts (the DIB header and its stride) are kept for code that
// asks for them.

#include <cstdint>
#include <memory>

#include "platform/base/types.h"
#include "platform/image/bitmap.h"

namespace ui {
class DC;
}

// The header of the surface as a 24-bit device-independent bitmap.
struct DIBSInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // negative when top-down
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 24;
  std::uint32_t biCompression = 0;  // BI_RGB
};

class CDIBSMemDC {
 public:
  // Every caller passes (its context, nullptr, its palette or nullptr, true, true, false, false).
  // The palette is accepted for the shape of the call; there are no palette displays here.
  CDIBSMemDC(ui::DC* target, const lvx::base::Rect* area, const void* palette, bool copyBack,
             bool fillWithBackground, bool useMapMode, bool topDown);
  CDIBSMemDC(const CDIBSMemDC&) = delete;
  CDIBSMemDC& operator=(const CDIBSMemDC&) = delete;
  ~CDIBSMemDC();

  // The context to draw on with the target's coordinates: the surface, or the target itself
  // when no surface could be made.
  ui::DC& DC();
  ui::DC* operator->() { return &DC(); }
  bool IsValid() const { return m_valid; }
  const lvx::base::Rect& GetArea() const { return m_area; }
  const DIBSInfoHeader& GetHeader() const { return m_header; }
  // Bytes per row of the 24-bit layout: ((width x 24 + 31) >> 3) with the two low bits cleared.
  int GetStride() const { return m_stride; }
  static int StrideFor(int width) { return ((width * 24 + 31) >> 3) & ~3; }

  // Blends a 32-bit picture (rows top-down, bytes R, G, B, A) with its top-left corner at
  // position (target coordinates): dst += (a x (src - dst)) >> 8, a = alpha, or
  // (alpha x opacity) >> 8 when opacity is not 255; alpha 255 at opacity 255 copies.
  bool AlphaBlendBits(const std::uint8_t* rgbaPixels, int width, int height, const lvx::base::Point* position,
                      std::uint8_t opacity);
  // Copies the surface's pixels inside (origin, origin + size) into a 24-bit buffer of that
  // size, rows top-down, bytes R, G, B. Pixels outside the surface are left as they were.
  bool CopyBitsToRGB(std::uint8_t* rgb, int width, int height, const lvx::base::Point* origin);

  // The surface's pixel at target coordinates (0 outside), for tests and hit tests.
  COLORREF GetPixelAt(lvx::base::Point p) const;

  static int RoundDownToGrid(int value, int step);
  static int RoundUpToGrid(int value, int step);
  static lvx::base::Rect OffsetRectByOrigin(const lvx::base::Rect& r, lvx::base::Point origin);

 private:
  // The part of (position, size) that lies inside the clip box and the area; false when the
  // call must answer at once (then *answer holds the result).
  bool Intersect(const lvx::base::Point& position, int width, int height, lvx::base::Rect& out, bool* answer);

  ui::DC* m_target;
  const void* m_palette;
  lvx::image::Bitmap m_pixels;
  std::unique_ptr<ui::DC> m_dc;
  lvx::base::Rect m_area;
  DIBSInfoHeader m_header;
  int m_stride = 0;
  bool m_copyBack;
  bool m_useMapMode;
  bool m_topDown;
  bool m_valid = false;
};
