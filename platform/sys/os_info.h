#pragma once
// Facts about the running system.

#include <string>

namespace lvx::sys {

struct OsInfo {
  std::string kernelName;     // "Linux"
  std::string kernelRelease;  // "6.1.0-18-amd64"
  std::string machine;        // "x86_64"
  std::string prettyName;     // from os-release, "Debian GNU/Linux 12 (bookworm)"
  std::string hostName;
  std::string userName;
};
OsInfo GetOsInfo();

// The Windows version the runtime answers to scripts that ask for one. Scripts written for
// Windows branch on it; the default is 10.0 build 19045 on the NT platform, and the setting
// LUMIVEX_WINDOWS_VERSION ("major.minor.build") changes it.
struct EmulatedWindowsVersion {
  int platformId = 2;
  int major = 10;
  int minor = 0;
  int build = 19045;
};
EmulatedWindowsVersion GetEmulatedWindowsVersion();

}  // namespace lvx::sys
