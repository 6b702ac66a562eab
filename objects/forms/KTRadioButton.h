#pragma once
// The owner-drawn check and radio control behind the CheckBox and RadioButton objects: a child
// window that paints a check-box or radio glyph and a caption in one of four colours (normal,
// hovered, pressed, disabled), keeps its own check state, watches the pointer with a 15 ms timer
// to know when it is hovered, and turns clicks, focus changes, Tab, arrow keys and hover
// changes into hooks that its two subclasses override. It knows nothing of page objects.

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/windows/window.h"

// Button styles the control reads (the values the window styles keep).
inline constexpr std::uint32_t BS_LEFTTEXT = 0x20;
inline constexpr std::uint32_t BS_LEFT = 0x100;
inline constexpr std::uint32_t BS_RIGHT = 0x200;
inline constexpr std::uint32_t BS_CENTER = 0x300;
inline constexpr std::uint32_t BS_MULTILINE = 0x2000;
inline constexpr std::uint32_t BS_OWNERDRAW = 0xB;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;

class CKTRadioButton : public ui::Window {
 public:
  explicit CKTRadioButton(bool checkStyle);
  ~CKTRadioButton() override;

  // Creates the window (hidden; WS_DISABLED in the style disables it).
  bool Create(const std::string& caption, std::uint32_t style, const lvx::base::Rect& rect, ui::Window* parent,
              int controlId);
  std::uint32_t GetButtonStyle() const { return m_buttonStyle; }
  // Replaces the style bits; no redraw.
  void SetButtonStyle(std::uint32_t style) { m_buttonStyle = style; }
  bool IsCheckStyle() const { return m_checkStyle; }

  void SetText(const std::string& text, bool redraw);
  const std::string& GetText() const { return m_caption; }
  void SetCaptionFont(const ui::Font& font);
  void SetNormalColor(COLORREF c) { m_normalColor = c; }
  void SetHighlightColor(COLORREF c) { m_highlightColor = c; }
  void SetDownColor(COLORREF c) { m_downColor = c; }
  void SetDisabledColor(COLORREF c) { m_disabledColor = c; }
  void SetRTLReading(int rtl, bool redraw);
  int GetRTLReading() const { return m_rtl; }
  void SetCheckedState(int checked) { m_checked = checked; }
  void SetLastRect(const lvx::base::Rect& r) { m_lastRect = r; }
  const lvx::base::Rect& GetLastRect() const { return m_lastRect; }

  // The check state (the window's answer to "get check"); SetCheck stores and redraws at once.
  int GetCheck() const { return m_checked; }
  void SetCheck(int checked);
  bool IsHovered() const { return m_hovered; }
  bool IsPressed() const { return m_pressed; }
  bool HasFocusFlag() const { return m_hasFocus; }

  // The parts of the client rectangle: the glyph box and the caption box.
  void GetLayout(lvx::base::Rect& glyph, lvx::base::Rect& text) const;
  // What the glyph looks like now (for the painting and its tests): the frame-control state.
  unsigned GetGlyphState() const;
  // The caption colour of the current look.
  COLORREF GetCaptionColour() const;

  // Hooks; the base versions do nothing, except ApplyCheck, which flips a check box.
  virtual void OnClicked(int newState) {}
  virtual void OnFocusLost(int state) {}
  virtual void OnFocusGained(int state) {}
  virtual void OnTabKey(bool shiftDown) {}
  virtual void OnArrowKey(ui::UINT vk) {}
  virtual void OnMouseEnter() {}
  // (The pointer stopped hovering; the window layer's own leave notice keeps its name.)
  virtual void OnMouseExit() {}
  virtual void ApplyCheck();

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnLButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnMouseMove(ui::UINT flags, lvx::base::Point p) override;
  void OnTimer(ui::UINT id) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnKeyUp(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  // A reflected click: ApplyCheck, then OnClicked with the state. False when a hook took the
  // window away.
  bool Click();
  void RedrawAtOnce();

 private:
  void DrawGlyph(ui::DC& dc, const lvx::base::Rect& g) const;

  bool m_checkStyle;
  std::string m_caption;
  ui::Font m_captionFont;
  int m_checked = 0;
  lvx::base::Rect m_lastRect{0, 0, 0, 0};
  bool m_hasFocus = false;
  int m_rtl = 0;
  COLORREF m_normalColor;
  COLORREF m_highlightColor;
  COLORREF m_downColor;
  COLORREF m_disabledColor;
  unsigned m_hoverTimer = 0;
  bool m_hovered = false;
  bool m_pressed = false;
  std::uint32_t m_buttonStyle = 0;
};

// Frame-control glyph states.
inline constexpr unsigned DFCS_BUTTONCHECK = 0x0;
inline constexpr unsigned DFCS_BUTTONRADIO = 0x4;
inline constexpr unsigned DFCS_INACTIVE = 0x100;
inline constexpr unsigned DFCS_PUSHED = 0x200;
inline constexpr unsigned DFCS_CHECKED = 0x400;
