// The dialog window's life: the first show ("On Preload", "On Show"), the close path ("On
// Close" and the release of the objects), dialog timers, "On Size" and the end of the window.

#include <algorithm>

#include "core/document/ContainerDisplay.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "engine/ScriptConventions.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/prompt.h"

using lvx::base::Point;

// ---- first show ----

void CPageDialogWnd::ShowDefinition(CLumivexMenuDialog* definition) {
  if (definition == nullptr) return;
  EnableWindow(true);
  if (m_firstShowDone) {
    // Hidden and shown again by a script: the same life goes on, the window is only redrawn.
    RedrawNow();
    return;
  }
  m_firstShowDone = true;
  definition->SetOpen(true);
  m_doc.PushOpenDialog(definition);
  const lvx::base::Rect client = GetClientRect();
  definition->ForEachObject([&](CLumivexBaseObject& object) {
    object.OnParentResize(client.Width(), client.Height());
    return true;
  });
  SetCursor(ui::Cursor::Arrow);

  bool mediaRefused = false;
  while (m_doc.GetApplication() != nullptr && !m_doc.GetApplication()->IsSourceMediaPresent()) {
    if (ui::MessageBox(this, "Please put the CD-ROM back in the drive.", "Insert Media",
                       MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) {
      // The dialog closes: its frame ends the modal loop (the window alone going would leave an
      // empty frame on screen).
      if (m_frame != nullptr) m_frame->PostClose();
      mediaRefused = true;
      break;
    }
  }

  if (!mediaRefused) {
    m_preloading = definition;
    m_doc.RunScript(definition->GetEventScript("On Preload"), ContainerChunk(*definition, "On Preload"),
                    ThisPrefix(definition->m_name));
    m_preloading = nullptr;
    // Closed while "On Preload" ran: "On Close" has run already, nothing is shown.
    if (m_closing || !IsWindow()) return;
    m_mouseMoveScript = -1;
    m_shown = definition;
    ResetContainerObjectLooks(*definition);
    // "On Show" follows the first paint; the paint asked for here may be that one.
    const bool paintedBefore = HasBeenPainted();
    RedrawNow();
    if (paintedBefore) PostMessage(WM_KT_DIALOGSHOWN);
  }
  if (HasBeenPainted()) RebuildTooltips();
  // The object under a still mouse shows its hover look at once.
  OnMouseMove(0, ScreenToClient(ui::GetCursorPos()));
  UpdateWindow();
}

void CPageDialogWnd::RunShown() {
  if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
  if (m_frame != nullptr && m_frame->IsWindow()) m_frame->RedrawNow();
  if (m_doc.IsExitRequested() || GetDialog() == nullptr) return;
  FireDialogEvent("On Show", ThisPrefix(GetDialogName()));
}

// ---- close path ----

bool CPageDialogWnd::QueryClose() {
  // Nothing shown yet (also while "On Preload" runs), or already closing: allowed at once.
  if (m_shown == nullptr || m_closing) return true;
  const bool allowed = m_doc.QueryAllowDialogClose(GetDialogName());
  if (!allowed) return false;
  return !IsStatusShowing();
}

bool CPageDialogWnd::PrepareClose(bool force) {
  const bool allowed = force || QueryClose();
  CLumivexMenuDialog* dialog = GetDialog();
  if (allowed && dialog != nullptr && !m_closing) {
    m_closing = true;
    FireDialogEvent("On Close", ThisPrefix(dialog->m_name));
    dialog->StopSlideShows();
    m_router.EndScrollCapture();
    m_releasing = true;
    ReleaseContainerObjects(*dialog, m_doc.GetObjectReleaseMode() == 1);
    m_releasing = false;
    m_released = true;
    SetDefinitionOpen(false);
  }
  return allowed;
}

void CPageDialogWnd::SetDefinitionOpen(bool open) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr || dialog->GetContainerType() != 2) return;
  dialog->SetOpen(open);
  if (open)
    m_doc.PushOpenDialog(dialog);
  else
    m_doc.RemoveOpenDialog(dialog);
}

// ---- timers and size ----

unsigned CPageDialogWnd::StartTimer(unsigned milliseconds, unsigned id) {
  StopTimer(id);
  if (SetScriptTimer(id, milliseconds)) m_dialogTimers.push_back(id);
  return id;
}

int CPageDialogWnd::StopTimer(unsigned id) {
  const auto it = std::find(m_dialogTimers.begin(), m_dialogTimers.end(), id);
  if (it == m_dialogTimers.end()) return 1;
  m_dialogTimers.erase(it);
  return KillScriptTimer(id) ? 1 : 0;
}

bool CPageDialogWnd::HasDialogTimer(unsigned id) const {
  return std::find(m_dialogTimers.begin(), m_dialogTimers.end(), id) != m_dialogTimers.end();
}

void CPageDialogWnd::OnScriptTimer(ui::UINT id) {
  if (HasDialogTimer(id) && GetDialog() != nullptr)
    FireDialogEvent("On Timer", ThisPrefix(GetDialogName()) + EventPrefix("local e_ID=%d;", {static_cast<unsigned long>(id)}));
}

void CPageDialogWnd::OnSize(ui::UINT type, int cx, int cy) {
  CLumivexMenuDialog* dialog = GetDialog();
  if (dialog == nullptr) return;
  dialog->ForEachObject([&](CLumivexBaseObject& object) {
    object.OnParentResize(cx, cy);
    return true;
  });
  dialog->SetSize({cx, cy});
  if (m_frame == nullptr) return;
  const std::string script = dialog->GetEventScript("On Size");
  if (script.empty()) return;
  const lvx::base::Rect outer = m_frame->GetWindowRect();
  m_doc.RunScript(script, ContainerChunk(*dialog, "On Size"),
                  EventPrefix("local e_WindowWidth = %d; local e_WindowHeight = %d; local e_DialogWidth = %d; "
                              "local e_DialogHeight = %d; local e_Type = %d;",
                              {outer.Width(), outer.Height(), cx, cy, static_cast<int>(type)}) +
                      ThisPrefix(dialog->m_name));
}

// ---- the end ----

void CPageDialogWnd::OnClose() {
  // A close asked of the window itself closes the dialog through its frame.
  if (m_frame != nullptr && m_frame->IsWindow()) m_frame->PostClose();
}

void CPageDialogWnd::OnDestroy() {
  for (unsigned id : m_dialogTimers) KillScriptTimer(id);
  m_dialogTimers.clear();
  m_router.EndScrollCapture();
  KillTimer(IDT_SCROLLREPEAT);
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->RemoveDialogWnd(this);
  // A window that goes without its close path having run still gives its definition back, so
  // that the dialog can be shown again.
  if (CLumivexMenuDialog* dialog = m_shown ? m_shown : m_preloading; dialog != nullptr && dialog->IsOpen()) {
    dialog->SetOpen(false);
    m_doc.RemoveOpenDialog(dialog);
  }
}
