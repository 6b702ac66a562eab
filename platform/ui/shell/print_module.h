#pragma once
// The interface between the window layer and its "print" module, a shared object loaded at the
// first print job: Qt's print support (and the printer libraries it loads) serves only projects
// that print.

#include <string>

#include "platform/base/types.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/print.h"

class QPainter;
class QSize;
class QWidget;

namespace ui {

// One print job over a printer of the print support (print.h says what each step does).
class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  // `file`: print into this PDF file instead (a printer then always exists); `noPrinter`: the
  // machine has none; `showDialog`: ask the user over `parent` (never without a display).
  virtual PrintJob::Choice Prepare(QWidget* parent, bool showDialog, const std::string& file, bool noPrinter) = 0;
  virtual PrinterPage GetPage() const = 0;
  virtual bool StartDoc(const std::string& name) = 0;
  virtual bool StartPage() = 0;
  virtual bool DrawPicture(const PixelView& pixels, Point origin, double scale) = 0;
  // The painter over the printer while a document is started (null otherwise), and the page's
  // size in device pixels: the window layer makes its drawing context over it.
  virtual QPainter* PagePainter(QSize* deviceSize) = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

using MakePrintBackendFn = PrintBackend* (*)();
inline constexpr const char* kPrintModule = "print";
inline constexpr const char* kPrintEntry = "lvx_make_print_backend";

}  // namespace ui
