/*
 * Extracts selected entries of a zip archive below a destination folder, and defines the
 * per-thread busy mark that keeps zip operations from nesting. ExtractToFolder checks the request
 * and hands it to an Extractor, which lists the archive and turns the matching entries into
 * Targets. A name that fails the checks ends the run there, before the destination is opened. Each
 * Target then becomes a chain of folders or a file, written under a temporary name and renamed
 * when complete.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "platform/zip/zip_ops.h"
#include "platform/zip/zip_read.h"
#include "platform/zip/zip_select.h"

namespace lvx::zip {

namespace {
thread_local bool t_busy = false;
}  // namespace

// m_entered records whether this scope set the flag. A refused inner scope must not clear it on
// exit, or the outer operation would look finished while still running.
BusyScope::BusyScope() : m_entered(!t_busy) {
  if (m_entered) t_busy = true;
}
BusyScope::~BusyScope() {
  if (m_entered) t_busy = false;
}

namespace {

// An open folder descriptor, closed on scope exit.
class Fd {
 public:
  // -1 means no descriptor. Moving empties the source, so a descriptor is not closed twice.
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      m_fd = o.m_fd;
      o.m_fd = -1;
    }
    return *this;
  }
  void reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  int get() const { return m_fd; }
  int release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

// Where one entry goes below the destination: its folder components and its file name.
struct Target {
  // With folder names in use, "docs/a.txt" gives folders {"docs"} and name "a.txt", while the
  // folder entry "docs/" gives folders {"docs"} and no name.
  std::uint64_t index = 0;
  std::vector<std::string> folders;
  std::string name;  // empty for a folder entry
  EntryInfo info;
};

// Splits a stored name into components ("\" and "/" alike). False when the name would leave
// the destination: absolute, with a drive or network start, or with a ".." component.
bool SafeComponents(const std::string& stored, std::vector<std::string>* parts) {
  parts->clear();
  if (stored.empty()) return false;
  if (stored[0] == '/' || stored[0] == '\\') return false;
  if (stored.size() >= 2 && stored[1] == ':') return false;  // "C:..." relative or not
  std::string part;
  // Empty and "." parts vanish, so "a//./b" gives {"a", "b"}. A name like "./" passes with no
  // parts at all, which is why Select also tests for an empty list.
  auto flush = [&]() -> bool {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    part.clear();
    return true;
  };
  for (char c : stored) {
    if (c == '/' || c == '\\') {
      if (!flush()) return false;
    } else if (c == '\0') {
      return false;
    } else {
      part += c;
    }
  }
  // The last part has no separator after it, so it is checked here; this is what refuses "a/..".
  return flush();
}

int CodeFromErrno(int err) {
  return err == ENOSPC || err == EDQUOT ? kUnzipDiskFull : kUnzipCreateOutputFailed;
}

// Opens (creating when missing) each folder below base, never following a symbolic link.
int OpenFolderChain(int base, const std::vector<std::string>& folders, Fd* out) {
  // Walks on a duplicate, so moving along the chain closes the folders passed but leaves base
  // open. With no folders the result is that duplicate.
  Fd cur(::dup(base));
  if (cur.get() < 0) return kUnzipCreateOutputFailed;
  for (const std::string& f : folders) {
    if (::mkdirat(cur.get(), f.c_str(), 0777) != 0 && errno != EEXIST) return CodeFromErrno(errno);
    Fd next(::openat(cur.get(), f.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return kUnzipCreateOutputFailed;  // a link or a file in the way
    cur = std::move(next);
  }
  *out = std::move(cur);
  return kUnzipOk;
}

// Permission bits for an extracted file: the stored Unix mode without set-id and sticky bits,
// else read-write (read-only when the DOS attribute says so); the umask applies as usual.
mode_t FileMode(const EntryInfo& info) {
  if (info.hostSystem == 3) {
    // For example 0x89ED0000 shifts down to 0104755, and the mask leaves 0755. A mode of 0 falls
    // through to the defaults.
    mode_t mode = (info.externalAttributes >> 16) & 0777;
    if (mode != 0) return mode;
  }
  return (info.attributes & kAttrReadOnly) ? 0444 : 0666;
}

std::string TempName(std::mt19937_64& rng) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".lvx-unzip-";
  // The 36 must stay equal to the number of characters in kChars, 26 letters and 10 digits.
  for (int i = 0; i < 10; ++i) name += kChars[rng() % 36];
  return name;
}

class Extractor {
 public:
  Extractor(const ExtractRequest& req, const ProgressFn& progress) : m_req(req), m_progress(progress) {}

  int Run() {
    int code = kUnzipOk;
    m_archive = Archive::Open(m_req.archivePath, &code);
    if (!m_archive) return code;
    if ((code = Select()) != kUnzipOk) return code;
    m_dest = Fd(::open(m_req.destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_dest.get() < 0) return kUnzipCreateOutputFailed;
    for (const Target& t : m_targets) m_totalBytes += t.info.size;
    for (const Target& t : m_targets) {
      code = t.name.empty() ? MakeFolder(t) : ExtractFile(t);
      if (code != kUnzipOk) return code;
      if (!Report(t.info.name, Percent(m_doneBytes, m_totalBytes), false)) return kUnzipCancelled;
    }
    return kUnzipOk;
  }

 private:
  static int Percent(std::uint64_t done, std::uint64_t total) {
    return total == 0 ? 100 : static_cast<int>(done * 100 / total);
  }
  bool Report(const std::string& text, int percent, bool minor) {
    return !m_progress || m_progress(text, percent, minor);
  }

  int Select() {
    std::vector<EntryInfo> entries;
    int code = m_archive->List(&entries);
    if (code != kUnzipOk) return code;
    for (EntryInfo& e : entries) {
      bool selected = false;
      for (const std::string& item : m_req.items)
        if (ItemSpecMatches(item, e.name, m_req.recurse)) {
          selected = true;
          break;
        }
      if (!selected) continue;
      Target t;
      std::vector<std::string> parts;
      // Every selected name is checked, even where only its last part is used, so that a
      // hostile archive is refused as a whole before anything is written.
      if (!SafeComponents(e.name, &parts) || parts.empty() || e.isSymlink) return kUnzipBadStructure;
      t.index = e.index;
      if (e.isFolder) {
        if (!m_req.useFolderNames) continue;
        t.folders = parts;
      } else {
        t.name = parts.back();
        parts.pop_back();
        if (m_req.useFolderNames) t.folders = parts;
      }
      // Moved last, because the checks above still read e.
      t.info = std::move(e);
      m_targets.push_back(std::move(t));
    }
    return m_targets.empty() ? kUnzipNothingToDo : kUnzipOk;
  }

  int MakeFolder(const Target& t) {
    Fd folder;
    return OpenFolderChain(m_dest.get(), t.folders, &folder);
  }

  int ExtractFile(const Target& t) {
    Fd folder;
    int code = OpenFolderChain(m_dest.get(), t.folders, &folder);
    if (code != kUnzipOk) return code;
    struct stat st {};
    if (::fstatat(folder.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(st.st_mode)) return kUnzipCreateOutputFailed;
      // With update set, equal times keep the existing file. fstatat looked at a symbolic link
      // itself, and the later rename replaces the link, not its target.
      const bool replace = m_req.overwrite && (!m_req.update || t.info.modified > st.st_mtime);
      if (!replace) {
        // Skipped bytes count as done, so the overall percentage still reaches 100.
        m_doneBytes += t.info.size;
        return kUnzipOk;  // kept as it is
      }
    }
    std::mt19937_64 rng(std::random_device{}());
    std::string tmp;
    Fd out;
    for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
      tmp = TempName(rng);
      // O_EXCL makes a taken name fail with EEXIST, and the loop tries another. A mode of 0444
      // does not hinder writing through this descriptor, since it applies to later opens. out
      // holds -1 here, so the assignment closes nothing and errno is still that of openat.
      out = Fd(::openat(folder.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        FileMode(t.info)));
      if (out.get() < 0 && errno != EEXIST) return CodeFromErrno(errno);
    }
    if (out.get() < 0) return kUnzipCreateOutputFailed;

    if (!Report(t.info.name, 0, true)) {
      ::unlinkat(folder.get(), tmp.c_str(), 0);
      return kUnzipCancelled;
    }
    std::uint64_t written = 0;
    int lastPercent = 0;
    int writeError = 0;
    // A write may take only part of the block, hence the loop. Returning false stops the
    // extraction; writeError keeps the cause and overrides the code that ExtractStream returns.
    code = m_archive->ExtractStream(t.index, m_req.password, [&](const std::uint8_t* data, std::size_t n) {
      while (n > 0) {
        ssize_t w = ::write(out.get(), data, n);
        if (w < 0) {
          if (errno == EINTR) continue;
          writeError = errno;
          return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
        written += static_cast<std::uint64_t>(w);
        m_doneBytes += static_cast<std::uint64_t>(w);
      }
      int percent = Percent(written, t.info.size);
      if (percent != lastPercent) {
        lastPercent = percent;
        if (!Report(t.info.name, percent, true)) return false;
      }
      return true;
    });
    if (writeError) code = CodeFromErrno(writeError);
    // Covers an entry whose data never brought the percentage to 100, such as an empty one.
    if (code == kUnzipOk && lastPercent != 100 && !Report(t.info.name, 100, true)) code = kUnzipCancelled;
    // Set after the last write, which would otherwise change the modification time again.
    if (code == kUnzipOk && t.info.modified > 0) {
      const struct timespec times[2] = {{0, UTIME_NOW}, {t.info.modified, 0}};
      ::futimens(out.get(), times);
    }
    // Some file systems report a failed write only at close, so the result is checked before the
    // rename can replace an existing file. release() keeps Fd from closing the number a second
    // time.
    if (code == kUnzipOk && ::close(out.release()) != 0) code = CodeFromErrno(errno);
    if (code == kUnzipOk && ::renameat(folder.get(), tmp.c_str(), folder.get(), t.name.c_str()) != 0)
      code = CodeFromErrno(errno);
    if (code != kUnzipOk) ::unlinkat(folder.get(), tmp.c_str(), 0);
    return code;
  }

  const ExtractRequest& m_req;
  const ProgressFn& m_progress;
  std::unique_ptr<Archive> m_archive;
  std::vector<Target> m_targets;
  Fd m_dest;
  std::uint64_t m_totalBytes = 0;
  std::uint64_t m_doneBytes = 0;
};

}  // namespace

int ExtractToFolder(const ExtractRequest& request, const ProgressFn& progress) {
  BusyScope busy;
  if (!busy.entered()) return kUnzipBusy;
  if (request.items.empty()) return kUnzipNothingToDo;
  if (request.password.size() > kMaxPasswordLength) return kUnzipSyntax;
  Extractor extractor(request, progress);
  return extractor.Run();
}

}  // namespace lvx::zip
