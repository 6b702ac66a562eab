// The "media" module: media files played by Qt Multimedia (GStreamer beneath it). Every player
// lives on a thread of its own with its own event loop, so the UI thread can wait for a file's
// verdict without running its own loop, and lets a player go without waiting for its teardown;
// what the engine tells is handed to the platform from that thread, which posts it on to the UI
// thread.

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/media/media_module.h"

namespace lvx::media {
namespace {

// Threads of players that were let go: each ends once its player is deleted. They are joined
// when a new player is made and, at the latest, with the application object.
std::mutex g_retiredLock;
std::vector<QThread*> g_retired;
bool g_postRoutine = false;

void JoinRetired(bool all) {
  std::lock_guard<std::mutex> guard(g_retiredLock);
  for (auto it = g_retired.begin(); it != g_retired.end();) {
    if (!all && !(*it)->isFinished()) {
      ++it;
      continue;
    }
    (*it)->wait();
    delete *it;
    it = g_retired.erase(it);
  }
}

void JoinAllRetired() { JoinRetired(true); }

// A thread with an event loop of its own for one player.
QThread* StartPlayerThread() {
  JoinRetired(false);
  if (!g_postRoutine) {
    // Joined with the application object, or at the exit of a program that never destroys it
    // (before Qt's own statics go, which were made before).
    qAddPostRoutine(JoinAllRetired);
    std::atexit(JoinAllRetired);
    g_postRoutine = true;
  }
  auto* thread = new QThread;
  thread->setObjectName(QStringLiteral("media"));
  thread->start();
  return thread;
}

MediaError ErrorOf(QMediaPlayer::Error error, const QString& text) {
  switch (error) {
    case QMediaPlayer::FormatError:
      return MediaError::kFormat;
    case QMediaPlayer::AccessDeniedError:
      return MediaError::kAccess;
    case QMediaPlayer::ResourceError:
      if (text.contains(QLatin1String("not found"), Qt::CaseInsensitive)) return MediaError::kNotFound;
      if (text.contains(QLatin1String("decoder"), Qt::CaseInsensitive) ||
          text.contains(QLatin1String("codec"), Qt::CaseInsensitive))
        return MediaError::kDecoder;
      return MediaError::kNoStreams;
    default:
      return MediaError::kOther;
  }
}

class QtMediaBackend final : public MediaBackend {
 public:
  explicit QtMediaBackend(MediaBackendEvents events) : m_events(std::move(events)) {
    m_thread = StartPlayerThread();
    m_runner = new QObject;
    m_runner->moveToThread(m_thread);
    There([this] {
      m_home = new QObject;
      Build();
    });
  }

  // Lets the player go without waiting for it: its news stops now (the one call that waits, and
  // it only disconnects), and the engine takes its pipeline down on the player's own thread,
  // which then ends. Taking a playing pipeline down costs the engine about 0.3 s, which neither
  // the UI thread nor other players wait for.
  void Dispose() override {
    There([this] {
      QObject::disconnect(m_player, nullptr, m_home, nullptr);
      QObject::disconnect(m_sink, nullptr, m_home, nullptr);
      m_events = {};
    });
    {
      std::lock_guard<std::mutex> guard(g_retiredLock);
      g_retired.push_back(m_thread);
    }
    // Queued behind any frame conversion still waiting, which then finds no one to tell.
    QMetaObject::invokeMethod(
        m_runner,
        [this] {
          delete m_home;  // the player, its sink and output with it
          m_runner->deleteLater();
          m_thread->quit();
          delete this;
        },
        Qt::QueuedConnection);
  }

  bool Open(const std::string& path, int timeoutMs, MediaError* error, std::string* text) override {
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) return Fail(MediaError::kNotFound, "No such file", error, text);
    if (!info.isReadable()) return Fail(MediaError::kAccess, "The file cannot be read", error, text);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_verdict = Verdict::kWaiting;
      m_frame = QImage();
      m_pendingFrame = QVideoFrame();
    }
    There([this, file] {
      m_stopped = false;
      m_player->setSource(QUrl::fromLocalFile(file));
      Judge(m_player->mediaStatus());
    });
    std::unique_lock<std::mutex> lock(m_lock);
    const bool decided = m_decided.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [this] { return m_verdict != Verdict::kWaiting; });
    if (decided && m_verdict == Verdict::kLoaded) {
      m_verdict = Verdict::kNone;
      return true;
    }
    const MediaError why = decided ? m_verdictError : MediaError::kTimeout;
    const std::string words = decided ? m_verdictText : std::string("The media gave no answer in time");
    m_verdict = Verdict::kNone;
    lock.unlock();
    There([this] { m_player->setSource(QUrl()); });
    return Fail(why, words, error, text);
  }

  void Play() override {
    There([this] {
      m_stopped = false;
      m_player->play();
    });
  }
  void Pause() override {
    There([this] {
      m_stopped = false;
      m_player->pause();
    });
  }
  // Stopped is paused at the start: the engine's own stop waits for a state change (about 0.3 s
  // of the caller's time) and shows nothing better.
  void Stop() override {
    There([this] {
      if (m_player->playbackState() != QMediaPlayer::StoppedState) m_player->pause();
      m_player->setPosition(0);
      m_stopped = true;
    });
  }
  PlayState State() override {
    PlayState state = PlayState::kStopped;
    There([&] {
      switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState:
          state = PlayState::kPlaying;
          break;
        case QMediaPlayer::PausedState:
          state = m_stopped ? PlayState::kStopped : PlayState::kPaused;
          break;
        default:
          state = PlayState::kStopped;
          break;
      }
    });
    return state;
  }
  bool Seekable() override {
    bool seekable = false;
    There([&] { seekable = m_player->isSeekable(); });
    return seekable;
  }
  std::int64_t DurationMs() override {
    std::int64_t ms = 0;
    There([&] { ms = m_player->duration(); });
    return ms;
  }
  std::int64_t PositionMs() override {
    std::int64_t ms = 0;
    There([&] { ms = m_player->position(); });
    return ms;
  }
  void SetPositionMs(std::int64_t ms) override {
    There([&] { m_player->setPosition(ms); });
  }
  void SetVolume(float gain) override {
    There([&] { m_audio->setVolume(gain); });
  }
  void SetMuted(bool muted) override {
    There([&] { m_audio->setMuted(muted); });
  }
  void SetRate(double rate) override {
    There([&] { m_player->setPlaybackRate(rate); });
  }
  double Rate() override {
    double rate = 1.0;
    There([&] { rate = m_player->playbackRate(); });
    return rate;
  }
  bool HasAudio() override {
    bool has = false;
    There([&] { has = m_player->hasAudio(); });
    return has;
  }
  bool HasVideo() override {
    bool has = false;
    There([&] { has = m_player->hasVideo(); });
    return has;
  }
  QSize VideoSize() override {
    QSize size;
    There([&] {
      if (!m_player->hasVideo()) return;
      size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
      const auto tracks = m_player->videoTracks();
      const int active = m_player->activeVideoTrack();
      if (!size.isValid() && active >= 0 && active < tracks.size())
        size = tracks[active].value(QMediaMetaData::Resolution).toSize();
      if (!size.isValid()) size = m_sink->videoSize();
    });
    if (!size.isValid()) {
      std::lock_guard<std::mutex> guard(m_lock);
      size = m_frame.size();
    }
    return size.isValid() ? size : QSize();
  }
  QImage CurrentFrame() override {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frame;
  }

 private:
  enum class Verdict { kNone, kWaiting, kLoaded, kFailed };

  // Runs `f` on the media thread and waits for it.
  template <class F>
  void There(F f) {
    if (QThread::currentThread() == m_runner->thread())
      f();
    else
      QMetaObject::invokeMethod(m_runner, f, Qt::BlockingQueuedConnection);
  }

  static bool Fail(MediaError why, const std::string& words, MediaError* error, std::string* text) {
    if (error) *error = why;
    if (text) *text = words;
    return false;
  }

  void Build() {
    m_player = new QMediaPlayer(m_home);
    m_sink = new QVideoSink(m_home);
    m_audio = new QAudioOutput(m_home);
    m_player->setVideoSink(m_sink);
    m_player->setAudioOutput(m_audio);
    QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_home,
                     [this](QMediaPlayer::MediaStatus status) { Judge(status); });
    QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_home,
                     [this](QMediaPlayer::Error error, const QString& words) { OnError(error, words); });
    QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_home,
                     [this](const QVideoFrame& frame) { OnFrame(frame); });
  }

  // Media thread: the status decides a waiting Open, and tells the end of the media.
  void Judge(QMediaPlayer::MediaStatus status) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_verdict == Verdict::kWaiting) {
      if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
        m_verdict = Verdict::kLoaded;
      } else if (status == QMediaPlayer::InvalidMedia) {
        m_verdict = Verdict::kFailed;
        m_verdictError = ErrorOf(m_player->error(), m_player->errorString());
        m_verdictText = m_player->errorString().toStdString();
      }
      m_decided.notify_all();
      return;
    }
    lock.unlock();
    if (status == QMediaPlayer::EndOfMedia && m_events.finished) m_events.finished();
  }

  void OnError(QMediaPlayer::Error error, const QString& words) {
    if (error == QMediaPlayer::NoError) return;
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_verdict == Verdict::kWaiting) {
      m_verdict = Verdict::kFailed;
      m_verdictError = ErrorOf(error, words);
      m_verdictText = words.toStdString();
      m_decided.notify_all();
      return;
    }
    lock.unlock();
    if (m_events.error) m_events.error(ErrorOf(error, words), words.toStdString());
  }

  // Frames come faster than they may be converted: only the latest is converted, once the
  // media thread gets to it.
  void OnFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_pendingFrame = frame;
    if (m_convertQueued) return;
    m_convertQueued = true;
    QMetaObject::invokeMethod(
        m_home, [this] { Convert(); }, Qt::QueuedConnection);
  }

  void Convert() {
    QVideoFrame frame;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      frame = std::exchange(m_pendingFrame, QVideoFrame());
      m_convertQueued = false;
    }
    if (!frame.isValid()) return;
    QImage image = frame.toImage();
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
      image = image.convertToFormat(QImage::Format_RGB32);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_frame = std::move(image);
    }
    if (m_events.frame) m_events.frame();
  }

  MediaBackendEvents m_events;
  bool m_stopped = false;  // media thread: paused at the start by Stop
  QThread* m_thread = nullptr;
  QObject* m_runner = nullptr;  // on the player's thread: the UI thread's calls run through it
  QObject* m_home = nullptr;    // on the media thread: the parent of the engine's objects
  QMediaPlayer* m_player = nullptr;
  QVideoSink* m_sink = nullptr;
  QAudioOutput* m_audio = nullptr;

  std::mutex m_lock;
  std::condition_variable m_decided;
  Verdict m_verdict = Verdict::kNone;
  MediaError m_verdictError = MediaError::kNone;
  std::string m_verdictText;
  QVideoFrame m_pendingFrame;
  bool m_convertQueued = false;
  QImage m_frame;
};

}  // namespace
}  // namespace lvx::media

extern "C" __attribute__((visibility("default"))) lvx::media::MediaBackend* lvx_make_media_backend(
    const lvx::media::MediaBackendEvents* events) {
  return new lvx::media::QtMediaBackend(*events);
}
