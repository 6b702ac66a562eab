// The seeds of the project-stream fuzz target are current: each file equals what the project
// writer makes today and reads without error. LUMIVEX_WRITE_SEEDS=1 rewrites them.

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ProjectWriter.h"

namespace {

TEST(FuzzSeedsTest, ProjectStreamSeedsAreCurrent) {
  std::string folder = LVX_TEST_DATA_DIR;  // ".../tests/data"
  folder = folder.substr(0, folder.rfind('/')) + "/fuzz/corpus/project_stream/";
  const bool write = std::getenv("LUMIVEX_WRITE_SEEDS") != nullptr;
  for (const auto& [name, bytes] : lvx::test::ProjectStreamSeeds()) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_TRUE(lvx::test::ReadProjectHeadAndEvents(bytes.data(), bytes.size(), &error)) << error;
    if (write)
      std::ofstream(folder + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ifstream in(folder + name, std::ios::binary);
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(stored, bytes) << "run with LUMIVEX_WRITE_SEEDS=1 to refresh the seed";
  }
}

}  // namespace
