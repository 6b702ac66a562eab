/*
 * Shows one picture on a black ground and blocks the caller in a modal loop until something ends
 * it. Create must succeed before Run, which stores the limit, the skip flag and the start time
 * that the handlers read. Timer ticks, clicks, keys and a close request end the loop with a code,
 * which Run turns into its End value.
 */
#include "core/frame/SplashImageWnd.h"

#include <cmath>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Rect;

namespace {
constexpr ui::UINT kClockTimer = 1;
constexpr ui::UINT kClockPeriodMs = 50;
constexpr int kEndTimeLimit = 1, kEndSkipped = 2;
}  // namespace

CSplashImageWnd::CSplashImageWnd()
    : m_picture(std::make_unique<CISImageEx>()), m_drawn(std::make_unique<CDrawnPicture>()) {}

CSplashImageWnd::~CSplashImageWnd() {
  if (IsWindow()) DestroyWindow();
}

bool CSplashImageWnd::Create(const std::string& file, const std::string& title) {
  int width = 0, height = 0;
  GetImageFileSize(file, &width, &height);
  // A picture that fails to load does not stop Create: the window is still made, only nothing is
  // prepared for drawing.
  if (m_picture->LoadFromFile(file, true, 24, 0) == ISIMAGE_OK) m_drawn->Prepare(m_picture.get());
  const Rect screen = GetScreenRect();
  const int left = screen.Width() / 2 - width / 2, top = screen.Height() / 2 - height / 2;
  if (!CreateFrame(title, ui::WS_Popup | ui::WS_Border, Rect{left, top, left + width, top + height})) return false;
  SetBackgroundColor(RGB(0, 0, 0));
  return true;
}

CSplashImageWnd::End CSplashImageWnd::Run(ui::Window* owner, double seconds, bool skippable) {
  m_seconds = seconds;
  m_skippable = skippable;
  m_start = Now();
  // Remembered so that an owner already disabled stays disabled afterwards; it is tested again
  // after the loop because it may be destroyed meanwhile.
  const bool ownerWasEnabled = owner && owner->IsWindow() && owner->IsWindowEnabled();
  if (ownerWasEnabled) owner->EnableWindow(false);
  ShowWindow(ui::Show::Show);
  SetFocus();
  SetTimer(kClockTimer, kClockPeriodMs);
  const int result = RunModalLoop();
  if (ownerWasEnabled && owner->IsWindow()) owner->EnableWindow(true);
  if (IsWindow()) KillTimer(kClockTimer);
  // OnClose also ends the loop with kEndSkipped, so kClosed is left for any other loop result.
  return result == kEndTimeLimit ? End::kTimeLimit : result == kEndSkipped ? End::kSkipped : End::kClosed;
}

bool CSplashImageWnd::OnEraseBkgnd(ui::DC& dc) {
  dc.FillSolidRect(GetClientRect(), RGB(0, 0, 0));
  return true;
}

void CSplashImageWnd::OnPaint(ui::DC& dc) { m_drawn->Draw(&dc, GetClientRect()); }

std::chrono::steady_clock::time_point CSplashImageWnd::Now() const {
  return m_now ? m_now() : std::chrono::steady_clock::now();
}

void CSplashImageWnd::Skip() {
  if (m_skippable && IsInModalLoop()) EndModalLoop(kEndSkipped);
}

void CSplashImageWnd::OnLButtonDown(ui::UINT, lvx::base::Point) { Skip(); }
void CSplashImageWnd::OnKeyDown(ui::UINT, ui::UINT, ui::UINT) { Skip(); }

void CSplashImageWnd::OnTimer(ui::UINT id) {
  if (id != kClockTimer) return;
  // Whole seconds since the start; the splash ends once they exceed the limit.
  const double elapsed = std::chrono::duration<double>(Now() - m_start).count();
  // Rounding down stretches the limit: with 2 seconds, 2.9 elapsed gives 2 and goes on, and the
  // first tick at 3.0 or later ends it.
  if (std::floor(elapsed) > m_seconds && IsInModalLoop()) EndModalLoop(kEndTimeLimit);
}

void CSplashImageWnd::OnClose() {
  // Closing by the window manager ends the splash like a skip would, skippable or not.
  if (IsInModalLoop()) EndModalLoop(kEndSkipped);
}
