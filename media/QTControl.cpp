/*
 * Turns calls on the control and its movie into calls on a nested player's video window, and turns
 * that window's news back into events for one sink. Create has to succeed before SetURL can load a
 * movie. Calls that need the video window fetch it through GetVideo at that moment, and without
 * one they do nothing or return a neutral value. Colour, controller switch, URL and volume are
 * remembered even then. Mouse messages are copied to the sink on their way to their windows.
 */
#include "media/QTControl.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/app/keys.h"
#include "platform/ui/app/messages.h"

using lvx::base::Point;
using lvx::base::Rect;

// ---- the movie ----

void CQTMovie::Play(double rate) {
  CDirectShowWnd* video = m_control.GetVideo();
  if (video == nullptr) return;
  // A rate the engine cannot play (0, negative, beyond 16) leaves the rate as it was.
  if (rate > 0) video->SetRate(rate);
  video->Play();
}

void CQTMovie::Pause() {
  if (CDirectShowWnd* video = m_control.GetVideo()) video->Pause();
}

void CQTMovie::SetLoop(bool on) {
  if (CDirectShowWnd* video = m_control.GetVideo()) video->SetLoop(on);
}

bool CQTMovie::GetLoop() const {
  CDirectShowWnd* video = m_control.GetVideo();
  return video != nullptr && video->GetLoop();
}

bool CQTMovie::GetMute() const {
  CDirectShowWnd* video = m_control.GetVideo();
  return video != nullptr && video->IsMuted();
}

void CQTMovie::SetMute(bool mute) {
  if (CDirectShowWnd* video = m_control.GetVideo()) video->SetMuted(mute);
}

void CQTMovie::SetVolume(float volume) {
  // Kept as given, even without a video window, because SetURL applies it again after a successful
  // load.
  m_volume = volume;
  // A volume that is no number plays silent.
  if (CDirectShowWnd* video = m_control.GetVideo()) video->SetGain(std::isfinite(volume) ? volume : 0.0);
}

float CQTMovie::GetRate() const {
  CDirectShowWnd* video = m_control.GetVideo();
  if (video == nullptr || video->GetState() != 2) return 0.0f;
  return static_cast<float>(video->GetRate());
}

namespace {
// Seconds become 600ths with the fraction cut off: 2.5 s gives 1500. The limit is tested before
// the cast because converting an out-of-range double to an integer is undefined.
std::int32_t ToUnits(double seconds) {
  const double units = seconds * CQTMovie::kTimeScale;
  if (!std::isfinite(units) || units <= 0) return 0;
  return units >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(units);
}
}  // namespace

std::int32_t CQTMovie::GetDuration() const {
  CDirectShowWnd* video = m_control.GetVideo();
  return video ? ToUnits(video->GetDuration()) : 0;
}

std::int32_t CQTMovie::GetTime() const {
  CDirectShowWnd* video = m_control.GetVideo();
  return video ? ToUnits(video->GetCurrentPosition()) : 0;
}

void CQTMovie::SetTime(std::int32_t time) {
  CDirectShowWnd* video = m_control.GetVideo();
  if (video == nullptr || !video->CanSeek()) return;
  // Dividing as double keeps the fraction: 900 seeks to 1.5 s. Negative times go to the start.
  video->SeekTo(std::max(0, time) / static_cast<double>(kTimeScale));
}

// ---- the control ----

CQTControl::CQTControl() = default;

CQTControl::~CQTControl() {
  // The owner link goes first, so the video window holds no pointer to a control that is being
  // destroyed.
  if (CDirectShowWnd* video = GetVideo()) video->SetOwner(nullptr);
  if (IsWindow()) DestroyWindow();
  m_player.reset();
}

bool CQTControl::Create(ui::Window* parent, const Rect& rect, int controlId, std::uint32_t styles) {
  // Held locally until both windows exist, so a failure on the way leaves m_player unchanged.
  auto player = std::make_unique<CDirectShowPlayerWnd>();
  player->m_panelShown = m_showController;
  player->m_slider = true;
  player->m_timeDisplay = 0;
  player->m_stageColor = m_backColor;
  if (!CreateChild(parent, rect, controlId, styles)) return false;
  SetWindowText(kWindowName);
  if (!player->Create(this, GetClientRect(), 0, ui::WS_Visible)) {
    DestroyWindow();
    return false;
  }
  m_player = std::move(player);
  m_player->GetVideoWnd()->SetOwner(this);
  return true;
}

// Checked on each call because the player's window can be gone while m_player still holds the
// object, as after OnDestroy.
CDirectShowWnd* CQTControl::GetVideo() const {
  if (!m_player || !m_player->IsWindow()) return nullptr;
  CDirectShowWnd* video = m_player->GetVideoWnd();
  return video && video->IsWindow() ? video : nullptr;
}

void CQTControl::SetURL(const std::string& path) {
  m_url = path;
  // Cleared before loading, so GetMovie returns null during the load and after a failed one; the
  // URL stays stored either way.
  m_movieLoaded = false;
  CDirectShowWnd* video = GetVideo();
  if (video == nullptr) return;
  if (path.empty()) {
    video->CloseGraph();
    m_player->Invalidate();
    return;
  }
  m_movieLoaded = m_player->LoadMovie(path);
  if (m_movieLoaded) m_movie.SetVolume(m_movie.GetVolume());
}

void CQTControl::SetShowController(bool show) {
  // Stored first so that a call before Create still counts: Create copies the flag into the new
  // player.
  m_showController = show;
  if (!m_player) return;
  m_player->m_panelShown = show;
  if (m_player->IsWindow()) m_player->Invalidate();
}

void CQTControl::SetFullScreen(bool on) {
  if (CDirectShowWnd* video = GetVideo()) video->SetFullScreen(on);
}

bool CQTControl::GetFullScreen() const {
  CDirectShowWnd* video = GetVideo();
  return video != nullptr && video->IsFullScreen();
}

void CQTControl::SetBackColor(std::uint32_t colour) {
  m_backColor = colour;
  if (!m_player) return;
  m_player->m_stageColor = colour;
  if (m_player->IsWindow()) m_player->Invalidate();
}

void CQTControl::OnSize(ui::UINT, int cx, int cy) {
  if (m_player && m_player->IsWindow()) m_player->MoveWindow(Rect{0, 0, cx, cy}, true);
}

void CQTControl::OnDestroy() {
  // The player and its media go first; nothing is told any more.
  if (CDirectShowWnd* video = GetVideo()) video->SetOwner(nullptr);
  if (m_player && m_player->IsWindow()) m_player->DestroyWindow();
}

void CQTControl::RateEvent(double rate) {
  if (m_sink == nullptr) return;
  CQTEventParameters parameters;
  parameters.Set(kQTEventRate, CQTValue{CQTValue::kFloat, rate});
  m_sink->OnQTEvent(kQTEventClassStatus, kQTEventRate, 0, parameters);
}

// Play reports the engine's current rate, or 1.0 without a video window; pause and stop report 0.
// A finish sends the movie-end event and no rate event, and other names are ignored.
void CQTControl::FireVideoEvent(const std::string& eventName) {
  if (eventName == "On Play") {
    CDirectShowWnd* video = GetVideo();
    RateEvent(video ? video->GetRate() : 1.0);
  } else if (eventName == "On Pause" || eventName == "On Stop") {
    RateEvent(0.0);
  } else if (eventName == "On Finish" && m_sink) {
    m_sink->OnQTEvent(kQTEventClassStatus, kQTEventMovieEnd, 0, CQTEventParameters{});
  }
}

void CQTControl::OnVideoFailed(std::uint32_t code) {
  if (m_sink) m_sink->OnQTError(static_cast<int>(code), 0);
}

void CQTControl::OnFullScreenChanged(bool fullScreen) {
  if (m_sink) m_sink->OnQTStatusUpdate(0, fullScreen ? kQTStatusFullScreenBegin : kQTStatusFullScreenEnd, "");
}

bool CQTControl::PreTranslateMessage(const ui::Message& msg) {
  int event = 0;
  switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      event = kQTMouseDown;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      event = kQTMouseUp;
      break;
    case WM_MOUSEMOVE:
      event = kQTMouseMove;
      break;
    default:
      return false;
  }
  if (m_sink == nullptr) return false;
  const ui::Window* source = ui::Window::FromHandle(msg.window);
  if (source == nullptr) return false;
  // The position is relative to the window that got the message, which may be a child such as the
  // player.
  const Point p = MapPoint(source, this, {ui::GET_X_LPARAM(msg.lParam), ui::GET_Y_LPARAM(msg.lParam)});
  const ui::UINT flags = static_cast<ui::UINT>(msg.wParam & 0xFFFF);
  int button = 0;
  // The flags of a release no longer include the released button, so the message itself names it.
  // A move reads the flags, where left wins if both are held.
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP) button = 1;
  else if (msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONUP) button = 2;
  else if (flags & MK_LBUTTON) button = 1;
  else if (flags & MK_RBUTTON) button = 2;
  int shift = 0;
  if (flags & MK_SHIFT) shift |= 1;
  if (flags & MK_CONTROL) shift |= 2;
  // Mouse messages carry no Alt flag, so the key is asked directly. Ctrl with Alt gives 2 + 4 = 6.
  if (ui::IsKeyDown(VK_MENU)) shift |= 4;
  // Coordinates travel as 16-bit values.
  m_sink->OnQTMouse(event, button, shift, static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y));
  return false;
}
