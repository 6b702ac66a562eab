/*
 * Gives paint code an off-screen surface that stands in for a real drawing context and is copied
 * onto it by the destructor. The constructor picks the area, creates the pixels and a context on
 * them, and copies the target's text settings. If that fails, m_valid stays false and DC() hands
 * out the target, so drawing code works either way. The pixel functions take target coordinates,
 * clip them through Intersect and subtract the corner of m_area to reach m_pixels. The target must
 * outlive this object.
 */
#include "classlib/foundation/drawing/DIBSMemDC.h"

#include <algorithm>
#include <new>

#include "platform/image/picture.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Point;
using lvx::base::Rect;

// Division truncates toward zero, so values at or below zero get a further step down. With step 5,
// 7 gives 5, while -7 gives -5 and then -10. A step below 2 means no grid.
int CDIBSMemDC::RoundDownToGrid(int value, int step) {
  if (step < 2) return value;
  int r = step * (value / step);
  return value <= 0 ? r - step : r;
}

// The mirror image: positive values get the extra step, so with step 5, 7 gives 10 and -7 gives
// -5.
int CDIBSMemDC::RoundUpToGrid(int value, int step) {
  if (step < 2) return value;
  int r = step * (value / step);
  return value > 0 ? r + step : r;
}

Rect CDIBSMemDC::OffsetRectByOrigin(const Rect& r, Point origin) {
  Rect out = r;
  out.OffsetRect(-origin.x, -origin.y);
  return out;
}

CDIBSMemDC::CDIBSMemDC(ui::DC* target, const Rect* area, const void* palette, bool copyBack,
                       bool fillWithBackground, bool useMapMode, bool topDown)
    : m_target(target), m_palette(palette), m_copyBack(copyBack), m_useMapMode(useMapMode), m_topDown(topDown) {
  if (!m_target) return;
  if (area) m_area = *area;
  else m_target->GetClipBox(m_area);
  m_area.NormalizeRect();
  // The window layer has one mapping mode, pixels, so the grid rounding of scaled modes and
  // the map-mode variant never apply.
  m_useMapMode = false;
  if (m_area.IsRectEmpty()) return;
  const int w = m_area.Width(), h = m_area.Height();
  if (!lvx::image::WithinLimits(w, h)) return;  // no surface: draw straight on the target
  try {
    // Starts as opaque black, and the blending below also writes alpha 255, which keeps the
    // surface opaque.
    m_pixels.Reset(w, h, 0xFF000000u);
    m_dc = std::make_unique<ui::DC>(m_pixels);
  } catch (const std::bad_alloc&) {
    // Without memory the object stays usable: both halves are dropped and drawing goes directly to
    // the target.
    m_pixels.Reset(0, 0);
    m_dc.reset();
    return;
  }
  if (!m_dc->IsValid()) {
    m_dc.reset();
    return;
  }
  m_valid = true;
  m_stride = StrideFor(w);
  m_header.biWidth = w;
  m_header.biHeight = m_topDown ? -h : h;
  // Makes the area's top-left corner the origin of the surface, so callers keep using the target's
  // coordinates. The background fill below already relies on it.
  m_dc->SetWindowOrg(m_area.TopLeft());
  m_dc->SelectFont(m_target->GetCurrentFont());
  m_dc->SetTextColor(m_target->GetTextColor());
  m_dc->SetBkColor(m_target->GetBkColor());
  m_dc->SetBkMode(m_target->GetBkMode());
  if (fillWithBackground) m_dc->FillSolidRect(m_area, m_target->GetBkColor());
}

CDIBSMemDC::~CDIBSMemDC() {
  if (m_valid && m_copyBack) {
    m_dc.reset();  // finish drawing into the pixels first
    ui::BlitOptions opt;
    // The surface is opaque, so its pixels replace those of the target instead of being blended
    // with them.
    opt.usePixelAlpha = false;
    m_target->DrawBitmap(m_area, m_pixels, Rect{0, 0, m_pixels.Width(), m_pixels.Height()}, opt);
  }
}

ui::DC& CDIBSMemDC::DC() { return m_valid ? *m_dc : *m_target; }

// On true, out lies inside the picture, the clip box and the area, so the callers can index both
// pixel buffers without further checks. A picture wholly outside is no error: the answer is then
// true with nothing to do.
bool CDIBSMemDC::Intersect(const Point& pos, int width, int height, Rect& out, bool* answer) {
  if (!m_valid) {
    *answer = m_area.IsRectEmpty();
    return false;
  }
  if (m_useMapMode || width <= 0 || height <= 0) {
    *answer = false;
    return false;
  }
  Rect clip;
  m_dc->GetClipBox(clip);
  clip.NormalizeRect();
  Rect dst{pos.x, pos.y, pos.x + width, pos.y + height};
  Rect r;
  if (!r.IntersectRect(dst, clip) || !out.IntersectRect(r, m_area)) {
    *answer = true;
    return false;
  }
  return true;
}

bool CDIBSMemDC::AlphaBlendBits(const std::uint8_t* rgba, int width, int height, const Point* position,
                                std::uint8_t opacity) {
  // Tested before the pointers, so a fully transparent call succeeds even with null arguments.
  if (opacity == 0) return true;
  if (!rgba || !position) return false;
  Rect r;
  bool answer = false;
  if (!Intersect(*position, width, height, r, &answer)) return answer;
  for (int y = r.top; y < r.bottom; ++y) {
    // Skips the rows and columns clipped away. A picture placed at x = -3 with r.left = 0 starts
    // at its fourth pixel.
    const std::uint8_t* s = rgba + (static_cast<std::size_t>(y - position->y) * width + (r.left - position->x)) * 4;
    std::uint32_t* d = m_pixels.Row(y - m_area.top) + (r.left - m_area.left);
    for (int x = r.left; x < r.right; ++x, s += 4, ++d) {
      int a = s[3];
      // Alpha 255 at opacity 128 gives 127. The plain copy for alpha 255 is needed because the
      // formula falls short: blending 255 over 0 would give 65025 >> 8 = 254.
      if (opacity != 255) a = (a * opacity) >> 8;
      else if (a == 255) {
        *d = lvx::image::MakeArgb(255, s[0], s[1], s[2]);
        continue;
      }
      int dr = lvx::image::RedOf(*d), dg = lvx::image::GreenOf(*d), db = lvx::image::BlueOf(*d);
      dr = static_cast<std::uint8_t>(dr + ((a * (s[0] - dr)) >> 8));
      dg = static_cast<std::uint8_t>(dg + ((a * (s[1] - dg)) >> 8));
      db = static_cast<std::uint8_t>(db + ((a * (s[2] - db)) >> 8));
      *d = lvx::image::MakeArgb(255, dr, dg, db);
    }
  }
  return true;
}

bool CDIBSMemDC::CopyBitsToRGB(std::uint8_t* rgb, int width, int height, const Point* origin) {
  if (!rgb || !origin) return false;
  Rect r;
  bool answer = false;
  if (!Intersect(*origin, width, height, r, &answer)) return answer;
  for (int y = r.top; y < r.bottom; ++y) {
    // Rows of the caller's buffer follow each other without padding, width x 3 bytes each, unlike
    // the stride in GetStride.
    std::uint8_t* t = rgb + (static_cast<std::size_t>(y - origin->y) * width + (r.left - origin->x)) * 3;
    const std::uint32_t* s = m_pixels.Row(y - m_area.top) + (r.left - m_area.left);
    for (int x = r.left; x < r.right; ++x, ++s, t += 3) {
      t[0] = static_cast<std::uint8_t>(lvx::image::RedOf(*s));
      t[1] = static_cast<std::uint8_t>(lvx::image::GreenOf(*s));
      t[2] = static_cast<std::uint8_t>(lvx::image::BlueOf(*s));
    }
  }
  return true;
}

COLORREF CDIBSMemDC::GetPixelAt(Point p) const {
  // 0 is also the value of black, so the result alone does not tell a point outside from a black
  // pixel.
  if (!m_valid || !m_area.PtInRect(p)) return 0;
  std::uint32_t v = m_pixels.Pixel(p.x - m_area.left, p.y - m_area.top);
  return RGB(lvx::image::RedOf(v), lvx::image::GreenOf(v), lvx::image::BlueOf(v));
}
