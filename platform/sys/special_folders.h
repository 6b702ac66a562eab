#pragma once
// Special folders: the Windows shell folder numbers mapped to the XDG folders and the user's
// home. Folders that only Windows has (the Windows folder, Program Files, ...) live in the
// runtime's per-user data folder, so that nothing machine-wide is written.

#include <string>

namespace lvx::sys {

// The folder for a shell folder number, without a trailing "/"; empty when there is none.
std::string GetSpecialFolder(int csidl);
// The stand-in for the Windows folder (where bare INI file names go); created on first use.
std::string GetWindowsFolder();
std::string GetHomeFolder();
std::string GetTempFolder();

}  // namespace lvx::sys
