#pragma once
// The Progress object (kind 11): a progress bar on a page or dialog. Its control, a
// CKTProgressCtrl, is made on the first Draw; it shows the system's bar, or paints itself with
// the object's colours (smooth or segmented, horizontal or vertical, the shaded "XP" look and a
// centred text) when the object asks for custom colours. A left click on it fires "On Click".
// The position lives in the control only; ranges stay 32-bit.

#include <memory>
#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/controls/progress_control.h"

class CLumivexProgressObject;

class CKTProgressCtrl : public ui::ProgressControl {
 public:
  explicit CKTProgressCtrl(bool customColors) : m_customColors(customColors) {}

  COLORREF m_barColor = 0x2BD228;
  COLORREF m_backgroundColor = 0xFFFFFF;
  int m_xpStyle = 0;
  COLORREF m_textColor = 0;
  std::string m_text;
  ui::Font* m_font = nullptr;  // the owner's caption font, when made
  CLumivexProgressObject* m_owner = nullptr;
  bool m_customColors;

  // The custom look into a context of the bar's size (what OnPaint puts on the window).
  void PaintBar(ui::DC& dc, int width, int height) const;

 protected:
  void OnPaint(ui::DC& dc) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  // A bar in the tab order takes the focus by Tab; Tab moves it on again.
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;

 private:
  void BandFill(ui::DC& dc, const lvx::base::Rect& r) const;
};

class CLumivexProgressObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexProgressObject)
 public:
  CLumivexProgressObject();
  ~CLumivexProgressObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;
  // Shows or hides the control without storing the flag.
  void ShowControl(bool show);
  static void AddDefaultEvents(EventList& events);
  CKTProgressCtrl* GetControl() const { return m_control.get(); }

  int m_orientation = 0;
  int m_style = 0;
  int m_maxRange = 100;
  int m_minRange = 0;
  int m_step = 10;
  COLORREF m_barColor = 0x2BD228;
  COLORREF m_backgroundColor = 0xFFFFFF;
  COLORREF m_textColor = 0;
  std::string m_text;
  int m_xpStyle = 0;
  bool m_useCustomColors = false;
  CKTFont m_font;

 private:
  std::unique_ptr<CKTProgressCtrl> m_control;
  ui::Font m_controlFont;
  int m_controlId = 0;
};

ObjectKind DescribeProgressKind();
