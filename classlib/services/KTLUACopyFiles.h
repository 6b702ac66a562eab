#pragma once
// Copies or moves one file or the files a wildcard pattern matches (optionally through
// sub-folders) into a destination folder, or onto one destination file name.
//
// Each file is written under a temporary name in the destination's folder and renamed over the
// destination only when complete: an existing destination is never removed before its
// replacement is whole, and a failed or stopped copy leaves it as it was. A source is never
// copied onto itself (same device and inode, whatever the spelling). A stop from OnProgress
// ends the whole run at once; files not reached stay untouched. Symbolic links are recreated,
// not followed.

#include <cstdint>
#include <string>

#include "classlib/services/FileInfo.h"

class CKTLUACopyFiles {
 public:
  enum Result { kDone = 0, kInvalidSource = 1, kInvalidDestination = 2, kNoSource = 3, kNoDestinationFolder = 4,
                kFailed = 5 };

  virtual ~CKTLUACopyFiles() = default;

  int Run();

  // Receives every status and failure text of the run.
  virtual void OnError(const std::string& text) {}
  // Called for every block of at most 8192 bytes before it is written; FALSE stops the run.
  virtual bool OnProgress(const std::string& source, const std::string& destination, std::uint64_t copiedAll,
                          std::uint64_t totalAll, std::uint64_t copiedThis, std::uint64_t sizeThis) {
    return true;
  }

  std::string m_source;       // path or pattern, Windows or native form
  std::string m_destination;  // folder (trailing separator optional) or file path
  bool m_recurse = false;
  bool m_overwrite = false;
  bool m_move = false;
  bool m_continueOnError = false;
  bool m_includeHiddenSystem = true;
  std::string m_failedFiles;
  CFileInfoArray m_files;
  // Keeps the windows alive between runs of a copy (handed down by the caller; empty: none).
  lvx::sys::MessagePump m_pump;
  bool m_destinationIsFile = false;
  std::uint64_t m_bytesAll = 0;
  std::uint64_t m_bytesCopiedAll = 0;
  std::uint64_t m_bytesCopiedThis = 0;
  std::uint64_t m_sizeThis = 0;
  bool m_stopped = false;  // OnProgress answered FALSE

  bool ValidateSource();
  bool CheckDestination(bool& destinationIsFile);
  bool ValidateDestination(bool destinationIsFile);
  void CollectSourceFiles();
  int CountFiles() const;
  bool CopyAll();
  bool CopyOrMoveOne(const std::string& source, const std::string& destination);
  // The same, trusting the record of a scan made just before for the source's attributes.
  bool CopyOrMoveOne(const std::string& source, const std::string& destination, const CFileInfo* listed);
  bool CopyOneFile(const std::string& source, const std::string& destination);
  bool EnsureDestinationFolder(const std::string& destinationFile);
  static std::string RelativePath(const std::string& path, const std::string& baseFolder);
  void RemoveEmptiedSourceFolder(const std::string& movedPath);
  static std::uint64_t GetFileSize(const std::string& path);

 private:
  std::string m_nativeSource;       // the source in native form
  std::string m_nativeDestination;  // the destination in native form, without trailing "/"
  bool m_destinationEndsInSeparator = false;
  bool m_currentIsLink = false;       // the file being copied is a symbolic link
  bool m_currentHasFlags = true;      // it may carry stored attributes
  std::string m_lastFolderMade;       // the destination folder last found or made
};
