/*
 * Hosts a rich edit window for a page object and keeps the object's stored text in step with it.
 * The first Draw makes the window from the settings and fills it with the stored content; after
 * that, window changes flow back through OnChange and StoreWindowContent. Key and focus events are
 * posted and run later from OnMessage, while link and selection events go through Fire, which
 * queues them as long as the window is being made. Scripts run by these events may release the
 * window, so handlers touch no member after firing. ReleaseResources detaches the window before
 * destroying it and leaves the stored content for a later Draw.
 */
#include "objects/richtext/RichTextObject.h"

#include "objects/base/ControlEvents.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/atomic_file.h"
#include "platform/base/regular_file.h"
#include "platform/ui/app/keys.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexRichTextObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// Window positions as scripts see them: 1-based, a negative position stays -1.
int ScriptPosition(int position) { return position < 0 ? -1 : position + 1; }

}  // namespace

ObjectKind DescribeRichTextKind() {
  return DescribeKindClass<CLumivexRichTextObject>(WindowedKind(
      kKindRichText, kRoleFlagsReachWindow | kRoleTakesFocus | kRoleTextFromControl | kRoleFactoryRedrawsFirst,
      {4800, 4999, true}));
}

// ---- the window ----

CKTRichEditCtrl::StreamIn CKTRichEditCtrl::StreamInFromFile(const std::string& nativePath) {
  std::string bytes;
  // The whole file is in memory before the window is touched, so a failed read leaves the content
  // alone. The limit is 16 << 20, that is 16,777,216 bytes.
  switch (lvx::base::ReadRegularFile(nativePath, kMaxFileBytes, bytes)) {
    case lvx::base::FileReadResult::kOk:
      return SetRTF(bytes) ? StreamIn::kLoaded : StreamIn::kRefused;
    case lvx::base::FileReadResult::kMissing:
      return StreamIn::kMissing;
    // Any other read result counts as a refusal, so a caller can tell a missing file from the rest
    // but not the rest from one another.
    default:
      return StreamIn::kRefused;
  }
}

int CKTRichEditCtrl::StreamOutToFile(lvx::base::AtomicFile& out) const {
  // Fetched once, so the pointer and the length passed on describe the same string.
  const std::string rtf = GetRTF();
  return out.Write(rtf.data(), rtf.size());
}

// Tab in a read-only box and Escape are used up here; other keys go on to the control. The key
// message is posted before the control handles the key, yet it is dispatched from the message
// queue afterwards, so an "On Key" script sees the result of the key.
void CKTRichEditCtrl::OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) {
  if (m_pOwner == nullptr) {
    ui::RichEditControl::OnKeyDown(vk, repeat, flags);
    return;
  }
  // Read before any focus change, because the object may be gone when the handle is needed for the
  // post.
  const ui::WindowHandle self = GetHandle();
  bool passOn = true;
  if (vk == static_cast<ui::UINT>(VK_TAB) && IsReadOnly()) {
    // A read-only box has no use for a tab: it moves the focus on.
    TabToNextObject(*m_pOwner, !ui::IsKeyDown(VK_SHIFT));
    passOn = false;
  } else if (vk == static_cast<ui::UINT>(VK_ESCAPE)) {
    if (ui::Window* parent = GetParent()) parent->SetFocus();
    passOn = false;
  }
  // The focus change may have run another control's script, which may have released this
  // window: only its handle is used from here on.
  ui::PostMessage(self, WM_KT_RICHEDITKEY, vk, 0);
  // The test compares pointers without reading through this, so it also holds when the object has
  // been deleted. For a key used up above it is not even reached.
  if (passOn && ui::Window::FromHandle(self) == this) ui::RichEditControl::OnKeyDown(vk, repeat, flags);
}

// Posted so that an "On Focus" script runs from OnDeferredFocus and not in the middle of the focus
// change.
void CKTRichEditCtrl::OnSetFocus() { PostMessage(WM_KT_RICHEDITFOCUS); }

void CKTRichEditCtrl::OnChange() {
  if (m_pOwner == nullptr) return;
  m_pOwner->StoreWindowContent();
  // A transparent box shows the page through: the page beneath is painted again too.
  Invalidate();
}

// Positions go out 1-based: a selection from 0 to 5 reaches the script as e_Min 1 and e_Max 6.
void CKTRichEditCtrl::OnSelChange(int start, int end) {
  if (m_pOwner == nullptr) return;
  Fire("On Selection Changed", EventPrefix("local e_Min=%d;local e_Max = %d;local this=\"%s\"",
                                           {ScriptPosition(start), ScriptPosition(end), m_pOwner->GetName()}));
}

void CKTRichEditCtrl::OnLink(int start, int end, const std::string& text) {
  if (m_pOwner == nullptr) return;
  Fire("On Link", EventPrefix("local e_Min=%d;local e_Max=%d;local e_Link=\"%s\";local this=\"%s\";",
                              {ScriptPosition(start), ScriptPosition(end), text, m_pOwner->GetName()}));
}

// A held event keeps the bare event pointer, not a copy of the name, so callers must pass a string
// that outlives the queue, such as a literal. Events without a script are dropped before they can
// be queued.
void CKTRichEditCtrl::Fire(const char* event, std::string prefix) {
  if (m_pOwner == nullptr || m_pOwner->GetEventScript(event).empty()) return;
  if (m_holdEvents) {
    m_held.push_back({event, std::move(prefix)});
    PostMessage(WM_KT_RICHEDITHELDEVENT);
    return;
  }
  // The script may release this window: nothing of it is touched afterwards.
  m_pOwner->FireEvent(event, prefix);
}

ui::LRESULT CKTRichEditCtrl::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WM_KT_RICHEDITKEY: OnDeferredKey(wParam); return 0;
    case WM_KT_RICHEDITFOCUS: OnDeferredFocus(); return 0;
    case WM_KT_RICHEDITHELDEVENT: {
      // One message per held event, so a script that releases the window drops the rest.
      if (m_held.empty() || m_pOwner == nullptr) return 0;
      // Moved to a local and taken off the queue before the script runs, since the script may
      // destroy this window together with m_held.
      HeldEvent held = std::move(m_held.front());
      m_held.pop_front();
      m_pOwner->FireEvent(held.event, held.prefix);
      return 0;
    }
    default: return ui::RichEditControl::OnMessage(message, wParam, lParam);
  }
}

// The owner and its script are looked up when the message arrives, so a script removed since the
// key press is not run.
void CKTRichEditCtrl::OnDeferredKey(ui::WPARAM key) {
  if (m_pOwner == nullptr || m_pOwner->GetEventScript("On Key").empty()) return;
  m_pOwner->FireEvent("On Key", KeyEventPrefix(m_pOwner->GetName(), "e_Key", static_cast<int>(key)));
}

void CKTRichEditCtrl::OnDeferredFocus() {
  if (m_pOwner == nullptr || m_pOwner->GetEventScript("On Focus").empty()) return;
  m_pOwner->FireEvent("On Focus", ThisPrefix(m_pOwner->GetName()));
}

// ---- the object ----

const char* CLumivexRichTextObject::PlaceholderRTF() {
  // RTF gives font sizes in half points: fs40 is 20 points for the opening words and fs20 is 10
  // points for the rest.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Shell Dlg;}}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs40 \\b Lorem\\b0  \\i ipsum\\i0  \\ul dolor\\ulnone\\fs20  sit amet, "
         "consectetur adipiscing elit. Sed non risus. Suspendisse lectus tortor, dignissim sit amet, adipiscing "
         "nec, ultricies sed, dolor. Cras elementum ultrices diam. Maecenas ligula massa, varius a, semper "
         "congue, euismod non, mi. Aenean blandit rutrum ante, ut imperdiet sapien luctus ac.\\par\r\n"
         "}";
}

CLumivexRichTextObject::CLumivexRichTextObject() {
  m_kind = kKindRichText;
  m_rect = Rect{0, 0, 350, 175};
  m_content = {PlaceholderRTF(), true};
  AddDefaultEvents(m_events);
}

// Inside a destructor the virtual call stops at this class, so an override in a derived kind does
// not run here.
CLumivexRichTextObject::~CLumivexRichTextObject() { ReleaseResources(); }

void CLumivexRichTextObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On Key", "number e_Key, table e_Modifiers", false);
  EnsureEvent(events, "On Focus", "", false);
  EnsureEvent(events, "On Link", "number e_Min, number e_Max, string e_Link", false);
  EnsureEvent(events, "On Selection Changed", "number e_Min, number e_Max", false);
}

void CLumivexRichTextObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  // The order of these fields is the record's layout, so changing it would misread stored records.
  // The RTF mark of the content is not among them.
  lvx::record::IoFields(ar, m_content.text, m_transparent, m_backgroundColor, m_readOnly, m_autoWordSelection,
                        m_vScrollbar, m_hScrollbar, m_autoDetectURL, m_border, m_readOrder, m_showContextMenu);
  if (ar.IsLoading()) m_content.isRtf = true;
}

// Used both to make the window and to judge content before there is one, so SetContent's early
// answer rests on the same settings.
ui::RichEditStyle CLumivexRichTextObject::ControlStyle() const {
  ui::RichEditStyle style;
  style.readOnly = m_readOnly != 0;
  style.vscroll = m_vScrollbar != 0;
  style.hscroll = m_hScrollbar != 0;
  style.transparent = m_transparent != 0;
  style.background = m_backgroundColor;
  style.autoUrlDetect = m_autoDetectURL != 0;
  style.border = m_border;
  style.showContextMenu = m_showContextMenu != 0;
  style.disabled = !m_enabled;
  return style;
}

bool CLumivexRichTextObject::CreateControl(ui::Window* pageWnd) {
  // Taken before the window exists. From the next assignment of m_window on, ReleaseResources
  // gives the id back, also when Create fails.
  m_controlId = AllocateControlId(ControlHost(), GetKind());
  const ui::RichEditStyle style = ControlStyle();
  m_window = std::make_unique<CKTRichEditCtrl>(this);
  // Making the window runs inside the paint pass: what it reports waits until after the paint.
  m_window->HoldEvents(true);
  if (!m_window->Create(pageWnd, m_rect, m_controlId, style)) {
    ReleaseResources();
    return false;
  }
  m_window->LoadContent(m_content);
  OnControlCreated(*m_window);
  // The hook above may have released the window, hence the test. Ending the hold runs nothing by
  // itself: events held so far wait as posted messages.
  if (m_window) m_window->HoldEvents(false);
  return m_window != nullptr;
}

void CLumivexRichTextObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip*, int) {
  if (!m_window) {
    // Without a live page window nothing is made; a later Draw tries again, as m_window is still
    // null.
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    if (!CreateControl(pageWnd)) return;
  } else {
    KeepControlOnRect(m_window.get(), m_rect);
  }
  // A new window has been kept hidden up to here, so it appears already filled and prepared.
  SetVisible(m_visible);
}

void CLumivexRichTextObject::ReleaseResources() {
  // Makes repeated calls harmless, for example a release by the page followed by the destructor,
  // and keeps the id from being given back twice.
  if (!m_window) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  // The window goes first, then the object that handled it: no handler of it runs any more.
  std::unique_ptr<CKTRichEditCtrl> window = std::move(m_window);
  // m_window is already null, so a change reported during the teardown finds no window in
  // StoreWindowContent and cannot overwrite the stored content. A window whose Create failed skips
  // this block.
  if (window->IsWindow()) {
    window->ShowWindow(ui::Show::Hide);
    window->DestroyWindow();
  }
}

ui::Window* CLumivexRichTextObject::GetControlWnd(bool onlyIfValid) {
  // This answer may be an object whose window was never created or is already destroyed.
  if (!onlyIfValid) return m_window.get();
  return GetRichEditWindow();
}

CKTRichEditCtrl* CLumivexRichTextObject::GetRichEditWindow() const {
  return m_window && m_window->IsWindow() ? m_window.get() : nullptr;
}

void CLumivexRichTextObject::OnParentResize(int newWidth, int newHeight) {
  const Rect before = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  // The base class has just updated m_rect; the window is moved only if that changed something.
  if (m_rect != before && GetRichEditWindow()) m_window->MoveWindow(m_rect, true);
}

bool CLumivexRichTextObject::SetContent(const std::string& text, bool isRtf) {
  CKTRichEditCtrl* window = GetRichEditWindow();
  if (window == nullptr) {
    // Kept only when the window made later will take it (it would show nothing of it).
    if (!CKTRichEditCtrl::WouldTake({text, isRtf}, m_rect, ControlStyle())) return false;
    m_content = {text, isRtf};
    return true;
  }
  // On success the stored text becomes the window's own RTF, even when plain text was passed in.
  if (!window->LoadContent({text, isRtf})) return false;
  StoreWindowContent();
  return true;
}

std::string CLumivexRichTextObject::GetDocumentRTF() const {
  const CKTRichEditCtrl* window = GetRichEditWindow();
  return window ? window->GetRTFText() : m_content.text;
}

std::string CLumivexRichTextObject::GetPlainText() const {
  const CKTRichEditCtrl* window = GetRichEditWindow();
  return window ? window->GetText() : std::string();
}

CKTRichEditCtrl::StreamIn CLumivexRichTextObject::LoadFile(const std::string& nativePath) {
  CKTRichEditCtrl* window = GetRichEditWindow();
  if (window == nullptr) return CKTRichEditCtrl::StreamIn::kMissing;
  const CKTRichEditCtrl::StreamIn result = window->StreamInFromFile(nativePath);
  // Loading notifies nothing, so OnChange does not make this copy.
  if (result == CKTRichEditCtrl::StreamIn::kLoaded) StoreWindowContent();
  return result;
}

void CLumivexRichTextObject::SetReadOnly(bool on) {
  // The field is set with or without a window: one made later takes it from ControlStyle.
  m_readOnly = on ? 1 : 0;
  if (CKTRichEditCtrl* window = GetRichEditWindow()) window->SetReadOnly(on);
}

void CLumivexRichTextObject::StoreWindowContent() {
  // The window always hands out RTF and marks it so: a window made again from the stored text
  // reads it as RTF, never shows its codes.
  if (CKTRichEditCtrl* window = GetRichEditWindow()) window->StoreContent(m_content);
}
