#pragma once
// The movie control: what a QuickTime object embeds over its rectangle. It plays one movie
// through the same playback machinery as the video player (media/DirectShowPlayerWnd: the
// picture, and the panel as its controller bar), and answers the calls the object makes of the
// control and of the loaded movie (CQTMovie): rate, volume and mute, and times in units of the
// movie's time scale. Its news (rate changes, the movie's end, errors, full-screen status and
// the mouse) goes to one listener, on the UI thread, while the control is inside a call of its
// own: the listener must not destroy the control there (the object posts its events on).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "media/DirectShowPlayerWnd.h"
#include "media/VideoEventOwner.h"
#include "platform/ui/windows/window.h"

// A value of an event's parameters: empty, a float or an int.
struct CQTValue {
  enum Type { kEmpty, kFloat, kInt };
  Type type = kEmpty;
  double number = 0;
};

// The parameters object an event carries, read by parameter id.
class CQTEventParameters {
 public:
  void Set(std::uint32_t id, CQTValue value) { m_values[id] = value; }
  CQTValue GetParameter(std::uint32_t id) const {
    auto it = m_values.find(id);
    return it == m_values.end() ? CQTValue{} : it->second;
  }

 private:
  std::map<std::uint32_t, CQTValue> m_values;
};

// Four-character codes of the events, and the status codes of full screen.
inline constexpr std::uint32_t kQTEventClassStatus = 0x73746174;  // stat
inline constexpr std::uint32_t kQTEventRate = 0x72617465;         // rate (also the rate parameter)
inline constexpr std::uint32_t kQTEventMovieEnd = 0x6D656E64;     // mend
inline constexpr int kQTStatusFullScreenBegin = 0x1001;
inline constexpr int kQTStatusFullScreenEnd = 0x1002;
// The mouse events by their number: button down, button up, move.
inline constexpr int kQTMouseDown = 5;
inline constexpr int kQTMouseUp = 6;
inline constexpr int kQTMouseMove = 7;

class IQTControlEvents {
 public:
  virtual ~IQTControlEvents() = default;
  virtual void OnQTEvent(std::uint32_t eventClass, std::uint32_t eventId, int phase,
                         const CQTEventParameters& parameters) = 0;
  virtual void OnQTError(int errorCode, int errorOrigin) = 0;
  virtual void OnQTStatusUpdate(int statusType, int statusCode, const std::string& text) = 0;
  // x and y in the control's client coordinates; shift state bits: 1 shift, 2 ctrl, 4 alt.
  virtual void OnQTMouse(int event, int button, int shiftState, int x, int y) = 0;
};

class CQTControl;

// The loaded movie. Times are in units of the time scale (600 a second).
class CQTMovie {
 public:
  static constexpr int kTimeScale = 600;
  explicit CQTMovie(CQTControl& control) : m_control(control) {}

  void Play(double rate);
  void Pause();
  void SetAutoPlay(bool on) { m_autoPlay = on; }
  bool GetAutoPlay() const { return m_autoPlay; }
  void SetLoop(bool on);
  bool GetLoop() const;
  bool GetMute() const;
  void SetMute(bool mute);
  // The movie's volume as given (0 silent, 1 as recorded; the gain is kept within 0..1).
  float GetVolume() const { return m_volume; }
  void SetVolume(float volume);
  float GetRate() const;  // 0 while not playing
  std::int32_t GetDuration() const;
  std::int32_t GetTime() const;
  void SetTime(std::int32_t time);
  std::int32_t GetTimeScale() const { return kTimeScale; }

 private:
  CQTControl& m_control;
  bool m_autoPlay = false;
  float m_volume = 1.0f;
};

class CQTControl : public ui::Window, public IVideoEventOwner {
 public:
  static constexpr const char* kWindowName = "QTWindow";

  CQTControl();
  ~CQTControl() override;

  // The window over `rect` of the parent, with the movie's player inside. False when it cannot be
  // made (the media engine is not installed).
  bool Create(ui::Window* parent, const lvx::base::Rect& rect, int controlId, std::uint32_t styles);
  void SetEventSink(IQTControlEvents* sink) { m_sink = sink; }

  // The first call after creation, the movie's release and property 19: nothing to do here.
  void Initialize() {}
  void ReleaseMovie() {}
  void SetProperty19(int) {}

  // Loads the movie ("" unloads); the movie is there (GetMovie) when it loaded.
  void SetURL(const std::string& path);
  const std::string& GetURL() const { return m_url; }
  CQTMovie* GetMovie() { return m_movieLoaded ? &m_movie : nullptr; }

  void SetShowController(bool show);
  bool GetShowController() const { return m_showController; }
  void SetFullScreen(bool on);
  bool GetFullScreen() const;
  void SetSizing(int sizing) { m_sizing = sizing; }
  int GetSizing() const { return m_sizing; }
  void SetFullScreenFlags(int flags) { m_fullScreenFlags = flags; }
  int GetFullScreenFlags() const { return m_fullScreenFlags; }
  void SetFullScreenMonitor(int monitor) { m_fullScreenMonitor = monitor; }
  int GetFullScreenMonitor() const { return m_fullScreenMonitor; }
  void SetFullScreenSizing(int sizing) { m_fullScreenSizing = sizing; }
  int GetFullScreenSizing() const { return m_fullScreenSizing; }
  void SetBackColor(std::uint32_t colour);
  std::uint32_t GetBackColor() const { return m_backColor; }
  void SetBorderStyle(int style) { m_borderStyle = style; }
  int GetBorderStyle() const { return m_borderStyle; }

  CDirectShowPlayerWnd* GetPlayer() const { return m_player.get(); }
  CDirectShowWnd* GetVideo() const;

  // IVideoEventOwner: the player's news as the control's events.
  void FireVideoEvent(const std::string& eventName) override;
  int GetVideoScalingMode() const override { return m_sizing == 1 ? 0 : 1; }
  void OnVideoFailed(std::uint32_t code) override;
  void OnFullScreenChanged(bool fullScreen) override;

 protected:
  bool PreTranslateMessage(const ui::Message& msg) override;
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  void RateEvent(double rate);

  std::unique_ptr<CDirectShowPlayerWnd> m_player;
  CQTMovie m_movie{*this};
  IQTControlEvents* m_sink = nullptr;
  std::string m_url;
  bool m_movieLoaded = false;
  bool m_showController = false;
  int m_sizing = 2;
  int m_borderStyle = 1;
  int m_fullScreenFlags = 6;
  int m_fullScreenMonitor = 0;
  int m_fullScreenSizing = 2;
  std::uint32_t m_backColor = 0;
};
