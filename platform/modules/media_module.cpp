// The "media" module: media files played by GStreamer. Each player is a playbin whose video goes
// into an application sink as 32-bit frames (converted by GStreamer), so nothing probes devices
// and an audio sink is made only for a file with sound. The UI thread drives the pipeline
// directly; GStreamer's own threads tell the bus and the sink, and what they tell is handed to
// the platform, which posts it on to the UI thread. A player that goes is taken down on a
// thread of the module's, so closing one never waits for the engine.

// GStreamer's headers only: the module has no Qt in it.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/media_module.h"

namespace lvx::media {
namespace {

// GStreamer is started once for the process, at the first player.
bool StartEngine() {
  static const bool started = [] {
    GError* error = nullptr;
    const bool ok = gst_init_check(nullptr, nullptr, &error) != FALSE;
    if (error) g_error_free(error);
    return ok;
  }();
  return started;
}

// Pipelines that were let go are taken down here, one after the other, off the UI thread: a
// playing pipeline takes a while to stop its threads, and a damaged file may keep it busy longer.
// At the exit of the process the work still queued is finished before the module's globals go.
class Reaper {
 public:
  static Reaper& Get() {
    // Never destroyed: the exit handler ends its thread first.
    static Reaper* reaper = new Reaper;
    return *reaper;
  }

  void Take(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_ended) {
      lock.unlock();
      job();
      return;
    }
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
      if (m_jobs.empty()) return;
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  friend void EndAll(bool forGood);
  // Takes down what is queued and ends the thread. For good: later work is done at once, on the
  // caller's thread (the exit of the process); otherwise a later job starts a thread again.
  void End(bool forGood);

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  std::thread m_thread;
  bool m_ending = false;
  bool m_ended = false;
};

class GstMediaBackend;
void EndAll(bool forGood);
void EndAtExit() { EndAll(true); }

// The players alive, so that the exit of the process can cut their news off before the
// application's objects go (their pipelines' threads would otherwise still post to them).
std::mutex g_liveLock;
std::set<GstMediaBackend*>* g_live = new std::set<GstMediaBackend*>;

MediaError ErrorOf(const GError* error) {
  if (error == nullptr) return MediaError::kOther;
  if (error->domain == GST_RESOURCE_ERROR) {
    switch (error->code) {
      case GST_RESOURCE_ERROR_NOT_FOUND:
        return MediaError::kNotFound;
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
      case GST_RESOURCE_ERROR_READ:
      case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        return MediaError::kAccess;
      default:
        return MediaError::kOther;
    }
  }
  if (error->domain == GST_STREAM_ERROR) {
    switch (error->code) {
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:  // nothing in it is known: no stream to render
        return MediaError::kNoStreams;
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return MediaError::kDecoder;
      default:  // damaged or unexpected data
        return MediaError::kFormat;
    }
  }
  if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return MediaError::kDecoder;
  return MediaError::kOther;
}

// A frame of the application sink, mapped for reading while the frame is held.
struct HeldFrame : MediaFrame {
  GstSample* sample = nullptr;
  GstVideoFrame video{};
};

MediaFramePtr Hold(GstSample* sample) {
  GstVideoInfo info;
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps) ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRA) {
    gst_sample_unref(sample);
    return nullptr;
  }
  auto* held = new HeldFrame;
  held->sample = sample;
  if (!gst_video_frame_map(&held->video, &info, buffer, GST_MAP_READ)) {
    gst_sample_unref(sample);
    delete held;
    return nullptr;
  }
  held->bits = static_cast<const std::uint32_t*>(GST_VIDEO_FRAME_PLANE_DATA(&held->video, 0));
  held->width = GST_VIDEO_FRAME_WIDTH(&held->video);
  held->height = GST_VIDEO_FRAME_HEIGHT(&held->video);
  held->stride = GST_VIDEO_FRAME_PLANE_STRIDE(&held->video, 0);
  const GstSegment* segment = gst_sample_get_segment(sample);
  const GstClockTime pts = GST_BUFFER_PTS(buffer);
  if (segment != nullptr && GST_CLOCK_TIME_IS_VALID(pts)) {
    const guint64 at = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
    if (GST_CLOCK_TIME_IS_VALID(at)) held->timeMs = static_cast<std::int64_t>(at / GST_MSECOND);
  }
  return MediaFramePtr(held, [](const MediaFrame* frame) {
    auto* h = const_cast<HeldFrame*>(static_cast<const HeldFrame*>(frame));
    gst_video_frame_unmap(&h->video);
    gst_sample_unref(h->sample);
    delete h;
  });
}

// The most pixels a second that a video decoder of the FFmpeg family decodes on one thread: 1080p
// at 60 frames a second, which one core decodes several times over in real time. Threading by
// frames holds the first frame back until a frame per thread was fed (a visible wait before a
// clip starts, longer than the whole decode of the first frame on one thread); threading by
// slices only pays where a stream has several slices a frame, which most have not, and starting
// its threads costs the first frame too. So a stream up to this rate decodes on one thread and
// shows its first frame at once, and a larger one threads by frames so that it keeps up.
constexpr double kOneThreadPixelRate = 1920.0 * 1088.0 * 60.0;

// Seen before the decoder opens for the stream's shape (its caps): chooses its threads.
GstPadProbeReturn OnDecoderCaps(GstPad*, GstPadProbeInfo* info, gpointer decoder) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (event == nullptr || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  const GstStructure* shape = caps ? gst_caps_get_structure(caps, 0) : nullptr;
  int width = 0;
  int height = 0;
  int num = 0;
  int den = 0;
  if (shape == nullptr || !gst_structure_get_int(shape, "width", &width) ||
      !gst_structure_get_int(shape, "height", &height))
    return GST_PAD_PROBE_OK;
  // An unknown or variable rate counts as 60 frames a second.
  double fps = 60.0;
  if (gst_structure_get_fraction(shape, "framerate", &num, &den) && num > 0 && den > 0)
    fps = static_cast<double>(num) / den;
  const bool one = static_cast<double>(width) * height * fps <= kOneThreadPixelRate;
  if (one) {
    g_object_set(decoder, "max-threads", 1, nullptr);
  } else {
    g_object_set(decoder, "max-threads", 0, nullptr);
    gst_util_set_object_arg(G_OBJECT(decoder), "thread-type", "frame");
  }
  return GST_PAD_PROBE_OK;
}

// Decoders and converters as playbin makes them (called on its threads): the video decoders of
// the FFmpeg family have their threads chosen by their stream, and the converter to 32 bits
// splits a frame between threads.
void OnElementSetup(GstElement*, GstElement* element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (factory == nullptr) return;
  const gchar* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
  GObjectClass* type = G_OBJECT_GET_CLASS(element);
  if (g_str_has_prefix(name, "avdec_") && g_object_class_find_property(type, "max-threads") != nullptr &&
      g_object_class_find_property(type, "thread-type") != nullptr) {
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (klass == nullptr || std::strstr(klass, "Video") == nullptr) return;
    if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
      gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnDecoderCaps, element, nullptr);
      gst_object_unref(pad);
    }
  } else if ((std::strcmp(name, "videoconvert") == 0 || std::strcmp(name, "videoconvertscale") == 0) &&
             g_object_class_find_property(type, "n-threads") != nullptr) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    g_object_set(element, "n-threads", std::min(4u, cores), nullptr);
  }
}

// How often an open that waits for its verdict looks for a demuxer that stopped.
constexpr std::chrono::milliseconds kStallCheckPeriod{40};

// Whether a demuxer of the pipeline stopped reading (its task paused, which only a flow error or
// the end of its data does) before it made a single stream: nothing can come of the file then.
// A demuxer that is still reading, or that made streams, keeps the load going.
bool DemuxerStoppedWithoutStreams(GstElement* pipeline) {
  bool stopped = false;
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  bool more = true;
  while (more && !stopped) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK: {
        auto* element = static_cast<GstElement*>(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
        if (klass != nullptr && std::strstr(klass, "Demux") != nullptr) {
          GST_OBJECT_LOCK(element);
          const bool noStreams = element->numsrcpads == 0;
          GST_OBJECT_UNLOCK(element);
          if (noStreams) {
            if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
              stopped = gst_pad_get_task_state(pad) == GST_TASK_PAUSED;
              gst_object_unref(pad);
            }
          }
        }
        g_value_reset(&item);
        break;
      }
      case GST_ITERATOR_RESYNC: gst_iterator_resync(it); break;
      default: more = false; break;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return stopped;
}

class GstMediaBackend final : public MediaBackend {
 public:
  explicit GstMediaBackend(MediaBackendEvents events) : m_events(std::move(events)) {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(EndAtExit); });
    std::lock_guard<std::mutex> guard(g_liveLock);
    g_live->insert(this);
  }

  void Dispose() override {
    Cut();
    {
      std::lock_guard<std::mutex> guard(g_liveLock);
      g_live->erase(this);
    }
    Reaper::Get().Take([this] {
      if (m_playbin != nullptr) {
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(m_playbin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_playbin);
      }
      if (m_sink != nullptr) gst_object_unref(m_sink);
      delete this;
    });
  }

  void Halt() {
    Cut();
    m_halted = true;
    if (m_playbin != nullptr) gst_element_set_state(m_playbin, GST_STATE_NULL);
  }

  // No news after this returns: the bus and the sink find the player cut off.
  void Cut() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_cut = true;
    m_events = {};
    if (m_waiting) gst_sample_unref(std::exchange(m_waiting, nullptr));
  }

  bool Open(const std::string& path, int timeoutMs, MediaError* error, std::string* text) override {
    if (m_playbin != nullptr) return Fail(MediaError::kOther, "The player has a file already", error, text);
    if (m_halted) return Fail(MediaError::kOther, "The media engine was ended", error, text);
    if (!StartEngine()) return Fail(MediaError::kModuleMissing, "GStreamer could not be started", error, text);
    // Both references are ours (the reaper lets them go); playbin takes one of its own on the sink.
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (m_playbin) gst_object_ref_sink(m_playbin);
    m_sink = gst_element_factory_make("appsink", nullptr);
    if (m_sink) gst_object_ref_sink(m_sink);
    if (m_playbin == nullptr || m_sink == nullptr)
      return Fail(MediaError::kModuleMissing, "GStreamer's playback plug-ins are not installed", error, text);
    GstElement* sink = m_sink;
    // Frames come as 32-bit pixels with an opaque alpha byte, the layout the window paints, each
    // at its time. A frame that comes late is shown at once rather than dropped, and the decoder
    // is not told to skip frames: on a busy machine the picture falls behind for a moment and
    // catches up, instead of losing frames (a video sink's usual quality control drops every
    // late frame at the decoder, a tenth of a 1080p60 clip on a loaded machine).
    GstCaps* caps = SinkCaps();
    g_object_set(sink, "caps", caps, "sync", TRUE, "enable-last-sample", FALSE, "qos", FALSE, "max-lateness",
                 static_cast<gint64>(-1), nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* s, gpointer self) {
      static_cast<GstMediaBackend*>(self)->Took(gst_app_sink_pull_preroll(s));
      return GST_FLOW_OK;
    };
    callbacks.new_sample = [](GstAppSink* s, gpointer self) {
      static_cast<GstMediaBackend*>(self)->Took(gst_app_sink_pull_sample(s));
      return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_FLUSH, &GstMediaBackend::OnFlush, this, nullptr);
    gst_object_unref(pad);
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (uri == nullptr) return Fail(MediaError::kNotFound, "The file name cannot be read", error, text);
    g_object_set(m_playbin, "uri", uri, "video-sink", sink, "volume", m_volume, "mute", m_muted ? TRUE : FALSE,
                 nullptr);
    g_free(uri);
    g_signal_connect(m_playbin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);
    GstBus* bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, &GstMediaBackend::OnBusMessage, this, nullptr);
    gst_object_unref(bus);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_verdict = Verdict::kWaiting;
    }
    m_target = GST_STATE_PAUSED;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    // The verdict is the bus's, except for a demuxer that stops on data it cannot read while
    // the decoding bin is still bringing it up: the bin drops that error as one of a trial, and
    // nothing else would ever come. Such a demuxer is looked for between short waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_lock);
    bool decided = false;
    bool stalled = false;
    while (!decided && !stalled && std::chrono::steady_clock::now() < deadline) {
      const auto slice = std::min(deadline, std::chrono::steady_clock::now() + kStallCheckPeriod);
      decided = m_decided.wait_until(lock, slice, [this] { return m_verdict != Verdict::kWaiting; });
      if (decided) break;
      lock.unlock();
      stalled = DemuxerStoppedWithoutStreams(m_playbin);
      lock.lock();
      decided = m_verdict != Verdict::kWaiting;
    }
    const Verdict verdict = decided ? m_verdict : Verdict::kFailed;
    const MediaError why = decided ? m_verdictError : stalled ? MediaError::kFormat : MediaError::kTimeout;
    const std::string words = decided   ? m_verdictText
                              : stalled ? std::string("The file's data could not be read")
                                        : std::string("The media gave no answer in time");
    m_verdict = Verdict::kNone;
    // From here a failure is news of a playing file.
    if (verdict == Verdict::kLoaded) m_opened = true;
    lock.unlock();
    if (verdict != Verdict::kLoaded) return Fail(why, words, error, text);
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    if (gst_element_query(m_playbin, query)) {
      gboolean seekable = FALSE;
      gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
      m_seekable = seekable != FALSE;
    }
    gst_query_unref(query);
    m_state = PlayState::kStopped;
    return true;
  }

  bool Play() override {
    if (!Ready()) return false;
    // Played again after its end: from the start.
    if (m_atEnd) SeekTo(0);
    if (!Go(GST_STATE_PLAYING)) return false;
    m_state = PlayState::kPlaying;
    TellFrames();
    return true;
  }

  bool Pause() override {
    if (!Ready() || !Go(GST_STATE_PAUSED)) return false;
    m_state = PlayState::kPaused;
    TellFrames();
    return true;
  }

  bool Stop() override {
    if (!Ready()) return false;
    if (!Go(GST_STATE_PAUSED)) return false;
    SeekTo(0);
    m_state = PlayState::kStopped;
    return true;
  }

  PlayState State() override { return m_opened && !m_failed ? m_state : PlayState::kStopped; }

  bool AcceptEnd(std::uint64_t stamp) override {
    if (!Ready() || stamp != m_generation.load()) return false;
    m_atEnd = true;
    m_state = PlayState::kStopped;
    return true;
  }

  bool Seekable() override { return Ready() && m_seekable; }

  std::int64_t DurationMs() override {
    gint64 ns = 0;
    if (!Ready() || !gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return ns / static_cast<gint64>(GST_MSECOND);
  }

  std::int64_t PositionMs() override {
    if (!Ready()) return 0;
    // A seek is told at once, as the engine only reaches it a little later.
    if (m_seekTargetMs >= 0 && m_settled.load() < m_seekGeneration) return m_seekTargetMs;
    m_seekTargetMs = -1;
    // Where the engine cannot say (a stream standing at its very end answers no position: a
    // seek to the length of a QuickTime file), the player is where it was last known to be:
    // at the end once it ran there, else where it was put or last read.
    gint64 ns = 0;
    if (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0) {
      if (m_atEnd) {
        const std::int64_t length = DurationMs();
        if (length > 0) m_knownMs = length;
      }
      return m_knownMs;
    }
    m_knownMs = ns / static_cast<gint64>(GST_MSECOND);
    return m_knownMs;
  }

  void SetPositionMs(std::int64_t ms) override {
    if (!Ready()) return;
    // A player that stands (at its end too) stays standing where it is put.
    if (m_state != PlayState::kPlaying) Go(GST_STATE_PAUSED);
    // No further than the end: a place past it is the end.
    const std::int64_t length = DurationMs();
    SeekTo(length > 0 ? std::min(ms, length) : ms);
  }

  bool Seeking() override { return Ready() && m_seekTargetMs >= 0 && m_settled.load() < m_seekGeneration; }

  void SetVolume(double gain) override {
    m_volume = std::clamp(gain, 0.0, 1.0);
    if (m_playbin) g_object_set(m_playbin, "volume", m_volume, nullptr);
  }

  void SetMuted(bool muted) override {
    m_muted = muted;
    if (m_playbin) g_object_set(m_playbin, "mute", muted ? TRUE : FALSE, nullptr);
  }

  void SetRate(double rate) override {
    if (rate <= 0 || rate == m_rate) return;
    m_rate = rate;
    // Played from where it is at the new rate; at its end the next start takes it.
    if (Ready() && !m_atEnd) SeekTo(PositionMs());
  }

  double Rate() override { return m_rate; }

  bool HasAudio() override { return Count("n-audio") > 0; }
  bool HasVideo() override { return Count("n-video") > 0; }

  void VideoSize(int* width, int* height) override {
    *width = 0;
    *height = 0;
    if (!Ready() || Count("n-video") <= 0) return;
    gint current = 0;
    g_object_get(m_playbin, "current-video", &current, nullptr);
    GstPad* pad = nullptr;
    g_signal_emit_by_name(m_playbin, "get-video-pad", std::max(0, current), &pad);
    if (pad == nullptr) return;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
      const GstStructure* shape = gst_caps_get_structure(caps, 0);
      if (shape != nullptr) {
        gst_structure_get_int(shape, "width", width);
        gst_structure_get_int(shape, "height", height);
      }
      gst_caps_unref(caps);
    }
    gst_object_unref(pad);
  }

  void SetFrameBound(int width, int height) override {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_boundWidth && height == m_boundHeight) return;
    m_boundWidth = width;
    m_boundHeight = height;
    if (m_sink == nullptr) return;
    GstCaps* caps = SinkCaps();
    g_object_set(m_sink, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // The converter takes the new size at its next frame; a standing player decodes its frame
    // again for it.
    if (GstPad* pad = gst_element_get_static_pad(m_sink, "sink")) {
      gst_pad_push_event(pad, gst_event_new_reconfigure());
      gst_object_unref(pad);
    }
    if (Ready() && m_state != PlayState::kPlaying && !m_atEnd) SeekTo(PositionMs());
  }

  MediaFramePtr CurrentFrame() override {
    GstSample* sample = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      sample = std::exchange(m_waiting, nullptr);
      m_frameTold = false;
    }
    if (sample != nullptr)
      if (MediaFramePtr frame = Hold(sample)) m_current = std::move(frame);
    return m_current;
  }

  // The players still alive tell nothing more and their pipelines stop: every streaming thread
  // of theirs has left the pipeline when this returns. They answer every call as a player
  // without a file from then on, until they are let go.
  static void HaltAll() {
    std::vector<GstMediaBackend*> live;
    {
      std::lock_guard<std::mutex> guard(g_liveLock);
      live.assign(g_live->begin(), g_live->end());
    }
    for (GstMediaBackend* backend : live) backend->Halt();
  }

 private:
  enum class Verdict { kNone, kWaiting, kLoaded, kFailed };

  ~GstMediaBackend() { m_current.reset(); }

  static bool Fail(MediaError why, const std::string& words, MediaError* error, std::string* text) {
    if (error) *error = why;
    if (text) *text = words;
    return false;
  }

  bool Ready() const { return m_opened && !m_failed.load() && !m_halted; }

  // What the sink takes: 32-bit frames, at most as big as the bound. Within a bound the converter
  // keeps the whole picture and changes the pixels' shape as it must (the window stretches the
  // frame over the same rectangle).
  GstCaps* SinkCaps() const {
    if (m_boundWidth <= 0 || m_boundHeight <= 0)
      return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr);
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", GST_TYPE_INT_RANGE, 1,
                               m_boundWidth, "height", GST_TYPE_INT_RANGE, 1, m_boundHeight, nullptr);
  }

  gint Count(const char* property) {
    gint n = 0;
    if (Ready()) g_object_get(m_playbin, property, &n, nullptr);
    return n;
  }

  bool Go(GstState state) {
    if (m_halted) return false;
    if (m_target == state) return true;
    if (gst_element_set_state(m_playbin, state) == GST_STATE_CHANGE_FAILURE) return false;
    m_target = state;
    return true;
  }

  // Every seek starts a new generation: an end told before it no longer holds.
  void SeekTo(std::int64_t ms) {
    ++m_generation;
    m_atEnd = false;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    const gint64 at = std::max<std::int64_t>(0, ms) * static_cast<gint64>(GST_MSECOND);
    if (gst_element_seek(m_playbin, m_rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_NONE,
                         static_cast<gint64>(GST_CLOCK_TIME_NONE))) {
      m_seekTargetMs = std::max<std::int64_t>(0, ms);
      m_seekGeneration = m_generation.load();
      m_knownMs = m_seekTargetMs;
    }
  }

  // From now on frames are told (a file shows nothing before it is first played or paused).
  void TellFrames() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_tellFrames = true;
    if (m_waiting && !m_frameTold && !m_cut && m_events.frame) {
      m_frameTold = true;
      m_events.frame();
    }
  }

  // The sink's threads: the newest frame waits for the UI thread; older ones not taken yet go.
  // The frame a pause showed comes again when playing starts: it is told once. The sample is
  // one of the sink's own, which it changes for the next frame unless it is free: the frame is
  // kept in a sample of ours.
  void Took(GstSample* pulled) {
    if (pulled == nullptr) return;
    GstBuffer* buffer = gst_sample_get_buffer(pulled);
    if (buffer == nullptr) {
      gst_sample_unref(pulled);
      return;
    }
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    GstSample* sample = gst_sample_new(buffer, gst_sample_get_caps(pulled), gst_sample_get_segment(pulled), nullptr);
    gst_sample_unref(pulled);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_cut || (GST_CLOCK_TIME_IS_VALID(pts) && pts == m_lastPts)) {
      gst_sample_unref(sample);
      return;
    }
    m_lastPts = pts;
    if (m_waiting) gst_sample_unref(m_waiting);
    m_waiting = sample;
    if (m_tellFrames && !m_frameTold && m_events.frame) {
      m_frameTold = true;
      m_events.frame();
    }
  }

  // A seek flushes the streams (the sink sees the flush end before any frame after it): a frame
  // from before it that waits is not shown any more, and the first after it is told whatever its
  // time.
  static GstPadProbeReturn OnFlush(GstPad*, GstPadProbeInfo* info, gpointer self) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event != nullptr && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
      static_cast<GstMediaBackend*>(self)->Flushed();
    return GST_PAD_PROBE_OK;
  }

  void Flushed() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_waiting) gst_sample_unref(std::exchange(m_waiting, nullptr));
    m_lastPts = GST_CLOCK_TIME_NONE;
  }

  // Called on the thread that posts the message (a streaming thread, or the UI thread inside a
  // state change); nothing pops the bus.
  static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    static_cast<GstMediaBackend*>(self)->Told(message);
    return GST_BUS_DROP;
  }

  void Told(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ASYNC_DONE: {
        m_settled.store(m_generation.load());
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_verdict == Verdict::kWaiting) {
          m_verdict = Verdict::kLoaded;
          m_decided.notify_all();
        }
        break;
      }
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const MediaError why = ErrorOf(error);
        const std::string words = error && error->message ? error->message : "The media failed";
        if (error) g_error_free(error);
        g_free(debug);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_verdict == Verdict::kWaiting) {
          m_verdict = Verdict::kFailed;
          m_verdictError = why;
          m_verdictText = words;
          m_decided.notify_all();
        } else if (m_opened.load() && !m_failed.exchange(true) && !m_cut && m_events.error) {
          m_events.error(why, words);
        }
        break;
      }
      case GST_MESSAGE_EOS: {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_cut && m_events.finished) m_events.finished(m_generation.load());
        break;
      }
      default:
        break;
    }
  }

  // Shared with GStreamer's threads, under m_lock.
  std::mutex m_lock;
  std::condition_variable m_decided;
  MediaBackendEvents m_events;
  bool m_cut = false;
  Verdict m_verdict = Verdict::kNone;
  MediaError m_verdictError = MediaError::kNone;
  std::string m_verdictText;
  GstSample* m_waiting = nullptr;  // the newest frame, not taken yet
  GstClockTime m_lastPts = GST_CLOCK_TIME_NONE;  // the time of the last frame come
  bool m_tellFrames = false;
  bool m_frameTold = false;  // a frame notice is out and not taken yet
  std::atomic<std::uint64_t> m_generation{0};
  std::atomic<std::uint64_t> m_settled{0};  // the generation at the last settled state
  std::atomic<bool> m_opened{false};
  std::atomic<bool> m_failed{false};

  // The UI thread's.
  GstElement* m_playbin = nullptr;
  GstElement* m_sink = nullptr;  // the application sink, a reference of ours
  int m_boundWidth = 0;
  int m_boundHeight = 0;
  GstState m_target = GST_STATE_NULL;
  PlayState m_state = PlayState::kStopped;
  bool m_atEnd = false;
  bool m_seekable = false;
  bool m_halted = false;  // ended with the application: the pipeline stays stopped
  double m_rate = 1.0;
  double m_volume = 1.0;
  bool m_muted = false;
  std::int64_t m_seekTargetMs = -1;
  std::uint64_t m_seekGeneration = 0;
  std::int64_t m_knownMs = 0;  // the position last read or asked for
  MediaFramePtr m_current;
};

// At the end of the application or the process, before anything the engine's threads may call
// goes: players still alive stop and tell nothing more, and those let go are taken down.
void EndAll(bool forGood) {
  GstMediaBackend::HaltAll();
  Reaper::Get().End(forGood);
}

void Reaper::End(bool forGood) {
  std::thread thread;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
    m_wake.notify_one();
    thread = std::move(m_thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> guard(m_lock);
  m_ending = false;
  if (forGood) m_ended = true;
}

}  // namespace
}  // namespace lvx::media

extern "C" __attribute__((visibility("default"))) void lvx_end_media_players() { lvx::media::EndAll(false); }

extern "C" __attribute__((visibility("default"))) lvx::media::MediaBackend* lvx_make_media_backend(
    const lvx::media::MediaBackendEvents* events) {
  return new lvx::media::GstMediaBackend(*events);
}
