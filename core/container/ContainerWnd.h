#pragma once
// The part the page view and the dialog window share as windows that show a container's
// objects: how the mouse, the wheel and the keys reach the objects (through the window's
// CObjectInputRouter) and the container's own events ("On Mouse Move", "On Mouse Button", "On
// Mouse Wheel", a key event), as one table of rules in ContainerWnd.cpp. A rule of a kind or of
// input in general is written there once; what differs between a page and a dialog is data
// (ContainerInputRules) and a few hooks each window provides: the container it shows now, what a
// press on the bare body does, and the page's window drag.

#include <string>

#include "objects/base/ObjectInputRouter.h"
#include "platform/ui/windows/window.h"

class CLumivexBaseObject;
class CLumivexMenuPage;
class CRuntimeDoc;
struct ContainerMouseRule;
struct ContainerMouseInput;

// What the page view and the dialog window do differently with the same input.
struct ContainerInputRules {
  // How the objects are hit, scroll bars released and hover shown without the focus.
  CObjectInputRouter::Options objects;
  // Mouse messages over the objects' control windows: the page view runs the handling of its
  // body for them (the objects get their slots); a dialog window only tells its "On Mouse
  // Button" of presses and releases there and leaves moves to the control.
  bool controlInputReachesObjects = true;
  // Whether the right release's "On Mouse Button" declares `this` (the dialog's does).
  bool rightReleaseNamesThis = false;
  // The container's event for a key pressed with the focus on the window itself; null when the
  // window fires none (the page's "On Key" is the main frame's).
  const char* keyEvent = nullptr;
  // An arrow key in a radio button's control moves the check within its group through the
  // container, and goes no further.
  bool radioArrowsMoveTheGroup = false;
};

class CContainerWnd : public ui::Window {
 public:
  ~CContainerWnd() override;

  // The object input of the window (the scroll-bar capture notices reach it through the
  // document).
  CObjectInputRouter& GetInputRouter() { return m_router; }
  bool BeginScrollCapture(CLumivexBaseObject* object, int part) { return m_router.BeginScrollCapture(object, part); }
  void EndScrollCapture() { m_router.EndScrollCapture(); }
  int GetScrollCapturePart() const { return m_router.GetScrollCapturePart(); }

 protected:
  CContainerWnd(CRuntimeDoc& doc, const ContainerInputRules& rules);

  // ---- hooks of the page view and the dialog window ----
  // The container the window shows now (asked at every event); null: none, input does nothing.
  virtual CLumivexMenuPage* InputContainer() const = 0;
  // Whether "On Mouse Move" is to run (a dialog looks its script up once per show).
  virtual bool WantsMoveEvent() { return true; }
  // A left press on the bare body (no object took it): the page's window drag, the dialog's
  // body drag through its frame.
  virtual void OnBarePress(lvx::base::Point) {}
  // The page's window drag: while it lasts moves go to it; a left release ends it (true).
  virtual bool IsDraggingBody() const { return false; }
  virtual bool EndBodyDrag() { return false; }

  // ---- input, all through the table ----
  void OnMouseMove(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnRButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnRButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnMouseWheel(ui::UINT flags, int delta, lvx::base::Point screenPoint) override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnTimer(ui::UINT id) override;
  // Keys for the window and its controls, and the mouse over the objects' control windows
  // (which do not pass it to their parent by themselves).
  bool PreTranslateMessage(const ui::Message& msg) override;

  // Runs the container's event when it has a script; true when it ran without error.
  bool RunContainerEvent(const char* event, const std::string& prefix);
  bool IsStatusShowing() const;
  CLumivexBaseObject* ObjectAt(lvx::base::Point p) const { return m_router.FindObjectAt(p); }

  CRuntimeDoc& m_doc;
  CObjectInputRouter m_router;

 private:
  using MouseRule = ContainerMouseRule;
  using MouseInput = ContainerMouseInput;
  void Route(const MouseRule& rule, const MouseInput& input);
  void RouteOverControl(const ui::Message& msg, ui::Window* source);
  bool RouteKey(const ui::Message& msg, ui::Window* source);
  void FireMouseEvent(const MouseRule& rule, const MouseInput& input);

  void Move(const MouseInput& input);
  void LeftPress(const MouseInput& input);
  void LeftRelease(const MouseInput& input);
  void RightButton(const MouseRule& rule, const MouseInput& input);
  void Wheel(const MouseInput& input);

  ContainerInputRules m_rules;
};
