#pragma once
// The Input object (kind 7): a text field on a page or dialog, single-line or multi-line, plain,
// password or with an input mask. Its control window, a CLVXEditField, is made on the first Draw
// and keeps the object's text current while the user types; its keys and characters run the
// object's "On Key" and "On Char" after the control has handled them, and "On Focus" runs when
// it gets the focus.

#include <memory>
#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/controls/edit_control.h"

class CLumivexEditFieldObject;

// The edit control's select message, posted by the "Input" library.
inline constexpr ui::UINT EM_SETSEL = 0x00B1;

// The edit field: the edit control with the object's colours, font, Tab and Ctrl+A keys and
// events.
class CLVXEditField : public ui::EditControl {
 public:
  explicit CLVXEditField(CLumivexEditFieldObject* owner) : m_owner(owner) {}
  CLumivexEditFieldObject* GetOwner() const { return m_owner; }
  // Selects when the window next handles its messages (EM_SETSEL posted to itself).
  void PostSelection(int start, int end);

 protected:
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSysKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnChar(char32_t ch, ui::UINT repeat) override;
  void OnKeyUp(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnKillFocus() override;
  void OnSetFocus() override;
  void OnChange() override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void TabAndSelectAll(ui::UINT vk);
  void StoreText();
  void OnDeferredKey(ui::WPARAM code, ui::LPARAM isChar);

  CLumivexEditFieldObject* m_owner;
};

class CLumivexEditFieldObject : public CLumivexBaseObject, public IObjectTextRole {
  DECLARE_SERIAL(CLumivexEditFieldObject)
 public:
  CLumivexEditFieldObject();
  ~CLumivexEditFieldObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  // "On Key", "On Focus", "On Char", each when missing.
  static void AddDefaultEvents(EventList& events);
  const std::string& GetObjectText() const override { return m_text; }
  CLVXEditField* GetEditField() const { return m_window.get(); }
  // The window's text as the object keeps it: the mask's input data for a single-line masked
  // field in return mode 0, else the whole text.
  void StoreWindowText();
  // Puts the stored text into the window (the mask first for a masked field).
  void PutTextIntoWindow();
  int GetControlId() const { return m_controlId; }

  std::string m_text;
  COLORREF m_textColor = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  CKTFont m_font;
  int m_alignment = 0;
  int m_border = 2;
  int m_vScrollbar = 1;
  int m_hScrollbar = 0;
  int m_readOrder = 0;
  int m_multiline = 0;
  int m_inputStyle = 0;
  std::string m_maskText;
  std::string m_placeholder = " ";
  int m_maskReturnMode = 0;
  int m_readOnly = 0;

 private:
  std::unique_ptr<CLVXEditField> m_window;
  int m_controlId = 0;
};

// The Input kind as the kind list enters it.
ObjectKind DescribeInputKind();
