#include "core/dialogs/PageDialog.h"

#include <algorithm>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/drawing/ShapedWindowRgn.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "platform/base/path.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/prompt.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {

// Ends the modal loop of a close allowed before the loop ran (a close from "On Preload").
constexpr ui::UINT WM_KT_ENDPENDINGDIALOG = WM_APP + 0x40;

constexpr int kStyleCaption = 0;
constexpr int kStyleThinBorder = 1;
constexpr int kStyleBare = 2;
constexpr int kStyleMasked = 3;

}  // namespace

CPageDialog::CPageDialog(CRuntimeDoc& doc, CLumivexMenuDialog* definition, ui::Window* owner,
                         std::optional<Point> position, bool positionRelative)
    : m_doc(doc),
      m_definition(definition),
      m_owner(owner),
      m_dialogWnd(doc),
      m_position(position),
      m_positionRelative(positionRelative) {
  if (definition == nullptr) return;
  m_title = definition->m_title;
  m_style = definition->GetStyle();
  if (definition->m_useCustomIcon) m_iconFile = definition->m_iconFile;
  m_alwaysOnTop = definition->m_alwaysOnTop;
  m_resizable = definition->m_resizable;
  m_minWidth = definition->m_minWidth;
  m_minHeight = definition->m_minHeight;
  m_maskFile = definition->m_maskFile;
  m_fitMask = definition->m_fitMaskToWindow;
  m_movable = definition->m_movable;
  m_requestedSize = definition->GetSize();
}

CPageDialog::~CPageDialog() {
  if (IsWindow()) DestroyWindow();
}

std::uint32_t CPageDialog::FrameStyles() const {
  std::uint32_t styles = ui::WS_Dialog;
  switch (m_style) {
    case kStyleCaption:
      styles |= ui::WS_Caption;
      break;
    case kStyleThinBorder:
      styles |= ui::WS_Popup | ui::WS_Border;
      break;
    default:  // 2 and 3: no caption, no border and no sizing border, whatever the resizable setting
      return styles | ui::WS_Popup | (m_alwaysOnTop ? ui::WS_TopMost : 0u);
  }
  if (m_resizable) styles |= ui::WS_SizingBorder;
  if (m_alwaysOnTop) styles |= ui::WS_TopMost;
  return styles;
}

bool CPageDialog::CreateFrameWindow() {
  // Centred on the owner (or the screen) until a position is given.
  const Size size{std::max(0, m_requestedSize.cx), std::max(0, m_requestedSize.cy)};
  const Rect around = m_owner && m_owner->IsWindow() ? m_owner->GetWindowRect() : ui::Window::GetScreenRect();
  const int left = around.left + around.Width() / 2 - size.cx / 2;
  const int top = around.top + around.Height() / 2 - size.cy / 2;
  if (!CreateFrame(m_title, FrameStyles(), Rect{left, top, left + size.cx, top + size.cy}, m_owner)) return false;
  OnInitDialog();
  return true;
}

void CPageDialog::OnInitDialog() {
  m_firstShowPending = true;
  const bool sized = m_requestedSize.cx >= 0 && m_requestedSize.cy >= 0;
  if (sized) SetClientSize(m_requestedSize.cx, m_requestedSize.cy);
  if (!m_dialogWnd.Create(this, GetClientRect()))
    ui::MessageBox(this, "Failed to Create", std::string(), MB_OK);
  // An unmovable dialog keeps no Move command: the window layer has no system menu to take it
  // from, and the body drag below asks the movable flag.
  if (sized) SetClientSize(m_requestedSize.cx, m_requestedSize.cy);
  SetDialogStyle(m_style, m_maskFile, m_fitMask);
  if (sized) {
    SetClientSize(m_requestedSize.cx, m_requestedSize.cy);
    if (m_style == kStyleMasked) ApplyMask();  // a fitted mask takes the final client size
  }
  ui::Window::SetWindowText(m_title);
  SetCustomIcon(m_iconFile);
  if (m_alwaysOnTop) SetTopmost(true);
  if (m_position) {
    // The outer corner goes to the point.
    Point corner = *m_position;
    if (m_positionRelative && m_owner && m_owner->IsWindow()) corner = m_owner->ClientToScreen(corner);
    const Point clientOrigin = ClientToScreen(Point{0, 0});
    const Rect outer = GetWindowRect();
    const Rect client = GetClientRect();
    const int dx = clientOrigin.x - outer.left, dy = clientOrigin.y - outer.top;
    MoveWindow(lvx::base::MakeRectWH(corner.x + dx, corner.y + dy, client.Width(), client.Height()), true);
    BringWindowToTop();
  }
  UpdateMinimumTrackSize();
}

std::optional<int> CPageDialog::DoModal() {
  if (!IsWindow() && !CreateFrameWindow()) return std::nullopt;
  ui::Window::DoModal();
  // The window went without an allowed close (destroyed, or the program asked to quit): the
  // dialog still closes, as a close by the user would.
  if (m_dialogWnd.IsWindow() && !m_dialogWnd.IsClosing()) m_dialogWnd.PrepareClose();
  if (IsWindow()) DestroyWindow();
  // The loop's own answer cannot tell a result of -1 from a window that went: the result is
  // the one the allowed close was given.
  return m_endResult.value_or(IDCANCEL);
}

void CPageDialog::EndWith(int result) {
  if (m_endResult) return;  // the first allowed close decides
  m_endResult = result;
  if (IsInModalLoop()) {
    EndModalLoop(result);
    return;
  }
  // Not in the loop yet ("On Preload" runs while the frame is being shown): it ends as soon as
  // it starts.
  PostMessage(WM_KT_ENDPENDINGDIALOG);
}

bool CPageDialog::CloseDialog(int result) {
  if (!m_dialogWnd.PrepareClose()) return false;
  EndWith(result);
  return true;
}

void CPageDialog::CloseForExit() {
  if (m_dialogWnd.IsWindow()) m_dialogWnd.PrepareClose(true);
  EndWith(IDCANCEL);
}

void CPageDialog::OnCancel() {
  if (m_dialogWnd.IsWindow() && !m_dialogWnd.PrepareClose()) return;
  EndWith(IDCANCEL);
}

void CPageDialog::OnClose() { OnCancel(); }

void CPageDialog::OnDestroy() {
  // A dialog destroyed without a close request still runs "On Close" and releases its objects.
  if (m_dialogWnd.IsWindow() && !m_dialogWnd.IsClosing()) m_dialogWnd.PrepareClose();
}

// ---- size, style, mask, icon ----

void CPageDialog::SetClientSize(int width, int height) {
  m_requestedSize = {width, height};
  if (IsWindow()) ui::Window::SetClientSize(std::max(0, width), std::max(0, height));
}

void CPageDialog::SetWindowText(const std::string& title) {
  m_title = title;
  if (IsWindow()) ui::Window::SetWindowText(title);
}

void CPageDialog::SetResizable(bool resizable) { m_resizable = resizable; }

void CPageDialog::SetMinimumSize(int width, int height) {
  m_minWidth = width;
  m_minHeight = height;
  m_minTrackSize = {};  // worked out again
}

void CPageDialog::UpdateMinimumTrackSize() {
  if (!IsWindow() || !m_resizable || m_style >= kStyleBare) return;
  if (m_minTrackSize == Size{} && m_definition != nullptr) {
    // A minimum larger than the dialog itself is lowered to the dialog's size.
    m_minWidth = std::min(m_minWidth, m_definition->m_width);
    m_minHeight = std::min(m_minHeight, m_definition->m_height);
    m_minTrackSize = {m_minWidth, m_minHeight};
  }
  SetMinTrackSize(m_minTrackSize);
}

void CPageDialog::SetDialogStyle(int style, const std::string& maskFile, bool fitMask) {
  m_style = style;
  m_maskFile = maskFile;
  m_fitMask = fitMask;
  if (!IsWindow() || style < kStyleCaption || style > kStyleMasked) return;
  SetStyle(FrameStyles() | (GetStyle() & ui::WS_Visible));
  UpdateMinimumTrackSize();
  if (style == kStyleMasked)
    ApplyMask();
  else
    RemoveMask();
}

void CPageDialog::ApplyMask() {
  if (m_style != kStyleMasked || m_maskFile.empty()) {
    RemoveMask();
    return;
  }
  CISImageEx image;
  if (image.LoadFromFile(m_maskFile, true, 24, 0) != ISIMAGE_OK) return;  // stays as it was
  CShapedWindowRgn shape;
  const Size fit = IsWindow() ? GetClientRect().GetSize() : m_requestedSize;
  if (!shape.CreateFromImage(&image, m_fitMask ? &fit : nullptr, RGB(0, 0, 0)) || !shape.GetRegion()) return;
  if (!IsWindow()) return;
  // The window owns the shape from here on.
  const ui::Region region = shape.DetachRegion().ToRegion();
  SetWindowRgn(&region);
  m_maskApplied = true;
}

void CPageDialog::RemoveMask() {
  if (IsWindow() && m_maskApplied) SetWindowRgn(nullptr);
}

void CPageDialog::SetCustomIcon(const std::string& iconFile) {
  m_iconFile = iconFile;
  if (!IsWindow()) return;
  // An icon that cannot be read leaves the program's own icon.
  if (!iconFile.empty()) SetIconFromFile(iconFile);
}

void CPageDialog::RedrawFrame() {
  if (!IsWindow()) return;
  RedrawNow();
  if (m_dialogWnd.IsWindow()) m_dialogWnd.RedrawNow();
}

void CPageDialog::OnSize(ui::UINT, int cx, int cy) {
  if (m_dialogWnd.IsWindow()) m_dialogWnd.MoveWindow(Rect{0, 0, cx, cy}, true);
}

// ---- first show ----

void CPageDialog::OnShowWindow(bool shown) {
  if (!shown || m_definition == nullptr) return;
  m_firstShowPending = false;
  if (m_dialogWnd.IsWindow() && !m_dialogWnd.IsClosing()) m_dialogWnd.ShowDefinition(m_definition);
}

void CPageDialog::OnPaint(ui::DC&) {
  if (!m_firstShowPending) return;
  m_firstShowPending = false;
  if (m_definition != nullptr && m_dialogWnd.IsWindow()) m_dialogWnd.ShowDefinition(m_definition);
}

// ---- keys and the body drag ----

bool CPageDialog::PreTranslateMessage(const ui::Message& msg) {
  // Escape cancels through the close path; Return and Tab go on to the focused control (no
  // default button, no focus move of a dialog manager).
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    OnCancel();
    return true;
  }
  return false;
}

void CPageDialog::OnMouseMove(ui::UINT, Point) {
  // The window layer moves the frame while the body drag lasts.
}

void CPageDialog::OnLButtonUp(ui::UINT, Point p) {
  if (m_dragging) EndBodyDrag(p);
}

void CPageDialog::EndBodyDrag(Point p) {
  if (GetCapture() == this) ReleaseCapture();
  SetCursor(m_cursorBeforeDrag);
  m_dragging = false;
  if (m_dialogWnd.IsWindow() && m_dialogWnd.GetDialog() != nullptr)
    m_dialogWnd.FireDialogEvent("On Mouse Button", EventPrefix("local e_Type = %d; local e_X = %d; local e_Y = %d;",
                                                               {1, p.x, p.y}) +
                                                       ThisPrefix(m_dialogWnd.GetDialogName()));
}

ui::LRESULT CPageDialog::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WM_KT_DIALOGDRAG: {
      // Style 0 dialogs move by their caption only.
      if (m_style == kStyleCaption || !m_movable) return 0;
      const Point p{static_cast<int>(wParam), static_cast<int>(lParam)};
      m_cursorBeforeDrag = GetCursor();
      SetCursor(ui::Cursor::SizeAll);
      BeginBodyDrag(p);
      // A window manager that moves the window itself ends the drag on its own.
      m_dragging = IsBodyDragging();
      if (!m_dragging) SetCursor(m_cursorBeforeDrag);
      return 0;
    }
    case WM_KT_DIALOGCLIENTSIZE:
      SetClientSize(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case WM_KT_ENDPENDINGDIALOG:
      if (m_endResult && IsInModalLoop()) EndModalLoop(*m_endResult);
      return 0;
    default:
      return 0;
  }
}
