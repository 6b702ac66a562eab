#include "core/frame/IntroVideoWnd.h"

#include <cmath>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "core/project/LumivexProjectInfo.h"
#include "media/DirectShowPlayerWnd.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Rect;

namespace {
constexpr ui::UINT kClockTimer = 1;
constexpr ui::UINT kClockPeriodMs = 50;
}  // namespace

CIntroVideoWnd::CIntroVideoWnd() = default;

CIntroVideoWnd::~CIntroVideoWnd() {
  if (m_player) {
    if (m_videoIds) m_videoIds->Release(m_controlId);
    m_player.reset();
  }
  if (IsWindow()) DestroyWindow();
}

void CIntroVideoWnd::CopySettings(const CIntroVideoSettings& s) {
  m_defaultWidth = s.m_defaultWidth;
  m_defaultHeight = s.m_defaultHeight;
  m_windowWidth = s.m_windowWidth;
  m_windowHeight = s.m_windowHeight;
  m_backgroundColor = s.m_backgroundColor;
  m_skippable = s.m_skipAllowed != 0;
  m_windowSizeMode = s.m_windowSizeMode;
  m_mediaScale = s.m_mediaScale;
  m_enabled = s.m_enabled != 0;
  m_mediaType = s.m_mediaType;
  m_bordered = s.m_bordered != 0;
  m_caption = s.m_caption != 0;
  m_windowTitle = s.m_title;
}

bool CIntroVideoWnd::Create(const Rect& client) {
  std::uint32_t styles = ui::WS_Popup;
  if (m_bordered) styles |= ui::WS_Border;
  if (m_caption) styles = ui::WS_Caption | ui::WS_MinimizeBox;
  if (!CreateFrame(m_windowTitle, styles, client)) return false;
  SetBackgroundColor(m_backgroundColor);
  return true;
}

CIntroVideoWnd::End CIntroVideoWnd::Run() {
  switch (m_mediaType) {
    case 0:
      return PlayVideo();
    case 2:
      return ShowImage();
    // No Flash player exists here: the movie's control cannot be made, so a Flash intro ends at
    // once, as one whose control failed.
    default:
      return End::kFailed;
  }
}

Rect CIntroVideoWnd::GetMediaSize() const {
  int width = 0, height = 0;
  switch (m_mediaType) {
    case 0:
      // The probe answers 100 x 50 for a video it cannot read.
      width = 100;
      height = 50;
      if (m_videoSize) m_videoSize(m_mediaFile, &width, &height);
      break;
    case 2:
      GetImageFileSize(m_mediaFile, &width, &height);
      break;
    default:
      width = m_defaultWidth;
      height = m_defaultHeight;
      break;
  }
  return Rect{0, 0, width, height};
}

Rect CIntroVideoWnd::CenterRect(const Rect& r) const {
  const Rect client = GetClientRect();
  const int left = client.Width() / 2 - r.Width() / 2, top = client.Height() / 2 - r.Height() / 2;
  return Rect{left, top, left + r.Width(), top + r.Height()};
}

Rect CIntroVideoWnd::GetMediaRect() const {
  const Rect media = GetMediaSize();
  int w = media.Width(), h = media.Height();
  switch (m_mediaScale) {
    case 0:
      w /= 2;
      h /= 2;
      break;
    case 2:
      w *= 2;
      h *= 2;
      break;
    case 3:
      w = GetClientRect().Width();
      h = GetClientRect().Height();
      break;
    case 4:
      w = m_defaultWidth;
      h = m_defaultHeight;
      break;
    default:
      break;
  }
  return CenterRect(Rect{0, 0, w, h});
}

CIntroVideoWnd::End CIntroVideoWnd::PlayVideo() {
  const Rect rect = GetMediaRect();
  m_controlId = m_videoIds ? m_videoIds->Allocate() : 0;
  m_player = std::make_unique<CDirectShowPlayerWnd>();
  CDirectShowPlayerWnd& player = *m_player;
  player.m_controlButtons = false;
  player.m_slider = false;
  player.m_timeDisplay = 0;
  player.m_skinFile.clear();
  player.m_panelShown = false;
  player.m_stageColor = m_backgroundColor;
  player.m_scalingMode = 0;
  End end = End::kFailed;
  if (player.Create(this, rect, m_controlId, ui::WS_Visible | ui::WS_ClipChildren)) {
    player.SetLoop(false);
    // A video that does not load ends the intro at once: nothing would ever finish it.
    if (player.LoadMovie(m_mediaFile)) {
      player.ShowWindow(ui::Show::Show);
      ShowWindow(ui::Show::Show);
      player.Play();
      player.SetFocus();
      end = RunLoop();
    }
  }
  // The id goes back on every road, and the player with it.
  if (m_videoIds) m_videoIds->Release(m_controlId);
  m_controlId = 0;
  if (m_player->IsWindow()) m_player->DestroyWindow();
  m_player.reset();
  return end;
}

CIntroVideoWnd::End CIntroVideoWnd::ShowImage() {
  m_image = std::make_unique<CISImageEx>();
  if (m_image->LoadFromFile(m_mediaFile, true, 24, 0) != ISIMAGE_OK) {
    m_image.reset();
    return End::kFailed;
  }
  m_drawn = std::make_unique<CDrawnPicture>();
  m_drawn->Prepare(m_image.get());
  ShowWindow(ui::Show::Show);
  Invalidate();
  const End end = RunLoop();
  m_drawn.reset();
  m_image.reset();
  return end;
}

std::chrono::steady_clock::time_point CIntroVideoWnd::Now() const {
  return m_now ? m_now() : std::chrono::steady_clock::now();
}

CIntroVideoWnd::End CIntroVideoWnd::RunLoop() {
  m_start = Now();
  m_running = true;
  SetTimer(kClockTimer, kClockPeriodMs);
  const int result = RunModalLoop();
  m_running = false;
  if (IsWindow()) KillTimer(kClockTimer);
  // -1: the window went, or the program asked to quit (the request stays for the outer loop).
  return result < 0 ? End::kClosed : static_cast<End>(result);
}

void CIntroVideoWnd::EndWith(End end) {
  if (m_running && IsInModalLoop()) EndModalLoop(static_cast<int>(end));
}

bool CIntroVideoWnd::OnEraseBkgnd(ui::DC& dc) {
  dc.FillSolidRect(GetClientRect(), m_backgroundColor);
  return true;
}

void CIntroVideoWnd::OnPaint(ui::DC& dc) {
  // The picture at its own size from the corner; the caller sized the window.
  if (m_mediaType == 2 && m_drawn) m_drawn->Draw(&dc, Rect{0, 0, m_image->GetWidth(), m_image->GetHeight()});
}

void CIntroVideoWnd::OnTimer(ui::UINT id) {
  if (id != kClockTimer || !m_running) return;
  if (m_runEnding && m_runEnding()) return EndWith(End::kClosed);
  if (m_mediaType == 0) {
    CDirectShowWnd* video = m_player ? m_player->GetVideoWnd() : nullptr;
    if (video == nullptr || !video->IsWindow()) return EndWith(End::kClosed);
    if (video->HasFailed()) return EndWith(End::kFailed);
    if (video->IsFinished()) return EndWith(End::kFinished);
  }
  // Whole seconds since the start; the limit ends it once they exceed it.
  if (m_timeLimitOn) {
    const double elapsed = std::chrono::duration<double>(Now() - m_start).count();
    if (std::floor(elapsed) > m_timeLimit) EndWith(End::kTimeLimit);
  }
}

void CIntroVideoWnd::OnClose() { EndWith(End::kClosed); }

bool CIntroVideoWnd::PreTranslateMessage(const ui::Message& msg) {
  // A press or a key ends a skippable intro and goes no further; the release that follows is
  // dispatched as usual.
  if (!m_running || !m_skippable) return false;
  if (msg.message != WM_LBUTTONDOWN && msg.message != WM_KEYDOWN) return false;
  EndWith(End::kSkipped);
  return true;
}
