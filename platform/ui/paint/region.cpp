// Regions over QRegion.

#include "platform/ui/paint/region.h"

#include <algorithm>

#include "platform/ui/qt/internal.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

// Each Region owns an Impl at all times, and the methods below use m_impl without a null check.
Region::Region() : m_impl(std::make_unique<Impl>()) {}
Region::Region(const Rect& r) : Region() { AddRect(r); }
Region::Region(const Region& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
// The source gets a new empty Impl, so it stays usable as an empty region after the move.
Region::Region(Region&& other) noexcept : m_impl(std::move(other.m_impl)) { other.m_impl = std::make_unique<Impl>(); }
Region& Region::operator=(const Region& other) {
  if (this != &other) *m_impl = *other.m_impl;
  return *this;
}
Region& Region::operator=(Region&& other) noexcept {
  // Swapping leaves both sides with an Impl; the source ends up holding this region's former
  // content.
  std::swap(m_impl, other.m_impl);
  return *this;
}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Region::~Region() = default;

void Region::AddRect(const Rect& r) {
  if (r.IsRectEmpty()) return;
  m_impl->region += ToQ(r);
}

void Region::AddRects(const std::vector<Rect>& rects) {
  // Window shapes arrive as thousands of row runs; building them as bands at once is far cheaper
  // than one union per rectangle. Rectangles that do not form clean bands are united one by one.
  std::vector<QRect> list;
  list.reserve(rects.size());
  for (const Rect& r : rects)
    if (!r.IsRectEmpty()) list.push_back(ToQ(r));
  if (list.empty()) return;
  // The band test compares only neighbours, so it depends on this order: by top edge, then by
  // left.
  std::sort(list.begin(), list.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  bool banded = true;
  for (size_t i = 1; i < list.size() && banded; ++i) {
    const QRect& a = list[i - 1];
    const QRect& b = list[i];
    // Rectangles with the same top must also end on the same row. QRect's bottom is inclusive, so
    // rows 0 to 4 followed by rows 5 to 9 pass, as 4 < 5, while rows 0 to 4 beside rows 0 to 6
    // send the whole list to the one-by-one union.
    if (a.top() == b.top()) banded = a.bottom() == b.bottom() && a.right() < b.left();
    else banded = a.bottom() < b.top();
  }
  QRegion add;
  if (banded) {
    add.setRects(list.data(), static_cast<int>(list.size()));
  } else {
    for (const QRect& q : list) add += q;
  }
  // The new shape joins what the region already holds; nothing is replaced.
  m_impl->region += add;
}

void Region::Union(const Region& other) { m_impl->region += other.m_impl->region; }
void Region::Intersect(const Region& other) { m_impl->region &= other.m_impl->region; }
void Region::Subtract(const Region& other) { m_impl->region -= other.m_impl->region; }
void Region::Offset(int dx, int dy) { m_impl->region.translate(dx, dy); }
bool Region::IsEmpty() const { return m_impl->region.isEmpty(); }
bool Region::Contains(Point p) const { return m_impl->region.contains(ToQ(p)); }
bool Region::Intersects(const Rect& r) const { return !r.IsRectEmpty() && m_impl->region.intersects(ToQ(r)); }
// An empty region answers a default Rect instead of converting Qt's empty rectangle.
Rect Region::GetBoundingBox() const { return m_impl->region.isEmpty() ? Rect{} : FromQ(m_impl->region.boundingRect()); }

std::vector<Rect> Region::GetRects() const {
  std::vector<Rect> out;
  for (const QRect& q : m_impl->region) out.push_back(FromQ(q));
  return out;
}

bool Region::operator==(const Region& other) const { return m_impl->region == other.m_impl->region; }

}  // namespace ui
