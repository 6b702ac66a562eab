#pragma once
// The intro and splash window: a top-level window that shows one piece of media (a video, a
// Flash movie or a picture) and returns when it is over: the media ended, the user skipped it
// (when skippable), the time limit passed, the window was closed, or the run is ending. The project's intro at
// start-up and "Dialog.SplashVideo" use it.
//
// The wait is the window layer's modal loop with a clock timer, so nothing spins, and a video that
// cannot be played, or breaks while it plays, ends it at once instead of leaving it waiting for
// an end that never comes.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "media/VideoProbe.h"
#include "platform/base/types.h"
#include "platform/ui/windows/window.h"

class CDirectShowPlayerWnd;
class CDrawnPicture;
class CISImageEx;
class CUniqueWindowIDMgr;
struct CIntroVideoSettings;

class CIntroVideoWnd : public ui::Window {
 public:
  CIntroVideoWnd();
  ~CIntroVideoWnd() override;

  // Settings, filled by the caller before Run.
  int m_defaultWidth = 0;
  int m_defaultHeight = 0;
  int m_windowWidth = 0;
  int m_windowHeight = 0;
  COLORREF m_backgroundColor = 0xFFFFFF;
  bool m_skippable = true;
  int m_windowSizeMode = 0;
  int m_mediaScale = 2;
  std::string m_mediaFile;  // resolved
  bool m_enabled = false;
  int m_mediaType = -1;  // 0 video, 1 Flash movie, 2 image
  bool m_bordered = false;
  bool m_caption = false;
  std::string m_windowTitle;
  bool m_timeLimitOn = false;
  int m_timeLimit = 0;  // whole seconds

  // Services of the caller: the control ids of video windows (may be null), the video-size
  // probe (true when the video could be read) and the clock the time limit is measured by.
  CUniqueWindowIDMgr* m_videoIds = nullptr;
  std::function<bool(const std::string& file, int* width, int* height)> m_videoSize;
  std::function<std::chrono::steady_clock::time_point()> m_now;
  // Asked at every tick of the clock: true ends the window at once (the run is ending).
  std::function<bool()> m_runEnding;

  void CopySettings(const CIntroVideoSettings& settings);

  // Makes the top-level window with the client area `client` (screen coordinates), its styles
  // from the bordered and caption settings, titled with the window title.
  bool Create(const lvx::base::Rect& client);

  enum class End { kNone, kFinished, kSkipped, kTimeLimit, kClosed, kFailed };
  // Plays the media by its type and returns when it is over; at once for a type that cannot
  // be shown (no Flash player exists) and for media that does not load.
  End Run();

  lvx::base::Rect GetMediaSize() const;
  lvx::base::Rect CenterRect(const lvx::base::Rect& r) const;
  // The media's rectangle in the client area: its size by the media scale, centred.
  lvx::base::Rect GetMediaRect() const;

  CDirectShowPlayerWnd* GetPlayer() const { return m_player.get(); }
  int GetControlId() const { return m_controlId; }

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnTimer(ui::UINT id) override;
  void OnClose() override;
  bool PreTranslateMessage(const ui::Message& msg) override;

 private:
  End PlayVideo();
  End ShowImage();
  End RunLoop();
  void EndWith(End end);
  std::chrono::steady_clock::time_point Now() const;

  std::unique_ptr<CDirectShowPlayerWnd> m_player;
  std::unique_ptr<CISImageEx> m_image;
  std::unique_ptr<CDrawnPicture> m_drawn;
  int m_controlId = 0;
  std::chrono::steady_clock::time_point m_start;
  bool m_running = false;
};
