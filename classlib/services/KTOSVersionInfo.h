#pragma once
// The Windows version the runtime answers to (see lvx::sys::GetEmulatedWindowsVersion), named
// as the version table of the class library names it.

#include <string>

class CKTOSVersionInfo {
 public:
  CKTOSVersionInfo();
  virtual ~CKTOSVersionInfo() = default;

  bool m_isWin95 = false, m_isWin98 = false, m_isWinME = false, m_isNT3 = false, m_isNT4 = false,
       m_isWin2000 = false, m_isWinXP = false, m_isWin2003 = false, m_isVistaOrLater = false;
  int m_platformId = 1;
  int m_major = 0;
  int m_minor = 0;
  int m_build = 0;
  std::string m_name = "Unknown OS";

  // The naming rules for one version (used by the constructor; open for tests).
  void Describe(int platformId, int major, int minor, int build);
};
