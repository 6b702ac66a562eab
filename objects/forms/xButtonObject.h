#pragma once
// The xButton object (kind 20): a windowed push or toggle button in one of seven themes, with
// a picture, nine-way placement of caption and picture, a caption that may be markup with
// hyperlinks, the object's cursor and its sounds. Its window turns clicks, hover and
// hyperlink clicks into "On Click", "On Right-Click", "On Enter", "On Leave" and
// "On Hyperlink"; a hyperlink's text reaches the script as an escaped string value.

#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/controls/skinbutton.h"

class CLumivexxButtonObject;

// Every xButton window has this control id.
constexpr int kxButtonControlId = 7756;

class CxButton : public ui::SkinButton {
 public:
  explicit CxButton(CLumivexxButtonObject* owner) : m_pOwner(owner) {}
  void SetOwnerObject(CLumivexxButtonObject* owner) { m_pOwner = owner; }

 protected:
  void OnClicked() override;
  void OnRightClicked() override;
  void OnMouseEnter() override;
  void OnMouseExit() override;
  void OnHyperlink(const std::string& text) override;

 private:
  CLumivexxButtonObject* m_pOwner;
};

class CLumivexxButtonObject : public CSoundingObject {
  DECLARE_SERIAL(CLumivexxButtonObject)
 public:
  CLumivexxButtonObject();
  ~CLumivexxButtonObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  static void AddDefaultEvents(EventList& events);
  bool IsControlValid() const { return m_button && m_button->IsWindow(); }
  CxButton* GetButtonWindow() const { return IsControlValid() ? m_button.get() : nullptr; }

  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& text, bool apply);
  void SetButtonImage(const std::string& path);
  // 0..8 kept, anything else 2.
  static int SetAlignmentValue(int value) { return value >= 0 && value <= 8 ? value : 2; }
  void SetTextAlignment(int value) { m_textAlignment = SetAlignmentValue(value); }
  void SetImageAlignment(int value) { m_imageAlignment = SetAlignmentValue(value); }
  // 0, 2, 3, 4 kept, anything else 1.
  void SetImageTextRelation(int value) { m_relation = value == 0 || (value >= 2 && value <= 4) ? value : 1; }
  // 1..6 kept, anything else 0.
  void SetTheme(int value) { m_theme = value >= 1 && value <= 6 ? value : 0; }
  int GetStyle() const { return m_style; }
  void SetStyle(int value);
  int GetToggleState() const;
  void SetToggleState(int value);
  // Pushes every field into a live window.
  void ApplyProperties();
  // The button-style bits of an alignment index: row index / 3, column index % 3.
  static std::uint32_t AlignmentToButtonStyle(int index);

  std::string m_text = "Click Here";
  COLORREF m_textColor = 0;
  std::uint8_t m_markup = 0;
  std::string m_imageFile;
  int m_textAlignment = 2;
  int m_imageAlignment = 0;
  int m_relation = 3;
  int m_theme = 6;
  int m_style = 0;
  int m_toggleState = 0;
  CKTFont m_font;

 private:
  std::unique_ptr<CxButton> m_button;
};

ObjectKind DescribexButtonKind();
