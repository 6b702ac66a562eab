#pragma once
// The Grid property applier that "Grid.SetProperties" and the object factory share.

#include "platform/base/types.h"

class CLumivexBaseObject;
class CLumivexDataGridObject;
struct lua_State;
