#pragma once
// The list control: a child window holding a list of text entries, single or extended
// selection, optionally with a check box before every entry (unchecked, checked,
// indeterminate). It notifies its derived class of the user's selection and check changes;
// changes made through its operations notify nothing. Entries count from 0.

#include <string>

#include "platform/ui/paint/font.h"
#include "platform/ui/windows/window.h"

namespace ui {

struct ListBoxStyle {
  bool checkBoxes = false;         // a check box before every entry
  bool multipleSelection = false;  // extended selection (Shift and Ctrl)
  bool verticalScroll = true;
  bool horizontalScroll = false;
  int border = 2;  // 0 none, 1 thin line, 2 thin line and sunken edge
  bool rightToLeft = false;  // right-aligned, right-to-left reading
  bool disabled = false;
};

class ListBox : public Window {
 public:
  ListBox();
  ~ListBox() override;

  // Created shown; hide it afterwards when needed.
  bool Create(Window* parent, const Rect& rect, int controlId, const ListBoxStyle& style);
  const ListBoxStyle& GetListStyle() const { return m_style; }

  void ResetContent();
  // The new entry's index; -1 when the entry cannot be added.
  int AddString(const std::string& text);
  // Inserts before the entry at index (at the end for -1 or the count); the new index, -1 when
  // it cannot be inserted.
  int InsertString(int index, const std::string& text);
  int GetCount() const;
  std::string GetText(int index) const;
  // Check state of an entry (0, 1, 2); only in a list with check boxes.
  void SetCheck(int index, int state);
  int GetCheck(int index) const;
  void SetSel(int index, bool selected);
  bool GetSel(int index) const;
  void SetCurSel(int index);  // -1 clears
  int GetCurSel() const;
  int GetTopIndex() const;
  void SetTopIndex(int index);
  // Redrawing on or off, for refilling without flicker.
  void SetRedraw(bool on);
  // The width the horizontal scroll bar covers (0 until set).
  void SetHorizontalExtent(int width);
  int GetHorizontalExtent() const { return m_extent; }
  // Width of a text in the list's font, and of the check box drawn before an entry.
  int GetTextWidth(const std::string& text) const;
  int GetCheckGlyphWidth() const;
  void SetColors(COLORREF text, COLORREF background);
  void SetListFont(const Font& font);
  // The client point at the middle of an entry (for input made by the program); (-1, -1)
  // when it is not shown.
  Point GetEntryCenter(int index) const;
  // The client point at the middle of an entry's check box.
  Point GetCheckCenter(int index) const;

  struct ControlImpl;

 protected:
  // The user changed the selection, or the check state of one or more entries.
  virtual void OnSelChange() {}
  virtual void OnCheckChange() {}
  void OnSize(UINT type, int cx, int cy) override;
  // Derived classes that handle these call them too.
  void OnDestroy() override;

 private:
  friend struct ControlImpl;
  ControlImpl* m_control = nullptr;  // owned; retired by the destructor
  ListBoxStyle m_style;
  int m_extent = 0;
};

}  // namespace ui
