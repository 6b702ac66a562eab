#pragma once
// Non-rectangular windows: the shape of a picture, every pixel whose colour differs from a
// transparent colour, as rectangles for the window layer's region.

#include <vector>

#include "platform/base/types.h"
#include "platform/ui/paint/region.h"

class CISImageEx;

// A shape as disjoint rectangles (right and bottom edges exclusive).
struct CShapeRegion {
  std::vector<lvx::base::Rect> rects;
  lvx::base::Rect bounds;  // all zero when empty
  bool IsEmpty() const { return rects.empty(); }
  bool Contains(lvx::base::Point p) const;
  // The window layer's region, built 2000 rectangles at a time.
  ui::Region ToRegion() const;
};

class CShapedWindowRgn {
 public:
  CShapedWindowRgn() = default;
  CShapedWindowRgn(const CShapedWindowRgn&) = delete;
  CShapedWindowRgn& operator=(const CShapedWindowRgn&) = delete;
  virtual ~CShapedWindowRgn() { Free(); }

  // Builds the shape of the picture, fitted to size when given. The picture is changed in
  // place (made 24-bit, resized). False only when that conversion or resize fails; a picture
  // whose shape cannot be made leaves GetRegion() null and answers true.
  bool CreateFromImage(CISImageEx* image, const lvx::base::Size* size, COLORREF transparentColour);
  // The shape, or null when none was made.
  const CShapeRegion* GetRegion() const { return m_created ? &m_shape : nullptr; }
  // Hands the shape to a window, which owns it from then on; the object is empty afterwards.
  CShapeRegion DetachRegion();
  void Free();

  // The runs of pixels of a 24-bit picture that differ from the transparent colour (in any
  // channel), rows from the top; runs of equal extent in neighbouring rows are joined.
  // False when the picture is not 24-bit.
  static bool BitmapToRegion(const CISImageEx& rgb, COLORREF transparentColour, CShapeRegion& out);

 private:
  CShapeRegion m_shape;
  bool m_created = false;
};
