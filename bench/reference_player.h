#pragma once
// The yardstick of the video benchmarks: a small player made straight on GStreamer and Qt, with
// GStreamer's defaults (the decoder's threading as it comes). playbin into an application sink
// taking 32-bit frames from GStreamer's converter; the newest frame is handed to a Qt window on
// the UI thread (one hand-over outstanding at a time) and painted scaled to its client area.
// It does the work the runtime's player does, without the runtime's layers.

// GStreamer's headers come before Qt's: Qt's keyword macros would clash with GLib's names.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "tests/support/LoopWaits.h"

namespace lvx::bench {

class ReferenceVideo : public QWidget {
 public:
  std::set<std::int64_t> paintedTimes;  // the distinct frames painted, by their time in ms
  bool painted = false;

  ReferenceVideo(int width, int height) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, width, height);
  }
  // On the UI thread: keeps the frame and paints it now rather than at the next update.
  void Show(QImage frame, std::int64_t timeMs) {
    m_frame = std::move(frame);
    m_timeMs = timeMs;
    repaint();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (m_frame.isNull()) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), m_frame);
    painted = true;
    paintedTimes.insert(m_timeMs);
  }

 private:
  QImage m_frame;
  std::int64_t m_timeMs = -1;
};

class ReferencePlayer {
 public:
  ReferencePlayer(int width, int height) : m_video(width, height) {
    gst_init(nullptr, nullptr);
    m_video.show();
  }
  ~ReferencePlayer() {
    if (m_playbin) {
      gst_element_set_state(m_playbin, GST_STATE_NULL);
      gst_object_unref(m_playbin);
    }
    if (m_waiting) gst_sample_unref(m_waiting);
  }
  ReferencePlayer(const ReferencePlayer&) = delete;
  ReferencePlayer& operator=(const ReferencePlayer&) = delete;

  ReferenceVideo& Video() { return m_video; }

  // Starts the file playing; false when the pipeline cannot be made.
  bool Start(const std::string& file) {
    m_playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (m_playbin == nullptr || sink == nullptr) {
      if (sink) gst_object_unref(sink);
      return false;
    }
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRA");
    g_object_set(sink, "caps", caps, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* s, gpointer self) {
      return static_cast<ReferencePlayer*>(self)->Deliver(gst_app_sink_pull_preroll(s));
    };
    callbacks.new_sample = [](GstAppSink* s, gpointer self) {
      return static_cast<ReferencePlayer*>(self)->Deliver(gst_app_sink_pull_sample(s));
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    g_object_set(m_playbin, "uri", uri, "video-sink", sink, nullptr);
    g_free(uri);
    return gst_element_set_state(m_playbin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  }

  // Runs the UI thread's loop until `done` holds, an error or the end of the stream; true on
  // `done` or the end, false on an error.
  template <class Done>
  bool RunUntil(Done done) {
    GstBus* bus = gst_element_get_bus(m_playbin);
    bool failed = false;
    bool ended = false;
    lvx::test::PumpUntil([&] {
      while (GstMessage* m = gst_bus_pop_filtered(
                 bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
        (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR ? failed : ended) = true;
        gst_message_unref(m);
      }
      return failed || ended || done();
    });
    gst_object_unref(bus);
    if (ended) {
      // The last frame handed over is painted before the count is read.
      lvx::test::PumpUntil([&] { return !m_handOverOut.load(); });
    }
    return !failed;
  }

 private:
  // A streaming thread: the newest frame waits; one hand-over to the UI thread is outstanding.
  GstFlowReturn Deliver(GstSample* sample) {
    if (sample == nullptr) return GST_FLOW_ERROR;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_waiting) gst_sample_unref(m_waiting);
    m_waiting = sample;
    if (!m_handOverOut.exchange(true))
      QMetaObject::invokeMethod(&m_video, [this] { HandOver(); }, Qt::QueuedConnection);
    return GST_FLOW_OK;
  }

  // The UI thread: the waiting frame is painted from GStreamer's own pixels (the picture keeps
  // the sample until it is let go).
  void HandOver() {
    GstSample* sample = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      sample = std::exchange(m_waiting, nullptr);
      m_handOverOut = false;
    }
    if (sample == nullptr) return;
    struct Held {
      GstSample* sample;
      GstMapInfo map;
    };
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstStructure* shape = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0;
    int height = 0;
    auto* held = new Held{sample, {}};
    if (!buffer || !shape || !gst_structure_get_int(shape, "width", &width) ||
        !gst_structure_get_int(shape, "height", &height) || width <= 0 || height <= 0 ||
        !gst_buffer_map(buffer, &held->map, GST_MAP_READ)) {
      gst_sample_unref(sample);
      delete held;
      return;
    }
    // BGRA rows are 4-byte aligned, so the stride is the width times four.
    const qsizetype stride = static_cast<qsizetype>(width) * 4;
    if (held->map.size < static_cast<gsize>(stride * height)) {
      gst_buffer_unmap(buffer, &held->map);
      gst_sample_unref(sample);
      delete held;
      return;
    }
    const std::int64_t timeMs =
        GST_BUFFER_PTS_IS_VALID(buffer) ? static_cast<std::int64_t>(GST_BUFFER_PTS(buffer) / GST_MSECOND) : -1;
    QImage frame(
        held->map.data, width, height, stride, QImage::Format_RGB32,
        [](void* info) {
          auto* h = static_cast<Held*>(info);
          gst_buffer_unmap(gst_sample_get_buffer(h->sample), &h->map);
          gst_sample_unref(h->sample);
          delete h;
        },
        held);
    m_video.Show(std::move(frame), timeMs);
  }

  ReferenceVideo m_video;
  GstElement* m_playbin = nullptr;
  std::mutex m_lock;
  GstSample* m_waiting = nullptr;
  std::atomic<bool> m_handOverOut{false};
};

}  // namespace lvx::bench
