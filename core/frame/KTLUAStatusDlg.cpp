/*
 * Lays out and draws a status window with an icon, a message, a status line, a progress meter and
 * a cancel button. The parts are entries of m_parts, not child windows: setters change an entry
 * and invalidate its rectangle, and OnPaint draws from it. Showing or hiding the meter or button
 * resizes the client area, and with m_autoSize RecalcLayout then fits it to the texts. Create
 * comes before this, as OnInitDialog records the sizes later layouts measure against. A press of
 * the button or Escape only sets m_cancelled; the window stays open.
 */
#include "core/frame/KTLUAStatusDlg.h"

#include <algorithm>
#include <vector>

#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

// The dialog's 8-point font.
ui::Font DialogFont() {
  // Measuring and painting both take this font; if they differed, the computed rectangles would no
  // longer fit the drawn text.
  ui::Font font;
  font.face = "Arial";
  font.height = -11;
  return font;
}

// Rectangles of the parts as first laid out, in client pixels.
constexpr Rect kMessageRect{46, 11, 352, 52};
constexpr Rect kIconRect{10, 11, 42, 43};
constexpr Rect kMeterRect{10, 78, 352, 93};
constexpr Rect kStatusRect{10, 58, 352, 71};
constexpr Rect kCancelRect{277, 99, 352, 122};

// Splits at "\r\n", a lone "\r" or a lone "\n". The result has at least one line, even for empty
// text, and a trailing break adds an empty last line: "a\r\n" gives "a" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so a two-byte letter
// counts once.
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Keeps the low 16 bits: 65535 stays, 65536 becomes 0 and -1 becomes 65535.
int Low16(int value) { return value & 0xFFFF; }

}  // namespace

CKTLUAStatusDlg::CKTLUAStatusDlg(ui::Window* parent) : m_parent(parent) {
  m_parts[Index(kIcon)] = {kIconRect, true, {}};
  m_parts[Index(kMeter)] = {kMeterRect, true, {}};
  m_parts[Index(kStatusText)] = {kStatusRect, true, "Message:"};
  m_parts[Index(kMessage)] = {kMessageRect, true, "1\r\n2\r\n3"};
  m_parts[Index(kCancel)] = {kCancelRect, true, "Cancel"};
}

CKTLUAStatusDlg::~CKTLUAStatusDlg() {
  if (IsWindow()) DestroyWindow();
}

bool CKTLUAStatusDlg::Create() {
  const Rect client{0, 0, kClientWidth, kClientHeight};
  if (!CreateFrame("Status", ui::WS_Caption | ui::WS_NoTaskbarButton, client, m_parent)) return false;
  ShowWindow(ui::Show::Hide);
  SetBackgroundColor(ui::GetSysColor(COLOR_BTNFACE));
  OnInitDialog();
  return true;
}

// Brings the parts in line with the settings made before the window existed. The bottom margin has
// to be taken before HideCancelButton, which shrinks the client area.
void CKTLUAStatusDlg::OnInitDialog() {
  SetWindowText(m_captionText);
  SetPartText(kStatusText, m_statusText);
  SetPartText(kMessage, m_messageText);
  m_meterRect0 = PartOf(kMeter).rect;
  m_bottomMargin = GetClientRect().bottom - PartOf(kCancel).rect.bottom;
  ShowPart(kIcon, m_iconStyle == kIconError || m_iconStyle == kIconQuestion || m_iconStyle == kIconWarning ||
                      m_iconStyle == kIconInformation);
  m_iconRect0 = PartOf(kIcon).rect;
  if (m_cancelButton) {
    SetPartText(kCancel, m_cancelText);
  } else {
    ShowPart(kCancel, false);
    HideCancelButton();
  }
}

void CKTLUAStatusDlg::SetPartText(int part, const std::string& text) {
  PartState& p = PartOf(part);
  if (p.text == text) return;
  p.text = text;
  if (IsWindow()) InvalidateRect(p.rect);
}

void CKTLUAStatusDlg::ShowPart(int part, bool show) {
  PartState& p = PartOf(part);
  if (p.shown == show) return;
  p.shown = show;
  if (IsWindow()) InvalidateRect(p.rect);
}

// Invalidates both the old and the new place, so that nothing of the part is left behind where it
// was.
void CKTLUAStatusDlg::MovePart(int part, const Rect& rect, bool redraw) {
  PartState& p = PartOf(part);
  if (IsWindow() && redraw) InvalidateRect(p.rect);
  p.rect = rect;
  if (IsWindow() && redraw) InvalidateRect(p.rect);
}

// The counter goes up even when there is no window to redraw.
void CKTLUAStatusDlg::RedrawPart(int part) {
  ++m_immediateRedraws;
  if (IsWindow()) RedrawNow(&PartOf(part).rect);
}

void CKTLUAStatusDlg::ResizeBy(int dw, int dh) {
  if (dw == 0 && dh == 0) return;
  const Rect client = GetClientRect();
  SetClientSize(client.Width() + dw, client.Height() + dh);
}

// Measures only the line with the most characters, adds 5 pixels to its width and multiplies its
// height by the number of lines. The rectangle's top left corner stays; its old size is ignored.
Rect CKTLUAStatusDlg::MeasureText(const std::string& text, const Rect& rect, int control) const {
  (void)control;  // both parts use the dialog's font
  const std::vector<std::string> lines = SplitLines(text);
  std::size_t longest = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (CharacterCount(lines[i]) > CharacterCount(lines[longest])) longest = i;
  ui::DC dc;
  dc.SelectFont(DialogFont());
  lvx::base::Size extent = dc.GetTextExtent(lines[longest]);
  // An empty line may measure no height, so a "|" stands in for it.
  if (extent.cy <= 0) extent.cy = dc.GetTextExtent("|").cy;
  Rect out = rect;
  out.right = out.left + extent.cx + 5;
  out.bottom = out.top + extent.cy * static_cast<int>(lines.size());
  return out;
}

void CKTLUAStatusDlg::UpdateIcon() {
  if (m_iconStyle == kIconErrorOld) m_iconStyle = kIconError;
  switch (m_iconStyle) {
    case kIconError:
    case kIconQuestion:
    case kIconWarning:
    case kIconInformation:
      InvalidateRect(PartOf(kIcon).rect);
      ShowPart(kIcon, true);
      break;
    case kIconNone:
      // Has to be asked before the icon is hidden: a cleared flag lets the next RecalcLayout move
      // the message into the column the icon leaves.
      if (IsPartShown(kIcon)) m_messageInIconColumn = false;
      ShowPart(kIcon, false);
      break;
    default:
      ShowPart(kIcon, false);
      break;
  }
}

// Fits the parts and the client area to the texts. K is the width and B the height to take away;
// negative values make the window grow. Hidden parts are moved along as well, so they are in place
// when shown again.
void CKTLUAStatusDlg::RecalcLayout() {
  const int h = MeasureText("|", Rect{}, 0).Height();
  const Rect S0 = PartOf(kStatusText).rect;
  Rect S = MeasureText(m_statusText, S0, 0);
  if (S.Height() < h) S.bottom = S.top + h;
  const Rect M0 = PartOf(kMessage).rect;
  Rect M = MeasureText(m_messageText, M0, 1);
  if (M.Height() < h) M.bottom = M.top + h;
  Rect I = PartOf(kIcon).rect;
  // Without an icon the rectangle has no width and is lower than the message, so the message alone
  // sets the row height N.
  if (m_iconStyle == kIconNone) I = Rect{I.left, I.top, I.left, I.top + M.Height() - 2};

  const int N = M.Height() >= I.Height() ? M.Height() : (I.Height() < h ? h : I.Height());
  const int dm = M0.Height() - N;
  const int J = M.Width() + I.Width() + 4;
  // J is the width the icon and message row needs, u the width it has now. At the first layout u
  // is 306 + 32 + 4 = 342. The flag still describes the old layout here; it changes only at the
  // end.
  const int u = m_messageInIconColumn ? M0.Width() : M0.Width() + m_iconRect0.Width() + 4;
  const int Q = std::max(S0.Width(), u);
  const int R = m_meterRect0.Width();
  int K;
  // The wider of status line and row decides, but the width does not go below R, the meter's
  // starting width. With u = 342 and J = 400, K is -58 and the window widens by 58. If both texts
  // then need less than 342, Q is 400 and K = 400 - 342 = 58 brings it back.
  if (S.Width() > J)
    K = S.Width() >= R ? S0.Width() - S.Width() : (Q > R ? Q - R : 0);
  else
    K = J >= R ? u - J : (Q > R ? Q - R : 0);
  const int B = (S0.Height() - S.Height()) + dm;

  // The status line lies below the message row and so moves by dm alone; the meter and button also
  // follow its own change in height, hence B. A row growing from 41 to 55 gives dm = -14 and moves
  // the status line down 14.
  MovePart(kStatusText, Rect{S0.left, S0.top - dm, S0.right - K, S0.top - dm + S.Height()});
  Rect meter = PartOf(kMeter).rect;
  MovePart(kMeter, Rect{meter.left, meter.top - B, meter.right - K, meter.bottom - B});
  Rect cancel = PartOf(kCancel).rect;
  MovePart(kCancel, Rect{cancel.left - K, cancel.top - B, cancel.right - K, cancel.bottom - B},
           IsPartShown(kCancel));
  ResizeBy(-K, -B);

  Rect message{M0.left, M0.top, M0.right - K, M0.bottom - dm};
  switch (m_iconStyle) {
    case kIconError:
    case kIconQuestion:
    case kIconWarning:
    case kIconInformation:
      m_messageInIconColumn = false;
      // For the first layout this is 42 + 4 = 46, the message's starting place.
      message.left = I.right + 4;
      break;
    default:
      // No icon shows: the message takes the icon's column and keeps it on every later
      // layout (moving it right again would leave an empty column beside it).
      if (!m_messageInIconColumn) {
        message.left = I.left;
        m_messageInIconColumn = true;
      }
      break;
  }
  MovePart(kMessage, message);
}

void CKTLUAStatusDlg::ShowCancelButton() {
  ShowPart(kCancel, true);
  SetPartText(kCancel, m_cancelText);
  Rect b = PartOf(kCancel).rect;
  const Rect w = GetClientRect();
  const int height = b.Height();
  // The button goes below the present bottom, which grows by the button's height.
  b.top = w.bottom - m_bottomMargin;
  // With a client bottom of 200, a margin of 10 and a height of 23, the button spans 190 to 213;
  // the client area then grows to 223, which restores the margin of 10.
  b.bottom = b.top + height;
  const int t = MeasureText(m_cancelText, Rect{}, 0).Width();
  // A long caption widens the button to the left, its right edge fixed, up to the client width
  // less 10.
  if (b.Width() < t) b.left = b.right - (t + 5);
  if (b.Width() + 10 >= w.Width()) b.left = b.right - (w.Width() - 10);
  MovePart(kCancel, b);
  ResizeBy(0, height);
  if (m_autoSize) RecalcLayout();
  Invalidate();
}

void CKTLUAStatusDlg::HideCancelButton() {
  ShowPart(kCancel, false);
  // The window ends the old distance below the button's top instead of below its bottom.
  ResizeBy(0, -PartOf(kCancel).rect.Height());
  if (m_autoSize) RecalcLayout();
}

// Adds the meter's height on each call, whether or not it already shows, so calls have to
// alternate with HideProgressMeter.
void CKTLUAStatusDlg::ShowProgressMeter() {
  ShowPart(kMeter, true);
  Rect m = PartOf(kMeter).rect;
  const int height = m.Height();
  ResizeBy(0, height);
  const Rect w = GetClientRect();
  m.left = w.left + 10;
  m.right = w.right - 10;
  MovePart(kMeter, m);
  // A button that is off needs no move: ShowCancelButton works out its top anew from the client
  // area's bottom.
  if (m_cancelButton) {
    Rect b = PartOf(kCancel).rect;
    b.OffsetRect(0, height);
    MovePart(kCancel, b);
  }
  if (m_autoSize) RecalcLayout();
  Invalidate();
}

void CKTLUAStatusDlg::HideProgressMeter() {
  ShowPart(kMeter, false);
  const int height = PartOf(kMeter).rect.Height();
  ResizeBy(0, -height);
  if (m_cancelButton) {
    Rect b = PartOf(kCancel).rect;
    b.OffsetRect(0, -height);
    MovePart(kCancel, b);
  }
  if (m_autoSize) RecalcLayout();
}

void CKTLUAStatusDlg::SetMeterRange(int low, int high) {
  m_meterLow = Low16(low);
  m_meterHigh = Low16(high);
  // The bounds may come in reverse order, while std::clamp needs the lower one first. The position
  // is pulled into the new range at once.
  m_meterPos = std::clamp(m_meterPos, std::min(m_meterLow, m_meterHigh), std::max(m_meterLow, m_meterHigh));
  if (IsWindow()) InvalidateRect(PartOf(kMeter).rect);
}

void CKTLUAStatusDlg::SetMeterPos(int position) {
  m_meterPos = std::clamp(position, std::min(m_meterLow, m_meterHigh), std::max(m_meterLow, m_meterHigh));
  if (IsWindow()) InvalidateRect(PartOf(kMeter).rect);
}

// Matches the button to m_cancelButton whenever the window appears, without changing the layout.
void CKTLUAStatusDlg::OnShowWindow(bool shown) {
  if (!shown) return;
  if (m_cancelButton) {
    SetPartText(kCancel, m_cancelText);
    ShowPart(kCancel, true);
  } else {
    ShowPart(kCancel, false);
  }
}

bool CKTLUAStatusDlg::PreTranslateMessage(const ui::Message& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
  // Escape never closes the window; with the button on it counts as a press of it.
  if (m_cancelButton) m_cancelled = true;
  // Escape is consumed even with the button off, so it goes no further.
  return true;
}

void CKTLUAStatusDlg::OnLButtonDown(ui::UINT, Point p) {
  m_buttonDown = IsPartShown(kCancel) && PartOf(kCancel).rect.PtInRect(p);
  if (m_buttonDown) {
    // The capture brings the release here even when the mouse has left the window, so the button
    // does not stay drawn as pressed.
    SetCapture();
    InvalidateRect(PartOf(kCancel).rect);
  }
}

void CKTLUAStatusDlg::OnLButtonUp(ui::UINT, Point p) {
  if (!m_buttonDown) return;
  m_buttonDown = false;
  ReleaseCapture();
  InvalidateRect(PartOf(kCancel).rect);
  // Only a release over the button counts; dragging off it first takes the press back. The button
  // may also have been hidden meanwhile.
  if (IsPartShown(kCancel) && PartOf(kCancel).rect.PtInRect(p)) m_cancelled = true;
}

void CKTLUAStatusDlg::DrawIcon(ui::DC& dc, const Rect& r) const {
  COLORREF fill = RGB(0, 90, 200);
  const char* glyph = "i";
  switch (m_iconStyle) {
    case kIconError:
      fill = RGB(200, 30, 30), glyph = "X";
      break;
    case kIconQuestion:
      glyph = "?";
      break;
    case kIconWarning:
      fill = RGB(230, 180, 0), glyph = "!";
      break;
    default:
      break;
  }
  dc.SetPen(ui::PenStyle::Solid, 1, fill);
  dc.SetBrush(fill);
  dc.Ellipse(r);
  Rect text = r;
  dc.SetTextColor(RGB(255, 255, 255));
  dc.DrawText(glyph, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CKTLUAStatusDlg::OnPaint(ui::DC& dc) {
  dc.SelectFont(DialogFont());
  dc.SetBkMode(TRANSPARENT);
  const COLORREF text = ui::GetSysColor(COLOR_BTNTEXT);
  dc.SetTextColor(text);
  if (IsPartShown(kIcon)) DrawIcon(dc, PartOf(kIcon).rect);
  // DrawIcon leaves the text colour white, so it is set again for the texts below.
  dc.SetTextColor(text);
  for (int part : {kMessage, kStatusText}) {
    if (!IsPartShown(part)) continue;
    Rect r = PartOf(part).rect;
    dc.DrawText(PartOf(part).text, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  }
  if (IsPartShown(kMeter)) {
    const Rect r = PartOf(kMeter).rect;
    dc.FillSolidRect(r, ui::GetSysColor(COLOR_WINDOW));
    dc.Draw3dRect(r, ui::GetSysColor(COLOR_BTNSHADOW), ui::GetSysColor(COLOR_BTNHIGHLIGHT));
    const int span = m_meterHigh - m_meterLow;
    // An empty or reversed range draws no bar, which also keeps the division below from dividing
    // by zero.
    if (span > 0 && m_meterPos > m_meterLow) {
      Rect bar = r;
      bar.DeflateRect(1, 1);
      // The filled part is proportional: a meter 342 wide has 340 inside its edge, and position 50
      // of 0 to 200 fills 340 * 50 / 200 = 85. The product is taken in 64 bits so it cannot
      // overflow an int.
      bar.right =
          bar.left + static_cast<int>(static_cast<long long>(bar.Width()) * (m_meterPos - m_meterLow) / span);
      dc.FillSolidRect(bar, ui::GetSysColor(COLOR_HIGHLIGHT));
    }
  }
  if (IsPartShown(kCancel)) {
    Rect r = PartOf(kCancel).rect;
    dc.FillSolidRect(r, ui::GetSysColor(COLOR_BTNFACE));
    Rect edge = r;
    dc.DrawEdge(edge, m_buttonDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The caption shifts by one pixel with the sunken edge, so the button looks pressed.
    if (m_buttonDown) r.OffsetRect(1, 1);
    dc.DrawText(PartOf(kCancel).text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}
