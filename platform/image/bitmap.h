#pragma once
// A 32-bit picture in memory: rows of 0xAARRGGBB pixels (not premultiplied), top row first.
// The imaging layer decodes into it and the window layer draws it without copying, so its
// layout must stay that of a plain ARGB32 row-major buffer with a stride of width*4 bytes.

#include <cstdint>
#include <vector>

namespace lvx::image {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, std::uint32_t fill = 0xFF000000u) { Reset(width, height, fill); }

  // Sizes at or below zero make an empty bitmap.
  void Reset(int width, int height, std::uint32_t fill = 0xFF000000u) {
    if (width <= 0 || height <= 0) {
      m_width = m_height = 0;
      m_pixels.clear();
      return;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsEmpty() const { return m_pixels.empty(); }
  int StrideBytes() const { return m_width * 4; }

  std::uint32_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
  const std::uint32_t* Row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
  std::uint32_t* Data() { return m_pixels.data(); }
  const std::uint32_t* Data() const { return m_pixels.data(); }

  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, std::uint32_t argb) { Row(y)[x] = argb; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  bool HasAlpha() const {
    for (std::uint32_t p : m_pixels) {
      if ((p >> 24) != 0xFF) return true;
    }
    return false;
  }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;
};

constexpr std::uint32_t MakeArgb(int a, int r, int g, int b) {
  return (static_cast<std::uint32_t>(a & 0xFF) << 24) | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
         (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
}
constexpr int AlphaOf(std::uint32_t p) { return static_cast<int>(p >> 24); }
constexpr int RedOf(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int GreenOf(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int BlueOf(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

}  // namespace lvx::image
