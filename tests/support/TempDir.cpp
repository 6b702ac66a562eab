/*
 * Creates a uniquely named folder, hands out paths below it, and removes it with its contents on
 * destruction. Write builds on Make, so missing folders appear on the way, and RunTempFolder keeps
 * one such folder for the whole process.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace lvx::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lvx-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test made read-only would stop the removal.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Done before the iterator steps on, because that step is what opens the folder; links are
    // passed over, as chmod would change their targets.
    if (!it->is_symlink()) ::chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Make(const std::string& relative) const {
  const std::filesystem::path path = std::filesystem::path(m_path) / relative;
  // Only the parent is created: for "a/b.txt" the folder a exists afterwards and b.txt does not.
  std::filesystem::create_directories(path.parent_path());
  return path.string();
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
  const std::string path = Make(relative);
  // The unnamed stream closes at the end of this statement, before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(*this / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& RunTempFolder() {
  // Never destroyed by the static destructors (fixtures may use it until the very end); the
  // exit handler removes it.
  static TempDir* folder = [] {
    auto* made = new TempDir();
    std::atexit([] { delete folder; });
    return made;
  }();
  return folder->Path();
}

}  // namespace lvx::test
