#pragma once
// Facts about the primary screen.

namespace ui {

// Bits per pixel of the primary screen; 0 when there is no screen.
int GetScreenColorDepth();

}  // namespace ui

namespace ui {

// Frames per second of the primary screen; 0 when there is no screen or it does not tell.
double GetScreenRefreshRate();

}  // namespace ui
