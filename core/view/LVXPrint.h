#pragma once
// Printing of the current page and of dialog windows: one sheet per job, the window's picture
// scaled from screen to printer resolution, centred on the printable area, reduced when it does
// not fit and enlarged to fill the area when asked. The picture is what the window shows: the
// background and windowless objects, and the control windows drawn by themselves.

#include <string>

#include "platform/base/types.h"
#include "platform/ui/shell/print.h"

class CObjectContainer;
class CRuntimeDoc;
class CRuntimeView;
namespace ui {
class DC;
class ToolTip;
class Window;
}

// Where a source picture of w x h screen pixels lands on the printable area (device pixels):
// printed size pw x ph at (ox, oy). sx, sy: printer pixels per screen pixel.
struct CPrintPlacement {
  int pw = 0;
  int ph = 0;
  int ox = 0;
  int oy = 0;
  double scale = 1.0;
};
CPrintPlacement ComputePrintPlacement(int w, int h, double sx, double sy, int horzRes, int vertRes, bool fitToPage);

// One print job: printer choice, document, the page loop.
class CKTPrintBase {
 public:
  enum class Outcome { Printed, Cancelled, NoPrinter, Failed };
  virtual ~CKTPrintBase() = default;
  // Runs the job. Cancelled: the user closed the print dialog; NoPrinter: none to print on;
  // Failed: the job was aborted.
  Outcome Print();
  // The document name of every job (the application's title string).
  static constexpr const char* kDocName = "Runtime";

 protected:
  virtual ui::PrintJob::Choice OnPreparePrinting(ui::PrintJob& job) { return job.Prepare(nullptr, true); }
  virtual bool OnBeginPrinting(ui::PrintJob&) { return true; }
  virtual bool OnPrint(ui::PrintJob&) { return true; }
  virtual void OnEndPrinting(ui::PrintJob&) {}
};

// The current page of the page view.
class CLVXPrint : public CKTPrintBase {
 public:
  CLVXPrint(CRuntimeDoc* doc, CRuntimeView* view, bool showPrintDialog, bool fitToPage);
  double GetScale() const { return m_scale; }

 protected:
  ui::PrintJob::Choice OnPreparePrinting(ui::PrintJob& job) override;
  bool OnPrint(ui::PrintJob& job) override;
  // Prints `window` (its picture and its container's objects) with `source` the part of it
  // that counts as the page.
  bool PrintWindowPicture(ui::PrintJob& job, ui::Window& window, CObjectContainer& objects, ui::ToolTip* tips,
                          const lvx::base::Rect& source);

  CRuntimeDoc* m_doc;
  CRuntimeView* m_view;
  bool m_showPrintDialog;
  bool m_fitToPage;
  double m_scale = 1.0;
};

// A dialog window with its definition's objects; the visible dialog rectangle is the source.
class CLVXDialogPrint : public CLVXPrint {
 public:
  CLVXDialogPrint(ui::Window* dialogWindow, CObjectContainer* dialog, const lvx::base::Rect& visibleRect,
                  bool showPrintDialog, bool fitToPage);

 protected:
  bool OnPrint(ui::PrintJob& job) override;

 private:
  ui::Window* m_dialogWindow;
  CObjectContainer* m_dialog;
  lvx::base::Rect m_visibleRect;
};
