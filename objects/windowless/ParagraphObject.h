#pragma once
// The Paragraph object (kind 2): a windowless multi-line text box with an optional fill and
// border, optional word wrap and scroll bars of its own, painted in a classic look or from a
// skin image of 19 square tiles. The host window holds the mouse capture and the repeat timer
// for the bars; positions count lines vertically and 10-pixel steps horizontally.

#include <array>
#include <memory>
#include <string>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "objects/base/WindowlessDrawing.h"
#include "objects/windowless/TextBlockLayout.h"

class CLumivexParagraphObject : public CSoundingObject, public IObjectScrollBars, public IObjectTextRole {
  DECLARE_SERIAL(CLumivexParagraphObject)
 public:
  static const char* const kDefaultText;
  static constexpr int kTileCount = 19;

  CLumivexParagraphObject();
  ~CLumivexParagraphObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonUp(ui::Window* pPageWnd, int x, int y) override;
  bool HitTest(lvx::base::Point pt) override;
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  CKTEvent* GetEvent(const std::string& name) const { return FindEvent(name); }
  const std::string& GetObjectText() const override { return m_text; }

  // The bars as the host window sees them.
  lvx::base::Rect GetVScrollBarRect() const override;
  lvx::base::Rect GetHScrollBarRect() const override;
  void OnScrollBarPress(ui::Window* host, lvx::base::Point p) override { OnScrollBarLButtonDown(host, p.x, p.y); }
  void OnScrollBarRelease(ui::Window* host, lvx::base::Point) override { OnScrollBarLButtonUp(host); }
  void OnScrollBarMove(ui::Window* host, lvx::base::Point p) override { OnScrollBarMouseMove(host, p.x, p.y); }
  void OnScrollBarRepeat(ui::Window* host) override { OnScrollRepeat(host); }
  void ClearScrollBarPressed() override { m_pressed = {}; }
  void ScrollByLines(int lines) override;

  void OnScrollBarLButtonDown(ui::Window* pageWnd, int x, int y);
  void OnScrollBarLButtonUp(ui::Window* pageWnd);
  void OnScrollBarMouseMove(ui::Window* pageWnd, int x, int y);
  void OnScrollRepeat(ui::Window* pageWnd);

  void LayoutAndPaint(ui::DC* dc, lvx::base::Rect box, const std::string& text, unsigned flags);
  void LoadScrollBarSkin();
  void FreeScrollBarSkin();
  bool IsSkinLoaded() const { return m_skinLoaded; }
  int GetTileSize() const { return m_tile; }

  // One bar's state: shown, thumb shown, position, range, page and geometry of the last layout.
  struct Bar {
    bool shown = false;
    bool thumbShown = true;
    int pos = 0;
    int min = 0;
    int max = 100;
    int page = 0;
    lvx::base::Rect bar, lowBox, highBox, thumb;
  };
  Bar m_v, m_h;

  std::string m_text;
  COLORREF m_colorNormal = 0;
  COLORREF m_colorHighlight = 0;
  COLORREF m_colorDown = 0;
  COLORREF m_colorDisabled = 0xC0C0C0;
  COLORREF m_borderColor = 0;
  COLORREF m_bgColor = 0xFFFFFF;
  CKTFont m_font;
  int m_alignment = 0;
  int m_bgStyle = 1;
  int m_scrollVertical = 0;
  int m_scrollHorizontal = 2;
  int m_scrollStyle = 1;
  std::string m_skinFile = "Windows7";
  int m_borderStyle = 0;

 private:
  // Pressed arrows: up, down, left, right.
  struct Pressed {
    bool up = false, down = false, left = false, right = false;
  };
  void PaintBar(ui::DC* dc, const Bar& bar, bool vertical, bool pressedLow, bool pressedHigh);
  void PaintArrow(ui::DC* dc, const lvx::base::Rect& box, int arrow, bool pressed);
  void PaintTile(ui::DC* dc, int tile, lvx::base::Point at, const lvx::base::Rect* clip = nullptr);
  void ClampPositions();
  int CapturedPart();
  void Invalidate(ui::Window* pageWnd) const;

  CTextBlockLayout m_layout;
  Pressed m_pressed;
  lvx::base::Point m_dragPoint;
  lvx::base::Rect m_dragThumb;
  int m_lineHeight = 1;
  int m_tile = 16;
  std::array<std::unique_ptr<CISImageEx>, kTileCount> m_tiles;
  std::array<CDrawnPicture, kTileCount> m_drawnTiles;
  bool m_skinLoaded = false;
};

// The Paragraph kind as the kind list enters it.
ObjectKind DescribeParagraphKind();
