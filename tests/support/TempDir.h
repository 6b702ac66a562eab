#pragma once
// The tests' temporary folders: one per test object, removed with everything in it when the
// object goes, and one kept for the whole run for fixtures that tests share.

#include <string>

namespace lvx::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  // path below the folder; nothing is made.
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }
  // path below the folder, with its folders made.
  std::string Make(const std::string& relative) const;
  // Writes bytes to a file below the folder (its folders made) and returns its path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  // A file's bytes below the folder; empty when it cannot be read.
  std::string Read(const std::string& relative) const;

 private:
  std::string m_path;
};

// A folder made on first use and removed when the program exits: for files cached across the
// tests of one run.
const std::string& RunTempFolder();

}  // namespace lvx::test
