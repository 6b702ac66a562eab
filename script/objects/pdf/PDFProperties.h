#pragma once
// The PDF property applier that "PDF.SetProperties" and the object factory share.

#include "platform/base/types.h"

class CLumivexPDFObject;
struct lua_State;

// What the keys changed, for the caller's redraws and layout capture.
struct PDFPropertyChanges {
  bool redraw = false;
  bool moved = false;
  bool resized = false;
  bool layoutChanged = false;
};

// Applies the property table at `table` in the fixed key order. onPage: "Enabled" and "Visible"
// go through the document (an object on a page), else to the object directly (a new one);
// `offset` is added to "X" and "Y". applyToControl: the settings go to the viewer as well (the
// library's "SetProperties"), else they are only stored (the factory's new object). Answers 0,
// the code of the first step that failed, or 1126 without object or state.
int ApplyPDFProperties(CLumivexPDFObject* object, lua_State* L, int table, bool onPage,
                       lvx::base::Point offset, PDFPropertyChanges& changes, bool applyToControl);
