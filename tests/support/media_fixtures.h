#pragma once
// Short media clips for the tests (made by tools/projectwriter/clips.h), each made once per test
// program in a scratch folder of its own.

#include <string>

#include "tests/support/TempDir.h"  // RunTempFolder, where the clips are kept
#include "tools/projectwriter/clips.h"

namespace lvx::test {

// The clip made once per test program in a folder of its own; empty when it cannot be made.
std::string CachedClip(const ClipSpec& spec);

}  // namespace lvx::test
