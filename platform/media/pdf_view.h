#pragma once
// PDF documents: a document read for its pages (count, sizes, pictures at a resolution) and a
// viewer window with a toolbar, a side panel, scroll bars, page layouts, views and zoom, a
// history of places, and printing through the window layer's print jobs.
//
// The reader (poppler) lives in the "pdf" module (lib/lumivex/liblvxmod_pdf.so), loaded at the
// first document or viewer: a run that shows no PDF never maps it. A missing module makes every
// document fail with kModuleMissing and every viewer fail to be created. Files come from outside:
// a load that has not ended after a second and a half is given up as kDamaged (the reader goes on
// alone and frees what it read), and a page tree that does not give every page it counts (one that
// lists itself, a count past its objects) is damaged too.
//
// Page numbers count from 1. The viewer's text settings take the names the project stores:
//   layouts  "SinglePage" (one page at a time), "OneColumn" (pages one under the other),
//            "TwoColumnLeft" / "TwoColumnRight" (two pages side by side, the first page on the
//            left / alone on the right), "TwoPageLeft" / "TwoPageRight" (one such pair at a time),
//            "DontCare" (as "SinglePage");
//   pages    "none" (the document alone), "bookmarks" (its outline beside it), "thumbs" (small
//            pictures of its pages beside it);
//   views    "Fit" (the page in the window), "FitH" (the page's width; the offset is how far down
//            the page the window starts, in points), "FitV" (the page's height; the offset is
//            how far across), and "FitB", "FitBH", "FitBV" as those three.
// Names are matched exactly; one the viewer does not know is refused and changes nothing.

#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/image/bitmap.h"
#include "platform/ui/windows/window.h"

namespace lvx::media {

enum class PdfError {
  kNone,
  kModuleMissing,  // the "pdf" module (or poppler beneath it) is not installed
  kNotFound,       // no such file, or not a file
  kDamaged,        // not a PDF, one that cannot be read, or one whose load ran past the deadline
  kPassword,       // the document is locked by a password
  kOther,
};

struct PdfPageSize {
  double width = 0;  // points
  double height = 0;
};

// A place on a page, in points from its top-left corner.
struct PdfPoint {
  double x = 0;
  double y = 0;
};

// A document read for its pages, without a window.
class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Whether the module loads (loads it).
  static bool IsAvailable();
  // Tests: the load deadline in milliseconds (0 keeps it), and whether loads wait before they
  // read until released (so that a test reaches the deadline without a hostile file).
  static void SetLoadsForTests(int deadlineMs, bool hold);
  // Tests: the loads still running on their own threads (a given-up load ends at its next check).
  static int LoadsRunningForTests();

  bool Open(const std::string& path);
  void Close();
  PdfError GetError() const { return m_error; }
  int GetPageCount() const;
  PdfPageSize GetPageSize(int page) const;  // zero outside the document
  // The page on white at `dpi` (pixels per inch); empty outside the document, for a resolution
  // of 0 or less, or for a picture above 400 million pixels.
  lvx::image::Bitmap RenderPage(int page, double dpi) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  PdfError m_error = PdfError::kNone;
};

struct PdfViewStyle {
  bool showToolbar = true;
  bool showScrollbars = true;
  bool visible = true;
  bool disabled = false;
};

// The viewer as a child window. Every operation answers false where the viewer reports a
// failure (the caller's "the control raised an error"); on a viewer without a document the
// navigation does nothing and succeeds.
class PdfView : public ui::Window {
 public:
  PdfView();
  ~PdfView() override;

  // Tests: how many page pictures the viewers of the process drew (a page is drawn once for a
  // size and kept).
  static int PagesDrawnForTests();

  // Creates the viewer over `rect` of the parent. False (no window) without the module.
  bool Create(ui::Window* parent, const lvx::base::Rect& rect, int controlId, const PdfViewStyle& style);

  // Opens the document; false when it cannot be read (the viewer then keeps what it showed).
  bool LoadFile(const std::string& path);
  // Shows the document; an empty path unloads it. False when it cannot be read (the viewer is
  // then empty).
  bool SetSrc(const std::string& path);
  PdfError GetError() const { return m_error; }
  std::string GetSrc() const { return m_src; }

  bool SetShowToolbar(bool show);
  bool SetShowScrollbars(bool show);
  bool SetLayoutMode(const std::string& mode);
  bool SetPageMode(const std::string& mode);
  // The view and its offset (see above).
  bool SetViewScroll(const std::string& view, double offset);
  // Zoom in percent (a value of 0 or less, or not a number, is refused).
  bool SetZoom(double percent);
  // Zoom, then the point (left, top) of the current page, in points, at the window's top-left.
  bool SetZoomScroll(double percent, double left, double top);

  bool GotoFirstPage();
  bool GotoLastPage();
  bool GotoNextPage();
  bool GotoPreviousPage();
  bool SetCurrentPage(int page);  // a page outside the document changes nothing
  bool GoForwardStack();          // places left by a jump; nothing when there is none
  bool GoBackwardStack();
  // Shows the document's named destination; false for a name it does not have.
  bool SetNamedDest(const std::string& name);

  // Printing through ui::PrintJob: the print dialog (where a display is), or the default printer.
  // `first`/`last` count from 1 and are kept inside the document; shrinkToFit scales a page down
  // to the printable area (pages are never enlarged); without it pages print at their size, cut
  // at the area's edges. False when nothing could be printed (no document, no printer, refused).
  bool PrintWithDialog();
  bool PrintAllPages(bool shrinkToFit);
  bool PrintPageRange(int first, int last, bool shrinkToFit);

  // What the viewer shows.
  bool HasDocument() const;
  int GetPageCount() const;
  int GetCurrentPage() const;       // 0 without a document
  double GetZoom() const;           // percent
  PdfPoint GetScrollPoint() const;  // the current page's point at the window's top-left
  bool IsToolbarShown() const;
  bool AreScrollbarsShown() const;
  std::string GetLayoutMode() const;
  std::string GetPageMode() const;
  std::string GetViewMode() const;

 protected:
  // Tab (forward) or Shift+Tab in the viewer: the focus leaves it (the default does nothing).
  virtual void OnTabOut(bool backward) {}
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  struct Impl;
  bool Print(bool dialog, int first, int last, bool shrink);
  std::unique_ptr<Impl> m_impl;
  PdfError m_error = PdfError::kNone;
  std::string m_src;
};

}  // namespace lvx::media
