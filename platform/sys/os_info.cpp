/*
 * Collects facts about the host from uname, the os-release files and the password database, and
 * separately works out the Windows version told to scripts. A source that fails leaves its fields
 * at their initial values.
 */
#include "platform/sys/os_info.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace lvx::sys {

OsInfo GetOsInfo() {
  OsInfo info;
  struct utsname u;
  if (::uname(&u) == 0) {
    info.kernelName = u.sysname;
    info.kernelRelease = u.release;
    info.machine = u.machine;
    info.hostName = u.nodename;
  }
  // The second file matters only when the first is missing or gives no name.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string v = line.substr(12);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
      info.prettyName = v;
    }
    if (!info.prettyName.empty()) break;
  }
  if (passwd* pw = ::getpwuid(::geteuid())) info.userName = pw->pw_name;
  return info;
}

EmulatedWindowsVersion GetEmulatedWindowsVersion() {
  EmulatedWindowsVersion v;
  if (const char* env = std::getenv("LUMIVEX_WINDOWS_VERSION")) {
    int major = 0, minor = 0, build = 0;
    int n = std::sscanf(env, "%d.%d.%d", &major, &minor, &build);
    // Two numbers are enough: "6.1" gives 6.1 build 0, while "6" alone keeps all the defaults.
    if (n >= 2 && major > 0) {
      v.major = major;
      v.minor = minor;
      v.build = n == 3 ? build : 0;
    }
  }
  return v;
}

}  // namespace lvx::sys
