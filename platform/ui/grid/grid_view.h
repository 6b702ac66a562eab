#pragma once
// The Qt side of the grid control: a scroll area whose viewport paints the model, with the
// in-place editor and the title tip. Not for product code.

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/ui/grid/grid_control.h"
#include "platform/ui/grid/grid_paint.h"

namespace ui {

namespace grid::detail {

// The tip that shows a cell's whole text over the cell.
class TitleTip : public QWidget {
 public:
  explicit TitleTip(QWidget* owner);
  void Show(const QString& text, const QFont& font, const QColor& back, const QColor& ink,
            const QRect& global);
  const QString& Text() const { return m_text; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString m_text;
  QColor m_back, m_ink;
};

}  // namespace grid::detail

struct GridCtrl::ControlImpl : QAbstractScrollArea {
  using Band = grid::detail::Band;

  ControlImpl(GridCtrl* owner, std::shared_ptr<grid::Model> model, std::shared_ptr<grid::detail::Fonts> fonts,
              QWidget* parent);
  ~ControlImpl() override;

  // ---- layout ----
  int FirstRow() const;  // the first row shown after the fixed ones
  int FirstCol() const;
  // Fixed rows first, then those shown, as far as `extent` pixels reach.
  std::vector<Band> RowBands(int extent) const;
  std::vector<Band> ColBands(int extent) const;
  int FixedHeight() const;
  int FixedWidth() const;
  void UpdateScrollBars();
  QRect CellRect(int row, int col) const;  // viewport coordinates; empty when not shown
  grid::CellId CellAt(QPoint p) const;
  void EnsureVisible(int row, int col);
  void Update(const QRect* r = nullptr);  // schedules a repaint while drawing is on
  bool PaintNow(const QRect& r);          // false while drawing is off

  // ---- the user's actions ----
  bool BeginEdit(int row, int col, char32_t typed);
  void EndEdit(bool accept);
  bool ShowTitleTip(QPoint p);
  void HideTitleTip();
  void SelectForUser(grid::CellId anchor, grid::CellId cell, bool keepHeld);
  void MoveFocus(int dRow, int dCol, bool extend, bool page = false, bool toEnd = false);
  void HeaderClick(grid::CellId cell);
  void StartDrag();
  // Owner calls: false when the owner went away during the call.
  bool Alive() const { return m_owner != nullptr; }

  // ---- Qt ----
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void KeyToOwner(const QEvent* e);

  // Cleared when the window object goes (the control itself is deleted later).
  GridCtrl* m_owner;
  std::shared_ptr<grid::Model> m_model;
  std::shared_ptr<grid::detail::Fonts> m_fonts;
  std::vector<lvx::image::Bitmap> m_images;
  bool m_drawing = true;

  QPointer<QLineEdit> m_editor;
  grid::CellId m_editCell;
  std::string m_editOriginal;  // the cell's text when the edit began
  grid::detail::TitleTip* m_tip = nullptr;
  grid::CellId m_tipCell;

  enum class Drag { None, Select, ResizeColumn, ResizeRow, Cells };
  Drag m_drag = Drag::None;
  grid::CellId m_anchor;
  int m_resizeIndex = -1;
  int m_resizeOrigin = 0;
  bool m_resizeWasHidden = false;
  QPoint m_pressPos;
  std::vector<grid::CellId> m_dragSource;  // cells whose text a move takes away
  grid::CellRange m_dropReached;           // what a drop into this grid filled
};

}  // namespace ui
