#pragma once
// The windows that serve a document in a run with a window layer: the stack of open dialog
// windows, the status window service and the project's intro. Made by the document through
// its services (CRuntimeServices::makeWindows, which app/ and the tests set to
// MakeDocumentWindows) once it stands; each hands itself where it is asked for: the stack and
// the status window to the libraries, the status window's busy test, the intro and the dialog
// audio event to the window hooks and the engine, each only where app/ left the hook empty.

#include <memory>

#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/DocumentWindows.h"
#include "core/frame/StatusWindowService.h"

class CRuntimeDoc;

class CDocumentWindowSet final : public IDocumentWindows {
 public:
  explicit CDocumentWindowSet(CRuntimeDoc& doc);
  ~CDocumentWindowSet() override;
  CDocumentWindowSet(const CDocumentWindowSet&) = delete;
  CDocumentWindowSet& operator=(const CDocumentWindowSet&) = delete;

  ui::Window* GetInnermostDialogWindow() const override;
  CObjectInputRouter* FindDialogInputRouter(const CLumivexMenuDialog& dialog) const override;

 private:
  CRuntimeDoc& m_doc;
  CPageDialogWndStack m_dialogs;
  CStatusWindowService m_status;
  // The hooks filled here, emptied again when the windows go.
  bool m_ownsStatusHook = false;
  bool m_ownsScriptStatusHook = false;
  bool m_ownsIntroHook = false;
  bool m_ownsAudioHook = false;
};

// The factory of CRuntimeServices::makeWindows.
std::unique_ptr<IDocumentWindows> MakeDocumentWindows(CRuntimeDoc& doc);
