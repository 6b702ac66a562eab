#pragma once
// The state behind a ui::DC. Shared by the drawing and the text files.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/paint/dc.h"

namespace ui {

struct DC::Impl {
  struct State {
    Font font;
    QFont qfont;
    int qfontGeneration = 0;  // the generation of the process's fonts the QFont was made in
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    PenStyle penStyle = PenStyle::Solid;
    int penWidth = 1;
    COLORREF penColor = RGB(0, 0, 0);
    bool nullBrush = false;
    COLORREF brushColor = RGB(255, 255, 255);
    Point windowOrg;
    Point viewportOrg;
    Point position;
    std::optional<QRegion> clip;  // device coordinates
  };

  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownedPainter;
  QImage image;             // off-screen contexts: the pixels
  bool hasImage = false;
  std::optional<QRegion> paintArea;  // window paints: what the paint may touch (device)
  QSize deviceSize;
  State state;
  std::vector<State> saved;
  // The font selected before the current one: objects select theirs and put the old one back at
  // every paint, so that pair swaps without making the QFont again.
  Font previousFont;
  QFont previousQFont;
  int previousGeneration = -1;
  int textLinesDrawn = 0;  // DC::TextLinesDrawn

  Impl();
  void Begin();  // common painter set-up
  Point Offset() const {
    return Point{state.viewportOrg.x - state.windowOrg.x, state.viewportOrg.y - state.windowOrg.y};
  }
  QRegion DeviceVisible() const;  // device rect ∩ paint area ∩ clip
  void ApplyTransform();
  void ApplyClip();
  void ApplyFont();
  QPen MakePen() const;
  QBrush MakeBrush() const;
};

}  // namespace ui
