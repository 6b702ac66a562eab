#pragma once
// What the page view and the dialog window share in showing a container: painting its objects
// into a window's paint context, the tooltip look and texts, the objects' looks when the
// container shows and their release when it goes. Painting: pass 1 draws the windowless kinds head to tail (those the context shows), pass 2
// the windowed kinds tail to head. The page view draws only what its redraw test asks for; the
// dialog window draws every object its clip box meets.

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ui/app/messages.h"

#include <string>

class CLumivexBaseObject;
class CLumivexMenuPage;
struct ObjectNotice;
class CLumivexProjectInfo;
class CObjectInputRouter;
namespace ui {
class DC;
class ToolTip;
class Window;
struct ToolTipText;
}  // namespace ui

enum class ObjectRedrawTest {
  kAskObject,  // the object's NeedsRedraw (the page view)
  kClipOnly,   // its rectangle meets the clip box (the dialog window)
};

void PaintContainerObjects(CLumivexMenuPage& container, ui::DC& dc, ui::Window* window, ui::ToolTip* tips,
                           ObjectRedrawTest test);

// What a window answers when asked to print its client area: the background over `area` and the
// windowless objects the context shows, head to tail.
void PrintContainerClient(CLumivexMenuPage& container, ui::DC& dc, ui::Window* window, ui::ToolTip* tips,
                          const lvx::base::Rect& area, lvx::base::Point origin);

// The looks objects take when their container shows: a kind with a look of its own updates it,
// a kind whose look follows its enabled flag takes normal or disabled, the rest normal.
void ResetContainerObjectLooks(CLumivexMenuPage& container);
// Every object releases its resources; with windowedOnly (object-release mode 1) only the kinds
// that are released in that mode too.
void ReleaseContainerObjects(CLumivexMenuPage& container, bool windowedOnly);

// The tooltip look of the project's windows: the plain look, then what the project's tooltip
// style switches on.
void ApplyProjectToolTipStyle(ui::ToolTip& tips, const CLumivexProjectInfo& info);
// What the tip of an object shows: its text split by the project's tooltip style, at most 259
// characters; empty for an empty text.
ui::ToolTipText ProjectToolTipText(const CLumivexProjectInfo& info, const std::string& text);

// The one place where core answers the notices of objects (objects/base/ObjectNotice.h), for a page
// and a dialog alike: `router` is the input of the window that shows the container (null when
// none does; the capture notices then go unanswered). The object is looked up by identity among
// the container's objects now; a notice of an object that left it is dropped.
std::intptr_t AnswerObjectNotice(CObjectInputRouter* router, CLumivexMenuPage& container, const ObjectNotice& notice);

// A notice posted to the window that shows `container` (WM_KT_OBJECTNOTICE: w = the object's
// identity, l = the value), handed to the container as a kOwnEvent notice. True when the message
// was one.
bool HandlePostedObjectNotice(CLumivexMenuPage* container, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// The prefix of "On Audio": `this`, the channel and the state's name (Finish, Pause, Play,
// Stop; empty for any other state).
std::string AudioEventPrefix(const std::string& container, ui::WPARAM state, ui::LPARAM channel);
