#pragma once
// What the kinds with control windows share: control ids from the document's pools, keeping the
// control on the object's rectangle, and the prefix of the key events.

#include <string>

#include "objects/base/ObjectHost.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "platform/base/types.h"

namespace ui {
class Window;
}

// An id of the host's pool for the kind; -1 without a host, without a pool for the kind or with
// a full pool (the control is made all the same).
int AllocateControlId(IObjectControlHost* host, int kind);
// Gives the id back and sets it to 0.
void ReleaseControlId(IObjectControlHost* host, int kind, int& id);
// Moves a live control to the rectangle (parent client coordinates) when it stands elsewhere;
// true when it moved.
bool KeepControlOnRect(ui::Window* control, const lvx::base::Rect& rect);
// "local this=...;local e_Key=%d;local e_Modifiers = {};e_Modifiers.ctrl=..." with the
// modifier keys held now; `variable` is "e_Key" or "e_Char".
std::string KeyEventPrefix(const std::string& name, const char* variable, int code);
