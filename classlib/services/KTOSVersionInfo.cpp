/*
 * Translates the emulated Windows version into a display name and one flag per known release. The
 * constructor fetches the numbers and Describe applies the rules, so 2, 5, 1 yields "Windows XP
 * v5.1" with m_isWinXP set.
 */
#include "classlib/services/KTOSVersionInfo.h"

#include <cstdio>

#include "platform/sys/os_info.h"

CKTOSVersionInfo::CKTOSVersionInfo() {
  auto v = lvx::sys::GetEmulatedWindowsVersion();
  Describe(v.platformId, v.major, v.minor, v.build);
}

void CKTOSVersionInfo::Describe(int platformId, int major, int minor, int build) {
  m_platformId = platformId;
  m_major = major;
  m_minor = minor;
  std::string name = "Unknown OS";
  if (platformId == 1) {
    // On this platform the high word of the build repeats the version, so only the low 16 bits
    // count: 0x040A08AE gives 2222.
    m_build = build & 0xFFFF;
    if (major < 4 || (major == 4 && minor == 0)) name = "Windows 95", m_isWin95 = true;
    else if (minor > 10) name = "Windows ME", m_isWinME = true;
    else name = "Windows 98", m_isWin98 = true;
  } else if (platformId == 2) {
    m_build = build;
    // Minor versions 0 and 2 must be tested before the plain major 5, which takes the rest as XP.
    if (major == 3) name = "Windows NT 3", m_isNT3 = true;
    else if (major == 4) name = "Windows NT 4", m_isNT4 = true;
    else if (major == 5 && minor == 0) name = "Windows 2000", m_isWin2000 = true;
    else if (major == 5 && minor == 2) name = "Windows Server,XP x64", m_isWin2003 = true;
    else if (major == 5) name = "Windows XP", m_isWinXP = true;
    else if (major > 5) name = "Windows Vista", m_isVistaOrLater = true;
  }
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s v%d.%d", name.c_str(), major, minor);
  m_name = buf;
}
