/*
 * Finds the program behind a file extension by a chain of lookups: extension to MIME type, type to
 * desktop entry, entry to Exec line, first word of that line to an executable path. Each helper
 * returns an empty string when it finds nothing, and FindDefaultApplication turns the step that
 * failed into its own result code. The folder lists put the user's folder before the system's, and
 * that order decides which setting wins. Nothing is cached, so each call reads the environment and
 * the files again.
 */
#include "platform/sys/associations.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/process.h"

namespace lvx::sys {

namespace {

// The user's data folder, then the system ones in their listed order. A relative XDG_DATA_HOME is
// ignored in favour of the folder under HOME.
std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* h = std::getenv("HOME");
  dirs.push_back(home && *home == '/' ? std::string(home) : std::string(h ? h : "") + "/.local/share");
  const char* sys = std::getenv("XDG_DATA_DIRS");
  std::string list = sys && *sys ? sys : "/usr/local/share:/usr/share";
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t end = list.find(':', pos);
    if (end == std::string::npos) end = list.size();
    // Empty parts are dropped: "/a::/b" gives "/a" and "/b". An empty one would otherwise turn
    // into paths at the file system's root.
    if (end > pos) dirs.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return dirs;
}

std::vector<std::string> ConfigDirs() {
  std::vector<std::string> dirs;
  const char* cfg = std::getenv("XDG_CONFIG_HOME");
  const char* h = std::getenv("HOME");
  dirs.push_back(cfg && *cfg == '/' ? std::string(cfg) : std::string(h ? h : "") + "/.config");
  const char* sys = std::getenv("XDG_CONFIG_DIRS");
  dirs.push_back(sys && *sys ? std::string(sys).substr(0, std::string(sys).find(':')) : "/etc/xdg");
  return dirs;
}

// The MIME type whose glob "*.ext" matches, the highest weight first (globs2: weight:type:glob).
std::string MimeTypeOf(const std::string& ext) {
  std::string best;
  // Below any real weight, so that a glob of weight 0 can still match.
  int bestWeight = -1;
  for (const auto& dir : DataDirs()) {
    std::ifstream in(dir + "/mime/globs2");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // In "50:image/png:*.png" the colons are at 2 and 12, which makes the type the nine
      // characters from 3.
      std::size_t a = line.find(':'), b = line.find(':', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      std::string glob = line.substr(b + 1);
      // Further fields may follow the glob, so "*.c:cs" is cut to "*.c".
      glob = glob.substr(0, glob.find(':'));
      if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0) continue;
      if (!base::EqualsNoCase(glob.substr(2), ext)) continue;
      int weight = std::atoi(line.substr(0, a).c_str());
      // Strictly greater: among equal weights the first line read stays.
      if (weight > bestWeight) {
        bestWeight = weight;
        best = line.substr(a + 1, b - a - 1);
      }
    }
    // The first folder with a match settles it, so a user's glob of low weight beats a heavier one
    // of the system.
    if (!best.empty()) break;
  }
  return best;
}

// The first desktop entry named for the type in a [Default Applications] (or the cache's
// [MIME Cache]) section.
std::string EntryFromList(const std::string& file, const std::string& type, const char* section) {
  std::ifstream in(file);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      inSection = line == section;
      continue;
    }
    // The "=" is part of the comparison, so a type that is only the beginning of a longer one does
    // not match.
    if (!inSection || line.compare(0, type.size() + 1, type + "=") != 0) continue;
    std::string v = line.substr(type.size() + 1);
    // "a.desktop;b.desktop;" gives "a.desktop". An empty value looks the same as no entry, and the
    // caller goes on to its next list.
    return v.substr(0, v.find(';'));
  }
  return std::string();
}

// Chosen defaults are searched in every folder before any cache is looked at, because the cache
// only lists applications that declare the type, not one that was picked.
std::string DefaultEntry(const std::string& type) {
  for (const auto& dir : ConfigDirs())
    if (auto e = EntryFromList(dir + "/mimeapps.list", type, "[Default Applications]"); !e.empty()) return e;
  for (const auto& dir : DataDirs()) {
    if (auto e = EntryFromList(dir + "/applications/mimeapps.list", type, "[Default Applications]"); !e.empty())
      return e;
    if (auto e = EntryFromList(dir + "/applications/defaults.list", type, "[Default Applications]"); !e.empty())
      return e;
  }
  for (const auto& dir : DataDirs())
    if (auto e = EntryFromList(dir + "/applications/mimeinfo.cache", type, "[MIME Cache]"); !e.empty()) return e;
  return std::string();
}

std::string ExecOf(const std::string& entry) {
  for (const auto& dir : DataDirs()) {
    std::ifstream in(dir + "/applications/" + entry);
    if (!in) continue;
    std::string line;
    bool main = false;
    while (std::getline(in, line)) {
      // An entry may have further groups, such as actions, with Exec lines of their own; only the
      // main group's line counts.
      if (!line.empty() && line[0] == '[') main = line == "[Desktop Entry]";
      else if (main && line.rfind("Exec=", 0) == 0) return line.substr(5);
    }
  }
  return std::string();
}

// A name with a slash is returned without a check, so the caller must test the result itself.
std::string FindOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* env = std::getenv("PATH");
  std::string list = env ? env : "/usr/bin:/bin";
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t end = list.find(':', pos);
    if (end == std::string::npos) end = list.size();
    std::string candidate = base::JoinPath(list.substr(pos, end - pos), name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  return std::string();
}

}  // namespace

int FindDefaultApplication(const std::string& extension, std::string* program) {
  // Cleared first, so a failed lookup never leaves an earlier path behind.
  if (program) program->clear();
  std::string ext;
  for (char c : extension)
    if (c != '.' && c != ' ') ext.push_back(c);
  std::string type = ext.empty() ? std::string() : MimeTypeOf(ext);
  if (type.empty()) return kAssocNoType;
  std::string entry = DefaultEntry(type);
  if (entry.empty()) return kAssocNoApplication;
  std::string exec = ExecOf(entry);
  // The Exec line follows its own quoting; its first word is the program.
  std::string first;
  if (!exec.empty() && exec[0] == '"') {
    std::size_t end = exec.find('"', 1);
    // For "/opt/my app/run" in quotes followed by %f, this takes the text between the quotes,
    // space included. Without a closing quote the rest of the line is taken.
    first = exec.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  } else {
    first = exec.substr(0, exec.find(' '));
  }
  if (first.empty()) return kAssocNoProgram;
  std::string path = FindOnPath(first);
  // The second test is for names with a slash, which FindOnPath passes through unchecked.
  if (path.empty() || ::access(path.c_str(), X_OK) != 0) return kAssocProgramMissing;
  if (program) *program = path;
  return kAssocFound;
}

}  // namespace lvx::sys
