#include "media/DirectShowWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/text/StringUtilities.h"
#include "platform/base/text.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"

using lvx::base::EqualsNoCase;
using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;
using lvx::media::MediaError;
using lvx::media::MediaPlayer;
using lvx::media::PlayState;

namespace {

// The codes a failure of the media engine is reported under.
constexpr std::uint32_t kNotFound = 0x80040216;        // an object or name was not found
constexpr std::uint32_t kCannotRender = 0x80040218;    // no combination of filters
constexpr std::uint32_t kUnknownType = 0x80040240;     // media type not recognised
constexpr std::uint32_t kNoSourceFilter = 0x80040241;  // the source filter could not be loaded
constexpr std::uint32_t kNoDecompressor = 0x80040255;
constexpr std::uint32_t kAccessDenied = 0x80070005;
constexpr std::uint32_t kFailed = 0x80004005;

struct ErrorRow {
  std::uint32_t hr;
  const char* text;
};

// The texts of the codes the media engine's failures are reported under.
constexpr ErrorRow kErrorTexts[] = {
    {0x00040237, "The state transition is not complete."},
    {0x80040216, "An object or name was not found."},
    {0x80040218, "No combination of filters could be found to render the stream."},
    {0x80040240, "The media type of this file is not recognized."},
    {0x80040241, "The source filter for this file could not be loaded."},
    {0x80040255, "Cannot play back the video stream: could not find a suitable decompressor."},
    {0x80040256,
     "Cannot play back the audio stream: no audio hardware is available, or the hardware is not supported."},
};

std::uint32_t CodeOf(MediaError error) {
  switch (error) {
    case MediaError::kModuleMissing:
      return kNoSourceFilter;
    case MediaError::kNotFound:
      return kNotFound;
    case MediaError::kFormat:
      return kUnknownType;
    case MediaError::kNoStreams:
      return kCannotRender;
    case MediaError::kDecoder:
      return kNoDecompressor;
    case MediaError::kAccess:
      return kAccessDenied;
    default:
      return kFailed;
  }
}

// Below this a playback window is taken for not placed yet (a player makes it a 10-pixel square).
constexpr int kPlacedMinimum = 16;

// The picture library's bilinear resampling.
constexpr int kBilinear = 17;

// Hundredths of a decibel to a linear gain; -10000 is silence.
double GainOf(int volume) {
  if (volume <= CDirectShowWnd::kSilentVolume) return 0.0;
  return std::pow(10.0, volume / 2000.0);
}

}  // namespace

// ---- the full-screen popup ----

bool CFullScreenVideoWnd::Open(CDirectShowWnd* owner) {
  if (m_active) return true;
  const Rect screen = GetScreenRect();
  if (!IsWindow() && !CreateFrame("", ui::WS_Popup | ui::WS_FullScreen | ui::WS_NoTaskbarButton, screen,
                                  owner->GetTopLevel()))
    return false;
  m_owner = owner;
  m_active = true;
  ShowWindow(ui::Show::Show);
  SetFocus();
  return true;
}

void CFullScreenVideoWnd::Close() {
  if (!m_active && !IsWindow()) return;
  // Inactive first: the focus leaving the popup as it goes must not ask for the way back again.
  m_active = false;
  m_owner = nullptr;
  if (IsWindow()) {
    ShowWindow(ui::Show::Hide);
    DestroyWindow();
  }
}

void CFullScreenVideoWnd::GiveBack() {
  if (m_active && m_owner) m_owner->SetFullScreen(false);
}

bool CFullScreenVideoWnd::OnEraseBkgnd(ui::DC& dc) {
  dc.FillSolidRect(GetClientRect(), RGB(0, 0, 0));
  return true;
}

void CFullScreenVideoWnd::OnPaint(ui::DC& dc) {
  if (!m_active || !m_owner) return;
  m_owner->BoundFrames(m_videoRect);
  m_owner->PaintFrame(dc, m_videoRect);
}

void CFullScreenVideoWnd::OnLButtonUp(ui::UINT, Point) { GiveBack(); }

void CFullScreenVideoWnd::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  if (vk == VK_ESCAPE) GiveBack();
}

void CFullScreenVideoWnd::OnKillFocus() { GiveBack(); }

// ---- the playback window ----

CDirectShowWnd::CDirectShowWnd() {
  m_player.SetNoticeHandler([this](MediaPlayer::Notice notice) { OnMediaNotice(notice); });
}

CDirectShowWnd::~CDirectShowWnd() {
  CloseGraph();
  m_fullScreen.Close();
}

bool CDirectShowWnd::OpenFile(const std::string& file) {
  CloseGraph();
  if (!RenderFile(file)) {
    CloseGraph();
    return false;
  }
  SetVolume(m_volume);
  return true;
}

bool CDirectShowWnd::RenderFile(const std::string& file) {
  m_failed = false;
  // Frames for the window's size from the first on, once it is placed (a player window places it
  // at its first paint, and tells the bound itself before).
  const Rect client = GetClientRect();
  if (client.Width() >= kPlacedMinimum && client.Height() >= kPlacedMinimum) BoundFrames(client);
  if (!m_player.Open(file)) {
    SetError(CodeOf(m_player.GetError()));
    return false;
  }
  FitVideoToClient();
  Invalidate();
  return true;
}

void CDirectShowWnd::CloseGraph() {
  // Stopped and let go at once; no message is pumped here.
  if (m_fullScreen.IsActive()) SetFullScreen(false);
  m_player.Close();
  if (IsWindow()) Invalidate();
}

bool CDirectShowWnd::Play() {
  if (!m_player.IsOpen() || m_player.GetState() == PlayState::kPlaying) return true;
  if (!m_player.Play()) {
    SetError(CodeOf(m_player.GetError()));
    return false;
  }
  FireVideoEvent("Play");
  m_finished = false;
  return true;
}

bool CDirectShowWnd::Pause() {
  if (!m_player.IsOpen()) return false;
  if (m_player.GetState() == PlayState::kPaused) return true;
  if (!m_player.Pause()) {
    SetError(CodeOf(m_player.GetError()));
    return false;
  }
  FireVideoEvent("Pause");
  return true;
}

bool CDirectShowWnd::Stop(bool notify) {
  if (!m_player.IsOpen()) return false;
  if (m_player.GetState() == PlayState::kStopped) return true;
  if (!m_player.Stop()) return false;
  if (notify) FireVideoEvent("Stop");
  SeekTo(0);
  StopWhenReady();
  return true;
}

int CDirectShowWnd::GetState() const { return static_cast<int>(m_player.GetState()); }

bool CDirectShowWnd::StopWhenReady() {
  // The engine stops at once and shows the frame at its position; nothing waits.
  return m_player.IsOpen();
}

bool CDirectShowWnd::CanSeek() const { return m_player.CanSeek(); }

double CDirectShowWnd::GetDuration() const { return m_player.GetDuration(); }

double CDirectShowWnd::GetCurrentPosition() const { return m_player.GetPosition(); }

bool CDirectShowWnd::SetPosition(double seconds) {
  if (CanSeek()) m_player.SetPosition(seconds);
  return true;
}

bool CDirectShowWnd::SeekTo(double seconds) {
  m_player.SetPosition(seconds);
  return true;
}

void CDirectShowWnd::SetVolume(int volume) {
  m_volume = std::clamp(volume, kSilentVolume, 0);
  m_player.SetVolume(GainOf(m_volume));
}

void CDirectShowWnd::SetGain(double gain) { m_player.SetVolume(std::clamp(gain, 0.0, 1.0)); }

Size CDirectShowWnd::GetVideoSize() const {
  const Size size = m_player.IsOpen() && m_player.HasVideo() ? m_player.GetVideoSize() : Size{};
  if (size.cx <= 0 || size.cy <= 0) return {100, 100};
  return size;
}

int CDirectShowWnd::GetCurrentImage(CISImageEx* image) const {
  if (image == nullptr) return 0;
  const ui::PixelView frame = m_player.GetFrame();
  if (frame.bits == nullptr || frame.width <= 0 || frame.height <= 0) return 0;
  // Frames come at the size they are painted at; the copy has the video's own size.
  const Size video = GetVideoSize();
  const bool resize = m_player.HasVideo() && (video.cx != frame.width || video.cy != frame.height);
  CISImageEx copied;
  CISImageEx* target = resize ? &copied : image;
  if (target->Allocate(frame.width, frame.height, 24) != ISIMAGE_OK) return 0;
  std::uint8_t* bits = target->GetBits();
  const int rowBytes = target->GetRowBytes();
  for (int y = 0; y < frame.height; ++y) {
    const auto* source = reinterpret_cast<const std::uint32_t*>(
        reinterpret_cast<const std::uint8_t*>(frame.bits) + static_cast<std::size_t>(y) * frame.stride);
    std::uint8_t* row = bits + static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < frame.width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(source[x] >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(source[x] >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(source[x]);
    }
  }
  if (resize) image->ResizeFrom(copied, video.cx, video.cy, kBilinear, false);
  return 0;
}

void CDirectShowWnd::FitVideoToClient() {
  if (!IsWindow()) return;
  m_videoRect = GetClientRect();
  Invalidate();
}

void CDirectShowWnd::FitVideoKeepAspect(const Rect& rect) {
  if (!m_player.IsOpen()) return;
  Rect placed = rect;
  if (m_owner && m_owner->GetVideoScalingMode() == 1) {
    const Size video = GetVideoSize();
    const double s = FitScale(Rect{0, 0, video.cx, video.cy}, rect);
    const int width = s > 0 ? static_cast<int>((video.cx + 1) * s) : video.cx;
    const int height = s > 0 ? static_cast<int>((video.cy + 1) * s) : video.cy;
    const int left = (rect.Width() - width) / 2, top = (rect.Height() - height) / 2;
    placed = Rect{left, top, left + width, top + height};
  }
  if (m_fullScreen.IsActive()) {
    m_fullScreen.SetVideoRect(placed);
    m_fullScreen.Invalidate();
  } else {
    m_videoRect = placed;
    if (IsWindow()) Invalidate();
  }
}

bool CDirectShowWnd::SetFullScreen(bool on) {
  if (on) {
    if (!m_player.IsOpen()) return false;
    if (m_fullScreen.IsActive()) return true;
    if (!m_fullScreen.Open(this)) return false;
    FitVideoKeepAspect(m_fullScreen.GetClientRect());
    if (m_owner) m_owner->OnFullScreenChanged(true);
    return true;
  }
  if (!m_fullScreen.IsActive()) return true;
  m_fullScreen.Close();
  FitVideoToClient();
  if (m_owner) m_owner->OnFullScreenChanged(false);
  return true;
}

bool CDirectShowWnd::IsFullScreen() const { return m_fullScreen.IsActive(); }

std::string CDirectShowWnd::GetErrorText(std::uint32_t hr) {
  const char* text = "Unknown Error.";
  for (const ErrorRow& row : kErrorTexts)
    if (row.hr == hr) text = row.text;
  char code[16];
  std::snprintf(code, sizeof code, "%2x", hr);
  return std::string(text) + " (0x" + code + ")";
}

void CDirectShowWnd::SetError(std::uint32_t hr) {
  m_lastError = hr;
  m_errorText = GetErrorText(hr);
}

void CDirectShowWnd::FireVideoEvent(const std::string& state) {
  if (m_owner == nullptr) {
    if (state == "Finished") m_finished = true;
    return;
  }
  const char* event = nullptr;
  if (EqualsNoCase(state, "Play")) {
    event = "On Play";
  } else if (EqualsNoCase(state, "Pause")) {
    event = "On Pause";
  } else if (EqualsNoCase(state, "Stop")) {
    event = "On Stop";
  } else if (EqualsNoCase(state, "Finished")) {
    event = "On Finish";
    m_finished = true;
  }
  if (event) m_owner->FireVideoEvent(event);
}

void CDirectShowWnd::PaintFrame(ui::DC& dc, const Rect& dst) const {
  const ui::PixelView frame = m_player.GetFrame();
  if (frame.bits == nullptr || dst.Width() <= 0 || dst.Height() <= 0) return;
  ui::BlitOptions options;
  options.usePixelAlpha = false;
  options.smooth = dst.Width() != frame.width || dst.Height() != frame.height;
  dc.DrawPixels(dst, frame, Rect{0, 0, frame.width, frame.height}, options);
}

bool CDirectShowWnd::OnEraseBkgnd(ui::DC&) { return true; }

void CDirectShowWnd::OnPaint(ui::DC& dc) {
  // The video's own window shows black where no frame is (none yet, or the video sits in the
  // full-screen popup).
  const Rect client = GetClientRect();
  if (m_fullScreen.IsActive() || m_player.GetFrame().bits == nullptr) {
    dc.FillSolidRect(client, RGB(0, 0, 0));
    return;
  }
  if (m_videoRect != client) dc.FillSolidRect(client, RGB(0, 0, 0));
  BoundFrames(m_videoRect);
  PaintFrame(dc, m_videoRect);
}

void CDirectShowWnd::BoundFrames(const Rect& painted) {
  // Told where the video is painted, once it is: the frames of a window laid out later would
  // otherwise come at the size of its first place.
  m_player.SetFrameBound(painted.Width(), painted.Height());
}

void CDirectShowWnd::OnSize(ui::UINT, int, int) { FitVideoToClient(); }

void CDirectShowWnd::OnShowWindow(bool shown) {
  if (shown) FitVideoToClient();
}

void CDirectShowWnd::ForwardToParent(ui::UINT message, ui::UINT flags, Point p) {
  ui::Window* parent = GetParent();
  if (parent == nullptr) return;
  const Point q = MapPoint(this, parent, p);
  parent->SendMessage(message, flags, ui::MAKELPARAM(q.x, q.y));
}

void CDirectShowWnd::OnMouseMove(ui::UINT flags, Point p) { ForwardToParent(WM_MOUSEMOVE, flags, p); }

void CDirectShowWnd::OnLButtonUp(ui::UINT flags, Point p) {
  if (IsFullScreen()) {
    SetFullScreen(false);
    return;
  }
  if (IsWindowEnabled()) ForwardToParent(WM_LBUTTONUP, flags, p);
}

void CDirectShowWnd::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  if (vk == VK_ESCAPE && IsFullScreen()) SetFullScreen(false);
}

void CDirectShowWnd::OnDestroy() { CloseGraph(); }

ui::LRESULT CDirectShowWnd::OnMessage(ui::UINT message, ui::WPARAM, ui::LPARAM) {
  if (message == WM_KT_VIDEOFINISHED) FireVideoEvent("Finished");
  return 0;
}

void CDirectShowWnd::OnMediaNotice(MediaPlayer::Notice notice) {
  switch (notice) {
    case MediaPlayer::Notice::kFrame:
      // Painted now: the frame is the player's until the next notice, and one that waited for
      // the next update could be replaced by then without ever being shown.
      if (m_fullScreen.IsActive()) {
        m_fullScreen.InvalidateRect(m_fullScreen.GetVideoRect());
        m_fullScreen.UpdateWindow();
      } else if (IsWindow()) {
        InvalidateRect(m_videoRect);
        UpdateWindow();
      }
      break;
    case MediaPlayer::Notice::kFinished:
      // "Finished" comes through the queue, so a looping video tells the new pass's "On Play"
      // before the end of the pass that ended.
      if (!IsWindow()) return;
      PostMessage(WM_KT_VIDEOFINISHED);
      if (m_loop) {
        SetPosition(0);
        Play();
      } else {
        Stop(false);
        SetPosition(0);
      }
      break;
    case MediaPlayer::Notice::kError:
      // A file that broke while it played: stopped, with the error text; the intro and the
      // splash end on it.
      m_failed = true;
      SetError(CodeOf(m_player.GetError()));
      if (IsWindow()) Invalidate();
      if (m_owner) m_owner->OnVideoFailed(m_lastError);
      break;
  }
}
