#pragma once
// Where a test needs a real X display: Qt's platform is xcb and a display is set (the "xcb"
// tests run so, on Xvfb); such tests skip elsewhere.

#include <cstdlib>
#include <string>

namespace lvx::test {

inline bool OnXDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  return platform && std::string(platform) == "xcb" && display && *display;
}

}  // namespace lvx::test
