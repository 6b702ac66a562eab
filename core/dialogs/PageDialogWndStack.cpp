/*
 * Keeps the open dialog windows in one vector with the newest at the back, so searches walk it in
 * reverse and meet the innermost dialog first. A dialog window adds itself in Create and removes
 * itself in OnDestroy and in its destructor; the entries are plain pointers, so each must leave
 * before its window is deleted. A search by name sees shown definitions only, while a search by
 * definition also finds one still being preloaded.
 */
#include "core/dialogs/PageDialogWndStack.h"

#include <algorithm>

#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"

void CPageDialogWndStack::PushDialogWnd(CPageDialogWnd* window) {
  // A window already on the stack keeps its place and does not become the innermost again.
  if (window != nullptr && !Contains(window)) m_windows.push_back(window);
}

void CPageDialogWndStack::RemoveDialogWnd(const CPageDialogWnd* window) {
  std::erase(m_windows, window);
}

bool CPageDialogWndStack::Contains(const CPageDialogWnd* window) const {
  return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void CPageDialogWndStack::CloseAllForExit() {
  // A dialog's "On Close" may change the stack: each window is looked for again before it
  // closes. None of them goes meanwhile, as their loops run below the caller.
  const std::vector<CPageDialogWnd*> open(m_windows.rbegin(), m_windows.rend());
  // With A, B and C opened in that order, the copy is walked C, B, A.
  for (CPageDialogWnd* window : open)
    if (Contains(window))
      if (CPageDialog* frame = window->GetFrame()) frame->CloseForExit();
}

CPageDialog* CPageDialogWndStack::GetCurrentPageDialog() const {
  CPageDialogWnd* window = GetCurrentDialogWnd();
  return window ? window->GetFrame() : nullptr;
}

CPageDialogWnd* CPageDialogWndStack::FindDialogWndByName(const std::string& name) const {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    const CLumivexMenuDialog* shown = (*it)->GetShownDefinition();
    if (shown != nullptr && shown->m_name == name) return *it;
  }
  return nullptr;
}

CPageDialogWnd* CPageDialogWndStack::FindDialogWndShowing(const CLumivexMenuDialog* definition) const {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
    if (definition != nullptr && (*it)->GetDialog() == definition) return *it;
  return nullptr;
}

CPageDialogWnd* CPageDialogWndStack::FindDialogWnd(const std::string& name) const {
  return name.empty() ? GetCurrentDialogWnd() : FindDialogWndByName(name);
}
