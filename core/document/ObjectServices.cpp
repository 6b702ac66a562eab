#include "core/document/ObjectServices.h"

#include <algorithm>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/base/path.h"
#include "platform/ui/windows/window.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

Rect Union(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The object's control window when the kind has one and it exists now.
ui::Window* LiveControl(CLumivexBaseObject& object) {
  ui::Window* control = object.GetControlWnd(true);
  return control && control->IsWindow() ? control : nullptr;
}

// Kinds whose flags reach a window through their own SetVisible / SetEnabled (the windowed
// kinds and the plug-in object); the others keep the flag only.
bool AppliesFlagsToWindow(int kind) { return KindHasRole(kind, kRoleFlagsReachWindow); }

// Visual states follow the enabled state: up states to normal or disabled, down states to
// down or down-disabled.
int VisualStateFor(int state, bool enabled) {
  if (state >= kVisualNormal && state <= kVisualDisabled) return enabled ? kVisualNormal : kVisualDisabled;
  if (state >= kVisualDown && state <= kVisualDownDisabled)
    return enabled ? kVisualDown : kVisualDownDisabled;
  return state;
}

}  // namespace

int CObjectServices::SetObjectPos(const std::string& name, int kind, int x, int y, bool redraw, lua_State* L) {
  CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  const Rect old = object->GetRect();
  IRuntimeWindows* windows = m_doc.GetWindows();
  const Point offset = windows ? windows->GetPageOffset() : Point{};
  Rect moved = old;
  moved.MoveToXY(lvx::base::SaturatingAdd(x, offset.x), lvx::base::SaturatingAdd(y, offset.y));
  object->SetRect(moved);
  object->CaptureLayout();
  if (m_doc.IsRedrawEnabled()) {
    if (redraw) m_doc.RedrawCurrentContainer(Union(old, moved));
    // A plug-in's own window does not follow a move (it follows a resize).
    if (!KindHasRole(kind, kRoleWindowIgnoresMove))
      if (ui::Window* control = LiveControl(*object)) control->MoveWindow(moved, true);
  }
  return kResultSuccess;
}

int CObjectServices::SetObjectSize(const std::string& name, int kind, int width, int height, bool redraw,
                               lua_State* L) {
  CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  const Rect old = object->GetRect();
  if (width == old.Width() && height == old.Height()) return kResultSuccess;
  const Rect sized = lvx::base::MakeRectWH(old.left, old.top, width, height);
  object->SetRect(sized);
  object->CaptureLayout();
  if (m_doc.IsRedrawEnabled()) {
    // An image is made again at the new size when drawn; a label fits its font to the size.
    if (KindHasRole(kind, kRoleRebuildOnResize)) object->ReleaseResources();
    if (auto* fit = dynamic_cast<IFontFitRole*>(object)) fit->FitFontToRect();
    auto* resized = dynamic_cast<IResizedWindowRole*>(object);
    if (ui::Window* window = resized ? resized->GetResizedWindow() : LiveControl(*object))
      window->MoveWindow(sized, true);
    if (redraw) m_doc.RedrawCurrentContainer(Union(old, sized));
  }
  return kResultSuccess;
}

int CObjectServices::SetObjectVisible(const std::string& name, int kind, bool visible, bool redraw,
                                  lua_State* L) {
  CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  if (object->IsVisible() == visible) return kResultSuccess;
  if (m_doc.IsRedrawEnabled() && AppliesFlagsToWindow(kind)) {
    object->SetVisible(visible);
  } else {
    // With redraw off only the flag changes; the window follows when it is drawn again.
    object->CLumivexBaseObject::SetVisible(visible);
  }
  if (m_doc.IsRedrawEnabled() && redraw) m_doc.RedrawCurrentContainer(object->GetRect());
  return kResultSuccess;
}

int CObjectServices::SetObjectEnabled(const std::string& name, int kind, bool enabled, bool redraw,
                                  lua_State* L) {
  CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  if (object->IsEnabled() == enabled) return kResultSuccess;
  if (m_doc.IsRedrawEnabled() && AppliesFlagsToWindow(kind)) {
    if (!enabled)
      if (ui::Window* control = LiveControl(*object); control && control->HasFocus() && m_doc.GetWindows())
        m_doc.GetWindows()->FocusMainWindow();  // a disabled window must not keep the keyboard
    object->SetEnabled(enabled);
  } else {
    object->CLumivexBaseObject::SetEnabled(enabled);
  }
  object->SetVisualState(VisualStateFor(object->GetVisualState(), enabled));
  if (m_doc.IsRedrawEnabled() && redraw) m_doc.RedrawCurrentContainer(object->GetRect());
  return kResultSuccess;
}

int CObjectServices::GetObjectVisible(const std::string& name, int kind, bool* visible, lua_State* L) const {
  *visible = false;
  const CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  *visible = object->IsVisible();
  return kResultSuccess;
}

int CObjectServices::GetObjectEnabled(const std::string& name, int kind, bool* enabled, lua_State* L) const {
  *enabled = false;
  const CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  *enabled = object->IsEnabled();
  return kResultSuccess;
}

int CObjectServices::GetObjectText(const std::string& name, int kind, std::string* text, lua_State* L) const {
  text->clear();
  CLumivexBaseObject* object = m_doc.FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  // The text of the control when it exists; the kinds with a stored text (Button caption,
  // Label and Paragraph text) through their text role.
  if (KindHasRole(kind, kRoleTextFromControl)) {
    if (ui::Window* control = LiveControl(*object)) *text = control->GetWindowText();
  } else if (auto* stored = dynamic_cast<const IObjectTextRole*>(object)) {
    *text = stored->GetObjectText();
  }
  return kResultSuccess;
}

CLumivexBaseObject* CObjectServices::GetObjectByTabIndex(int index) const {
  return m_doc.GetCurrentPage() ? m_doc.GetCurrentPage()->FindObjectByTabIndex(index) : nullptr;
}

int CObjectServices::GetMaxTabIndex() const { return m_doc.GetCurrentPage() ? m_doc.GetCurrentPage()->GetMaxTabIndex() : -1; }

int CObjectServices::GetMinTabIndex() const { return m_doc.GetCurrentPage() ? m_doc.GetCurrentPage()->GetMinTabIndex() : -1; }
