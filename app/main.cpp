#include <cstdio>
#include <string>
#include <vector>

#include "core/RuntimeApp.h"
#include "platform/base/path.h"

// The runtime's entry point. Until the windows exist, start-up reads the project's window
// settings, reports them on standard output and ends.
int main(int argc, char** argv) {
  lvx::base::SetExecutablePath(argc > 0 ? argv[0] : "");
  CRuntimeApp app;
  app.SetCommandLine(std::vector<std::string>(argv, argv + argc));
  if (!app.InitInstance()) return 1;

  std::string flags;
  for (const auto& [on, name] :
       {std::pair{app.m_hasCaption, "caption"}, std::pair{app.m_hasBorder, "border"},
        std::pair{app.m_resizable, "resizable"}, std::pair{app.m_fullScreen, "full screen"}}) {
    if (!on) continue;
    if (!flags.empty()) flags += ", ";
    flags += name;
  }
  std::printf("data file: %s\n", app.m_dataFilePath.c_str());
  std::printf("title: %s\n", app.m_windowTitle.c_str());
  std::printf("page size: %d x %d\n", app.m_pageWidth, app.m_pageHeight);
  std::printf("window style: %d (%s)\n", app.m_windowStyle, flags.empty() ? "none" : flags.c_str());
  std::printf("first page: %s\n", app.m_firstPageName.c_str());
  return app.ExitInstance();
}
