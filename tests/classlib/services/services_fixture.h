#pragma once
// A temporary folder with file helpers for the file-service tests, and a private registry
// store for each test.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/registry_store.h"
#include "tests/support/TempDir.h"

namespace lvx::servicetest {

class TempTree {
 public:
  std::string operator/(const std::string& rel) const { return m_dir / rel; }
  const std::string& Root() const { return m_dir.Path(); }

  void Write(const std::string& rel, const std::string& data) const { m_dir.Write(rel, data); }
  std::string Read(const std::string& rel) const { return m_dir.Read(rel); }
  bool Exists(const std::string& rel) const {
    struct stat st;
    return ::lstat((*this / rel).c_str(), &st) == 0;
  }
  // Every entry below a folder, relative, sorted; temporary files included, so leftovers show.
  std::vector<std::string> List(const std::string& rel = "") const {
    std::vector<std::string> out;
    std::string base = rel.empty() ? Root() : *this / rel;
    for (auto& e : std::filesystem::recursive_directory_iterator(base))
      out.push_back(e.path().lexically_relative(base).string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  lvx::test::TempDir m_dir;
};

// Each test gets an empty registry store of its own.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { lvx::sys::SetDefaultRegistryPath(m_tree / ".registry.sqlite"); }
  void TearDown() override { lvx::sys::SetDefaultRegistryPath(""); }
  TempTree m_tree;
};

}  // namespace lvx::servicetest
