#pragma once
// The combo box control: a selection field with a list that opens below it, either a pure
// selection list or an editable field with a list. Entries count from 0 and each may carry a
// data text (or none). The derived class hears of the user's selection changes, of the list
// closing, of keys in the combo box and of keys typed into its edit field; changes made
// through the operations notify nothing.

#include <optional>
#include <string>

#include "platform/ui/paint/font.h"
#include "platform/ui/windows/window.h"

namespace ui {

struct ComboBoxStyle {
  bool editable = false;  // an edit field with a list; else a selection list
  bool sort = false;      // added entries go to their place ignoring case
  bool rightToLeft = false;
  bool disabled = false;
};

// The failure answer of the entry operations.
constexpr int CB_ERR = -1;

class ComboBox : public Window {
 public:
  ComboBox();
  ~ComboBox() override;

  bool Create(Window* parent, const Rect& rect, int controlId, const ComboBoxStyle& style);
  const ComboBoxStyle& GetComboStyle() const { return m_style; }

  void ResetContent();
  // At the end, or at its sorted place; the new index.
  int AddString(const std::string& text);
  // Before the entry at index; -1 appends (never sorted). CB_ERR for an index past the count.
  int InsertString(int index, const std::string& text);
  // The count left, CB_ERR for a missing entry.
  int DeleteString(int index);
  int GetCount() const;
  // CB_ERR for a missing entry.
  int GetLBTextLen(int index) const;
  std::string GetLBText(int index) const;
  // Data text of an entry; none when it has none or the entry is missing.
  std::optional<std::string> GetItemData(int index) const;
  // False for a missing entry.
  bool SetItemData(int index, std::optional<std::string> data);
  // The index selected, CB_ERR for -1 (which clears the selection and the field) and for a
  // missing entry.
  int SetCurSel(int index);
  int GetCurSel() const;
  // The selection field's text.
  std::string GetText() const;
  void SetText(const std::string& text);
  void SetRedraw(bool on);
  bool IsRedrawOn() const { return m_redraw; }
  // Entries the opened list shows.
  void SetVisibleLines(int lines);
  int GetVisibleLines() const;
  // The height the selection field needs.
  int GetFieldHeight() const;
  void SetColors(COLORREF text, COLORREF background);
  void SetComboFont(const Font& font);
  // The opened list (for input made by the program).
  void ShowDropDown(bool show);
  bool IsDroppedDown() const;

  struct ControlImpl;

 protected:
  // The user changed the selection (clicking an entry of the list, or keys).
  virtual void OnSelChange() {}
  virtual void OnCloseUp() {}
  // A key went down in the editable style, after the field handled it (Tab inserts nothing);
  // in the selection style keys reach OnKeyDown and OnSysKeyDown.
  virtual void OnEditKeyDown(UINT vk, bool system) {}
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  friend struct ControlImpl;
  ControlImpl* m_control = nullptr;  // owned; retired by the destructor
  ComboBoxStyle m_style;
  bool m_redraw = true;
};

}  // namespace ui
