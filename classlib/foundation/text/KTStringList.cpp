/*
 * Both lists hold their strings in a vector and search it linearly before inserting, so an equal
 * string yields the existing index. The unsorted list appends new strings, so its indexes stay
 * put. The sorted one inserts in the middle, which shifts the indexes of the strings behind.
 */
#include "classlib/foundation/text/KTStringList.h"

#include "platform/base/text.h"

int CKTStringList::AddUnique(const std::string& text) {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == text) return static_cast<int>(i);
  m_items.push_back(text);
  return static_cast<int>(m_items.size() - 1);
}

CSortedStringList& CSortedStringList::operator=(const CSortedStringList& other) {
  if (this == &other) return *this;
  m_ascending = other.m_ascending;
  m_caseSensitive = other.m_caseSensitive;
  // The copy replaces the content: appending to what was there would break the order and
  // leave strings the other list does not have.
  m_items = other.m_items;
  return *this;
}

int CSortedStringList::Compare(const std::string& a, const std::string& b) const {
  if (m_caseSensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return lvx::base::CompareNoCase(a, b);
}

int CSortedStringList::Add(const std::string& text, bool fromHead) {
  if (fromHead) {
    for (size_t i = 0; i < m_items.size(); ++i) {
      int c = Compare(m_items[i], text);
      if (c == 0) return static_cast<int>(i);
      // The first element that belongs after text marks the insertion place: adding "b" to
      // ascending "a", "c" stops at "c" and returns 1.
      if (m_ascending ? c > 0 : c < 0) {
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(i), text);
        return static_cast<int>(i);
      }
    }
    m_items.push_back(text);
    return static_cast<int>(m_items.size() - 1);
  }
  // The test runs before the decrement, so the unsigned index does not wrap inside the body.
  for (size_t i = m_items.size(); i-- > 0;) {
    int c = Compare(m_items[i], text);
    if (c == 0) return static_cast<int>(i);
    if (m_ascending ? c < 0 : c > 0) {
      m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(i + 1), text);
      return static_cast<int>(i + 1);
    }
  }
  m_items.insert(m_items.begin(), text);
  return 0;
}
