#pragma once
// The windows that serve a document in a run with a window layer: the stack of open dialog
// windows and the status window service. Made by the document through its services
// (CRuntimeServices::makeWindows, which app/ and the tests set to MakeDocumentWindows) once it
// stands; the stack and the status window go to the libraries, the status window's busy test to
// the engine where app/ left it empty, and the document asks the rest (IDocumentWindows).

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
  bool IsStatusDlgShowing() override;
  bool PostDialogAudioEvent(int state, int channel) override;

 private:
  CRuntimeDoc& m_doc;
  CPageDialogWndStack m_dialogs;
  CStatusWindowService m_status;
  // The engine's busy test filled here, emptied again when the windows go.
  bool m_ownsScriptStatusHook = false;
};

// The factory of CRuntimeServices::makeWindows.
std::unique_ptr<IDocumentWindows> MakeDocumentWindows(CRuntimeDoc& doc);
