// Object services the object libraries share: position, size, visibility, enabled state and
// text of an object found by name and kind where the calling script looks, the tab order of the
// current page, and the size of a video.

#include <algorithm>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/drawing/ShapedWindowRgn.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/document/DocumentWindows.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "media/VideoProbe.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/base/path.h"
#include "platform/ui/paint/region.h"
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

void CRuntimeDoc::RedrawCurrentContainer(const Rect& rect, bool now) {
  // An open dialog's window redraws its objects, unless its redraw switch is off.
  if (CLumivexMenuDialog* dialog = GetInnermostOpenDialog()) {
    ui::Window* window = m_documentWindows ? m_documentWindows->GetInnermostDialogWindow() : nullptr;
    if (dialog->IsRedrawEnabled() && window != nullptr) {
      window->InvalidateRect(rect);
      if (now) window->UpdateWindow();
    }
    return;
  }
  if (m_windows && m_windows->InvalidateView(rect) && now) m_windows->UpdateView();
}

int CRuntimeDoc::SetObjectPos(const std::string& name, int kind, int x, int y, bool redraw, lua_State* L) {
  CLumivexBaseObject* object = FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  const Rect old = object->GetRect();
  const Point offset = m_windows ? m_windows->GetPageOffset() : Point{};
  Rect moved = old;
  moved.MoveToXY(lvx::base::SaturatingAdd(x, offset.x), lvx::base::SaturatingAdd(y, offset.y));
  object->SetRect(moved);
  object->CaptureLayout();
  if (IsRedrawEnabled()) {
    if (redraw) RedrawCurrentContainer(Union(old, moved));
    // A plug-in's own window does not follow a move (it follows a resize).
    if (!KindHasRole(kind, kRoleWindowIgnoresMove))
      if (ui::Window* control = LiveControl(*object)) control->MoveWindow(moved, true);
  }
  return kResultSuccess;
}

int CRuntimeDoc::SetObjectSize(const std::string& name, int kind, int width, int height, bool redraw,
                               lua_State* L) {
  CLumivexBaseObject* object = FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  const Rect old = object->GetRect();
  if (width == old.Width() && height == old.Height()) return kResultSuccess;
  const Rect sized = lvx::base::MakeRectWH(old.left, old.top, width, height);
  object->SetRect(sized);
  object->CaptureLayout();
  if (IsRedrawEnabled()) {
    // An image is made again at the new size when drawn; a label fits its font to the size.
    if (KindHasRole(kind, kRoleRebuildOnResize)) object->ReleaseResources();
    if (auto* fit = dynamic_cast<IFontFitRole*>(object)) fit->FitFontToRect();
    auto* resized = dynamic_cast<IResizedWindowRole*>(object);
    if (ui::Window* window = resized ? resized->GetResizedWindow() : LiveControl(*object))
      window->MoveWindow(sized, true);
    if (redraw) RedrawCurrentContainer(Union(old, sized));
  }
  return kResultSuccess;
}

int CRuntimeDoc::SetObjectVisible(const std::string& name, int kind, bool visible, bool redraw,
                                  lua_State* L) {
  CLumivexBaseObject* object = FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  if (object->IsVisible() == visible) return kResultSuccess;
  if (IsRedrawEnabled() && AppliesFlagsToWindow(kind)) {
    object->SetVisible(visible);
  } else {
    // With redraw off only the flag changes; the window follows when it is drawn again.
    object->CLumivexBaseObject::SetVisible(visible);
  }
  if (IsRedrawEnabled() && redraw) RedrawCurrentContainer(object->GetRect());
  return kResultSuccess;
}

int CRuntimeDoc::SetObjectEnabled(const std::string& name, int kind, bool enabled, bool redraw,
                                  lua_State* L) {
  CLumivexBaseObject* object = FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  if (object->IsEnabled() == enabled) return kResultSuccess;
  if (IsRedrawEnabled() && AppliesFlagsToWindow(kind)) {
    if (!enabled)
      if (ui::Window* control = LiveControl(*object); control && control->HasFocus() && m_windows)
        m_windows->FocusMainWindow();  // a disabled window must not keep the keyboard
    object->SetEnabled(enabled);
  } else {
    object->CLumivexBaseObject::SetEnabled(enabled);
  }
  object->SetVisualState(VisualStateFor(object->GetVisualState(), enabled));
  if (IsRedrawEnabled() && redraw) RedrawCurrentContainer(object->GetRect());
  return kResultSuccess;
}

int CRuntimeDoc::GetObjectVisible(const std::string& name, int kind, bool* visible, lua_State* L) const {
  *visible = false;
  const CLumivexBaseObject* object = FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  *visible = object->IsVisible();
  return kResultSuccess;
}

int CRuntimeDoc::GetObjectEnabled(const std::string& name, int kind, bool* enabled, lua_State* L) const {
  *enabled = false;
  const CLumivexBaseObject* object = FindObject(name, kind, L);
  if (!object) return kResultObjectNotFound;
  *enabled = object->IsEnabled();
  return kResultSuccess;
}

int CRuntimeDoc::GetObjectText(const std::string& name, int kind, std::string* text, lua_State* L) const {
  text->clear();
  CLumivexBaseObject* object = FindObject(name, kind, L);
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

int CRuntimeDoc::GetVideoSize(const std::string& file, int* width, int* height, bool controlBar) const {
  const int answer = ProbeVideoSize(file, width, height) ? 1 : 0;
  if (controlBar) *height += 25;
  return answer;
}

CLumivexBaseObject* CRuntimeDoc::GetObjectByTabIndex(int index) const {
  return m_currentPage ? m_currentPage->FindObjectByTabIndex(index) : nullptr;
}

int CRuntimeDoc::GetMaxTabIndex() const { return m_currentPage ? m_currentPage->GetMaxTabIndex() : -1; }

int CRuntimeDoc::GetMinTabIndex() const { return m_currentPage ? m_currentPage->GetMinTabIndex() : -1; }

bool CRuntimeDoc::ApplyWindowMask(ui::Window* mainWindow) {
  const CLumivexProjectInfo& info = GetProjectInfo();
  if (!mainWindow || info.m_windowStyle != CLumivexProjectInfo::kStyleMasked || info.m_maskFile.empty()) return false;
  CISImageEx image;
  const std::string path = lvx::base::NativePath(lvx::base::JoinPath(GetExecutableFolder(), info.m_maskFile));
  if (image.LoadFromFile(path, true, 24, 0) != ISIMAGE_OK) return false;  // stays rectangular
  CShapedWindowRgn shape;
  const lvx::base::Size pageSize{info.GetPageWidth(), info.GetPageHeight()};
  if (!shape.CreateFromImage(&image, info.m_fitMask ? &pageSize : nullptr, RGB(0, 0, 0)) || !shape.GetRegion())
    return false;
  // The window owns the shape from here on.
  const ui::Region region = shape.DetachRegion().ToRegion();
  mainWindow->SetWindowRgn(&region);
  return true;
}
