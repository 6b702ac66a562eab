#pragma once
// The project's window skin as the run's skin role. The skin file of the project is looked for
// beside the executable, as the frame always has, but not read: what it would draw (bitmaps of
// frames, captions and buttons) has no counterpart here. What the skin puts in force is its colour
// scheme, one of six chosen while the project's settings are read, as the colours of the frame,
// its menus, its dialogs and every window made after it.

#include <memory>
#include <string_view>

#include "core/document/RuntimeRoles.h"
#include "platform/ui/app/colour_scheme.h"

// The colours of a scheme by its name ("aqua", "black", "blue", "scenic", "silver", "white");
// any other name is white's, as an unknown scheme number is.
const ui::ColourScheme& FindSkinScheme(std::string_view name);

// Applies the scheme of a skin whose file is there; the look before it comes back when the role
// goes with the run.
std::unique_ptr<ISkinRole> MakeSchemeSkinRole();
