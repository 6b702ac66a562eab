/*
 * Shows the current page and passes mouse input to its objects and scripts. The first paint
 * settles page size and offset, then posts the message that leads to the page's shown handling.
 * Button and move handlers look up the topmost object under the pointer, call its slot and then
 * run the page's script, with the event data as Lua locals in the prefix. Slots may change the
 * page, so these handlers ask the document for the current page again afterwards, and the list of
 * pressed objects is tied to the page it was collected on.
 */
#include "core/RuntimeView.h"

#include <algorithm>

#include "core/RuntimeDoc.h"
#include "core/RuntimeMessages.h"
#include "platform/ui/application.h"
#include "platform/ui/dc.h"
#include "platform/ui/keys.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {
CRuntimeView* g_pRuntimeView = nullptr;

std::string Int(int v) { return std::to_string(v); }
const char* Bool(bool b) { return b ? "true" : "false"; }
}  // namespace

CRuntimeView* GetRuntimeView() { return g_pRuntimeView; }

CRuntimeView::CRuntimeView(CRuntimeDoc& doc) : m_doc(doc) { g_pRuntimeView = this; }

CRuntimeView::~CRuntimeView() {
  if (g_pRuntimeView == this) g_pRuntimeView = nullptr;
}

bool CRuntimeView::Create(ui::Window* frame, const Rect& rect) {
  if (!CreateChild(frame, rect, 0xE900, ui::WS_Visible | ui::WS_ClipChildren)) return false;
  m_toolTip = std::make_unique<ui::ToolTip>(this);
  // The tool id is ignored: the text is looked up by position when the tooltip asks for it, so a
  // changed object text needs no rebuild of the tools.
  m_toolTip->SetTextProvider([this](int, Point p) {
    ui::ToolTipText text;
    text.text = GetTooltipTextAt(p.x, p.y);
    return text;
  });
  return true;
}

void CRuntimeView::UpdateScrollSizes() {
  CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  // Taken before the full-screen branch overwrites the project's page size with the screen's;
  // m_pageSize keeps the page's own size, which painting and centring need.
  m_pageSize = {info.GetPageWidth(), info.GetPageHeight()};
  SetViewPageSize(m_pageSize);  // the size stretched page backgrounds are prepared for
  m_offset = {};
  if (info.m_windowStyle == CLumivexProjectInfo::kStyleFullScreen) {
    const Rect screen = GetScreenRect();
    const int pageWidth = m_pageSize.cx, pageHeight = m_pageSize.cy;
    info.SetPageWidth(screen.Width());
    info.SetPageHeight(screen.Height());
    // Centres the page: 800 x 600 on a 1920 x 1080 screen gives (1920 - 800) / 2 = 560 and (1080 -
    // 600) / 2 = 240. A page larger than the screen stays at 0 instead of getting a negative
    // offset.
    m_offset = {std::max(0, (screen.Width() - pageWidth) / 2), std::max(0, (screen.Height() - pageHeight) / 2)};
    for (int i = 0; i < m_doc.GetPageCount(); ++i) m_doc.GetPage(i)->ApplyPageOffset(m_offset);
  }
  RebuildTooltips();
}

void CRuntimeView::RebuildTooltips() {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr || !m_toolTip) return;
  // The old tools must go first, because the ids start again at 1 for the new page's objects.
  m_toolTip->DelAllTools();
  int next = 1;
  for (auto& object : page->m_objects) {
    object->SetToolId(-1);
    const int id = next++;
    // An object with a control window gets its tool on that window, since a child window receives
    // the mouse messages over its area; the others get a rectangle of the view.
    if (ui::Window* control = object->GetControlWnd(true))
      m_toolTip->AddTool(id, control);
    else
      m_toolTip->AddTool(id, object->GetRect());
    object->SetToolId(id);
  }
  m_toolTip->Activate(true);
}

// Draws the background, then the objects in two passes. Nothing is painted while a transition
// runs, as its frames would be overdrawn. The first paint must compute the sizes before anything
// is drawn, because the page rectangle and the offset depend on them.
void CRuntimeView::OnPaint(ui::DC& dc) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (m_inTransition || page == nullptr) return;
  if (m_firstPaint) UpdateScrollSizes();

  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  Rect pageRect = GetClientRect();
  if (info.m_windowStyle == CLumivexProjectInfo::kStyleFullScreen) {
    pageRect = lvx::base::MakeRectWH(m_offset.x, m_offset.y, m_pageSize.cx, m_pageSize.cy);
  } else if (pageRect.GetSize() != m_pageSize) {
    // A new window size: stretched backgrounds are prepared again for it.
    m_pageSize = pageRect.GetSize();
    SetViewPageSize(m_pageSize);
    for (int i = 0; i < m_doc.GetPageCount(); ++i) m_doc.GetPage(i)->InvalidateBackground();
  }
  Rect clip;
  dc.GetClipBox(clip);
  page->DrawBackground(dc, pageRect, m_offset);

  // While objects are being released or redraw is switched off, the page shows its background
  // only.
  if (!m_doc.IsReleasingObjects() && m_doc.IsRedrawEnabledFlag()) {
    static const std::vector<int> pass1(std::begin(kWindowlessPaintKinds), std::end(kWindowlessPaintKinds));
    static const std::vector<int> pass2(std::begin(kWindowedPaintKinds), std::end(kWindowedPaintKinds));
    auto& objects = page->m_objects;
    // First to last, so later objects cover earlier ones; FindObjectAt searches from the end to
    // match this.
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->NeedsRedraw(&clip, pass1) && dc.RectVisible(objects[i]->GetRect()))
        objects[i]->Draw(this, &dc, m_toolTip.get(), 0);
    // The second group of kinds runs from last to first, and without the visibility test of the
    // first pass.
    for (std::size_t i = objects.size(); i-- > 0;)
      if (objects[i]->NeedsRedraw(&clip, pass2)) objects[i]->Draw(this, &dc, m_toolTip.get(), 0);
  }

  if (m_firstPaint) {
    m_firstPaint = false;
    RebuildTooltips();
    // Posted, not called, so the page's script runs after this paint has returned. The flag is
    // cleared above, so later paints do not post it again.
    PostMessage(WM_KT_PAGESHOWN, static_cast<ui::WPARAM>(m_doc.GetCurrentPageIndex()), 0);
  }
}

// Draws the background and the windowless kinds into a given device context. Unlike OnPaint it
// ignores NeedsRedraw, leaves the page size and the first-paint state alone and posts nothing, so
// it can run without side effects on the paint sequence.
void CRuntimeView::PrintClient(ui::DC& dc) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  Rect clip;
  if (page == nullptr || dc.GetClipBox(clip) == NULLREGION) return;
  const bool fullScreen = m_doc.GetProjectInfo().m_windowStyle == CLumivexProjectInfo::kStyleFullScreen;
  const Rect pageRect = fullScreen ? lvx::base::MakeRectWH(m_offset.x, m_offset.y, m_pageSize.cx, m_pageSize.cy)
                                   : GetClientRect();
  page->DrawBackground(dc, pageRect, m_offset);
  for (auto& object : page->m_objects) {
    const int kind = object->GetKind();
    const bool windowless = std::find(std::begin(kWindowlessPaintKinds), std::end(kWindowlessPaintKinds), kind) !=
                            std::end(kWindowlessPaintKinds);
    if (windowless && dc.RectVisible(object->GetRect())) object->Draw(this, &dc, m_toolTip.get(), 0);
  }
}

bool CRuntimeView::HitTestObject(CLumivexBaseObject& object, int x, int y) const {
  // The kinds with a hit test of their own answer through their HitTest slot.
  return object.HitTest({x, y});
}

CLumivexBaseObject* CRuntimeView::FindObjectAt(int x, int y) const {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return nullptr;
  // Searched from the end, so where objects overlap the one painted last wins.
  for (std::size_t i = page->m_objects.size(); i-- > 0;)
    if (HitTestObject(*page->m_objects[i], x, y)) return page->m_objects[i].get();
  return nullptr;
}

std::string CRuntimeView::GetTooltipTextAt(int x, int y) const {
  CLumivexBaseObject* object = FindObjectAt(x, y);
  return object ? object->GetTooltipText() : std::string();
}

void CRuntimeView::SetObjectCursor(int type) {
  static const ui::Cursor kCursors[] = {
      ui::Cursor::Arrow,      ui::Cursor::Program150, ui::Cursor::Program163, ui::Cursor::Cross,
      ui::Cursor::Program151, ui::Cursor::Help,       ui::Cursor::Program162, ui::Cursor::Program148,
      ui::Cursor::Program159, ui::Cursor::Program156, ui::Cursor::Program164, ui::Cursor::Program166,
      ui::Cursor::Program165, ui::Cursor::UpArrow};
  // The type is an index into the table: 0 is the arrow, 5 the help cursor, 13 the up arrow. Other
  // values leave the cursor as it is.
  if (type >= 0 && type < static_cast<int>(std::size(kCursors))) SetCursor(kCursors[type]);
}

void CRuntimeView::RunPageMouseEvent(const char* event, const std::string& prefix) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return;
  // The chunk name has the form "Page1 -> On Mouse Move". The prefix must stay on one line, or the
  // line numbers in script errors would shift.
  m_doc.RunScript(page->GetEventScript(event), page->m_name + " -> " + event, prefix);
}

// m_pressed holds plain pointers to objects of one page. Clearing it when the page differs keeps a
// press made on the old page from counting as a click on the new one.
void CRuntimeView::ForgetPressedOnPageChange() {
  if (m_pressedPage != m_doc.GetCurrentPage()) m_pressed.clear();
  m_pressedPage = m_doc.GetCurrentPage();
}

void CRuntimeView::OnMouseMove(ui::UINT, Point p) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return;
  // When no window has the focus, the object slots and the cursor are skipped, but the page's
  // script below still runs.
  if (ui::Window::GetFocus() != nullptr) {
    CLumivexBaseObject* hit = FindObjectAt(p.x, p.y);
    // A script run by a slot may change the page; walk a copy.
    std::vector<CLumivexBaseObject*> objects;
    for (auto& o : page->m_objects) objects.push_back(o.get());
    // The other objects are told first that the pointer is out, so what the hit object sets in
    // OnMouseOver, such as a cursor, comes last and stays.
    for (std::size_t i = objects.size(); i-- > 0;)
      if (objects[i] != hit) objects[i]->OnMouseOut(this, &m_doc, p.x, p.y);
    if (hit)
      hit->OnMouseOver(this, &m_doc, p.x, p.y);
    else
      SetCursor(ui::Cursor::Arrow);
  }
  // For the point (12, 34) the prefix starts "local e_X = 12; local e_Y = 34;". The page is
  // fetched again because a slot may have changed it.
  RunPageMouseEvent("On Mouse Move", "local e_X = " + Int(p.x) + "; local e_Y = " + Int(p.y) + ";" +
                                         MakeThisPrefix(m_doc.GetCurrentPage() ? m_doc.GetCurrentPage()->m_name : ""));
}

void CRuntimeView::OnLButtonDown(ui::UINT, Point p) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return;
  ForgetPressedOnPageChange();
  bool taken = false;
  if (CLumivexBaseObject* hit = FindObjectAt(p.x, p.y)) {
    // Listed before the slot runs: if the slot pumps messages, a release handled meanwhile already
    // finds the object.
    m_pressed.push_back(hit);
    hit->OnLButtonDown(this, &m_doc, p.x, p.y);
    taken = true;
  }
  page = m_doc.GetCurrentPage();
  // The four button handlers share this event and differ in e_Type: 0 left press, 1 left release,
  // 2 right press, 3 right release.
  RunPageMouseEvent("On Mouse Button", "local e_Type = 0; local e_X = " + Int(p.x) + "; local e_Y = " + Int(p.y) +
                                           ";" + MakeThisPrefix(page ? page->m_name : ""));
  // A press taken by an object never drags the window, and its entry stays listed for the release.
  if (taken) return;
  m_pressed.clear();
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  const int style = info.m_windowStyle;
  if ((style == 1 || style == 2 || style == 4) && info.m_dragByPage) {
    // The point is relative to the view, so it is mapped to the top-level window that will move.
    if (ui::Window* top = GetTopLevel()) top->BeginBodyDrag(MapPoint(this, top, p));
  }
}

void CRuntimeView::OnLButtonUp(ui::UINT, Point p) {
  if (m_doc.GetCurrentPage() == nullptr) return;
  ForgetPressedOnPageChange();
  const std::vector<CLumivexBaseObject*> pressed = m_pressed;
  if (CLumivexBaseObject* hit = FindObjectAt(p.x, p.y)) {
    // The click goes only to an object that also took the press.
    for (CLumivexBaseObject* o : pressed)
      if (o == hit) {
        // Leaving the loop here keeps it to one click, as the same object may be listed twice, for
        // instance after a right press followed by a left one.
        hit->OnLButtonUp(this, &m_doc, p.x, p.y);
        break;
      }
  }
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  RunPageMouseEvent("On Mouse Button", "local e_Type = 1; local e_X = " + Int(p.x) + "; local e_Y = " + Int(p.y) +
                                           "; " + MakeThisPrefix(page ? page->m_name : ""));
  m_pressed.clear();
}

void CRuntimeView::OnRButtonDown(ui::UINT, Point p) {
  if (m_doc.GetCurrentPage() == nullptr) return;
  ForgetPressedOnPageChange();
  if (CLumivexBaseObject* hit = FindObjectAt(p.x, p.y)) {
    m_pressed.push_back(hit);
    hit->OnRButtonDown(this, &m_doc, p.x, p.y);
  }
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  std::string prefix = MakeThisPrefix(page ? page->m_name : "");
  prefix.pop_back();  // this event's prefix has no final semicolon
  RunPageMouseEvent("On Mouse Button",
                    "local e_Type = 2; local e_X = " + Int(p.x) + "; local e_Y = " + Int(p.y) + ";" + prefix);
}

void CRuntimeView::OnRButtonUp(ui::UINT, Point p) {
  if (m_doc.GetCurrentPage() == nullptr) return;
  ForgetPressedOnPageChange();
  if (CLumivexBaseObject* hit = FindObjectAt(p.x, p.y)) {
    m_pressed.push_back(hit);
    // Unlike the left release, this slot is called whether or not the object took the press.
    hit->OnRButtonUp(this, &m_doc, p.x, p.y);
  }
  RunPageMouseEvent("On Mouse Button", "local e_Type = 3; local e_X = " + Int(p.x) + "; local e_Y = " + Int(p.y));
}

void CRuntimeView::OnMouseWheel(ui::UINT flags, int delta, Point screenPoint) {
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return;
  // The wheel reports screen coordinates; converting them gives scripts the same client
  // coordinates as the other mouse events.
  const Point p = ScreenToClient(screenPoint);
  // With the control key and the left button held, ctrl and LButton become true and the other
  // three flags false.
  RunPageMouseEvent("On Mouse Wheel", std::string("local e_Flags = {};e_Flags.ctrl=") + Bool(flags & MK_CONTROL) +
                                          ";e_Flags.shift=" + Bool(flags & MK_SHIFT) +
                                          ";e_Flags.LButton=" + Bool(flags & MK_LBUTTON) +
                                          ";e_Flags.MButton=" + Bool(flags & MK_MBUTTON) +
                                          ";e_Flags.RButton=" + Bool(flags & MK_RBUTTON) +
                                          ";local e_Delta = " + Int(delta) + "; local e_X = " + Int(p.x) +
                                          "; local e_Y = " + Int(p.y) + ";" + MakeThisPrefix(page->m_name));
}

void CRuntimeView::OnKeyDown(ui::UINT, ui::UINT, ui::UINT) {}

ui::LRESULT CRuntimeView::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == WM_KT_PAGESHOWN) {
    // Pending messages are handled and the window is redrawn before the script, so the page is
    // visible even if its script takes long. Input stays queued, so no click reaches the page
    // ahead of its shown handling.
    if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
    if (ui::Window* top = GetTopLevel()) top->RedrawNow();
    RebuildTooltips();
    m_doc.RunPageShown(static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_KT_PAGEJUMP) {
    const int index = static_cast<int>(wParam);
    // A jump to the page already shown is dropped even when the force flag is set, and preview
    // mode ignores posted jumps altogether.
    if (!m_doc.IsPreviewMode() && index != m_doc.GetCurrentPageIndex()) m_doc.JumpToPage(index, lParam != 0);
    return 0;
  }
  if (message == WM_KT_AUDIOEVENT) {
    if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
    static const char* kStates[] = {"Finish", "Pause", "Play", "Stop"};
    // The table follows the kAudioState constants, so 2 gives "Play"; the two must stay in step. A
    // value above 3 gives an empty state, but the script still runs.
    const std::string state = wParam < 4 ? kStates[wParam] : "";
    if (CLumivexMenuPage* page = m_doc.GetCurrentPage())
      m_doc.RunScript(page->GetEventScript("On Audio"), page->m_name + " -> On Audio",
                      MakeThisPrefix(page->m_name) + "local e_Channel=" + Int(static_cast<int>(lParam)) +
                          ";local e_State=\"" + state + "\"");
    return 0;
  }
  return 0;
}

void CRuntimeView::OnInitialUpdate() {
  CLUAEngine& engine = m_doc.GetScriptEngine();
  // Set before the startup scripts, so they can read it, and in preview mode too.
  engine.SetGlobalString("_PageStart", m_doc.GetProjectInfo().m_firstPageName);
  if (!m_doc.IsPreviewMode()) {
    // The debug window opens before the project startup, so that tracing already covers the
    // startup scripts.
    if (m_doc.GetProjectHeader().m_debug != 0 && m_doc.IsAuthoringRun())
      m_doc.RunScript("Debug.ShowWindow(true);\r\nDebug.SetTraceMode(true);\r\n", "Start Debug Mode", "");
    m_doc.RunProjectStartup();
  }
  // The startup may have asked to exit; then neither the focus nor the first page is set.
  if (m_doc.IsExitRequested()) return;
  SetFocus();
  // "On Startup" may have jumped elsewhere already.
  if (m_doc.GetCurrentPageIndex() == m_doc.GetStartPageIndex()) m_doc.JumpToPage(m_doc.GetStartPageIndex(), true);
}
