#pragma once
// A 32-bit picture in memory: rows of 0xAARRGGBB pixels (not premultiplied), top row first.
// The imaging layer decodes into it and the window layer draws it without copying, so its
// layout must stay that of a plain ARGB32 row-major buffer with a stride of width*4 bytes.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lvx::image {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, std::uint32_t fill = 0xFF000000u) { Reset(width, height, fill); }
  Bitmap(const Bitmap& other) { CopyFrom(other); }
  Bitmap(Bitmap&& other) noexcept { TakeFrom(other); }
  Bitmap& operator=(const Bitmap& other) {
    if (this != &other) {
      Release();
      CopyFrom(other);
    }
    return *this;
  }
  Bitmap& operator=(Bitmap&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  ~Bitmap() { Release(); }

  // Takes over `pixels` (width*height pixels in this layout, drawn by a library) without copying
  // them: `release(context)` frees them when the picture is done with them, also when the sizes
  // are refused (at or below zero: the picture is empty). A copy of the picture owns a copy of
  // the pixels.
  static Bitmap Adopt(int width, int height, std::uint32_t* pixels, void (*release)(void*), void* context) {
    Bitmap b;
    if (width <= 0 || height <= 0 || pixels == nullptr) {
      if (release != nullptr) release(context);
      return b;
    }
    b.m_width = width;
    b.m_height = height;
    b.m_data = pixels;
    b.m_release = release;
    b.m_context = context;
    return b;
  }

  // Sizes at or below zero make an empty bitmap.
  void Reset(int width, int height, std::uint32_t fill = 0xFF000000u) {
    Release();
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    m_data = m_pixels.data();
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsEmpty() const { return m_data == nullptr; }
  int StrideBytes() const { return m_width * 4; }

  std::uint32_t* Row(int y) { return m_data + static_cast<std::size_t>(y) * m_width; }
  const std::uint32_t* Row(int y) const { return m_data + static_cast<std::size_t>(y) * m_width; }
  std::uint32_t* Data() { return m_data; }
  const std::uint32_t* Data() const { return m_data; }

  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, std::uint32_t argb) { Row(y)[x] = argb; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  bool HasAlpha() const {
    const std::uint32_t* end = m_data + PixelCount();
    for (const std::uint32_t* p = m_data; p != end; ++p) {
      if ((*p >> 24) != 0xFF) return true;
    }
    return false;
  }

 private:
  std::size_t PixelCount() const { return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height); }
  void Release() {
    if (m_release != nullptr) m_release(m_context);
    m_release = nullptr;
    m_context = nullptr;
    m_pixels = {};
    m_data = nullptr;
    m_width = m_height = 0;
  }
  void CopyFrom(const Bitmap& other) {
    if (other.IsEmpty()) return;
    m_pixels.assign(other.m_data, other.m_data + other.PixelCount());
    m_data = m_pixels.data();
    m_width = other.m_width;
    m_height = other.m_height;
  }
  // Vector moves keep their buffer, so an own picture's pointer stays valid.
  void TakeFrom(Bitmap& other) noexcept {
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixels = std::move(other.m_pixels);
    m_data = other.m_data;
    m_release = other.m_release;
    m_context = other.m_context;
    other.m_pixels = {};
    other.m_data = nullptr;
    other.m_release = nullptr;
    other.m_context = nullptr;
    other.m_width = other.m_height = 0;
  }

  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;  // the pixels, unless adopted
  std::uint32_t* m_data = nullptr;      // m_pixels' or the adopted ones
  void (*m_release)(void*) = nullptr;   // frees adopted pixels
  void* m_context = nullptr;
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
