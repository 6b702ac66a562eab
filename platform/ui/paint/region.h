#pragma once
// A set of pixels made of rectangles: window shapes and clipping.

#include <memory>
#include <vector>

#include "platform/base/types.h"

namespace ui {

class Region {
 public:
  Region();
  explicit Region(const lvx::base::Rect& r);
  Region(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(const Region& other);
  Region& operator=(Region&& other) noexcept;
  ~Region();

  // Adds rectangles (right and bottom edges exclusive). Empty rectangles add nothing.
  void AddRect(const lvx::base::Rect& r);
  void AddRects(const std::vector<lvx::base::Rect>& rects);
  void Union(const Region& other);
  void Intersect(const Region& other);
  void Subtract(const Region& other);
  void Offset(int dx, int dy);

  bool IsEmpty() const;
  bool Contains(lvx::base::Point p) const;
  bool Intersects(const lvx::base::Rect& r) const;
  lvx::base::Rect GetBoundingBox() const;
  // The region as disjoint rectangles, top to bottom, left to right.
  std::vector<lvx::base::Rect> GetRects() const;
  bool operator==(const Region& other) const;

  struct Impl;
  Impl& impl() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
