#pragma once
// The project's intro at start-up: a video or picture over the page view, in a window of the
// size its settings ask for, centred on the screen. What the start-up role of a run with windows
// plays (core/app/RuntimeRoleSet.h).

class CRuntimeDoc;
namespace ui {
class Window;
}

// Plays the intro of the document's project; returns when it is over (at once when no window
// can be made for it).
void PlayProjectIntro(CRuntimeDoc& doc, ui::Window& view);
