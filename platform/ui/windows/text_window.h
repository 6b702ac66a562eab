#pragma once
// A modeless text window: a multi-line text box with both scroll bars above one push button.
// The button, the close box and the Esc key hide the window instead of destroying it. The
// owner places the two parts (PlaceParts) and keeps them placed when the window is resized
// (OnSize). The frame exists from CreateTextWindow on; the two parts are made when it is first
// shown (a hidden window keeps its text and places without them, and answers the same).

#include <string>

#include "platform/ui/windows/window.h"

namespace ui {

class TextWindow : public Window {
 public:
  TextWindow();
  ~TextWindow() override;

  // A hidden frame of the given client rectangle (screen coordinates) with the text box and the
  // button (captioned `buttonText`) at the given client rectangles.
  bool CreateTextWindow(const std::string& title, const std::string& buttonText, const Rect& client,
                        const Rect& textRect, const Rect& buttonRect, Window* owner = nullptr);
  void PlaceParts(const Rect& textRect, const Rect& buttonRect);
  Rect GetTextRect() const;
  Rect GetButtonRect() const;

  // The text box's whole text; line breaks are written and read as CR LF.
  void SetText(const std::string& text);
  std::string GetText() const;
  // Adds the text at the end, as SetText(GetText() + text) would.
  void AppendText(const std::string& text);
  // Puts the caret at the end and scrolls it into view.
  void ScrollToEnd();
  // Presses the button as a click would.
  void ClickButton();

 protected:
  void OnClose() override;
  // Subclasses that watch showing call this first.
  void OnShowWindow(bool shown) override;

 private:
  bool MakeParts();

  struct Parts;
  Parts* m_parts = nullptr;  // owned by the window's widget
};

}  // namespace ui
