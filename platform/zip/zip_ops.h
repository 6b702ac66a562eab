#pragma once

// The long zip operations: extracting entries into a folder and adding files to an archive.
// Both run on the calling thread and report progress through a callback that can stop them.
// Only one runs at a time per thread: a call made from inside another one's progress
// callback is refused with the busy code.

#include <functional>
#include <string>
#include <vector>

#include "platform/zip/zip_codes.h"

namespace lvx::zip {

// Progress: a status text (the entry or file being handled), a percentage and whether it is
// the progress of the current item (minor) or of the whole operation. Answer false to stop.
using ProgressFn = std::function<bool(const std::string& text, int percent, bool minor)>;

struct ExtractRequest {
  std::string archivePath;         // native path
  std::vector<std::string> items;  // entry names or masks ("*.*", "docs\*.txt"), quotes allowed
  std::string destination;         // native path of an existing folder
  bool recurse = false;            // masks also select entries in the archive's folders
  bool useFolderNames = true;      // recreate the entries' folders below the destination
  bool update = false;             // replace an existing file only when the entry is newer
  bool overwrite = false;          // existing files may be replaced (without it they stay)
  std::string password;            // empty: none
};

// Extracts the selected entries. Entry names that would land outside the destination
// (absolute names, drive letters, "..") and symbolic-link entries make the whole extraction
// fail with kUnzipBadStructure before anything is written; nothing is written through a
// symbolic link met inside the destination. Each file is written to a temporary file beside
// it and renamed into place when complete, so a replaced file is never lost half-way.
// Returns 0 or an unzip code (kUnzipNothingToDo when no entry was selected, kUnzipCancelled
// when progress asked to stop, kUnzipBusy when called from inside another operation).
int ExtractToFolder(const ExtractRequest& request, const ProgressFn& progress);

struct AddRequest {
  std::string archivePath;          // native path; created when missing
  std::vector<std::string> items;   // files, folders or masks, Windows or native form
  bool includeFolderNames = false;  // store folder paths and folder entries
  bool recurse = false;             // masks and folders also take files from sub-folders
  int level = 5;                    // 0 stores, 1..9 deflate; clamped
  std::string password;             // empty: no encryption
};

// Adds the files to the archive (an entry of the same name is replaced). The archive is
// rewritten through a temporary file and renamed into place only when complete; a failure or
// a stop leaves it as it was. Returns 0 or a zip code (kZipFileNotFound when a named file is
// missing, kZipNothingToDo when nothing matched, kZipInterrupted when progress asked to stop,
// kZipBusy when called from inside another operation).
int AddToArchive(const AddRequest& request, const ProgressFn& progress);

// Marks the calling thread busy with a zip operation for the scope's life; entered() is false
// when another operation already runs on the thread.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  bool entered() const { return m_entered; }

 private:
  bool m_entered;
};

}  // namespace lvx::zip
