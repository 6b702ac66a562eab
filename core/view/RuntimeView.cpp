/*
 * Shows the current page in a child window and takes a run from start-up to its first page.
 * OnInitialUpdate runs the start-up steps in order, and the first paint fixes page size and
 * offset, then posts the message on which OnMessage has the document run its page-shown step.
 * Painting, printing and snapshots share m_offset and m_pageSize, so they place the page alike.
 * During a transition m_inTransition makes OnPaint show only the frame lent by RunPageTransition.
 */
#include "core/view/RuntimeView.h"

#include <algorithm>

#include "core/document/ContainerDisplay.h"
#include "core/document/PageTransition.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "platform/image/bitmap.h"
#include "platform/base/text.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/prompt.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

ContainerInputRules PageViewInput() {
  ContainerInputRules rules;
  rules.objects.kindHitRules = true;
  rules.objects.releaseOverBothBars = false;
  rules.objects.arrowWithoutFocus = false;
  rules.objects.repeatTimerId = IDT_SCROLLREPEAT;
  rules.objects.repeatPeriodMs = kScrollRepeatPeriodMs;
  rules.controlInputReachesObjects = true;
  rules.rightReleaseNamesThis = false;
  rules.keyEvent = nullptr;  // the main frame runs the page's "On Key"
  rules.radioArrowsMoveTheGroup = false;
  return rules;
}

// Dragging the window by the page: the styles without a caption, when the project allows it.
bool CanDragByPage(const CLumivexProjectInfo& info) {
  // Other styles, full screen among them, answer no even when m_dragByPage is set.
  const int style = info.m_windowStyle;
  return (style == CLumivexProjectInfo::kStyleBordered || style == CLumivexProjectInfo::kStyleBorderless ||
          style == CLumivexProjectInfo::kStyleMasked) &&
         info.m_dragByPage != 0;
}
}  // namespace

CRuntimeView::CRuntimeView(CRuntimeDoc& doc) : CContainerWnd(doc, PageViewInput()) {}

// The scroll capture is ended here as well as in OnDestroy, so it is also given up when the view
// is deleted without that hook having run.
CRuntimeView::~CRuntimeView() {
  EndScrollCapture();
}

bool CRuntimeView::Create(ui::Window* frame, const Rect& rect) {
  if (!CreateChild(frame, rect, 0xE900, ui::WS_Visible | ui::WS_ClipChildren)) return false;
  // The tooltip exists only after the window was created. ApplyToolTipStyle uses it without a
  // test, so Create must succeed before OnInitialUpdate is called.
  m_toolTip = std::make_unique<ui::ToolTip>(this);
  m_toolTip->SetTextProvider([this](int, Point p) { return GetToolTipTextFor(p); });
  return true;
}

void CRuntimeView::OnDestroy() { EndScrollCapture(); }

// ---- start-up ----

void CRuntimeView::ApplyToolTipStyle() { ApplyProjectToolTipStyle(*m_toolTip, m_doc.GetProjectInfo()); }

ui::ToolTipText CRuntimeView::GetToolTipTextFor(Point p) const {
  return ProjectToolTipText(m_doc.GetProjectInfo(), GetTooltipTextAt(p.x, p.y));
}

void CRuntimeView::OnInitialUpdate() {
  IStartupRole* startup = m_doc.Roles().startup.get();
  ui::Window* mainWindow = GetTopLevel();
  // The components check comes before the steps below because an abort must end the run before a
  // project script has started.
  if (!m_doc.IsPreviewMode()) {
    if (startup == nullptr) {
      if (!m_doc.GetDetectFile().m_technologies.empty())
        m_doc.NoteMissingRole("missing-components check", "the project's technologies are not checked");
    } else if (startup->RunMissingComponentsCheck(m_doc)) {
      // Aborted: no start-up, and the close runs no project events.
      if (IRuntimeWindows* windows = m_doc.GetWindows()) windows->SetMissingComponentsAborted(true);
      if (mainWindow) mainWindow->PostClose();
      return;
    }
  }
  m_doc.ApplyWindowMask(mainWindow);
  ApplyToolTipStyle();

  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  CLUAEngine& engine = m_doc.GetScriptEngine();
  // Set before the start-up scripts run, so they can already read the name of the first page.
  engine.SetGlobalString("_PageStart", info.m_firstPageName);
  // In this mode m_firstPageName is looked up as a dialog's name, not a page's.
  if (m_doc.GetRunMode() == 3) {
    // A dialog preview: the dialog alone, modal over the main window, then the run ends.
    if (CLumivexMenuDialog* dialog = m_doc.FindDialog(info.m_firstPageName)) {
      if (startup) startup->RunDialogPreview(m_doc, *dialog, mainWindow);
      else m_doc.NoteMissingRole("dialog preview", "the dialog is not shown");
    } else {
      ui::MessageBox(mainWindow, "Error showing dialog preview. Dialog not found.", info.m_title, MB_OK);
    }
    // The code goes on after a preview instead of returning; the exit flag set here stops it at
    // the next exit test, before intro, music and first page.
    if (mainWindow) mainWindow->PostClose();
    m_doc.SetExitRequested(true);
  }
  if (!m_doc.IsPreviewMode()) {
    // Comes before RunProjectStartup so that the Debug window and tracing are on when the start-up
    // scripts run.
    if (m_doc.GetProjectHeader().m_debug != 0 && m_doc.IsAuthoringRun())
      m_doc.RunScript("Debug.ShowWindow(true);\r\nDebug.SetTraceMode(true);\r\n", ChunkOwner::Named("Start Debug Mode"));
    m_doc.RunProjectStartup();
  }
  // An exit asked for, or a signal that interrupted "On Startup": no intro, no music, no page;
  // the signal's close road follows from the loop.
  if (m_doc.IsExitRequested() || engine.IsInterruptRequested()) return;

  const CIntroVideoSettings& intro = info.m_intro;
  // _ShowIntroVideo is read after the start-up scripts, so a script that sets it to false keeps
  // the intro from playing.
  if (intro.m_enabled && !intro.m_mediaFile.empty() && !m_doc.IsPreviewMode() &&
      engine.GetGlobalBoolean("_ShowIntroVideo")) {
    if (startup) startup->PlayIntroVideo(m_doc, *this);
    else m_doc.NoteMissingRole("intro player", "the project's intro does not play");
  }
  // A signal while the intro played has run the close road meanwhile.
  if (m_doc.IsExitRequested() || engine.IsInterruptRequested()) return;
  SetFocus();
  m_doc.PlayNextBackgroundTrack(true);
  // "On Startup" may have jumped elsewhere already.
  if (m_doc.GetCurrentPageIndex() == m_doc.GetStartPageIndex()) m_doc.JumpToPage(m_doc.GetStartPageIndex(), true);
}

// ---- painting ----

void CRuntimeView::UpdateScrollSizes() {
  CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  // Read before the full-screen branch overwrites these settings with the screen's size. Read
  // after it, the page's own size would be lost and the offset would come out as 0.
  m_pageSize = {info.GetPageWidth(), info.GetPageHeight()};
  m_offset = {};
  if (info.m_windowStyle == CLumivexProjectInfo::kStyleFullScreen) {
    const Rect screen = GetScreenRect();
    info.SetPageWidth(screen.Width());
    info.SetPageHeight(screen.Height());
    // On a screen smaller than the page the page starts at the corner, never above it.
    m_offset = {std::max(0, (screen.Width() - m_pageSize.cx) / 2), std::max(0, (screen.Height() - m_pageSize.cy) / 2)};
    // Each page gets the offset now, not just the current one, so later jumps need no shift. A
    // 1024 x 768 page on a 1920 x 1080 screen is moved by (448, 156).
    for (int i = 0; i < m_doc.GetPageCount(); ++i) m_doc.GetPage(i)->ApplyPageOffset(m_offset);
  }
  // Stretched page backgrounds are prepared at this size.
  m_doc.SetViewPageSize(m_pageSize);
  RebuildTooltips();
}

Rect CRuntimeView::GetVisiblePageRect() const {
  // The page from its offset on, cut to the client's size: a 1024 x 768 page at (448, 156) in a
  // 1920 x 1080 window gives the rectangle (448, 156) to (1472, 924).
  const Rect client = GetClientRect();
  return {m_offset.x, m_offset.y, m_offset.x + std::min(m_pageSize.cx, client.Width()),
          m_offset.y + std::min(m_pageSize.cy, client.Height())};
}

void CRuntimeView::RebuildTooltips() {
  if (m_doc.GetCurrentPage() == nullptr || !m_toolTip) return;
  m_router.RebuildTooltips(*m_toolTip, 1);
}

void CRuntimeView::OnPaint(ui::DC& dc) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  // RunPageTransition sets the flag before the first frame exists, so a paint in between draws
  // nothing and leaves the old picture alone.
  if (m_inTransition) {
    // Only the transition's frame shows meanwhile.
    if (m_transitionFrame != nullptr) {
      const Rect visible = GetVisiblePageRect();
      dc.DrawBitmap(Point{visible.left, visible.top}, *m_transitionFrame);
    }
    return;
  }
  if (page == nullptr) return;
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  Rect clip;
  dc.GetClipBox(clip);
  dc.SetBkColor(info.m_windowBackgroundColor);
  // Must come before pageRect is worked out, since it sets the m_offset and m_pageSize used there.
  if (m_firstPaint) UpdateScrollSizes();

  // Outside full screen the page follows the client area, whatever size the project settings give;
  // a full-screen page keeps its own size at the offset.
  Rect pageRect = GetClientRect();
  if (info.m_windowStyle == CLumivexProjectInfo::kStyleFullScreen) {
    pageRect = lvx::base::MakeRectWH(m_offset.x, m_offset.y, m_pageSize.cx, m_pageSize.cy);
  } else if (pageRect.GetSize() != m_pageSize) {
    // A new window size: stretched backgrounds are prepared again for it.
    m_pageSize = pageRect.GetSize();
    m_doc.SetViewPageSize(m_pageSize);
    for (int i = 0; i < m_doc.GetPageCount(); ++i) m_doc.GetPage(i)->InvalidateBackground();
  }
  // What the page does not cover (around a full-screen page) shows the window colour; a page
  // that covers the whole paint is not painted over twice.
  Rect covered;
  if (!covered.IntersectRect(clip, pageRect) || covered != clip)
    dc.FillSolidRect(clip, info.m_windowBackgroundColor);
  page->DrawBackground(dc, pageRect, m_offset);

  // While objects are being released or redrawing is switched off, only the background is drawn.
  if (!m_doc.IsReleasingObjects() && m_doc.IsRedrawEnabled())
    PaintContainerObjects(*page, dc, this, m_toolTip.get(), ObjectRedrawTest::kAskObject);

  // The flag is cleared before the message is posted, so this happens once per first paint.
  // Posting lets the paint return before OnMessage pumps messages, redraws and calls RunPageShown.
  if (m_firstPaint) {
    m_firstPaint = false;
    RebuildTooltips();
    PostMessage(WM_KT_PAGESHOWN, static_cast<ui::WPARAM>(m_doc.GetCurrentPageIndex()), 0);
  }
  // Reached only after a full page paint: the exits above for a transition and for a missing page
  // skip the callback.
  if (m_onPainted) m_onPainted();
}

void CRuntimeView::PrintClient(ui::DC& dc) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  Rect clip;
  if (page == nullptr || dc.GetClipBox(clip) == NULLREGION) return;
  // The same choice of rectangle as in OnPaint, but without updating m_pageSize or invalidating
  // backgrounds, so printing leaves the view's state as it was.
  const bool fullScreen = m_doc.GetProjectInfo().m_windowStyle == CLumivexProjectInfo::kStyleFullScreen;
  const Rect pageRect = fullScreen ? lvx::base::MakeRectWH(m_offset.x, m_offset.y, m_pageSize.cx, m_pageSize.cy)
                                   : GetClientRect();
  PrintContainerClient(*page, dc, this, m_toolTip.get(), pageRect, m_offset);
}

// ---- transitions ----

namespace {

// The rows of `part` out of a context's picture.
bool CopyPart(const ui::DC& dc, const Rect& part, lvx::image::Bitmap& image) {
  image.Reset(part.Width(), part.Height());
  const ui::PixelView pixels = dc.GetPixels();
  if (image.IsEmpty() || pixels.bits == nullptr) return false;
  // The copy below does no clipping, so a part that reaches even one pixel outside the picture is
  // refused as a whole.
  if (part.left < 0 || part.top < 0 || part.right > pixels.width || part.bottom > pixels.height) return false;
  for (int y = 0; y < part.Height(); ++y) {
    // The stride is multiplied in as bytes, hence the byte pointer; only then is the row read as
    // 32-bit pixels, from part.left up to but not including part.right.
    const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels.bits) +
                                                             static_cast<std::size_t>(part.top + y) * pixels.stride);
    std::copy(row + part.left, row + part.right, image.Row(y));
  }
  return true;
}

}  // namespace

bool CRuntimeView::SnapshotCurrentPage(lvx::image::Bitmap& image) {
  const Rect visible = GetVisiblePageRect();
  const Rect client = GetClientRect();
  if (!IsWindow() || client.IsRectEmpty()) return false;
  ui::DC screen(client.Width(), client.Height());
  // On failure the image still gets the visible size, but the false result tells the caller that
  // it holds no picture of the page.
  if (!PrintWindow(screen)) {
    image.Reset(visible.Width(), visible.Height());
    return false;
  }
  return CopyPart(screen, visible, image);
}

bool CRuntimeView::SnapshotNewPage(lvx::image::Bitmap& image, int pageIndex) {
  CLumivexMenuPage* page = m_doc.GetPage(pageIndex);
  const Rect client = GetClientRect();
  // The page is drawn by index and need not be the current one, so its picture can be taken before
  // the jump. A missing page, a missing window or an empty client area gives false.
  if (page == nullptr || !IsWindow() || client.IsRectEmpty()) return false;
  ui::DC dc(client.Width(), client.Height());
  const COLORREF background = m_doc.GetProjectInfo().m_windowBackgroundColor;
  dc.SetBkColor(background);
  // The whole client area is filled first, so parts the page does not paint show the window
  // colour.
  dc.FillSolidRect(client, background);
  // Windowed objects make their windows when drawn: they stay out of the picture.
  PrintContainerClient(*page, dc, this, m_toolTip.get(),
                       lvx::base::MakeRectWH(m_offset.x, m_offset.y, m_pageSize.cx, m_pageSize.cy), m_offset);
  return CopyPart(dc, GetVisiblePageRect(), image);
}

int CRuntimeView::RunPageTransition(const lvx::image::Bitmap& oldImage, const lvx::image::Bitmap& newImage,
                                    ITransitionEffect& effect, ITransitionClock* clock,
                                    const std::function<void()>& shown) {
  std::unique_ptr<ITransitionClock> display;
  // Without a clock from the caller a display clock is made; the local pointer keeps it alive
  // until the transition has ended.
  if (clock == nullptr) {
    display = MakeDisplayClock();
    clock = display.get();
  }
  m_inTransition = true;
  const int frames = PlayTransition(effect, oldImage, newImage, *clock, [&](const lvx::image::Bitmap& frame) {
    // A view gone meanwhile ends the transition.
    if (!IsWindow()) return false;
    // The frame is borrowed, not copied. RedrawNow has to paint it within this call, and the
    // pointer is cleared once PlayTransition returns, so a later paint cannot use an old frame.
    m_transitionFrame = &frame;
    RedrawNow();
    if (shown) shown();
    return true;
  });
  m_transitionFrame = nullptr;
  m_inTransition = false;
  return frames;
}

// ---- hit tests and cursors ----

bool CRuntimeView::HitTestObject(CLumivexBaseObject& object, int x, int y) const {
  return m_router.HitTestObject(object, Point{x, y});
}

CLumivexBaseObject* CRuntimeView::FindObjectAt(int x, int y) const { return ObjectAt(Point{x, y}); }

std::string CRuntimeView::GetTooltipTextAt(int x, int y) const {
  CLumivexBaseObject* object = FindObjectAt(x, y);
  // A spot without an object gives an empty text.
  return object ? object->GetTooltipText() : std::string();
}

void CRuntimeView::SetObjectCursor(int type) { CObjectInputRouter::SetObjectCursor(*this, type); }

// ---- the container window's hooks ----

CLumivexMenuPage* CRuntimeView::InputContainer() const { return m_doc.GetCurrentPage(); }

void CRuntimeView::OnBarePress(Point p) {
  if (!CanDragByPage(m_doc.GetProjectInfo())) return;
  // Saved before the cursor changes, because both the failed start below and EndBodyDrag put it
  // back.
  m_cursorBeforeDrag = GetCursor();
  SetCursor(ui::Cursor::SizeAll);
  BeginBodyDrag(p);
  // A window manager that moves the window itself ends the drag on its own.
  m_dragging = IsBodyDragging();
  if (!m_dragging) SetCursor(m_cursorBeforeDrag);
}

bool CRuntimeView::EndBodyDrag() {
  // False tells the caller that no drag was running, and nothing is touched in that case.
  if (!m_dragging) return false;
  // The capture is released only when this view holds it, so another window's capture stays in
  // place.
  if (GetCapture() == this) ReleaseCapture();
  SetCursor(m_cursorBeforeDrag);
  m_dragging = false;
  return true;
}

// ---- internal messages ----

ui::LRESULT CRuntimeView::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (HandlePostedObjectNotice(m_doc.GetCurrentPage(), message, wParam, lParam)) return 0;
  switch (message) {
    case WM_KT_PAGESHOWN:
      // Waiting messages are handled without input, and then the top window is redrawn, so the new
      // page is on screen before RunPageShown starts.
      if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
      if (ui::Window* top = GetTopLevel()) top->RedrawNow();
      RebuildTooltips();
      m_doc.RunPageShown(static_cast<int>(wParam));
      return 0;
    case WM_KT_PAGEJUMP: {
      const int index = static_cast<int>(wParam);
      // A jump to the page already shown is dropped, and so are all jumps in preview mode. A
      // non-zero lParam is passed on as true.
      if (!m_doc.IsPreviewMode() && index != m_doc.GetCurrentPageIndex()) m_doc.JumpToPage(index, lParam != 0);
      return 0;
    }
    case WM_KT_AUDIOEVENT:
      // Pumping comes first and the page is fetched after it, since a handled message may have
      // changed the current page.
      if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
      if (CLumivexMenuPage* page = m_doc.GetCurrentPage())
        m_doc.RunScript(page->GetEventScript("On Audio"), ContainerChunk(*page, "On Audio"),
                        AudioEventPrefix(page->m_name, wParam, lParam));
      return 0;
    case WM_COMMAND:
      // The low word of wParam holds the command id and the high word a notification code, so the
      // high word is masked off before comparing.
      if ((wParam & 0xFFFF) == ID_PREVIEW_EXIT)
        if (ui::Window* top = GetTopLevel()) top->PostClose();
      return 0;
    default:
      return 0;
  }
}
