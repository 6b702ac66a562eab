/*
 * Maps shell folder numbers to paths worked out from the environment, the user-dirs.dirs file and
 * the runtime's data folder. GetSpecialFolder picks the case; UserDir and XdgHome find the user's
 * folders and fall back to places below GetHomeFolder, while Emulated names the Windows-like ones.
 * This code caches nothing, so a changed variable or file shows in the next call. An answer is a
 * name and does not promise that the folder exists.
 */
#include "platform/sys/special_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/registry_store.h"

namespace lvx::sys {

namespace {

// A folder from ~/.config/user-dirs.dirs ("XDG_DESKTOP_DIR="$HOME/Desktop""), else home + fallback.
std::string UserDir(const char* key, const char* fallback) {
  std::string home = GetHomeFolder();
  const char* cfg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask.
  std::string file = (cfg && *cfg == '/') ? std::string(cfg) + "/user-dirs.dirs" : home + "/.config/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  std::string prefix = std::string(key) + "=";
  // The first line for the key that gives an absolute path wins; other values are passed over.
  // With the home "/home/u", the value "$HOME/Music" in quotes loses its quotes, then its first
  // five characters, and becomes "/home/u/Music". A file that cannot be opened yields no lines,
  // which leads to the fallback.
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string v = line.substr(prefix.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/') return base::StripTrailingSeparators(v);
  }
  return fallback ? base::JoinPath(home, fallback) : home;
}

std::string XdgHome(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v == '/') return base::StripTrailingSeparators(v);
  return base::JoinPath(GetHomeFolder(), fallback);
}

std::string Emulated(const char* name) { return GetRuntimeDataFolder() + "/" + name; }

}  // namespace

std::string GetHomeFolder() {
  const char* h = std::getenv("HOME");
  if (h && *h) return base::StripTrailingSeparators(h);
  // getpwuid answers from static storage, so the text is copied into the returned string at once.
  if (passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
  return "/";
}

std::string GetTempFolder() {
  const char* t = std::getenv("TMPDIR");
  return (t && *t == '/') ? base::StripTrailingSeparators(t) : std::string("/tmp");
}

std::string GetWindowsFolder() {
  std::string w = Emulated("Windows");
  CreateFolders(w);
  return w;
}

std::string GetSpecialFolder(int csidl) {
  std::string data = XdgHome("XDG_DATA_HOME", ".local/share");
  std::string config = XdgHome("XDG_CONFIG_HOME", ".config");
  // The bits above the low byte are flags in Windows' folder numbers. They are dropped here, so
  // 0x8005 is looked up as 0x05.
  switch (csidl & 0xFF) {
    case 0x00:  // desktop
    case 0x10:  // desktop folder
    case 0x19:  // common desktop
      return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case 0x05:  // documents
    case 0x2E:  // common documents
      return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case 0x27:  // pictures
    case 0x36:
      return UserDir("XDG_PICTURES_DIR", "Pictures");
    case 0x0D:  // music
    case 0x35:
      return UserDir("XDG_MUSIC_DIR", "Music");
    case 0x0E:  // videos
    case 0x37:
      return UserDir("XDG_VIDEOS_DIR", "Videos");
    case 0x15:  // templates
    case 0x2D:
      return UserDir("XDG_TEMPLATES_DIR", "Templates");
    case 0x28:  // profile
      return GetHomeFolder();
    case 0x02:  // programs (start menu)
    case 0x0B:  // start menu
    case 0x16:
    case 0x17:
      return data + "/applications";
    case 0x07:  // startup
    case 0x18:
      return config + "/autostart";
    case 0x1A:  // application data
    case 0x23:  // common application data
      return config;
    case 0x1C:  // local application data
      return data;
    case 0x14:  // fonts
      return data + "/fonts";
    case 0x20:  // internet cache
      return XdgHome("XDG_CACHE_HOME", ".cache");
    case 0x08:  // recent
      return data + "/recently-used";
    case 0x06:  // favorites
      return UserDir("XDG_DOCUMENTS_DIR", "Documents") + "/Favorites";
    case 0x24:  // Windows
      // This case goes through GetWindowsFolder so that the folder is created; the cases below
      // only build a name.
      return GetWindowsFolder();
    case 0x25:  // system
    case 0x29:
      return Emulated("Windows/System32");
    case 0x26:  // program files
    case 0x2A:
      return Emulated("Program Files");
    case 0x2B:  // common files
    case 0x2C:
      return Emulated("Program Files/Common Files");
    default:
      return std::string();
  }
}

}  // namespace lvx::sys
