#include "core/container/ContainerWnd.h"

#include <cstdint>
#include <iterator>

#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "core/pages/LumivexMenuPage.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/keys.h"

using lvx::base::Point;

// ---- the table ----

// What a mouse input does to the objects (through the router) before the container's event.
enum class MouseStep { kMove, kLeftPress, kLeftRelease, kRightPress, kRightRelease, kWheel, kNone };

// The values an event declares before the container's name.
enum class EventValues {
  kPoint,       // x, y
  kTypedPoint,  // e_Type, x, y
  kWheel,       // the key flags, the delta, x, y
};

// How the container's name ends the event's values.
enum class Naming {
  kTerminated,  // `local this="<name>";`
  kBare,        // `;local this="<name>"`, no final semicolon
  kNone,        // no `this`
};

// The same message over a control window of one of the objects, where the container lets such
// messages reach its objects.
enum class OverControl {
  kAlways,        // the handling of the body runs
  kOverAnObject,  // only where an object lies under the mouse
  kNever,         // left to the control
};

struct ContainerMouseRule {
  ui::UINT message;
  MouseStep step;
  const char* event;
  int type;  // e_Type, when the values have one
  EventValues values;
  const char* form;
  Naming naming;
  OverControl overControl;
};

struct ContainerMouseInput {
  Point p;
  ui::UINT flags = 0;
  int delta = 0;
};

namespace {

// Every mouse input of a container window: the router's step, then the container's event with
// its values in their fixed forms (spacing and semicolons as scripts have always run them). The
// event fires whether or not an object took the input. Double clicks never come as such to the
// windows themselves (their class has no double-click style); over a control they are its own.
constexpr ContainerMouseRule kMouseRules[] = {
    {WM_MOUSEMOVE, MouseStep::kMove, "On Mouse Move", -1, EventValues::kPoint, "local e_X = %d; local e_Y = %d;",
     Naming::kTerminated, OverControl::kAlways},
    {WM_LBUTTONDOWN, MouseStep::kLeftPress, "On Mouse Button", 0, EventValues::kTypedPoint,
     "local e_Type = %d; local e_X = %d; local e_Y = %d;", Naming::kTerminated, OverControl::kAlways},
    {WM_LBUTTONUP, MouseStep::kLeftRelease, "On Mouse Button", 1, EventValues::kTypedPoint,
     "local e_Type = %d; local e_X = %d; local e_Y = %d; ", Naming::kTerminated, OverControl::kOverAnObject},
    {WM_RBUTTONDOWN, MouseStep::kRightPress, "On Mouse Button", 2, EventValues::kTypedPoint,
     "local e_Type = %d; local e_X = %d; local e_Y = %d", Naming::kBare, OverControl::kOverAnObject},
    // Named or not as the container's rules say.
    {WM_RBUTTONUP, MouseStep::kRightRelease, "On Mouse Button", 3, EventValues::kTypedPoint,
     "local e_Type = %d; local e_X = %d; local e_Y = %d", Naming::kNone, OverControl::kOverAnObject},
    {WM_MOUSEWHEEL, MouseStep::kWheel, "On Mouse Wheel", -1, EventValues::kWheel,
     "local e_Flags = {};e_Flags.ctrl=%b;e_Flags.shift=%b;e_Flags.LButton=%b;e_Flags.MButton=%b;"
     "e_Flags.RButton=%b;local e_Delta = %d; local e_X = %d; local e_Y = %d;",
     Naming::kTerminated, OverControl::kAlways},
    {WM_LBUTTONDBLCLK, MouseStep::kNone, nullptr, -1, EventValues::kPoint, "", Naming::kNone, OverControl::kNever},
    {WM_RBUTTONDBLCLK, MouseStep::kNone, nullptr, -1, EventValues::kPoint, "", Naming::kNone, OverControl::kNever},
};

// A press or release over a control window of a container that keeps such input from its
// objects: its "On Mouse Button" only hears of it, in one form for all four.
constexpr const char* kToldForm = "local e_Type = %d; local e_X = %d; local e_Y = %d;";

const ContainerMouseRule& RuleOf(ui::UINT message) {
  for (const ContainerMouseRule& rule : kMouseRules)
    if (rule.message == message) return rule;
  static constexpr ContainerMouseRule kIgnored = {
      0, MouseStep::kNone, nullptr, -1, EventValues::kPoint, "", Naming::kNone, OverControl::kNever};
  return kIgnored;
}

bool IsArrowKey(int vk) { return vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN; }

}  // namespace

// ---- the window ----

CContainerWnd::CContainerWnd(CRuntimeDoc& doc, const ContainerInputRules& rules)
    : m_doc(doc),
      m_router(
          *this, [this]() -> CObjectContainer* { return InputContainer(); }, rules.objects),
      m_rules(rules) {}

CContainerWnd::~CContainerWnd() = default;

bool CContainerWnd::IsStatusShowing() const { return m_doc.IsStatusDlgShowing(); }

bool CContainerWnd::RunContainerEvent(const char* event, const std::string& prefix) {
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr) return false;
  const std::string script = container->GetEventScript(event);
  if (script.empty()) return false;
  // The container's objects stay alive while its own event runs, whatever the script deletes.
  CObjectDispatchScope dispatch(container);
  return m_doc.RunScript(script, ContainerChunk(*container, event), prefix) == 0;
}

void CContainerWnd::FireMouseEvent(const MouseRule& rule, const MouseInput& in) {
  // The container is asked again: an object's script may have changed the page.
  const CLumivexMenuPage* container = InputContainer();
  if (container == nullptr || rule.event == nullptr) return;
  Naming naming = rule.naming;
  if (rule.step == MouseStep::kRightRelease && m_rules.rightReleaseNamesThis) naming = Naming::kBare;
  std::string prefix;
  switch (rule.values) {
    case EventValues::kPoint: prefix = EventPrefix(rule.form, {in.p.x, in.p.y}); break;
    case EventValues::kTypedPoint: prefix = EventPrefix(rule.form, {rule.type, in.p.x, in.p.y}); break;
    case EventValues::kWheel:
      prefix = EventPrefix(rule.form,
                           {(in.flags & MK_CONTROL) != 0, (in.flags & MK_SHIFT) != 0, (in.flags & MK_LBUTTON) != 0,
                            (in.flags & MK_MBUTTON) != 0, (in.flags & MK_RBUTTON) != 0, in.delta, in.p.x, in.p.y});
      break;
  }
  if (naming == Naming::kTerminated) prefix += ThisPrefix(container->m_name);
  if (naming == Naming::kBare) prefix += EventPrefix(";local this=\"%s\"", {container->m_name});
  RunContainerEvent(rule.event, prefix);
}

void CContainerWnd::Route(const MouseRule& rule, const MouseInput& in) {
  switch (rule.step) {
    case MouseStep::kMove: Move(in); break;
    case MouseStep::kLeftPress: LeftPress(in); break;
    case MouseStep::kLeftRelease: LeftRelease(in); break;
    case MouseStep::kRightPress:
    case MouseStep::kRightRelease: RightButton(rule, in); break;
    case MouseStep::kWheel: Wheel(in); break;
    case MouseStep::kNone: break;
  }
}

void CContainerWnd::OnMouseMove(ui::UINT flags, Point p) { Route(RuleOf(WM_MOUSEMOVE), {p, flags}); }
void CContainerWnd::OnLButtonDown(ui::UINT flags, Point p) { Route(RuleOf(WM_LBUTTONDOWN), {p, flags}); }
void CContainerWnd::OnLButtonUp(ui::UINT flags, Point p) { Route(RuleOf(WM_LBUTTONUP), {p, flags}); }
void CContainerWnd::OnRButtonDown(ui::UINT flags, Point p) { Route(RuleOf(WM_RBUTTONDOWN), {p, flags}); }
void CContainerWnd::OnRButtonUp(ui::UINT flags, Point p) { Route(RuleOf(WM_RBUTTONUP), {p, flags}); }
void CContainerWnd::OnMouseWheel(ui::UINT flags, int delta, Point screenPoint) {
  Route(RuleOf(WM_MOUSEWHEEL), {ScreenToClient(screenPoint), flags, delta});
}

// ---- the steps ----

void CContainerWnd::Move(const MouseInput& in) {
  if (m_router.RouteCapturedMove(in.p)) return;
  // The window layer moves the window while the page's drag lasts.
  if (IsDraggingBody() || IsStatusShowing()) return;
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr) return;
  {
    // The objects and the container's own event are one dispatch of the container.
    CObjectDispatchScope dispatch(container);
    m_router.UpdateHover(in.p);
  }
  if (InputContainer() != nullptr && WantsMoveEvent()) FireMouseEvent(RuleOf(WM_MOUSEMOVE), in);
}

void CContainerWnd::LeftPress(const MouseInput& in) {
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr || IsStatusShowing()) return;
  bool taken = false;
  {
    CObjectDispatchScope dispatch(container);
    taken = m_router.PressLeft(in.p);
    FireMouseEvent(RuleOf(WM_LBUTTONDOWN), in);
  }
  if (taken) return;
  m_router.ForgetPressed();
  OnBarePress(in.p);
}

void CContainerWnd::LeftRelease(const MouseInput& in) {
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr || IsStatusShowing()) return;
  if (m_router.RouteCapturedRelease(in.p)) return;
  if (EndBodyDrag()) return;
  {
    CObjectDispatchScope dispatch(container);
    m_router.ReleaseLeft(in.p);
    FireMouseEvent(RuleOf(WM_LBUTTONUP), in);
  }
  m_router.ForgetPressed();
}

void CContainerWnd::RightButton(const MouseRule& rule, const MouseInput& in) {
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr || IsStatusShowing()) return;
  CObjectDispatchScope dispatch(container);
  m_router.ClickRight(in.p, rule.step == MouseStep::kRightPress);
  FireMouseEvent(rule, in);
}

void CContainerWnd::Wheel(const MouseInput& in) {
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr) return;
  CObjectDispatchScope dispatch(container);
  // One line per message, whatever the turn: the first Paragraph under the mouse scrolls.
  m_router.Wheel(in.p, in.delta);
  FireMouseEvent(RuleOf(WM_MOUSEWHEEL), in);
}

// ---- messages over the objects' control windows ----

bool CContainerWnd::PreTranslateMessage(const ui::Message& msg) {
  ui::Window* source = ui::Window::FromHandle(msg.window);
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) return RouteKey(msg, source);
  if (msg.window == GetHandle() || source == nullptr || !IsChild(source)) return false;
  // The control keeps the message either way.
  RouteOverControl(msg, source);
  return false;
}

void CContainerWnd::RouteOverControl(const ui::Message& msg, ui::Window* source) {
  const MouseRule& rule = RuleOf(msg.message);
  if (rule.overControl == OverControl::kNever) return;
  const ui::UINT flags = static_cast<ui::UINT>(msg.wParam & 0xFFFF);
  const Point at{ui::GET_X_LPARAM(msg.lParam), ui::GET_Y_LPARAM(msg.lParam)};
  if (rule.step == MouseStep::kWheel) {
    // The wheel's point is on the screen.
    Route(rule, {ScreenToClient(at), flags, static_cast<std::int16_t>((msg.wParam >> 16) & 0xFFFF)});
    return;
  }
  const Point p = MapPoint(source, this, at);
  CLumivexBaseObject* under = ObjectAt(p);
  // A kind whose control hands its moves and left releases on to this window itself (the video
  // player, outside its panel) is left to do so, or the container would hear them twice. Its
  // left press reaches the objects as a press on the body would, wherever the container keeps
  // control input from its objects, so that the release it hands on makes the object's click.
  const bool handsOn = under != nullptr && HasKindRole(*under, kRoleKeepsChildRelease);
  if (handsOn && (rule.step == MouseStep::kMove || rule.step == MouseStep::kLeftRelease)) return;
  const bool reachesObjects = m_rules.controlInputReachesObjects || (handsOn && rule.step == MouseStep::kLeftPress);
  if (!reachesObjects) {
    if (rule.step == MouseStep::kMove) return;
    // The control keeps the press; the container hears of it, in its own coordinates.
    const ContainerMouseRule told{rule.message,        MouseStep::kNone,         rule.event,
                                  rule.type,           EventValues::kTypedPoint, kToldForm,
                                  Naming::kTerminated, OverControl::kNever};
    FireMouseEvent(told, {p, flags});
    return;
  }
  if (rule.overControl == OverControl::kOverAnObject && under == nullptr) return;
  if (rule.step == MouseStep::kLeftPress) {
    // What the parent is told of a press on a child, unless "Application.Sleep" waits.
    if (m_doc.IsSleeping()) return;
    Route(rule, {p, MK_LBUTTON});
    return;
  }
  Route(rule, {p, flags});
}

// ---- keys ----

bool CContainerWnd::RouteKey(const ui::Message& msg, ui::Window* source) {
  CLumivexMenuPage* container = InputContainer();
  if (container == nullptr || source == nullptr) return false;
  const int vk = static_cast<int>(msg.wParam);
  if (m_rules.radioArrowsMoveTheGroup && msg.message == WM_KEYDOWN && IsArrowKey(vk)) {
    bool consumed = false;
    container->ForEachObject([&](CLumivexBaseObject& object) {
      if (object.GetControlWnd(true) != source) return true;
      auto* radio = dynamic_cast<IRadioButtonRole*>(&object);
      if (radio == nullptr) return true;
      container->MoveRadioGroupSelection(vk, radio->GetGroup(), object.GetName());
      consumed = true;
      return false;
    });
    if (consumed) return true;
  }
  // Never consumed: the key goes on to the window.
  if (m_rules.keyEvent != nullptr && msg.window == GetHandle())
    RunContainerEvent(m_rules.keyEvent, KeyEventPrefix(container->m_name, "e_Key", vk));
  return false;
}

// Tab with the focus on the window itself (after a windowless object took a click), and the Tab
// an xButton hands to its parent: the container's tab order.
void CContainerWnd::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  if (vk == VK_TAB && InputContainer() != nullptr) m_router.MoveFocusByTab(!ui::IsKeyDown(VK_SHIFT));
}

void CContainerWnd::OnTimer(ui::UINT id) {
  if (id == IDT_SCROLLREPEAT) m_router.OnRepeatTimer();
}
