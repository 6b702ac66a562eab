// The document's repaint of the current container and the main window's mask.

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/drawing/ShapedWindowRgn.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/document/DocumentWindows.h"
#include "core/document/RuntimeDoc.h"
#include "platform/base/path.h"
#include "platform/ui/paint/region.h"
#include "platform/ui/windows/window.h"

using lvx::base::Rect;

void CRuntimeDoc::RedrawInnermostDialog(const Rect& rect, bool now) {
  // An open dialog's window redraws its objects, unless its redraw switch is off.
  CLumivexMenuDialog* dialog = GetInnermostOpenDialog();
  ui::Window* window = m_documentWindows ? m_documentWindows->GetInnermostDialogWindow() : nullptr;
  if (dialog->IsRedrawEnabled() && window != nullptr) {
    window->InvalidateRect(rect);
    if (now) window->UpdateWindow();
  }
}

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
