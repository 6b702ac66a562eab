#pragma once
// The Button object (kind 0): a windowless push or toggle button drawn from a button file, with
// an optional text over the picture, hover, pressed and toggled looks, sounds and the events
// "On Enter", "On Leave", "On Click" and "On Right-Click".

#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/windowless/KTButton.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "objects/base/WindowlessDrawing.h"

class CLumivexButtonObject : public CSoundingObject, public IVisualStateRole, public IObjectTextRole {
  DECLARE_SERIAL(CLumivexButtonObject)
 public:
  CLumivexButtonObject();

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonUp(ui::Window* pPageWnd, int x, int y) override;
  bool HitTest(lvx::base::Point pt) override;
  ui::Window* GetControlWnd(bool) override { return nullptr; }

  // Loads the button file named by the record (resolved like every project path).
  void LoadButtonFile();
  // The look the state fields give: down while toggled, disabled while disabled.
  void UpdateVisualState() override;
  // "On Click", "On Right-Click", "On Enter", "On Leave" (no arguments), each when missing; the
  // Hotspot and Image objects share them.
  static void AddDefaultEvents(EventList& events);

  const std::string& GetObjectText() const override { return m_text; }
  bool IsToggle() const { return m_style != 0; }
  bool IsLoaded() const { return m_loaded; }
  CKTButton& GetButtonFile() { return m_button; }

  std::string m_buttonFile;
  int m_style = 0;
  int m_toggleState = 0;
  std::string m_text;
  int m_alignment = 1;
  COLORREF m_colorNormal = 0;
  COLORREF m_colorDown = 0;
  COLORREF m_colorHighlight = 0;
  COLORREF m_colorDisabled = 0;
  CKTFont m_font;
  int m_xOffset = 0;
  int m_yOffset = 0;
  int m_leftMargin = 0;
  int m_rightMargin = 0;

 private:
  void DrawText(ui::DC* dc, COLORREF colour, int pictureState);

  CKTButton m_button;
  bool m_loaded = false;
  CDrawnPicture m_drawn;
  CTextMeasureCache m_measures;
};

// The Button kind as the kind list enters it.
ObjectKind DescribeButtonKind();
