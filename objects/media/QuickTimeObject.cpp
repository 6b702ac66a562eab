/*
 * Plays a movie in a player control made on the first draw, and turns the control's reports into
 * the object's script events. Draw creates the control, gives it the stored settings and loads the
 * movie through LoadFile and SetMovieFile, which also attach the object as the control's listener.
 * The movie calls first ask CheckMovie whether there is a control with an attached movie and hand
 * its code to the caller. Reports from the control are not run at once: Queue stores them and
 * posts a notice to the page window, and OnOwnNotice fires one event for each notice.
 * ReleaseResources detaches the listener before it takes the control down.
 */
#include "objects/media/QuickTimeObject.h"

#include <cmath>
#include <cstdio>

#include "classlib/services/KTFolder.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectNotice.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "platform/base/path.h"
#include "platform/base/regular_file.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"

using lvx::base::Point;
using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexQuickTimeObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// OnQTMouse assigns these names in the text it puts before the script, so the two must stay in
// step.
constexpr const char* kMouseSignature =
    "number e_Button, table e_Modifiers, number e_XObject, number e_YObject, number e_X, number e_Y";

// The queued events travel as this notice value.
constexpr int kPendingEventNotice = 1;

// The result holds at most 255 characters; longer text is cut. Names are therefore joined outside
// it.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// Callers that need no code pass null.
void SetCode(int* code, int value) {
  if (code != nullptr) *code = value;
}

}  // namespace

ObjectKind DescribeQuickTimeKind() {
  return DescribeKindClass<CLumivexQuickTimeObject>(
      WindowedKind(kKindQuickTime, kRoleFlagsReachWindow | kRoleTakesFocus, {5600, 5799, false}));
}

CLumivexQuickTimeObject::CLumivexQuickTimeObject() {
  m_kind = kKindQuickTime;
  m_rect = Rect{0, 0, 370, 230};
  AddDefaultEvents(m_events);
}

// The control holds this object as its listener, so it has to be taken down before the object
// goes.
CLumivexQuickTimeObject::~CLumivexQuickTimeObject() { ReleaseResources(); }

// The event names must match those queued by the handlers below, letter for letter.
void CLumivexQuickTimeObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On Mouse Button Down", kMouseSignature, false);
  EnsureEvent(events, "On Mouse Button Up", kMouseSignature, false);
  EnsureEvent(events, "On Mouse Move", kMouseSignature, false);
  EnsureEvent(events, "On Rate Change", "number e_Rate", false);
  EnsureEvent(events, "On Movie End", "", false);
  EnsureEvent(events, "On Error", "number e_ErrorCode, number e_ErrorOrigin", false);
}

void CLumivexQuickTimeObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  using lvx::record::Byte;
  lvx::record::IoVersion(ar);
  // One call serves reading and writing, so the order of the fields is the record's layout.
  lvx::record::IoFields(ar, m_movieFile, m_sizingMode, m_borderStyle, Byte{m_loop}, Byte{m_autostart},
                        Byte{m_showControls}, Byte{m_fullScreen}, m_fullScreenFlags, m_fullScreenSizing,
                        m_fullScreenMonitor, m_backgroundColor, Byte{m_useBackgroundColor},
                        StoredSounds{m_sounds, SoundLayout::kFilesThenModes});
  // Only values that come from a record are put through the setters again; saving changes nothing.
  if (!ar.IsLoading()) return;
  SetSizingMode(m_sizingMode);
  SetBorderStyle(m_borderStyle);
  const int sizing = m_fullScreenSizing;
  // The same rule as in SetFullScreenSizing: 1, 3 and 4 are kept and any other value becomes 2, so
  // a stored 0 or 7 loads as 2.
  m_fullScreenSizing = sizing == 1 || sizing == 3 || sizing == 4 ? sizing : 2;
}

std::string CLumivexQuickTimeObject::Resolve(const std::string& path) const {
  IObjectProjectHost* host = ProjectHost();
  return host ? host->ResolveProjectPath(path) : path;
}

CQTControl* CLumivexQuickTimeObject::GetControl() const {
  // A control whose window is gone counts as none. Setters that find null keep the value in the
  // object, and Draw hands it to the next control it makes.
  return m_control && m_control->IsWindow() ? m_control.get() : nullptr;
}

ui::Window* CLumivexQuickTimeObject::GetControlWnd(bool onlyIfValid) {
  if (onlyIfValid) return GetControl();
  return m_control.get();
}

// ---- settings that reach the control ----

void CLumivexQuickTimeObject::SetFullScreenSizing(int sizing) {
  m_fullScreenSizing = sizing == 1 || sizing == 3 || sizing == 4 ? sizing : 2;
  if (CQTControl* c = GetControl()) c->SetFullScreenSizing(m_fullScreenSizing);
}

void CLumivexQuickTimeObject::SetShowControls(bool show) {
  m_showControls = show;
  if (CQTControl* c = GetControl()) c->SetShowController(show);
}

void CLumivexQuickTimeObject::SetFullScreen(bool on) {
  m_fullScreen = on;
  if (CQTControl* c = GetControl()) {
    // Sizing 4 is set before the switch in both directions. The stored sizing mode is left alone,
    // and OnQTStatusUpdate gives it back to the control when full screen ends.
    c->SetSizing(4);
    c->SetFullScreen(on);
  }
}

void CLumivexQuickTimeObject::SetFullScreenFlags(int flags) {
  m_fullScreenFlags = flags;
  if (CQTControl* c = GetControl()) c->SetFullScreenFlags(flags);
}

void CLumivexQuickTimeObject::SetFullScreenMonitor(int monitor) {
  m_fullScreenMonitor = monitor;
  if (CQTControl* c = GetControl()) c->SetFullScreenMonitor(monitor);
}

// ---- the movie ----

int CLumivexQuickTimeObject::CheckMovie() const {
  // An answer of 0 is what allows the methods below to use GetControl()->GetMovie() without
  // further tests. A missing control is reported ahead of a missing movie.
  CQTControl* c = GetControl();
  if (c == nullptr) return kNoControl;
  return c->GetMovie() != nullptr && m_movieAttached ? 0 : kNoMovie;
}

bool CLumivexQuickTimeObject::Play(double rate, int* code) {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return false;
  GetControl()->GetMovie()->Play(rate);
  return true;
}

bool CLumivexQuickTimeObject::Pause(int* code) {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return false;
  GetControl()->GetMovie()->Pause();
  return true;
}

double CLumivexQuickTimeObject::GetRate(int* code) const {
  const int check = CheckMovie();
  SetCode(code, check);
  // A rate of 0 means either a stopped movie or no movie; only the code tells them apart.
  // IsPlaying inherits this.
  return check != 0 ? 0.0 : GetControl()->GetMovie()->GetRate();
}

bool CLumivexQuickTimeObject::IsPlaying(int* code) const { return GetRate(code) != 0.0; }

double CLumivexQuickTimeObject::GetVolume(int* code) const {
  const int check = CheckMovie();
  SetCode(code, check);
  return check != 0 ? 0.0 : GetControl()->GetMovie()->GetVolume();
}

bool CLumivexQuickTimeObject::SetVolume(double volume, int* code) {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return false;
  GetControl()->GetMovie()->SetVolume(static_cast<float>(volume));
  return true;
}

bool CLumivexQuickTimeObject::GetMute(int* code) const {
  const int check = CheckMovie();
  SetCode(code, check);
  // Without a movie the answer is false, the same as for a movie with sound.
  return check == 0 && GetControl()->GetMovie()->GetMute();
}

bool CLumivexQuickTimeObject::SetMute(bool mute, int* code) {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return false;
  GetControl()->GetMovie()->SetMute(mute);
  return true;
}

double CLumivexQuickTimeObject::GetLength(int* code) const {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return 0.0;
  const CQTMovie* movie = GetControl()->GetMovie();
  // Movie times count units of the time scale: 1800 units at a scale of 600 are 3 seconds. The
  // cast comes before the division to keep fractions of a second.
  return static_cast<double>(movie->GetDuration()) / movie->GetTimeScale();
}

double CLumivexQuickTimeObject::GetCurrentPos(int* code) const {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return 0.0;
  const CQTMovie* movie = GetControl()->GetMovie();
  return static_cast<double>(movie->GetTime()) / movie->GetTimeScale();
}

bool CLumivexQuickTimeObject::Seek(double seconds, int* code) {
  const int check = CheckMovie();
  SetCode(code, check);
  if (check != 0) return false;
  CQTMovie* movie = GetControl()->GetMovie();
  // Seconds become movie units: 2.5 at a scale of 600 gives 1500, and a fraction of a unit is cut
  // off. Negative and non-finite results go to 0, and the range is tested before the cast because
  // converting a double that does not fit is undefined.
  const double units = movie->GetTimeScale() * seconds;
  // A time beyond what the movie's time can hold goes to its end of the range.
  const std::int32_t time = !std::isfinite(units) || units <= 0 ? 0
                            : units >= 2147483647.0        ? 2147483647
                                                           : static_cast<std::int32_t>(units);
  movie->SetTime(time);
  return true;
}

void CLumivexQuickTimeObject::SetMovieFile(const std::string& file, bool apply) {
  // The path is stored even when it is not applied or there is no control; Draw loads it when it
  // makes one.
  m_movieFile = file;
  CQTControl* c = GetControl();
  if (!apply || c == nullptr) return;
  // Cleared first, so the previous movie does not count as attached while the new one is being
  // set.
  m_movieAttached = false;
  // Only a file the player can read to its end reaches it: a pipe or a device would hold the
  // player for ever. It is a movie that cannot be loaded.
  const std::string path = Resolve(file);
  c->SetURL(lvx::base::IsSpecialFile(lvx::base::NativePath(path)) ? std::string() : path);
  m_movieAttached = c->GetMovie() != nullptr;
  RegisterMovieEvents();
}

bool CLumivexQuickTimeObject::LoadFile(const std::string& file, bool autostart, bool loop, int* code) {
  // Both switches become the object's settings, so a control made later starts the same way.
  m_loop = loop;
  m_autostart = autostart;
  SetMovieFile(file, true);
  // The code is 0 even when no movie could be loaded; the false answer tells that. With autostart,
  // Play writes the code again.
  SetCode(code, 0);
  CQTControl* c = GetControl();
  CQTMovie* movie = c && m_movieAttached ? c->GetMovie() : nullptr;
  if (movie == nullptr) return false;
  movie->SetAutoPlay(autostart);
  if (autostart) Play(1.0, code);
  movie->SetLoop(loop);
  return true;
}

bool CLumivexQuickTimeObject::RegisterMovieEvents() {
  // The control tells its listener of every event; registering is attaching the listener.
  CQTControl* c = GetControl();
  // Without a movie no listener is attached, and SetMovieFile tries again after the next load.
  if (c == nullptr || c->GetMovie() == nullptr) return false;
  c->SetEventSink(this);
  return true;
}

// ---- drawing and resources ----

void CLumivexQuickTimeObject::PaintPlaceholder(ui::DC* dc, const std::string& path, int missingFile) {
  if (dc == nullptr || !m_visible) return;
  CKTBrokenLinkPainter painter;
  painter.SetObject(kKindQuickTime, &m_rect, path);
  // Draw passes 1 when the file does not exist and 0 when the file is there but the control's
  // window could not be made.
  painter.SetMissingFile(missingFile);
  painter.Paint(dc);
}

void CLumivexQuickTimeObject::Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip*, int) {
  if (!m_control) {
    const std::string path = Resolve(m_movieFile);
    // No control is made for a missing file, so each draw looks again and the movie appears once
    // the file does.
    if (!FileExists(path)) {
      PaintPlaceholder(pDC, path, 1);
      return;
    }
    // Never on a parent that is gone: the control would outlive it.
    if (pPageWnd == nullptr || !pPageWnd->IsWindow()) return;
    CControlIdPools* pools = ControlHost() ? ControlHost()->GetControlIdPools() : nullptr;
    CActiveXWindowIDMgr* pool = pools ? pools->ForKind(GetKind()) : nullptr;
    // The id is needed by Create, so it is taken first; without a pool it is -1.
    m_controlId = pool ? pool->Assign(this) : -1;
    m_control = std::make_unique<CQTControl>();
    m_control->SetShowController(m_showControls != 0);
    if (m_useBackgroundColor) m_control->SetBackColor(m_backgroundColor);
    // The base's control style in the window layer's terms.
    std::uint32_t styles = 0;
    if (m_visible) styles |= ui::WS_Visible;
    if (!m_enabled) styles |= ui::WS_Disabled;
    if (!m_control->Create(pPageWnd, m_rect, m_controlId, styles)) {
      // Gives the id back and drops the control, so the next draw starts over instead of finding a
      // control without a window.
      ReleaseResources();
      PaintPlaceholder(pDC, path, 0);
      return;
    }
    // Queue posts its notices to this window. It is set before the movie loads because an
    // autostarted movie can already report events.
    m_hostWindow = pPageWnd->GetHandle();
    m_control->Initialize();
    m_control->SetSizing(m_sizingMode);
    m_control->SetBorderStyle(m_borderStyle);
    m_control->SetFullScreenFlags(m_fullScreenFlags);
    m_control->SetFullScreenSizing(m_fullScreenSizing);
    m_control->SetFullScreenMonitor(m_fullScreenMonitor);
    if (LoadFile(m_movieFile, m_autostart != 0, m_loop != 0)) {
      RegisterMovieEvents();
      // The controller, sizing and border are given again now that a movie is attached.
      SetShowControls(m_showControls != 0);
      m_control->SetSizing(m_sizingMode);
      m_control->SetBorderStyle(m_borderStyle);
      m_control->SetProperty19(1);
    }
    return;
  }
  // In full screen the control must not be pulled back onto the object's rectangle.
  if (m_fullScreen || !m_visible || !m_control->IsWindow()) return;
  if (KeepControlOnRect(m_control.get(), m_rect)) m_control->Invalidate();
  // The fill uses the rectangle the control really covers.
  if (m_useBackgroundColor && pDC != nullptr) pDC->FillSolidRect(m_control->GetRectInParent(), m_backgroundColor);
}

void CLumivexQuickTimeObject::ReleaseResources() {
  // An id of 0 means none is held. Resetting it after the release keeps a second call from giving
  // the same id back twice.
  if (m_controlId != 0) {
    CControlIdPools* pools = ControlHost() ? ControlHost()->GetControlIdPools() : nullptr;
    if (CActiveXWindowIDMgr* pool = pools ? pools->ForKind(GetKind()) : nullptr) pool->Release(m_controlId);
    m_controlId = 0;
  }
  m_movieAttached = false;
  if (!m_control) return;
  // The listener goes first, so that emptying and destroying the control cannot queue events for
  // this object.
  m_control->SetEventSink(nullptr);
  if (m_control->IsWindow()) {
    if (!m_movieFile.empty()) {
      // The movie is let go while the control's window still exists.
      m_control->SetURL("");
      m_control->ReleaseMovie();
    }
    m_control->DestroyWindow();
  }
  m_control.reset();
}

void CLumivexQuickTimeObject::OnParentResize(int newWidth, int newHeight) {
  // Kept because the base call changes the rectangle, and only a real change moves the control.
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != old) KeepControlOnRect(GetControl(), m_rect);
}

// ---- events ----

void CLumivexQuickTimeObject::Queue(std::string event, std::string prefix) {
  // Before the first control there is no window to post to, and the event is dropped.
  if (m_hostWindow == ui::WindowHandle{}) return;
  m_pending.push_back({std::move(event), std::move(prefix)});
  // The event is in the queue before its notice is posted. If posting fails it is taken out again,
  // since no notice would come to fetch it and it would shift the later ones by one.
  if (!PostObjectNotice(m_hostWindow, GetObjectId(), kPendingEventNotice)) m_pending.pop_back();
}

void CLumivexQuickTimeObject::OnOwnNotice(int value, int) {
  if (value != kPendingEventNotice || m_pending.empty()) return;
  // The event leaves the queue before its script runs, because the script may cause further events
  // to be queued.
  PendingEvent next = std::move(m_pending.front());
  m_pending.pop_front();
  FireEvent(next.event, next.prefix);
}

void CLumivexQuickTimeObject::OnQTEvent(std::uint32_t, std::uint32_t eventId, int, const CQTEventParameters& parameters) {
  if (eventId == kQTEventRate) {
    const CQTValue rate = parameters.GetParameter(kQTEventRate);
    // A rate report without a floating-point value raises no event.
    if (rate.type != CQTValue::kFloat) return;
    Queue("On Rate Change", ThisPrefix(m_name) + Format(" local e_Rate=%f;", rate.number));
  } else if (eventId == kQTEventMovieEnd) {
    Queue("On Movie End", ThisPrefix(m_name));
  }
}

void CLumivexQuickTimeObject::OnQTError(int errorCode, int errorOrigin) {
  Queue("On Error", ThisPrefix(m_name) + Format("local e_ErrorCode=%d;local e_ErrorOrigin=%d", errorCode, errorOrigin));
}

void CLumivexQuickTimeObject::OnQTStatusUpdate(int, int statusCode, const std::string&) {
  if (statusCode == kQTStatusFullScreenBegin) {
    // The control is already in full screen, so only the object's own state follows. Hiding the
    // object keeps Draw and the pointer handlers from acting on it meanwhile.
    m_fullScreen = 1;
    CLumivexBaseObject::SetVisible(false);
  } else if (statusCode == kQTStatusFullScreenEnd) {
    // Undoes the sizing 4 that SetFullScreen gave the control.
    if (CQTControl* c = GetControl()) c->SetSizing(m_sizingMode);
    m_fullScreen = 0;
    CLumivexBaseObject::SetVisible(true);
  }
}

std::string CLumivexQuickTimeObject::FormatModifiers(int shiftState) {
  auto b = [](bool on) { return on ? "true" : "false"; };
  // Bit 1 is Shift, 2 is Ctrl and 4 is Alt: a state of 3 gives ctrl=true, alt=false, shift=true.
  // The text ends without a semicolon, which OnQTMouse adds.
  return std::string("local e_Modifiers = {};e_Modifiers.ctrl=") + b(shiftState & 2) + ";e_Modifiers.alt=" +
         b(shiftState & 4) + ";e_Modifiers.shift=" + b(shiftState & 1);
}

void CLumivexQuickTimeObject::OnQTMouse(int event, int button, int shiftState, int x, int y) {
  const char* name = event == kQTMouseDown ? "On Mouse Button Down"
                     : event == kQTMouseUp ? "On Mouse Button Up"
                     : event == kQTMouseMove ? "On Mouse Move"
                                             : nullptr;
  if (name == nullptr) return;
  if (event == kQTMouseMove) {
    // A negative value means not looked up yet. The answer is kept as 0 or 1, so frequent moves
    // neither search for the script each time nor fill the queue when it is empty.
    if (m_mouseMoveScript < 0) m_mouseMoveScript = GetEventScript("On Mouse Move").empty() ? 0 : 1;
    if (m_mouseMoveScript == 0) return;
  }
  CQTControl* c = GetControl();
  // The control reports positions relative to itself. Adding its place in the page gives e_X and
  // e_Y: 10,20 in a control at 100,50 becomes 110,70. Without a live control the object's
  // rectangle serves.
  const Point origin = c ? Point{c->GetRectInParent().left, c->GetRectInParent().top} : Point{m_rect.left, m_rect.top};
  Queue(name, ThisPrefix(m_name) + Format("local e_Button=%d;", button) + FormatModifiers(shiftState) + ";" +
                  Format("local e_XObject=%d;local e_YObject=%d;local e_X=%d;local e_Y=%d;", x, y, x + origin.x,
                         y + origin.y));
}

// ---- pointer ----

void CLumivexQuickTimeObject::OnMouseOver(ui::Window* pPageWnd, int, int) {
  if (!m_visible) {
    // A hidden object forgets its highlight, so it reacts as newly entered once it is shown again.
    m_visualState = kVisualNormal;
    return;
  }
  if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(pPageWnd, m_cursor);
  // The cursor is set on every move, but the sound plays only on entering. A pressed object also
  // stays pressed while the pointer moves over it.
  if (m_visualState == kVisualHighlight || m_visualState == kVisualDown) return;
  m_visualState = kVisualHighlight;
  PlaySound(false);
}

// Back to normal, so the next entry plays its sound again.
void CLumivexQuickTimeObject::OnMouseOut(ui::Window*, int, int) { m_visualState = kVisualNormal; }

void CLumivexQuickTimeObject::OnLButtonDown(ui::Window*, int, int) {
  // A second press without a release in between does not repeat the sound.
  if (!m_visible || m_visualState == kVisualDown) return;
  m_visualState = kVisualDown;
  PlaySound(true);
}

// The pointer is taken to be still over the object, so the state returns to highlight rather than
// normal and the next move does not play the entry sound.
void CLumivexQuickTimeObject::OnLButtonUp(ui::Window*, int, int) { m_visualState = kVisualHighlight; }
