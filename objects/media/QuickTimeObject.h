#pragma once
// The QuickTime object (kind 19): a movie played by the movie control (media/QTControl) laid
// over the object's rectangle. The control's id comes from the kind's pool, which remembers the
// object holding it. The object plays, pauses, seeks and reads the movie through the control;
// each movie operation reports 0, 7000 (no control window) or 7001 (no movie loaded). The
// control's news becomes the events "On Rate Change", "On Movie End", "On Error" and the three
// mouse events; they are queued and posted to the window that shows the object, so no script
// runs inside the control's own calls or inside a drawing.

#include <deque>
#include <memory>
#include <string>

#include "media/QTControl.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"

class CLumivexQuickTimeObject : public CSoundingObject, public IQTControlEvents {
  DECLARE_SERIAL(CLumivexQuickTimeObject)
 public:
  static constexpr int kNoControl = 7000;
  static constexpr int kNoMovie = 7001;

  CLumivexQuickTimeObject();
  ~CLumivexQuickTimeObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;
  void OnOwnNotice(int value, int detail) override;

  static void AddDefaultEvents(EventList& events);
  // "local e_Modifiers = {};e_Modifiers.ctrl=..;e_Modifiers.alt=..;e_Modifiers.shift=.." of the
  // shift state bits (1 shift, 2 ctrl, 4 alt).
  static std::string FormatModifiers(int shiftState);

  // The settings; the setters normalise as the record's loading does.
  int GetSizingMode() const { return m_sizingMode; }
  void SetSizingMode(int mode) { m_sizingMode = mode == 2 || mode == 3 || mode == 4 ? mode : 1; }
  int GetBorderStyle() const { return m_borderStyle; }
  void SetBorderStyle(int style) { m_borderStyle = style == 0 || style == 1 ? style : 2; }
  int GetFullScreenSizing() const { return m_fullScreenSizing; }
  void SetFullScreenSizing(int sizing);
  bool GetShowControls() const { return m_showControls; }
  void SetShowControls(bool show);
  bool GetFullScreen() const { return m_fullScreen; }
  void SetFullScreen(bool on);
  int GetFullScreenFlags() const { return m_fullScreenFlags; }
  void SetFullScreenFlags(int flags);
  int GetFullScreenMonitor() const { return m_fullScreenMonitor; }
  void SetFullScreenMonitor(int monitor);

  // Movie operations; `code` (optional) receives 0, 7000 or 7001. Not ready: nothing is done and
  // the answer is false or 0.
  int CheckMovie() const;
  bool Play(double rate, int* code = nullptr);
  bool Pause(int* code = nullptr);
  double GetRate(int* code = nullptr) const;
  bool IsPlaying(int* code = nullptr) const;
  double GetVolume(int* code = nullptr) const;
  bool SetVolume(double volume, int* code = nullptr);
  bool GetMute(int* code = nullptr) const;
  bool SetMute(bool mute, int* code = nullptr);
  double GetLength(int* code = nullptr) const;
  double GetCurrentPos(int* code = nullptr) const;
  bool Seek(double seconds, int* code = nullptr);
  // Stores autostart and loop, sets the movie file and loads it; true when a movie loaded.
  bool LoadFile(const std::string& file, bool autostart, bool loop, int* code = nullptr);
  void SetMovieFile(const std::string& file, bool apply);
  bool RegisterMovieEvents();

  CQTControl* GetControl() const;
  int GetControlId() const { return m_controlId; }

  // IQTControlEvents: queued and posted to the window that shows the object.
  void OnQTEvent(std::uint32_t eventClass, std::uint32_t eventId, int phase,
                 const CQTEventParameters& parameters) override;
  void OnQTError(int errorCode, int errorOrigin) override;
  void OnQTStatusUpdate(int statusType, int statusCode, const std::string& text) override;
  void OnQTMouse(int event, int button, int shiftState, int x, int y) override;

  std::string m_movieFile;
  int m_loop = 0;
  int m_autostart = 0;
  std::uint32_t m_backgroundColor = 0;
  int m_useBackgroundColor = 1;

 private:
  std::string Resolve(const std::string& path) const;
  void Queue(std::string event, std::string prefix);
  void PaintPlaceholder(ui::DC* dc, const std::string& path, int missingFile);

  int m_controlId = 0;
  int m_mouseMoveScript = -1;
  int m_sizingMode = 2;
  int m_borderStyle = 1;
  int m_showControls = 0;
  int m_fullScreen = 0;
  int m_fullScreenFlags = 6;
  int m_fullScreenSizing = 2;
  int m_fullScreenMonitor = 0;
  std::unique_ptr<CQTControl> m_control;
  bool m_movieAttached = false;
  ui::WindowHandle m_hostWindow{};
  struct PendingEvent {
    std::string event, prefix;
  };
  std::deque<PendingEvent> m_pending;
};

ObjectKind DescribeQuickTimeKind();
