#pragma once
// The slide-show engine behind the slide-show object: its list of picture files, which slide shows
// when, each picture scaled once into the object's rectangle, cross-fades, and the painting onto
// the page (the host windows paint into a back buffer of their own, so blending there never
// flickers).
//
// Everything runs on the UI thread: the timing is a timer of that thread (ui::Timer) that wakes
// when the next slide or fade step is due, and never more often than the timer resolution. No
// state is shared with another thread. The engine tells its owner what happened through the
// notify function, with codes 0 play started, 1 paused (also by a stop while playing), 2 finished
// (the end was reached without loop while playing), 3 slide changed; the owner posts them on
// (PostObjectNotice), so no script runs inside an engine call.
//
// Five scaled pictures are kept, the least recently used leaving first; the slide on show and
// the one fading out are never the ones to leave.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/app/timer.h"

#include "platform/image/bitmap.h"

class CISImageEx;
namespace ui {
class DC;
}

class CKTSlideShowCtrl {
 public:
  enum NotifyCode : int { kNotifyPlay = 0, kNotifyPause = 1, kNotifyFinished = 2, kNotifySlideChanged = 3 };
  enum FitMode : int { kFitInside = 0, kFitStretch = 1, kFitActualSize = 2 };
  static constexpr int kCacheSize = 5;
  static constexpr int kTimerResolution = 10;  // ms between polls and fade steps
  static constexpr int kDefaultInterval = 3000;

  using Notify = std::function<void(int code)>;
  using Invalidate = std::function<void(const lvx::base::Rect& rect)>;
  using Clock = std::function<std::int64_t()>;  // milliseconds, steady

  CKTSlideShowCtrl();
  virtual ~CKTSlideShowCtrl();
  CKTSlideShowCtrl(const CKTSlideShowCtrl&) = delete;
  CKTSlideShowCtrl& operator=(const CKTSlideShowCtrl&) = delete;

  // ---- settings ----
  void SetDrawBackground(bool draw) { m_drawBackground = draw; }
  void SetBackgroundColor(COLORREF colour) { m_backgroundColor = colour; }
  void SetBorderColor(COLORREF colour) { m_borderColor = colour; }
  void SetLoop(bool loop) { m_loop = loop; }
  void SetShuffle(bool shuffle) { m_shuffle = shuffle; }
  void SetTransitions(bool transitions) { m_transitions = transitions; }
  void SetFitMode(int mode);  // 1 and 2 kept, anything else 0
  // Called with each code (see above); the owner posts it on.
  void SetNotify(Notify notify) { m_notify = std::move(notify); }
  // Called with the rectangle whenever what shows changes.
  void SetInvalidate(Invalidate invalidate) { m_invalidate = std::move(invalidate); }
  // Stores the interval (below 1 ms counts as 1), recomputes the fade and restarts the timing of
  // the slide on show.
  void SetIntervalAndRestart(int milliseconds);
  void SetRect(const lvx::base::Rect& rect);
  void SetBorder(bool border);
  void SetNoEnlarge(bool noEnlarge);

  // ---- queries ----
  lvx::base::Rect GetControlRect() const { return m_rect; }
  lvx::base::Rect GetImageArea() const { return m_imageArea; }
  int GetCurrentIndex() const { return m_currentIndex; }
  int GetPreviousIndex() const { return m_previousIndex; }
  int GetSlideCount() const { return static_cast<int>(m_slides.size()); }
  bool IsPlaying() const { return m_playing; }
  const std::vector<std::string>& GetFiles() const { return m_slides; }
  const std::vector<std::string>& GetFileMasks() const { return m_fileMasks; }
  std::string GetFile(int index) const;  // empty out of range
  std::string GetCurrentFile() const { return GetFile(m_currentIndex); }
  int GetNextIndex() const;
  int GetInterval() const { return m_interval; }
  int GetFitMode() const { return m_fitMode; }
  bool GetLoop() const { return m_loop; }
  bool GetShuffle() const { return m_shuffle; }
  bool GetTransitions() const { return m_transitions; }

  // ---- the slide list ----
  // Index -1 appends; from 0 up inserts there (an index beyond the end appends). The new slide's
  // index, or -1 (another negative index, out of memory).
  int InsertFile(const std::string& path, int index);
  void AddFiles(const std::vector<std::string>& paths);
  // Appends the folder's pictures, mask by mask (GetFileMasks), each mask's files in name order,
  // sub-folders too with `recurse`. clearFirst pauses and empties the show first and lets a show
  // that was playing play on.
  void AddFolder(const std::string& folder, bool clearFirst, bool recurse);
  bool DeleteFile(int index);
  void ClearFiles();

  // ---- playing ----
  void Play(bool restart);
  void Pause();
  void Stop();
  void GoToSlide(int index);
  bool GoToSlideChecked(int index);
  void NextSlide();
  void PreviousSlide();
  void RandomSlide();
  // 0 first, 1 last, 2 next, 3 previous, 4 random; the current index afterwards.
  int Navigate(int type);

  // ---- painting ----
  // Onto the page: background or border, then the slide(s).
  void Draw(ui::DC* dc);

  // ---- timing ----
  // The timer's work: a due slide change or fade step. The engine's own timer calls it; a test
  // with a clock of its own calls it after moving the clock.
  void Tick();
  void SetClock(Clock clock) { m_now = std::move(clock); }
  void SetRandomSeed(std::uint32_t seed) { m_random.seed(seed); }
  bool IsTimingRunning() const { return m_timing == Timing::kRunning; }
  bool IsTimingPaused() const { return m_timing == Timing::kPaused; }
  int GetFadeLength() const { return m_fadeLength; }
  int GetAlphaStep() const { return m_alphaStep; }
  int GetOutgoingAlpha() const { return m_outgoingAlpha; }
  int GetIncomingAlpha() const { return m_incomingAlpha; }
  bool IsFading() const { return m_nextFadeStep >= 0; }
  // The paths of the pictures kept, the most recently used first.
  std::vector<std::string> GetCachedPaths() const { return {m_cacheOrder.begin(), m_cacheOrder.end()}; }

 protected:
  void PostNotify(int code);
  void Redraw();

 private:
  enum class Timing { kStopped, kRunning, kPaused };
  void ComputeFadeTiming();
  void Run();
  void RestartTiming();
  void OnTick();
  bool StepFade();
  void Schedule();
  void BuildShuffleOrder();
  int RandomBelow(int count);

  void PreloadSlide(int index);
  void CacheImage(lvx::image::Bitmap image, const lvx::base::Rect& placement, const std::string& path);
  void ClearCache();
  void TouchCache(const std::string& path);
  lvx::base::Rect ComputeImageRect(int width, int height) const;
  lvx::base::Rect LoadScaledImage(CISImageEx& image, const std::string& path) const;
  void UpdateImageArea();
  void ReloadAfterChange();

  void DrawBackground(ui::DC& dc);
  void DrawBorder(ui::DC& dc);
  void Paint(ui::DC& dc);
  void DrawImageClipped(ui::DC& dc, const lvx::image::Bitmap& image, int alpha);
  const lvx::image::Bitmap* CachedImage(int index);

  // The scaled pictures as the window layer draws them (converted once, when they are cached).
  std::map<std::string, lvx::image::Bitmap> m_imageCache;
  std::map<std::string, lvx::base::Rect> m_placementCache;
  std::list<std::string> m_cacheOrder;  // most recently used first
  bool m_pauseAfterFade = false;
  int m_previousIndex = -1;
  bool m_noEnlarge = false;
  bool m_drawBackground = false;
  COLORREF m_backgroundColor = 0;
  bool m_border = true;
  COLORREF m_borderColor = 0;
  std::vector<std::string> m_fileMasks;
  std::vector<std::string> m_slides;
  bool m_loop = false;
  bool m_shuffle = false;
  bool m_painting = false;
  lvx::base::Rect m_rect{};
  lvx::base::Rect m_imageArea{};
  int m_fitMode = kFitInside;
  int m_currentIndex = -1;
  int m_interval = kDefaultInterval;
  bool m_playing = false;
  bool m_transitions = false;
  int m_fadeLength = 0;
  int m_alphaStep = 0;
  int m_outgoingAlpha = 255;
  int m_incomingAlpha = 0;

  // The timing: what a worker thread did elsewhere, on the UI thread's timer. Its copy of the
  // transitions switch is taken when the show runs or changes slide while playing, and decides
  // how painting blends.
  Timing m_timing = Timing::kStopped;
  bool m_timingTransitions = false;
  std::int64_t m_nextSlide = -1;
  std::int64_t m_nextFadeStep = -1;  // -1: no fade runs
  std::int64_t m_lastTick = -1;
  ui::Timer m_timer;

  Notify m_notify;
  Invalidate m_invalidate;
  Clock m_now;
  std::mt19937 m_random;
};
