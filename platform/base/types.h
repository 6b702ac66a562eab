#pragma once
// Small value types that stored records and drawing code share. They keep the Windows
// semantics the project files were written with: a colour is 0x00BBGGRR, a rectangle's right
// and bottom edges are exclusive.

#include <algorithm>
#include <cstdint>
#include <limits>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

namespace lvx::base {

// Positions and sizes come from scripts and files as any int. Sums and differences of them stop
// at int's limits instead of overflowing, so a rectangle made from extreme values is still a
// rectangle (an edge at the limit), never undefined behaviour.
constexpr int SaturateToInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr int SaturatingAdd(int a, int b) { return SaturateToInt(std::int64_t{a} + b); }
constexpr int SaturatingSub(int a, int b) { return SaturateToInt(std::int64_t{a} - b); }

struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return SaturatingSub(right, left); }
  constexpr int Height() const { return SaturatingSub(bottom, top); }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  constexpr Point TopLeft() const { return {left, top}; }
  constexpr Point BottomRight() const { return {right, bottom}; }
  constexpr Point CenterPoint() const {
    return {static_cast<int>((std::int64_t{left} + right) / 2),
            static_cast<int>((std::int64_t{top} + bottom) / 2)};
  }
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool PtInRect(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  // A move keeps the size: it stops where an edge reaches the limit of int.
  constexpr void OffsetRect(int dx, int dy) { MoveBy(dx, dy); }
  // Moves the top-left corner to (x, y), keeping the size (stopping at the limit as a move does).
  constexpr void MoveToXY(int x, int y) { MoveBy(std::int64_t{x} - left, std::int64_t{y} - top); }
  constexpr void InflateRect(int dx, int dy) {
    left = SaturatingSub(left, dx);
    right = SaturatingAdd(right, dx);
    top = SaturatingSub(top, dy);
    bottom = SaturatingAdd(bottom, dy);
  }
  constexpr void DeflateRect(int dx, int dy) {
    left = SaturatingAdd(left, dx);
    right = SaturatingSub(right, dx);
    top = SaturatingAdd(top, dy);
    bottom = SaturatingSub(bottom, dy);
  }
  constexpr void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Intersection; an empty result is all zero, as the window system reports it.
  constexpr bool IntersectRect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsRectEmpty()) {
      *this = Rect{};
      return false;
    }
    *this = r;
    return true;
  }
  // Bounding union; empty operands are ignored.
  constexpr bool UnionRect(const Rect& a, const Rect& b) {
    if (a.IsRectEmpty()) {
      *this = b.IsRectEmpty() ? Rect{} : b;
    } else if (b.IsRectEmpty()) {
      *this = a;
    } else {
      *this = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
    }
    return !IsRectEmpty();
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;

 private:
  // The shift, limited so that both edges of an axis stay within int (the shift itself may not).
  static constexpr std::int64_t LimitShift(std::int64_t shift, int a, int b) {
    const std::int64_t low = std::int64_t{std::numeric_limits<int>::min()} - std::min(a, b);
    const std::int64_t high = std::int64_t{std::numeric_limits<int>::max()} - std::max(a, b);
    return std::clamp(shift, low, high);
  }
  constexpr void MoveBy(std::int64_t dx, std::int64_t dy) {
    const std::int64_t x = LimitShift(dx, left, right), y = LimitShift(dy, top, bottom);
    left = static_cast<int>(left + x);
    right = static_cast<int>(right + x);
    top = static_cast<int>(top + y);
    bottom = static_cast<int>(bottom + y);
  }
};

// A rectangle from its top-left corner and size; the far edges stop at the limit of int.
constexpr Rect MakeRectWH(int x, int y, int w, int h) {
  return Rect{x, y, SaturatingAdd(x, w), SaturatingAdd(y, h)};
}

// Nothing is drawn this far from the origin (the window system draws within 2^24). Layout code
// works on rectangles brought within it, so that its sums, differences and small multiples of
// edges and sizes stay within int however far away an object was put.
inline constexpr int kDrawableLimit = 1 << 26;
constexpr Rect ClampToDrawable(const Rect& r) {
  const auto limit = [](int v) { return std::clamp(v, -kDrawableLimit, kDrawableLimit); };
  return Rect{limit(r.left), limit(r.top), limit(r.right), limit(r.bottom)};
}

}  // namespace lvx::base
