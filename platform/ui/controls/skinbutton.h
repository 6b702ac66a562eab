#pragma once
// The skinned button: a push or toggle button drawn in one of seven themes, with an optional
// picture and a caption that may be markup (platform/ui/controls/markup.h) with clickable hyperlinks.
// Alignment words use the button-style bits (BS_LEFT 0x100, BS_RIGHT 0x200, BS_CENTER 0x300,
// BS_TOP 0x400, BS_BOTTOM 0x800, BS_VCENTER 0xC00).

#include <string>

#include "platform/ui/paint/font.h"
#include "platform/ui/windows/window.h"

namespace ui {

constexpr std::uint32_t BS_LEFT = 0x100;
constexpr std::uint32_t BS_RIGHT = 0x200;
constexpr std::uint32_t BS_CENTER = 0x300;
constexpr std::uint32_t BS_TOP = 0x400;
constexpr std::uint32_t BS_BOTTOM = 0x800;
constexpr std::uint32_t BS_VCENTER = 0xC00;

class SkinButton : public Window {
 public:
  SkinButton();
  ~SkinButton() override;

  bool Create(Window* parent, const Rect& rect, int controlId, bool visible, bool disabled);

  void SetCaption(const std::string& text);
  std::string GetCaption() const;
  void SetMarkup(bool on);
  void SetTextColor(COLORREF color);
  void SetButtonFont(const Font& font);
  // Loads the picture (alpha kept); an empty path removes it. False when nothing loads (the
  // picture is then unchanged).
  bool SetImage(const std::string& path);
  bool HasImage() const;
  // Caption and picture placement (BS_ bits), the picture-to-text relation (0..4) and the
  // theme (0..6).
  void SetTextAlignment(std::uint32_t bits);
  void SetImageAlignment(std::uint32_t bits);
  void SetRelation(int relation);
  void SetTheme(int theme);
  int GetTheme() const { return m_theme; }
  void SetToggleMode(bool on);
  bool IsToggleMode() const { return m_toggle; }
  void SetChecked(bool checked);
  bool IsChecked() const;
  void SetRightToLeft(bool on);
  // Where a hyperlink's text is drawn (client coordinates), for input made by the program;
  // (-1, -1) when there is none.
  Point GetHyperlinkPoint(int index) const;

  struct ControlImpl;

 protected:
  // A click (after a toggle button flipped its state), a right click, the mouse coming over
  // the button and leaving it, a hyperlink of the caption clicked (with its text).
  virtual void OnClicked() {}
  virtual void OnRightClicked() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
  virtual void OnHyperlink(const std::string& text) {}
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  friend struct ControlImpl;
  ControlImpl* m_control = nullptr;
  int m_theme = 0;
  bool m_toggle = false;
};

}  // namespace ui
