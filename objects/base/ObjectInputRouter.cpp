/*
 * Turns mouse, wheel and timer events of one host window into calls on the objects of the
 * container shown there. The container is asked for anew at each event, since a handler may have
 * switched the page, and pressed or captured objects are remembered by id rather than by address.
 * A left press records the object it hits, and the release reaches only objects recorded that way.
 * A scroll-bar drag runs from BeginScrollCapture through the captured move, release and timer
 * calls to EndScrollCapture, and ends itself when its object is gone.
 */
#include "objects/base/ObjectInputRouter.h"

#include <algorithm>

#include "objects/base/ControlEvents.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/shell/tooltip.h"
#include "platform/ui/windows/window.h"

using lvx::base::Point;

// The host is kept by reference, so it must outlive the router.
CObjectInputRouter::CObjectInputRouter(ui::Window& host, std::function<CObjectContainer*()> container,
                                       Options options)
    : m_host(host), m_container(std::move(container)), m_options(options) {}

CObjectInputRouter::~CObjectInputRouter() = default;

// Null for a kind without scroll bars; callers use that as the test for having them.
IObjectScrollBars* CObjectInputRouter::BarsOf(CLumivexBaseObject& object) const {
  return dynamic_cast<IObjectScrollBars*>(&object);
}

// ---- hit tests ----

bool CObjectInputRouter::HitTestObject(CLumivexBaseObject& object, Point p) const {
  // Without the kind rules the object's own test decides alone, and visibility, control windows
  // and scroll bars are not looked at here.
  if (!m_options.kindHitRules) return object.HitTest(p);
  // These kinds answer for themselves, hidden or not.
  if (HasKindRole(object, kRoleOwnHitTest)) return object.HitTest(p);
  // Comes after the own-test kinds, which must be asked even when hidden or disabled.
  if (!object.IsVisible() || !object.IsEnabled()) return false;
  if (HasKindRole(object, kRoleHitByControlWindow)) {
    // A drop-down list reaches below the object's rectangle: the control window counts.
    ui::Window* control = object.GetControlWnd(true);
    // The window rectangle is in screen coordinates while p is in the host's client coordinates,
    // so it is converted first.
    return control && m_host.ScreenToClientRect(control->GetWindowRect()).PtInRect(p);
  }
  if (IObjectScrollBars* bars = BarsOf(object)) {
    // The text area only: the bars take their own presses.
    if (bars->GetVScrollBarRect().PtInRect(p) || bars->GetHScrollBarRect().PtInRect(p)) return false;
  }
  // The kinds with pictures (alpha) or masks refine this in their own HitTest.
  return object.HitTest(p);
}

// Walks from the tail, so the object drawn in front wins. The walk's dispatch closes before the
// return, so a caller that runs handlers between this call and its use of the result must hold a
// dispatch of its own.
CLumivexBaseObject* CObjectInputRouter::FindObjectAt(Point p) const {
  CObjectContainer* container = GetContainer();
  if (container == nullptr) return nullptr;
  CLumivexBaseObject* found = nullptr;
  container->ForEachObject(
      [&](CLumivexBaseObject& object) {
        if (!HitTestObject(object, p)) return true;
        found = &object;
        return false;
      },
      true);
  return found;
}

std::string CObjectInputRouter::GetTooltipTextAt(Point p) const {
  CLumivexBaseObject* object = FindObjectAt(p);
  return object ? object->GetTooltipText() : std::string();
}

// Only compares addresses, so a stale or invented number is never dereferenced; it gives null
// unless it matches an object in the list.
CLumivexBaseObject* CObjectInputRouter::FindObjectByAddress(std::uintptr_t address) const {
  CObjectContainer* container = GetContainer();
  if (container == nullptr || address == 0) return nullptr;
  for (CLumivexBaseObject* object : container->GetObjectSnapshot())
    if (reinterpret_cast<std::uintptr_t>(object) == address) return object;
  return nullptr;
}

// ---- mouse ----

void CObjectInputRouter::ForgetPressedOnContainerChange() {
  const CObjectContainer* container = GetContainer();
  if (m_pressedContainer != container) m_pressed.clear();
  m_pressedContainer = container;
}

bool CObjectInputRouter::IsPressed(const CLumivexBaseObject& object) const {
  return std::find(m_pressed.begin(), m_pressed.end(), object.GetObjectId()) != m_pressed.end();
}

void CObjectInputRouter::ForgetPressed() { m_pressed.clear(); }

void CObjectInputRouter::UpdateHover(Point p) {
  CObjectContainer* container = GetContainer();
  if (container == nullptr) return;
  if (ui::Window::GetFocus() == nullptr) {
    if (m_options.arrowWithoutFocus) m_host.SetCursor(ui::Cursor::Arrow);
    return;
  }
  // Handlers may run scripts: the objects stay alive until this walk is over.
  CObjectDispatchScope dispatch(container);
  CLumivexBaseObject* hit = FindObjectAt(p);
  // Every object except the hit one is told the mouse is out, not just the one it left, and this
  // happens before the new one is told the mouse is over it.
  container->ForEachObject(
      [&](CLumivexBaseObject& object) {
        if (&object != hit) object.OnMouseOut(&m_host, p.x, p.y);
        return true;
      },
      true);
  // A mouse-out handler may have removed the hit object. It then gets no call, and the cursor is
  // left as it is.
  if (hit != nullptr && container->HoldsObject(hit))
    hit->OnMouseOver(&m_host, p.x, p.y);
  else if (hit == nullptr)
    m_host.SetCursor(ui::Cursor::Arrow);
}

bool CObjectInputRouter::PressLeft(Point p) {
  ForgetPressedOnContainerChange();
  CObjectContainer* container = GetContainer();
  if (container == nullptr) return false;
  bool taken = false;
  container->ForEachObject(
      [&](CLumivexBaseObject& object) {
        if (HitTestObject(object, p)) {
          // Recorded by id, so if the handler deletes the object, the leftover entry simply
          // matches nothing at the release.
          m_pressed.push_back(object.GetObjectId());
          object.OnLButtonDown(&m_host, p.x, p.y);
          taken = true;
        } else if (IObjectScrollBars* bars = BarsOf(object);
                   bars && object.IsVisible() && object.IsEnabled() &&
                   (bars->GetVScrollBarRect().PtInRect(p) || bars->GetHScrollBarRect().PtInRect(p))) {
          bars->OnScrollBarPress(&m_host, p);
          taken = true;
        }
        // The frontmost object that takes the press ends the walk; objects beneath it see nothing.
        return !taken;
      },
      true);
  return taken;
}

void CObjectInputRouter::ReleaseLeft(Point p) {
  ForgetPressedOnContainerChange();
  CObjectContainer* container = GetContainer();
  if (container == nullptr) return;
  // A copy, so the checks below use the presses as they stood at the release even if a handler
  // changes m_pressed.
  const std::vector<std::uint64_t> pressed = m_pressed;
  container->ForEachObject(
      [&](CLumivexBaseObject& object) {
        if (HitTestObject(object, p)) {
          // The click goes only to an object that also took the press.
          if (std::find(pressed.begin(), pressed.end(), object.GetObjectId()) != pressed.end())
            object.OnLButtonUp(&m_host, p.x, p.y);
        } else if (IObjectScrollBars* bars = BarsOf(object);
                   bars && object.IsVisible() && object.IsEnabled() &&
                   (bars->GetVScrollBarRect().PtInRect(p) ||
                    (m_options.releaseOverBothBars && bars->GetHScrollBarRect().PtInRect(p)))) {
          bars->OnScrollBarRelease(&m_host, p);
        }
        // A click that changed the page ends the walk.
        return GetContainer() == container;
      },
      true);
  m_pressed.clear();
}

void CObjectInputRouter::ClickRight(Point p, bool press) {
  ForgetPressedOnContainerChange();
  CObjectContainer* container = GetContainer();
  if (container == nullptr) return;
  // Keeps the hit object alive from the search until its handler has returned.
  CObjectDispatchScope dispatch(container);
  CLumivexBaseObject* hit = FindObjectAt(p);
  if (hit == nullptr) return;
  m_pressed.push_back(hit->GetObjectId());
  if (press)
    hit->OnRButtonDown(&m_host, p.x, p.y);
  else
    hit->OnRButtonUp(&m_host, p.x, p.y);
}

bool CObjectInputRouter::Wheel(Point p, int delta) {
  CObjectContainer* container = GetContainer();
  if (container == nullptr) return false;
  bool scrolled = false;
  // One line per message, whatever the turn.
  container->ForEachObject(
      [&](CLumivexBaseObject& object) {
        IObjectScrollBars* bars = BarsOf(object);
        // The whole object rectangle counts, bars included. An object without bars does not block
        // the wheel, so one lying beneath it can still scroll.
        if (!bars || !object.IsVisible() || !object.IsEnabled() || !object.GetRect().PtInRect(p)) return true;
        // Only the sign of the turn matters: -120 and -360 both give 1, and 120 gives -1.
        bars->ScrollByLines(delta < 0 ? 1 : -1);
        m_host.InvalidateRect(object.GetRect());
        scrolled = true;
        return false;
      },
      true);
  return scrolled;
}

// ---- scroll-bar capture ----

IObjectScrollBars* CObjectInputRouter::CapturedBars() const {
  // The object may have gone with a container change or a deletion.
  if (m_capturedId == 0 || m_capturedContainer == nullptr || GetContainer() != m_capturedContainer) return nullptr;
  // The container pointer is used only after it has proved equal to the current container, so one
  // that has gone is never dereferenced.
  CLumivexBaseObject* object = m_capturedContainer->FindObjectById(m_capturedId);
  return object ? BarsOf(*object) : nullptr;
}

bool CObjectInputRouter::BeginScrollCapture(CLumivexBaseObject* object, int part) {
  CObjectContainer* container = GetContainer();
  IObjectScrollBars* bars = object ? BarsOf(*object) : nullptr;
  if (bars == nullptr || container == nullptr || !container->HoldsObject(object)) return false;
  // Ends a capture still running, with its timer and pressed look. It must come before the new
  // values are stored, because it resets those same fields.
  EndScrollCapture();
  m_capturedId = object->GetObjectId();
  m_capturedContainer = container;
  m_capturedPart = part;
  bars->ClearScrollBarPressed();
  // The thumbs (0 and 5) follow the mouse; arrows and tracks repeat.
  if (part != 0 && part != 5) m_host.SetTimer(m_options.repeatTimerId, m_options.repeatPeriodMs);
  m_host.SetCapture();
  return true;
}

void CObjectInputRouter::EndScrollCapture() {
  if (m_capturedId == 0) return;
  // Looked up before the id is cleared, since CapturedBars answers null for id 0.
  IObjectScrollBars* bars = CapturedBars();
  // The state is cleared before the mouse is released, so a nested call to this method during the
  // release returns at once.
  m_capturedId = 0;
  m_capturedContainer = nullptr;
  m_capturedPart = -1;
  if (m_host.IsWindow()) {
    m_host.KillTimer(m_options.repeatTimerId);
    // Released only when this host holds the capture, so another window's capture is left alone.
    if (ui::Window::GetCapture() == &m_host) ui::Window::ReleaseCapture();
  }
  if (bars) bars->ClearScrollBarPressed();
}

int CObjectInputRouter::GetScrollCapturePart() const { return IsCapturing() ? m_capturedPart : -1; }

// True means the move is used up and must not go on to hover handling; that holds even when the
// captured object has gone and the capture is ended here.
bool CObjectInputRouter::RouteCapturedMove(Point p) {
  if (!IsCapturing()) return false;
  if (IObjectScrollBars* bars = CapturedBars())
    bars->OnScrollBarMove(&m_host, p);
  else
    EndScrollCapture();
  return true;
}

// With the object still there only the release is passed on; this method itself ends the capture
// only when the object is gone.
bool CObjectInputRouter::RouteCapturedRelease(Point p) {
  if (!IsCapturing()) return false;
  if (IObjectScrollBars* bars = CapturedBars())
    bars->OnScrollBarRelease(&m_host, p);
  else
    EndScrollCapture();
  return true;
}

// A tick that finds its object gone ends the capture, which also stops the timer.
void CObjectInputRouter::OnRepeatTimer() {
  if (!IsCapturing()) return;
  if (IObjectScrollBars* bars = CapturedBars())
    bars->OnScrollBarRepeat(&m_host);
  else
    EndScrollCapture();
}

// ---- cursor, tooltips, Tab ----

void CObjectInputRouter::SetObjectCursor(ui::Window& window, int type) {
  static const ui::Cursor kCursors[] = {
      ui::Cursor::Arrow,      ui::Cursor::Program150, ui::Cursor::Program163, ui::Cursor::Cross,
      ui::Cursor::Program151, ui::Cursor::Help,       ui::Cursor::Program162, ui::Cursor::Program148,
      ui::Cursor::Program159, ui::Cursor::Program156, ui::Cursor::Program164, ui::Cursor::Program166,
      ui::Cursor::Program165, ui::Cursor::UpArrow};
  // The type is a position in the table: 0 is the arrow, 3 the cross, 5 help and 13 the up arrow.
  // Other values leave the cursor unchanged.
  if (type >= 0 && type < static_cast<int>(std::size(kCursors))) window.SetCursor(kCursors[type]);
}

// Numbers the tools in list order and returns the last number used: from 100, three objects get
// 100 to 102 and the result is 102, while no objects give 99.
int CObjectInputRouter::RebuildTooltips(ui::ToolTip& tips, int firstNumber) {
  CObjectContainer* container = GetContainer();
  tips.DelAllTools();
  int last = firstNumber - 1;
  if (container != nullptr) {
    for (CLumivexBaseObject* object : container->GetObjectSnapshot()) {
      object->SetToolId(-1);
      const int id = ++last;
      // An object with a control window is registered by that window, the others by their
      // rectangle, which stays as it was at this call; after objects move the tools need
      // rebuilding.
      if (ui::Window* control = object->GetControlWnd(true))
        tips.AddTool(id, control);
      else
        tips.AddTool(id, object->GetRect());
      object->SetToolId(id);
    }
  }
  tips.Activate(true);
  return last;
}

void CObjectInputRouter::MoveFocusByTab(bool forward) { TabToNextObject(GetContainer(), forward); }
