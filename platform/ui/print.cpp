// Print jobs over QPrinter: the print dialog or the default printer, a painter over the
// printer for the document's pages.

#include "platform/ui/print.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include "platform/ui/application.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// One path for the whole process: empty sends jobs to a printer, anything else has Prepare write a
// PDF there.
std::string& PrintFile() {
  static std::string path;
  return path;
}
bool g_noPrinter = false;

}  // namespace

// Members are destroyed in reverse order: the context over the painter goes first, then the
// painter, then the printer it paints on.
struct PrintJob::Impl {
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  std::unique_ptr<DC> pageDC;  // over the painter, made when first asked for
  bool started = false;
  bool firstPage = true;
};

PrintJob::PrintJob() : m_impl(std::make_unique<Impl>()) {}

PrintJob::~PrintJob() {
  if (m_impl->started) AbortDoc();
}

PrintJob::Choice PrintJob::Prepare(Window* parent, bool showDialog) {
  const std::string& file = PrintFile();
  // A print file needs no printer, so with one set neither the test switch nor a missing default
  // printer stops the job.
  if (file.empty() && (g_noPrinter || QPrinterInfo::defaultPrinter().isNull())) return Choice::NoPrinter;
  m_impl->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& printer = *m_impl->printer;
  if (!file.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(detail::ToQ(file));
    printer.setResolution(600);
  }
  // Set ahead of the dialog, so they are its starting choice and the user may still change them.
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  if (showDialog && !Application::IsHeadless()) {
    QPrintDialog dialog(&printer, parent ? detail::WidgetOf(parent) : nullptr);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) {
      // With the printer gone, StartDoc refuses and GetPage returns a default page.
      m_impl->printer.reset();
      return Choice::Cancelled;
    }
  }
  return printer.isValid() ? Choice::Ready : Choice::NoPrinter;
}

PrinterPage PrintJob::GetPage() const {
  PrinterPage page;
  if (!m_impl->printer) return page;
  // The area inside the margins in device pixels: landscape Letter at 600 dots per inch is 6600 by
  // 5100 before margins come off.
  const QRect area = m_impl->printer->pageLayout().paintRectPixels(m_impl->printer->resolution());
  page.horzRes = area.width();
  page.vertRes = area.height();
  page.logPixelsX = m_impl->printer->logicalDpiX();
  page.logPixelsY = m_impl->printer->logicalDpiY();
  return page;
}

bool PrintJob::StartDoc(const std::string& name) {
  if (!m_impl->printer || m_impl->started) return false;
  m_impl->printer->setDocName(detail::ToQ(name));
  if (!m_impl->painter.begin(m_impl->printer.get())) return false;
  m_impl->started = true;
  m_impl->firstPage = true;
  return true;
}

bool PrintJob::StartPage() {
  if (!m_impl->started) return false;
  // The painter starts on the first page; later pages begin a new sheet.
  if (!m_impl->firstPage && !m_impl->printer->newPage()) return false;
  m_impl->firstPage = false;
  return true;
}

bool PrintJob::DrawPicture(const PixelView& pixels, Point origin, double scale) {
  if (!m_impl->started || pixels.bits == nullptr || pixels.width <= 0 || pixels.height <= 0 || scale <= 0)
    return false;
  // Wraps the caller's pixels without copying them; stride is the bytes from one row to the next.
  const QImage image(reinterpret_cast<const uchar*>(pixels.bits), pixels.width, pixels.height, pixels.stride,
                     QImage::Format_ARGB32);
  QPainter& p = m_impl->painter;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Moving before scaling keeps the origin itself unscaled: with origin (100, 50) and scale 2,
  // image pixel (10, 10) lands at (120, 70).
  p.translate(origin.x, origin.y);
  p.scale(scale, scale);
  p.drawImage(QPoint(0, 0), image);
  p.restore();
  return true;
}

DC* PrintJob::GetPageDC() {
  if (!m_impl->started) return nullptr;
  // One context serves every page of the document; EndDoc and AbortDoc drop it before ending the
  // painter it draws on.
  if (!m_impl->pageDC) {
    const QRect area(0, 0, m_impl->printer->width(), m_impl->printer->height());
    m_impl->pageDC = detail::MakePainterDC(&m_impl->painter, QRegion(area), area.size());
  }
  return m_impl->pageDC.get();
}

// Ejects nothing: the next sheet begins in StartPage, so this only reports the printer's state.
bool PrintJob::EndPage() { return m_impl->started && m_impl->printer->printerState() != QPrinter::Error; }

bool PrintJob::EndDoc() {
  if (!m_impl->started) return false;
  m_impl->started = false;
  m_impl->pageDC.reset();
  const bool ok = m_impl->painter.end() && m_impl->printer->printerState() != QPrinter::Error;
  return ok;
}

void PrintJob::AbortDoc() {
  if (!m_impl->started) return;
  m_impl->started = false;
  m_impl->pageDC.reset();
  // Aborted while the painter is still active, since ending the painter first would complete the
  // job.
  m_impl->printer->abort();
  if (m_impl->painter.isActive()) m_impl->painter.end();
}

Size GetScreenLogPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {96, 96};
  // Adding 0.5 before the cast rounds to nearest: 95.6 gives 96.
  return {static_cast<int>(screen->logicalDotsPerInchX() + 0.5), static_cast<int>(screen->logicalDotsPerInchY() + 0.5)};
}

std::string SetPrintToFile(const std::string& path) {
  std::string previous = PrintFile();
  PrintFile() = path;
  return previous;
}

void SetNoPrinterForTests(bool none) { g_noPrinter = none; }

}  // namespace ui
