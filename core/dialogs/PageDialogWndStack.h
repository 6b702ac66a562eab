#pragma once
// The dialog windows that are open, innermost last. The windows made for the document keep the
// one stack of the run (core/app/DocumentWindowSet.h) and hand it to the libraries with the
// document's services (CLibraryServices::dialogs); everything that addresses "the current
// dialog" (the dialog actions, object lookup, redraws, sound notifications) asks it. It does not
// own the windows.

#include <string>
#include <vector>

class CLumivexMenuDialog;
class CPageDialog;
class CPageDialogWnd;

class CPageDialogWndStack {
 public:
  // Called by a dialog window when it is created.
  void PushDialogWnd(CPageDialogWnd* window);
  // Called by a dialog window when it is destroyed: it leaves the stack wherever it stands, so
  // a window closed out of order never leaves a dangling entry or takes a live one with it.
  void RemoveDialogWnd(const CPageDialogWnd* window);
  // The innermost window; null when no dialog is open.
  CPageDialogWnd* GetCurrentDialogWnd() const { return m_windows.empty() ? nullptr : m_windows.back(); }
  // The frame of the innermost window; null when none is open.
  CPageDialog* GetCurrentPageDialog() const;
  // From the innermost to the oldest, the first whose shown definition has exactly this name.
  CPageDialogWnd* FindDialogWndByName(const std::string& name) const;
  // From the innermost to the oldest, the first that shows (or preloads) the definition.
  CPageDialogWnd* FindDialogWndShowing(const CLumivexMenuDialog* definition) const;
  // The innermost for an empty name, else by name.
  CPageDialogWnd* FindDialogWnd(const std::string& name) const;
  bool Contains(const CPageDialogWnd* window) const;
  // The run is ending: every open dialog closes, innermost first, whatever its close query
  // says (CPageDialog::CloseForExit); their modal loops end as the calls unwind.
  void CloseAllForExit();
  int GetCount() const { return static_cast<int>(m_windows.size()); }

 private:
  std::vector<CPageDialogWnd*> m_windows;
};
