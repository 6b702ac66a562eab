#include "core/frame/ProjectIntro.h"

#include <algorithm>

#include "core/frame/IntroVideoWnd.h"
#include "objects/base/ObjectKinds.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "media/VideoProbe.h"

using lvx::base::Rect;

void PlayProjectIntro(CRuntimeDoc& doc, ui::Window& view) {
  const CIntroVideoSettings& settings = doc.GetProjectInfo().m_intro;
  CIntroVideoWnd intro;
  intro.CopySettings(settings);
  intro.m_mediaFile = ResolvePath(settings.m_mediaFile, doc.GetExecutableFolder());
  intro.m_videoIds = doc.GetControlIdPools().ForKind(kKindVideo);  // none until the video kind is listed
  intro.m_videoSize = ProbeVideoSize;
  intro.m_now = doc.GetScriptEngine().Services().steadyNow;
  // A signal ends the run through its close road, which may run while the intro plays.
  intro.m_runEnding = [&doc] { return doc.IsExitRequested() || doc.GetScriptEngine().IsInterruptRequested(); };
  // The media's size: the video's own, else the project's default size.
  int width = settings.m_defaultWidth, height = settings.m_defaultHeight;
  if (settings.m_mediaType == 0) {
    int w = 0, h = 0;
    if (ProbeVideoSize(intro.m_mediaFile, &w, &h)) {
      width = w;
      height = h;
    }
  }
  // The window's client size by the window size mode.
  const Rect screen = ui::Window::GetScreenRect();
  int cw = screen.Width(), ch = screen.Height();
  if (settings.m_windowSizeMode == 2) {
    cw = settings.m_windowWidth;
    ch = settings.m_windowHeight;
  } else if (settings.m_windowSizeMode == 1) {
    switch (settings.m_mediaScale) {
      case 0:
        cw = width / 2;
        ch = height / 2;
        break;
      case 2:
        cw = width * 2;
        ch = height * 2;
        break;
      case 4:
        cw = settings.m_defaultWidth;
        ch = settings.m_defaultHeight;
        break;
      default:
        cw = width;
        ch = height;
        break;
    }
  }
  cw = std::max(1, cw);
  ch = std::max(1, ch);
  const int left = screen.Width() / 2 - cw / 2, top = screen.Height() / 2 - ch / 2;
  if (!intro.Create(Rect{left, top, left + cw, top + ch})) return;  // no window: no intro
  static_cast<void>(view);
  intro.Run();
}
