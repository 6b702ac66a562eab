#pragma once
// Print jobs: a printer chosen through the print dialog (where a display is) or the default
// printer, one document of pages, pictures put on the page at a position and scale in device
// pixels. Every job starts from landscape orientation on letter paper.

#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/ui/paint/dc.h"

namespace ui {

class Window;

// The printable area of the chosen printer in device pixels and its resolution.
struct PrinterPage {
  int horzRes = 0;
  int vertRes = 0;
  int logPixelsX = 0;
  int logPixelsY = 0;
};

class PrintJob {
 public:
  enum class Choice { Ready, NoPrinter, Cancelled };

  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Chooses the printer. showDialog: the print dialog, confirmed by the user, where a display
  // is (without one the default printer is used as if it were confirmed); else the default
  // printer at once.
  Choice Prepare(Window* parent, bool showDialog);
  PrinterPage GetPage() const;

  bool StartDoc(const std::string& name);
  bool StartPage();
  // Puts the picture on the page: its pixel (0, 0) at `origin`, each pixel `scale` device
  // pixels wide and high; what falls outside the printable area is cut.
  bool DrawPicture(const PixelView& pixels, Point origin, double scale);
  // Drawing onto the current page in device pixels (0, 0 the printable area's top left), from
  // StartDoc to EndDoc; null outside a document.
  DC* GetPageDC();
  bool EndPage();
  bool EndDoc();
  void AbortDoc();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The screen's resolution in pixels per inch (what window pictures are measured in).
Size GetScreenLogPixels();

// Unattended runs and tests: the "printer" is a PDF file at the path (a printer then always
// exists); empty: real printers. Returns the previous path.
std::string SetPrintToFile(const std::string& path);
// Tests: a run whose machine has no printer at all.
void SetNoPrinterForTests(bool none);

}  // namespace ui
