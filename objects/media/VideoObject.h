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

class CLumivexVideoObject : public CLumivexBaseObject, public IVideoEventOwner {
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
  bool PlaysOwnSound() const override {
    return IsOwnSound(m_highlightSoundMode, m_highlightSoundFile) || IsOwnSound(m_clickSoundMode, m_clickSoundFile);
  }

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
  const std::optional<CShapeRegion>& GetPlayerShape() const { return m_playerShape; }

  std::string m_videoFile;
  int m_autoStart = 1;
  int m_highlightSoundMode = 0;
  std::string m_highlightSoundFile;
  int m_clickSoundMode = 0;
  std::string m_clickSoundFile;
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
