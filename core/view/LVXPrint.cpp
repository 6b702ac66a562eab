/*
 * Prints one sheet showing a window's picture. CKTPrintBase::Print drives the job and calls the
 * virtual steps in a fixed order; the derived classes choose the window, the object container and
 * the source rectangle, then share PrintWindowPicture. That method paints window and objects into
 * a memory surface and places it with the result of ComputePrintPlacement.
 */
#include "core/view/LVXPrint.h"

#include <algorithm>

#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "objects/base/ObjectContainer.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"

using lvx::base::Rect;

// Example: 800 x 600 at 6.25 gives 5000 x 3750. On an area of 4800 x 6600 that is too wide, the
// ratios are 0.96 and 1.76, and the smaller one makes it 4800 x 3600 at (0, 1500).
CPrintPlacement ComputePrintPlacement(int w, int h, double sx, double sy, int horzRes, int vertRes, bool fitToPage) {
  CPrintPlacement p;
  p.pw = static_cast<int>(w * sx);
  p.ph = static_cast<int>(h * sy);
  p.ox = (horzRes - p.pw) / 2;
  p.oy = (vertRes - p.ph) / 2;
  const bool tooLarge = p.pw > horzRes || p.ph > vertRes;
  const bool enlarge = fitToPage && (p.pw < horzRes || p.ph < vertRes);
  if (tooLarge || enlarge) {
    // A ratio whose divisor is 0 counts as 1.
    const double rx = p.pw != 0 ? static_cast<double>(horzRes) / p.pw : 1.0;
    const double ry = p.ph != 0 ? static_cast<double>(vertRes) / p.ph : 1.0;
    p.scale = std::min(rx, ry);
    p.pw = static_cast<int>((p.pw + 1) * p.scale);
    p.ph = static_cast<int>((p.ph + 1) * p.scale);
    p.ox = (horzRes - p.pw) / 2;
    p.oy = (vertRes - p.ph) / 2;
  }
  return p;
}

CKTPrintBase::Outcome CKTPrintBase::Print() {
  ui::PrintJob job;
  switch (OnPreparePrinting(job)) {
    case ui::PrintJob::Choice::Cancelled:
      return Outcome::Cancelled;
    case ui::PrintJob::Choice::NoPrinter:
      return Outcome::NoPrinter;
    case ui::PrintJob::Choice::Ready:
      break;
  }
  // No document is open until StartDoc succeeds, so this exit needs neither OnEndPrinting nor
  // AbortDoc.
  if (!job.StartDoc(kDocName)) return Outcome::Failed;
  OnBeginPrinting(job);
  // One page: the job prints without a page range.
  bool ended = job.StartPage();
  if (ended) {
    OnPrint(job);
    ended = job.EndPage();
  }
  OnEndPrinting(job);
  // EndDoc is tried only after the page has ended well. A failure in StartPage, EndPage or EndDoc
  // falls through to AbortDoc, and OnEndPrinting has run by then in each case.
  if (ended && job.EndDoc()) return Outcome::Printed;
  job.AbortDoc();
  return Outcome::Failed;
}

CLVXPrint::CLVXPrint(CRuntimeDoc* doc, CRuntimeView* view, bool showPrintDialog, bool fitToPage)
    : m_doc(doc), m_view(view), m_showPrintDialog(showPrintDialog), m_fitToPage(fitToPage) {}

ui::PrintJob::Choice CLVXPrint::OnPreparePrinting(ui::PrintJob& job) {
  return job.Prepare(m_view, m_showPrintDialog);
}

bool CLVXPrint::PrintWindowPicture(ui::PrintJob& job, ui::Window& window, CObjectContainer& objects,
                                   ui::ToolTip* tips, const Rect& source) {
  const ui::PrinterPage page = job.GetPage();
  const lvx::base::Size screen = ui::GetScreenLogPixels();
  // A printer at 600 pixels per inch and a screen at 96 give 6.25. A screen value of 0 gives 1
  // instead of a division by zero.
  const double sx = screen.cx > 0 ? static_cast<double>(page.logPixelsX) / screen.cx : 1.0;
  const double sy = screen.cy > 0 ? static_cast<double>(page.logPixelsY) / screen.cy : 1.0;
  const int w = source.Width();
  const int h = source.Height();
  const CPrintPlacement placement = ComputePrintPlacement(w, h, sx, sy, page.horzRes, page.vertRes, m_fitToPage);
  m_scale = placement.scale;
  // The ratios further down divide by w and h, so an empty source must leave here.
  if (w <= 0 || h <= 0) return false;

  // The window's picture: its own painting and its control windows, then the objects walked
  // first to last. Windowless objects draw themselves; windowed ones drew with their windows,
  // and one that has no window is passed over rather than ending the walk.
  const Rect outer = window.GetClientRect();
  // The surface has the size of the client area, but at least 1 x 1, so a collapsed window still
  // gives a valid surface.
  ui::DC surface(std::max(1, outer.Width()), std::max(1, outer.Height()));
  window.PrintWindow(surface);
  objects.ForEachObject([&](CLumivexBaseObject& object) {
    if (!object.IsVisible()) return true;
    const ObjectKind* kind = KindOf(object);
    if (kind != nullptr && kind->paintPass == ObjectPaintPass::kWindowless) object.Draw(&window, &surface, tips, 0);
    return true;
  });
  // The mapping is isotropic: the same factor both ways, the source's pixels onto the printed
  // area.
  const double factor = std::min(static_cast<double>(placement.pw) / w, static_cast<double>(placement.ph) / h);
  // Truncation can make the two ratios differ slightly; the smaller one keeps the source within
  // the printed size on both axes.
  return job.DrawPicture(surface.GetPixels(), {placement.ox, placement.oy}, factor);
}

bool CLVXPrint::OnPrint(ui::PrintJob& job) {
  if (m_doc == nullptr || m_view == nullptr || !m_view->IsWindow()) return false;
  CLumivexMenuPage* page = m_doc->GetCurrentPage();
  if (page == nullptr) return false;
  Rect source = m_view->GetVisiblePageRect();
  // In full-screen style the source takes the client's size instead of the page's: a 1024 x 768
  // page in a 1920 x 1080 window counts as 1920 x 1080.
  if (m_doc->GetProjectInfo().m_windowStyle == CLumivexProjectInfo::kStyleFullScreen) {
    const Rect client = m_view->GetClientRect();
    source.right = source.left + client.Width();
    source.bottom = source.top + client.Height();
  }
  return PrintWindowPicture(job, *m_view, *page, m_view->GetToolTip(), source);
}

// The base gets no document and no view, so the print dialog is prepared with a null window, and
// OnPrint has to be overridden to work from the dialog's own members.
CLVXDialogPrint::CLVXDialogPrint(ui::Window* dialogWindow, CObjectContainer* dialog, const Rect& visibleRect,
                                 bool showPrintDialog, bool fitToPage)
    : CLVXPrint(nullptr, nullptr, showPrintDialog, fitToPage),
      m_dialogWindow(dialogWindow),
      m_dialog(dialog),
      m_visibleRect(visibleRect) {}

bool CLVXDialogPrint::OnPrint(ui::PrintJob& job) {
  if (m_dialog == nullptr || m_dialogWindow == nullptr || !m_dialogWindow->IsWindow()) return false;
  return PrintWindowPicture(job, *m_dialogWindow, *m_dialog, nullptr, m_visibleRect);
}
