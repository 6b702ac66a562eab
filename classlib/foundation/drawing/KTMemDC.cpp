/*
 * Painting goes into a bitmap covering the area, and the destructor copies that bitmap to the
 * target, so the target must outlive the object. When no bitmap can be made, DC() hands out the
 * target itself and the destructor copies nothing.
 */
#include "classlib/foundation/drawing/KTMemDC.h"

#include <new>

#include "platform/image/picture.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Rect;

CKTMemDC::CKTMemDC(ui::DC* target, const Rect* area) : m_target(target) {
  if (!m_target) return;
  if (area) m_area = *area;
  else m_target->GetClipBox(m_area);
  m_area.NormalizeRect();
  if (!m_area.IsRectEmpty() && lvx::image::WithinLimits(m_area.Width(), m_area.Height())) {
    try {
      m_bitmap.Reset(m_area.Width(), m_area.Height());
      m_dc = std::make_unique<ui::DC>(m_bitmap);
      m_offScreen = m_dc->IsValid();
    } catch (const std::bad_alloc&) {
      m_offScreen = false;
    }
  }
  if (!m_offScreen) m_dc.reset();
  ui::DC& dc = DC();
  if (m_offScreen) {
    // With an area starting at (100, 50), drawing at that point lands on bitmap pixel (0, 0).
    dc.SetWindowOrg(m_area.TopLeft());
    dc.SelectFont(m_target->GetCurrentFont());
    dc.SetTextColor(m_target->GetTextColor());
    dc.SetBkColor(m_target->GetBkColor());
    dc.SetBkMode(m_target->GetBkMode());
  }
  if (!m_area.IsRectEmpty()) dc.FillSolidRect(m_area, m_target->GetBkColor());
}

CKTMemDC::~CKTMemDC() {
  if (!m_offScreen) return;
  // The context was built on m_bitmap, so it goes before the bitmap is read.
  m_dc.reset();
  ui::BlitOptions opt;
  opt.usePixelAlpha = false;
  m_target->DrawBitmap(m_area, m_bitmap, Rect{0, 0, m_bitmap.Width(), m_bitmap.Height()}, opt);
}

ui::DC& CKTMemDC::DC() { return m_offScreen ? *m_dc : *m_target; }
