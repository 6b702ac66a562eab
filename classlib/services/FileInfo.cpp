/*
 * Turns file system entries into CFileInfo records and gathers them in arrays by recursive scans.
 * A scan reads and sorts one folder's entries in full, then passes each accepted entry through
 * AddRecord to InsertSorted, which places it by the sort key. AddFolderContents and FindFiles
 * handle sub-folders in a first pass and files in a second, while FindFolders needs one pass. The
 * abort flag and the counter are shared by all levels of a scan, and each level returns its own
 * count for its caller to add up.
 */
#include "classlib/services/FileInfo.h"

#include <algorithm>

#include "classlib/foundation/text/StringUtilities.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/pump.h"

namespace {

// A folder that names no place: empty (it would list the root or the current folder) or one that
// names no file (holding a zero byte, the file system would read up to it, so every sub-folder's
// path would name the same folder again and a walk would never end).
bool NoFolder(const std::string& folder) { return folder.empty() || lvx::base::NamesNoFile(folder); }

// Gives exactly one form to join names to: "/home/u" becomes "/home/u/", and the root stays "/"
// whether or not the stripping leaves its slash.
std::string FolderPrefix(const std::string& folder) {
  std::string p = lvx::base::StripTrailingSeparators(folder);
  if (p.empty() || p.back() != '/') p.push_back('/');
  return p;
}

// A folder's entries in the order scripts expect: folded names, then bytes.
std::vector<lvx::sys::FileEntry> ListSorted(const std::string& folder) {
  std::vector<lvx::sys::FileEntry> entries;
  lvx::sys::ListFolder(folder, entries);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    int c = lvx::base::CompareNoCase(a.name, b.name);
    // Names that differ only in letter case are ordered by their bytes, so their order does not
    // depend on how the folder was read.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return entries;
}

bool Aborted(const std::atomic<bool>* abort) { return abort && abort->load(); }

// One record for a listed entry, inserted and counted.
void AddRecord(CFileInfoArray& array, const lvx::sys::FileEntry& e, const std::string& prefix, int sortKey,
               int& count, std::atomic<int>* counter) {
  CFileInfo info;
  info.SetFromEntry(e, prefix, 0);
  array.InsertSorted(info, sortKey);
  // `count` belongs to one level of the scan, while `counter` runs on across all levels and can be
  // watched from another thread.
  ++count;
  if (counter) ++*counter;
}

}  // namespace

// Joins folder and name as they stand. m_checksum and m_crc are left alone, so a reused record
// keeps its earlier values.
void CFileInfo::SetFromEntry(const lvx::sys::FileEntry& e, const std::string& folder, std::uint32_t userData) {
  m_path = folder + e.name;
  m_attributes = e.attributes;
  m_size = e.size;
  m_creationTime = e.creationTime;
  m_accessTime = e.accessTime;
  m_writeTime = e.writeTime;
  m_userData = userData;
  m_spare = 0;
}

void CFileInfo::SetFromPath(const std::string& path, std::uint32_t userData) {
  auto e = lvx::sys::GetFileEntry(path);
  if (!e) return;
  std::string folder(lvx::base::FolderPart(path));
  // An empty folder part gets no slash, which would turn the relative "a.txt" into "/a.txt".
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  SetFromEntry(*e, folder, userData);
}

std::string CFileInfo::GetFileTitle() const {
  std::string name(lvx::base::NamePart(m_path));
  std::size_t dot = name.find_last_of('.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot in first place is part of the
  // name, so ".profile" stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool GetFileStatus(const std::string& path, CFileStatus& status) {
  status = CFileStatus{};
  auto e = lvx::sys::GetFileEntry(path);
  if (!e) return false;
  status.m_szFullName = path;
  // The field has eight bits and takes only the low seven: 0x90 becomes 0x10.
  status.m_attribute = static_cast<std::uint8_t>(e->attributes & 0x7F);
  status.m_size = e->size;
  status.m_mtime = e->writeTime;
  status.m_ctime = e->creationTime ? e->creationTime : e->writeTime;
  status.m_atime = e->accessTime ? e->accessTime : e->writeTime;
  return true;
}

bool CompareStringLess(const std::string& a, const std::string& b) { return a < b; }

// Finds the place by a linear search from the front, which relies on the array already being
// ordered by the same key. A record goes before its equals: adding size 20 to 10, 20, 20 in
// ascending order answers index 1. An unlisted key appends. A later insertion can shift the
// answered index.
int CFileInfoArray::InsertSorted(const CFileInfo& info, int key) {
  auto at = m_items.end();
  auto find = [&](auto pred) { return std::find_if(m_items.begin(), m_items.end(), pred); };
  switch (key) {
    case kSortSizeAscending: at = find([&](const CFileInfo& x) { return x.m_size >= info.m_size; }); break;
    case kSortSizeDescending: at = find([&](const CFileInfo& x) { return x.m_size <= info.m_size; }); break;
    case kSortPathAscending: at = find([&](const CFileInfo& x) { return x.m_path >= info.m_path; }); break;
    case kSortPathDescending: at = find([&](const CFileInfo& x) { return x.m_path <= info.m_path; }); break;
    default: break;
  }
  return static_cast<int>(m_items.insert(at, info) - m_items.begin());
}

void CFileInfoArray::PumpMessages() {
  if (!m_noPump) lvx::sys::Pump(m_pump);
}

int CFileInfoArray::AddFolderContents(const std::string& folder, const std::string& mask, bool recurse, int sortKey,
                                      bool includeFolders, const std::atomic<bool>* abort,
                                      std::atomic<int>* counter) {
  if (NoFolder(folder)) return 0;
  std::string prefix = FolderPrefix(folder);
  std::vector<lvx::sys::FileEntry> entries = ListSorted(prefix);
  int count = 0;
  for (const auto& e : entries) {
    PumpMessages();
    if (e.IsDirectory()) {
      if (includeFolders) {
        AddRecord(*this, e, prefix, sortKey, count, counter);
      }
      // The nested call has already raised `counter` for its records, so only its return value is
      // added here.
      if (recurse)
        count += AddFolderContents(prefix + e.name, mask, recurse, sortKey, includeFolders, abort, counter);
    }
    // Tested for file entries too, so an abort seen in this pass returns before any of this
    // folder's own files is recorded.
    if (Aborted(abort)) return count;
  }
  for (const auto& e : entries) {
    if (e.IsDirectory() || !lvx::base::MatchFileMask(mask, e.name)) continue;
    AddRecord(*this, e, prefix, sortKey, count, counter);
    if (Aborted(abort)) break;
  }
  return count;
}

int CFileInfoArray::AddFile(const std::string& path, int sortKey) {
  CFileInfo info;
  info.SetFromPath(path, 0);
  // A missing path still takes a slot: its size of 0 puts it at index 0 under kSortSizeAscending.
  return InsertSorted(info, sortKey);
}

// m_stop is a member so that a FALSE answer deep in the tree also ends the loops of the folders
// above. It is not cleared on entry, so a new search should start with it false.
int CKTLUAFileInfoArray::FindFiles(const std::string& folder, const std::string& mask, bool recurse, int sortKey,
                                   bool includeFolders, const std::atomic<bool>* abort, std::atomic<int>* counter) {
  if (NoFolder(folder)) return 0;
  std::string prefix = FolderPrefix(folder);
  std::vector<lvx::sys::FileEntry> entries = ListSorted(prefix);
  int count = 0;
  for (const auto& e : entries) {
    PumpMessages();
    if (e.IsDirectory()) {
      std::string path = prefix + e.name;
      m_stop = !OnFolderFound(path);
      if (includeFolders) {
        AddRecord(*this, e, prefix, sortKey, count, counter);
      }
      // A folder refused by OnFolderFound is not entered, though it has already been recorded when
      // includeFolders is set.
      if (recurse && !m_stop)
        count += FindFiles(path, mask, recurse, sortKey, includeFolders, abort, counter);
    }
    if (Aborted(abort)) return count;
    if (m_stop) break;
  }
  if (m_stop) return count;
  for (const auto& e : entries) {
    if (e.IsDirectory() || !lvx::base::MatchFileMask(mask, e.name)) continue;
    m_stop = !OnFileFound(prefix + e.name);
    // The file that drew the FALSE answer is still recorded; the loop ends after it.
    AddRecord(*this, e, prefix, sortKey, count, counter);
    if (Aborted(abort) || m_stop) break;
  }
  return count;
}

int CKTLUAFileInfoArray::FindFolders(const std::string& folder, const std::string& mask, bool recurse, int sortKey,
                                     bool passAlong, const std::atomic<bool>* abort, std::atomic<int>* counter) {
  if (NoFolder(folder)) return 0;
  std::string prefix = FolderPrefix(folder);
  std::vector<lvx::sys::FileEntry> entries = ListSorted(prefix);
  PumpMessages();
  int count = 0;
  // Local, unlike m_stop in FindFiles: a stop inside a sub-folder leaves the loop of its parent
  // running.
  bool stop = false;
  for (const auto& e : entries) {
    PumpMessages();
    if (!e.IsDirectory()) continue;
    std::string path = prefix + e.name;
    // Only the notification gets the shortened text; the record and the descent use the full path.
    stop = !OnFolderFound(AbbreviatePath(path, 47));
    if (WildcardMatch(e.name, mask)) {
      AddRecord(*this, e, prefix, sortKey, count, counter);
    }
    // Does not depend on the mask, so a matching folder below one that does not match is still
    // found.
    if (recurse && !stop) count += FindFolders(path, mask, recurse, sortKey, passAlong, abort, counter);
    if (Aborted(abort) || stop) break;
  }
  return count;
}
