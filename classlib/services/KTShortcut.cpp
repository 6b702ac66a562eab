/*
 * Writes and removes shortcut files, and answers two questions about the system the program
 * appears to run on. Create makes the folder if needed, clears an older shortcut of that name
 * through Delete and then writes the new entry. Both build the file path the same way, from the
 * native folder without trailing separators plus name and extension.
 */
#include "classlib/services/KTShortcut.h"

#include "classlib/services/KTFolder.h"
#include "platform/base/path.h"
#include "platform/sys/desktop_entry.h"
#include "platform/sys/files.h"
#include "platform/sys/os_info.h"
#include "platform/sys/special_folders.h"

std::string GetSpecialFolderPath(int folderNumber) {
  return lvx::base::StripTrailingSeparators(lvx::sys::GetSpecialFolder(folderNumber));
}

// Within platform 2, 6.2 and 6.3 pass, 6.1 does not, and from 10 on every version passes.
bool IsWindows8OrLater() {
  auto v = lvx::sys::GetEmulatedWindowsVersion();
  return v.platformId == 2 && ((v.major == 6 && v.minor > 1) || v.major > 9);
}

int CKTShortcut::Create(const std::string& name, const std::string& folder, const std::string& target,
                        const std::string& arguments, const std::string& iconFile, const std::string& workingFolder,
                        int iconIndex, int showCommand, int hotKey, const std::string& description, int startPin) {
  std::string dir = lvx::base::StripTrailingSeparators(lvx::base::NativePath(folder));
  if (!lvx::sys::IsDirectory(dir + "/") && !CreateFolderPath(dir)) return kFolderFailed;
  std::string file = dir + "/" + name + ".desktop";
  // The limit counts bytes of the whole path with its extension. The folder may already have been
  // created when this is returned.
  if (file.size() >= 250) return kPathTooLong;
  // The result is not looked at; a write that fails afterwards is reported as kWriteFailed.
  Delete(dir, name);
  lvx::sys::DesktopEntry e;
  e.name = name;
  e.target = lvx::base::NativePath(target);
  e.arguments = arguments;
  // An empty path stays empty in the entry and is not converted.
  e.iconFile = iconFile.empty() ? std::string() : lvx::base::NativePath(iconFile);
  e.workingFolder = workingFolder.empty() ? std::string() : lvx::base::NativePath(workingFolder);
  e.description = description;
  return lvx::sys::WriteDesktopEntry(file, e) ? kCreated : kWriteFailed;
}

bool CKTShortcut::Delete(const std::string& folder, const std::string& name) {
  std::string dir = lvx::base::StripTrailingSeparators(lvx::base::NativePath(folder));
  for (const char* ext : {".desktop", ".lnk", ".pif", ".url"}) {
    std::string file = dir + "/" + name + ext;
    // The search ends at the first match, so a .lnk beside a .desktop stays. False means either
    // deleted or nothing found.
    if (lvx::sys::PathExists(file)) return !lvx::sys::RemoveFile(file);
  }
  return false;
}
