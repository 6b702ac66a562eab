// Print jobs, made by the "print" module (print_module.h) at the first job. Without the module
// the machine has no printer.

#include "platform/ui/shell/print.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include "platform/base/module.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/print_module.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/windows/window.h"

namespace ui {

namespace {

// A function-local static is built at its first use, so SetPrintToFile may run before this file's
// other statics exist. The path is shared by all jobs and read at each Prepare.
std::string& PrintFile() {
  static std::string path;
  return path;
}
bool g_noPrinter = false;

}  // namespace

struct PrintJob::Impl {
  std::unique_ptr<PrintBackend> backend;
  // Declared after the backend so that it is destroyed first: the context draws through a painter
  // that the backend hands out.
  std::unique_ptr<DC> pageDC;  // over the backend's painter, made when first asked for
};

PrintJob::PrintJob() : m_impl(std::make_unique<Impl>()) {
  // If the symbol is not found, the backend stays null. Every method tests for that, so such a job
  // answers NoPrinter, false, null or an empty page instead of failing.
  if (const auto make = reinterpret_cast<MakePrintBackendFn>(lvx::base::ModuleSymbol(kPrintModule, kPrintEntry)))
    m_impl->backend.reset(make());
}

PrintJob::~PrintJob() = default;

PrintJob::Choice PrintJob::Prepare(Window* parent, bool showDialog) {
  if (!m_impl->backend) return Choice::NoPrinter;
  return m_impl->backend->Prepare(parent ? detail::WidgetOf(parent) : nullptr,
                                  showDialog && !Application::IsHeadless(), PrintFile(), g_noPrinter);
}

PrinterPage PrintJob::GetPage() const { return m_impl->backend ? m_impl->backend->GetPage() : PrinterPage{}; }
bool PrintJob::StartDoc(const std::string& name) { return m_impl->backend && m_impl->backend->StartDoc(name); }
bool PrintJob::StartPage() { return m_impl->backend && m_impl->backend->StartPage(); }
bool PrintJob::DrawPicture(const PixelView& pixels, Point origin, double scale) {
  return m_impl->backend && m_impl->backend->DrawPicture(pixels, origin, scale);
}

// The backend is asked for its painter on each call, and a null painter also drops the cached
// context. Otherwise the first context made is reused with the size it got then, clipped to the
// page rectangle. The job owns the result, so callers must not keep it past EndDoc or AbortDoc.
DC* PrintJob::GetPageDC() {
  QSize size;
  QPainter* painter = m_impl->backend ? m_impl->backend->PagePainter(&size) : nullptr;
  if (painter == nullptr) {
    m_impl->pageDC.reset();
    return nullptr;
  }
  if (!m_impl->pageDC) m_impl->pageDC = detail::MakePainterDC(painter, QRegion(QRect(QPoint(0, 0), size)), size);
  return m_impl->pageDC.get();
}

bool PrintJob::EndPage() { return m_impl->backend && m_impl->backend->EndPage(); }
bool PrintJob::EndDoc() {
  // The context goes before the backend ends the document, while the painter beneath it still
  // exists.
  m_impl->pageDC.reset();
  return m_impl->backend && m_impl->backend->EndDoc();
}
void PrintJob::AbortDoc() {
  m_impl->pageDC.reset();
  if (m_impl->backend) m_impl->backend->AbortDoc();
}

Size GetScreenLogPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {96, 96};
  // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 becomes 96, where the cast
  // alone would give 95.
  return {static_cast<int>(screen->logicalDotsPerInchX() + 0.5), static_cast<int>(screen->logicalDotsPerInchY() + 0.5)};
}

std::string SetPrintToFile(const std::string& path) {
  std::string previous = PrintFile();
  PrintFile() = path;
  return previous;
}

void SetNoPrinterForTests(bool none) { g_noPrinter = none; }

}  // namespace ui
