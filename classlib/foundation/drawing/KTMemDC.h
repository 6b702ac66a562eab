#pragma once
// The plain off-screen surface: a picture the size of the area, filled with the target's
// background colour, copied back onto the target when destroyed.

#include <memory>

#include "platform/base/types.h"
#include "platform/image/bitmap.h"

namespace ui {
class DC;
}

class CKTMemDC {
 public:
  // area null: the target's clip box.
  CKTMemDC(ui::DC* target, const lvx::base::Rect* area = nullptr);
  CKTMemDC(const CKTMemDC&) = delete;
  CKTMemDC& operator=(const CKTMemDC&) = delete;
  ~CKTMemDC();

  // The surface with the target's coordinates, or the target when no surface could be made.
  ui::DC& DC();
  ui::DC* operator->() { return &DC(); }
  bool IsOffScreen() const { return m_offScreen; }
  const lvx::base::Rect& GetArea() const { return m_area; }

 private:
  ui::DC* m_target;
  lvx::image::Bitmap m_bitmap;
  std::unique_ptr<ui::DC> m_dc;
  lvx::base::Rect m_area;
  bool m_offScreen = false;
};
