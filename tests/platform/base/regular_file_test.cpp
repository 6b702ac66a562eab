// Whole files that a project or a script names: only a regular file is read, up to the size the
// caller takes, and the open never waits (a pipe nobody writes, a device that never ends).
#include "platform/base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ProjectWriter.h"

namespace {

using lvx::base::FileReadResult;

TEST(RegularFile, OnlyRegularFilesAreReadAndOnlyUpToTheLimit) {
  lvx::test::TempDir dir;
  const std::string file = dir.Make("five.txt"), empty = dir.Make("empty.txt"), folder = dir.Make("folder");
  const std::string pipe = dir.Make("pipe"), link = dir.Make("link");
  std::ofstream(file, std::ios::binary) << "12345";
  std::ofstream(empty, std::ios::binary).flush();
  std::filesystem::create_directory(folder);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_symlink(file, link);
  const struct {
    std::string path;
    std::uint64_t limit;
    FileReadResult result;
    const char* content;
    bool regular, special;
  } cases[] = {
      {file, 5, FileReadResult::kOk, "12345", true, false},
      {file, 4, FileReadResult::kTooLarge, "", true, false},
      {link, 100, FileReadResult::kOk, "12345", true, false},
      {empty, 0, FileReadResult::kOk, "", true, false},
      {dir.Make("missing.txt"), 100, FileReadResult::kMissing, "", false, false},
      {file + "/below", 100, FileReadResult::kMissing, "", false, false},
      {"", 100, FileReadResult::kMissing, "", false, false},
      {std::string("/tmp\0/x", 7), 100, FileReadResult::kMissing, "", false, false},
      {folder, 100, FileReadResult::kNotRegular, "", false, false},
      {pipe, 100, FileReadResult::kNotRegular, "", false, true},
      {"/dev/zero", ~std::uint64_t{0}, FileReadResult::kNotRegular, "", false, true},
      {"/dev/null", 100, FileReadResult::kNotRegular, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "old";
    std::vector<std::uint8_t> bytes{1, 2};
    EXPECT_EQ(lvx::base::ReadRegularFile(c.path, c.limit, text), c.result);
    EXPECT_EQ(text, c.content);
    EXPECT_EQ(lvx::base::ReadRegularFile(c.path, c.limit, bytes), c.result);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content);
    EXPECT_EQ(lvx::base::IsRegularFile(c.path), c.regular);
    EXPECT_EQ(lvx::base::IsSpecialFile(c.path), c.special);
  }
}

// A file larger than a read's first piece is read whole.
TEST(RegularFile, LargeFilesAreReadWhole) {
  lvx::test::TempDir dir;
  const std::string file = dir.Make("large.bin");
  std::string content;
  for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7);
  std::ofstream(file, std::ios::binary) << content;
  std::string text;
  EXPECT_EQ(lvx::base::ReadRegularFile(file, content.size(), text), FileReadResult::kOk);
  EXPECT_EQ(text, content);
  EXPECT_EQ(lvx::base::ReadRegularFile(file, content.size() - 1, text), FileReadResult::kTooLarge);
  EXPECT_TRUE(text.empty());
}

}  // namespace
