/*
 * Runs a video object on a page by keeping a player window over its rectangle and turning player
 * and mouse activity into script events. Drawing drives the window: the first drawing that finds a
 * usable path creates the player, and later ones keep it on the rectangle and match its
 * visibility. The playback, seek and volume calls go to that player through GetPlayer, and do
 * nothing to a video while none exists. Player events travel from FireVideoEvent as a posted
 * number and come back through OnOwnNotice, which runs the script. ReleaseResources undoes what
 * creation set up, and the next drawing can then build a new player.
 */
#include "objects/media/VideoObject.h"

#include <algorithm>
#include <cmath>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/services/KTFolder.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectNotice.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/base/path.h"
#include "platform/base/regular_file.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"

using lvx::base::Point;
using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexVideoObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// The one table between notice values and event names: OnOwnNotice reads it forwards and
// FireVideoEvent searches it backwards. A value outside the four yields null, so a foreign notice
// fires nothing.
const char* EventName(int value) {
  switch (value) {
    case CLumivexVideoObject::kEventPlay:
      return "On Play";
    case CLumivexVideoObject::kEventPause:
      return "On Pause";
    case CLumivexVideoObject::kEventStop:
      return "On Stop";
    case CLumivexVideoObject::kEventFinish:
      return "On Finish";
    default:
      return nullptr;
  }
}

}  // namespace

ObjectKind DescribeVideoKind() {
  return DescribeKindClass<CLumivexVideoObject>(
      WindowedKind(kKindVideo, kRoleFlagsReachWindow | kRoleMediaWindow | kRoleKeepsChildRelease, {3400, 3599, true}));
}

CLumivexVideoObject::CLumivexVideoObject()
    : m_panelColor(ui::GetSysColor(COLOR_BTNFACE)), m_textColor(ui::GetSysColor(COLOR_BTNTEXT)) {
  m_kind = kKindVideo;
  AddDefaultEvents(m_events);
}

CLumivexVideoObject::~CLumivexVideoObject() { ReleaseResources(); }

void CLumivexVideoObject::AddDefaultEvents(EventList& events) {
  for (const char* name : {"On Click", "On Enter", "On Leave", "On Play", "On Pause", "On Stop", "On Finish"})
    EnsureEvent(events, name, "", false);
}

// The order of the fields is the layout of the record, and nothing here branches on loading or
// storing. Moving, adding or dropping a field changes how existing records are read.
void CLumivexVideoObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_videoFile, m_autoStart, StoredSounds{m_sounds, SoundLayout::kModeThenFile}, m_loop,
                        m_cpStyle, m_skinFile, m_scalingMode, m_controlButtons, m_slider, m_cpTime, m_stageColor,
                        m_panelColor, m_textColor, m_border, m_maskFile, m_fitToObject, m_applyCustomMask);
}

std::string CLumivexVideoObject::Resolve(const std::string& path) const {
  IObjectProjectHost* host = ProjectHost();
  return host ? host->ResolveProjectPath(path) : path;
}

CDirectShowPlayerWnd* CLumivexVideoObject::GetPlayer() const {
  return m_player && m_player->IsWindow() ? m_player.get() : nullptr;
}

bool CLumivexVideoObject::LoadIntoPlayer(const std::string& path) {
  CDirectShowPlayerWnd* player = GetPlayer();
  if (player == nullptr || lvx::base::IsSpecialFile(lvx::base::NativePath(path))) return false;
  return player->LoadMovie(path);
}

// Steps are held at the end they move towards. With position 50 and length 60, type 2 with 15
// seconds gives min(65, 60) = 60; from position 10, type 3 with 15 gives max(-5, 0) = 0. For type
// 4 a value that is no number becomes 0 and so lands on the start.
std::optional<double> VideoSeekTarget(int type, double seconds, double position, double length) {
  if (std::isnan(seconds)) seconds = 0;  // a step that is no number moves nowhere
  switch (type) {
    case 0: return 0.0;
    case 1: return length;
    case 2: return std::min(position + seconds, length);
    case 3: return std::max(position - seconds, 0.0);
    // The inner max keeps the upper bound from falling below 0 for a negative length, since
    // std::clamp is undefined when its bounds are reversed.
    case 4: return std::clamp(seconds, 0.0, std::max(length, 0.0));
    default: return std::nullopt;
  }
}

// The path is stored before the player is looked up, so without a player the file is still the one
// the first drawing loads. In that case startNow and loop have no effect. The stored auto start
// flag is not changed by startNow.
int CLumivexVideoObject::LoadVideo(const std::string& resolvedPath, bool startNow, bool loop) {
  m_videoFile = resolvedPath;
  CDirectShowPlayerWnd* player = GetPlayer();
  if (player == nullptr) return 0;
  m_loop = loop;
  player->SetLoop(loop);
  if (!LoadIntoPlayer(m_videoFile)) return kVideoLoadFailed;
  return startNow && !player->Play() ? kVideoPlayFailed : 0;
}

// Unlike LoadVideo this leaves m_videoFile alone: the caller passes the resolved form of the path,
// and loop and auto start come from the stored settings.
int CLumivexVideoObject::ReloadVideo(const std::string& resolvedPath) {
  CDirectShowPlayerWnd* player = GetPlayer();
  if (player == nullptr) return 0;
  player->SetLoop(m_loop != 0);
  if (!LoadIntoPlayer(resolvedPath)) return kVideoLoadFailed;
  return m_autoStart && !player->Play() ? kVideoPlayFailed : 0;
}

int CLumivexVideoObject::PlayVideo() {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player != nullptr && !player->Play() ? kVideoPlayFailed : 0;
}

int CLumivexVideoObject::PauseVideo() {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player != nullptr && !player->Pause() ? kVideoPauseFailed : 0;
}

int CLumivexVideoObject::StopVideo() {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player != nullptr && !player->Stop() ? kVideoStopFailed : 0;
}

// The checks run from the general to the particular: no player answers 0, a video that cannot seek
// answers 1103, and an unknown type or a refused seek answers 1104. The target is tested before it
// is dereferenced because an unknown type leaves it empty.
int CLumivexVideoObject::SeekVideo(int type, double seconds) {
  CDirectShowPlayerWnd* player = GetPlayer();
  if (player == nullptr) return 0;
  if (!player->CanSeek()) return kVideoCannotSeek;
  const std::optional<double> target = VideoSeekTarget(type, seconds, player->GetCurrentPos(), player->GetLength());
  return target && player->Seek(*target) ? 0 : kVideoSeekFailed;
}

// The flag is kept even without a player; CreatePlayer hands it over later.
void CLumivexVideoObject::SetVideoLoop(bool loop) {
  m_loop = loop;
  if (CDirectShowPlayerWnd* player = GetPlayer()) player->SetLoop(loop);
}

int CLumivexVideoObject::GetVideoState() const {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player ? player->GetState() : 0;
}

double CLumivexVideoObject::GetVideoLength() const {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player ? player->GetLength() : 0.0;
}

double CLumivexVideoObject::GetVideoPosition() const {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player ? player->GetCurrentPos() : 0.0;
}

// Without a player the answer 0 is the same number as full volume, so a caller that must tell them
// apart has to check GetPlayer.
int CLumivexVideoObject::GetVideoVolume() const {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player ? player->GetVolume() : 0;
}

void CLumivexVideoObject::SetVideoVolume(int volume) {
  if (CDirectShowPlayerWnd* player = GetPlayer()) player->SetVolume(volume);
}

int CLumivexVideoObject::SetVideoFullScreen(bool on) {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player != nullptr && !player->SetFullScreen(on) ? kVideoFullScreenFailed : 0;
}

bool CLumivexVideoObject::IsVideoFullScreen() const {
  CDirectShowPlayerWnd* player = GetPlayer();
  return player != nullptr && player->IsFullScreen();
}

// With onlyIfValid false the result can be a player object whose window is already gone.
ui::Window* CLumivexVideoObject::GetControlWnd(bool onlyIfValid) {
  if (onlyIfValid) return GetPlayer();
  return m_player.get();
}

void CLumivexVideoObject::PaintPlaceholder(ui::DC* dc, const std::string& path, int missingFile) {
  if (dc == nullptr || !m_visible) return;
  CKTBrokenLinkPainter painter;
  painter.SetObject(kKindVideo, &m_rect, path);
  painter.SetMissingFile(missingFile);
  painter.Paint(dc);
}

// An empty path still gets a player, which shows just its stage and panel. The file is looked for
// only while there is no player; once one exists, a file that disappears does not bring up the
// placeholder.
void CLumivexVideoObject::Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip*, int) {
  const std::string path = Resolve(m_videoFile);
  if (m_player) {
    KeepControlOnRect(m_player.get(), m_rect);
  } else if (path.empty() || FileExists(path)) {
    CreatePlayer(pPageWnd, path, pDC);
  } else {
    PaintPlaceholder(pDC, path, 1);
  }
  // Done at each drawing, so a change of m_visible reaches the window with the next one.
  if (CDirectShowPlayerWnd* player = GetPlayer()) player->ShowWindow(m_visible ? ui::Show::Show : ui::Show::Hide);
}

void CLumivexVideoObject::CreatePlayer(ui::Window* pageWnd, const std::string& path, ui::DC* dc) {
  // Never on a parent that is gone: the player would outlive it.
  if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
  // The id is needed by Create, so it is taken first, and a path that leaves without a player must
  // give it back.
  m_controlId = AllocateControlId(ControlHost(), GetKind());
  auto player = std::make_unique<CDirectShowPlayerWnd>();
  player->m_scalingMode = m_scalingMode;
  player->m_controlButtons = m_controlButtons != 0;
  player->m_slider = m_slider != 0;
  player->m_timeDisplay = m_cpTime;
  player->m_stageColor = m_stageColor;
  player->m_panelColor = m_panelColor;
  player->m_textColor = m_textColor;
  // Style 0 hides the panel, style 1 shows it with an empty skin file, and style 2 shows it with
  // m_skinFile.
  player->m_panelShown = m_cpStyle != 0;
  player->m_skinFile = m_cpStyle == 2 ? m_skinFile : std::string();
  if (IObjectProjectHost* host = ProjectHost()) player->m_skinFolder = host->GetPluginFolder();
  std::uint32_t styles = 0;
  if (m_visible) styles |= ui::WS_Visible;
  if (m_border) styles |= ui::WS_Border;
  if (!m_enabled) styles |= ui::WS_Disabled;
  if (!player->Create(pageWnd, m_rect, m_controlId, styles)) {
    // The id goes back at once: a player that cannot be made is tried again at every drawing.
    ReleaseControlId(ControlHost(), GetKind(), m_controlId);
    PaintPlaceholder(dc, path, 0);
    return;
  }
  // The member is set only after Create succeeded, so a failed attempt leaves it null and Draw
  // tries again. The mask and loading steps below find the player through GetPlayer and must come
  // after this.
  m_player = std::move(player);
  m_hostWindow = pageWnd->GetHandle();
  if (m_applyCustomMask) SetPlayerMask(true);
  // The owner and host window are in place before the file is loaded and started, so events raised
  // by an automatic start have somewhere to go.
  m_player->GetVideoWnd()->SetOwner(this);
  m_player->SetLoop(m_loop != 0);
  // A file that cannot be loaded leaves the stage and panel, as one that does not play.
  LoadIntoPlayer(path);
  if (m_autoStart) m_player->Play();
  if (!m_enabled) m_player->EnableWindow(false);
  m_player->Invalidate();
}

// Returns at once without a player, so the destructor may call it after an earlier release. The
// owner is cleared before the window is destroyed; otherwise an event raised during closing could
// call back into an object being torn down.
void CLumivexVideoObject::ReleaseResources() {
  if (!m_player) return;
  m_player->FreeSkinImages();
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  m_mask.Free();
  m_playerShape.reset();
  // Closing the media pumps no message (a page change may run this while the old page goes).
  if (CDirectShowWnd* video = m_player->GetVideoWnd()) video->SetOwner(nullptr);
  if (m_player->IsWindow()) m_player->DestroyWindow();
  m_player.reset();
}

// The old mask is freed first, so an empty or unreadable file leaves no region, which
// SetPlayerMask takes as nothing to apply.
void CLumivexVideoObject::ApplyMask() {
  m_mask.Free();
  if (m_maskFile.empty()) return;
  CISImageEx image;
  if (image.LoadFromFile(Resolve(m_maskFile), true, 24, 0) != ISIMAGE_OK) return;
  const lvx::base::Size size{m_rect.Width(), m_rect.Height()};
  m_mask.CreateFromImage(&image, m_fitToObject ? &size : nullptr, RGB(0, 0, 0));
}

// A mask that is already built is reused. After a change of mask file or object size, ApplyMask
// must run, or the mask be switched off, before switching it on picks up the change.
void CLumivexVideoObject::SetPlayerMask(bool on) {
  CDirectShowPlayerWnd* player = GetPlayer();
  if (!on) {
    if (player != nullptr) player->SetWindowRgn(nullptr);
    m_playerShape.reset();
    m_mask.Free();
    return;
  }
  if (m_mask.GetRegion() == nullptr) ApplyMask();
  if (player == nullptr || m_mask.GetRegion() == nullptr) return;
  // A copy is kept so that hit testing follows the shape the window was given, even if m_mask is
  // rebuilt later.
  m_playerShape = *m_mask.GetRegion();
  const ui::Region region = m_playerShape->ToRegion();
  player->SetWindowRgn(&region);
}

// The shape starts at the object's corner: with the rectangle at 100, 50 the page point 130, 70 is
// tested as 30, 20. Without a shape no point counts as outside, and the whole rectangle takes the
// mouse.
bool CLumivexVideoObject::IsPointOutsideMask(int x, int y) const {
  if (GetPlayer() == nullptr || !m_playerShape) return false;
  return !m_playerShape->Contains(Point{x - m_rect.left, y - m_rect.top});
}

bool CLumivexVideoObject::HitTest(Point pt) {
  // Inside the rectangle and, for a shaped player, inside its shape.
  return CLumivexBaseObject::HitTest(pt) && !IsPointOutsideMask(pt.x, pt.y);
}

void CLumivexVideoObject::OnParentResize(int newWidth, int newHeight) {
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != old) KeepControlOnRect(GetPlayer(), m_rect);
}

// "On Stop" matches at 3, which is posted and turned back into the name by OnOwnNotice. An unknown
// name leaves 0 and posts nothing. The loop must stay within the named values, because EventName
// returns null beyond them and a string cannot be compared with null.
void CLumivexVideoObject::FireVideoEvent(const std::string& eventName) {
  int value = 0;
  for (int v = kEventPlay; v <= kEventFinish; ++v)
    if (eventName == EventName(v)) value = v;
  if (value != 0 && m_hostWindow != ui::WindowHandle{}) PostObjectNotice(m_hostWindow, GetObjectId(), value);
}

void CLumivexVideoObject::OnOwnNotice(int value, int) {
  if (const char* name = EventName(value)) FireEvent(name, ThisPrefix(m_name));
}

namespace {
// A hidden object falls back to the normal state, so once shown again the next mouse move counts
// as a fresh entry.
bool ShownOrReset(CLumivexBaseObject& object) {
  if (object.IsVisible()) return true;
  object.SetVisualState(kVisualNormal);
  return false;
}
}  // namespace

// The cursor is set on each move, but the state check lets the sound and "On Enter" through only
// on entry. The state changes before the script runs, so a move handled meanwhile does not enter
// twice.
void CLumivexVideoObject::OnMouseOver(ui::Window* pPageWnd, int, int) {
  if (!ShownOrReset(*this)) return;
  if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(pPageWnd, m_cursor);
  if (m_visualState == kVisualHighlight || m_visualState == kVisualDownHighlight) return;
  m_visualState = kVisualHighlight;
  PlaySound(false);
  FireAndFollowHover(*this, "On Enter");
}

void CLumivexVideoObject::OnMouseOut(ui::Window* pPageWnd, int, int) {
  if (!ShownOrReset(*this) || m_visualState == kVisualNormal) return;
  m_visualState = kVisualNormal;
  if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(pPageWnd, 0);
  FireEvent("On Leave", ThisPrefix(m_name));
}

void CLumivexVideoObject::OnLButtonDown(ui::Window*, int, int) {
  if (!ShownOrReset(*this) || m_visualState == kVisualDownHighlight) return;
  m_visualState = kVisualDownHighlight;
  PlaySound(true);
}

void CLumivexVideoObject::OnLButtonUp(ui::Window*, int, int) {
  if (!ShownOrReset(*this)) return;
  m_visualState = kVisualHighlight;
  // Remembered because the click script may hide or disable the object; if either differs
  // afterwards, the hover state is worked out again.
  const bool visible = m_visible, enabled = m_enabled;
  // The object outlives the script even when the script deletes it.
  CObjectDispatchScope dispatch(GetContainer());
  FireEvent("On Click", ThisPrefix(m_name));
  // Set again because the script may have changed the state while it ran.
  m_visualState = kVisualHighlight;
  if (m_visible != visible || m_enabled != enabled)
    if (IObjectDisplayHost* host = DisplayHost()) host->RefreshHoverState();
}
