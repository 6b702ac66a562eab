#pragma once
// The edit control: a single-line or multi-line text field as a child window, with the masked
// edit kit on top (input_mask.h). Keys reach the window's own handlers first, as on the window
// layer (OnKeyDown, OnSysKeyDown, OnChar, OnKeyUp, OnSetFocus, OnKillFocus); the control's own
// handling of a key or character happens only when the handler calls the base version, so a
// derived class can drop a character (Tab, Enter) or act after the control has (Ctrl+A).
// OnChange follows every change of the text, by the user or by the program.

#include <memory>
#include <string>

#include "platform/ui/controls/input_mask.h"
#include "platform/ui/windows/window.h"

namespace ui {

struct Font;

struct EditStyle {
  bool multiline = false;
  bool password = false;   // single-line only
  bool readOnly = false;
  bool vscroll = false;    // multi-line: vertical scroll bar
  bool hscroll = false;    // multi-line: horizontal scroll bar (else lines wrap)
  bool rightToLeft = false;
  int alignment = 0;       // 0 left, 1 centred, 2 right
  int border = 0;          // 0 none, 1 flat line, 2 sunken edge
};

class EditControl : public Window {
 public:
  EditControl();
  ~EditControl() override;

  // Creates the control hidden (show it with ShowWindow) at `rect` of the parent.
  bool Create(Window* parent, const Rect& rect, int controlId, const EditStyle& style);
  const EditStyle& GetEditStyle() const { return m_style; }

  // The whole text as shown (UTF-8).
  void SetText(const std::string& text);
  std::string GetText() const;
  void SetColors(COLORREF text, COLORREF background);
  void SetBackgroundBrush(COLORREF background);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF GetBackgroundColour() const { return m_backColor; }
  void SetFont(const Font& font);

  // The masked edit kit. With a mask set, typed characters go through it (refused keys beep)
  // and the text shown is the mask's display text.
  void SetPromptChar(char32_t c);
  void SetMask(const std::string& mask);
  void SetInputData(const std::string& data);
  // The characters at the mask's input positions; the whole text without a mask.
  std::string GetInputData() const;
  bool HasMask() const { return m_mask.HasMask(); }
  const InputMask& GetMask() const { return m_mask; }
  // Keys refused by the mask so far (each one beeped).
  int GetRefusedKeyCount() const { return m_refused; }

  // Selection in character positions (0-based); end -1 means the end of the text, start -1
  // removes the selection.
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end);
  int LineFromChar(int pos) const;  // 0-based line of a character position
  int GetLineCount() const;
  int GetFirstVisibleLine() const;
  void LineScroll(int lines);
  void Cut();
  void Copy();
  void Paste();
  bool CanUndo() const;
  void Undo();
  void ScrollCaret();
  // The key-down road of a key pressed without modifiers (the control's answer to a sent
  // WM_KEYDOWN): the handlers run as for a typed key.
  void SendKey(UINT vk);

 protected:
  // The control's own handling of the current key and character (call them from overrides).
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnSysKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnChar(char32_t ch, UINT repeat) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint(DC& dc) override;
  virtual void OnChange() {}

 public:
  struct Editor;
  struct KeyRoad;

 private:
  void ShowMaskText(int caret);
  Rect InnerRect(int cx, int cy) const;

  std::unique_ptr<Editor> m_editor;
  KeyRoad* m_road = nullptr;  // the key being handled, while its handlers run
  EditStyle m_style;
  InputMask m_mask;
  COLORREF m_textColor = 0;
  COLORREF m_backColor = 0xFFFFFF;
  int m_refused = 0;
};

}  // namespace ui
