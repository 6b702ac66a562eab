#pragma once
// The page history of "Page.Jump" and "Page.Navigate" (page names, the newest last) and the
// moves that keep it. The document owns one; the "Page" library asks it after its own refusals
// (preview, an open dialog, an unknown name). A move changes the history only when its jump is
// delivered: one that finds no page, or that cannot be delivered, leaves it as it was.

#include <string>
#include <vector>

class CRuntimeDoc;

class CPageNavigation {
 public:
  // The moves of "Page.Navigate".
  enum Move { kFirst = 0, kLast = 1, kNext = 2, kPrevious = 3, kBack = 4, kForward = 5 };
  enum class Outcome { kDelivered, kNoTarget, kNotDelivered };

  explicit CPageNavigation(CRuntimeDoc& doc) : m_doc(doc) {}
  CPageNavigation(const CPageNavigation&) = delete;
  CPageNavigation& operator=(const CPageNavigation&) = delete;

  // "Page.Jump": to the page of `index`, which the script named `name`. The page on show goes
  // on the back list (and the forward list empties) unless its name is `name` as written.
  // Delivered at once while "On Preload" or "On Startup" runs, else posted to the view; false
  // when there was nothing to deliver it to.
  bool JumpTo(int index, const std::string& name);
  // "Page.Navigate": first, last, next, previous, back or forward, always posted (without
  // windows the document changes the page itself). A move without a target page, or an
  // unknown move, moves nothing.
  Outcome Navigate(int move);

  // A new project starts without history.
  void Clear() {
    m_back.clear();
    m_forward.clear();
  }
  std::vector<std::string>& BackList() { return m_back; }
  std::vector<std::string>& ForwardList() { return m_forward; }

 private:
  CRuntimeDoc& m_doc;
  std::vector<std::string> m_back;
  std::vector<std::string> m_forward;
};
