#pragma once
// The playback window: one media file played by the platform's media player
// (platform/media/media_player.h) in a child window that paints its frames. Play, pause, stop,
// seek, loop, volume (in hundredths of a decibel, -10000 silent to 0 full), full screen in a popup
// of its own and a copy of the current frame. Its play states become events of its owner, the
// page object that shows it ("On Play", "On Pause", "On Stop", "On Finish").
//
// Everything runs on the UI thread: the media engine's threads only post, and closing the media
// never pumps messages (a page change may run it while the old page is released).

#include <memory>
#include <string>

#include "media/VideoEventOwner.h"
#include "platform/base/types.h"
#include "platform/media/media_player.h"
#include "platform/ui/windows/window.h"

class CISImageEx;
class CDirectShowWnd;

// The full-screen popup that takes the video while the window plays full screen; a click, Esc
// or the loss of the focus gives it back.
class CFullScreenVideoWnd : public ui::Window {
 public:
  bool Open(CDirectShowWnd* owner);
  void Close();
  bool IsActive() const { return m_active; }
  const lvx::base::Rect& GetVideoRect() const { return m_videoRect; }
  void SetVideoRect(const lvx::base::Rect& r) { m_videoRect = r; }

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnKillFocus() override;

 private:
  void GiveBack();
  CDirectShowWnd* m_owner = nullptr;
  bool m_active = false;
  lvx::base::Rect m_videoRect;
};

class CDirectShowWnd : public ui::Window {
 public:
  static constexpr int kChildId = 5565;
  static constexpr const char* kWindowName = "DSVideoWindow";
  static constexpr int kSilentVolume = -10000;

  CDirectShowWnd();
  ~CDirectShowWnd() override;

  // The object whose events fire; null for the intro window and the size probe.
  void SetOwner(IVideoEventOwner* owner) { m_owner = owner; }
  IVideoEventOwner* GetOwner() const { return m_owner; }

  // Closes what was open, opens the file and gives it the cached volume. False (closed again,
  // the error text set) when the file does not play.
  bool OpenFile(const std::string& file);
  bool RenderFile(const std::string& file);
  // Stops the media and lets it go, at once.
  void CloseGraph();
  bool IsOpen() const { return m_player.IsOpen(); }

  bool Play();
  bool Pause();
  bool Stop(bool notify);
  int GetState() const;  // 0 stopped, 1 paused, 2 running
  bool StopWhenReady();
  void SetLoop(bool loop) { m_loop = loop; }
  bool GetLoop() const { return m_loop; }
  // Set when the media ran to its end ("Finished"); a successful Play clears it.
  bool IsFinished() const { return m_finished; }
  // Set when the media failed while it played (a file that broke after it opened).
  bool HasFailed() const { return m_failed; }

  bool CanSeek() const;
  double GetDuration() const;
  double GetCurrentPosition() const;
  bool SetPosition(double seconds);  // only when the media can seek; always true
  bool SeekTo(double seconds);       // without that test; always true
  int GetVolume() const { return m_volume; }
  void SetVolume(int volume);            // clamped to -10000..0
  // Linear gain 0..1 (movies give their volume so), muting and the rate of playing (above 0,
  // at most 16); all kept across files.
  void SetGain(double gain);
  void SetMuted(bool muted) { m_player.SetMuted(muted); }
  bool IsMuted() const { return m_player.IsMuted(); }
  bool SetRate(double rate) { return m_player.SetRate(rate); }
  double GetRate() const { return m_player.GetRate(); }
  lvx::base::Size GetVideoSize() const;  // 100 x 100 without video
  // Copies the current frame into the image at 24 bits per pixel; 0.
  int GetCurrentImage(CISImageEx* image) const;

  void FitVideoToClient();
  void FitVideoKeepAspect(const lvx::base::Rect& rect);
  const lvx::base::Rect& GetVideoRect() const { return m_videoRect; }

  bool SetFullScreen(bool on);
  bool IsFullScreen() const;

  // "%s (0x%2x)" of the text for the code.
  static std::string GetErrorText(std::uint32_t hr);
  const std::string& GetLastErrorText() const { return m_errorText; }
  std::uint32_t GetLastError() const { return m_lastError; }

  // "Play", "Pause", "Stop", "Finished" as the owner's events.
  void FireVideoEvent(const std::string& state);

  // The popup that holds the video while it plays full screen.
  CFullScreenVideoWnd& GetFullScreenWnd() { return m_fullScreen; }
  // The current frame (empty before the first).
  ui::PixelView GetFrame() const { return m_player.GetFrame(); }
  // The current frame's time in the media, seconds; -1 without one.
  double GetFrameTime() const { return m_player.GetFrameTime(); }
  // Paints the current frame into `dst`, or nothing without one.
  void PaintFrame(ui::DC& dc, const lvx::base::Rect& dst) const;
  // Frames are converted no bigger than where they are painted (at most `painted`'s size).
  void BoundFrames(const lvx::base::Rect& painted);

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnShowWindow(bool shown) override;
  void OnMouseMove(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnDestroy() override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  friend class CFullScreenVideoWnd;
  void OnMediaNotice(lvx::media::MediaPlayer::Notice notice);
  void SetError(std::uint32_t hr);
  // Sends a mouse message to the parent in its coordinates.
  void ForwardToParent(ui::UINT message, ui::UINT flags, lvx::base::Point p);

  lvx::media::MediaPlayer m_player;
  IVideoEventOwner* m_owner = nullptr;
  std::string m_errorText;
  std::uint32_t m_lastError = 0;
  bool m_loop = false;
  bool m_finished = false;
  bool m_failed = false;
  int m_volume = 0;
  lvx::base::Rect m_videoRect;
  CFullScreenVideoWnd m_fullScreen;
};
