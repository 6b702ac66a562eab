/*
 * Implements what page objects have in common: their stored record, position, events, sounds and
 * link to a control window. An object reaches the running document through its container's host,
 * and most services quietly do nothing without one. Layout rests on a reference rectangle and the
 * page size it was captured at; OnParentResize and LayOutAt compute the current rectangle from
 * these, so repeated calls do not add up. Visible and enabled flags live in the object and are
 * passed on to its control when there is one.
 */
#include "objects/base/LumivexBaseObject.h"

#include <atomic>

#include "engine/ScriptConventions.h"
#include "platform/base/text.h"
#include "platform/ui/windows/window.h"

using lvx::base::Rect;
using lvx::base::Size;

const CRuntimeClass CLumivexBaseObject::classCLumivexBaseObject = {"CLumivexBaseObject", 0xFFFF, nullptr,
                                                                   &CObject::classCObject};

namespace {
// The later source wins: project size, then view, then open dialog. A dialog with a zero width or
// height is passed over.
Size InitialPageSize(const IObjectLayoutHost& host) {
  Size size = host.GetProjectPageSize();
  if (auto view = host.GetViewClientSize()) size = *view;
  if (auto dialog = host.GetOpenDialogSize(); dialog && dialog->cx != 0 && dialog->cy != 0) size = *dialog;
  return size;
}

// Counting starts at 1. Relaxed order is enough because only the uniqueness of the number matters,
// not its timing against other memory.
std::uint64_t NextObjectId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

CLumivexBaseObject::CLumivexBaseObject() : m_objectId(NextObjectId()) {}

void CLumivexBaseObject::SetContainer(IObjectContainer* pContainer) {
  m_pContainer = pContainer;
  IObjectLayoutHost* host = LayoutHost();
  // Captures only while the size is still 0 by 0, so joining another container later does not
  // replace an earlier capture.
  if (host && m_capturedPageSize.cx == 0 && m_capturedPageSize.cy == 0) m_capturedPageSize = InitialPageSize(*host);
}

std::intptr_t CLumivexBaseObject::NotifyContainer(ObjectNoticeCode code, int value, int detail) {
  if (m_pContainer == nullptr) return kNoNoticeAnswer;
  // The notice carries the object's id rather than a pointer to it.
  return m_pContainer->OnObjectNotice(ObjectNotice{code, m_objectId, value, detail});
}

CLumivexBaseObject::~CLumivexBaseObject() = default;

std::string CLumivexBaseObject::GetEventScript(const std::string& name) const {
  // An event that is not found gives an empty script, which FireEvent treats as nothing to run.
  const CKTEvent* event = FindEvent(name);
  return event ? event->GetScript() : std::string();
}

// The same sequence of calls reads and writes the record, so the order of the fields is the
// storage format; moving one would misread existing projects.
void CLumivexBaseObject::Serialize(CArchive& ar) {
  if (ar.IsLoading()) m_events.clear();  // the constructor's default events go

  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_kind, m_name, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  if (ar.IsLoading()) {
    // The loaded rectangle becomes the reference with no offset, so any layout of an earlier state
    // is dropped.
    m_referenceRect = m_rect;
    m_layoutOffset = {};
    // From the host when the object is in a container already, else when it joins one.
    m_capturedPageSize = Size{};
    if (IObjectLayoutHost* host = LayoutHost()) {
      m_capturedPageSize = host->GetProjectPageSize();
      if (auto view = host->GetViewClientSize()) m_capturedPageSize = *view;
    }
  }
  using lvx::record::Int32Flag;
  // The reserved values are read and written in their places to keep the fields after them
  // aligned.
  lvx::record::IoFields(ar, m_tooltipText, m_cursor, m_reserved[0], Int32Flag{m_visible}, m_reserved[1],
                        Int32Flag{m_enabled}, m_reserved[2], m_reserved[3], m_reserved[4], m_tabIndex, m_anchors);
  lvx::serial::SerializeObList(ar, m_events);
}

// The base object draws nothing and ignores the mouse.
void CLumivexBaseObject::Draw(ui::Window*, ui::DC*, ui::ToolTip*, int) {}
void CLumivexBaseObject::OnMouseOver(ui::Window*, int, int) {}
void CLumivexBaseObject::OnMouseOut(ui::Window*, int, int) {}
void CLumivexBaseObject::OnLButtonDown(ui::Window*, int, int) {}
void CLumivexBaseObject::OnLButtonUp(ui::Window*, int, int) {}
void CLumivexBaseObject::OnLButtonDblClk(ui::Window*, int, int) {}
void CLumivexBaseObject::OnRButtonDown(ui::Window*, int, int) {}
void CLumivexBaseObject::OnRButtonUp(ui::Window*, int, int) {}
void CLumivexBaseObject::OnRButtonDblClk(ui::Window*, int, int) {}

bool CLumivexBaseObject::HitTest(lvx::base::Point pt) {
  // Hidden and disabled objects are never hit here, wherever the point lies.
  return m_visible && m_enabled && m_rect.PtInRect(pt);
}

// Makes the present position the new baseline for resizing. Without a host or an owner window the
// old baseline stays whole.
void CLumivexBaseObject::CaptureLayout() {
  IObjectLayoutHost* host = LayoutHost();
  if (host == nullptr) return;
  auto size = host->GetScriptOwnerClientSize();
  if (!size) return;
  m_capturedPageSize = *size;
  m_referenceRect = m_rect;
  // Takes the container's offset out again: a left edge of 110 at offset 10 is stored as 100, and
  // LayOutAt with 10 gives 110 back.
  m_referenceRect.OffsetRect(-m_layoutOffset.x, -m_layoutOffset.y);
}

void CLumivexBaseObject::LayOutAt(lvx::base::Point offset) {
  m_layoutOffset = offset;
  // Starts from the reference, not from the current rectangle, so laying out twice at one offset
  // gives the same place.
  m_rect = m_referenceRect;
  m_rect.OffsetRect(offset.x, offset.y);
}

void CLumivexBaseObject::SetAnchor(int bit, bool on) {
  if (on) {
    // Must run before the bit is set: only the first anchor captures the baseline, and further
    // ones share it.
    if (m_anchors == 0) CaptureLayout();
    m_anchors |= bit;
  } else {
    m_anchors &= ~bit;
  }
}

// Moves only the anchored edges, so one anchored side stretches the object and two opposite ones
// shift it. With a captured width of 800, a new width of 1000 and no offset, dx is 200: a
// reference from 100 to 300 becomes 100 to 500 with the right anchor alone, and 300 to 500 with
// both.
void CLumivexBaseObject::OnParentResize(int newWidth, int newHeight) {
  IObjectDisplayHost* host = DisplayHost();
  if (m_anchors == 0 || host == nullptr) return;
  // The anchored edges: the reference's, laid out at the container's offset, moved by the size
  // change (stopping at the limits of int, as scripts may put the reference anywhere).
  const std::int64_t dx = std::int64_t{newWidth} - m_capturedPageSize.cx + m_layoutOffset.x;
  const std::int64_t dy = std::int64_t{newHeight} - m_capturedPageSize.cy + m_layoutOffset.y;
  const auto moved = [](int edge, std::int64_t by) { return lvx::base::SaturateToInt(edge + by); };
  const Rect old = m_rect;
  if (m_anchors & kAnchorLeft) m_rect.left = moved(m_referenceRect.left, dx);
  if (m_anchors & kAnchorRight) m_rect.right = moved(m_referenceRect.right, dx);
  if (m_anchors & kAnchorTop) m_rect.top = moved(m_referenceRect.top, dy);
  if (m_anchors & kAnchorBottom) m_rect.bottom = moved(m_referenceRect.bottom, dy);
  if (m_rect == old) return;
  // The old area is invalidated first, to erase the object there. If no window shows the objects,
  // the new area and the redraw flag are left alone.
  if (host->InvalidateCurrentContainer(old)) {
    host->InvalidateCurrentContainer(m_rect);
    m_dirty = true;
  }
}

bool CLumivexBaseObject::NeedsRedraw(const Rect* pUpdate, const std::vector<int>& kinds) {
  bool listed = false;
  for (int k : kinds) listed = listed || k == m_kind;
  // Leaves before the flag is looked at, so a paint pass for other kinds does not use up a redraw
  // meant for this object's own pass.
  if (!listed) return false;
  if (m_dirty) {
    // The flag is good for one redraw; after that only an overlap with the update rectangle
    // counts.
    m_dirty = false;
    return true;
  }
  Rect meet;
  return pUpdate != nullptr && meet.IntersectRect(m_rect, *pUpdate);
}

std::string CLumivexBaseObject::GetContainerName() const {
  if (m_pContainer) return m_pContainer->GetContainerName();
  return std::string();
}

void CLumivexBaseObject::FireEvent(const std::string& eventName, const std::string& prefix) {
  IObjectScriptHost* host = ScriptHost();
  if (host == nullptr) return;
  // A local copy, so the text stays valid even if the run changes or removes the object's events.
  const std::string script = GetEventScript(eventName);
  if (script.empty()) return;
  // The script may delete this object: it stays alive until the outermost event of its
  // container has returned, and nothing of it is read after the run.
  CObjectDispatchScope dispatch(m_pContainer);
  host->RunScript(script,
                  m_pContainer ? ObjectChunk(*m_pContainer, m_name, eventName)
                               : ChunkOwner::ObjectEvent(std::string(), m_name, eventName),
                  prefix);
}

void CLumivexBaseObject::FireRightClick() { FireEvent("On Right-Click", ThisPrefix(m_name)); }

void CLumivexBaseObject::ApplySkin() {
  ui::Window* control = GetControlWnd(true);
  IObjectDisplayHost* host = DisplayHost();
  if (control != nullptr && host != nullptr) host->SkinWindow(control);
}

ui::WindowHandle CLumivexBaseObject::GetControlHwnd() {
  // Without a control window the result is an empty handle.
  ui::Window* control = GetControlWnd(true);
  return control ? control->GetHandle() : ui::WindowHandle{};
}

void CLumivexBaseObject::SetVisible(bool visible) {
  // Stored even when there is no control; GetControlStyle reads the flag for the style of a
  // control window.
  m_visible = visible;
  if (ui::Window* control = GetControlWnd(true))
    control->ShowWindow(visible ? ui::Show::Show : ui::Show::Hide);
}

void CLumivexBaseObject::SetEnabled(bool enabled) {
  // Kept in the same way, and read by both HitTest and GetControlStyle.
  m_enabled = enabled;
  if (ui::Window* control = GetControlWnd(true)) control->EnableWindow(enabled);
}

void CLumivexBaseObject::PlayObjectSound(int mode, const std::string& ownFile, bool click) const {
  IObjectProjectHost* host = ProjectHost();
  // Any mode other than these two means silence.
  if (host == nullptr || (mode != kSoundStandard && mode != kSoundOwnFile)) return;
  // In standard mode the object's own file is ignored, even when one is set; an empty name ends
  // the call.
  const std::string name = mode == kSoundStandard ? host->GetStandardSound(click) : ownFile;
  if (name.empty()) return;
  // Standard and own names both go through the host's path lookup before they are played.
  const std::string path = host->ResolveProjectPath(name);
  if (!path.empty()) host->PlayObjectSound(path);
}

void CLumivexBaseObject::PlaySound(bool click) const {
  if (const ObjectSounds* sounds = GetSounds()) {
    // The click flag picks the object's sound here and the project's standard sound further on.
    const ObjectSound& sound = click ? sounds->click : sounds->highlight;
    PlayObjectSound(sound.mode, sound.file, click);
  }
}

bool CLumivexBaseObject::PlaysOwnSound() const {
  const ObjectSounds* sounds = GetSounds();
  if (sounds == nullptr) return false;
  // Both conditions are needed: a file name left over in standard mode does not count as an own
  // sound.
  const auto own = [](const ObjectSound& s) { return s.mode == kSoundOwnFile && !s.file.empty(); };
  return own(sounds->highlight) || own(sounds->click);
}

// Turns the two flags into window style bits: a hidden, disabled object gets WS_DISABLED and lacks
// WS_VISIBLE, while the child, clipping and tab stop bits are there in each case.
std::uint32_t CLumivexBaseObject::GetControlStyle() const {
  std::uint32_t style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  if (!m_enabled) style |= WS_DISABLED;
  if (m_visible) style |= WS_VISIBLE;
  return style;
}
