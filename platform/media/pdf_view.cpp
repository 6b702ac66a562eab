/*
 * Forwards a viewer window to a backend object that the "pdf" module makes through a looked-up
 * entry function. Create() sets the backend pointer and teardown clears it, so outside that span
 * the operations answer false and the getters 0 or empty. Callers count pages from 1 and the
 * backend from 0; the shift happens here. Loads update the error and source path kept on this
 * side, and printing renders from the backend's document, not from the screen.
 */
#include "platform/media/pdf_view.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/media/pdf_module.h"
#include "platform/media/print_pages.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/shell/print.h"

namespace lvx::media {

// ---- PdfView ----

struct PdfView::Impl {
  PdfViewBackend* backend = nullptr;  // the viewer widget's; deleted with it
  // The backend is given this struct's address, so both teardown paths pass it null before the
  // struct can go away.
  PdfViewEvents events;
};

PdfView::PdfView() : m_impl(std::make_unique<Impl>()) {}

// Repeats OnDestroy()'s teardown, because a virtual call made from the base destructor no longer
// reaches this class. The nulled pointer keeps the work from running twice.
PdfView::~PdfView() {
  if (m_impl->backend) {
    // The callbacks capture `this`, so they are unhooked first. Retiring the widget deletes the
    // backend, which must not be touched afterwards.
    m_impl->backend->SetEvents(nullptr);
    ui::detail::RetireControl(m_impl->backend->Widget());
    m_impl->backend = nullptr;
  }
}

int PdfView::PagesDrawnForTests() {
  auto drawn = reinterpret_cast<PdfViewerPagesDrawnFn>(lvx::base::ModuleSymbol(kPdfModule, kPdfViewerPagesDrawnEntry));
  return drawn ? drawn() : 0;
}

bool PdfView::Create(ui::Window* parent, const lvx::base::Rect& rect, int controlId,
                     const PdfViewStyle& style) {
  // Looked up before the window is made, so a missing module leaves no window behind.
  auto make = reinterpret_cast<MakePdfViewFn>(lvx::base::ModuleSymbol(kPdfModule, kPdfViewEntry));
  if (make == nullptr) {
    m_error = PdfError::kModuleMissing;
    return false;
  }
  std::uint32_t styles = ui::WS_TabStop;
  if (style.visible) styles |= ui::WS_Visible;
  if (!CreateChild(parent, rect, controlId, styles)) return false;
  QWidget* host = ui::detail::WidgetOf(this);
  m_impl->backend = make(host);
  if (m_impl->backend == nullptr) {
    // Takes back the child window just created; with the backend still null, OnDestroy() has
    // nothing to retire.
    DestroyWindow();
    return false;
  }
  m_impl->events.tab = [this](bool backward) { OnTabOut(backward); };
  // The toolbar's print button asks as the print command does, with the dialog.
  m_impl->events.print = [this] { PrintWithDialog(); };
  m_impl->backend->SetEvents(&m_impl->events);
  ui::detail::EmbedControl(host, m_impl->backend->Widget());
  m_impl->backend->SetShowToolbar(style.showToolbar);
  m_impl->backend->SetShowScrollbars(style.showScrollbars);
  if (style.disabled) EnableWindow(false);
  return true;
}

// The viewer's widget fills the whole window. A size that comes while there is no backend is
// dropped.
void PdfView::OnSize(ui::UINT, int cx, int cy) {
  if (m_impl->backend) m_impl->backend->Widget()->setGeometry(0, 0, cx, cy);
}

void PdfView::OnDestroy() {
  if (!m_impl->backend) return;
  m_impl->backend->SetEvents(nullptr);
  ui::detail::RetireControl(m_impl->backend->Widget());
  m_impl->backend = nullptr;
}

// On failure m_src keeps the earlier path, matching the document the viewer still shows; only
// m_error tells of the failed one.
bool PdfView::LoadFile(const std::string& path) {
  if (!m_impl->backend) return false;
  m_error = m_impl->backend->Load(path, true);
  if (m_error != PdfError::kNone) return false;
  m_src = path;
  return true;
}

// Here a failed load empties the viewer, so m_src is cleared with it.
bool PdfView::SetSrc(const std::string& path) {
  if (!m_impl->backend) return false;
  m_error = m_impl->backend->Load(path, false);
  m_src = m_error == PdfError::kNone ? path : std::string();
  return m_error == PdfError::kNone;
}

bool PdfView::SetShowToolbar(bool show) {
  if (!m_impl->backend) return false;
  m_impl->backend->SetShowToolbar(show);
  return true;
}

bool PdfView::SetShowScrollbars(bool show) {
  if (!m_impl->backend) return false;
  m_impl->backend->SetShowScrollbars(show);
  return true;
}

bool PdfView::SetLayoutMode(const std::string& mode) {
  return m_impl->backend && m_impl->backend->SetLayoutMode(mode);
}
bool PdfView::SetPageMode(const std::string& mode) {
  return m_impl->backend && m_impl->backend->SetPageMode(mode);
}

// An infinite or NaN offset is refused before it reaches the backend, which judges the name.
bool PdfView::SetViewScroll(const std::string& view, double offset) {
  return m_impl->backend && std::isfinite(offset) && m_impl->backend->SetViewMode(view, offset);
}

bool PdfView::SetZoom(double percent) {
  // NaN compares false with `<= 0`, so the finiteness test is what stops it.
  if (!m_impl->backend || !std::isfinite(percent) || percent <= 0) return false;
  m_impl->backend->SetZoom(percent);
  return true;
}

bool PdfView::SetZoomScroll(double percent, double left, double top) {
  if (!m_impl->backend || !std::isfinite(percent) || percent <= 0 || !std::isfinite(left) ||
      !std::isfinite(top))
    return false;
  m_impl->backend->SetZoomScroll(percent, left, top);
  return true;
}

bool PdfView::GotoFirstPage() { return SetCurrentPage(1); }

// Without a document this asks for page 0, which SetCurrentPage() ignores while still answering
// true.
bool PdfView::GotoLastPage() { return SetCurrentPage(GetPageCount()); }

bool PdfView::GotoNextPage() {
  if (!m_impl->backend) return false;
  m_impl->backend->NextPage();
  return true;
}

bool PdfView::GotoPreviousPage() {
  if (!m_impl->backend) return false;
  m_impl->backend->PreviousPage();
  return true;
}

// In a 10-page document, page 10 becomes index 9, while 0 or 11 moves nothing; true only means
// that a viewer exists.
bool PdfView::SetCurrentPage(int page) {
  if (!m_impl->backend) return false;
  if (page >= 1 && page <= GetPageCount()) m_impl->backend->GoToPage(page - 1);
  return true;
}

// The backend's answer is dropped: having no later place in the history counts as success.
bool PdfView::GoForwardStack() {
  if (!m_impl->backend) return false;
  m_impl->backend->GoForward();
  return true;
}

bool PdfView::GoBackwardStack() {
  if (!m_impl->backend) return false;
  m_impl->backend->GoBack();
  return true;
}

bool PdfView::SetNamedDest(const std::string& name) {
  return m_impl->backend && m_impl->backend->GoToNamedDest(name);
}

bool PdfView::PrintWithDialog() { return Print(true, 1, GetPageCount(), true); }
bool PdfView::PrintAllPages(bool shrinkToFit) { return Print(false, 1, GetPageCount(), shrinkToFit); }
bool PdfView::PrintPageRange(int first, int last, bool shrinkToFit) {
  return Print(false, first, last, shrinkToFit);
}

bool PdfView::Print(bool dialog, int first, int last, bool shrink) {
  // An empty document must be turned away before the clamps, since std::clamp is undefined when
  // its upper bound is below its lower.
  const int count = GetPageCount();
  if (!m_impl->backend || count <= 0) return false;
  // With 10 pages, 0 to 99 becomes 1 to 10, and 12 to 15 becomes 10 to 10, printing the last page.
  // A reversed range such as 7 to 3 is refused.
  first = std::clamp(first, 1, count);
  last = std::clamp(last, 1, count);
  if (first > last) return false;
  ui::PrintJob job;
  if (job.Prepare(this, dialog) != ui::PrintJob::Choice::Ready) return false;
  const std::string name = m_src.empty() ? std::string("PDF") : std::string(lvx::base::NamePart(m_src));
  PdfDocumentBackend& doc = m_impl->backend->Document();
  // The lambda holds a reference to the backend's document, which must stay alive until the last
  // page is drawn.
  return PrintPages(job, name, first - 1, last - 1, shrink,
                    [&doc](int page, double dpi) { return doc.Render(page, dpi); });
}

bool PdfView::HasDocument() const { return GetPageCount() > 0; }
int PdfView::GetPageCount() const { return m_impl->backend ? m_impl->backend->Document().PageCount() : 0; }
// The backend's -1 for no document becomes 0.
int PdfView::GetCurrentPage() const { return m_impl->backend ? m_impl->backend->CurrentPage() + 1 : 0; }
double PdfView::GetZoom() const { return m_impl->backend ? m_impl->backend->ZoomPercent() : 0; }

PdfPoint PdfView::GetScrollPoint() const {
  if (!m_impl->backend) return {};
  const QPointF p = m_impl->backend->ScrollPoint();
  return PdfPoint{p.x(), p.y()};
}

bool PdfView::IsToolbarShown() const { return m_impl->backend && m_impl->backend->ToolbarShown(); }
bool PdfView::AreScrollbarsShown() const { return m_impl->backend && m_impl->backend->ScrollbarsShown(); }
std::string PdfView::GetLayoutMode() const {
  return m_impl->backend ? m_impl->backend->LayoutMode() : std::string();
}
std::string PdfView::GetPageMode() const {
  return m_impl->backend ? m_impl->backend->PageMode() : std::string();
}
std::string PdfView::GetViewMode() const {
  return m_impl->backend ? m_impl->backend->ViewMode() : std::string();
}

}  // namespace lvx::media
