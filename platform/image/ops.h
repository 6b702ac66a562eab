#pragma once
// Pixel operations of the imaging layer: depth conversions, quantisation and dithering,
// resampling, cropping and blending. Each writes a new picture into `out` (never the source)
// and returns a KitError; `out` receives pixels, size and depth only, the caller carries the
// palette and attributes it wants over.

#include <cstdint>

#include "platform/image/picture.h"

namespace lvx::image {

// 1 bit -> 8 bits, one byte (0 or 1) per pixel.
int Unpack1To8(const Picture& src, Picture& out);
// 8-bit indexed -> 24 bits through `palette`.
int Indexed8ToRgb(const Picture& src, const Quad* palette, Picture& out);
// 8-bit indexed -> 32 bits through `palette`, each pixel taking its entry's alpha byte.
int Indexed8ToRgba(const Picture& src, const Quad* palette, Picture& out);
// 24 -> 32 bits with a constant alpha.
int RgbToRgba(const Picture& src, std::uint8_t alpha, Picture& out);
// 32 -> 24 bits by dropping alpha.
int RgbaToRgb(const Picture& src, Picture& out);

// Blends a 32-bit picture over a 24-bit one at (x, y), clipped:
// dst += (alpha * (src - dst)) >> 8 per channel, alpha 255 copying.
int AlphaBlendRgbaOnto(Picture& dst24, const Picture& src32, int x, int y);

// Quantises a 24-bit picture to at most `colours` colours (2..256): an exact palette when the
// picture has no more colours than that, else median cut with Floyd-Steinberg dithering.
// `out` gets the palette and its count.
int QuantizeRgbTo8(const Picture& src, Picture& out, int colours);
// Dithers a 24-bit picture to a given palette (Floyd-Steinberg); `out` takes the palette.
int DitherRgbTo8(const Picture& src, const Quad* palette, int count, Picture& out);

// Resampling. Modes 0-13 are separable kernels: 0 box, 1 triangle, 2 Hermite, 3 Bell,
// 4 B-spline, 5 Mitchell, 6 Lanczos-3, 7 Catmull-Rom, 8 Gaussian, 9 quadratic, 10 cubic
// (a = -1), 11 Lanczos-2, 12 Lanczos-4, 13 Blackman-windowed sinc. 14 and 15 take the nearest
// pixel, 16 takes the nearest pixel as well (it preserves palette indices), 17 is bilinear
// and 18 area averaging.
int ResizeRgb(const Picture& src, int width, int height, int mode, Picture& out);     // 24 or 32
int Resize8(const Picture& src, int width, int height, int mode, Picture& out);       // indices kept
// Area average of the non-transparent pixels mapped to the nearest palette entry; a target
// pixel most of whose sources are transparent takes the transparent index.
int Resize8Masked(const Picture& src, int width, int height, const Quad* palette, int count,
                  int transparentIndex, Picture& out);
// 1 bit -> 1 bit: the coverage of 1-pixels (0..255) at or above `threshold` sets the bit.
int Resize1(const Picture& src, int width, int height, int mode, int threshold, Picture& out);
// 1 bit -> 8-bit grey (0 for a 0-pixel, 255 for a 1-pixel, averaged).
int Resize1ToGrey(const Picture& src, int width, int height, int mode, Picture& out);
// Counts of 0-pixels and 1-pixels of a 1-bit picture.
void OneBitHistogram(const Picture& src, std::uint64_t& zeros, std::uint64_t& ones);

// Copies the rectangle [left, right) x [top, bottom), clipped to the picture; an empty result
// is kKitBadParam.
int Crop(const Picture& src, int left, int top, int right, int bottom, Picture& out);

}  // namespace lvx::image
