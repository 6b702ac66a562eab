#pragma once
// Shortcuts (desktop entries here) and the shell's special folders.

#include <string>

std::string GetSpecialFolderPath(int folderNumber);  // without trailing separator; "" when none
bool IsWindows8OrLater();

class CKTShortcut {
 public:
  enum { kCreated = 0, kFolderFailed = 1, kWriteFailed = 2, kPathTooLong = 3 };
  virtual ~CKTShortcut() = default;
  // Writes "<folder>/<name>.desktop"; the hot key and the start-pin option have no place there.
  int Create(const std::string& name, const std::string& folder, const std::string& target,
             const std::string& arguments, const std::string& iconFile, const std::string& workingFolder,
             int iconIndex, int showCommand, int hotKey, const std::string& description, int startPin);
  // Deletes the first of "<name>.desktop", ".lnk", ".pif", ".url" that exists; TRUE when that
  // deletion failed.
  bool Delete(const std::string& folder, const std::string& name);
};
