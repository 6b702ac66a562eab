#pragma once
// The video player window: a playback window (CDirectShowWnd) for the picture and a control
// panel along the bottom with play, pause and stop buttons (drawn, or cut from a skin strip of
// fifteen cells), a seek slider and the time. A 100 ms timer on the UI thread keeps the slider
// and the time current. Clicks and moves outside the panel go on to the parent window (the page
// view or the dialog window that shows the player), in its coordinates.

#include <array>
#include <memory>
#include <string>

#include "media/DirectShowWnd.h"
#include "platform/base/types.h"
#include "platform/image/bitmap.h"
#include "platform/ui/windows/window.h"

class CDirectShowPlayerWnd;

// Trackbar notice codes the slider tells its player.
constexpr int TB_PAGEUP = 2;
constexpr int TB_PAGEDOWN = 3;
constexpr int TB_THUMBTRACK = 5;
constexpr int TB_ENDTRACK = 8;

// The seek slider: a horizontal trackbar drawn by itself, plain or from the player's skin.
class CSkinnedSlider : public ui::Window {
 public:
  static constexpr int kChildId = 888;

  void SetRange(int minimum, int maximum);
  int GetRangeMax() const { return m_max; }
  int GetRangeMin() const { return m_min; }
  void SetPageSize(int size) { m_pageSize = size; }
  void SetPos(int pos, bool redraw);
  int GetPos() const { return m_pos; }
  void SetThumbLength(int length) { m_thumbLength = length; }
  int GetThumbLength() const { return m_thumbLength; }
  lvx::base::Rect GetThumbRect() const;
  lvx::base::Rect GetChannelRect() const;
  bool IsTracking() const { return m_tracking; }
  int GetLastClickX() const { return m_lastClickX; }

  bool m_skinned = false;
  // Channel left end, middle, right end; thumb normal, hover, pressed. The player owns them.
  std::array<const lvx::image::Bitmap*, 6> m_images{};
  COLORREF m_backgroundColor = 0xC0C0C0;

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnLButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnMouseMove(ui::UINT flags, lvx::base::Point p) override;

 private:
  int PosFromX(int x) const;
  void Notify(int code);

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_pageSize = 1;
  int m_thumbLength = 16;
  bool m_tracking = false;
  bool m_hover = false;
  int m_grabOffset = 0;
  int m_lastClickX = 0;
};

class CDirectShowPlayerWnd : public ui::Window {
 public:
  static constexpr const char* kWindowName = "VideoWindow";
  enum SkinCell {
    kPlayNormal,
    kPlayHover,
    kPlayPressed,
    kPauseNormal,
    kPauseHover,
    kPausePressed,
    kStopNormal,
    kStopHover,
    kStopPressed,
    kChannelLeft,
    kChannelMiddle,
    kChannelRight,
    kThumbNormal,
    kThumbHover,
    kThumbPressed,
    kSkinCells
  };
  enum Button { kPlay, kPause, kStop };

  CDirectShowPlayerWnd();
  ~CDirectShowPlayerWnd() override;

  // Settings, filled by the creator before Create.
  int m_scalingMode = 1;
  bool m_controlButtons = true;
  bool m_slider = false;
  int m_timeDisplay = 1;  // 0 none, 1 position, 2 length, 3 both
  COLORREF m_stageColor = 0;
  COLORREF m_panelColor = 0xC0C0C0;
  COLORREF m_textColor = 0;
  bool m_panelShown = true;
  int m_startVolume = 0;
  std::string m_skinFile;
  // Where "vt_<skin>.png" is looked for when the skin file is no file (the project's plug-ins).
  std::string m_skinFolder;

  // Makes the window with its playback window and slider. False when it cannot be made, or when
  // the media engine is not installed.
  bool Create(ui::Window* parent, const lvx::base::Rect& rect, int controlId, std::uint32_t styles);

  // Playback (the answers without a playback window in brackets).
  bool LoadMovie(const std::string& file);  // (false); does not start playing
  int Play();                               // (0)
  int Pause();                              // (0)
  int Stop();                               // (0), with its event
  int GetState() const;                     // (0)
  void SetLoop(bool loop);
  bool CanSeek() const;          // (false)
  double GetLength() const;      // (0) seconds
  double GetCurrentPos() const;  // (0)
  int Seek(double seconds);      // (0)
  int GetVolume() const;         // (0)
  bool SetVolume(int volume);    // (false)
  int SetFullScreen(bool on);    // (0)
  bool IsFullScreen() const;     // (false)

  void FreeSkinImages();
  bool LoadSkin();
  static std::string FormatTime(int ms);
  void UpdateButtonStates(int x, int y, bool leftDown);
  void OnControlBarClick(int x, int y, bool leftDown);
  // A notice of the slider (TB_ codes).
  void OnHScroll(int code, int position);

  CDirectShowWnd* GetVideoWnd() const { return m_video.get(); }
  CSkinnedSlider* GetSlider() const { return m_sliderWnd.get(); }
  bool HasLoadFailed() const { return m_loadFailed; }
  bool IsSkinLoaded() const { return m_skinLoaded; }
  int GetButtonSize() const { return m_buttonSize; }
  const lvx::base::Rect& GetButtonRect(Button b) const { return m_buttonRect[b]; }
  int GetButtonState(Button b) const { return m_buttonState[b]; }
  const lvx::base::Rect& GetPanelRect() const { return m_panelRect; }
  const lvx::base::Rect& GetTimeRect() const { return m_timeRect; }
  lvx::base::Size GetMediaSize() const { return m_mediaSize; }

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnMouseMove(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnTimer(ui::UINT id) override;
  void OnDestroy() override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  bool HasVideo() const;
  void DrawControlBar(ui::DC& dc);
  void DrawButton(ui::DC& dc, Button button);
  void ApplySkin();
  void ForwardToParent(ui::UINT message, ui::UINT flags, lvx::base::Point p);

  std::unique_ptr<CDirectShowWnd> m_video;
  std::unique_ptr<CSkinnedSlider> m_sliderWnd;
  bool m_skinLoaded = false;
  bool m_skinApplied = false;
  int m_buttonSize = 16;
  std::array<lvx::image::Bitmap, kSkinCells> m_skin;
  std::array<lvx::base::Rect, 3> m_buttonRect{};
  std::array<int, 3> m_buttonState{};
  lvx::base::Rect m_panelRect;
  lvx::base::Rect m_timeRect;
  bool m_loadFailed = false;
  lvx::base::Size m_mediaSize{100, 100};
  bool m_pageClick = false;
};
