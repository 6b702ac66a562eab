#pragma once
// The items of the ListBox and ComboBox objects: an owning, ordered list of entries (text, data
// string, selected flag, check state) with the operations the objects and their libraries
// perform on it. Positions count from 1; -1 (and -2 for check states) have the meanings given
// at each operation. The list knows nothing of windows: the objects copy it into their controls
// and back.

#include <memory>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

class CListBoxItem : public CObject {
  DECLARE_SERIAL(CListBoxItem)
 public:
  CListBoxItem() = default;
  CListBoxItem(std::string text, std::string data, int checkState)
      : m_text(std::move(text)), m_data(std::move(data)), m_checkState(checkState) {}

  // int version (1, ignored on load), text, data, int check state. The selected flag is not
  // stored: items read start unselected.
  void Serialize(CArchive& ar) override;

  std::string m_text;
  std::string m_data;
  int m_selected = 0;
  int m_checkState = 0;  // 0 unchecked, 1 checked, 2 indeterminate
};

// Result codes the "ListBox" actions store when the list's operations fail.
enum : int {
  kListBoxAddFailed = 1700,
  kListBoxInsertFailed = 1701,
  kListBoxBadIndex = 1702,
  kListBoxBadType = 1703,
  kListBoxBadCheckState = 1704,
};

class CListBoxList {
 public:
  // Stored as the framework's object list: count, then each item with its class tag. Loading
  // empties the list first.
  void Serialize(CArchive& ar);

  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // The item at a 1-based position; the last one for -1; null for any other missing position.
  CListBoxItem* GetItem(int index) const;
  // Appends, or with sorted inserts before the first item whose text is greater (byte-wise, so
  // case counts; equal texts keep their order of addition). The new 1-based position.
  int AddItem(const std::string& text, const std::string& data, int checkState, bool sorted);
  // -1 appends; otherwise before the item now at that position. -1 (and no item) when that
  // position does not exist.
  int InsertItem(int index, const std::string& text, const std::string& data, int checkState);
  // -1 deletes every item; a missing position changes nothing.
  void DeleteItem(int index);
  void SetItemText(int index, const std::string& text);
  void SetItemData(int index, const std::string& data);
  std::string GetItemText(int index) const;
  std::string GetItemData(int index) const;
  // -1 every item.
  void SelectItem(int index);
  void DeselectItem(int index);
  int IsItemSelected(int index) const;
  // -2 every item; -1 the last.
  void SetItemCheck(int index, int state);
  int GetItemCheck(int index) const;
  int GetSelectedCount() const;
  int GetCheckedCount(int state) const;
  // start -1: from the first item; otherwise from the 0-based position start. Mode 0 text,
  // 1 data, 2 text then data; others match nothing. Case-ignoring wildcard match of the whole
  // text. The 1-based position, -1 when none.
  int FindItem(int start, int mode, const std::string& pattern) const;
  // Stable order by text ignoring case; every item keeps its data, check and selected flag.
  void Sort();
  // Removes and deletes every item.
  void ClearObList() { m_items.clear(); }
  // Appends an item made elsewhere (a combo box saving its window).
  void Append(std::unique_ptr<CListBoxItem> item) { m_items.push_back(std::move(item)); }

  const std::vector<std::unique_ptr<CListBoxItem>>& Items() const { return m_items; }

 private:
  std::vector<std::unique_ptr<CListBoxItem>> m_items;
};
