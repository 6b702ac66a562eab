// The dialog window: painting, object input and the dialog's mouse and key events.

#include "core/dialogs/PageDialogWnd.h"

#include <algorithm>

#include "core/document/ContainerDisplay.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/tooltip.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {

CObjectInputRouter::Options DialogWindowInput() {
  CObjectInputRouter::Options options;
  options.kindHitRules = false;  // every object's own HitTest
  options.releaseOverBothBars = true;
  options.arrowWithoutFocus = true;
  options.repeatTimerId = IDT_SCROLLREPEAT;
  options.repeatPeriodMs = kScrollRepeatPeriodMs;
  return options;
}

const char* const kMouseButtonForm = "local e_Type = %d; local e_X = %d; local e_Y = %d;";

// Whether `source` is, or lies inside, the control window of an object whose kind hands the
// left release over its control on to this window itself (the video player does, outside its
// panel).
bool HandsOnItsOwnRelease(CLumivexMenuDialog& dialog, ui::Window* source) {
  bool found = false;
  dialog.ForEachObject([&](CLumivexBaseObject& object) {
    if (!HasKindRole(object, kRoleKeepsChildRelease)) return true;
    ui::Window* control = object.GetControlWnd(true);
    found = control != nullptr && (control == source || control->IsChild(source));
    return !found;
  });
  return found;
}

}  // namespace

CPageDialogWnd::CPageDialogWnd(CRuntimeDoc& doc)
    : m_doc(doc),
      m_router(*this, [this]() -> CObjectContainer* { return GetDialog(); }, DialogWindowInput()) {}

CPageDialogWnd::~CPageDialogWnd() {
  m_router.EndScrollCapture();
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->RemoveDialogWnd(this);
}

bool CPageDialogWnd::Create(CPageDialog* frame, const Rect& rect) {
  m_frame = frame;
  if (!CreateChild(frame, rect, kControlId, ui::WS_Visible | ui::WS_ClipChildren)) return false;
  m_toolTip = std::make_unique<ui::ToolTip>(this);
  m_toolTip->SetTextProvider([this](int, Point p) { return GetToolTipTextFor(p); });
  ApplyProjectToolTipStyle(*m_toolTip, m_doc.GetProjectInfo());
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->PushDialogWnd(this);
  return true;
}

std::string CPageDialogWnd::GetDialogName() const {
  const CLumivexMenuDialog* dialog = GetDialog();
  return dialog ? dialog->m_name : std::string();
}

Size CPageDialogWnd::GetDialogSize() const {
  const CLumivexMenuDialog* dialog = GetDialog();
  return dialog ? dialog->GetSize() : Size{};
}

Rect CPageDialogWnd::GetVisibleDialogRect() const {
  const Rect client = GetClientRect();
  return {0, 0, std::min(m_lastClientSize.cx, client.Width()), std::min(m_lastClientSize.cy, client.Height())};
}

CLumivexBaseObject* CPageDialogWnd::FindObject(const std::string& name, int kind) const {
  const CLumivexMenuDialog* dialog = GetDialog();
  return dialog ? dialog->FindObject(name, kind) : nullptr;
}

bool CPageDialogWnd::FireDialogEvent(const char* event, const std::string& prefix) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr) return false;
  const std::string script = dialog->GetEventScript(event);
  if (script.empty()) return false;
  // The dialog's objects stay alive while its own event runs, whatever the script deletes.
  CObjectDispatchScope dispatch(dialog);
  return m_doc.RunScript(script, ChunkOwner::ContainerEvent(dialog->m_name, event), prefix) == 0;
}

bool CPageDialogWnd::IsStatusShowing() const {
  const auto& hook = m_doc.GetWindowHooks().isStatusDlgShowing;
  return hook && hook();
}

// ---- painting ----

void CPageDialogWnd::DrawDialog(ui::DC& dc) {
  CLumivexMenuDialog* dialog = m_shown;
  if (dialog == nullptr) return;
  const COLORREF windowColour = m_doc.GetProjectInfo().m_windowBackgroundColor;
  dc.SetBkColor(windowColour);
  const Rect client = GetClientRect();
  if (client.GetSize() != m_lastClientSize) {
    // A new size: a stretched background is prepared again for it.
    m_lastClientSize = client.GetSize();
    dialog->InvalidateBackground();
  }
  dialog->DrawBackground(dc, client, Point{0, 0});
  if (dialog->IsRedrawEnabled() && !m_releasing && !m_released)
    PaintContainerObjects(*dialog, dc, this, m_toolTip.get(), ObjectRedrawTest::kClipOnly);
}

void CPageDialogWnd::OnPaint(ui::DC& dc) {
  if (m_shown == nullptr) return;
  DrawDialog(dc);
  if (m_notYetPainted) {
    m_notYetPainted = false;
    RebuildTooltips();
    PostMessage(WM_KT_DIALOGSHOWN);
  }
}

void CPageDialogWnd::PrintClient(ui::DC& dc) {
  Rect clip;
  if (m_shown == nullptr || dc.GetClipBox(clip) == NULLREGION) return;
  PrintContainerClient(*m_shown, dc, this, m_toolTip.get(), GetClientRect(), Point{0, 0});
}

void CPageDialogWnd::RebuildTooltips() {
  if (m_shown == nullptr || !m_toolTip) return;
  // The dialog window's own numbering starts at 2.
  m_router.RebuildTooltips(*m_toolTip, 2);
  m_toolTip->Activate(true);
}

ui::ToolTipText CPageDialogWnd::GetToolTipTextFor(Point p) const {
  if (m_shown == nullptr) return {};
  CLumivexBaseObject* object = m_router.FindObjectAt(p);
  return ProjectToolTipText(m_doc.GetProjectInfo(), object ? object->GetTooltipText() : std::string());
}

// ---- mouse ----

void CPageDialogWnd::OnMouseMove(ui::UINT, Point p) {
  if (m_router.RouteCapturedMove(p)) return;
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr || IsStatusShowing()) return;
  {
    CObjectDispatchScope dispatch(dialog);
    m_router.UpdateHover(p);
  }
  dialog = GetDialog();
  if (dialog == nullptr) return;
  if (m_mouseMoveScript < 0) m_mouseMoveScript = dialog->GetEventScript("On Mouse Move").empty() ? 0 : 1;
  if (m_mouseMoveScript == 1)
    FireDialogEvent("On Mouse Move",
                    EventPrefix("local e_X = %d; local e_Y = %d;", {p.x, p.y}) + ThisPrefix(dialog->m_name));
}

void CPageDialogWnd::OnLButtonDown(ui::UINT, Point p) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr || IsStatusShowing()) return;
  bool taken = false;
  {
    CObjectDispatchScope dispatch(dialog);
    taken = m_router.PressLeft(p);
    FireDialogEvent("On Mouse Button", EventPrefix(kMouseButtonForm, {0, p.x, p.y}) + ThisPrefix(GetDialogName()));
  }
  if (taken) return;
  m_router.ForgetPressed();
  // A press on the bare body may move a caption-less dialog.
  if (m_frame != nullptr) m_frame->PostMessage(WM_KT_DIALOGDRAG, static_cast<ui::WPARAM>(p.x), p.y);
}

void CPageDialogWnd::OnLButtonUp(ui::UINT, Point p) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr || IsStatusShowing()) return;
  if (m_router.RouteCapturedRelease(p)) return;
  {
    CObjectDispatchScope dispatch(dialog);
    m_router.ReleaseLeft(p);
    FireDialogEvent("On Mouse Button",
                    EventPrefix("local e_Type = %d; local e_X = %d; local e_Y = %d; ", {1, p.x, p.y}) +
                        ThisPrefix(GetDialogName()));
  }
  m_router.ForgetPressed();
}

void CPageDialogWnd::RightButton(bool press, Point p) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr || IsStatusShowing()) return;
  CObjectDispatchScope dispatch(dialog);
  m_router.ClickRight(p, press);
  // Both prefixes declare `this` and have no final semicolon.
  FireDialogEvent("On Mouse Button", EventPrefix("local e_Type = %d; local e_X = %d; local e_Y = %d;local this=\"%s\"",
                                                 {press ? 2 : 3, p.x, p.y, GetDialogName()}));
}

void CPageDialogWnd::OnRButtonDown(ui::UINT, Point p) { RightButton(true, p); }
void CPageDialogWnd::OnRButtonUp(ui::UINT, Point p) { RightButton(false, p); }

void CPageDialogWnd::Wheel(ui::UINT flags, int delta, Point p) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr) return;
  CObjectDispatchScope dispatch(dialog);
  m_router.Wheel(p, delta);
  FireDialogEvent("On Mouse Wheel",
                  EventPrefix("local e_Flags = {};e_Flags.ctrl=%b;e_Flags.shift=%b;e_Flags.LButton=%b;"
                              "e_Flags.MButton=%b;e_Flags.RButton=%b;local e_Delta = %d; local e_X = %d; "
                              "local e_Y = %d;",
                              {(flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0, (flags & MK_LBUTTON) != 0,
                               (flags & MK_MBUTTON) != 0, (flags & MK_RBUTTON) != 0, delta, p.x, p.y}) +
                      ThisPrefix(GetDialogName()));
}

void CPageDialogWnd::OnMouseWheel(ui::UINT flags, int delta, Point screenPoint) {
  Wheel(flags, delta, ScreenToClient(screenPoint));
}

// ---- messages over the dialog window and its control windows ----

bool CPageDialogWnd::PreTranslateMessage(const ui::Message& msg) {
  CLumivexMenuDialog* dialog = GetDialog();
  const bool toSelf = msg.window == GetHandle();
  ui::Window* source = ui::Window::FromHandle(msg.window);
  if (msg.message == WM_KEYDOWN && dialog != nullptr && source != nullptr) {
    bool consumed = false;
    dialog->ForEachObject([&](CLumivexBaseObject& object) {
      ui::Window* control = object.GetControlWnd(true);
      if (control == nullptr) return true;
      const int vk = static_cast<int>(msg.wParam);
      if (control == source && (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN))
        if (auto* radio = dynamic_cast<IRadioButtonRole*>(&object)) {
          dialog->MoveRadioGroupSelection(vk, radio->GetGroup(), object.GetName());
          consumed = true;
          return false;
        }
      return true;
    });
    if (consumed) return true;
  }
  if (toSelf && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && dialog != nullptr) {
    // Never consumed: the key goes on to the window.
    FireDialogEvent("On Key", KeyEventPrefix(dialog->m_name, "e_Key", static_cast<int>(msg.wParam)));
    return false;
  }
  if (toSelf || source == nullptr || !IsChild(source)) return false;
  // Tab in a control window is the control's own: it moves the focus through this dialog's
  // tab order on the same road as on a page.
  switch (msg.message) {
    case WM_MOUSEWHEEL: {
      const Point p = MapPoint(source, this, {ui::GET_X_LPARAM(msg.lParam), ui::GET_Y_LPARAM(msg.lParam)});
      Wheel(static_cast<ui::UINT>(msg.wParam & 0xFFFF), static_cast<std::int16_t>((msg.wParam >> 16) & 0xFFFF), p);
      return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      if (dialog == nullptr) return false;
      const int type = msg.message == WM_LBUTTONDOWN ? 0 : msg.message == WM_LBUTTONUP ? 1
                       : msg.message == WM_RBUTTONDOWN ? 2 : 3;
      // The control keeps the press; the dialog hears of it, in its own coordinates.
      const Point p = MapPoint(source, this, {ui::GET_X_LPARAM(msg.lParam), ui::GET_Y_LPARAM(msg.lParam)});
      if ((type == 0 || type == 1) && HandsOnItsOwnRelease(*dialog, source)) {
        // Such a control's press reaches the objects as a press on the body would, so that the
        // release it hands on makes the click; that release fires the dialog's event itself.
        if (type == 0) OnLButtonDown(MK_LBUTTON, p);
        return false;
      }
      FireDialogEvent("On Mouse Button", EventPrefix(kMouseButtonForm, {type, p.x, p.y}) + ThisPrefix(dialog->m_name));
      return false;
    }
    default:
      return false;
  }
}

// Tab with the focus on the dialog window itself (after a windowless object took a click), and
// the Tab an xButton hands to its parent: the dialog's tab order, as the page view does.
void CPageDialogWnd::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  if (vk == VK_TAB && GetDialog() != nullptr) m_router.MoveFocusByTab(!ui::IsKeyDown(VK_SHIFT));
}

// ---- messages ----

ui::LRESULT CPageDialogWnd::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (HandlePostedObjectNotice(m_shown, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_KT_DIALOGSHOWN:
      RunShown();
      return 0;
    case WM_KT_AUDIOEVENT:
      if (GetDialog() == nullptr) return 1;
      if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
      FireDialogEvent("On Audio", AudioEventPrefix(GetDialogName(), wParam, lParam));
      return 0;
    default:
      return 0;
  }
}
