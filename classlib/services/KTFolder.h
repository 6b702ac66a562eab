#pragma once
// Folders, drives, processes, renaming and work scheduled for the next start. Paths may be in
// Windows or native form.

#include <cstdint>
#include <string>
#include <vector>
#include "platform/sys/pump.h"

// Creates every missing folder of an absolute path (drive-letter, network or rooted native
// form); a relative path fails. The current folder is never changed.
bool CreateFolderPath(const std::string& path);

class CKTFolder {
 public:
  virtual ~CKTFolder() = default;
  bool Create(const std::string& path);
  bool Delete(const std::string& path);      // only an empty folder goes
  bool PathExists(const std::string& path);  // file or folder
  bool DoesExist(const std::string& path);   // a folder
  bool SetCurrent(const std::string& path);
  std::string GetCurrent();
};

// 0 and the byte count, or 1 (count 0).
int GetDriveFreeBytes(const std::string& rootPath, std::uint64_t* bytes);
int GetDriveTotalBytes(const std::string& rootPath, std::uint64_t* bytes);
// Whole megabytes, ".", the first decimal (truncated): 1572864 gives "1.5".
std::string FormatMegabytes(std::uint64_t bytes);

// Window modes of RunProcessAndWait: 0 normal, 1 minimized, 2 maximized, 3 hidden.
// Starts the program with the arguments (one text, split by the Windows rules) in the working
// folder (empty: the current one); nothing is cut from the arguments. With `wait`, waits while
// pumping messages and stores the exit code. Answers 0 or the Windows error number.
std::uint32_t RunProcessAndWait(int* processId, const std::string& program, const std::string& arguments,
                                const std::string& workingFolder, bool wait, int windowMode,
                                std::uint32_t* exitCode, const lvx::sys::MessagePump& pump = {});

bool FileExists(const std::string& path);  // exists and is not a folder

// Results of RenamePath.
enum RenameResult { kRenameDone = 0, kRenameAccessDenied = 1, kRenameMissing = 2, kRenameInvalidName = 3,
                    kRenameExists = 4, kRenameOther = 99 };
// Renames a file or folder. Two spellings of one file (a name in other letter case on a
// case-insensitive file system) are done at once; on a case-sensitive file system a name in
// other letter case is a real rename.
int RenamePath(const std::string& oldPath, const std::string& newPath);

// Work for the next start of the runtime: the list lives in the registry store and is carried
// out by RunPendingRebootOperations, which the runtime calls at start-up.
class CKTReboot {
 public:
  enum { kRunOnceWritten = 0, kRunOnceKeyFailed = 1, kRunOnceValueFailed = 2 };
  virtual ~CKTReboot() = default;
  int RunOnReboot(const std::string& program, const std::string& arguments);
  bool MoveOnReboot(const std::string& source, const std::string& destination);
  bool DeleteOnReboot(const std::string& path);
  static std::string GetShortPath(const std::string& path);  // no short names here: the path itself
  static std::string GetWindowsFolder();
};

// Registry places of the scheduled work.
extern const char* const kPendingOperationsKey;    // local machine
extern const char* const kPendingOperationsValue;  // multi-string: source, destination pairs
extern const char* const kRunOnceKey;              // local machine

// Carries out the scheduled moves and deletions in order, then starts the RunOnce programs,
// removing each entry as it is handled. Answers the number of entries that failed.
int RunPendingRebootOperations();
