#pragma once
// The slide-show object (kind 16): a windowless list of pictures shown one after another in its
// rectangle by its engine (media/KTSlideShowCtrl.h), with cross-fades, looping and shuffling.
// What the engine tells ("play", "pause", "finished", "slide changed") is posted to the window
// the object was drawn on and comes back through the container as the object's own notice, so
// the events "On Play", "On Pause", "On Finished" and "On Slide Changed" run only while the
// object is still on its page. It answers the pointer like the other windowless kinds, with
// highlight and click sounds.

#include <string>
#include <vector>

#include "media/KTSlideShowCtrl.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/WindowlessPointer.h"
#include "objects/base/ObjectRoles.h"

class CLumivexSlideShowObject : public CPointerObject, public ISlideShowRole {
  DECLARE_SERIAL(CLumivexSlideShowObject)
 public:
  CLumivexSlideShowObject();
  ~CLumivexSlideShowObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  void OnOwnNotice(int value, int detail) override { OnSlideShowNotify(value); }
  void StopSlideShow() override { m_engine.Stop(); }

  static void AddDefaultEvents(EventList& events);

  // ---- settings: each stores the field and hands it on to the engine ----
  void SetBackgroundStyle(int style);
  void SetBackgroundColor(COLORREF colour);
  void SetBorderStyle(int style);
  void SetBorderColor(COLORREF colour);
  void SetInterval(int milliseconds);
  void SetResizeMode(int mode);  // 1 and 2 kept, anything else 0
  void SetLoop(bool loop);
  void SetShuffle(bool shuffle);
  void SetTransitions(bool transitions);
  void SetNoEnlarge(bool noEnlarge);

  // ---- the slide list: the engine's, the object keeping a copy in step ----
  // Replaces the list; the paths are used as given (not resolved against the project).
  void SetImageFiles(const std::vector<std::string>& files);
  // The engine's answer: the new slide's index, or -1.
  int AddSlide(const std::string& path, int index);
  // Index -1 empties the show first (and answers false, as there is no slide -1 to delete).
  bool DeleteSlide(int index);
  void FillFromFolder(const std::string& folder, bool clearFirst, bool recurse);
  int SyncSlideList();
  const std::vector<std::string>& GetImageFiles() const { return m_engine.GetFiles(); }
  std::string GetImagePath(int index) const { return m_engine.GetFile(index); }
  // The object's own copy (the project's list until the engine takes over).
  const std::vector<std::string>& GetSlideFiles() const { return m_slideFiles; }

  // ---- playing ----
  void Play() { m_engine.Play(false); }
  void Pause() { m_engine.Pause(); }
  bool IsPlaying() const { return m_engine.IsPlaying(); }
  int GetSlideCount() const { return m_engine.GetSlideCount(); }
  int GetCurrentSlide() const { return m_engine.GetCurrentIndex(); }
  int Navigate(int type) { return m_engine.Navigate(type); }
  bool GoToSlide(int index) { return m_engine.GoToSlideChecked(index); }
  bool IsStarted() const { return m_started; }

  // The engine's news, back on the UI thread: the event of the code runs (nothing while the
  // object is disabled).
  void OnSlideShowNotify(int code);

  CKTSlideShowCtrl& Engine() { return m_engine; }

  int m_backgroundStyle = 0;
  COLORREF m_backgroundColor = 0;
  int m_borderStyle = 0;
  COLORREF m_borderColor = 0;
  int m_resizeMode = 0;
  int m_interval = CKTSlideShowCtrl::kDefaultInterval;
  int m_autoStart = 1;
  int m_loop = 1;
  int m_shuffle = 0;
  int m_transitions = 0;
  int m_noEnlarge = 0;

 private:
  void SetUpEngine(ui::Window* pageWnd);

  std::vector<std::string> m_slideFiles;
  CKTSlideShowCtrl m_engine;
  bool m_started = false;
  // The window the object was drawn on: the engine's news is posted there and its redraws
  // invalidate there. A handle, so a window that is gone is simply not found.
  ui::WindowHandle m_notifyWindow{};
};

// The slide-show kind as the kind list enters it.
ObjectKind DescribeSlideShowKind();
