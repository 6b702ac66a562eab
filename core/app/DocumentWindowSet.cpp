/*
 * Ties a dialog window stack and a status window service to one document for as long as the set
 * lives. The constructor puts pointers to its own members into the library services and, if free,
 * a hook into the script engine; the destructor takes them out again. The queries between go to
 * the current dialog window or the status service. The document must outlive the set, since the
 * destructor still reaches through m_doc.
 */
#include "core/app/DocumentWindowSet.h"

#include "core/dialogs/PageDialogWnd.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"

CDocumentWindowSet::CDocumentWindowSet(CRuntimeDoc& doc) : m_doc(doc), m_status(&m_dialogs) {
  CLibraryServices& library = doc.GetLibraryServices();
  library.dialogs = &m_dialogs;
  library.status = &m_status;
  // The engine's busy test, when app/ left it open.
  CScriptServices& script = doc.GetScriptEngine().Services();
  if (!script.isStatusDlgShowing) {
    // The lambda captures this, so it must not stay in the engine once the set is gone; the flag
    // tells the destructor that the hook is ours to remove.
    script.isStatusDlgShowing = [this] { return m_status.IsStatusDlgShowing(); };
    m_ownsScriptStatusHook = true;
  }
}

CDocumentWindowSet::~CDocumentWindowSet() {
  CLibraryServices& library = m_doc.GetLibraryServices();
  // Cleared only while they still point here, so services that another owner has installed since
  // are left alone.
  if (library.dialogs == &m_dialogs) library.dialogs = nullptr;
  if (library.status == &m_status) library.status = nullptr;
  if (m_ownsScriptStatusHook) m_doc.GetScriptEngine().Services().isStatusDlgShowing = nullptr;
}

bool CDocumentWindowSet::IsStatusDlgShowing() { return m_status.IsStatusDlgShowing(); }

bool CDocumentWindowSet::PostDialogAudioEvent(int state, int channel) {
  CPageDialogWnd* window = m_dialogs.GetCurrentDialogWnd();
  // False covers both no open dialog and a dialog object whose window does not exist at the
  // moment.
  return window != nullptr && window->IsWindow() &&
         window->PostMessage(WM_KT_AUDIOEVENT, static_cast<ui::WPARAM>(state), channel);
}

ui::Window* CDocumentWindowSet::GetInnermostDialogWindow() const {
  CPageDialogWnd* window = m_dialogs.GetCurrentDialogWnd();
  return window != nullptr && window->IsWindow() ? window : nullptr;
}

CObjectInputRouter* CDocumentWindowSet::FindDialogInputRouter(const CLumivexMenuDialog& dialog) const {
  CPageDialogWnd* window = m_dialogs.FindDialogWndShowing(&dialog);
  return window ? &window->GetInputRouter() : nullptr;
}

std::unique_ptr<IDocumentWindows> MakeDocumentWindows(CRuntimeDoc& doc) {
  return std::make_unique<CDocumentWindowSet>(doc);
}
