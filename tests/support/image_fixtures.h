#pragma once
// Small pictures made in the tests: PNG, JPEG, TIFF and GIF through their libraries' encoders,
// the other formats assembled byte by byte from their layouts.

#include <cstdint>
#include <string>
#include <vector>

namespace lvx::image::testing {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  std::uint8_t r, g, b;
};

// Pixel p of a w x h test pattern: distinct colours per position.
Rgb Pattern(int x, int y);
// A gentle gradient for lossy formats (up to 16 x 16 without wrapping).
Rgb SmoothPattern(int x, int y);

struct PngSpec {
  int width = 4, height = 3;
  int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bitDepth = 8;
  int paletteSize = 4;
  std::vector<std::uint8_t> trnsAlpha{};  // palette alphas
  int trnsGrey = -1;                    // grey transparent value
  bool phys = false;
  std::uint32_t xPpm = 0, yPpm = 0;
  bool interlace = false;
};
// Pixels: palette/grey pictures hold index or value (x + y) % (1 << min(depth, 8)); RGB ones
// hold Pattern; alpha is 255 - 40 * x.
Bytes MakePng(const PngSpec& spec);

// An RGBA PNG of the given pixels (0xAARRGGBB, rows top-down, width * height of them).
Bytes MakePngArgb(int width, int height, const std::vector<std::uint32_t>& argb);

// Pixels: SmoothPattern (its red channel for grey pictures).
Bytes MakeJpeg(int width, int height, bool grey, int densityUnit = 0, int xDensity = 1, int yDensity = 1);

struct TiffSpec {
  int width = 4, height = 4;
  int samples = 3;  // 1 or 3 or 4
  int bits = 8;     // 1 or 8
  bool palette = false;
  float xRes = 72, yRes = 72;
  int unit = 2;  // 1 none, 2 inch, 3 cm
  int pages = 1;
};
Bytes MakeTiff(const TiffSpec& spec);

// A GIF of w x h with `colours` palette entries (index = (x + y) % colours), optionally a
// graphics control block with a transparent index.
Bytes MakeGif(int width, int height, int colours, int transparentIndex);

Bytes MakeBmp(int width, int height, int bits, bool topDown = false);  // 1, 4, 8 (palette), 24, 32
Bytes MakeTga(int width, int height, int imageType, bool topOrigin);     // 1/2/3 (+8 for RLE)
Bytes MakePcx(int width, int height, int planes);                       // 1 plane 8-bit or 3 planes
Bytes MakeWbmp(int width, int height);
Bytes MakePsd(int width, int height, int mode, bool rle);  // mode 1 grey, 2 indexed, 3 RGB

void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace lvx::image::testing
