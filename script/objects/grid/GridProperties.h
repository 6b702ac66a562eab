#pragma once
// The Grid property applier that "Grid.SetProperties" and the object factory share.

#include "platform/base/types.h"

class CLumivexBaseObject;
class CLumivexDataGridObject;
struct lua_State;

// Applies the property table at `table` in the Grid kind's fixed key order; onPage decides how
// "Enabled" and "Visible" are applied (through the document for an object on a page, directly
// for a new one); `offset` is added to "X" and "Y". Clears and sets the four flags; answers 0,
// the last "Enabled" or "Visible" code of the document, or 1126 without an object or a state.
// A font that really changed is given to the live control, which keeps its cells.
int ApplyGridProperties(CLumivexDataGridObject* object, lua_State* L, int table, bool onPage, lvx::base::Point offset,
                        bool* redraw, bool* moved, bool* resized, bool* layoutChanged);

// The object factory's reading of a properties table into a new grid object.
int ReadNewGrid(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);
