/*
 * Runs one plug-in instance for a page object and calls it through the instance's table of
 * operations. LoadPlugin, triggered by the first draw or release, gets the module from the
 * manager, creates the instance, adopts its events, registers its functions and hands over the
 * settings. After that, draws and mouse input go to the instance, and UnloadPlugin gives it back
 * to the plug-in that made it. A successful load sets m_instance, m_plugin and m_instanceHandle
 * together, and UnloadPlugin clears them together.
 */
#include "objects/plugin/PluginObject.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/plugin/KTDLLPluginManager.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/base/path.h"
#include "platform/lua/lua.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"

IMPLEMENT_SERIAL(CLumivexPluginObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribePluginKind() {
  ObjectKind kind;
  kind.code = kKindPlugin;
  kind.archiveClass = RUNTIME_CLASS(CLumivexPluginObject);
  kind.paintPass = ObjectPaintPass::kWindowless;
  kind.releaseRule = ObjectReleaseRule::kAlsoInWindowedMode;
  kind.roles = kRoleFlagsReachWindow | kRoleTakesFocus | kRoleWindowIgnoresMove;
  return kind;
}

namespace {

lvx_plugin_window HandleOf(const ui::Window* window) { return window ? window->GetHandle() : 0; }

lvx_plugin_rect PluginRect(const lvx::base::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The plug-in puts its functions into the state while a page comes, maybe inside a script's
// action: as the program's own work, so that its stack work and a failure of its own stay there.
void RegisterFunctions(IObjectPluginHost& host, lvx_plugin_object* object) {
  if (!object->ops->register_functions) return;
  // RegisterPluginFunctions deletes its instance right after this, so the work must have run by
  // the time WorkOnScriptState returns.
  host.WorkOnScriptState([object](lua_State* L) { object->ops->register_functions(object, L); });
}

}  // namespace

CLumivexPluginObject::CLumivexPluginObject() { m_kind = kKindPlugin; }

CLumivexPluginObject::~CLumivexPluginObject() { UnloadPlugin(); }

void CLumivexPluginObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_pluginFile, m_settings, StoredSounds{m_sounds, SoundLayout::kModeThenFile});
}

CKTDLLPluginManager* CLumivexPluginObject::Manager() const {
  IObjectPluginHost* host = PluginHost();
  return host ? host->GetPluginManager() : nullptr;
}

std::string CLumivexPluginObject::GetPluginPath() const {
  IObjectProjectHost* host = ProjectHost();
  return lvx::base::JoinPath(host ? host->GetPluginFolder() : std::string(), m_pluginFile);
}

bool CLumivexPluginObject::Asks(int32_t (*question)(lvx_plugin_object*)) const {
  // A null question counts as no, so callers can pass an optional operation without testing it
  // first.
  return m_instance && question && question(m_instance) != 0;
}

void CLumivexPluginObject::UnloadPlugin() {
  if (!m_instance) return;
  // The events stay: the recorded ones carry the project's scripts, and the plug-in's own are
  // adopted again only where missing.
  if (m_plugin) m_plugin->DeleteObject(m_instance);
  m_instance = nullptr;
  m_instanceHandle = 0;
  m_plugin = nullptr;
}

bool CLumivexPluginObject::LoadPlugin() {
  // The old instance goes first, so after a failed load the object has none, not a stale one.
  UnloadPlugin();
  CKTDLLPluginManager* manager = Manager();
  if (!manager || m_pluginFile.empty()) return false;
  CKTDLLPlugin* plugin = manager->GetPlugin(GetPluginPath());
  if (!plugin) return false;
  if (!plugin->IsVersionSupported()) {
    // Built for another interface (#4) or saying none (#3): refused and never called.
    if (IObjectPluginHost* host = PluginHost(); host && plugin->TakeFirstRefusal())
      host->ReportPluginLoadFailure(plugin->GetPath(), plugin->GetSDKVersion() < 0 ? 3 : 4);
    return false;
  }
  m_instance = plugin->CreateObject();
  // Later calls read ops without testing it, so an instance without the table is given back here,
  // through the local plugin because m_plugin is not set yet.
  if (m_instance && !m_instance->ops) {
    plugin->DeleteObject(m_instance);
    m_instance = nullptr;
  }
  if (!m_instance) return false;
  m_plugin = plugin;
  m_instanceHandle = manager->NextInstanceHandle();
  const lvx_plugin_object_ops& ops = *m_instance->ops;
  const int count = ops.event_count ? ops.event_count(m_instance) : 0;
  // Without get_event_info nothing is adopted, and an entry the plug-in refuses is skipped: with a
  // count of 3 and a refusal at 1, entries 0 and 2 are still read.
  for (int i = 0; i < count && ops.get_event_info; ++i) {
    lvx_plugin_event_info info{};
    if (!ops.get_event_info(m_instance, i, &info)) continue;
    // The plug-in's texts need not end inside their fields.
    const std::string name(info.name, strnlen(info.name, sizeof info.name));
    const std::string arguments(info.arguments, strnlen(info.arguments, sizeof info.arguments));
    // A recorded event of the same name keeps its script; a new one starts with an empty script.
    if (!FindEvent(name)) m_events.push_back(std::make_unique<CKTEvent>(name, std::string(), arguments));
  }
  if (IObjectPluginHost* host = PluginHost(); host && ops.register_functions) {
    RegisterFunctions(*host, m_instance);
  }
  if (ops.set_settings) ops.set_settings(m_instance, m_settings.c_str());
  return true;
}

bool CLumivexPluginObject::RegisterPluginFunctions() {
  CKTDLLPluginManager* manager = Manager();
  IObjectPluginHost* host = PluginHost();
  if (!manager || m_pluginFile.empty() || !host) return false;
  CKTDLLPlugin* plugin = manager->GetPlugin(GetPluginPath());
  if (!plugin) return false;
  // The object's own instance, events and settings stay untouched. CreateObject returns null for
  // an unsupported version, so such a plug-in is turned away here too.
  lvx_plugin_object* passing = plugin->CreateObject();
  if (!passing) return false;
  if (passing->ops) RegisterFunctions(*host, passing);
  plugin->DeleteObject(passing);
  return true;
}

ui::Window* CLumivexPluginObject::PluginWindow(int32_t (*question)(lvx_plugin_object*)) const {
  if (!Asks(question) || !m_instance->ops->get_window) return nullptr;
  ui::Window* window = ui::Window::FromHandle(m_instance->ops->get_window(m_instance));
  return window && window->IsWindow() ? window : nullptr;
}

void CLumivexPluginObject::FollowRectangle(ui::Window* pageWnd) {
  ui::Window* window = GetResizedWindow();
  if (!window) return;
  lvx::base::Rect now = window->GetRectInParent();
  // m_rect is in the page's client coordinates, so a window with another parent is converted by
  // way of the screen: with the page's client origin at screen (100, 50), a window at (110, 70) is
  // at (10, 20).
  if (pageWnd && window->GetParent() != pageWnd) {
    const lvx::base::Rect screen = window->GetWindowRect();
    now = pageWnd->ScreenToClientRect(screen);
  }
  if (now != m_rect) window->MoveWindow(m_rect, true);
}

void CLumivexPluginObject::Draw(ui::Window* pageWnd, ui::DC* dc, ui::ToolTip* tips, int) {
  if (!m_instance && !LoadPlugin()) {
    if (dc) {
      CKTBrokenLinkPainter painter;
      painter.SetObject(kKindPlugin, &m_rect, m_pluginFile);
      painter.Paint(dc);
    }
    return;
  }
  const lvx_plugin_object_ops& ops = *m_instance->ops;
  // Clamped because a reversed rectangle gives a negative size, which would turn huge as size_t:
  // left 50 and right 30 give -20, hence 0 and no surface.
  const int width = std::max(0, m_rect.Width()), height = std::max(0, m_rect.Height());
  if (dc && ops.draw && width > 0 && height > 0) {
    // The plug-in paints on a clear surface over the object's rectangle; what it leaves clear
    // shows the page beneath.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // One row takes width * 4 bytes: a 100 by 50 rectangle has 5000 pixels and a stride of 400.
    // The buffer lives only for this draw, so the plug-in must not keep the pointer.
    const lvx_plugin_surface surface{pixels.data(), width, height, width * 4, m_rect.left, m_rect.top};
    ops.draw(m_instance, &surface, HandleOf(pageWnd), m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
             m_visible ? 1 : 0, m_enabled ? 1 : 0);
    const ui::PixelView view{pixels.data(), width, height, width * 4};
    dc->DrawPixels(m_rect, view, lvx::base::Rect{0, 0, width, height});
  }
  // Also reached without a device context or with an empty rectangle, so the window is placed even
  // when nothing is painted.
  FollowRectangle(pageWnd);
  if (tips && m_toolId != -1 && Asks(ops.uses_tooltip)) UpdateObjectTool(tips, *this, true);
}

void CLumivexPluginObject::ReleaseResources() {
  if (!m_instance && !LoadPlugin()) return;
  // The instance itself stays; only UnloadPlugin deletes it.
  if (m_instance->ops->release_resources) m_instance->ops->release_resources(m_instance);
}

void CLumivexPluginObject::Forward(MouseSlot slot, ui::Window* pageWnd, int x, int y) const {
  if (m_instance && slot) slot(m_instance, HandleOf(pageWnd), x, y, PluginRect(m_rect));
}

void CLumivexPluginObject::OnMouseOver(ui::Window* pageWnd, int x, int y) {
  if (!m_visible) {
    m_visualState = kVisualNormal;
    return;
  }
  if (!m_enabled || !m_instance) return;
  if (Asks(m_instance->ops->uses_object_cursor))
    if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(pageWnd, m_cursor);
  // The cursor is set at every move where the plug-in asks for it, but the sound and mouse_over
  // come only on entry: three moves inside the object call mouse_over once.
  if (m_visualState == kVisualDown || m_visualState == kVisualHighlight) return;
  m_visualState = kVisualHighlight;
  if (Asks(m_instance->ops->uses_object_sounds)) PlaySound(false);
  Forward(m_instance->ops->mouse_over, pageWnd, x, y);
}

void CLumivexPluginObject::OnMouseOut(ui::Window* pageWnd, int x, int y) {
  if (!m_visible) {
    m_visualState = kVisualNormal;
    return;
  }
  if (!m_enabled || m_visualState == kVisualNormal) return;
  // Reset before the call and even without an instance, so that the next OnMouseOver counts as a
  // new entry.
  m_visualState = kVisualNormal;
  if (m_instance) Forward(m_instance->ops->mouse_out, pageWnd, x, y);
}

void CLumivexPluginObject::OnLButtonDown(ui::Window*, int, int) {
  if (m_instance && Asks(m_instance->ops->uses_object_sounds)) PlaySound(true);
}

void CLumivexPluginObject::OnLButtonUp(ui::Window* w, int x, int y) {
  // The instance is tested here as well as in Forward, because ops is read before Forward is
  // entered.
  if (m_instance) Forward(m_instance->ops->lbutton_up, w, x, y);
}
void CLumivexPluginObject::OnLButtonDblClk(ui::Window* w, int x, int y) {
  if (m_instance) Forward(m_instance->ops->lbutton_dblclk, w, x, y);
}
void CLumivexPluginObject::OnRButtonDown(ui::Window* w, int x, int y) {
  if (m_instance) Forward(m_instance->ops->rbutton_down, w, x, y);
}
void CLumivexPluginObject::OnRButtonUp(ui::Window* w, int x, int y) {
  if (m_instance) Forward(m_instance->ops->rbutton_up, w, x, y);
}
void CLumivexPluginObject::OnRButtonDblClk(ui::Window* w, int x, int y) {
  if (m_instance) Forward(m_instance->ops->rbutton_dblclk, w, x, y);
}

ui::Window* CLumivexPluginObject::GetControlWnd(bool) {
  // A window reported through has_window alone does not count as a control.
  return m_instance ? PluginWindow(m_instance->ops->window_is_control) : nullptr;
}

void CLumivexPluginObject::OnParentResize(int newWidth, int newHeight) {
  const lvx::base::Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect == old) return;
  if (ui::Window* window = GetResizedWindow()) window->MoveWindow(m_rect, true);
}

void CLumivexPluginObject::SetVisible(bool visible) {
  m_visible = visible;
  // Without an instance the flag is only stored; a later one gets it as an argument of draw.
  if (m_instance && m_instance->ops->show) m_instance->ops->show(m_instance, visible ? 1 : 0);
}

void CLumivexPluginObject::SetEnabled(bool enabled) {
  m_enabled = enabled;
  if (ui::Window* window = GetResizedWindow()) window->EnableWindow(enabled);
}

ui::Window* CLumivexPluginObject::GetResizedWindow() {
  return m_instance ? PluginWindow(m_instance->ops->has_window) : nullptr;
}
