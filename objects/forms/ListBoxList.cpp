/*
 * Holds the entries in an ordered vector of owned items and does the adding, finding, marking and
 * sorting on it. Positions come in counted from 1 and are turned into vector indexes by
 * subtracting 1; the calls that read or change one entry leave that to GetItem, so its range check
 * covers them all. A position that does not exist changes nothing, and reading it gives an empty
 * string or 0. Selection and check states are plain values on the items, so they travel with an
 * item when it is moved or sorted.
 */
#include "objects/forms/ListBoxList.h"

#include <algorithm>

#include "classlib/foundation/text/StringUtilities.h"
#include "classlib/services/FileInfo.h"
#include "objects/base/ObjectRecord.h"
#include "platform/base/text.h"

IMPLEMENT_SERIAL(CListBoxItem, CObject, VERSIONABLE_SCHEMA | 1)

void CListBoxItem::Serialize(CArchive& ar) {
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_text, m_data, m_checkState);
  if (ar.IsLoading()) m_selected = 0;
}

void CListBoxList::Serialize(CArchive& ar) { lvx::serial::SerializeObList(ar, m_items); }

CListBoxItem* CListBoxList::GetItem(int index) const {
  // Tested ahead of the range check, which would turn -1 away. The pointer stays owned by the list
  // and survives insertions and sorting, as only the vector's pointers move, but not the item's
  // deletion.
  if (index == -1) return m_items.empty() ? nullptr : m_items.back().get();
  if (index < 1 || index > GetCount()) return nullptr;
  return m_items[static_cast<std::size_t>(index - 1)].get();
}

int CListBoxList::AddItem(const std::string& text, const std::string& data, int checkState, bool sorted) {
  auto item = std::make_unique<CListBoxItem>(text, data, checkState);
  auto at = m_items.end();
  if (sorted) {
    // Stops at the first greater text, so the place is right only in a list already in this order.
    // Adding "b" to a, b, c passes the equal "b", lands before "c" and returns 3.
    at = std::find_if(m_items.begin(), m_items.end(),
                      [&](const auto& existing) { return CompareStringLess(text, existing->m_text); });
  }
  // The insertion may reallocate the vector, so the position is worked out from the iterator it
  // returns, not from the earlier one.
  at = m_items.insert(at, std::move(item));
  return static_cast<int>(at - m_items.begin()) + 1;
}

int CListBoxList::InsertItem(int index, const std::string& text, const std::string& data, int checkState) {
  if (index == -1) return AddItem(text, data, checkState, false);
  // The position just past the end is refused too: with three items, 4 gives -1, and appending
  // needs -1.
  if (index < 1 || index > GetCount()) return -1;
  m_items.insert(m_items.begin() + (index - 1), std::make_unique<CListBoxItem>(text, data, checkState));
  return index;
}

void CListBoxList::DeleteItem(int index) {
  if (index == -1) {
    m_items.clear();
    return;
  }
  if (index < 1 || index > GetCount()) return;
  m_items.erase(m_items.begin() + (index - 1));
}

void CListBoxList::SetItemText(int index, const std::string& text) {
  if (CListBoxItem* item = GetItem(index)) item->m_text = text;
}

void CListBoxList::SetItemData(int index, const std::string& data) {
  if (CListBoxItem* item = GetItem(index)) item->m_data = data;
}

std::string CListBoxList::GetItemText(int index) const {
  const CListBoxItem* item = GetItem(index);
  return item ? item->m_text : std::string();
}

std::string CListBoxList::GetItemData(int index) const {
  const CListBoxItem* item = GetItem(index);
  return item ? item->m_data : std::string();
}

void CListBoxList::SelectItem(int index) {
  // Here -1 means all items, so it must be caught before GetItem, which would take it as the last
  // one. IsItemSelected has no such case: its -1 asks about the last item.
  if (index == -1) {
    for (auto& item : m_items) item->m_selected = 1;
  } else if (CListBoxItem* item = GetItem(index)) {
    item->m_selected = 1;
  }
}

void CListBoxList::DeselectItem(int index) {
  if (index == -1) {
    for (auto& item : m_items) item->m_selected = 0;
  } else if (CListBoxItem* item = GetItem(index)) {
    item->m_selected = 0;
  }
}

int CListBoxList::IsItemSelected(int index) const {
  const CListBoxItem* item = GetItem(index);
  return item ? item->m_selected : 0;
}

void CListBoxList::SetItemCheck(int index, int state) {
  if (index == -2) {
    for (auto& item : m_items) item->m_checkState = state;
  } else if (CListBoxItem* item = GetItem(index)) {
    item->m_checkState = state;
  }
}

int CListBoxList::GetItemCheck(int index) const {
  const CListBoxItem* item = GetItem(index);
  return item ? item->m_checkState : 0;
}

int CListBoxList::GetSelectedCount() const {
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const auto& i) { return i->m_selected != 0; }));
}

int CListBoxList::GetCheckedCount(int state) const {
  return static_cast<int>(
      std::count_if(m_items.begin(), m_items.end(), [&](const auto& i) { return i->m_checkState == state; }));
}

int CListBoxList::FindItem(int start, int mode, const std::string& pattern) const {
  std::size_t from = 0;
  // A 1-based result passed back as the 0-based start goes on just after the hit: a match at index
  // 2 returns 3, and the next search begins at index 3. After a hit on the last item, start equals
  // the count and the search ends with -1.
  if (start != -1) {
    if (start < 0 || start >= GetCount()) return -1;
    from = static_cast<std::size_t>(start);
  }
  for (std::size_t i = from; i < m_items.size(); ++i) {
    const CListBoxItem& item = *m_items[i];
    bool match = false;
    switch (mode) {
      case 0: match = WildcardMatch(item.m_text, pattern); break;
      case 1: match = WildcardMatch(item.m_data, pattern); break;
      case 2: match = WildcardMatch(item.m_text, pattern) || WildcardMatch(item.m_data, pattern); break;
      default: return -1;
    }
    if (match) return static_cast<int>(i) + 1;
  }
  return -1;
}

void CListBoxList::Sort() {
  // The upper-cased texts are the keys; a stable sort keeps equal keys in their order.
  std::vector<std::pair<std::string, std::unique_ptr<CListBoxItem>>> keyed;
  keyed.reserve(m_items.size());
  // The key is made from the text before the pair takes over the pointer, since std::move alone
  // moves nothing. Afterwards m_items holds only null pointers, which is why it is cleared before
  // being refilled.
  for (auto& item : m_items) keyed.emplace_back(lvx::base::ToUpper(item->m_text), std::move(item));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return CompareStringLess(a.first, b.first); });
  m_items.clear();
  for (auto& k : keyed) m_items.push_back(std::move(k.second));
}
