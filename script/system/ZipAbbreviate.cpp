#include "script/system/ZipAbbreviate.h"

#include "platform/base/text.h"

namespace {
bool IsSep(char c) { return c == '\\' || c == '/'; }
std::size_t Length(const std::string& s) { return lvx::base::Utf8Length(s); }
}  // namespace

std::string AbbreviateForStatus(const std::string& path, int maxLength) {
  const std::size_t max = maxLength < 0 ? 0 : static_cast<std::size_t>(maxLength);
  if (Length(path) <= max) return path;
  // Root: a drive ("C:"), "\\server", "/" or the first folder of a relative path.
  std::string root, rest;
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) {
    std::size_t s = path.find_first_of("\\/", 2);
    if (s == std::string::npos) return path;
    root = path.substr(0, s);
    rest = path.substr(s + 1);
  } else if (path.size() >= 2 && path[1] == ':') {
    root = path.substr(0, 2);
    rest = path.substr(IsSep(path.size() > 2 ? path[2] : 0) ? 3 : 2);
  } else {
    std::size_t s = path.find_first_of("\\/", IsSep(path[0]) ? 1 : 0);
    if (s == std::string::npos) return path;
    root = path.substr(0, s);
    rest = path.substr(s + 1);
  }
  const std::size_t lastSep = rest.find_last_of("\\/");
  if (lastSep == std::string::npos) return path;
  const char sep = path.find('\\') != std::string::npos ? '\\' : '/';
  const std::string name = rest.substr(lastSep + 1);
  std::string folders = rest.substr(0, lastSep);
  const std::string shortest = root + sep + "..." + sep + name;
  if (Length(name) + Length(root) + 5 >= max) return shortest;
  for (;;) {
    const std::size_t cut = folders.find_last_of("\\/");
    if (cut == std::string::npos) break;
    folders.erase(cut);
    std::string candidate = root + sep + folders + sep + "..." + sep + name;
    if (Length(candidate) <= max) return candidate;
  }
  std::string single = root + sep + folders + sep + "..." + sep + name;
  return Length(single) <= max ? single : shortest;
}
