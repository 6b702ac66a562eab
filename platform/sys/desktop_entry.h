#pragma once
// Shortcuts as XDG desktop entries (".desktop" files).

#include <string>

namespace lvx::sys {

struct DesktopEntry {
  std::string name;
  std::string target;
  std::string arguments;  // a Windows-style command-line text, split by the Windows rules
  std::string iconFile;
  std::string workingFolder;
  std::string description;
};

// Writes the entry (atomically) to `file`; false with errno on failure.
bool WriteDesktopEntry(const std::string& file, const DesktopEntry& entry);
// Quotes one Exec argument by the desktop-entry rules.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace lvx::sys
