#pragma once
// Directory entries and the arrays that fill themselves by scanning a folder tree. Paths are
// native ("/home/u/x/a.txt"); callers convert Windows-form input with lvx::base::NativePath.
// Scans never descend into a symbolic link to a folder: such a link is listed as a file.
// Each folder is listed in name order (folded case first, then bytes), the order scripts
// written for Windows see there.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/pump.h"

// One directory entry. Times are seconds since 1970 in 64 bits, 0 when unknown: dates before
// 1970 and after 2038 keep their real value.
struct CFileInfo {
  std::uint32_t m_userData = 0;
  std::string m_path;
  std::uint32_t m_attributes = lvx::sys::kInvalidAttributes;
  std::uint64_t m_size = 0;
  std::int64_t m_creationTime = 0;
  std::int64_t m_accessTime = 0;
  std::int64_t m_writeTime = 0;
  std::uint32_t m_checksum = 0;
  std::uint32_t m_crc = 0xFFFFFFFFu;
  std::uint64_t m_spare = 0;

  // From a listed entry; `folder` ends with "/" (or is empty).
  void SetFromEntry(const lvx::sys::FileEntry& entry, const std::string& folder, std::uint32_t userData);
  // From the path's own entry; unchanged when nothing exists there.
  void SetFromPath(const std::string& path, std::uint32_t userData);
  // The name without folder and extension.
  std::string GetFileTitle() const;
  bool IsDirectory() const {
    return m_attributes != lvx::sys::kInvalidAttributes && (m_attributes & lvx::sys::kAttrDirectory);
  }
};
using CKTLUAFileInfo = CFileInfo;

// The status of one file.
struct CFileStatus {
  std::int64_t m_ctime = 0;
  std::int64_t m_mtime = 0;
  std::int64_t m_atime = 0;
  std::uint64_t m_size = 0;
  std::uint8_t m_attribute = 0;
  std::string m_szFullName;
};
// TRUE when the path exists; a missing creation or access time takes the write time.
bool GetFileStatus(const std::string& path, CFileStatus& status);

// Sort keys of InsertSorted.
enum : int {
  kSortNone = 0,
  kSortSizeAscending = 2,
  kSortSizeDescending = 3,
  kSortPathAscending = 4,
  kSortPathDescending = 5,
};

class CFileInfoArray {
 public:
  virtual ~CFileInfoArray() = default;

  // Scans one folder (and, with `recurse`, its sub-folders: each sub-folder and everything below
  // it before the folder's own files). The mask filters files only. Answers the records added.
  int AddFolderContents(const std::string& folder, const std::string& mask, bool recurse, int sortKey,
                        bool includeFolders, const std::atomic<bool>* abort = nullptr,
                        std::atomic<int>* counter = nullptr);
  // One record for the path (the empty record when it does not exist); answers its index.
  int AddFile(const std::string& path, int sortKey);
  virtual int InsertSorted(const CFileInfo& info, int sortKey);
  // Pumps pending messages unless the no-pump flag is set.
  void PumpMessages();

  int GetSize() const { return static_cast<int>(m_items.size()); }
  void SetSize(int n) { m_items.resize(static_cast<std::size_t>(n)); }
  CFileInfo& operator[](int i) { return m_items[static_cast<std::size_t>(i)]; }
  const CFileInfo& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }
  const std::vector<CFileInfo>& Items() const { return m_items; }

  bool m_noPump = false;
  // The pump (handed down by the caller; empty: none).
  lvx::sys::MessagePump m_pump;

 protected:
  std::vector<CFileInfo> m_items;
};

// The scanner with notification slots that the script searches override.
class CKTLUAFileInfoArray : public CFileInfoArray {
 public:
  // Like AddFolderContents, reporting every sub-folder met to OnFolderFound and every matching
  // file to OnFileFound; a FALSE answer sets the stop flag, which ends every loop after its
  // current entry until a later notification answers TRUE.
  int FindFiles(const std::string& folder, const std::string& mask, bool recurse, int sortKey, bool includeFolders,
                const std::atomic<bool>* abort = nullptr, std::atomic<int>* counter = nullptr);
  // Collects the sub-folders whose names match the mask (WildcardMatch); with `recurse` it
  // descends into every sub-folder. OnFolderFound receives the path shortened to 47 characters;
  // its FALSE ends the loop of that folder only.
  int FindFolders(const std::string& folder, const std::string& mask, bool recurse, int sortKey, bool passAlong,
                  const std::atomic<bool>* abort = nullptr, std::atomic<int>* counter = nullptr);

  virtual bool OnFolderFound(const std::string& path) { return true; }
  virtual bool OnFileFound(const std::string& path) { return true; }

  bool m_stop = false;
};

// Byte-wise ordering of two texts.
bool CompareStringLess(const std::string& a, const std::string& b);
