/*
 * Puts one file in place through a run of checks that each end with their own result code,
 * followed by an optional backup and the copy. Install turns both paths into native form, makes
 * the destination folder, lets DecideOverwrite settle an existing destination, and leaves the
 * copying to CInstallFileCopy, which sends progress back to this object. The paths must be set
 * before Install, while the prompt texts matter only in the modes that ask.
 */
#include "classlib/services/KTInstallFile.h"

#include <cstdio>
#include <iostream>

#include "classlib/foundation/text/StringUtilities.h"
#include "classlib/services/KTFolder.h"
#include "classlib/services/KTGetFileVersionInfo.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/registry_store.h"

const char* const kSharedDllsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

void CKTInstallFile::SetParameters(const std::string& source, const std::string& destination, int overwriteMode,
                                   bool backup, bool sharedDll) {
  m_source = source;
  m_destination = destination;
  m_overwriteMode = overwriteMode;
  m_backup = backup;
  m_sharedDll = sharedDll;
}

void CKTInstallFile::SetMessages(const std::string& caption, const std::string& question,
                                 const std::string& sameFileText, const std::string& newerFileText) {
  m_caption = caption;
  m_question = question;
  m_sameFileText = sameFileText;
  m_newerFileText = newerFileText;
}

bool CKTInstallFile::IsSystemProtected(const std::string& path) {
  static const char* const kProtected[] = {"/usr/", "/etc/", "/bin/", "/sbin/", "/lib", "/boot/", "/proc/",
                                           "/sys/", "/dev/"};
  std::string p = lvx::base::NativePath(path);
  // Must come before the loop, whose "/usr/" prefix would match it too.
  if (p.rfind("/usr/local/", 0) == 0) return false;
  for (const char* prefix : kProtected)
    if (p.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string CKTInstallFile::MakeBackupName(const std::string& fileName, const std::string& folder) {
  std::string prefix = lvx::base::StripTrailingSeparators(folder) + "/";
  std::string candidate = fileName + ".bak";
  // Tries a.dll.bak, then a.dll.bak1, a.dll.bak2 and so on. After 2000 tries the name returned may
  // still be taken, so Install tests it again.
  for (int i = 1; lvx::sys::PathExists(prefix + candidate) && i <= 2000; ++i)
    candidate = fileName + ".bak" + std::to_string(i);
  return candidate;
}

bool CKTInstallFile::AddSharedDllReference(const std::string& path) {
  auto& store = lvx::sys::RegistryStore::Default();
  // The emulated store has no setup program that made the key: it is made on first use.
  if (!store.Begin()) return false;
  std::uint32_t count = 0;
  // A path not counted yet starts at 0 and is stored as 1; reading and writing share one
  // transaction, so a failed write is rolled back.
  if (auto v = store.GetValue(lvx::sys::kLocalMachine, kSharedDllsKey, path)) count = lvx::sys::DwordFromValue(*v);
  bool ok = store.SetValue(lvx::sys::kLocalMachine, kSharedDllsKey, path, lvx::sys::MakeDwordValue(count + 1));
  if (!ok) {
    store.Rollback();
    return false;
  }
  return store.Commit();
}

bool CKTInstallFile::DecideOverwrite(const std::string& source, const std::string& destination) {
  bool undecided = true;
  bool newer = false;
  CKTGetFileVersionInfo versions;
  auto decide = [&](const std::string& a, const std::string& b) {
    // The first pair that differs decides: file versions count only when the product versions are
    // equal or one is missing.
    if (a.empty() || b.empty() || !undecided) return;
    int c = CompareVersionStrings(a, b);
    if (c != 0) {
      undecided = false;
      newer = c > 0;
    }
  };
  decide(versions.GetProductVersion(source), versions.GetProductVersion(destination));
  decide(versions.GetFileVersion(source), versions.GetFileVersion(destination));
  if (undecided) {
    // Dates only set `newer`; `undecided` stays true, so mode 0 replaces a file of equal version
    // whatever its date, while mode 1 needs a later source.
    CFileStatus s, d;
    GetFileStatus(source, s);
    GetFileStatus(destination, d);
    newer = s.m_mtime > d.m_mtime + 1;  // one second later still counts as equal
  }
  if (IsSystemProtected(destination)) return false;
  auto ask = [&](const std::string& first) {
    return AskYesNo(m_askYesNo, m_caption, first + "\n\n" + m_question + "\n\n" + destination);
  };
  switch (m_overwriteMode) {
    case 0: return undecided || newer;
    case 1: return newer;
    case 2: return true;
    case 4: return ask(m_sameFileText);
    case 5:
      // Mode 5 asks only when the source is not newer; the callback has the last word.
      if (!newer && !ask(m_newerFileText)) return false;
      return OnFileCallback(source, destination);
    case 6: return OnFileCallback(source, destination);
    default: return false;
  }
}

int CKTInstallFile::Install() {
  m_stopped = false;
  if (lvx::base::FolderPart(m_source).empty()) return kNoSourceFolder;
  std::string source = lvx::base::NativePath(m_source);
  if (!lvx::sys::PathExists(source)) return kNoSource;
  std::string destination = lvx::base::NativePath(m_destination);
  std::string destFolder = lvx::base::StripTrailingSeparators(std::string(lvx::base::FolderPart(destination)));
  // The copy refuses a destination whose folder is missing, so it is made first.
  if (!destFolder.empty() && !lvx::sys::IsDirectory(destFolder + "/") && !CreateFolderPath(destFolder))
    return kFolderFailed;
  if (source == destination || lvx::base::IsSameFile(source, destination)) return kSameFile;
  bool exists = lvx::sys::PathExists(destination);
  if (exists) {
    if (!DecideOverwrite(source, destination)) return kSkipped;
    // Given a folder as destination, the copy would put the file inside it, so this is refused
    // here.
    if (lvx::sys::IsDirectory(destination)) return kOldNotDeletable;
    if (m_backup) {
      std::string backup = destFolder + "/" +
                           MakeBackupName(std::string(lvx::base::NamePart(destination)), destFolder);
      // Without an owner the backup reports no progress to the caller and cannot be stopped
      // through OnProgress.
      CInstallFileCopy copy(nullptr);
      copy.m_source = destination;
      copy.m_destination = backup;
      copy.m_overwrite = false;
      copy.m_pump = m_pump;
      if (lvx::sys::PathExists(backup) || copy.Run() != CKTLUACopyFiles::kDone) return kBackupFailed;
    }
  }
  CInstallFileCopy copy(this);
  copy.m_source = source;
  copy.m_destination = destination;
  copy.m_overwrite = true;
  // Otherwise the copy would skip a hidden source and still report success.
  copy.m_includeHiddenSystem = true;
  copy.m_pump = m_pump;
  int r = copy.Run();
  // A stop also ends as kCopyFailed; this flag tells the two apart.
  m_stopped = copy.m_stopped;
  if (r != CKTLUACopyFiles::kDone) return kCopyFailed;
  if (m_sharedDll) AddSharedDllReference(destination);
  return kInstalled;
}
