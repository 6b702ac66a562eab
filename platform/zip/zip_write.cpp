/*
 * Writes a complete new zip archive from entries held in memory. The arguments are all checked
 * before the disk is touched; an empty list then takes its own path with plain system calls, and
 * anything else goes through libzip. There the loop only registers the entries, and the closing
 * call does the compressing and writing.
 */
#include "platform/zip/zip_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include <zip.h>

#include "platform/zip/zip_internal.h"

namespace lvx::zip {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// libzip removes the file instead of writing an archive without entries, so the empty
// archive (one end-of-central-directory record) is written here, through a temporary file.
bool WriteEmptyArchive(const std::string& path, std::string* error) {
  static const unsigned char kEmpty[22] = {0x50, 0x4B, 0x05, 0x06};
  // Placed beside the target so that the rename stays within one file system. mkstemp replaces the
  // six X characters in tmp itself.
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    SetError(error, "cannot create a temporary file beside the archive");
    return false;
  }
  // The mask can only be read by setting it, so it is put back at once. mkstemp makes the file
  // private to its owner; a mask of 022 turns that into the usual 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool ok = ::write(fd, kEmpty, sizeof kEmpty) == static_cast<ssize_t>(sizeof kEmpty);
  // ok stands on the right so that fsync and close run even after a failed write.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) return true;
  ::unlink(tmp.c_str());
  SetError(error, "cannot write the archive");
  return false;
}

}  // namespace

bool WriteArchive(const std::string& path, const std::vector<NewEntry>& entries, std::string_view password,
                  std::string* error) {
  if (path.empty()) {
    SetError(error, "no archive path");
    return false;
  }
  if (!detail::PasswordUsable(password)) {
    SetError(error, "unusable password (too long or holding a zero byte)");
    return false;
  }
  std::set<std::string> seen;
  for (const NewEntry& e : entries) {
    // Names are compared byte by byte, so "A.txt" and "a.txt" count as different.
    if (e.name.empty() || !seen.insert(e.name).second) {
      SetError(error, "empty or repeated entry name: " + e.name);
      return false;
    }
  }
  if (entries.empty()) return WriteEmptyArchive(path, error);

  // ZIP_TRUNCATE: the old file is never read; libzip writes a temporary file in the same
  // folder and renames it over path only in zip_close, after everything was written.
  int ze = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &ze);
  if (!za) {
    SetError(error, "cannot open the archive for writing: " + detail::LibzipErrorText(ze));
    return false;
  }
  const std::string pw(password);
  // The message is read before zip_discard, which frees the handle; za must not be used after
  // fail.
  auto fail = [&](const std::string& what) {
    SetError(error, what + ": " + zip_strerror(za));
    zip_discard(za);
    return false;
  };
  for (const NewEntry& e : entries) {
    // A name ending in "/" that carries data is added as a file, so the data is not lost.
    const bool isFolder = e.name.back() == '/' && e.data.empty();
    zip_int64_t idx;
    if (isFolder) {
      idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_GUESS);
      if (idx < 0) return fail("cannot add folder " + e.name);
      continue;
    }
    // libzip does not copy the data and reads it only in zip_close, so entries must stay unchanged
    // until then. An empty vector may have a null data pointer, hence the literal.
    zip_source_t* src = zip_source_buffer(za, e.data.empty() ? static_cast<const void*>("") : e.data.data(),
                                          e.data.size(), 0);
    if (!src) return fail("cannot add " + e.name);
    idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_GUESS);
    if (idx < 0) {
      // The archive takes over the source only when the add succeeds.
      zip_source_free(src);
      return fail("cannot add " + e.name);
    }
    auto u = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(za, u, ZIP_CM_DEFLATE, 0) != 0) return fail("cannot compress " + e.name);
    if (e.encrypt && !pw.empty() && zip_file_set_encryption(za, u, ZIP_EM_TRAD_PKWARE, pw.c_str()) != 0)
      return fail("cannot encrypt " + e.name);
  }
  // A failed zip_close leaves the handle open, so fail can still read its error and discard it.
  if (zip_close(za) != 0) return fail("cannot write the archive");
  return true;
}

}  // namespace lvx::zip
