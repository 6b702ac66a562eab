#pragma once
// The project's menu bar as stored in the project settings. The sub-items of an item and the
// items of the bar are lists of class-tagged CKTMenuItem records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/serial/archive.h"

class CKTMenuItem : public CObject {
  DECLARE_SERIAL(CKTMenuItem)
 public:
  // Stream: int version (1), ID, Enabled, Checked, Text, IconID, list of sub-items.
  void Serialize(CArchive& ar) override;

  bool IsSeparator() const { return m_text == "---"; }
  bool IsPopup() const { return !m_subItems.empty(); }

  std::int32_t m_id = 1;  // command id
  std::int32_t m_enabled = 1;
  std::int32_t m_checked = 0;
  std::string m_text;          // "---" is a separator; a tab starts the accelerator text
  std::int32_t m_iconId = -1;  // index in the icon strip, -1 for none
  std::vector<std::unique_ptr<CKTMenuItem>> m_subItems;
};

class CKTMenuManager : public CObject {
  DECLARE_SERIAL(CKTMenuManager)
 public:
  // Stream: int version (1), menu-bar flag, icons flag, icon-strip file, mask colour, list of
  // the bar's items.
  void Serialize(CArchive& ar) override;

  std::int32_t m_hasMenuBar = 0;
  std::int32_t m_showIcons = 0;
  std::string m_iconStripFile;
  COLORREF m_maskColor = RGB(255, 255, 255);
  std::vector<std::unique_ptr<CKTMenuItem>> m_items;
};
