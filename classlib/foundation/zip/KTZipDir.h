#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/foundation/zip/KTZipEntryInfo.h"

// The listing of an archive's entries that match an item pattern, in archive order.
class CKTZipDir {
 public:
  CKTZipDir() = default;
  virtual ~CKTZipDir() = default;
  CKTZipDir(const CKTZipDir&) = delete;
  CKTZipDir& operator=(const CKTZipDir&) = delete;

  // Drops the current entries, then lists the entries of archivePath that fileSpec selects
  // (an entry name or a mask such as "*.*"; with recurse, also in the archive's folders).
  // Returns 0, or the zip layer's code when the archive cannot be read. An entry whose
  // information cannot be read is left out; a pattern that matches nothing gives 0
  // and an empty listing.
  int ReadDirectory(const std::string& archivePath, std::string_view fileSpec, bool recurse);

  // The first entry whose stored name equals name without regard to case, or null.
  CKTZipEntryInfo* FindEntry(std::string_view name) const;

  const std::vector<std::unique_ptr<CKTZipEntryInfo>>& GetEntries() const { return m_entries; }
  std::size_t GetCount() const { return m_entries.size(); }
  void DeleteAll() { m_entries.clear(); }

 private:
  std::vector<std::unique_ptr<CKTZipEntryInfo>> m_entries;
};
