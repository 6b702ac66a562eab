#pragma once
// The ListBox object (kind 9): a list of text items on a page or dialog, single or multiple
// selection, plain or with a check box before every item. The object owns the items; its
// window (a plain list or a check list, never both) mirrors them and copies the user's
// selection and check changes back before it fires the events "On Select", "On Double-Click",
// "On Key", "On Focus" and "On Check".

#include <memory>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/forms/ListBoxList.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/controls/listbox.h"

class CLumivexListBoxObject;

// The plain list window.
class CLVXListBox : public ui::ListBox {
 public:
  CLVXListBox(CLumivexListBoxObject* owner, bool passThrough) : m_pOwner(owner), m_passThrough(passThrough) {}
  // As if the user had changed the selection: copies it into the items and fires "On Select".
  void FireSelectEvent() { OnSelChange(); }
  // Entry width + 3 border widths, the largest over the entries (0 for none).
  virtual void UpdateHorizontalExtent();
  // The extent one entry needs.
  virtual int EntryExtent(int index);

  COLORREF m_textColor = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  bool m_fontSet = false;

 protected:
  void OnSelChange() override;
  void OnLButtonDblClk(ui::UINT flags, ui::Point p) override;
  void OnSetFocus() override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSysKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  // Tab moves the focus; any other key fires "On Key".
  void KeyEvent(ui::UINT vk);
  // Walks the entries with the owner's items, copying the window's selection into them.
  void CopySelectionToItems();

  CLumivexListBoxObject* m_pOwner;
  bool m_passThrough;
};

// The list window with a check box before every entry.
class CLVXCheckListBox : public CLVXListBox {
 public:
  using CLVXListBox::CLVXListBox;
  // As if the user had changed the checks: copies them into the items and fires "On Check".
  void FireCheckEvent() { OnCheckChange(); }
  // Entry text followed by a blank, + 3 border widths + the check glyph's width.
  int EntryExtent(int index) override;

 protected:
  void OnCheckChange() override;
};

class CLumivexListBoxObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexListBoxObject)
 public:
  CLumivexListBoxObject();
  ~CLumivexListBoxObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  static void AddDefaultEvents(EventList& events);
  // Rebuilds the window of the current type from the items; nothing without that window.
  void RefillControl();
  // After one item was inserted at a 1-based position: the window gets that one entry when it
  // held every other item (true; its top entry stays), else nothing is done (false).
  bool InsertIntoControl(int position);
  // The window of the current type, when it exists as a window.
  CLVXListBox* GetListWindow() const;
  // Fires an event with `local this="<name>";` (the select, double-click, focus and check
  // events of the windows).
  void FireThisEvent(const char* eventName);

  COLORREF m_textColor = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  CKTFont m_font;
  int m_border = 2;
  int m_vScrollbar = 1;
  int m_hScrollbar = 0;
  int m_sort = 0;
  int m_multipleSelection = 0;
  int m_reserved = 1;
  int m_readOrder = 0;
  int m_listType = 0;
  CListBoxList m_items;

  // Run time: when 0 the library changes items without refilling the window.
  int m_update = 1;
  int m_controlId = 0;

 private:
  void CreateControl(ui::Window* pageWnd);

  std::unique_ptr<CLVXListBox> m_pListBox;
  std::unique_ptr<CLVXCheckListBox> m_pCheckListBox;
};

ObjectKind DescribeListBoxKind();
