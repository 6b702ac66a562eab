/*
 * Turns Windows-style or native paths into native ones, matches names against masks, compares
 * files and finds the path of the running program. NativePath lets ToNativeForm rewrite the
 * separators and the drive start, then searches the folders for entries that differ only in case.
 * The drive table and the recorded program path are shared by the whole process, each behind its
 * own mutex. Both conversions turn a path with a zero byte into kNoFilePath before any lookup.
 */
#include "platform/base/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/base/text.h"

namespace lvx::base {

namespace {

// A root ends in exactly one "/" so that the rest of a path can be appended directly: "\srv\win\"
// gives "/srv/win/", and an empty root gives "/".
std::string NormalizeRoot(std::string_view root) {
  std::string r(root);
  std::replace(r.begin(), r.end(), '\\', '/');
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (r.empty() || r.back() != '/') r.push_back('/');
  return r;
}

// One root per letter, index 0 being A. The constructor resets before it reads the environment,
// since Reset would wipe the entries found there. Reset takes no lock itself; ResetDriveTable
// holds it around the call.
struct DriveTable {
  std::mutex lock;
  std::array<std::string, 26> roots;
  DriveTable() {
    Reset();
    if (const char* env = std::getenv("LUMIVEX_DRIVES")) {
      std::string_view spec(env);
      while (!spec.empty()) {
        std::size_t end = spec.find(';');
        std::string_view item = spec.substr(0, end);
        // An item needs a letter, "=" and at least one character of root. Others are skipped, so
        // "C=" leaves C at "/".
        if (item.size() >= 3 && item[1] == '=') {
          char c = static_cast<char>(item[0] & ~0x20);
          if (c >= 'A' && c <= 'Z') roots[c - 'A'] = NormalizeRoot(item.substr(2));
        }
        if (end == std::string_view::npos) break;
        spec.remove_prefix(end + 1);
      }
    }
  }
  void Reset() { roots.fill("/"); }
};

DriveTable& Drives() {
  static DriveTable table;
  return table;
}

int LetterIndex(char letter) {
  // Clearing bit 0x20 makes a lower-case ASCII letter a capital: 'c' (0x63) becomes 'C' (0x43),
  // index 2. What then falls outside A to Z gives -1.
  char c = static_cast<char>(letter & ~0x20);
  return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name folds to `name`; the exact name wins, then the first folded
// match in byte order.
std::optional<std::string> FindEntryNoCase(const std::string& folder, std::string_view name) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    if (n == name) {
      best = std::string(n);
      break;
    }
    // readdir gives the entries in no fixed order; keeping the smallest match makes the choice
    // repeatable. For "logo.png", "LOGO.png" wins over "Logo.png".
    if (EqualsNoCase(n, name) && (!best || n < *best)) best = std::string(n);
  }
  ::closedir(d);
  return best;
}

// Works in code points rather than bytes, so that "?" stands for one character even where UTF-8
// takes several bytes.
std::u32string FoldForMask(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  char32_t cp;
  while (pos < s.size()) {
    DecodeUtf8(s, pos, cp);
    out.push_back(ToLowerChar(cp));
  }
  return out;
}

// Remembers only the last "*" passed. On a mismatch that star takes in one more character and
// matching resumes just after it: "*ab" against "aab" matches the first "a", fails on "b", then
// starts again with the star covering the first "a" and succeeds.
bool GlobMatch(const std::u32string& m, const std::u32string& n) {
  std::size_t mi = 0, ni = 0, starM = std::u32string::npos, starN = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == U'?' || m[mi] == n[ni])) {
      ++mi;
      ++ni;
    } else if (mi < m.size() && m[mi] == U'*') {
      starM = mi++;
      starN = ni;
    } else if (starM != std::u32string::npos) {
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == U'*') ++mi;
  return mi == m.size();
}

std::mutex g_exeLock;
std::string g_exePath;

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    // ERANGE means the buffer was too small, so it is doubled and tried again; another error gives
    // "/".
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace

void SetDriveRoot(char letter, std::string_view nativeRoot) {
  int i = LetterIndex(letter);
  if (i < 0) return;
  auto& t = Drives();
  std::lock_guard g(t.lock);
  t.roots[i] = NormalizeRoot(nativeRoot);
}

std::string GetDriveRoot(char letter) {
  int i = LetterIndex(letter);
  auto& t = Drives();
  std::lock_guard g(t.lock);
  return i < 0 ? std::string("/") : t.roots[i];
}

void ResetDriveTable() {
  auto& t = Drives();
  std::lock_guard g(t.lock);
  t.Reset();
}

bool HasDriveSpec(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && LetterIndex(path[0]) >= 0) return true;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) return true;
  return !path.empty() && path[0] == '/';
}

char DriveLetterOf(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && LetterIndex(path[0]) >= 0)
    return static_cast<char>(path[0] & ~0x20);
  return 0;
}

std::string ToNativeForm(std::string_view path) {
  if (NamesNoFile(path)) return std::string(kNoFilePath);
  std::string out;
  out.reserve(path.size() + 8);
  if (char letter = DriveLetterOf(path)) {
    // A drive path without a separator, such as "C:a.txt", also starts at the root; no current
    // folder is kept per drive.
    out = GetDriveRoot(letter);  // ends in "/"
    path.remove_prefix(2);
    while (!path.empty() && IsPathSeparator(path.front())) path.remove_prefix(1);
  } else if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    // A network path has no share on this system; "\\server\share\x" is read as "/server/share/x".
    out = "/";
    path.remove_prefix(2);
  }
  for (char c : path) {
    if (IsPathSeparator(c)) {
      // A drive root already ends in "/", so none is added after it, and runs collapse here too:
      // with D at "/media/cdrom/", "D:\a\\b" gives "/media/cdrom/a/b".
      if (out.empty() || out.back() != '/') out.push_back('/');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string NativePath(std::string_view path) {
  if (NamesNoFile(path)) return std::string(kNoFilePath);
  std::string native = ToNativeForm(path);
  // The usual case ends here after a single lstat; folders are read only when the exact path is
  // not there.
  if (native.empty() || Exists(native)) return native;
  // Walk component by component from the root (or the current folder for a relative path).
  std::string result;
  std::size_t pos = 0;
  if (native[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool lost = false;  // once a component is missing, the rest is kept as given
  while (pos <= native.size()) {
    std::size_t end = native.find('/', pos);
    if (end == std::string::npos) end = native.size();
    std::string_view comp(native.data() + pos, end - pos);
    if (!comp.empty()) {
      std::string candidate = result + std::string(comp);
      // "." and ".." are passed through, as they are steps and not names to search for. After a
      // lost component there is no folder left to list, so the search stops too.
      if (!lost && comp != "." && comp != ".." && !Exists(candidate)) {
        if (auto found = FindEntryNoCase(result.empty() ? std::string(".") : result, comp)) {
          candidate = result + *found;
        } else {
          lost = true;
        }
      }
      result = std::move(candidate);
      // Adds back only a separator that was there, so a trailing "/" survives and a last component
      // without one gains none.
      if (end < native.size()) result.push_back('/');
    }
    pos = end + 1;
  }
  return result;
}

// The result is a view into the caller's text and is valid only as long as that text. "/a" gives
// "/", and "a" gives an empty view.
std::string_view FolderPart(std::string_view path) {
  std::size_t i = path.find_last_of("/\\");
  if (i == std::string_view::npos) return {};
  if (i == 0) return path.substr(0, 1);  // the root keeps its separator
  return path.substr(0, i);
}

std::string_view NamePart(std::string_view path) {
  std::size_t i = path.find_last_of("/\\");
  return i == std::string_view::npos ? path : path.substr(i + 1);
}

// An empty a gives b without its leading separators, so "" and "/x" make the relative "x". A
// separator already ending a is kept as it is, even a "\".
std::string JoinPath(std::string_view a, std::string_view b) {
  while (!b.empty() && IsPathSeparator(b.front())) b.remove_prefix(1);
  std::string out(a);
  if (out.empty()) return std::string(b);
  if (!IsPathSeparator(out.back())) out.push_back('/');
  out.append(b);
  return out;
}

std::string StripTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && IsPathSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::optional<FileId> GetFileId(const std::string& nativePath) {
  struct stat st;
  // The zero byte check has to come first: stat would read the name only up to that byte and could
  // identify another file.
  if (NamesNoFile(nativePath) || ::stat(nativePath.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsSameFile(const std::string& a, const std::string& b) {
  auto ia = GetFileId(a);
  auto ib = GetFileId(b);
  // Two paths that both name nothing are not the same file, hence the test of both values before
  // the comparison.
  return ia && ib && *ia == *ib;
}

bool MatchFileMask(std::string_view mask, std::string_view name) {
  if (mask.empty()) return false;
  std::u32string m = FoldForMask(mask);
  std::u32string n = FoldForMask(name);
  // The mask is tried as written first; the rules below only add matches for names without a dot.
  // "readme.*" fails here against "README" for want of the dot, then matches as "readme".
  if (GlobMatch(m, n)) return true;
  bool hasDot = n.find(U'.') != std::u32string::npos;
  // "x.*" also matches "x" and "*.*" every name; "x." matches "x" (no extension).
  if (m.size() >= 2 && m.substr(m.size() - 2) == U".*" && !hasDot)
    return GlobMatch(m.substr(0, m.size() - 2), n);
  if (m.back() == U'.' && !hasDot) return GlobMatch(m.substr(0, m.size() - 1), n);
  return false;
}

// A relative start path is completed with the current folder at the time of this call, so a change
// of folder must not come before it. A name not found in PATH records an empty path, which sends
// GetExecutablePath to the kernel's link.
void SetExecutablePath(std::string_view argv0) {
  std::string path;
  if (argv0.find('/') != std::string_view::npos) {
    path = argv0[0] == '/' ? std::string(argv0) : JoinPath(CurrentFolder(), argv0);
  } else if (!argv0.empty()) {
    const char* env = std::getenv("PATH");
    std::string_view dirs(env ? env : "");
    while (true) {
      std::size_t end = dirs.find(':');
      std::string dir(dirs.substr(0, end));
      // An empty entry in PATH means the current folder.
      std::string candidate = JoinPath(dir.empty() ? std::string(".") : dir, argv0);
      if (::access(candidate.c_str(), X_OK) == 0) {
        path = candidate[0] == '/' ? candidate : JoinPath(CurrentFolder(), candidate);
        break;
      }
      if (end == std::string_view::npos) break;
      dirs.remove_prefix(end + 1);
    }
  }
  // Lexically drop "./" components; links are deliberately not resolved.
  std::string clean;
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string_view comp(path.data() + pos, end - pos);
    // Empty components are dropped except a leading one, which stands for the root:
    // "/usr/./bin//app" becomes "/usr/bin/app". A ".." stays, as removing it could change the
    // meaning of a path that runs through a link.
    if (comp != "." && !(comp.empty() && !clean.empty())) {
      if (!clean.empty() && clean.back() != '/') clean.push_back('/');
      if (comp.empty()) clean = "/";
      else clean.append(comp);
    }
    pos = end + 1;
  }
  std::lock_guard g(g_exeLock);
  g_exePath = clean;
}

std::string GetExecutablePath() {
  {
    std::lock_guard g(g_exeLock);
    if (!g_exePath.empty()) return g_exePath;
  }
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink does not end its result with a zero byte, so the string is built from the returned
  // length.
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

// FolderPart returns a view into the temporary string, so it is copied before that string goes
// away.
std::string GetExecutableFolder() { return std::string(FolderPart(GetExecutablePath())); }

}  // namespace lvx::base
