// The dialog window: painting, and the hooks of its input (the rules themselves are the
// container window's).

#include "core/dialogs/PageDialogWnd.h"

#include <algorithm>

#include "core/document/ContainerDisplay.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/tooltip.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {

ContainerInputRules DialogWindowInput() {
  ContainerInputRules rules;
  rules.objects.kindHitRules = false;  // every object's own HitTest
  rules.objects.releaseOverBothBars = true;
  rules.objects.arrowWithoutFocus = true;
  rules.objects.repeatTimerId = IDT_SCROLLREPEAT;
  rules.objects.repeatPeriodMs = kScrollRepeatPeriodMs;
  rules.controlInputReachesObjects = false;
  rules.rightReleaseNamesThis = true;
  rules.keyEvent = "On Key";
  rules.radioArrowsMoveTheGroup = true;
  return rules;
}

}  // namespace

// The input rules are built once per window and handed to the base, which does the mouse and key
// handling with them. This class adds only what the hooks below answer.
CPageDialogWnd::CPageDialogWnd(CRuntimeDoc& doc) : CContainerWnd(doc, DialogWindowInput()) {}

// Both steps also run in OnDestroy and are repeated here for a window object that goes without
// that message. Taking the window off the stack a second time finds no entry and changes nothing.
CPageDialogWnd::~CPageDialogWnd() {
  m_router.EndScrollCapture();
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->RemoveDialogWnd(this);
}

// The order matters: m_frame is set first, so that messages handled during creation can already
// reach the frame, and the stack comes last, so that a window that could not be made never becomes
// the current dialog. On failure there is no tooltip either.
bool CPageDialogWnd::Create(CPageDialog* frame, const Rect& rect) {
  m_frame = frame;
  if (!CreateChild(frame, rect, kControlId, ui::WS_Visible | ui::WS_ClipChildren)) return false;
  m_toolTip = std::make_unique<ui::ToolTip>(this);
  // The text is looked up by position each time it is asked for, so the tool number is ignored.
  // The callback holds this window, which owns the tooltip.
  m_toolTip->SetTextProvider([this](int, Point p) { return GetToolTipTextFor(p); });
  ApplyProjectToolTipStyle(*m_toolTip, m_doc.GetProjectInfo());
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->PushDialogWnd(this);
  return true;
}

// Gives the name of the definition being preloaded while "On Preload" runs, and an empty string
// before that.
std::string CPageDialogWnd::GetDialogName() const {
  const CLumivexMenuDialog* dialog = GetDialog();
  return dialog ? dialog->m_name : std::string();
}

Size CPageDialogWnd::GetDialogSize() const {
  const CLumivexMenuDialog* dialog = GetDialog();
  return dialog ? dialog->GetSize() : Size{};
}

// Takes the smaller value on each axis. Painted at 400 x 300 and since resized to 350 x 320, the
// window gives 350 x 300, because m_lastClientSize changes only in DrawDialog.
Rect CPageDialogWnd::GetVisibleDialogRect() const {
  const Rect client = GetClientRect();
  return {0, 0, std::min(m_lastClientSize.cx, client.Width()), std::min(m_lastClientSize.cy, client.Height())};
}

CLumivexBaseObject* CPageDialogWnd::FindObject(const std::string& name, int kind) const {
  const CLumivexMenuDialog* dialog = GetDialog();
  return dialog ? dialog->FindObject(name, kind) : nullptr;
}

bool CPageDialogWnd::FireDialogEvent(const char* event, const std::string& prefix) {
  return RunContainerEvent(event, prefix);
}

// ---- painting ----

void CPageDialogWnd::DrawDialog(ui::DC& dc) {
  // Reads m_shown and not GetDialog(), so a definition whose "On Preload" is still running is not
  // painted.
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
  // m_releasing covers a paint that arrives while the objects are being released, m_released one
  // that comes afterwards. The background is drawn in both cases. With kClipOnly an object is
  // picked by its kind and its overlap with the clip, without asking its NeedsRedraw.
  if (dialog->IsRedrawEnabled() && !m_releasing && !m_released)
    PaintContainerObjects(*dialog, dc, this, m_toolTip.get(), ObjectRedrawTest::kClipOnly);
}

// The first paint with a shown definition starts the rest of the show. The flag is cleared before
// anything else, so this branch runs once, and the message is posted so that the "On Show" script
// runs after the paint has ended and not inside it.
void CPageDialogWnd::OnPaint(ui::DC& dc) {
  if (m_shown == nullptr) return;
  DrawDialog(dc);
  if (m_notYetPainted) {
    m_notYetPainted = false;
    RebuildTooltips();
    PostMessage(WM_KT_DIALOGSHOWN);
  }
}

// Unlike DrawDialog this leaves m_lastClientSize and the prepared background alone, so printing
// does not disturb the next paint. An empty clip region ends it early.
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

// Where no object lies under the point the text is empty, which ProjectToolTipText turns into an
// empty tip.
ui::ToolTipText CPageDialogWnd::GetToolTipTextFor(Point p) const {
  if (m_shown == nullptr) return {};
  CLumivexBaseObject* object = m_router.FindObjectAt(p);
  return ProjectToolTipText(m_doc.GetProjectInfo(), object ? object->GetTooltipText() : std::string());
}

// ---- the container window's hooks ----

CLumivexMenuPage* CPageDialogWnd::InputContainer() const { return GetDialog(); }

// Mouse moves come often, so the script is looked up once and the answer kept. ShowDefinition sets
// it back to -1 after "On Preload", so an answer cached from a move during the preload does not
// last.
bool CPageDialogWnd::WantsMoveEvent() {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr) return false;
  if (m_mouseMoveScript < 0) m_mouseMoveScript = dialog->GetEventScript("On Mouse Move").empty() ? 0 : 1;
  return m_mouseMoveScript == 1;
}

void CPageDialogWnd::OnBarePress(Point p) {
  // A press on the bare body may move a caption-less dialog.
  if (m_frame != nullptr) m_frame->PostMessage(WM_KT_DIALOGDRAG, static_cast<ui::WPARAM>(p.x), p.y);
}

// ---- messages ----

ui::LRESULT CPageDialogWnd::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // A notice counts as handled even when m_shown is null, so one that arrives before the show is
  // dropped here.
  if (HandlePostedObjectNotice(m_shown, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_KT_DIALOGSHOWN:
      RunShown();
      return 0;
    case WM_KT_AUDIOEVENT:
      // The answer 1 tells that there was no definition to run the event for; 0 follows a
      // dispatch, whatever the script did.
      if (GetDialog() == nullptr) return 1;
      if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
      FireDialogEvent("On Audio", AudioEventPrefix(GetDialogName(), wParam, lParam));
      return 0;
    default:
      return 0;
  }
}
