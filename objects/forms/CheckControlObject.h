#pragma once
// What the CheckBox and RadioButton objects share: the caption, its four colours, font and
// alignments, the reading order, the check state, the sounds, and the owner-drawn control
// (KTRadioButton.h) that turns its hooks into the object's events "On Click", "On Right-Click",
// "On Enter" and "On Leave". Each kind keeps its own record order, window class and group rules.

#include <cstdint>
#include <memory>
#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/ControlWindows.h"
#include "objects/forms/KTRadioButton.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectRoles.h"

class CCheckControlObject;

// The control window of both kinds, bound to its object.
class CCheckControlWindow : public CKTRadioButton {
 public:
  CCheckControlWindow(bool checkStyle, CCheckControlObject* owner) : CKTRadioButton(checkStyle), m_owner(owner) {}
  CCheckControlObject* GetOwner() const { return m_owner; }

  void OnClicked(int newState) override;
  void OnTabKey(bool shiftDown) override;
  void OnMouseEnter() override;
  void OnMouseExit() override;

 protected:
  void OnRButtonUp(ui::UINT flags, lvx::base::Point p) override;
  CCheckControlObject* m_owner;
};

class CCheckControlObject : public CSoundingObject, public IObjectTextRole {
 public:
  ~CCheckControlObject() override;

  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  const std::string& GetObjectText() const override { return m_text; }
  CKTRadioButton* GetButton() const { return m_window.get(); }

  void SetReadOrder(int readOrder);
  // The window style of the control: child, group, tab stop, multi-line, owner-drawn, plus
  // disabled, the glyph at the right (button alignment 1) and the caption alignment.
  static std::uint32_t WindowStyle(bool enabled, int buttonAlignment, int textAlignment);
  // "On Click", "On Right-Click", "On Enter", "On Leave", each when missing.
  static void AddDefaultEvents(EventList& events);

  std::string m_text;
  COLORREF m_colorNormal = 0;
  COLORREF m_colorHighlight = 0;
  COLORREF m_colorDown = 0;
  COLORREF m_colorDisabled = 0xC0C0C0;
  int m_textAlignment = 0;
  int m_buttonAlignment = 0;
  int m_readOrder = 0;
  int m_checked = 0;
  CKTFont m_font;

 protected:
  CCheckControlObject(int kind, const char* caption);
  // The first Draw's window: id, creation, caption font, colours and the rest of the record
  // (the check state is the kind's to give). False when the window could not be made.
  bool CreateButton(ui::Window* pageWnd, std::unique_ptr<CCheckControlWindow> window);

  std::unique_ptr<CCheckControlWindow> m_window;
  int m_controlId = 0;
};
