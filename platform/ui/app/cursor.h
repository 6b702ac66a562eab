#pragma once
// Cursor shapes: the system ones the runtime names and the program's own shapes, which are
// drawn by the layer (no resources are shipped).

#include "platform/base/types.h"

namespace lvx::image {
class Bitmap;
}

namespace ui {

enum class Cursor {
  Arrow = 0,
  Cross,
  Help,
  UpArrow,
  SizeAll,
  Wait,
  AppStarting,
  IBeam,
  No,
  SizeNS,
  SizeWE,
  SizeNWSE,
  SizeNESW,
  Hand,
  // The program's own shapes, numbered as the runtime's cursor table names them.
  Program148 = 148,
  Program150 = 150,  // pointing hand
  Program151 = 151,
  Program156 = 156,
  Program159 = 159,
  Program162 = 162,  // magnifier
  Program163 = 163,  // arrow
  Program164 = 164,  // pen
  Program165 = 165,  // speaker
  Program166 = 166,
};

// The picture of a shape and its hot spot; false for shapes the window system draws.
bool GetCursorImage(Cursor c, lvx::image::Bitmap& image, lvx::base::Point& hotSpot);

// The program cursor numbers, for tests and tables.
inline constexpr int kProgramCursorIds[] = {148, 150, 151, 156, 159, 162, 163, 164, 165, 166};

// Shows the wait cursor over the whole program until the matching end; calls nest.
void BeginWaitCursor();
void EndWaitCursor();
bool IsWaitCursorShown();

class WaitCursor {
 public:
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui
