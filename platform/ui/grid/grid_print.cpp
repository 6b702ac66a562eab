// Printing the grid: the rows and columns spread over as many pages as they need, the fixed
// rows and columns repeated on every page, a header (the window's title, the application's) and
// a footer (page number and count, date and time) on each.

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/ui/grid/grid_view.h"
#include "platform/ui/shell/print.h"
#include "platform/ui/qt/dc_impl.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {

using grid::detail::Band;

// [first, end) runs of bands that fit into `room` each (at least one band per run).
template <typename SizeOf>
std::vector<std::pair<int, int>> Runs(int first, int count, double room, SizeOf sizeOf) {
  // With room 100 and sizes 40, 50, 30, 80 the runs are [0, 2), [2, 3) and [3, 4): 40 + 50 fits,
  // adding 30 makes 120, and 30 + 80 is too much again. The i == start test takes a band larger
  // than the room, or any band when the room is negative, so the loop always moves on.
  std::vector<std::pair<int, int>> runs;
  int i = first;
  while (i < count) {
    const int start = i;
    double used = 0;
    // Half a pixel of slack: a grid fitted to the page width fits it after the rounding.
    while (i < count && (i == start || used + sizeOf(i) <= room + 0.5)) used += sizeOf(i++);
    runs.emplace_back(start, i);
  }
  // With nothing beyond the fixed bands there is still one empty run, so the fixed cells get a
  // page and the page count is at least one.
  if (runs.empty()) runs.emplace_back(first, first);
  return runs;
}

// Places the fixed bands from 0 and the run's bands directly after them, so each page starts its
// own coordinates. The total goes to *extent.
template <typename SizeOf>
std::vector<Band> Bands(int fixed, std::pair<int, int> run, SizeOf sizeOf, int* extent) {
  std::vector<Band> out;
  // Summed in 64 bits: a band may be 2^26 wide, so 32 of them would already overflow an int.
  // Positions are capped at 2^30, which leaves room to add a size.
  std::int64_t pos = 0;
  auto add = [&](int i) {
    const int size = grid::detail::BandSize(sizeOf(i));
    out.push_back({i, static_cast<int>(std::min<std::int64_t>(pos, 1 << 30)), size});
    pos += size;
  };
  for (int i = 0; i < fixed; ++i) add(i);
  for (int i = run.first; i < run.second; ++i) add(i);
  *extent = static_cast<int>(std::min<std::int64_t>(pos, 1 << 30));
  return out;
}

// The page line: "%d" stands for the page number, then the page count.
std::string PageText(const std::string& format, int page, int pages) {
  // The text is searched, not used as a printf format, so other percent signs stay as they are.
  // "%d / %d" with page 2 of 5 gives "2 / 5"; with a single "%d" the count is left out.
  std::string out = format;
  for (int value : {page, pages}) {
    const size_t at = out.find("%d");
    if (at == std::string::npos) break;
    out.replace(at, 2, std::to_string(value));
  }
  return out;
}

}  // namespace

// Lays out all pages before the document is started, because each footer shows the total count.
// Once StartDoc has succeeded, every way out goes through AbortDoc or EndDoc.
GridCtrl::PrintResult GridCtrl::Print(const GridPrintOptions& options) {
  PrintJob job;
  switch (job.Prepare(this, options.showDialog)) {
    case PrintJob::Choice::Cancelled:
      return PrintResult::Cancelled;
    case PrintJob::Choice::NoPrinter:
      return PrintResult::NoPrinter;
    case PrintJob::Choice::Ready:
      break;
  }
  // Done only after the printer is chosen, so that cancelling leaves an open editor alone, and
  // before any size or text is read from the model.
  if (m_control && m_control->m_editor) m_control->EndEdit(true);
  const PrinterPage page = job.GetPage();
  const Size screen = GetScreenLogPixels();
  if (page.horzRes <= 0 || page.vertRes <= 0 || page.logPixelsX <= 0 || page.logPixelsY <= 0)
    return PrintResult::Failed;
  const grid::Model& m = *m_model;
  m_fonts->SetBase(m.GetFont());
  const QFont& screenFont = m_fonts->Base().font;
  // Printer pixels per screen pixel: at 600 against 96 dots per inch the ratio is 6.25, and a font
  // of 16 pixels becomes 100. The scaled font serves the header, the footer and the margins; cells
  // use their screen fonts and are enlarged by the painter.
  const double ratioX = page.logPixelsX / static_cast<double>(std::max(screen.cx, 1));
  const double ratioY = page.logPixelsY / static_cast<double>(std::max(screen.cy, 1));
  QFont font = screenFont;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::max(screenFont.pixelSize(), 1) * ratioY))));
  QFont bold = font;
  bold.setBold(true);
  const QFontMetricsF metrics(font);
  const int line = static_cast<int>(std::ceil(metrics.height()));
  const int charWidth = static_cast<int>(std::ceil(metrics.averageCharWidth()));
  const GridPrintLayout& l = m_printLayout;
  // Horizontal margins count average character widths, vertical ones count lines. The vertical
  // positions follow from each other: header, gap and cells from the top, footer and gap from the
  // bottom.
  const int left = l.leftMargin * charWidth;
  const int right = page.horzRes - l.rightMargin * charWidth;
  const int top = l.topMargin * line;
  const int headerBottom = top + l.headerHeight * line;
  const int cellsTop = headerBottom + l.gap * line;
  const int bottom = page.vertRes - l.bottomMargin * line;
  const int footerTop = bottom - l.footerHeight * line;
  const int cellsBottom = footerTop - l.gap * line;
  if (right - left < 2 || cellsBottom - cellsTop < 2) return PrintResult::Failed;

  auto height = [&](int r) { return m.GetRowHeight(r); };
  auto width = [&](int c) { return m.GetColumnWidth(c); };
  std::int64_t gridWidth = 0, fixedWidth = 0, fixedHeight = 0;
  for (int c = 0; c < m.GetColumnCount(); ++c) gridWidth += width(c);
  for (int c = 0; c < m.GetFixedColumnCount(); ++c) fixedWidth += width(c);
  for (int r = 0; r < m.GetFixedRowCount(); ++r) fixedHeight += height(r);
  // Screen pixels to printer pixels: as on the screen, or the whole width fitted to the page.
  const double scale =
      options.wysiwyg || gridWidth <= 0 ? ratioX : (right - left) / static_cast<double>(gridWidth);
  // The page's room is turned into screen pixels, the unit of the model's sizes, and the repeated
  // fixed bands are taken off. A height of 5000 at scale 6.25 gives 800, or 760 beside 40 of fixed
  // rows.
  const auto rowRuns =
      Runs(m.GetFixedRowCount(), m.GetRowCount(), (cellsBottom - cellsTop) / scale - fixedHeight, height);
  const auto colRuns =
      Runs(m.GetFixedColumnCount(), m.GetColumnCount(), (right - left) / scale - fixedWidth, width);
  const int pages = static_cast<int>(rowRuns.size() * colRuns.size());

  std::string title;
  for (Window* w = GetParent(); w != nullptr; w = w->GetParent()) {
    title = w->GetWindowText();
    if (!title.empty()) break;
  }
  // Read once, so that all pages carry the same time.
  const QString date = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
  if (!job.StartDoc(options.docName)) return PrintResult::Failed;
  int number = 0;
  // Pages run across the columns first, then on to the next rows.
  for (const auto& rows : rowRuns) {
    for (const auto& cols : colRuns) {
      ++number;
      DC* dc = job.StartPage() ? job.GetPageDC() : nullptr;
      if (dc == nullptr || dc->impl().painter == nullptr) {
        job.AbortDoc();
        return PrintResult::Failed;
      }
      QPainter& p = *dc->impl().painter;
      p.save();
      p.resetTransform();
      p.setClipping(false);
      p.setPen(Qt::black);
      p.setFont(bold);
      if (l.headerHeight > 0) {
        const QRect header(left, top, right - left, l.headerHeight * line);
        p.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, detail::ToQ(title));
        p.drawText(header, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   detail::ToQ(options.appTitle));
        p.drawLine(left, headerBottom, right, headerBottom);
      }
      if (l.footerHeight > 0) {
        const QRect footer(left, footerTop, right - left, l.footerHeight * line);
        p.drawLine(left, footerTop, right, footerTop);
        p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   detail::ToQ(PageText(options.pageFormat, number, pages)));
        p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, date);
      }
      grid::detail::PaintInput in;
      in.model = &m;
      in.fonts = m_fonts.get();
      int cellsWidth = 0, cellsHeight = 0;
      in.rows = Bands(m.GetFixedRowCount(), rows, height, &cellsHeight);
      in.cols = Bands(m.GetFixedColumnCount(), cols, width, &cellsWidth);
      in.area = QRect(0, 0, cellsWidth, cellsHeight);
      in.marks = false;
      in.shaded = options.shaded;
      in.images = m_control ? &m_control->m_images : nullptr;
      // The clip is set while coordinates are still printer pixels. Translating before scaling
      // puts the grid's origin at (left, cellsTop); the other way round these offsets would be
      // multiplied by the scale.
      p.setClipRect(left, cellsTop, right - left, cellsBottom - cellsTop);
      p.translate(left, cellsTop);
      p.scale(scale, scale);
      grid::detail::PaintGrid(p, in);
      p.restore();
      if (!job.EndPage()) {
        job.AbortDoc();
        return PrintResult::Failed;
      }
    }
  }
  return job.EndDoc() ? PrintResult::Printed : PrintResult::Failed;
}

}  // namespace ui
