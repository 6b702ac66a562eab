/*
 * Turns the pixels of a picture that differ from one colour into rectangles. CreateFromImage
 * brings the picture to 24 bits and the wanted size, then has BitmapToRegion scan it row by row.
 * The resulting shape stays in the object until DetachRegion moves it out or Free drops it.
 */
#include "classlib/foundation/drawing/ShapedWindowRgn.h"

#include <algorithm>
#include <unordered_map>

#include "classlib/foundation/drawing/ISImageEx.h"

using lvx::base::Rect;

bool CShapeRegion::Contains(lvx::base::Point p) const {
  // The bounds test spares points outside the shape the linear search.
  if (!bounds.PtInRect(p)) return false;
  return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.PtInRect(p); });
}

ui::Region CShapeRegion::ToRegion() const {
  constexpr std::size_t kBatch = 2000;
  ui::Region region;
  for (std::size_t i = 0; i < rects.size(); i += kBatch) {
    std::vector<Rect> batch(rects.begin() + static_cast<long>(i),
                            rects.begin() + static_cast<long>(std::min(rects.size(), i + kBatch)));
    ui::Region part;
    part.AddRects(batch);
    region.Union(part);
  }
  return region;
}

void CShapedWindowRgn::Free() {
  m_shape = CShapeRegion{};
  m_created = false;
}

CShapeRegion CShapedWindowRgn::DetachRegion() {
  CShapeRegion out = std::move(m_shape);
  // Clears m_created as well, so GetRegion answers null after the move.
  Free();
  return out;
}

bool CShapedWindowRgn::CreateFromImage(CISImageEx* image, const lvx::base::Size* size, COLORREF transparent) {
  Free();
  if (!image || image->IsEmpty()) return false;
  if (image->GetBitsPerPixel() != 24 && image->MakeRGB() != ISIMAGE_OK) return false;
  if (size && (size->cx != image->GetWidth() || size->cy != image->GetHeight()) &&
      image->Resize(size, 0, false) != ISIMAGE_OK)
    return false;
  CShapeRegion shape;
  if (!BitmapToRegion(*image, transparent, shape)) return true;
  m_shape = std::move(shape);
  m_created = true;
  return true;
}

bool CShapedWindowRgn::BitmapToRegion(const CISImageEx& rgb, COLORREF transparent, CShapeRegion& out) {
  out = CShapeRegion{};
  if (rgb.GetBitsPerPixel() != 24 || rgb.IsEmpty()) return false;
  const int w = rgb.GetWidth(), h = rgb.GetHeight();
  const std::uint8_t tr = static_cast<std::uint8_t>(GetRValue(transparent));
  const std::uint8_t tg = static_cast<std::uint8_t>(GetGValue(transparent));
  const std::uint8_t tb = static_cast<std::uint8_t>(GetBValue(transparent));
  // Runs still open at the bottom of the previous row, by their extent, so that a run of the
  // same extent below extends the rectangle instead of adding one.
  std::unordered_map<std::uint64_t, std::size_t> open, next;
  // Starts inverted, so the first run found sets left and top.
  Rect bounds{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = rgb.GetBits() + static_cast<std::size_t>(y) * rgb.GetRowBytes();
    next.clear();
    int x = 0;
    while (x < w) {
      while (x < w && row[3 * x] == tr && row[3 * x + 1] == tg && row[3 * x + 2] == tb) ++x;
      const int start = x;
      while (x < w && !(row[3 * x] == tr && row[3 * x + 1] == tg && row[3 * x + 2] == tb)) ++x;
      // Only transparent pixels were left, so x equals w and the row is done.
      if (x == start) continue;
      // Start in the upper half, exclusive end in the lower: pixels 3 to 7 give 0x300000008.
      const std::uint64_t key = (static_cast<std::uint64_t>(start) << 32) | static_cast<std::uint32_t>(x);
      auto it = open.find(key);
      if (it != open.end()) {
        // The same run in rows 0 and 1 thus gives one rectangle with top 0 and bottom 2.
        out.rects[it->second].bottom = y + 1;
        next[key] = it->second;
      } else {
        out.rects.push_back(Rect{start, y, x, y + 1});
        // An index, not a pointer, because push_back may move the rectangles.
        next[key] = out.rects.size() - 1;
      }
      bounds.left = std::min(bounds.left, start);
      bounds.right = std::max(bounds.right, x);
      bounds.top = std::min(bounds.top, y);
      bounds.bottom = y + 1;
    }
    // Only this row's runs stay open; an extent that skips a row starts a new rectangle when it
    // returns.
    open.swap(next);
  }
  out.bounds = out.rects.empty() ? Rect{} : bounds;
  return true;
}
