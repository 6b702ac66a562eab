#pragma once
// The project writer (tools/projectwriter), and the test helpers that go with it: the reader of
// the project-stream fuzz target, its seeds and temporary folders.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/projectwriter/ProjectWriter.h"

namespace lvx::test {

// Reads what the project-stream fuzz target reads: items 1-11, then a list of class-tagged
// events. False with *error set for a damaged stream.
bool ReadProjectHeadAndEvents(const std::uint8_t* data, std::size_t size, std::string* error);

// Seed inputs of that reader, by file name.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ProjectStreamSeeds();

// A temporary folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  // path below the folder, with its folders made.
  std::string Make(const std::string& relative) const;

 private:
  std::string m_path;
};

}  // namespace lvx::test
