#include "objects/slideshow/SlideShowObject.h"

#include "engine/ScriptChunk.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectNotice.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/ui/windows/window.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexSlideShowObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

int ResizeModeValue(int mode) { return mode == 1 || mode == 2 ? mode : 0; }
}  // namespace

ObjectKind DescribeSlideShowKind() {
  ObjectKind kind = WindowlessKind(kKindSlideShow, kRoleOwnHitTest | kRoleSlideShow);
  // It paints itself into the page but is released like the kinds with control windows, so a
  // page left stops its show.
  kind.releaseRule = ObjectReleaseRule::kAlsoInWindowedMode;
  return DescribeKindClass<CLumivexSlideShowObject>(kind);
}

CLumivexSlideShowObject::CLumivexSlideShowObject() : CPointerObject(true, kLookOfThePress) {
  m_kind = kKindSlideShow;
  m_rect = Rect{0, 0, 350, 262};
  AddDefaultEvents(m_events);
  // The engine's news never runs a script from inside an engine call: it is posted to the
  // window the object was drawn on, which hands it back while the object is still there.
  m_engine.SetNotify([this](int code) {
    if (m_notifyWindow != ui::WindowHandle{}) PostObjectNotice(m_notifyWindow, GetObjectId(), code);
  });
  m_engine.SetInvalidate([this](const Rect& rect) {
    if (ui::Window* window = ui::Window::FromHandle(m_notifyWindow); window != nullptr && window->IsWindow())
      window->InvalidateRect(rect);
  });
}

CLumivexSlideShowObject::~CLumivexSlideShowObject() { ReleaseResources(); }

void CLumivexSlideShowObject::AddDefaultEvents(EventList& events) {
  for (const char* name : {"On Click", "On Right-Click", "On Enter", "On Leave", "On Play", "On Pause", "On Finished"})
    EnsureEvent(events, name, "", false);
  EnsureEvent(events, "On Slide Changed", "number e_Index, string e_FilePath", false);
}

void CLumivexSlideShowObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_slideFiles, m_backgroundStyle, m_backgroundColor, m_borderStyle, m_borderColor,
                        m_resizeMode, m_interval, m_autoStart, m_loop, m_shuffle, m_transitions, m_noEnlarge,
                        StoredSounds{m_sounds, SoundLayout::kFilesThenModes});
  if (ar.IsLoading()) {
    m_resizeMode = ResizeModeValue(m_resizeMode);
    m_started = false;
  }
}

// ---- settings ----

void CLumivexSlideShowObject::SetBackgroundStyle(int style) {
  m_backgroundStyle = style;
  m_engine.SetDrawBackground(style == 0);
}

void CLumivexSlideShowObject::SetBackgroundColor(COLORREF colour) {
  m_backgroundColor = colour;
  m_engine.SetBackgroundColor(colour);
}

void CLumivexSlideShowObject::SetBorderStyle(int style) {
  m_borderStyle = style;
  m_engine.SetBorder(style != 0);
}

void CLumivexSlideShowObject::SetBorderColor(COLORREF colour) {
  m_borderColor = colour;
  m_engine.SetBorderColor(colour);
}

void CLumivexSlideShowObject::SetInterval(int milliseconds) {
  m_interval = milliseconds;
  m_engine.SetIntervalAndRestart(milliseconds);
}

void CLumivexSlideShowObject::SetResizeMode(int mode) {
  m_resizeMode = ResizeModeValue(mode);
  m_engine.SetFitMode(m_resizeMode);
}

void CLumivexSlideShowObject::SetLoop(bool loop) {
  m_loop = loop ? 1 : 0;
  m_engine.SetLoop(loop);
}

void CLumivexSlideShowObject::SetShuffle(bool shuffle) {
  m_shuffle = shuffle ? 1 : 0;
  m_engine.SetShuffle(shuffle);
}

void CLumivexSlideShowObject::SetTransitions(bool transitions) {
  m_transitions = transitions ? 1 : 0;
  m_engine.SetTransitions(transitions);
}

void CLumivexSlideShowObject::SetNoEnlarge(bool noEnlarge) {
  m_noEnlarge = noEnlarge ? 1 : 0;
  m_engine.SetNoEnlarge(noEnlarge);
}

// ---- the slide list ----

void CLumivexSlideShowObject::SetImageFiles(const std::vector<std::string>& files) {
  m_slideFiles = files;
  m_engine.Pause();
  m_engine.ClearFiles();
  m_engine.AddFiles(files);
}

int CLumivexSlideShowObject::AddSlide(const std::string& path, int index) {
  const int added = m_engine.InsertFile(path, index);
  SyncSlideList();
  return added;
}

bool CLumivexSlideShowObject::DeleteSlide(int index) {
  if (index == -1) m_engine.ClearFiles();
  const bool deleted = m_engine.DeleteFile(index);
  SyncSlideList();
  return deleted;
}

void CLumivexSlideShowObject::FillFromFolder(const std::string& folder, bool clearFirst, bool recurse) {
  m_engine.AddFolder(folder, clearFirst, recurse);
  SyncSlideList();
}

int CLumivexSlideShowObject::SyncSlideList() {
  m_slideFiles = m_engine.GetFiles();
  return static_cast<int>(m_slideFiles.size());
}

// ---- drawing ----

void CLumivexSlideShowObject::SetUpEngine(ui::Window* pageWnd) {
  m_engine.ClearFiles();
  m_engine.SetDrawBackground(m_backgroundStyle == 0);
  m_engine.SetBackgroundColor(m_backgroundColor);
  m_engine.SetBorder(m_borderStyle != 0);
  m_engine.SetBorderColor(m_borderColor);
  m_engine.SetLoop(m_loop != 0);
  m_engine.SetRect(m_rect);
  m_engine.SetNoEnlarge(m_noEnlarge != 0);
  m_engine.SetFitMode(m_resizeMode);
  m_engine.SetTransitions(m_transitions != 0);
  m_notifyWindow = pageWnd != nullptr ? pageWnd->GetHandle() : ui::WindowHandle{};
  m_engine.SetIntervalAndRestart(m_interval);
  m_engine.SetShuffle(m_shuffle != 0);
  m_started = true;
  // Only the list the project holds at the first draw is resolved against the project's folder;
  // slides added by scripts later are used as given.
  IObjectProjectHost* project = ProjectHost();
  std::vector<std::string> resolved;
  resolved.reserve(m_slideFiles.size());
  for (const std::string& file : m_slideFiles) resolved.push_back(project ? project->ResolveProjectPath(file) : file);
  m_engine.AddFiles(resolved);
  if (m_autoStart)
    m_engine.Play(true);
  else
    m_engine.GoToSlide(0);
}

void CLumivexSlideShowObject::Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int) {
  if (!m_visible) {
    UpdateObjectTool(pToolTips, *this, false);
    return;
  }
  if (!m_started)
    SetUpEngine(pPageWnd);
  else if (m_engine.GetControlRect() != m_rect)
    m_engine.SetRect(m_rect);
  // The host windows paint into their own back buffer: every page paint is the memory paint.
  m_engine.Draw(pDC);
  UpdateObjectTool(pToolTips, *this, true);
}

void CLumivexSlideShowObject::ReleaseResources() {
  m_started = false;
  m_engine.Stop();
}

// ---- the engine's news ----

void CLumivexSlideShowObject::OnSlideShowNotify(int code) {
  if (!m_enabled) return;
  switch (code) {
    case CKTSlideShowCtrl::kNotifyPlay:
      FireEvent("On Play", ThisPrefix(m_name));
      break;
    case CKTSlideShowCtrl::kNotifyPause:
      FireEvent("On Pause", ThisPrefix(m_name));
      break;
    case CKTSlideShowCtrl::kNotifyFinished:
      FireEvent("On Finished", ThisPrefix(m_name));
      break;
    case CKTSlideShowCtrl::kNotifySlideChanged: {
      const int index = m_engine.GetCurrentIndex();
      // The path is a value escaped into its string literal (quotes, backslashes and control
      // bytes alike), so no file name can end the literal or add code.
      FireEvent("On Slide Changed",
                EventPrefix("local this=\"%s\";local e_Index = %d; local e_FilePath = \"%s\"",
                            {m_name, index == -1 ? -1 : index + 1, m_engine.GetCurrentFile()}));
      break;
    }
    default:
      break;
  }
}

// ---- the pointer ----
