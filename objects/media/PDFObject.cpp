/*
 * Shows a PDF in a viewer window laid over the object's rectangle and keeps that window in step
 * with the stored settings. Draw makes the viewer through CreateViewer, which hands it the stored
 * settings, and later draws only move and repaint it; when no window can be made, a broken-link
 * picture is painted instead. Changed settings go through ApplySetting, which stores before it
 * sends, while run-time operations go through OnViewer, which needs a live window.
 * ReleaseResources drops the window and its control id but keeps the settings, so the next draw
 * can rebuild the view.
 */
#include "objects/media/PDFObject.h"

#include "objects/base/ControlEvents.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexPDFObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// A negative amount grows the rectangle, which Draw uses to undo the frame's inset: 1,1,399,299 by
// -1 gives 0,0,400,300.
Rect Deflated(Rect r, int by) {
  r.left += by;
  r.top += by;
  r.right -= by;
  r.bottom -= by;
  return r;
}
}  // namespace

ObjectKind DescribePDFKind() {
  return DescribeKindClass<CLumivexPDFObject>(
      WindowedKind(kKindPDF, kRoleFlagsReachWindow | kRoleTakesFocus | kRoleOwnHitTest, {7000, 7199, false}));
}

// The direction is inverted on the way: the viewer reports "backward", the call is given
// "forward".
void CPdfViewerCtrl::OnTabOut(bool backward) {
  if (m_pOwner != nullptr) TabToNextObject(*m_pOwner, !backward);
}

CLumivexPDFObject::CLumivexPDFObject() {
  m_kind = kKindPDF;
  m_rect = Rect{0, 0, 400, 300};
}

CLumivexPDFObject::~CLumivexPDFObject() { ReleaseResources(); }

void CLumivexPDFObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  using lvx::record::Byte;
  lvx::record::IoVersion(ar);
  // The same call reads and writes, so the order of the fields is the record's layout and must not
  // change. The three switches are ints in memory and pass through Byte.
  lvx::record::IoFields(ar, m_file, Byte{m_showScrollbars}, Byte{m_showToolbar}, Byte{m_showBorder}, m_layout,
                        m_pageMode, m_view, m_viewOffset);
}

Rect CLumivexPDFObject::GetViewerRect() const { return m_showBorder ? Deflated(m_rect, 1) : m_rect; }

ui::Window* CLumivexPDFObject::GetControlWnd(bool onlyIfValid) {
  // With the flag set, a viewer whose window is gone counts as none; without it the caller can get
  // such a viewer.
  if (onlyIfValid && !IsControlValid()) return nullptr;
  return m_viewer.get();
}

void CLumivexPDFObject::DrawBorder(ui::DC* dc, const Rect& rect) {
  if (dc == nullptr) return;
  // The pen, brush and background set below are undone by RestoreDC, so the page's own drawing
  // state survives.
  const int saved = dc->SaveDC();
  dc->SetBkMode(OPAQUE);
  dc->SetBkColor(RGB(255, 255, 255));
  dc->SetPen(ui::PenStyle::Solid, 1, ui::GetSysColor(COLOR_WINDOWFRAME));
  // Without a brush only the outline is drawn and the inside of the frame keeps its pixels.
  dc->SetNullBrush();
  dc->Rectangle(rect);
  dc->RestoreDC(saved);
}

void CLumivexPDFObject::Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip*, int) {
  if (!m_visible) return;
  // A new viewer is made at the right place and draws its own frame, so this draw ends there.
  if (!IsControlValid()) {
    CreateViewer(pPageWnd, pDC);
    return;
  }
  Rect now = m_viewer->GetRectInParent();
  // The viewer's place is grown back by the frame's pixel so that it compares with the object's
  // rectangle; otherwise a framed viewer would look displaced at every draw.
  if (m_showBorder) now = Deflated(now, -1);
  if (now != m_rect) m_viewer->MoveWindow(GetViewerRect(), false);
  m_viewer->Invalidate();
  if (m_showBorder) DrawBorder(pDC, m_rect);
}

void CLumivexPDFObject::CreateViewer(ui::Window* pageWnd, ui::DC* dc) {
  // A viewer whose window is gone is made anew.
  if (m_viewer) ReleaseResources();
  // A missing or dead page window makes no viewer and leads to the broken-link picture below.
  const bool parentLive = pageWnd != nullptr && pageWnd->IsWindow();
  if (parentLive) {
    m_controlId = AllocateControlId(ControlHost(), GetKind());
    if (m_showBorder) DrawBorder(dc, m_rect);
    lvx::media::PdfViewStyle style;
    style.showToolbar = m_showToolbar != 0;
    style.showScrollbars = m_showScrollbars != 0;
    style.visible = m_visible;
    style.disabled = !m_enabled;
    auto viewer = std::make_unique<CPdfViewerCtrl>(this);
    if (CreateViewerWindow(*viewer, pageWnd, GetViewerRect(), m_controlId, style)) {
      // The object takes the viewer only once its window exists. A failed one dies with the local
      // pointer, so the next draw tries again.
      m_viewer = std::move(viewer);
      // A document the viewer refuses to load is set as its source instead, and the viewer is kept
      // either way.
      if (!m_viewer->LoadFile(m_file)) m_viewer->SetSrc(m_file);
      m_viewer->SetShowScrollbars(m_showScrollbars != 0);
      m_viewer->SetShowToolbar(m_showToolbar != 0);
      m_viewer->SetLayoutMode(m_layout);
      m_viewer->SetPageMode(m_pageMode);
      // A view the viewer refuses does not undo its creation, so the code is dropped.
      int ignored = 0;
      ApplyView(ignored);
      m_viewer->SetFocus();
      return;
    }
    // No viewer: the id goes back at once, so failed draws never drain the pool.
    ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  }
  if (dc == nullptr) return;
  IObjectProjectHost* project = ProjectHost();
  CKTBrokenLinkPainter painter;
  painter.SetObject(kKindPDF, &m_rect, project ? project->ResolveProjectPath(m_file) : m_file);
  painter.Paint(dc);
}

void CLumivexPDFObject::ReleaseResources() {
  // The control id is held only along with a viewer, so without one there is nothing to give back
  // and a second call does nothing.
  if (!m_viewer) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  if (m_viewer->IsWindow()) {
    // The document is taken out while the window still exists.
    m_viewer->SetSrc("");
    m_viewer->DestroyWindow();
  }
  m_viewer.reset();
}

void CLumivexPDFObject::OnParentResize(int newWidth, int newHeight) {
  // The base call changes the rectangle, so the old one is kept to see whether the viewer has to
  // move.
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != old && IsControlValid()) m_viewer->MoveWindow(GetViewerRect(), true);
}

// ---- settings ----

namespace {
// The shared rule of the setters with an apply flag.
template <typename T, typename Apply>
bool ApplySetting(T& stored, const T& value, int& result, bool apply, bool hasViewer, Apply send) {
  result = 0;
  if (stored == value) return false;
  // The value is stored before the viewer is asked, so it stays even when the viewer is missing or
  // refuses; the next CreateViewer applies it.
  stored = value;
  if (!apply) return true;
  if (!hasViewer) {
    result = kPdfNoViewer;
    return false;
  }
  if (!send()) {
    result = kPdfViewerFailed;
    return false;
  }
  return true;
}
}  // namespace

bool CLumivexPDFObject::SetShowScrollbars(bool show, int& result, bool apply) {
  return ApplySetting(m_showScrollbars, show ? 1 : 0, result, apply, IsControlValid(),
                      [&] { return m_viewer->SetShowScrollbars(show); });
}

bool CLumivexPDFObject::SetShowToolbar(bool show, int& result, bool apply) {
  return ApplySetting(m_showToolbar, show ? 1 : 0, result, apply, IsControlValid(),
                      [&] { return m_viewer->SetShowToolbar(show); });
}

bool CLumivexPDFObject::SetShowBorder(bool show, int& result, bool apply) {
  // The frame changes the viewer's rectangle, so the window is released rather than adjusted, and
  // this step cannot fail. The next draw makes a viewer that starts from the stored view.
  return ApplySetting(m_showBorder, show ? 1 : 0, result, apply, IsControlValid(), [&] {
    ReleaseResources();
    return true;
  });
}

bool CLumivexPDFObject::SetLayout(const std::string& layout, int& result, bool apply) {
  return ApplySetting(m_layout, layout, result, apply, IsControlValid(),
                      [&] { return m_viewer->SetLayoutMode(layout); });
}

bool CLumivexPDFObject::SetPageMode(const std::string& mode, int& result, bool apply) {
  return ApplySetting(m_pageMode, mode, result, apply, IsControlValid(),
                      [&] { return m_viewer->SetPageMode(mode); });
}

bool CLumivexPDFObject::LoadFile(const std::string& path, int& result, bool apply) {
  result = 0;
  if (m_file == path) return false;
  if (apply && IsControlValid()) {
    // A document the viewer refuses leaves the object as it was: the viewer keeps showing what it
    // showed (its source is not set to the refused file, which would only empty it), the path
    // stays the one shown, and the same load is tried, and refused, again.
    if (!m_viewer->LoadFile(path)) {
      result = kPdfViewerFailed;
      return false;
    }
    m_file = path;
    return true;
  }
  // Without a live viewer the path is stored for CreateViewer. An applied load before the first
  // draw thus answers false with kPdfNoViewer, yet that draw shows the new file.
  m_file = path;
  if (!apply) return true;
  result = kPdfNoViewer;
  return false;
}

bool CLumivexPDFObject::SetView(const std::string& view) {
  if (view == m_view) return false;
  m_view = view;
  return true;
}

bool CLumivexPDFObject::SetViewOffset(int offset) {
  if (offset == m_viewOffset) return false;
  m_viewOffset = offset;
  return true;
}

// ---- operations ----

template <typename Call>
bool CLumivexPDFObject::OnViewer(int& result, Call call) {
  // The call runs only past this check, which is why the lambdas below use m_viewer without
  // testing it.
  if (!IsControlValid()) {
    result = kPdfNoViewer;
    return false;
  }
  result = call() ? 0 : kPdfViewerFailed;
  return result == 0;
}

bool CLumivexPDFObject::ApplyView(int& result) {
  return OnViewer(result, [&] {
    // The stored offset plays no part in this view.
    if (m_view == "ActualSize") return m_viewer->SetZoom(100.0);
    return m_viewer->SetViewScroll(m_view, static_cast<double>(m_viewOffset));
  });
}

// An unknown type passes through the viewer call as a success, which leaves result 0, and the
// range check then turns the answer to false. Type 6 gives false with 0 on a live viewer, but
// kPdfNoViewer without one.
bool CLumivexPDFObject::Navigate(int type, int& result) {
  return OnViewer(result,
                  [&] {
                    switch (type) {
                      case kFirstPage:
                        return m_viewer->GotoFirstPage();
                      case kLastPage:
                        return m_viewer->GotoLastPage();
                      case kNextPage:
                        return m_viewer->GotoNextPage();
                      case kPreviousPage:
                        return m_viewer->GotoPreviousPage();
                      case kForwardStack:
                        return m_viewer->GoForwardStack();
                      case kBackwardStack:
                        return m_viewer->GoBackwardStack();
                      default:
                        return true;  // nothing to do, and nothing failed
                    }
                  }) &&
         type >= kFirstPage && type <= kBackwardStack;
}

bool CLumivexPDFObject::GoToPage(int page, int& result) {
  return OnViewer(result, [&] { return m_viewer->SetCurrentPage(page); });
}

bool CLumivexPDFObject::SetZoomScroll(double percent, double left, double top, int& result) {
  return OnViewer(result, [&] { return m_viewer->SetZoomScroll(percent, left, top); });
}

bool CLumivexPDFObject::PrintWithDialog(int& result) {
  return OnViewer(result, [&] { return m_viewer->PrintWithDialog(); });
}

bool CLumivexPDFObject::Print(int from, int to, bool shrinkToFit, int& result) {
  return OnViewer(result, [&] {
    // When every page is printed, from is ignored.
    return to == -1 ? m_viewer->PrintAllPages(shrinkToFit) : m_viewer->PrintPageRange(from, to, shrinkToFit);
  });
}

bool CLumivexPDFObject::SetNamedDest(const std::string& destination, int& result) {
  return OnViewer(result, [&] { return m_viewer->SetNamedDest(destination); });
}
