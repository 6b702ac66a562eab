#pragma once
// Paths. Projects and scripts were written with Windows paths; the runtime accepts "\" and "/"
// as separators, maps drive letters through a drive table, and hands out native paths
// ("/home/u/app/Docs/a.txt"). A path is looked up exactly first and, when that fails, one
// component at a time without regard to case, so "Images\Logo.PNG" finds "images/logo.png".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lvx::base {

// ---- drive table -----------------------------------------------------------------------------
// Every letter maps to "/" unless set. The environment variable LUMIVEX_DRIVES, read once, can
// set letters: "C=/home/u/win;D=/media/cdrom". Roots are kept with one trailing "/".
void SetDriveRoot(char letter, std::string_view nativeRoot);
std::string GetDriveRoot(char letter);
void ResetDriveTable();  // back to the defaults (every letter "/"); the environment is not re-read

// ---- forms -----------------------------------------------------------------------------------
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// "C:...", "\\server..." (or "//server..."), and a rooted native path "/..." count as having a
// drive: the checks that want a drive or network start accept all three.
bool HasDriveSpec(std::string_view path);
// The letter of a "X:" start, or 0.
char DriveLetterOf(std::string_view path);

// A path holding a zero byte names no file: no file name can hold one, and cut at it the path
// would name another file than the one given. Its native form is kNoFilePath, which names
// nothing and below which nothing exists or can be made (any kind of user, any call: open,
// create, make a folder, rename, list), so every action refuses it with its own "not found" or
// "cannot create" result.
inline constexpr std::string_view kNoFilePath = "/dev/null/no-file";
// True for such a path and for kNoFilePath (and what is joined below it), so that a check made
// after the path was resolved refuses it as one made before.
inline bool NamesNoFile(std::string_view path) {
  return path.find('\0') != std::string_view::npos || path.starts_with(kNoFilePath);
}

// Windows or native form to native form, without touching the file system: separators become
// "/", runs of separators collapse, a drive start is replaced by its root. "." and ".." stay.
// A path that names no file gives kNoFilePath.
std::string ToNativeForm(std::string_view path);

// ToNativeForm, then the file-system lookup: the exact path when it exists, otherwise each
// component is matched without regard to case (an exact match wins; among several folded matches
// the first in byte order). Components past the first that cannot be found are kept as given,
// so a path for a file still to be created keeps its existing folders' real names.
std::string NativePath(std::string_view path);

// Folder part (everything before the last separator, without it) and name part.
std::string_view FolderPart(std::string_view path);
std::string_view NamePart(std::string_view path);
// a + "/" + b, with exactly one separator between them (b's leading separators dropped).
std::string JoinPath(std::string_view a, std::string_view b);
// Removes trailing separators, keeping a lone root "/".
std::string StripTrailingSeparators(std::string_view path);

// ---- file identity ---------------------------------------------------------------------------
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};
// Identity of what the path names, following symbolic links; nothing when it does not exist
// (or names no file).
std::optional<FileId> GetFileId(const std::string& nativePath);
// The same file: both exist and have the same device and inode.
bool IsSameFile(const std::string& a, const std::string& b);

// ---- masks -----------------------------------------------------------------------------------
// File-name masks by the Windows rules: "*" any run, "?" one character, letters compared
// without regard to case; "*.*" matches every name, names without a dot included, and a mask
// ending in "." matches names without an extension.
bool MatchFileMask(std::string_view mask, std::string_view name);
inline bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// ---- the executable --------------------------------------------------------------------------
// The path the program was started by, not the target of a symbolic link, so that a link named
// after a project opens that project's data file. main() records argv[0]; without it the
// kernel's record of the executable is used.
void SetExecutablePath(std::string_view argv0);
std::string GetExecutablePath();
std::string GetExecutableFolder();

}  // namespace lvx::base
