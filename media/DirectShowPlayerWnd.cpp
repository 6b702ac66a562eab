/*
 * Runs a media player window that paints its own control bar and holds two child windows, one for
 * the video and one for the position slider. Painting is also the layout pass: OnPaint loads the
 * skin, computes the panel and time rectangles, and DrawControlBar then places the video, buttons
 * and slider. The mouse handlers and the timer work with the rectangles left by the last paint.
 * Playback position flows to the slider through timer-driven repaints, and slider input flows back
 * through Notify and OnHScroll, which seeks. The slider counts in milliseconds, while the video
 * window is asked in seconds.
 */
#include "media/DirectShowPlayerWnd.h"

#include <algorithm>
#include <cstdio>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/text/StringUtilities.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {

constexpr ui::UINT kPositionTimer = 1;
constexpr ui::UINT kPositionPeriodMs = 100;
constexpr int kMaxSkinCell = 48;
constexpr int kDefaultButtonSize = 16;
constexpr int kCommandPlay = 101, kCommandPause = 102, kCommandStop = 103;

ui::BlitOptions Opaque(bool smooth) {
  ui::BlitOptions options;
  options.smooth = smooth;
  return options;
}

// The cell is stretched to fill r, and smoothing is turned on only when the sizes differ. A
// missing or empty cell draws nothing, so callers need not check their skin images first.
void DrawCell(ui::DC& dc, const Rect& r, const lvx::image::Bitmap* cell) {
  if (cell == nullptr || cell->IsEmpty() || r.Width() <= 0 || r.Height() <= 0) return;
  dc.DrawBitmap(r, *cell, Rect{0, 0, cell->Width(), cell->Height()},
                Opaque(r.Width() != cell->Width() || r.Height() != cell->Height()));
}

// x1 is excluded, and a run with x1 at or below x0 draws nothing.
void HLine(ui::DC& dc, int x0, int x1, int y, COLORREF c) {
  if (x1 > x0) dc.FillSolidRect(Rect{x0, y, x1, y + 1}, c);
}

}  // namespace

// ---- the slider ----

void CSkinnedSlider::SetRange(int minimum, int maximum) {
  // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds. The
  // range then holds a single value.
  m_min = minimum;
  m_max = std::max(minimum, maximum);
  m_pos = std::clamp(m_pos, m_min, m_max);
}

void CSkinnedSlider::SetPos(int pos, bool redraw) {
  if (m_tracking) return;  // the thumb follows the mouse while it is held
  m_pos = std::clamp(pos, m_min, m_max);
  if (redraw && IsWindow()) Invalidate();
}

// The channel is inset by half the thumb's width plus 2 pixels, so a thumb centred on either end
// stays inside the window. Without a skin the thumb is half as wide as it is long: length 16 gives
// width 8 and half 4, so a 200-pixel window has its channel from 6 to 194.
Rect CSkinnedSlider::GetChannelRect() const {
  const Rect client = GetClientRect();
  const int half = std::max(1, (m_skinned ? m_thumbLength : m_thumbLength / 2) / 2);
  const int mid = client.Height() / 2;
  return Rect{half + 2, mid - 2, std::max(half + 2, client.Width() - half - 2), mid + 2};
}

Rect CSkinnedSlider::GetThumbRect() const {
  const Rect client = GetClientRect();
  const Rect channel = GetChannelRect();
  const int width = std::max(4, m_skinned ? m_thumbLength : m_thumbLength / 2);
  const int range = m_max - m_min;
  // The product is taken in 64 bits, since two hours (7,200,000 ms) times 400 pixels exceeds a
  // 32-bit int. For a channel from 6 to 194 and a range of 0 to 60000, position 15000 gives 6 + 47
  // = 53 as the thumb's centre. An empty range leaves the thumb at the left end.
  const int x =
      channel.left +
      (range > 0 ? static_cast<int>(static_cast<long long>(m_pos - m_min) * channel.Width() / range) : 0);
  const int top = (client.Height() - m_thumbLength) / 2;
  return Rect{x - width / 2, top, x - width / 2 + width, top + m_thumbLength};
}

// The inverse of the mapping in GetThumbRect: with the channel from 6 to 194 and a range of 0 to
// 60000, x = 53 gives 47 * 60000 / 188 = 15000. Points beyond the channel count as its nearest
// end. Division rounds down, so a round trip may come back slightly lower.
int CSkinnedSlider::PosFromX(int x) const {
  const Rect channel = GetChannelRect();
  if (channel.Width() <= 0) return m_min;
  const long long offset = std::clamp(x - channel.left, 0, channel.Width());
  return m_min + static_cast<int>(offset * (m_max - m_min) / channel.Width());
}

// Callers update m_pos first, because it is sent along with the code. Under a parent of another
// class the notification is dropped.
void CSkinnedSlider::Notify(int code) {
  if (auto* player = dynamic_cast<CDirectShowPlayerWnd*>(GetParent())) player->OnHScroll(code, m_pos);
}

// Erasing is skipped because OnPaint fills the whole client area itself, which avoids flicker.
bool CSkinnedSlider::OnEraseBkgnd(ui::DC&) { return true; }

void CSkinnedSlider::OnLButtonDown(ui::UINT, Point p) {
  // With the capture held, the release arrives here even when the mouse has left the slider, so
  // tracking ends properly.
  SetCapture();
  const Rect thumb = GetThumbRect();
  if (thumb.PtInRect(p)) {
    m_tracking = true;
    // Remembers how far from the thumb's centre it was grabbed, so the thumb does not jump when
    // the drag starts. Grabbed at 55 with the centre at 53, the offset is 2, and a move to 65 is
    // read as 63.
    m_grabOffset = p.x - (thumb.left + thumb.Width() / 2);
    Invalidate();
    return;
  }
  Invalidate();
  // A click in the channel pages toward it; the player seeks to the point clicked.
  const int target = PosFromX(p.x);
  const int step = std::max(1, m_pageSize);
  const bool up = target < m_pos;
  // The step stops at the target instead of passing it. With page size 1, position 5000 and target
  // 9000, m_pos becomes 5001; the larger jump comes from the player's seek and the SetPos of a
  // later paint.
  m_pos = up ? std::max(target, m_pos - step) : std::min(target, m_pos + step);
  // Must be set before Notify, because OnHScroll reads it back through GetLastClickX to work out
  // where to seek.
  m_lastClickX = p.x;
  Notify(up ? TB_PAGEUP : TB_PAGEDOWN);
}

void CSkinnedSlider::OnLButtonUp(ui::UINT, Point) {
  if (GetCapture() == this) ReleaseCapture();
  // From here on SetPos takes effect again and the thumb follows playback.
  m_tracking = false;
  Invalidate();
  // Sent after a channel click as well as after a drag; OnHScroll relies on it to clear its
  // page-click flag.
  Notify(TB_ENDTRACK);
}

void CSkinnedSlider::OnMouseMove(ui::UINT flags, Point p) {
  const bool hover = GetThumbRect().PtInRect(p);
  if (hover != m_hover) {
    m_hover = hover;
    Invalidate();
  }
  // Hover is tracked on every move, but a drag also needs the left button to be reported as down.
  if (!m_tracking || !(flags & MK_LBUTTON)) return;
  const int pos = PosFromX(p.x - m_grabOffset);
  Invalidate();
  // Neighbouring pixels can map to the same position when the range is short; such moves cause no
  // further seek.
  if (pos == m_pos) return;
  m_pos = pos;
  Notify(TB_THUMBTRACK);
}

void CSkinnedSlider::OnPaint(ui::DC& dc) {
  const Rect client = GetClientRect();
  dc.FillSolidRect(client, m_backgroundColor);
  const Rect channel = GetChannelRect();
  const Rect thumb = GetThumbRect();
  const lvx::image::Bitmap* thumbNormal = m_images[3];
  // The thumb image's height is the tile size for the channel; 16 stands in when there is no
  // image.
  const int a = thumbNormal && !thumbNormal->IsEmpty() ? thumbNormal->Height() : 16;
  if (m_skinned) {
    // Two end pieces and at least one middle tile need three tile widths; a narrower slider shows
    // the thumb alone.
    if (client.Width() >= 3 * a) {
      const int y = (client.Height() - a) / 2;
      dc.SaveDC();
      // The clip keeps the last middle tile off the right end piece. With a channel 100 pixels
      // wide and 16-pixel tiles, the middle is 68 pixels: five tiles cover 80, and 12 are cut off.
      // The clip must be lifted before the end pieces are drawn, as they lie outside it.
      dc.IntersectClipRect(Rect{channel.left + a, 0, channel.right - a, client.Height()});
      for (int x = channel.left + a; x < channel.right - a; x += a)
        DrawCell(dc, Rect{x, y, x + a, y + a}, m_images[1]);
      dc.RestoreDC(-1);
      DrawCell(dc, Rect{channel.left, y, channel.left + a, y + a}, m_images[0]);
      DrawCell(dc, Rect{channel.right - a, y, channel.right, y + a}, m_images[2]);
    }
    const lvx::image::Bitmap* image = m_tracking || (m_hover && ui::IsKeyDown(VK_LBUTTON)) ? m_images[5]
                                      : m_hover                                            ? m_images[4]
                                                                                           : m_images[3];
    DrawCell(dc, thumb, image);
    return;
  }
  HLine(dc, channel.left, channel.right, channel.top, ui::GetSysColor(COLOR_BTNSHADOW));
  HLine(dc, channel.left, channel.right, channel.top + 1, ui::GetSysColor(COLOR_3DDKSHADOW));
  HLine(dc, channel.left, channel.right, channel.top + 2, ui::GetSysColor(COLOR_BTNFACE));
  HLine(dc, 0, channel.right, channel.top + 3, ui::GetSysColor(COLOR_3DLIGHT));
  // The fill hides the channel lines under the thumb before the two nested bevels are drawn on it.
  dc.FillSolidRect(thumb, m_backgroundColor);
  dc.Draw3dRect(thumb, ui::GetSysColor(COLOR_BTNFACE), ui::GetSysColor(COLOR_3DDKSHADOW));
  Rect inner = thumb;
  inner.DeflateRect(1, 1);
  dc.Draw3dRect(inner, ui::GetSysColor(COLOR_BTNHIGHLIGHT), ui::GetSysColor(COLOR_BTNSHADOW));
}

// ---- the player ----

CDirectShowPlayerWnd::CDirectShowPlayerWnd() = default;

CDirectShowPlayerWnd::~CDirectShowPlayerWnd() {
  // The window goes first, while m_video still exists, because OnDestroy closes the graph through
  // it.
  if (IsWindow()) DestroyWindow();
  m_video.reset();
  FreeSkinImages();
}

// Fails as a whole if the video window cannot be made, destroying the half-built player. A slider
// that cannot be made is tolerated, so later code must check its window before using it.
bool CDirectShowPlayerWnd::Create(ui::Window* parent, const Rect& rect, int controlId, std::uint32_t styles) {
  // Without the media engine there is no player; the object then shows its placeholder.
  if (!lvx::media::MediaPlayer::IsAvailable()) return false;
  if (!CreateChild(parent, rect, controlId, styles)) return false;
  // The player takes no keys: a click on the picture or the bar leaves the keyboard to the page.
  SetFocusOnClick(false);
  SetWindowText(kWindowName);
  m_video = std::make_unique<CDirectShowWnd>();
  // The video starts with an empty rectangle outside the visible area; DrawControlBar gives it its
  // real place.
  if (!m_video->CreateChild(this, Rect{-10, -10, 0, 0}, CDirectShowWnd::kChildId, ui::WS_Visible)) {
    m_video.reset();
    DestroyWindow();
    return false;
  }
  m_video->SetWindowText(CDirectShowWnd::kWindowName);
  m_video->SetFocusOnClick(false);
  m_sliderWnd = std::make_unique<CSkinnedSlider>();
  if (m_sliderWnd->CreateChild(this, Rect{}, CSkinnedSlider::kChildId, ui::WS_Visible)) {
    m_sliderWnd->SetFocusOnClick(false);
    m_sliderWnd->SetThumbLength(16);
    if (!m_slider) m_sliderWnd->ShowWindow(ui::Show::Hide);
  }
  // The position timer runs on the UI thread and goes with the window.
  SetTimer(kPositionTimer, kPositionPeriodMs);
  return true;
}

// The gate for all playback calls: without a video window they do nothing and answer 0 or false.
bool CDirectShowPlayerWnd::HasVideo() const { return m_video && m_video->IsWindow(); }

bool CDirectShowPlayerWnd::LoadMovie(const std::string& file) {
  if (!HasVideo()) return false;
  m_loadFailed = false;
  m_video->SetVolume(m_startVolume);
  // The video is placed at the first paint; its frames are made for the video's area (at most)
  // from the first on.
  Rect area = GetClientRect();
  // Takes off the same panel height that OnPaint uses, the button size plus 8.
  if (m_panelShown) area.bottom -= m_buttonSize + 8;
  m_video->BoundFrames(area);
  if (m_video->OpenFile(file)) {
    if (m_slider && m_sliderWnd && m_sliderWnd->IsWindow()) {
      // The length in seconds becomes a range in milliseconds, so 12.5 seconds gives 0 to 12500.
      // OnHScroll counts on the range starting at 0.
      m_sliderWnd->SetRange(0, static_cast<int>(GetLength() * 1000));
      m_sliderWnd->SetPageSize(1);
    }
    m_mediaSize = m_video->GetVideoSize();
    Invalidate();
    return true;
  }
  // Makes DrawControlBar hide the video window, so the stage colour shows instead.
  m_loadFailed = true;
  Invalidate();
  return false;
}

int CDirectShowPlayerWnd::Play() { return HasVideo() ? m_video->Play() : 0; }
int CDirectShowPlayerWnd::Pause() { return HasVideo() ? m_video->Pause() : 0; }
int CDirectShowPlayerWnd::Stop() { return HasVideo() ? m_video->Stop(true) : 0; }
int CDirectShowPlayerWnd::GetState() const { return HasVideo() ? m_video->GetState() : 0; }
void CDirectShowPlayerWnd::SetLoop(bool loop) {
  if (HasVideo()) m_video->SetLoop(loop);
}
bool CDirectShowPlayerWnd::CanSeek() const { return HasVideo() && m_video->CanSeek(); }
double CDirectShowPlayerWnd::GetLength() const { return HasVideo() ? m_video->GetDuration() : 0; }
double CDirectShowPlayerWnd::GetCurrentPos() const { return HasVideo() ? m_video->GetCurrentPosition() : 0; }
int CDirectShowPlayerWnd::Seek(double seconds) { return HasVideo() ? m_video->SetPosition(seconds) : 0; }
int CDirectShowPlayerWnd::GetVolume() const { return HasVideo() ? m_video->GetVolume() : 0; }
bool CDirectShowPlayerWnd::SetVolume(int volume) {
  if (!HasVideo()) return false;
  m_video->SetVolume(volume);
  return true;
}
int CDirectShowPlayerWnd::SetFullScreen(bool on) { return HasVideo() ? m_video->SetFullScreen(on) : 0; }
bool CDirectShowPlayerWnd::IsFullScreen() const { return HasVideo() && m_video->IsFullScreen(); }

void CDirectShowPlayerWnd::FreeSkinImages() {
  // The cells are emptied but the array stays in place, so slider pointers into it still point at
  // valid bitmaps, which DrawCell skips when empty.
  for (auto& cell : m_skin) cell.Reset(0, 0);
  m_skinLoaded = false;
}

// Cuts the skin image into square cells laid side by side, with the image height as the cell size.
// The skin name may be the path of an existing file; otherwise "blue", for example, is looked up
// as "vt_blue.png" in the skin folder. Any failure returns false with m_skinLoaded still false, so
// the buttons are drawn by hand.
bool CDirectShowPlayerWnd::LoadSkin() {
  FreeSkinImages();
  if (m_skinFile.empty()) return false;
  std::string path = m_skinFile;
  if (!lvx::sys::PathExists(path) || lvx::sys::IsDirectory(path))
    path = lvx::base::JoinPath(m_skinFolder, "vt_" + m_skinFile + ".png");
  CISImageEx image;
  if (image.LoadFromFile(path, true, 24, 0) != ISIMAGE_OK) return false;
  const int cell = image.GetHeight();
  if (cell <= 0) return false;
  if (cell > kMaxSkinCell) {
    m_buttonSize = kDefaultButtonSize;
    return false;
  }
  // The strip must hold exactly kSkinCells square cells; this also keeps the copy below within
  // each row.
  if (image.GetWidth() != kSkinCells * cell) return false;
  const lvx::image::Bitmap strip = image.ToBitmap();
  for (int i = 0; i < kSkinCells; ++i) {
    m_skin[i].Reset(cell, cell);
    // Cell i begins at column i * cell; with 24-pixel cells, cell 3 begins at column 72.
    for (int y = 0; y < cell; ++y) std::copy_n(strip.Row(y) + i * cell, cell, m_skin[i].Row(y));
  }
  m_buttonSize = cell;
  m_skinLoaded = true;
  return true;
}

// Minutes are not carried into hours: 3,725,000 ms gives "62:05". Negative times show as "00:00",
// and part seconds are dropped.
std::string CDirectShowPlayerWnd::FormatTime(int ms) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d", ms / 60000, (ms % 60000) / 1000);
  return text;
}

// Runs at the start of every paint, and returns early once the skin is loaded or has been tried.
// An emptied skin name drops the loaded cells and restores the default button size.
void CDirectShowPlayerWnd::ApplySkin() {
  CSkinnedSlider* slider = m_sliderWnd.get();
  auto clearSlider = [slider] {
    if (!slider) return;
    slider->m_skinned = false;
    slider->m_images.fill(nullptr);
  };
  if (m_skinFile.empty()) {
    clearSlider();
    if (m_skinLoaded) {
      FreeSkinImages();
      m_buttonSize = kDefaultButtonSize;
    }
    return;
  }
  if (m_skinLoaded || m_skinApplied) return;
  // The skin is tried once per window; a skin that failed leaves the drawn buttons.
  m_skinApplied = true;
  if (!LoadSkin()) {
    clearSlider();
    return;
  }
  if (!slider) return;
  // The thumb takes the cell's size, which also changes the channel inset and the mapping between
  // positions and pixels.
  slider->SetThumbLength(m_skin[kThumbNormal].Height());
  // The slider borrows pointers into m_skin and owns none of them. Its OnPaint expects the order
  // left end, middle, right end, then normal, hovered and pressed thumb.
  for (int i = 0; i < 6; ++i) slider->m_images[i] = &m_skin[kChannelLeft + i];
  slider->m_skinned = true;
}

bool CDirectShowPlayerWnd::OnEraseBkgnd(ui::DC&) { return true; }

void CDirectShowPlayerWnd::OnPaint(ui::DC& dc) {
  // Must come before the layout, because loading a skin changes m_buttonSize and with it the panel
  // height.
  ApplySkin();
  if (m_sliderWnd) m_sliderWnd->m_backgroundColor = m_panelColor;
  const Rect client = GetClientRect();
  dc.FillSolidRect(client, m_stageColor);
  if (m_panelShown) {
    m_panelRect = Rect{0, client.bottom - m_buttonSize - 8, client.right, client.bottom};
    dc.FillSolidRect(m_panelRect, m_panelColor);
    const int position = static_cast<int>(GetCurrentPos() * 1000);
    const int length = static_cast<int>(GetLength() * 1000);
    std::string text;
    switch (m_timeDisplay) {
      case 1:
        text = FormatTime(position);
        break;
      case 2:
        text = FormatTime(length);
        break;
      case 3:
        text = FormatTime(position) + "/" + FormatTime(length);
        break;
      default:
        break;
    }
    // Cleared first, so that without a time text the slider runs to the right edge and OnTimer has
    // no text area to refresh.
    m_timeRect = Rect{};
    if (!text.empty()) {
      const Size extent = dc.GetTextExtent(text);
      Rect r{m_panelRect.right - 2 - extent.cx, m_panelRect.top, m_panelRect.right - 2, m_panelRect.bottom};
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(m_textColor);
      dc.DrawText(text, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      m_timeRect = r;
    }
  } else {
    // An empty rectangle at the bottom edge contains no point, so no mouse position counts as
    // being on the panel.
    m_panelRect = Rect{0, client.bottom, 0, client.bottom};
    m_timeRect = Rect{};
  }
  DrawControlBar(dc);
}

void CDirectShowPlayerWnd::DrawControlBar(ui::DC& dc) {
  const Rect client = GetClientRect();
  Rect area = client;
  if (m_panelShown) area.bottom = m_panelRect.top;
  Rect video = area;
  // Mode 1 keeps the proportions and centres the picture; other modes stretch it over the area. At
  // scale 0.5 a 640 x 480 video becomes 320 x 240, and in a 400 x 300 area it starts at 40, 30. A
  // scale of 0 or less falls back to the media's own size.
  if (m_scalingMode == 1) {
    const double s = FitScale(Rect{0, 0, m_mediaSize.cx, m_mediaSize.cy}, area);
    const int width = s > 0 ? static_cast<int>((m_mediaSize.cx + 1) * s) : m_mediaSize.cx;
    const int height = s > 0 ? static_cast<int>((m_mediaSize.cy + 1) * s) : m_mediaSize.cy;
    const int left = area.left + (area.Width() - width) / 2, top = area.top + (area.Height() - height) / 2;
    video = Rect{left, top, left + width, top + height};
  }
  if (HasVideo()) {
    if (m_loadFailed) {
      m_video->ShowWindow(ui::Show::Hide);
    } else {
      // Moved only when the place has changed, since this runs on every timer-driven repaint.
      if (m_video->GetRectInParent() != video) m_video->MoveWindow(video, true);
      if (!m_video->IsWindowVisible() && IsWindowVisible()) m_video->ShowWindow(ui::Show::Show);
    }
  }
  const bool buttons = m_controlButtons && m_panelShown;
  if (buttons) {
    const int s = m_buttonSize;
    const int top = m_panelRect.top + (m_panelRect.Height() - s) / 2;
    // Buttons are 2 pixels apart: at size 16 they span 4 to 20, 22 to 38 and 40 to 56.
    m_buttonRect[kPlay] = Rect{4, top, s + 4, top + s};
    m_buttonRect[kPause] = Rect{s + 6, top, 2 * s + 6, top + s};
    m_buttonRect[kStop] = Rect{2 * s + 8, top, 3 * s + 8, top + s};
    for (Button b : {kPlay, kPause, kStop}) DrawButton(dc, b);
  } else {
    // Empty rectangles make the hit tests for hovering and clicking fail while no buttons are
    // shown.
    m_buttonRect.fill(Rect{});
  }
  CSkinnedSlider* slider = m_sliderWnd.get();
  if (!m_slider || slider == nullptr || !slider->IsWindow()) return;
  if (!m_panelShown) {
    if (slider->IsWindowVisible()) slider->ShowWindow(ui::Show::Hide);
    return;
  }
  // The slider fills the space between the stop button and the time text. The max calls below keep
  // its size from going negative when the player is too small.
  const int left = buttons ? m_buttonRect[kStop].right + 2 : 2;
  const int right = m_timeRect.Width() > 0 ? m_timeRect.left - 2 : client.right - 2;
  const Rect place{left, m_panelRect.top + 2, std::max(left, right),
                   std::max(m_panelRect.top + 2, client.bottom - 2)};
  if (slider->GetRectInParent() != place) slider->MoveWindow(place, true);
  if (!slider->IsWindowVisible() && IsWindowVisible()) slider->ShowWindow(ui::Show::Show);
  // This is what moves the thumb during playback; SetPos ignores it while the user is dragging.
  slider->SetPos(static_cast<int>(GetCurrentPos() * 1000), true);
}

void CDirectShowPlayerWnd::DrawButton(ui::DC& dc, Button button) {
  const Rect r = m_buttonRect[button];
  const int state = m_buttonState[button];
  if (m_skinLoaded) {
    // Each button has three neighbouring cells, for the normal, hovered and pressed states, in
    // that order.
    DrawCell(dc, r, &m_skin[button * 3 + std::clamp(state, 0, 2)]);
    return;
  }
  const COLORREF shadow = ui::GetSysColor(COLOR_BTNSHADOW);
  Rect inner = r;
  inner.DeflateRect(1, 1);
  int x = r.left + 2, y = r.top + 2;
  if (state == 2) {
    dc.FillSolidRect(r, m_panelColor);
    dc.FrameRect(r, shadow);
    // The play and pause symbols move one pixel right and down while pressed.
    ++x;
    ++y;
  } else {
    dc.SetPen(ui::PenStyle::Solid, 1, button == kStop ? ui::GetSysColor(COLOR_BTNFACE) : m_panelColor);
    dc.SetBrush(m_panelColor);
    dc.Rectangle(r);
    dc.Draw3dRect(r, m_panelColor, ui::GetSysColor(COLOR_3DDKSHADOW));
    dc.Draw3dRect(inner, ui::GetSysColor(COLOR_BTNHIGHLIGHT), shadow);
  }
  switch (button) {
    case kPlay: {
      // Row lengths of the play triangle, from top to bottom.
      static constexpr int kRuns[] = {1, 2, 3, 4, 3, 2, 1};
      for (int i = 0; i < 7; ++i) HLine(dc, x + 4, x + 4 + kRuns[i], y + 2 + i, m_textColor);
      break;
    }
    case kPause:
      for (int dx : {3, 4, 7, 8})
        if (inner.bottom - 2 > y + 2)
          dc.FillSolidRect(Rect{x + dx, y + 2, x + dx + 1, inner.bottom - 2}, m_textColor);
      break;
    case kStop: {
      Rect square = inner;
      // At button size 16 the inner square is 14 pixels wide; the symbol is 8 wide when released
      // and 6 when pressed, shifted right and down.
      if (state == 2) {
        square.left += 5;
        square.top += 5;
        square.right -= 3;
        square.bottom -= 3;
      } else {
        square.DeflateRect(3, 3);
      }
      if (square.Width() > 0 && square.Height() > 0) dc.FillSolidRect(square, m_textColor);
      break;
    }
  }
}

void CDirectShowPlayerWnd::UpdateButtonStates(int x, int y, bool leftDown) {
  for (Button b : {kPlay, kPause, kStop}) {
    const bool inside = m_buttonRect[b].PtInRect(Point{x, y});
    const int state = inside ? (leftDown ? 2 : 1) : 0;
    // Only buttons whose state changed are repainted, so plain mouse moves cost nothing.
    if (state == m_buttonState[b]) continue;
    m_buttonState[b] = state;
    InvalidateRect(m_buttonRect[b]);
  }
}

// Buttons act on release, and only the release point counts, wherever the press began.
void CDirectShowPlayerWnd::OnControlBarClick(int x, int y, bool leftDown) {
  if (leftDown) return;
  const Point p{x, y};
  if (m_buttonRect[kPlay].PtInRect(p))
    Play();
  else if (m_buttonRect[kPause].PtInRect(p))
    Pause();
  else if (m_buttonRect[kStop].PtInRect(p))
    Stop();
}

void CDirectShowPlayerWnd::OnHScroll(int code, int position) {
  CSkinnedSlider* slider = m_sliderWnd.get();
  if (slider == nullptr) return;
  const int maximum = slider->GetRangeMax();
  // A channel click has already done its seek; this swallows the TB_ENDTRACK that follows when the
  // button is released.
  if (m_pageClick) {
    m_pageClick = false;
    return;
  }
  if (!CanSeek()) return;
  if (code == TB_PAGEUP || code == TB_PAGEDOWN) {
    // The point clicked, as a share of the channel; a channel of no width seeks nowhere.
    const Rect channel = slider->GetChannelRect();
    if (channel.Width() > 0) {
      const double fraction =
          std::clamp(static_cast<double>(slider->GetLastClickX() - channel.left) / channel.Width(), 0.0, 1.0);
      // Restarting the timer around the seek puts the next position refresh a full period after
      // it.
      KillTimer(kPositionTimer);
      // A click at 100 in a channel from 6 to 194 gives 94 / 188 = 0.5; with a maximum of 60000 ms
      // that seeks to 30 seconds.
      Seek(maximum * fraction / 1000.0);
      SetTimer(kPositionTimer, kPositionPeriodMs);
    }
    m_pageClick = true;
  } else if (code == TB_THUMBTRACK) {
    Seek(position / 1000.0);
  }
}

// Mouse input on the picture is passed to the parent in the parent's own coordinates; input on the
// panel stays here.
void CDirectShowPlayerWnd::ForwardToParent(ui::UINT message, ui::UINT flags, Point p) {
  if (m_panelShown && m_panelRect.PtInRect(p)) return;
  ui::Window* parent = GetParent();
  if (parent == nullptr) return;
  const Point q = MapPoint(this, parent, p);
  parent->SendMessage(message, flags, ui::MAKELPARAM(q.x, q.y));
}

void CDirectShowPlayerWnd::OnMouseMove(ui::UINT flags, Point p) {
  UpdateButtonStates(p.x, p.y, (flags & MK_LBUTTON) != 0);
  ForwardToParent(WM_MOUSEMOVE, flags, p);
}

// The press only updates the buttons; unlike moves and releases, it is not passed to the parent.
void CDirectShowPlayerWnd::OnLButtonDown(ui::UINT flags, Point p) { UpdateButtonStates(p.x, p.y, true); }

void CDirectShowPlayerWnd::OnLButtonUp(ui::UINT flags, Point p) {
  UpdateButtonStates(p.x, p.y, false);
  OnControlBarClick(p.x, p.y, false);
  if (!IsWindow()) return;  // a script run by the click may have closed the page
  ForwardToParent(WM_LBUTTONUP, flags, p);
}

void CDirectShowPlayerWnd::OnTimer(ui::UINT id) {
  if (id != kPositionTimer || !HasVideo() || !IsWindowVisible() || !m_video->IsWindowVisible()) return;
  // Without a time text the whole player is repainted, because the slider advances only through
  // DrawControlBar. With one, invalidating the text area is enough, as it also triggers OnPaint.
  if (m_sliderWnd && m_sliderWnd->IsWindowVisible() && m_timeDisplay == 0) Invalidate();
  if (m_timeRect.Width() > 0)
    InvalidateRect(m_timeRect);
  else if (m_slider)
    Invalidate();
}

void CDirectShowPlayerWnd::OnDestroy() {
  // The timer stops before the graph is closed, so no further tick asks for a position.
  KillTimer(kPositionTimer);
  if (m_video) m_video->CloseGraph();
}

ui::LRESULT CDirectShowPlayerWnd::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM) {
  if (message != WM_COMMAND) return 0;
  // Only the low word carries the command id; the high word is masked off, so 0x10065 still means
  // 101, play.
  switch (static_cast<int>(wParam & 0xFFFF)) {
    case kCommandPlay:
      Play();
      break;
    case kCommandPause:
      Pause();
      break;
    case kCommandStop:
      Stop();
      break;
    default:
      break;
  }
  return 0;
}
