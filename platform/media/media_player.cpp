// The media player's platform side: the engine comes from the "media" module (media_module.h);
// what it tells on its own thread is posted here to the UI thread.

#include "platform/media/media_player.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cmath>

#include "platform/base/module.h"
#include "platform/media/media_module.h"

namespace lvx::media {
namespace {

MakeMediaBackendFn BackendMaker() {
  return reinterpret_cast<MakeMediaBackendFn>(lvx::base::ModuleSymbol(kMediaModule, kMediaEntry));
}

// As the application object goes (after the windows and the document, before the window
// system and the rest of the process), the engine's players end: their pipelines' threads may
// call into libraries that the end of the process takes down. Told once per application object.
bool g_endRegistered = false;

void EndPlayersWithTheApplication() {
  g_endRegistered = false;
  if (!lvx::base::ModuleLoaded(kMediaModule)) return;
  if (auto end = reinterpret_cast<void (*)()>(lvx::base::ModuleSymbol(kMediaModule, kMediaEndEntry))) end();
}

void EndWithTheApplication() {
  if (g_endRegistered) return;
  g_endRegistered = true;
  qAddPostRoutine(&EndPlayersWithTheApplication);
}

}  // namespace

struct MediaPlayer::Impl {
  std::unique_ptr<MediaBackend, MediaBackendDisposer> backend;
  // Notices carry the serial of the backend that told them: one that comes after its backend
  // went (a close, a new file) is dropped.
  int serial = 0;
  std::unique_ptr<QObject> relay = std::make_unique<QObject>();
  std::function<void(Notice)> handler;
  MediaFramePtr frame;
  MediaError error = MediaError::kNone;
  std::string errorText;
  int openTimeoutMs = 10000;
  double gain = 1.0;
  bool muted = false;
  double rate = 1.0;
  int boundWidth = 0;
  int boundHeight = 0;

  void Deliver(int from, Notice notice, MediaError why, const std::string& text, std::uint64_t stamp) {
    if (from != serial || !backend) return;
    if (notice == Notice::kFrame) {
      MediaFramePtr next = backend->CurrentFrame();
      if (!next || next == frame) return;
      frame = std::move(next);
    } else if (notice == Notice::kFinished) {
      // An end that a seek or a new start overtook is no end.
      if (!backend->AcceptEnd(stamp)) return;
    } else if (notice == Notice::kError) {
      error = why;
      errorText = text;
      backend->Stop();
    }
    if (handler) handler(notice);
  }

  MediaBackendEvents EventsFor(int from) {
    QObject* target = relay.get();
    // Called on the engine's threads while the backend lives; the relay lives on the UI thread,
    // and a call queued to it is dropped when it goes.
    auto post = [this, target, from](Notice notice, MediaError why, std::string text, std::uint64_t stamp) {
      QMetaObject::invokeMethod(
          target, [this, from, notice, why, text, stamp] { Deliver(from, notice, why, text, stamp); },
          Qt::QueuedConnection);
    };
    MediaBackendEvents events;
    events.frame = [post] { post(Notice::kFrame, MediaError::kNone, {}, 0); };
    events.finished = [post](std::uint64_t stamp) { post(Notice::kFinished, MediaError::kNone, {}, stamp); };
    events.error = [post](MediaError why, const std::string& text) { post(Notice::kError, why, text, 0); };
    return events;
  }
};

MediaPlayer::MediaPlayer() : m_impl(std::make_unique<Impl>()) {}

MediaPlayer::~MediaPlayer() { Close(); }

bool MediaPlayer::IsAvailable() { return BackendMaker() != nullptr; }

bool MediaPlayer::Open(const std::string& path) {
  Close();
  Impl& d = *m_impl;
  d.error = MediaError::kNone;
  d.errorText.clear();
  // A file that is not there is refused before the engine is loaded for it.
  const QFileInfo info(QString::fromStdString(path));
  if (!info.exists() || info.isDir()) {
    d.error = MediaError::kNotFound;
    d.errorText = "No such file";
    return false;
  }
  if (!info.isReadable()) {
    d.error = MediaError::kAccess;
    d.errorText = "The file cannot be read";
    return false;
  }
  // The engine's objects need the application object (its event loop and post routines).
  if (QCoreApplication::instance() == nullptr) {
    d.error = MediaError::kOther;
    d.errorText = "No application object";
    return false;
  }
  const MakeMediaBackendFn make = BackendMaker();
  if (!make) {
    d.error = MediaError::kModuleMissing;
    d.errorText = "The media module is not installed";
    return false;
  }
  EndWithTheApplication();
  const int serial = ++d.serial;
  const MediaBackendEvents events = d.EventsFor(serial);
  d.backend.reset(make(&events));
  d.backend->SetVolume(d.gain);
  d.backend->SetFrameBound(d.boundWidth, d.boundHeight);
  if (d.muted) d.backend->SetMuted(true);
  if (!d.backend->Open(path, d.openTimeoutMs, &d.error, &d.errorText)) {
    d.backend.reset();
    return false;
  }
  // The engine takes a rate only once the file is loaded (one set before is kept, not played).
  if (d.rate != 1.0) d.backend->SetRate(d.rate);
  return true;
}

void MediaPlayer::Close() {
  Impl& d = *m_impl;
  ++d.serial;
  d.backend.reset();
  d.frame.reset();
}

bool MediaPlayer::IsOpen() const { return m_impl->backend != nullptr; }

bool MediaPlayer::Play() { return m_impl->backend && m_impl->backend->Play(); }

bool MediaPlayer::Pause() { return m_impl->backend && m_impl->backend->Pause(); }

bool MediaPlayer::Stop() { return m_impl->backend && m_impl->backend->Stop(); }

PlayState MediaPlayer::GetState() const {
  return m_impl->backend ? m_impl->backend->State() : PlayState::kStopped;
}

bool MediaPlayer::CanSeek() const { return m_impl->backend && m_impl->backend->Seekable(); }

double MediaPlayer::GetDuration() const {
  return m_impl->backend ? static_cast<double>(m_impl->backend->DurationMs()) / 1000.0 : 0.0;
}

double MediaPlayer::GetPosition() const {
  return m_impl->backend ? static_cast<double>(m_impl->backend->PositionMs()) / 1000.0 : 0.0;
}

bool MediaPlayer::SetPosition(double seconds) {
  if (!m_impl->backend || !std::isfinite(seconds)) return false;
  const double ms = std::clamp(seconds * 1000.0, 0.0, 9.0e15);
  m_impl->backend->SetPositionMs(static_cast<std::int64_t>(std::llround(ms)));
  return true;
}

bool MediaPlayer::IsSeeking() const { return m_impl->backend && m_impl->backend->Seeking(); }

void MediaPlayer::SetVolume(double gain) {
  m_impl->gain = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 1.0;
  if (m_impl->backend) m_impl->backend->SetVolume(m_impl->gain);
}

void MediaPlayer::SetMuted(bool muted) {
  m_impl->muted = muted;
  if (m_impl->backend) m_impl->backend->SetMuted(muted);
}

bool MediaPlayer::IsMuted() const { return m_impl->muted; }

bool MediaPlayer::SetRate(double rate) {
  if (!std::isfinite(rate) || rate <= 0 || rate > 16) return false;
  m_impl->rate = rate;
  if (m_impl->backend) m_impl->backend->SetRate(rate);
  return true;
}

double MediaPlayer::GetRate() const { return m_impl->backend ? m_impl->backend->Rate() : m_impl->rate; }

bool MediaPlayer::HasAudio() const { return m_impl->backend && m_impl->backend->HasAudio(); }

bool MediaPlayer::HasVideo() const { return m_impl->backend && m_impl->backend->HasVideo(); }

lvx::base::Size MediaPlayer::GetVideoSize() const {
  if (!m_impl->backend) return {};
  int width = 0;
  int height = 0;
  m_impl->backend->VideoSize(&width, &height);
  return {width, height};
}

void MediaPlayer::SetFrameBound(int width, int height) {
  m_impl->boundWidth = std::max(0, width);
  m_impl->boundHeight = std::max(0, height);
  if (m_impl->backend) m_impl->backend->SetFrameBound(m_impl->boundWidth, m_impl->boundHeight);
}

ui::PixelView MediaPlayer::GetFrame() const {
  const MediaFramePtr& frame = m_impl->frame;
  if (!frame || frame->bits == nullptr) return {};
  // The engine's pixels, read in place; nothing writes them.
  return ui::PixelView{const_cast<std::uint32_t*>(frame->bits), frame->width, frame->height, frame->stride};
}

double MediaPlayer::GetFrameTime() const {
  const MediaFramePtr& frame = m_impl->frame;
  return frame && frame->timeMs >= 0 ? static_cast<double>(frame->timeMs) / 1000.0 : -1.0;
}

MediaError MediaPlayer::GetError() const { return m_impl->error; }

const std::string& MediaPlayer::GetErrorText() const { return m_impl->errorText; }

void MediaPlayer::SetNoticeHandler(std::function<void(Notice)> handler) {
  m_impl->handler = std::move(handler);
}

void MediaPlayer::SetOpenTimeout(int milliseconds) { m_impl->openTimeoutMs = std::max(1, milliseconds); }

}  // namespace lvx::media
