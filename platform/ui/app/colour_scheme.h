#pragma once
// A colour scheme for every window of the program: frames, their menus, dialogs, message boxes
// and controls, those made already and those made later. The window system's own style draws
// them, with the scheme as its palette; colours a control is given of its own stay its own.

#include "platform/base/types.h"

namespace ui {

struct ColourScheme {
  COLORREF window = 0;      // frames, dialogs, menu bars
  COLORREF windowText = 0;  // text on them
  COLORREF base = 0;        // edits, lists, menus
  COLORREF text = 0;        // text on those
  COLORREF button = 0;
  COLORREF buttonText = 0;
  COLORREF highlight = 0;  // the chosen item
  COLORREF highlightedText = 0;
  COLORREF toolTipBase = 0;
  COLORREF toolTipText = 0;
};

// Puts the scheme in force (the first call keeps the look it replaces).
void ApplyColourScheme(const ColourScheme& scheme);
// Puts the look back that was in force before the first ApplyColourScheme; nothing without one.
void ResetColourScheme();

}  // namespace ui
