#pragma once
// The Video object (kind 5): a video file shown by a player window (media/DirectShowPlayerWnd)
// with an optional control panel, drawn or cut from a skin strip, and an optional mask picture
// that shapes the player. The player is made on the first drawing with an id from the video
// pool and goes with the object's resources. Pointer events ("On Enter", "On Leave",
// "On Click") come from the window that shows the object; the playback events ("On Play",
// "On Pause", "On Stop", "On Finish") come from the player and are posted to that window, so
// no script runs inside a drawing or inside a player's own call.

#include <memory>
#include <optional>
#include <string>

#include "classlib/foundation/drawing/ShapedWindowRgn.h"
#include "media/DirectShowPlayerWnd.h"
#include "media/VideoEventOwner.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"

// Result codes of the playback operations below (0: done, or nothing to do without a player).
inline constexpr int kVideoLoadFailed = 1001;
inline constexpr int kVideoFullScreenFailed = 1032;
inline constexpr int kVideoPlayFailed = 1101;
inline constexpr int kVideoPauseFailed = 1102;
inline constexpr int kVideoCannotSeek = 1103;
inline constexpr int kVideoSeekFailed = 1104;
inline constexpr int kVideoStopFailed = 1105;

// The target of a seek of `type` (0 start, 1 end, 2 forward, 3 backward, 4 absolute) from
// `position` within `length`; none for an unknown type.
std::optional<double> VideoSeekTarget(int type, double seconds, double position, double length);

class CLumivexVideoObject : public CSoundingObject, public IVideoEventOwner {
  DECLARE_SERIAL(CLumivexVideoObject)
 public:
  // The playback events, in the values their notices carry.
  enum PlaybackEvent { kEventPlay = 1, kEventPause, kEventStop, kEventFinish };

  CLumivexVideoObject();
  ~CLumivexVideoObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  bool HitTest(lvx::base::Point pt) override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;
  void OnOwnNotice(int value, int detail) override;

  // IVideoEventOwner: the player's events are posted to the window that shows the object.
  void FireVideoEvent(const std::string& eventName) override;
  int GetVideoScalingMode() const override { return m_scalingMode; }

  static void AddDefaultEvents(EventList& events);

  // Builds the mask shape from the mask file (none for an empty or unreadable file).
  void ApplyMask();
  // Puts the mask shape on the player (ApplyMask first when none is built), or takes it off.
  void SetPlayerMask(bool on);
  // True when the player has a shape and the page point lies outside it.
  bool IsPointOutsideMask(int x, int y) const;
  // The player, when it exists as a window.
  CDirectShowPlayerWnd* GetPlayer() const;
  // Hands a resolved file to the player; false when the player cannot load it. Only a regular
  // file (or the empty path) reaches the player: a pipe or a device would hold it for ever.
  bool LoadIntoPlayer(const std::string& path);
  int GetControlId() const { return m_controlId; }

  // Playback. Without a player each does nothing and answers 0 (a read answers 0); otherwise
  // 0 or the failure's code.
  // The resolved file becomes the video file; with a player the loop flag becomes `loop`, the
  // file is loaded and, with `startNow`, played.
  int LoadVideo(const std::string& resolvedPath, bool startNow, bool loop);
  // The stored loop flag and the file again (properties were changed), played with auto start.
  int ReloadVideo(const std::string& resolvedPath);
  int PlayVideo();
  int PauseVideo();
  int StopVideo();  // back at 0
  // To the target of `type` (VideoSeekTarget) from the player's position within its length.
  int SeekVideo(int type, double seconds);
  // The loop flag, handed to the player at once.
  void SetVideoLoop(bool loop);
  int GetVideoState() const;  // 0 stopped, 1 paused, 2 playing
  double GetVideoLength() const;
  double GetVideoPosition() const;
  int GetVideoVolume() const;  // hundredths of a decibel, -10000 silent .. 0 full
  void SetVideoVolume(int volume);
  int SetVideoFullScreen(bool on);
  bool IsVideoFullScreen() const;
  const std::optional<CShapeRegion>& GetPlayerShape() const { return m_playerShape; }

  std::string m_videoFile;
  int m_autoStart = 1;
  int m_loop = 0;
  int m_cpStyle = 2;  // 0 no panel, 1 drawn panel, 2 skinned panel
  std::string m_skinFile = "LVX-Gray";
  int m_scalingMode = 1;
  int m_controlButtons = 1;
  int m_slider = 1;
  int m_cpTime = 1;
  std::uint32_t m_stageColor = 0;
  std::uint32_t m_panelColor;
  std::uint32_t m_textColor;
  int m_border = 0;
  std::string m_maskFile;
  int m_fitToObject = 1;
  int m_applyCustomMask = 0;

 private:
  void CreatePlayer(ui::Window* pageWnd, const std::string& path, ui::DC* dc);
  void PaintPlaceholder(ui::DC* dc, const std::string& path, int missingFile);
  std::string Resolve(const std::string& path) const;

  int m_controlId = 0;
  std::unique_ptr<CDirectShowPlayerWnd> m_player;
  CShapedWindowRgn m_mask;
  // The shape the player window has now (page coordinates are made relative to the object).
  std::optional<CShapeRegion> m_playerShape;
  ui::WindowHandle m_hostWindow{};
};

ObjectKind DescribeVideoKind();
