/*
 * Adds files to a zip archive in two stages: it collects what to add, then queues it with libzip,
 * which reads the files only while closing the archive. Collector turns the request's items into
 * one ordered list of file and folder entries. AddToArchive backs every queued file with a
 * FileSource, whose callback opens, reads and closes it on demand. The sources share one OpState
 * for byte totals and the stop answer. They hold raw pointers to it and into the list, so both
 * must stay in place until the archive is closed or discarded.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <set>

#include <zip.h>

#include "platform/base/path.h"
#include "platform/base/regular_file.h"
#include "platform/zip/zip_internal.h"
#include "platform/zip/zip_ops.h"

namespace lvx::zip {

namespace {

// A folder entry leaves path empty and size 0. FileSource points at these objects, so the vector
// holding them must not grow once sources exist.
struct FileToAdd {
  std::string path;    // native path on disk
  std::string stored;  // name in the archive
  std::uint64_t size = 0;
  std::time_t mtime = 0;
  mode_t mode = 0;
  bool folder = false;
};

// A stored name: "/" between parts, no drive, no root, no "." or ".." parts.
std::string StoredName(std::string_view given) {
  std::string_view s = given;
  if (s.size() >= 2 && s[1] == ':') s.remove_prefix(2);
  std::string out, part;
  // Ends the current part. Dropped parts are not resolved against their neighbours:
  // "/home/u/../a.txt" becomes "home/u/a.txt". The slash goes in only between kept parts, so a
  // name such as "/" comes out empty.
  auto flush = [&] {
    if (!part.empty() && part != "." && part != "..") {
      if (!out.empty()) out += '/';
      out += part;
    }
    part.clear();
  };
  for (char c : s) {
    if (base::IsPathSeparator(c))
      flush();
    else
      part += c;
  }
  flush();
  return out;
}

struct OpState {
  const ProgressFn* progress = nullptr;
  std::uint64_t totalBytes = 0;
  std::uint64_t doneBytes = 0;
  bool cancelled = false;
  bool Report(const std::string& text, int percent, bool minor) {
    // A stop is final: later calls answer false without asking the callback again.
    if (cancelled) return false;
    if (*progress && !(*progress)(text, percent, minor)) cancelled = true;
    return !cancelled;
  }
};

// Rounds down: 1024 of 3000 gives 34. The cap covers a file that grew after it was listed, and a
// total of 0 counts as finished.
int Percent(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
}

// A libzip source reading one file from disk when the archive is written, reporting progress
// as it goes and stopping the write when progress asks to.
struct FileSource {
  FileSource(const FileToAdd* f, OpState* o) : file(f), op(o) { zip_error_init(&error); }
  const FileToAdd* file;
  OpState* op;
  int fd = -1;
  std::uint64_t read = 0;
  int lastPercent = -1;
  zip_error_t error;

  static zip_int64_t Callback(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<FileSource*>(ud);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        // Listed as a regular file; what is there now must still be one (the open never waits).
        self->fd = base::OpenRegularFile(self->file->path);
        if (self->fd < 0) {
          zip_error_set(&self->error, ZIP_ER_READ, errno);
          return -1;
        }
        self->read = 0;
        self->lastPercent = -1;
        if (!self->op->Report(self->file->path, 0, true)) return self->Cancel();
        self->lastPercent = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        ssize_t n;
        do n = ::read(self->fd, data, len);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
          zip_error_set(&self->error, ZIP_ER_READ, errno);
          return -1;
        }
        self->read += static_cast<std::uint64_t>(n);
        self->op->doneBytes += static_cast<std::uint64_t>(n);
        // End of file forces 100, so an empty file, or one shorter than listed, still finishes its
        // own progress. Unchanged percentages are not reported again, which spares the callback a
        // call for every block.
        int percent = n == 0 ? 100 : Percent(self->read, self->file->size);
        if (percent != self->lastPercent) {
          self->lastPercent = percent;
          if (!self->op->Report(self->file->path, percent, true)) return self->Cancel();
        }
        if (n == 0 &&
            !self->op->Report(self->file->path, Percent(self->op->doneBytes, self->op->totalBytes), false))
          return self->Cancel();
        return n;
      }
      case ZIP_SOURCE_CLOSE:
        if (self->fd >= 0) ::close(self->fd);
        // Marks the descriptor as closed, so that ZIP_SOURCE_FREE does not close the same number
        // again after something else has reused it.
        self->fd = -1;
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &self->error);
        if (!st) return -1;
        zip_stat_init(st);
        st->mtime = self->file->mtime;
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, len);
      case ZIP_SOURCE_FREE:
        // A descriptor can still be open here, for example when a stop made the open command fail.
        // After the delete nothing may touch this object.
        if (self->fd >= 0) ::close(self->fd);
        zip_error_fini(&self->error);
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
  zip_int64_t Cancel() {
    zip_error_set(&error, ZIP_ER_CANCELLED, 0);
    return -1;
  }
};

class Collector {
 public:
  Collector(const AddRequest& req, const base::FileId* archiveId) : m_req(req), m_archiveId(archiveId) {}

  // A named file or folder that is missing fails the whole collection, while a mask that matches
  // nothing just adds nothing. Folder entries count as something to do.
  int Collect() {
    for (const std::string& raw : m_req.items) {
      std::string item = raw;
      while (!item.empty() && item.front() == '"') item.erase(0, 1);
      while (!item.empty() && item.back() == '"') item.pop_back();
      if (item.empty()) continue;
      const std::string_view namePart = base::NamePart(item);
      // Wildcards are looked for in the last part only. A plain "*.txt" walks "." but passes an
      // empty givenFolder, so stored names do not start with the current folder.
      if (base::HasWildcards(namePart)) {
        std::string givenFolder(base::FolderPart(item));
        std::string folder = base::NativePath(givenFolder.empty() ? std::string_view(".") : givenFolder);
        Walk(folder, givenFolder.empty() ? givenFolder : folder, std::string(namePart));
        continue;
      }
      const std::string path = base::NativePath(item);
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) return kZipFileNotFound;
      if (S_ISDIR(st.st_mode)) {
        AddFolder(StoredName(path), st);
        if (m_req.recurse) Walk(path, path, "*");
      } else if (S_ISREG(st.st_mode)) {
        AddFile(path, StoredName(path), st);
      } else {
        return kZipFileNotFound;
      }
    }
    return m_files.empty() ? kZipNothingToDo : kZipOk;
  }

  std::vector<FileToAdd>& files() { return m_files; }

 private:
  // Files of folder matching mask, and with recurse those of its sub-folders (symbolic links
  // to folders are not followed). givenFolder is the folder's path as stored names begin
  // (with its real names), empty for the current folder.
  void Walk(const std::string& folder, const std::string& givenFolder, const std::string& mask) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the entry order repeatable. The folder is closed
    // before any recursion, so deep trees do not pile up open descriptors.
    std::sort(names.begin(), names.end());
    std::vector<std::string> subfolders;
    for (const std::string& n : names) {
      const std::string path = base::JoinPath(folder, n);
      const std::string given = givenFolder.empty() ? n : givenFolder + "/" + n;
      struct stat lst {};
      // lstat decides about recursion, stat about content: a link to a folder is not S_ISDIR here
      // and fails S_ISREG below, so it is skipped, while a link to a regular file is added with
      // the target's data.
      if (::lstat(path.c_str(), &lst) != 0) continue;
      if (S_ISDIR(lst.st_mode)) {
        if (m_req.recurse) subfolders.push_back(n);
        continue;
      }
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (base::MatchFileMask(mask, n)) AddFile(path, StoredName(given), st);
    }
    for (const std::string& n : subfolders) {
      const std::string given = givenFolder.empty() ? n : givenFolder + "/" + n;
      struct stat st {};
      if (::stat(base::JoinPath(folder, n).c_str(), &st) == 0) AddFolder(StoredName(given), st);
      Walk(base::JoinPath(folder, n), given, mask);
    }
  }

  void AddFile(const std::string& path, std::string stored, const struct stat& st) {
    // Leaves out the archive itself, which may lie in a folder being added. Device and inode
    // identify it however its path is written.
    if (m_archiveId && m_archiveId->device == st.st_dev && m_archiveId->inode == st.st_ino) return;
    if (!m_req.includeFolderNames) stored = std::string(base::NamePart(stored));
    if (stored.empty()) return;
    if (m_req.includeFolderNames) {
      // Folder entries for every folder of the name, as a listing of the archive expects.
      for (std::size_t p = stored.find('/'); p != std::string::npos; p = stored.find('/', p + 1))
        PushFolder(stored.substr(0, p + 1), st);
    }
    FileToAdd f;
    f.path = path;
    f.stored = std::move(stored);
    f.size = static_cast<std::uint64_t>(st.st_size);
    f.mtime = st.st_mtime;
    f.mode = st.st_mode;
    m_files.push_back(std::move(f));
  }

  void AddFolder(const std::string& stored, const struct stat& st) {
    if (m_req.includeFolderNames && !stored.empty()) {
      for (std::size_t p = stored.find('/'); p != std::string::npos; p = stored.find('/', p + 1))
        PushFolder(stored.substr(0, p + 1), st);
      PushFolder(stored + "/", st);
    }
  }

  // For "a/b/c.txt" AddFile passes "a/" and then "a/b/" before listing the file. The set keeps a
  // folder from being listed twice, and its time comes from the first file or folder that brought
  // it in.
  void PushFolder(const std::string& stored, const struct stat& st) {
    if (!m_folders.insert(stored).second) return;
    FileToAdd f;
    f.stored = stored;
    f.folder = true;
    f.mtime = st.st_mtime;
    f.mode = S_IFDIR | 0755;
    m_files.push_back(std::move(f));
  }

  const AddRequest& m_req;
  const base::FileId* m_archiveId;
  std::vector<FileToAdd> m_files;
  std::set<std::string> m_folders;
};

}  // namespace

int AddToArchive(const AddRequest& request, const ProgressFn& progress) {
  BusyScope busy;
  if (!busy.entered()) return kZipBusy;
  if (request.archivePath.empty() || !detail::PasswordUsable(request.password)) return kZipInvalidParameters;
  // A pipe, socket or device in the archive's place is neither read nor replaced: libzip's open
  // would wait for a writer of a pipe.
  if (base::IsSpecialFile(request.archivePath)) return kZipCreateFailed;
  const auto archiveId = base::GetFileId(request.archivePath);
  Collector collector(request, archiveId ? &*archiveId : nullptr);
  // Collecting comes before zip_open, so a missing item or an empty selection ends the call with
  // the archive untouched.
  int code = collector.Collect();
  if (code != kZipOk) return code;

  // Without ZIP_TRUNCATE an existing archive is read and updated; libzip writes the result to
  // a temporary file beside it and renames it over the archive only when all is written.
  int ze = 0;
  zip_t* za = zip_open(request.archivePath.c_str(), ZIP_CREATE, &ze);
  // An archive that does not exist and cannot be opened could not be made there (its folder
  // is a file, or the path names no file), not read.
  if (!za) return ze == ZIP_ER_READ && !archiveId ? kZipCreateFailed : detail::ZipCodeFromLibzip(ze);
  OpState op;
  op.progress = &progress;
  const int level = std::clamp(request.level, 0, 9);
  // zip_discard drops the queued changes and frees the sources added so far, whose free command
  // deletes their FileSource.
  auto failWith = [&](int c) {
    zip_discard(za);
    return c;
  };
  for (const FileToAdd& f : collector.files()) {
    if (f.folder) {
      if (zip_name_locate(za, f.stored.c_str(), 0) >= 0) continue;
      zip_int64_t idx = zip_dir_add(za, f.stored.c_str(), ZIP_FL_ENC_GUESS);
      if (idx < 0) return failWith(detail::ZipCodeFromLibzip(zip_error_code_zip(zip_get_error(za))));
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                       (static_cast<zip_uint32_t>(f.mode) << 16) | 0x10);
      continue;
    }
    op.totalBytes += f.size;
    auto* state = new FileSource(&f, &op);
    zip_source_t* src = zip_source_function(za, &FileSource::Callback, state);
    // Without a source libzip has taken nothing over, so the state is released by hand.
    if (!src) {
      zip_error_fini(&state->error);
      delete state;
      return failWith(kZipNoMemory);
    }
    // On success the archive owns src. On failure it stays with the caller, and zip_source_free
    // deletes the state through the callback. The error is read first, while the archive still
    // exists.
    zip_int64_t idx = zip_file_add(za, f.stored.c_str(), src, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      int c = detail::ZipCodeFromLibzip(zip_error_code_zip(zip_get_error(za)));
      zip_source_free(src);
      return failWith(c);
    }
    const auto u = static_cast<zip_uint64_t>(idx);
    // A missing owner write bit sets the lowest attribute bit: mode 0100644 gives 0x81A40000, mode
    // 0100444 gives 0x81240001.
    const zip_uint32_t dosReadOnly = (f.mode & 0200) ? 0 : 0x01;
    // libzip treats deflate level 0 as its default level, so 0 has to select the store method
    // instead.
    if (zip_set_file_compression(za, u, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(level)) != 0 ||
        zip_file_set_external_attributes(za, u, 0, ZIP_OPSYS_UNIX,
                                         (static_cast<zip_uint32_t>(f.mode) << 16) | dosReadOnly) != 0 ||
        // Set in both cases: a replaced entry would otherwise keep the old one's encryption.
        zip_file_set_encryption(za, u, request.password.empty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE,
                                request.password.empty() ? nullptr : request.password.c_str()) != 0)
      return failWith(detail::ZipCodeFromLibzip(zip_error_code_zip(zip_get_error(za))));
  }
  // After a failure za is still open and must be discarded. The cancelled flag is asked first, so
  // a stop by the callback gives kZipInterrupted whatever error libzip ends with.
  if (zip_close(za) != 0) {
    const int ze2 = zip_error_code_zip(zip_get_error(za));
    return failWith(op.cancelled ? kZipInterrupted : detail::ZipCodeFromLibzip(ze2));
  }
  return kZipOk;
}

}  // namespace lvx::zip
