/*
 * Plays a list of picture files as a slide show with optional cross-fades. One timer drives it:
 * Schedule picks the next wake, Tick calls OnTick, and that either changes the slide or moves the
 * fade on by a step. Slide changes meet in GoToSlide, which sets the opacities and deadlines,
 * loads the picture through PreloadSlide and asks for a repaint. Pictures are scaled once on
 * loading and cached by path, and painting only reads that cache. The timing state and m_playing
 * are separate: a single jump can run the timing for its fade while nothing is playing.
 */
#include "media/KTSlideShowCtrl.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/text/StringUtilities.h"
#include "classlib/services/FileInfo.h"
#include "platform/image/picture.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Rect;

namespace {

// The steady clock does not jump when the system time is set, so deadlines built on it hold.
std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int kTypeDetect = 24;  // CISImageEx: the type from the content

}  // namespace

CKTSlideShowCtrl::CKTSlideShowCtrl()
    : m_fileMasks{"*.bmp", "*.jpg", "*.pcx", "*.png", "*.tga", "*.tif",
                  "*.gif", "*.wmf", "*.apm", "*.emf", "*.psd", "*.pcd"},
      m_now(SteadyMilliseconds),
      m_random(std::random_device{}()) {
  ComputeFadeTiming();
}

// Does not go through Pause, so no notice is sent during destruction. The timer is stopped because
// its callback holds this object's pointer.
CKTSlideShowCtrl::~CKTSlideShowCtrl() {
  m_playing = false;
  m_timer.Stop();
  ClearCache();
}

// ---- settings ----

void CKTSlideShowCtrl::SetFitMode(int mode) {
  m_fitMode = mode == kFitStretch || mode == kFitActualSize ? mode : kFitInside;
}

// A running or paused show gets a full new interval counted from now; a stopped one takes it up at
// its next Run.
void CKTSlideShowCtrl::SetIntervalAndRestart(int milliseconds) {
  // No interval of 0 or less: the next slide would always be due.
  m_interval = std::max(1, milliseconds);
  ComputeFadeTiming();
  if (m_timing != Timing::kStopped) {
    m_nextSlide = m_now() + m_interval;
    Schedule();
  }
}

// The fade takes 15% of the interval. For 5000 ms that is 750 ms, or about 2.94 ms for each of the
// 255 opacity levels; the step is the number of levels that pass in one kTimerResolution. The
// lower limit of 1 keeps a very long fade moving.
void CKTSlideShowCtrl::ComputeFadeTiming() {
  m_fadeLength = RoundHalfAwayFromZero(m_interval * 0.15);
  // A fade no longer than one step is done in that step; this also keeps a fade of length 0
  // from dividing by zero.
  if (m_fadeLength <= kTimerResolution)
    m_alphaStep = 255;
  else
    m_alphaStep = std::clamp(RoundHalfAwayFromZero(kTimerResolution / (m_fadeLength / 255.0)), 1, 255);
}

void CKTSlideShowCtrl::SetRect(const Rect& rect) {
  if (rect == m_rect) return;
  const Rect oldArea = m_imageArea;
  m_rect = rect;
  UpdateImageArea();
  // A pure move keeps the cache: pictures are scaled to the size of the area, and DrawImageClipped
  // works out their position at each paint.
  if (oldArea.Width() != m_imageArea.Width() || oldArea.Height() != m_imageArea.Height()) ReloadAfterChange();
}

void CKTSlideShowCtrl::SetBorder(bool border) {
  if (border == m_border) return;
  m_border = border;
  UpdateImageArea();
  ReloadAfterChange();
}

void CKTSlideShowCtrl::SetNoEnlarge(bool noEnlarge) {
  if (noEnlarge == m_noEnlarge) return;
  m_noEnlarge = noEnlarge;
  ReloadAfterChange();
}

void CKTSlideShowCtrl::UpdateImageArea() {
  m_imageArea = m_rect;
  if (m_border) m_imageArea.DeflateRect(1, 1);
}

// Only the current slide is loaded again at once; the others follow when they are reached. A slide
// that was fading out drops from the picture, since painting does not load.
void CKTSlideShowCtrl::ReloadAfterChange() {
  ClearCache();
  if (!m_slides.empty() && m_currentIndex >= 0) PreloadSlide(m_currentIndex);
  Redraw();
}

// ---- queries ----

std::string CKTSlideShowCtrl::GetFile(int index) const {
  return index >= 0 && index < GetSlideCount() ? m_slides[static_cast<std::size_t>(index)] : std::string();
}

// With three slides and the last one showing, the answer is 0 when looping and -1 otherwise.
// Before the first slide the index is -1, so the next is 0.
int CKTSlideShowCtrl::GetNextIndex() const {
  if (m_currentIndex + 1 < GetSlideCount()) return m_currentIndex + 1;
  return m_loop && !m_slides.empty() ? 0 : -1;
}

// ---- the slide list ----

int CKTSlideShowCtrl::InsertFile(const std::string& path, int index) {
  try {
    if (index == -1) {
      m_slides.push_back(path);
      return GetSlideCount() - 1;
    }
    if (index < 0) return -1;
    // An index beyond the end appends: filling the gap with empty slides would let one number
    // from a script allocate without bound.
    if (index >= GetSlideCount()) {
      m_slides.push_back(path);
      return GetSlideCount() - 1;
    }
    m_slides.insert(m_slides.begin() + index, path);
    return index;
  } catch (const std::bad_alloc&) {
    return -1;
  } catch (const std::length_error&) {
    return -1;
  }
}

void CKTSlideShowCtrl::AddFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) InsertFile(path, -1);
}

// The files are added mask by mask in the order of m_fileMasks, not in one common order.
void CKTSlideShowCtrl::AddFolder(const std::string& folder, bool clearFirst, bool recurse) {
  bool wasPlaying = false;
  if (clearFirst) {
    wasPlaying = m_playing;
    // Cleared before Pause so that no pause notice goes out. The show is later resumed through Run
    // rather than Play, which would post notices and shuffle again.
    m_playing = false;
    Pause();
    ClearFiles();
  }
  for (const std::string& mask : m_fileMasks) {
    CFileInfoArray files;
    files.m_noPump = true;
    files.AddFolderContents(folder, mask, recurse, kSortNone, false);
    for (const CFileInfo& file : files.Items()) InsertFile(file.m_path, -1);
  }
  if (clearFirst && wasPlaying) {
    m_playing = true;
    Run();
  }
}

bool CKTSlideShowCtrl::DeleteFile(int index) {
  if (index < 0 || index >= GetSlideCount()) return false;
  m_slides.erase(m_slides.begin() + index);
  if (m_slides.empty()) {
    m_currentIndex = -1;
    m_previousIndex = -1;
  } else if (index == m_currentIndex) {
    // The slide that moved into its place shows (the last one when the last was deleted).
    if (m_currentIndex >= GetSlideCount()) m_currentIndex = GetSlideCount() - 1;
    PreloadSlide(m_currentIndex);
  }
  // The slide fading out no longer has a valid number, so there is none.
  if (m_previousIndex >= GetSlideCount()) m_previousIndex = -1;
  Redraw();
  return true;
}

void CKTSlideShowCtrl::ClearFiles() {
  ClearCache();
  m_slides.clear();
  m_currentIndex = -1;
  m_previousIndex = -1;
}

// ---- playing ----

void CKTSlideShowCtrl::Run() {
  m_timingTransitions = m_transitions;
  if (m_timing != Timing::kStopped) {
    if (m_timing == Timing::kPaused) {
      m_timing = Timing::kRunning;
      OnTick();
    }
    m_pauseAfterFade = false;
  } else {
    m_timing = Timing::kRunning;
    RestartTiming();
    OnTick();
  }
  Schedule();
}

void CKTSlideShowCtrl::RestartTiming() {
  const std::int64_t now = m_now();
  m_nextSlide = now + m_interval;
  if (m_timingTransitions) m_nextFadeStep = now + kTimerResolution;
}

// Each wake ends in Schedule, which arms the next one or stops the timer if OnTick paused the
// show.
void CKTSlideShowCtrl::Tick() {
  if (m_timing != Timing::kRunning) return;
  m_lastTick = m_now();
  OnTick();
  Schedule();
}

void CKTSlideShowCtrl::OnTick() {
  if (m_timing != Timing::kRunning) return;
  const std::int64_t now = m_now();
  if (now >= m_nextSlide) {
    const int next = GetNextIndex();
    // Loading comes first so that GoToSlide finds the picture in the cache and the fade does not
    // start with a wait for the disk.
    if (next >= 0) PreloadSlide(next);
    NextSlide();
    // The clock is read again so that loading time does not shorten the slide. Due at 10000 with
    // 400 ms of loading and an interval of 5000, the next change is at 15400, not 15000.
    const std::int64_t after = m_now();
    m_nextSlide = after + m_interval;
    m_nextFadeStep = after + kTimerResolution;
  } else if (m_timingTransitions && m_nextFadeStep >= 0 && now >= m_nextFadeStep) {
    // -1 marks the fade as finished; Schedule then waits for the next slide alone.
    m_nextFadeStep = StepFade() ? -1 : m_now() + kTimerResolution;
  }
}

// Both opacities move by the same step in opposite directions. From 255 and 0 with a step of 100
// they go to 155 and 100, then 55 and 200; the third step overshoots and is set to 0 and 255,
// which ends the fade.
bool CKTSlideShowCtrl::StepFade() {
  m_outgoingAlpha -= m_alphaStep;
  m_incomingAlpha += m_alphaStep;
  bool done = false;
  if (m_outgoingAlpha < 1 || m_incomingAlpha > 254) {
    m_outgoingAlpha = 0;
    m_incomingAlpha = 255;
    if (m_pauseAfterFade) {
      m_pauseAfterFade = false;
      // A jump outside of playing ends without a pause notice, as Pause sends one only while
      // m_playing is set.
      m_playing = false;
      Pause();
    }
    done = true;
  }
  Redraw();
  return done;
}

// Wakes when the next slide or fade step is due, and never sooner than a resolution after the
// last wake, as a poll of that period would.
void CKTSlideShowCtrl::Schedule() {
  if (m_timing != Timing::kRunning) {
    m_timer.Stop();
    return;
  }
  const std::int64_t now = m_now();
  std::int64_t due = m_nextSlide;
  if (m_timingTransitions && m_nextFadeStep >= 0) due = std::min(due, m_nextFadeStep);
  std::int64_t delay = due - now;
  if (m_lastTick >= 0) delay = std::max(delay, m_lastTick + kTimerResolution - now);
  // A deadline already past gives 0. A wait beyond a day is cut to 86400000 ms, which fits an int;
  // the early wake finds nothing due and schedules again.
  delay = std::clamp<std::int64_t>(delay, 0, 24LL * 60 * 60 * 1000);
  m_timer.Start(static_cast<int>(delay), [this] { Tick(); });
}

void CKTSlideShowCtrl::GoToSlide(int index) {
  if (index < 0 || index >= GetSlideCount()) return;
  if (m_transitions) {
    // Going to the slide already showing leaves the opacities alone, so it does not fade again.
    if (index != m_currentIndex) {
      m_outgoingAlpha = 255;
      m_incomingAlpha = 0;
    }
    if (m_playing) {
      m_timingTransitions = m_transitions;
    } else {
      // Not playing: the timing runs for this one fade and pauses at its end.
      Run();
      // Must come after Run, which clears this flag when the timing was already running or paused.
      m_pauseAfterFade = true;
    }
  }
  const std::int64_t now = m_now();
  m_nextSlide = now + m_interval;
  m_nextFadeStep = now + kTimerResolution;
  // The old slide is remembered before the index changes, because it is the one painted as fading
  // out.
  m_previousIndex = m_currentIndex;
  m_currentIndex = index;
  PreloadSlide(m_currentIndex);
  Redraw();
  PostNotify(kNotifySlideChanged);
  Schedule();
}

// Unlike GoToSlide, this resets the opacities even for the slide already showing, and it reports a
// number out of range.
bool CKTSlideShowCtrl::GoToSlideChecked(int index) {
  if (index < 0 || index >= GetSlideCount()) return false;
  if (m_transitions) {
    m_outgoingAlpha = 255;
    m_incomingAlpha = 0;
  }
  GoToSlide(index);
  return true;
}

void CKTSlideShowCtrl::NextSlide() {
  const int next = GetNextIndex();
  if (next < 0) {
    const bool wasPlaying = m_playing;
    // Cleared before Pause, so the end of the list is reported as finished and not as a pause too.
    // When nothing was playing, no notice is sent.
    m_playing = false;
    Pause();
    if (wasPlaying) PostNotify(kNotifyFinished);
    return;
  }
  GoToSlide(next);
}

void CKTSlideShowCtrl::PreviousSlide() {
  if (m_currentIndex - 1 >= 0) {
    GoToSlide(m_currentIndex - 1);
  } else if (m_loop) {
    // With an empty list this asks for -1, which GoToSlide ignores.
    GoToSlide(GetSlideCount() - 1);
  } else {
    m_playing = false;
    Pause();
  }
}

// The count must be at least 1, since the distribution needs an upper bound no lower than 0; both
// callers check for an empty list.
int CKTSlideShowCtrl::RandomBelow(int count) {
  return std::uniform_int_distribution<int>(0, count - 1)(m_random);
}

void CKTSlideShowCtrl::RandomSlide() {
  if (m_slides.empty()) return;
  GoToSlide(RandomBelow(GetSlideCount()));
}

// Returns the slide showing afterwards, or -1 if there is none. An unknown type changes nothing.
int CKTSlideShowCtrl::Navigate(int type) {
  switch (type) {
    case 0:
      GoToSlide(0);
      break;
    case 1:
      GoToSlide(GetSlideCount() > 1 ? GetSlideCount() - 1 : 0);
      break;
    case 2:
      NextSlide();
      break;
    case 3:
      PreviousSlide();
      break;
    case 4:
      RandomSlide();
      break;
    default:
      break;
  }
  return m_currentIndex;
}

void CKTSlideShowCtrl::Play(bool restart) {
  if (m_playing) return;
  // Set before GoToSlide, which would otherwise take this for a single jump and arrange a pause
  // after its fade. The Run at the end cancels such a pause left over from an earlier jump.
  m_playing = true;
  if (m_shuffle) BuildShuffleOrder();
  GoToSlide(restart || m_currentIndex < 0 ? 0 : m_currentIndex);
  PostNotify(kNotifyPlay);
  Run();
}

// The deadlines stay as they are for a later Run. Callers that want no notice clear m_playing
// first.
void CKTSlideShowCtrl::Pause() {
  if (m_timing == Timing::kRunning) m_timing = Timing::kPaused;
  if (m_playing) PostNotify(kNotifyPause);
  m_playing = false;
  Schedule();
}

void CKTSlideShowCtrl::Stop() {
  m_timing = Timing::kStopped;
  m_pauseAfterFade = false;
  // Forgets the last wake, so the next start is not held back by the spacing that Schedule keeps.
  m_lastTick = -1;
  m_timer.Stop();
  if (m_playing) PostNotify(kNotifyPause);
  m_playing = false;
}

// Draws from the remaining paths until none are left, so each entry is kept exactly once. The list
// itself is reordered, so slide numbers mean other files afterwards.
void CKTSlideShowCtrl::BuildShuffleOrder() {
  std::vector<std::string> scratch;
  scratch.swap(m_slides);
  while (!scratch.empty()) {
    const int pick = RandomBelow(static_cast<int>(scratch.size()));
    m_slides.push_back(std::move(scratch[static_cast<std::size_t>(pick)]));
    scratch.erase(scratch.begin() + pick);
  }
}

void CKTSlideShowCtrl::PostNotify(int code) {
  if (m_notify) m_notify(code);
}

void CKTSlideShowCtrl::Redraw() {
  if (m_invalidate) m_invalidate(m_rect);
}

// ---- pictures ----

Rect CKTSlideShowCtrl::ComputeImageRect(int width, int height) const {
  const Rect& area = m_imageArea;
  const int areaW = area.Width(), areaH = area.Height();
  if (m_fitMode == kFitStretch) return area;
  if (m_fitMode == kFitActualSize)
    return Rect{area.left, area.top, area.left + std::min(areaW, width), area.top + std::min(areaH, height)};
  int w = width, h = height;
  // Only a picture smaller in both directions keeps its size. One of 100 by 50 in an area of 300
  // by 200 is then placed 100 from the left and 75 from the top.
  if (!(m_noEnlarge && width < areaW && height < areaH)) {
    const double scale = FitScale(Rect{0, 0, width, height}, area);
    if (scale <= 0) return area;
    w = static_cast<int>(width * scale);
    h = static_cast<int>(height * scale);
  }
  const int left = area.left + (areaW - w) / 2;
  const int top = area.top + (areaH - h) / 2;
  return Rect{std::max(left, area.left), std::max(top, area.top), std::min(left + w, area.right),
              std::min(top + h, area.bottom)};
}

// Returns an empty rectangle with the image freed on failure; otherwise the image is 32-bit and
// already cropped or resized to the returned size, so painting needs no scaling.
Rect CKTSlideShowCtrl::LoadScaledImage(CISImageEx& image, const std::string& path) const {
  image.Free();
  if (image.LoadFromFile(path, true, kTypeDetect, 0) != ISIMAGE_OK) {
    image.Free();
    return Rect{};
  }
  const bool gif = image.GetSourceType() == lvx::image::kTypeGif;
  // If the transparent conversion does not apply or fails, the plain conversion below is tried.
  if (!(gif && image.GetGifTransparentIndex() >= 0 && image.MakeRGBAWithTransparency() == ISIMAGE_OK)) {
    if (image.GetBitsPerPixel() != 32 && image.MakeRGBA() != ISIMAGE_OK) {
      image.Free();
      return Rect{};
    }
  }
  const Rect placement = ComputeImageRect(image.GetWidth(), image.GetHeight());
  const lvx::base::Size size{placement.Width(), placement.Height()};
  if (size.cx <= 0 || size.cy <= 0) {
    image.Free();
    return Rect{};
  }
  if (m_fitMode == kFitActualSize) {
    image.Crop(Rect{0, 0, std::min(size.cx, image.GetWidth()), std::min(size.cy, image.GetHeight())});
  } else if (size.cx != image.GetWidth() || size.cy != image.GetHeight()) {
    image.Resize(&size, 0, false);
  }
  return placement;
}

// Entries are keyed by path, so a file listed twice is loaded once, and a file changed on disk is
// not read again while its entry lasts.
void CKTSlideShowCtrl::PreloadSlide(int index) {
  const std::string path = GetFile(index);
  if (path.empty()) return;
  if (m_imageCache.count(path)) {
    TouchCache(path);
    return;
  }
  CISImageEx image;
  const Rect placement = LoadScaledImage(image, path);
  // A picture that does not load is kept empty: it paints nothing and is not read again.
  CacheImage(image.ToBitmap(), placement, path);
}

void CKTSlideShowCtrl::TouchCache(const std::string& path) {
  const auto it = std::find(m_cacheOrder.begin(), m_cacheOrder.end(), path);
  // The front is the most recently used; splice moves the node without copying the path.
  if (it != m_cacheOrder.end()) m_cacheOrder.splice(m_cacheOrder.begin(), m_cacheOrder, it);
}

void CKTSlideShowCtrl::CacheImage(lvx::image::Bitmap image, const Rect& placement, const std::string& path) {
  m_imageCache[path] = std::move(image);
  m_placementCache[path] = placement;
  if (std::find(m_cacheOrder.begin(), m_cacheOrder.end(), path) == m_cacheOrder.end())
    m_cacheOrder.push_front(path);
  else
    TouchCache(path);
  // The least recently used picture leaves, never the slide on show or the one fading out.
  const std::string current = GetCurrentFile(), previous = GetFile(m_previousIndex);
  while (static_cast<int>(m_cacheOrder.size()) > kCacheSize) {
    auto victim = m_cacheOrder.end();
    for (auto it = m_cacheOrder.end(); it != m_cacheOrder.begin();) {
      --it;
      // The new path is protected as well, because OnTick loads the next slide before it becomes
      // the current one.
      if (*it != current && *it != previous && *it != path) {
        victim = it;
        break;
      }
    }
    // When only protected pictures are left, the cache may stay above kCacheSize.
    if (victim == m_cacheOrder.end()) break;
    m_imageCache.erase(*victim);
    m_placementCache.erase(*victim);
    m_cacheOrder.erase(victim);
  }
}

void CKTSlideShowCtrl::ClearCache() {
  m_imageCache.clear();
  m_placementCache.clear();
  m_cacheOrder.clear();
}

// Never loads, so painting does not wait for a file. The pointer holds only until the entry is
// evicted or the cache cleared.
const lvx::image::Bitmap* CKTSlideShowCtrl::CachedImage(int index) {
  const std::string path = GetFile(index);
  if (path.empty()) return nullptr;
  const auto it = m_imageCache.find(path);
  if (it == m_imageCache.end() || !m_placementCache.count(path)) return nullptr;
  TouchCache(path);
  return &it->second;
}

// ---- painting ----

void CKTSlideShowCtrl::Draw(ui::DC* dc) {
  if (dc == nullptr) return;
  ui::DC& target = *dc;
  const int saved = target.SaveDC();
  if (m_drawBackground)
    DrawBackground(target);
  else
    DrawBorder(target);
  Paint(target);
  target.RestoreDC(saved);
}

void CKTSlideShowCtrl::DrawBackground(ui::DC& target) {
  target.SetBkMode(OPAQUE);
  target.SetBkColor(m_backgroundColor);
  // Without a border the outline takes the background colour and so does not show.
  target.SetPen(ui::PenStyle::Solid, 1, m_border ? m_borderColor : m_backgroundColor);
  target.SetBrush(m_backgroundColor);
  target.Rectangle(m_rect);
}

void CKTSlideShowCtrl::DrawBorder(ui::DC& dc) {
  if (m_border) dc.FrameRect(m_rect, m_borderColor);
}

void CKTSlideShowCtrl::Paint(ui::DC& dc) {
  // A paint that arrives while one is under way is dropped.
  if (m_painting) return;
  m_painting = true;
  // The current slide is drawn first and the outgoing one on top of it, so the new picture shows
  // through as the old one fades. With no previous slide, the current one fades in alone.
  if (m_timingTransitions) {
    if (m_incomingAlpha <= 255)
      if (const lvx::image::Bitmap* current = CachedImage(m_currentIndex))
        DrawImageClipped(dc, *current, m_incomingAlpha);
    if (m_outgoingAlpha >= 0)
      if (const lvx::image::Bitmap* previous = CachedImage(m_previousIndex))
        DrawImageClipped(dc, *previous, m_outgoingAlpha);
  } else if (const lvx::image::Bitmap* current = CachedImage(m_currentIndex)) {
    DrawImageClipped(dc, *current, 255);
  }
  m_painting = false;
}

// Centred in the picture area at its own (already scaled) size; only what meets the clip box is
// drawn, and the context clips the rest.
void CKTSlideShowCtrl::DrawImageClipped(ui::DC& dc, const lvx::image::Bitmap& image, int alpha) {
  if (image.IsEmpty() || alpha <= 0) return;
  const Rect& area = m_imageArea;
  const int left = area.left + (area.Width() - image.Width()) / 2;
  const int top = area.top + (area.Height() - image.Height()) / 2;
  const Rect placed{left, top, left + image.Width(), top + image.Height()};
  Rect clip;
  dc.GetClipBox(clip);
  Rect visible;
  if (!visible.IntersectRect(placed, clip)) return;
  ui::BlitOptions options;
  // Values of 0 or less have returned above, so after the cap the value is from 1 to 255 and fits
  // the byte.
  options.opacity = static_cast<std::uint8_t>(std::min(alpha, 255));
  dc.DrawBitmap(lvx::base::Point{left, top}, image, options);
}
