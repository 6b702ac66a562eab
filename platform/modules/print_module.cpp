// The "print" module: print jobs over QPrinter, the print dialog or the default printer, a
// painter over the printer for the document's pages.

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

#include "platform/ui/shell/print_module.h"

namespace ui {
namespace {

// Runs one print job through a QPrinter, written to a PDF file or sent to a real printer. Prepare
// creates and sets up the printer, then StartDoc opens the painter that the pages share until
// EndDoc or AbortDoc. The m_started flag guards the steps between: page, drawing and ending calls
// fail or do nothing without a started document. Destroying a job that is still started aborts it.
class QtPrintJob : public PrintBackend {
 public:
  ~QtPrintJob() override {
    if (m_started) AbortDoc();
  }

  // A file name selects PDF output, so the check for a default printer is skipped then. Landscape
  // Letter is set before the dialog opens, which makes it the dialog's starting point and lets the
  // user's changes stand.
  PrintJob::Choice Prepare(QWidget* parent, bool showDialog, const std::string& file, bool noPrinter) override {
    if (file.empty() && (noPrinter || QPrinterInfo::defaultPrinter().isNull())) return PrintJob::Choice::NoPrinter;
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *m_printer;
    if (!file.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(file));
      printer.setResolution(600);
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    if (showDialog) {
      QPrintDialog dialog(&printer, parent);
      dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
      if (dialog.exec() != QDialog::Accepted) {
        // With the printer object gone, a later StartDoc returns false and GetPage gives a default
        // page.
        m_printer.reset();
        return PrintJob::Choice::Cancelled;
      }
    }
    return printer.isValid() ? PrintJob::Choice::Ready : PrintJob::Choice::NoPrinter;
  }

  PrinterPage GetPage() const override {
    PrinterPage page;
    if (!m_printer) return page;
    const QRect area = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    page.horzRes = area.width();
    page.vertRes = area.height();
    page.logPixelsX = m_printer->logicalDpiX();
    page.logPixelsY = m_printer->logicalDpiY();
    return page;
  }

  bool StartDoc(const std::string& name) override {
    if (!m_printer || m_started) return false;
    m_printer->setDocName(QString::fromStdString(name));
    if (!m_painter.begin(m_printer.get())) return false;
    m_started = true;
    m_firstPage = true;
    return true;
  }

  bool StartPage() override {
    if (!m_started) return false;
    // The painter starts on the first page; later pages begin a new sheet.
    if (!m_firstPage && !m_printer->newPage()) return false;
    m_firstPage = false;
    return true;
  }

  bool DrawPicture(const PixelView& pixels, Point origin, double scale) override {
    if (!m_started || pixels.bits == nullptr || pixels.width <= 0 || pixels.height <= 0 || scale <= 0) return false;
    const QImage image(reinterpret_cast<const uchar*>(pixels.bits), pixels.width, pixels.height, pixels.stride,
                       QImage::Format_ARGB32);
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Moving before scaling keeps origin in device pixels: with origin (100, 50) and scale 2,
    // image pixel (10, 10) lands at (120, 70).
    m_painter.translate(origin.x, origin.y);
    m_painter.scale(scale, scale);
    m_painter.drawImage(QPoint(0, 0), image);
    m_painter.restore();
    return true;
  }

  QPainter* PagePainter(QSize* deviceSize) override {
    if (!m_started) return nullptr;
    *deviceSize = QSize(m_printer->width(), m_printer->height());
    return &m_painter;
  }

  bool EndPage() override { return m_started && m_printer->printerState() != QPrinter::Error; }

  bool EndDoc() override {
    if (!m_started) return false;
    m_started = false;
    // end() has to run first because it finishes the output; the printer state is read after that.
    return m_painter.end() && m_printer->printerState() != QPrinter::Error;
  }

  void AbortDoc() override {
    if (!m_started) return;
    m_started = false;
    // Ending the painter would complete the document, so the abort has to come first.
    m_printer->abort();
    if (m_painter.isActive()) m_painter.end();
  }

 private:
  std::unique_ptr<QPrinter> m_printer;
  // Declared after m_printer, so it is destroyed first, while its paint device still exists.
  QPainter m_painter;
  bool m_started = false;
  bool m_firstPage = true;
};

}  // namespace
}  // namespace ui

extern "C" __attribute__((visibility("default"))) ui::PrintBackend* lvx_make_print_backend() {
  return new ui::QtPrintJob;
}
