#pragma once
// Drawing and measuring grid cells with Qt: one painting routine for the window, its cells
// painted at once and the printed pages. Not for product code.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/ui/grid/grid_model.h"

namespace ui::grid::detail {

// Space between a cell's edges and its text.
constexpr int kMarginX = 3;
constexpr int kMarginY = 2;

struct PaintInput;

// The grid's font and the cells' own fonts, each made once, with the advances of the printable
// ASCII characters kept so that most texts are measured by adding numbers.
class Fonts {
 public:
  struct Entry {
    Font desc;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    std::array<float, 95> ascii{};
    int lineHeight = 0;
    int averageWidth = 0;
  };

  void SetBase(const Font& font);
  const Entry& Base() const { return *m_entries.front(); }
  const Entry& Get(const Font* font);
  // The width of one line of text (no line breaks in it).
  qreal LineWidth(const Entry& e, std::string_view line) const;
  // The size of a cell's text with its margins and grid line.
  lvx::base::Size Measure(const std::string& text, const Font* font, unsigned format);

 private:
  friend void PaintGrid(QPainter& p, const PaintInput& in);

  // A row height or column width as laid out: bounded, so that positions never overflow.
  inline int BandSize(int size) { return std::clamp(size, 0, 1 << 26); }
  // The part of a text that can be shown: at most a few thousand characters (never a split one).
  QString ShownText(const std::string& text);
  std::vector<std::unique_ptr<Entry>> m_entries;  // the grid's font first
  int m_pinned = 0;                               // a paint holds entries: none is dropped meanwhile
};

// A row or column placed on the surface: its index, where it starts and how far it reaches.
struct Band {
  int index = 0;
  int pos = 0;
  int size = 0;
};

struct PaintInput {
  const Model* model = nullptr;
  Fonts* fonts = nullptr;
  std::vector<Band> rows;  // fixed ones first, then those shown
  std::vector<Band> cols;
  QRect area;          // what to cover (cells and the background beyond them)
  bool marks = true;   // selection, focus and sort marks (off when printing)
  bool shaded = true;  // backgrounds (off: texts and lines only)
  CellId editing;      // the cell under the in-place editor (its text is not drawn)
  const std::vector<lvx::image::Bitmap>* images = nullptr;
};

void PaintGrid(QPainter& p, const PaintInput& in);

// A row height or column width as laid out: bounded, so that positions never overflow.
inline int BandSize(int size) { return std::clamp(size, 0, 1 << 26); }
// The part of a text that can be shown: at most a few thousand characters (never a split one).
QString ShownText(const std::string& text);

// Qt's alignment and wrapping for a cell's format bits.
int AlignmentOf(unsigned format);

}  // namespace ui::grid::detail
