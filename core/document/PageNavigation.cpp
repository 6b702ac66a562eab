#include "core/document/PageNavigation.h"

#include "core/document/RuntimeDoc.h"

bool CPageNavigation::JumpTo(int index, const std::string& name) {
  const std::vector<std::string> savedBack = m_back, savedForward = m_forward;
  if (const CLumivexMenuPage* current = m_doc.GetCurrentPage(); current && current->m_name != name) {
    m_back.push_back(current->m_name);
    m_forward.clear();
  }
  if (!m_doc.RequestPageJump(index)) {
    // No view to deliver to: nothing happened.
    m_back = savedBack;
    m_forward = savedForward;
    return false;
  }
  return true;
}

CPageNavigation::Outcome CPageNavigation::Navigate(int move) {
  const std::vector<std::string> savedBack = m_back, savedForward = m_forward;
  const CLumivexMenuPage* current = m_doc.GetCurrentPage();
  const int i = m_doc.GetCurrentPageIndex();
  const int n = m_doc.GetPageCount();

  // History first (only with a page on show); the back and forward moves take their target
  // name from the list they leave.
  std::string targetName;
  if (current) {
    if (move == kBack) {
      m_forward.push_back(current->m_name);
      if (!m_back.empty()) {
        targetName = m_back.back();
        m_back.pop_back();
      }
    } else if (move == kForward) {
      m_back.push_back(current->m_name);
      if (!m_forward.empty()) {
        targetName = m_forward.back();
        m_forward.pop_back();
      }
    } else {
      m_back.push_back(current->m_name);
      m_forward.clear();
    }
  }

  int target = -1;
  switch (move) {
    case kFirst:
      target = n > 0 ? 0 : -1;
      break;
    case kLast:
      target = n - 1;
      break;
    case kNext:
      target = i + 1 <= n - 1 ? i + 1 : -1;
      break;
    case kPrevious:
      target = i - 1;
      break;
    case kBack:
    case kForward:
      target = targetName.empty() ? -1 : m_doc.FindPageIndex(targetName);
      break;
    default:
      break;
  }
  if (target < 0 || target >= n) {
    // Undo the entry just made; a forward list emptied above stays empty.
    std::vector<std::string>& undo = move == kBack ? m_forward : m_back;
    if (current && !undo.empty()) undo.pop_back();
    return Outcome::kNoTarget;
  }
  if (current && move != kBack && move != kForward && m_doc.GetPage(target)->m_name == current->m_name)
    m_back.pop_back();  // no history entry for the page on show
  IRuntimeWindows* windows = m_doc.GetWindows();
  // Without windows the document changes the page itself.
  if (windows ? !windows->PostPageJump(target) : !m_doc.RequestPageJump(target)) {
    m_back = savedBack;
    m_forward = savedForward;
    return Outcome::kNotDelivered;
  }
  return Outcome::kDelivered;
}
