/*
 * Copies or moves a single file, or the files that match a wildcard, to a file or folder, with
 * progress reports and a way to stop. Run checks the source, then the destination, then gathers
 * the file list. CopyAll passes files to CopyOrMoveOne, which decides whether to skip, refuse or
 * copy, and CopyOneFile moves the bytes. The checks also store the native paths that later steps
 * use, so their order matters. Byte counters and the flags of the current file are members shared
 * by these steps. OnError receives plain progress messages as well as failures.
 */
#include "classlib/services/KTLUACopyFiles.h"

#include <algorithm>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/pump.h"

namespace {

// The unit of progress: one report and one message pump per block.
constexpr std::size_t kBlock = 8192;

bool HasBadChars(const std::string& s, const char* chars) { return s.find_first_of(chars) != std::string::npos; }

// Failed paths are each added with a comma in front, so ",/a/x,/a/y" becomes "/a/x,/a/y".
std::string TrimLeadingCommas(std::string s) {
  std::size_t i = s.find_first_not_of(',');
  return i == std::string::npos ? std::string() : s.substr(i);
}

}  // namespace

int CKTLUACopyFiles::Run() {
  OnError(m_move ? "Start moving files" : "Start copying files");
  int result = kDone;
  m_stopped = false;
  m_files.m_pump = m_pump;
  bool destIsFile = false;
  if (!ValidateSource()) {
    OnError("Invalid source");
    m_failedFiles = m_source;
    result = kInvalidSource;
  } else if (!CheckDestination(destIsFile)) {
    OnError("The destination directory doesn't exist");
    m_failedFiles = m_destination;
    result = kNoDestinationFolder;
  } else if (!ValidateDestination(destIsFile)) {
    OnError("Invalid destination");
    m_failedFiles = m_source;
    result = kInvalidDestination;
  } else {
    m_destinationIsFile = destIsFile;
    CollectSourceFiles();
    if (CountFiles() < 1) {
      OnError("The source file(s) doesn't exist");
      m_failedFiles = m_source;
      result = kNoSource;
    } else {
      result = CopyAll() ? kDone : kFailed;
    }
  }
  OnError(m_move ? "End moving files" : "End copying files");
  return result;
}

bool CKTLUACopyFiles::ValidateSource() {
  const std::string& s = m_source;
  // The comma operator drops whatever OnError returns, so each of these refusals answers false.
  if (s.empty()) return OnError("Source was empty"), false;
  if (s.size() < 4) return OnError("Source was less than 4 characters"), false;
  if (!lvx::base::HasDriveSpec(s)) return OnError("Source did not have drive specifier"), false;
  if (lvx::base::IsPathSeparator(s.back())) return OnError("Source ends with a slash"), false;
  // "/" is a separator here; the other characters stay refused as on Windows.
  if (HasBadChars(s, "\"<>|")) return OnError("Source contains invalid character"), false;
  if (lvx::base::NamesNoFile(s)) return OnError("Source contains invalid character"), false;
  std::string folder(lvx::base::FolderPart(s));
  // Only the folder is made native at first, so that a wildcard name stays as typed; a plain name
  // then goes through NativePath with the whole path.
  m_nativeSource = lvx::base::JoinPath(lvx::base::NativePath(folder), lvx::base::NamePart(s));
  if (!lvx::base::HasWildcards(lvx::base::NamePart(s))) m_nativeSource = lvx::base::NativePath(m_nativeSource);
  return true;
}

// Stores the native destination and finds out whether it names a file or a folder. With a
// separator at the end it must be an existing folder. An existing entry decides by its own kind. A
// missing name is taken as a new file if its parent folder exists: `out/new.txt` needs only `out`.
bool CKTLUACopyFiles::CheckDestination(bool& destinationIsFile) {
  destinationIsFile = false;
  if (m_destination.empty()) return false;
  m_destinationEndsInSeparator = lvx::base::IsPathSeparator(m_destination.back());
  m_nativeDestination = lvx::base::StripTrailingSeparators(lvx::base::NativePath(m_destination));
  if (m_destinationEndsInSeparator) return lvx::sys::IsDirectory(m_nativeDestination) ||
                                           lvx::sys::IsDirectory(m_nativeDestination + "/");
  if (auto e = lvx::sys::GetFileEntry(m_nativeDestination)) {
    // A link to a folder counts as the folder it names.
    destinationIsFile = !e->IsDirectory() && !lvx::sys::IsDirectory(m_nativeDestination + "/");
    return true;
  }
  std::string folder(lvx::base::FolderPart(m_nativeDestination));
  if (folder.empty() || !lvx::sys::IsDirectory(folder + "/")) return false;
  destinationIsFile = true;
  return true;
}

bool CKTLUACopyFiles::ValidateDestination(bool destinationIsFile) {
  const std::string& d = m_destination;
  if (d.empty()) return OnError("Destination was empty"), false;
  if (d.size() < 2) return OnError("Destination was less than 2 characters"), false;
  if (!lvx::base::HasDriveSpec(d)) return OnError("Destination did not have drive specifier"), false;
  if (HasBadChars(d, "*?<>|")) return OnError("Destination contains invalid character"), false;
  if (lvx::base::NamesNoFile(d)) return OnError("Destination contains invalid character"), false;
  // Many matches going to one file name would overwrite each other.
  if (lvx::base::HasWildcards(m_source) && destinationIsFile)
    return OnError("Source includes wildcards but destination has a file name at the end"), false;
  return true;
}

void CKTLUACopyFiles::CollectSourceFiles() {
  m_files.SetSize(0);
  std::string folder(lvx::base::FolderPart(m_nativeSource));
  std::string name(lvx::base::NamePart(m_nativeSource));
  if (folder.empty() || name.empty()) return;
  if (lvx::base::HasWildcards(name))
    m_files.AddFolderContents(folder, name, m_recurse, kSortNone, false);
  else
    m_files.AddFile(lvx::base::JoinPath(folder, name), kSortNone);
}

int CKTLUACopyFiles::CountFiles() const {
  // Counts by the same test that the loop in CopyAll uses, so a list of folders alone ends as
  // kNoSource.
  return static_cast<int>(std::count_if(m_files.Items().begin(), m_files.Items().end(), [](const CFileInfo& f) {
    return f.m_attributes != lvx::sys::kInvalidAttributes && !f.IsDirectory();
  }));
}

bool CKTLUACopyFiles::CopyAll() {
  std::string sourceFolder(lvx::base::FolderPart(m_nativeSource));
  bool result = true;
  if (m_destinationIsFile) {
    std::string source = m_nativeSource;
    OnError("Copying \"" + source + "\"");
    m_bytesAll = GetFileSize(source);
    result = CopyOrMoveOne(source, m_nativeDestination);
    OnError(result ? "Copy successful" : "Copy failed");
    if (!result) m_failedFiles += "," + source;
  } else {
    // The total is summed up before the first copy so that progress has its full size from the
    // start; CopyOrMoveOne takes skipped files out of it again.
    m_bytesAll = 0;
    for (const auto& f : m_files.Items())
      if (!f.IsDirectory()) m_bytesAll += f.m_size;
    for (const auto& f : m_files.Items()) {
      if (f.IsDirectory() || f.m_attributes == lvx::sys::kInvalidAttributes) continue;
      OnError("Copying \"" + f.m_path + "\"");
      std::string destination = m_nativeDestination + "/" + RelativePath(f.m_path, sourceFolder);
      bool ok = EnsureDestinationFolder(destination) && CopyOrMoveOne(f.m_path, destination, &f);
      if (ok) {
        OnError("Copy successful");
        continue;
      }
      OnError("Copy failed");
      result = false;
      m_failedFiles += "," + f.m_path;
      // A stop ends the run whatever continue-on-error says: the files not reached stay as
      // they are.
      if (m_stopped || !m_continueOnError) break;
    }
  }
  m_failedFiles = TrimLeadingCommas(m_failedFiles);
  return result;
}

// Gives the part of `path` below `base`, which keeps the subfolders of a recursive copy. With base
// "/a/src/", "/a/src/sub/x.txt" gives "sub/x.txt". "/a/srcx/y" comes back whole, because the
// character after the prefix is no separator.
std::string CKTLUACopyFiles::RelativePath(const std::string& path, const std::string& base) {
  if (path.empty() || base.empty()) return path;
  std::string prefix = lvx::base::StripTrailingSeparators(base);
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
      lvx::base::IsPathSeparator(path[prefix.size()])) {
    std::size_t i = prefix.size();
    while (i < path.size() && lvx::base::IsPathSeparator(path[i])) ++i;
    return path.substr(i);
  }
  return path;
}

bool CKTLUACopyFiles::EnsureDestinationFolder(const std::string& destinationFile) {
  std::string folder(lvx::base::FolderPart(destinationFile));
  if (folder.empty()) return false;
  if (folder == m_lastFolderMade) return true;  // the files of one folder come together
  if (!lvx::sys::IsDirectory(folder + "/") && !CreateFolderPath(folder)) return false;
  // Remembered only once the folder is known to exist, so a failed attempt is tried again for the
  // next file.
  m_lastFolderMade = folder;
  return true;
}

bool CKTLUACopyFiles::CopyOrMoveOne(const std::string& source, const std::string& destination) {
  return CopyOrMoveOne(source, destination, nullptr);
}

bool CKTLUACopyFiles::CopyOrMoveOne(const std::string& source, const std::string& destination,
                                    const CFileInfo* listed) {
  lvx::sys::FileEntry entry;
  // Listed files use the attributes and size found when the list was made, which saves a second
  // lookup; a single file is looked up now.
  if (listed) {
    entry.attributes = listed->m_attributes;
    entry.size = listed->m_size;
  } else if (auto e = lvx::sys::GetFileEntry(source)) {
    entry = *e;
  } else {
    return false;
  }
  std::uint32_t attrs = entry.attributes;
  // A skipped file counts as success and is not deleted in a move. Its size leaves the total; the
  // min keeps the unsigned total from wrapping below zero, so 5000 less 7000 gives 0.
  if ((attrs & (lvx::sys::kAttrHidden | lvx::sys::kAttrSystem)) && !m_includeHiddenSystem) {
    m_bytesAll -= std::min(m_bytesAll, entry.size);
    return true;
  }
  // Identity decides, not spelling. A link is recreated, not written through, so for a link
  // only the path itself counts.
  bool link = (attrs & lvx::sys::kAttrReparsePoint) != 0;
  m_currentIsLink = link;
  m_currentHasFlags = (attrs & (lvx::sys::kAttrSystem | lvx::sys::kAttrArchive | lvx::sys::kAttrTemporary |
                                lvx::sys::kAttrHidden)) != 0;
  bool destinationExists = lvx::sys::PathExists(destination);
  // A file that is its own destination fails, while an existing destination without overwrite,
  // further down, is only skipped.
  if (source == destination ||
      (!link && destinationExists && lvx::base::IsSameFile(source, destination))) {
    m_bytesAll -= std::min(m_bytesAll, entry.size);
    return false;
  }
  if (destinationExists) {
    if (!m_overwrite) {
      m_bytesAll -= std::min(m_bytesAll, entry.size);
      return true;
    }
    if (lvx::sys::IsDirectory(destination)) {  // a file never replaces a folder
      m_bytesAll -= std::min(m_bytesAll, entry.size);
      return false;
    }
  }
  m_sizeThis = entry.size;
  if (!CopyOneFile(source, destination)) return false;
  if (m_move) {
    // Reached only after the copy was committed, so a failed copy leaves the source in place.
    if (!lvx::sys::RemoveFile(source)) {
      OnError("Failed to delete file after copy");
      return false;
    }
    RemoveEmptiedSourceFolder(source);
  }
  return true;
}

bool CKTLUACopyFiles::CopyOneFile(const std::string& source, const std::string& destination) {
  m_bytesCopiedThis = 0;
  if (m_currentIsLink) {
    // A link has no bytes to count, so it gets one report with zero sizes, which is also the only
    // chance to stop before it is made.
    bool go = OnProgress(source, destination, m_bytesCopiedAll, m_bytesAll, 0, 0);
    if (!go) {
      m_stopped = true;
      return false;
    }
    return lvx::sys::CopySymlink(source, destination);
  }
  lvx::sys::InputFile in;
  if (!in.Open(source)) return false;
  lvx::sys::AtomicFileWriter out;
  // Nothing appears under the destination name before Commit at the end; each earlier return
  // leaves the old file as it was.
  if (!out.Open(destination, in.Mode())) {
    OnProgress(source, destination, m_bytesCopiedAll, m_bytesAll, m_bytesCopiedThis, m_sizeThis);
    lvx::sys::Pump(m_pump);
    return false;
  }
  auto report = [&](std::size_t n) {
    // Counted before the bytes are written, so the callback sees the block that is about to go out
    // as already copied.
    m_bytesCopiedAll += n;
    m_bytesCopiedThis += n;
    if (OnProgress(source, destination, m_bytesCopiedAll, m_bytesAll, m_bytesCopiedThis, m_sizeThis)) return true;
    m_stopped = true;
    return false;
  };
  // The size seen at the start is copied block by block: each block of up to 8192 bytes is
  // reported before it is written, then pending messages are pumped, so that the status window's
  // Cancel and the timers stay alive during a long copy. The kernel moves the bytes (no copy
  // through a buffer of ours).
  while (m_bytesCopiedThis < m_sizeThis) {
    // A file of 20000 bytes goes in blocks of 8192, 8192 and 3616.
    const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(m_sizeThis - m_bytesCopiedThis, kBlock));
    if (!report(block)) return false;
    lvx::sys::Pump(m_pump);
    std::size_t copied = 0;
    // CopyTo may move fewer bytes than asked, so the block is finished in steps.
    while (copied < block) {
      long long n = in.CopyTo(out, block - copied);
      if (n <= 0) return false;  // an error, or the file shrank under us
      copied += static_cast<std::size_t>(n);
    }
  }
  // A reader of whole blocks learns of the end by a short block; after a whole last block (or
  // for an empty file) it reads once more, and what it finds there is copied too.
  if (m_sizeThis % kBlock == 0) {
    // For a file of 16384 bytes that has not grown, this reads nothing, reports 0 more bytes and
    // ends. If it has grown, reading goes on until a read gives less than a whole block.
    while (true) {
      char buf[kBlock];
      long long n = in.Read(buf, sizeof buf);
      if (n < 0) return false;
      if (!report(static_cast<std::size_t>(n))) return false;
      lvx::sys::Pump(m_pump);
      if (n > 0 && !out.Write(buf, static_cast<std::size_t>(n))) return false;
      if (n < static_cast<long long>(kBlock)) break;
    }
  }
  // The copy takes the source's attributes and times before it replaces the destination.
  in.CopyMetadataTo(out, m_currentHasFlags);
  return out.Commit();
}

void CKTLUACopyFiles::RemoveEmptiedSourceFolder(const std::string& movedPath) {
  std::string folder(lvx::base::FolderPart(movedPath));
  std::string patternFolder(lvx::base::FolderPart(m_nativeSource));
  // Only the file's direct folder is tried, not its parents, and the folder named in the source
  // stays even when emptied. A single-file move therefore removes no folder.
  if (folder.empty() || folder == patternFolder || !lvx::sys::IsDirectory(folder)) return;
  lvx::sys::RemoveFolder(folder);
}

std::uint64_t CKTLUACopyFiles::GetFileSize(const std::string& path) {
  CFileStatus st;
  return GetFileStatus(path, st) ? st.m_size : 0;
}
