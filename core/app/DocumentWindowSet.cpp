#include "core/app/DocumentWindowSet.h"

#include "core/dialogs/PageDialogWnd.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "core/frame/ProjectIntro.h"

CDocumentWindowSet::CDocumentWindowSet(CRuntimeDoc& doc) : m_doc(doc), m_status(&m_dialogs) {
  CLibraryServices& library = doc.GetLibraryServices();
  library.dialogs = &m_dialogs;
  library.status = &m_status;
  // The hooks app/ left empty are answered here.
  CRuntimeWindowHooks& hooks = doc.GetWindowHooks();
  if (!hooks.isStatusDlgShowing) {
    hooks.isStatusDlgShowing = [this] { return m_status.IsStatusDlgShowing(); };
    m_ownsStatusHook = true;
  }
  CScriptServices& script = doc.GetScriptEngine().Services();
  if (!script.isStatusDlgShowing) {
    script.isStatusDlgShowing = [this] { return m_status.IsStatusDlgShowing(); };
    m_ownsScriptStatusHook = true;
  }
  if (!hooks.playIntroVideo) {
    hooks.playIntroVideo = [&doc](ui::Window& view) { PlayProjectIntro(doc, view); };
    m_ownsIntroHook = true;
  }
  if (!hooks.postDialogAudioEvent) {
    hooks.postDialogAudioEvent = [this](int state, int channel) {
      CPageDialogWnd* window = m_dialogs.GetCurrentDialogWnd();
      return window != nullptr && window->IsWindow() &&
             window->PostMessage(WM_KT_AUDIOEVENT, static_cast<ui::WPARAM>(state), channel);
    };
    m_ownsAudioHook = true;
  }
}

CDocumentWindowSet::~CDocumentWindowSet() {
  CLibraryServices& library = m_doc.GetLibraryServices();
  if (library.dialogs == &m_dialogs) library.dialogs = nullptr;
  if (library.status == &m_status) library.status = nullptr;
  CRuntimeWindowHooks& hooks = m_doc.GetWindowHooks();
  if (m_ownsStatusHook) hooks.isStatusDlgShowing = nullptr;
  if (m_ownsScriptStatusHook) m_doc.GetScriptEngine().Services().isStatusDlgShowing = nullptr;
  if (m_ownsIntroHook) hooks.playIntroVideo = nullptr;
  if (m_ownsAudioHook) hooks.postDialogAudioEvent = nullptr;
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
