/*
 * Turns a path or wildcard pattern into a list of files and folders, deletes the files, then
 * removes folders left empty. Run validates the source first, because that step also fills
 * m_nativeSource, on which collecting and deleting depend. DeleteAll goes through m_files twice,
 * files before folders, since a folder can go only once nothing is left in it. Status texts reach
 * the caller through OnError, and a FALSE from OnProgress ends the run with m_stopped set.
 */
#include "classlib/services/KTLUADeleteFiles.h"

#include "classlib/foundation/text/StringUtilities.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/pump.h"

// The pump settings must be in m_files before CollectFiles fills it. An invalid source is put into
// m_failedFiles as the caller gave it; a valid one that matches nothing still ends as kDone.
int CKTLUADeleteFiles::Run(bool pump) {
  m_pump = pump;
  m_files.m_noPump = !pump;
  m_files.m_pump = m_messagePump;
  m_stopped = false;
  OnError("Start deleting files");
  int result = kDone;
  if (!ValidateSource()) {
    OnError("Invalid source");
    m_failedFiles = m_source;
    result = kInvalidSource;
  } else {
    CollectFiles();
    if (!DeleteAll()) {
      OnError("Failed to delete one or more files");
      result = kFailed;
    }
  }
  OnError("End deleting files");
  return result;
}

bool CKTLUADeleteFiles::ValidateSource() {
  const std::string& s = m_source;
  if (s.empty()) return OnError("Source was empty"), false;
  if (s.size() < 4) return OnError("Source was less than 4 characters"), false;
  if (lvx::base::IsPathSeparator(s.back())) return OnError("Source ends with a slash"), false;
  if (!lvx::base::HasDriveSpec(s)) return OnError("Source did not have drive specifier"), false;
  if (s.find_first_of("\"<>|") != std::string::npos) return OnError("Source contains invalid character"), false;
  if (lvx::base::NamesNoFile(s)) return OnError("Source contains invalid character"), false;
  std::string folder(lvx::base::FolderPart(s));
  std::string name(lvx::base::NamePart(s));
  m_nativeSource = lvx::base::JoinPath(lvx::base::NativePath(folder), name);
  // A pattern's name stays as typed; only a name without wildcards passes through NativePath
  // together with its folder.
  if (!lvx::base::HasWildcards(name)) m_nativeSource = lvx::base::NativePath(m_nativeSource);
  return true;
}

// Cuts at the last separator of either kind: "/x/y" gives "/x" and "y", "/a" gives "/" and "a".
// Without a separator both come back empty, and CollectFiles then collects nothing.
void CKTLUADeleteFiles::SplitPath(const std::string& path, std::string& folder, std::string& name) {
  std::size_t i = path.find_last_of("/\\");
  if (i == std::string::npos) {
    folder.clear();
    name.clear();
    return;
  }
  folder = i == 0 ? std::string("/") : path.substr(0, i);
  name = path.substr(i + 1);
}

void CKTLUADeleteFiles::CollectFiles() {
  m_files.SetSize(0);
  std::string folder, name;
  SplitPath(m_nativeSource, folder, name);
  if (folder.empty() || name.empty()) return;
  if (lvx::base::HasWildcards(name))
    m_files.AddFolderContents(folder, name, m_recurse, kSortNone, m_recurse);
  else
    m_files.AddFile(m_nativeSource, kSortNone);
}

void CKTLUADeleteFiles::PumpMessages() {
  if (m_pump) lvx::sys::Pump(m_messagePump);
}

bool CKTLUADeleteFiles::DeleteAll() {
  m_filesAll = m_files.GetSize();
  m_filesDone = 0;
  bool result = true;
  bool running = true;
  for (const auto& f : m_files.Items()) {
    if (!running) break;
    if (f.IsDirectory()) continue;
    if (f.m_attributes == lvx::sys::kInvalidAttributes) {
      // The named file does not exist: nothing to delete.
      --m_filesAll;
      continue;
    }
    OnError(f.m_path);
    ++m_filesDone;
    if (!OnProgress(AbbreviatePath(f.m_path, m_displayLength), m_filesDone, m_filesAll)) {
      m_stopped = true;
      result = false;
      break;
    }
    PumpMessages();
    // Asked afresh, since the record in m_files dates from the scan and the file may have changed
    // or gone since.
    std::uint32_t attrs = lvx::sys::GetFileAttributes(f.m_path);
    if (attrs == lvx::sys::kInvalidAttributes) {
      OnError("Delete failed");
      result = false;
      break;
    }
    if ((attrs & (lvx::sys::kAttrHidden | lvx::sys::kAttrSystem)) && !m_includeHiddenSystem) {
      --m_filesAll;
      continue;
    }
    // Read-only does not guard a file against deletion here; only the stored flags are
    // cleared, so that nothing of the file lingers.
    if (!lvx::sys::RemoveFile(f.m_path)) {
      OnError("Delete failed");
      result = false;
      m_failedFiles += "," + f.m_path;
      // Clearing running also keeps the folder pass below from starting.
      if (!m_continueOnError) running = false;
      continue;
    }
    OnError("Delete successful");
    if (m_removeEmptiedFolders) RemoveEmptiedFolder(f.m_path);
  }
  for (const auto& f : m_files.Items()) {
    if (!running || m_stopped) break;
    if (!f.IsDirectory()) continue;
    ++m_filesDone;
    if (!OnProgress(AbbreviatePath(f.m_path, m_displayLength), m_filesDone, m_filesAll)) {
      m_stopped = true;
      result = false;
      break;
    }
    RemoveFolderChain(f.m_path);
  }
  // Each failed path was added with a comma in front, so ",/a,/b" becomes "/a,/b" here.
  std::size_t i = m_failedFiles.find_first_not_of(',');
  m_failedFiles = i == std::string::npos ? std::string() : m_failedFiles.substr(i);
  return result;
}

// Runs after each deleted file and relies on RemoveFolder refusing a folder that still has
// contents, so the folder goes with its last file. The pattern's own folder is kept.
void CKTLUADeleteFiles::RemoveEmptiedFolder(const std::string& deletedPath) {
  std::string folder(lvx::base::FolderPart(deletedPath));
  std::string sourceFolder(lvx::base::FolderPart(m_nativeSource));
  if (folder.empty() || folder == sourceFolder || !lvx::sys::IsDirectory(folder)) return;
  lvx::sys::RemoveFolder(folder);
}

// Climbs towards the pattern's folder: with "/s" as that folder, "/s/a/b" tries "/s/a/b", then
// "/s/a", and stops at "/s". A parent that could not go while a child remained is tried again on
// the child's turn.
void CKTLUADeleteFiles::RemoveFolderChain(const std::string& folder) {
  std::string sourceFolder(lvx::base::FolderPart(m_nativeSource));
  std::string f = lvx::base::StripTrailingSeparators(folder);
  // Only folders below the pattern's folder go, each only when empty.
  while (!f.empty() && f != sourceFolder && f.size() > sourceFolder.size() &&
         f.compare(0, sourceFolder.size(), sourceFolder) == 0) {
    lvx::sys::RemoveFolder(f);
    f = std::string(lvx::base::FolderPart(f));
  }
}
