#pragma once
// The project writer (tools/projectwriter), and the test helpers that go with it: the reader of
// the project-stream fuzz target and its seeds; temporary folders (TempDir.h) come with it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/projectwriter/ProjectWriter.h"

namespace lvx::test {

// Reads what the project-stream fuzz target reads: items 1-11, then a list of class-tagged
// events. False with *error set for a damaged stream.
bool ReadProjectHeadAndEvents(const std::uint8_t* data, std::size_t size, std::string* error);

// Seed inputs of that reader, by file name.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ProjectStreamSeeds();

}  // namespace lvx::test
