#pragma once
// Installs one file the way a setup program does: creates the destination folder, decides by
// versions and dates whether an existing file may be replaced (or asks), keeps system files
// alone, optionally backs up the file it replaces, copies with progress and optionally counts
// the file in the shared-library reference counts.
//
// The new file is written under a temporary name and renamed over the old one only when it is
// complete: a failed or stopped install leaves the old destination in place.

#include <cstdint>
#include <functional>
#include <string>

#include "classlib/services/KTLUACopyFiles.h"
#include "classlib/services/YesNoPrompt.h"

class CKTInstallFile {
 public:
  enum Result { kInstalled = 0, kNoSource = 1, kFolderFailed = 2, kNoSourceFolder = 3, kOldNotDeletable = 4,
                kCopyFailed = 5, kBackupFailed = 6, kSameFile = 7, kSkipped = -1 };

  virtual ~CKTInstallFile() = default;

  void SetParameters(const std::string& source, const std::string& destination, int overwriteMode, bool backup,
                     bool sharedDll);
  void SetMessages(const std::string& caption, const std::string& question, const std::string& sameFileText,
                   const std::string& newerFileText);
  int Install();

  virtual bool OnProgress(const std::string& source, const std::string& destination, std::uint64_t copied,
                          std::uint64_t all) {
    return true;
  }
  virtual bool OnFileCallback(const std::string& source, const std::string& destination) { return true; }

  // System folders (/usr, /etc, /bin, ... but not /usr/local) are never replaced.
  static bool IsSystemProtected(const std::string& path);
  static std::string MakeBackupName(const std::string& fileName, const std::string& folder);
  static bool AddSharedDllReference(const std::string& path);

  std::string m_source;
  std::string m_destination;
  int m_overwriteMode = 0;
  bool m_backup = false;
  bool m_sharedDll = false;
  std::string m_caption = "Notice";
  std::string m_question = "Do you want to overwrite the following file?";
  std::string m_sameFileText =
      "The application would like to install a file, however a file with the same name already exists on your "
      "system.";
  std::string m_newerFileText =
      "The application would like to install a file, however a NEWER file with the same name already exists on "
      "your system.";
  bool m_stopped = false;  // the progress slot answered FALSE
  // The question whether to replace a file, and the pump of the copy (both handed down by the
  // caller; empty: see YesNoPrompt.h, no pumping).
  YesNoPrompt m_askYesNo;
  lvx::sys::MessagePump m_pump;

 private:
  bool DecideOverwrite(const std::string& source, const std::string& destination);
};

class CInstallFileCopy : public CKTLUACopyFiles {
 public:
  explicit CInstallFileCopy(CKTInstallFile* owner) : m_owner(owner) {}
  bool OnProgress(const std::string& source, const std::string& destination, std::uint64_t copiedAll,
                  std::uint64_t totalAll, std::uint64_t copiedThis, std::uint64_t sizeThis) override {
    return m_owner ? m_owner->OnProgress(source, destination, copiedAll, totalAll) : true;
  }
  CKTInstallFile* m_owner = nullptr;
};

extern const char* const kSharedDllsKey;  // local machine
