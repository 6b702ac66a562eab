#pragma once
// Object input of a window that shows a container's objects (the page view, a dialog window):
// which object lies under the mouse, hover, left and right presses and releases, the scroll-bar
// capture of objects with their own bars (IObjectScrollBars), the wheel, cursors, tooltips and
// Tab. The window keeps its own events (its mouse scripts, drags) and calls the router for the
// objects.
//
// The router never keeps an object's address across a script run: pressed and captured objects
// are remembered by identity (CLumivexBaseObject::GetObjectId) and found again in the container,
// and every walk holds a dispatch of the container open, so an object a script deletes while
// the walk runs stays alive until the walk is over and is skipped from then on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

class CLumivexBaseObject;
class CObjectContainer;
class IObjectScrollBars;
namespace ui {
class Window;
class ToolTip;
}  // namespace ui

class CObjectInputRouter {
 public:
  struct Options {
    // Page view: hidden and disabled objects are never hit except the kinds that answer for
    // themselves, a kind hit by its control window counts that window, an object with scroll
    // bars is hit in its text area only. Dialog window: every object's own HitTest.
    bool kindHitRules = true;
    // A left release over a scroll bar of an object not hit: the vertical bar only (page view)
    // or both bars (dialog window).
    bool releaseOverBothBars = false;
    // Hover without the keyboard focus in the program: the page view tests nothing, the dialog
    // window sets the arrow cursor.
    bool arrowWithoutFocus = false;
    // The repeat timer of a held scroll-bar arrow or track, on the host window.
    unsigned repeatTimerId = 2;
    unsigned repeatPeriodMs = 100;
  };

  // `container` answers the container the window shows now (null: none); it is asked at every
  // event, so a page change needs no call.
  CObjectInputRouter(ui::Window& host, std::function<CObjectContainer*()> container, Options options);
  ~CObjectInputRouter();
  CObjectInputRouter(const CObjectInputRouter&) = delete;
  CObjectInputRouter& operator=(const CObjectInputRouter&) = delete;

  CObjectContainer* GetContainer() const { return m_container ? m_container() : nullptr; }

  // ---- hit tests ----
  bool HitTestObject(CLumivexBaseObject& object, lvx::base::Point p) const;
  // From the tail of the list back to the head: the object drawn last wins.
  CLumivexBaseObject* FindObjectAt(lvx::base::Point p) const;
  std::string GetTooltipTextAt(lvx::base::Point p) const;
  // The object of the container whose address a message carries; null when none is.
  CLumivexBaseObject* FindObjectByAddress(std::uintptr_t address) const;

  // ---- mouse ----
  // Every object but the one under the mouse gets OnMouseOut (tail to head), that one
  // OnMouseOver; with none the arrow cursor. Nothing is tested while no window of the program
  // has the keyboard focus.
  void UpdateHover(lvx::base::Point p);
  // Left press: tail to head until an object hit takes it (remembered as pressed) or an object's
  // scroll bar does. True when one took it.
  bool PressLeft(lvx::base::Point p);
  // Left release: every object hit that took the press since the last release gets its click;
  // scroll bars of objects not hit get the release. Then the pressed objects are forgotten.
  void ReleaseLeft(lvx::base::Point p);
  // Right press or release: the object under the mouse, remembered as pressed.
  void ClickRight(lvx::base::Point p, bool press);
  // The first visible, enabled object with scroll bars under the mouse scrolls one line (down
  // for a negative delta); true when one did.
  bool Wheel(lvx::base::Point p, int delta);
  void ForgetPressed();

  // ---- scroll-bar capture ----
  // Begins for an object of the container with scroll bars; false otherwise.
  bool BeginScrollCapture(CLumivexBaseObject* object, int part);
  void EndScrollCapture();
  bool IsCapturing() const { return m_capturedId != 0; }
  // -1 when none (or the object has gone).
  int GetScrollCapturePart() const;
  // While a capture lasts, moves and releases go to the captured bars only: true when the
  // capture took the message.
  bool RouteCapturedMove(lvx::base::Point p);
  bool RouteCapturedRelease(lvx::base::Point p);
  // A tick of the repeat timer.
  void OnRepeatTimer();

  // ---- cursor, tooltips, Tab ----
  // The cursor of an object's "Cursor" code on a window; other codes leave it as it is.
  static void SetObjectCursor(ui::Window& window, int cursorType);
  // Numbers the objects' tools from `firstNumber` in list order: a control window's tool for
  // windowed objects, the rectangle for the others. Returns the last number given.
  int RebuildTooltips(ui::ToolTip& tips, int firstNumber);
  // Tab on the window itself (the focus on the page or dialog, or a Tab an xButton handed on):
  // the same road as Tab in a control window, through the container's host.
  void MoveFocusByTab(bool forward);

 private:
  IObjectScrollBars* BarsOf(CLumivexBaseObject& object) const;
  IObjectScrollBars* CapturedBars() const;
  bool IsPressed(const CLumivexBaseObject& object) const;
  void ForgetPressedOnContainerChange();

  ui::Window& m_host;
  std::function<CObjectContainer*()> m_container;
  Options m_options;
  // Pressed since the last left release, by identity, in the container they were pressed in.
  std::vector<std::uint64_t> m_pressed;
  const CObjectContainer* m_pressedContainer = nullptr;
  std::uint64_t m_capturedId = 0;
  CObjectContainer* m_capturedContainer = nullptr;
  int m_capturedPart = -1;
};
