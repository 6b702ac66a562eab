#pragma once
// The interface between the platform's PDF document and view and the "pdf" module, a shared
// object loaded at the first use that carries poppler: a project without PDF documents never maps
// it. Only virtual calls cross: the module needs no symbol of the executable.

#include <QImage>
#include <QSizeF>

#include <functional>
#include <string>

#include "platform/media/pdf_view.h"

class QWidget;

namespace lvx::media {

// A document without a view.
class PdfDocumentBackend {
 public:
  virtual ~PdfDocumentBackend() = default;
  // Replaces the document (an empty path only closes it). Bounded in time: a load that has not
  // ended by the module's deadline is given up as kDamaged.
  virtual PdfError Load(const std::string& path) = 0;
  virtual int PageCount() = 0;
  // In points (1/72 inch); empty outside the document.
  virtual QSizeF PageSize(int page) = 0;
  // The page on white at `dpi`, in 32-bit pixels; null outside the document or when too large.
  virtual QImage Render(int page, double dpi) = 0;
};

// What the view tells the platform side, on the UI thread.
struct PdfViewEvents {
  std::function<void(bool backward)> tab;  // Tab or Shift+Tab in the view
  std::function<void()> print;             // the toolbar's print button
};

// The viewer: a widget with its toolbar, side panel and scroll bars. Pages are numbered from 0
// here; the platform side counts from 1.
class PdfViewBackend {
 public:
  virtual ~PdfViewBackend() = default;
  // The viewer's widget (a QObject: retiring it deletes the backend).
  virtual QWidget* Widget() = 0;
  virtual void SetEvents(const PdfViewEvents* events) = 0;

  // Shows the document of `path` (an empty path unloads). One that cannot be read leaves the
  // viewer as it was with keepOnFailure, else empty.
  virtual PdfError Load(const std::string& path, bool keepOnFailure) = 0;
  virtual PdfDocumentBackend& Document() = 0;

  virtual void SetShowToolbar(bool show) = 0;
  virtual void SetShowScrollbars(bool show) = 0;
  // False for a name the viewer does not know; the setting is then kept.
  virtual bool SetLayoutMode(const std::string& mode) = 0;
  virtual bool SetPageMode(const std::string& mode) = 0;
  virtual bool SetViewMode(const std::string& mode, double offset) = 0;
  virtual void SetZoom(double percent) = 0;
  virtual void SetZoomScroll(double percent, double left, double top) = 0;

  virtual void GoToPage(int page) = 0;  // ignored outside the document
  virtual void NextPage() = 0;
  virtual void PreviousPage() = 0;
  virtual bool GoBack() = 0;     // false when the history has no earlier place
  virtual bool GoForward() = 0;  // false when it has no later one
  // Shows the document's named destination (a jump, kept in the history); false for a name the
  // document does not have.
  virtual bool GoToNamedDest(const std::string& name) = 0;

  virtual int CurrentPage() = 0;  // -1 without a document
  virtual double ZoomPercent() = 0;
  // The point of the current page (points from its top-left corner) at the view's top-left.
  virtual QPointF ScrollPoint() = 0;
  virtual bool ToolbarShown() = 0;
  virtual bool ScrollbarsShown() = 0;
  virtual std::string LayoutMode() = 0;
  virtual std::string PageMode() = 0;
  virtual std::string ViewMode() = 0;
};

using MakePdfDocumentFn = PdfDocumentBackend* (*)();
using MakePdfViewFn = PdfViewBackend* (*)(QWidget* host);
inline constexpr const char* kPdfModule = "pdf";
inline constexpr const char* kPdfDocumentEntry = "lvx_make_pdf_document";
inline constexpr const char* kPdfViewEntry = "lvx_make_pdf_view";
// Tests: the load deadline in milliseconds (0 keeps it) and whether loads wait before reading.
using PdfLoadsForTestsFn = void (*)(int deadlineMs, bool hold);
inline constexpr const char* kPdfLoadsForTestsEntry = "lvx_pdf_loads_for_tests";
// Tests: how many loads still run on their own threads, given up or not.
using PdfLoadsRunningFn = int (*)();
inline constexpr const char* kPdfLoadsRunningEntry = "lvx_pdf_loads_running";
// Tests: how many page pictures the viewers drew.
using PdfViewerPagesDrawnFn = int (*)();
inline constexpr const char* kPdfViewerPagesDrawnEntry = "lvx_pdf_viewer_pages_drawn";

}  // namespace lvx::media
