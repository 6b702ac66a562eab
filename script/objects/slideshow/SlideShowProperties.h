#pragma once
// The slide-show property applier that "SlideShow.SetProperties" and the object factory share.

#include "platform/base/types.h"

class CLumivexSlideShowObject;
struct lua_State;

// Applies the property table at `table` in the fixed key order; onPage decides how "Enabled"
// and "Visible" are applied (through the document for an object on a page, directly for a new
// one); `offset` is added to "X" and "Y". Clears and sets the five flags; answers 0, the last
// service code, or 1126 (no object, no state, or no table at `table`, the flags then untouched).
int ApplySlideShowProperties(CLumivexSlideShowObject* object, lua_State* L, int table, bool onPage,
                             lvx::base::Point offset, bool* redraw, bool* moved, bool* resized, bool* layoutChanged,
                             bool* slidesReplaced);
