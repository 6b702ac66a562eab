#pragma once
// The ComboBox object (kind 10): a drop-down selection list or an editable field with a list.
// While its window exists the window holds the entries (with their data texts); without a
// window the object's stored item list holds them, and the window is filled from it when made
// and saved back into it when released. "On Select" and the edit field's "On Key" fire late,
// through messages the window posts to itself, after the control has finished its own work.

#include <memory>
#include <optional>
#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/forms/ListBoxList.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/controls/combobox.h"

class CLumivexComboBoxObject;

// Ids of the messages the combo box posts to itself (no timer is ever started for them).
constexpr ui::UINT IDT_COMBOSELECT = 123;
constexpr ui::UINT IDT_COMBOKEY = 124;

class CKTComboBox : public ui::ComboBox {
 public:
  CKTComboBox(CLumivexComboBoxObject* owner, bool passThrough) : m_pOwner(owner), m_passThrough(passThrough) {}
  // "On Select" for the current selection (e_Selection counts from 1; 0 for none).
  void FireSelectEvent();

  COLORREF m_textColor = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  bool m_fontSet = false;
  // The edit field's key waiting for its posted message.
  std::string m_pendingKeyPrefix;

 protected:
  void OnSelChange() override;
  void OnCloseUp() override;
  void OnEditKeyDown(ui::UINT vk, bool system) override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSysKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSetFocus() override;
  void OnTimer(ui::UINT id) override;

 private:
  CLumivexComboBoxObject* m_pOwner;
  [[maybe_unused]] bool m_passThrough;  // always off: every message takes its normal course
};

class CLumivexComboBoxObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexComboBoxObject)
 public:
  CLumivexComboBoxObject();
  ~CLumivexComboBoxObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  bool HitTest(lvx::base::Point pt) override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  static void AddDefaultEvents(EventList& events);
  bool IsControlValid() const { return m_pComboBox && m_pComboBox->IsWindow(); }
  CKTComboBox* GetComboWindow() const { return IsControlValid() ? m_pComboBox.get() : nullptr; }
  void ShowControl(bool show);
  void SetDropDownHeight(int lines);
  void RefillControl();
  void SaveItemsFromControl();

  // The entries as the library sees them, 0-based: in the window while it exists, else in the
  // stored list (so that actions before the first drawing keep their items).
  int EntryCount() const;
  std::string EntryText(int index) const;
  // The data text; none when the entry has none. Entries of the stored list always have one,
  // as the window's entries have once it is filled from the list.
  std::optional<std::string> EntryData(int index) const;
  bool SetEntryData(int index, std::optional<std::string> data);
  // At the end or at its sorted place; the new index, -1 on failure.
  int AddEntry(const std::string& text);
  // Before index (-1: at the end), never sorted; the new index, -1 on failure.
  int InsertEntry(int index, const std::string& text);
  // The count left, -1 on failure.
  int DeleteEntry(int index);
  int GetSelection() const;
  // The index selected; -1 for -1 (which clears the selection) and for a missing entry.
  int SetSelection(int index);
  void ResetEntries();

  int m_sort = 0;
  int m_readOrder = 0;
  int m_linesToDisplay = 4;
  int m_comboStyle = 0;
  COLORREF m_textColor = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  std::string m_reservedText;
  CKTFont m_font;
  CListBoxList m_items;
  int m_controlId = 0;

 private:
  void CreateControl(ui::Window* pageWnd);

  std::unique_ptr<CKTComboBox> m_pComboBox;
};

ObjectKind DescribeComboBoxKind();
