/*
 * Decides whether an archive entry is meant by an item specification. Both names are first brought
 * to one form, then split at the last slash; the last part is matched as a mask and the folder
 * part compared as plain text.
 */
#include "platform/zip/zip_select.h"

#include "platform/base/path.h"
#include "platform/base/text.h"

namespace lvx::zip {

std::string UnquoteItemName(std::string_view name) {
  while (!name.empty() && name.front() == '"') name.remove_prefix(1);
  while (!name.empty() && name.back() == '"') name.remove_suffix(1);
  return std::string(name);
}

namespace {

// "\" to "/", no leading "./" or "/", no trailing "/".
std::string Normalise(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  while (out.size() >= 2 && out.compare(0, 2, "./") == 0) out.erase(0, 2);
  while (!out.empty() && out.front() == '/') out.erase(0, 1);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

void Split(const std::string& s, std::string* folder, std::string* name) {
  std::size_t slash = s.rfind('/');
  if (slash == std::string::npos) {
    folder->clear();
    *name = s;
  } else {
    *folder = s.substr(0, slash);
    *name = s.substr(slash + 1);
  }
}

}  // namespace

bool ItemSpecMatches(std::string_view spec, std::string_view entryName, bool recurse) {
  const std::string s = Normalise(UnquoteItemName(spec));
  const std::string e = Normalise(entryName);
  // A specification such as "/" or "./" normalises to nothing and selects no entry.
  if (s.empty() || e.empty()) return false;
  std::string specFolder, specName, entryFolder, entryBase;
  Split(s, &specFolder, &specName);
  Split(e, &entryFolder, &entryBase);
  if (!base::MatchFileMask(specName, entryBase)) return false;
  if (base::EqualsNoCase(specFolder, entryFolder)) return true;
  if (!recurse) return false;
  if (specFolder.empty()) return true;
  // Below the specification's folder.
  return entryFolder.size() > specFolder.size() && entryFolder[specFolder.size()] == '/' &&
         base::EqualsNoCase(std::string_view(entryFolder).substr(0, specFolder.size()), specFolder);
}

}  // namespace lvx::zip
