// Whole files that a project or a script names: only a regular file is read, up to the size the
// caller takes, and the open never waits (a pipe nobody writes, a device that never ends).
#include "platform/base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/sys/files.h"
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
    int openError;  // errno of OpenRegularFile, 0 when it opens
  } cases[] = {
      {file, 5, FileReadResult::kOk, "12345", true, false, 0},
      {file, 4, FileReadResult::kTooLarge, "", true, false, 0},
      {link, 100, FileReadResult::kOk, "12345", true, false, 0},
      {empty, 0, FileReadResult::kOk, "", true, false, 0},
      {dir.Make("missing.txt"), 100, FileReadResult::kMissing, "", false, false, ENOENT},
      {file + "/below", 100, FileReadResult::kMissing, "", false, false, ENOTDIR},
      {"", 100, FileReadResult::kMissing, "", false, false, ENOENT},
      {std::string("/tmp\0/x", 7), 100, FileReadResult::kMissing, "", false, false, ENOENT},
      {folder, 100, FileReadResult::kNotRegular, "", false, false, EISDIR},
      {pipe, 100, FileReadResult::kNotRegular, "", false, true, EACCES},
      {"/dev/zero", ~std::uint64_t{0}, FileReadResult::kNotRegular, "", false, true, EACCES},
      {"/dev/null", 100, FileReadResult::kNotRegular, "", false, true, EACCES},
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
    // Streams open what a whole read would read, of any size, and say why not otherwise.
    errno = 0;
    const int fd = lvx::base::OpenRegularFile(c.path);
    EXPECT_EQ(fd >= 0 ? 0 : errno, c.openError);
    if (fd >= 0) {
      char buffer[8] = {};
      EXPECT_EQ(::read(fd, buffer, sizeof buffer), c.path == empty ? 0 : 5);
      ::close(fd);
    }
    std::FILE* stream = lvx::base::OpenRegularFileStream(c.path);
    EXPECT_EQ(stream != nullptr, c.openError == 0);
    if (stream) std::fclose(stream);
    const std::optional<std::uint64_t> size = lvx::base::RegularFileSize(c.path);
    EXPECT_EQ(size.has_value(), c.regular);
    if (size) EXPECT_EQ(*size, c.path == empty ? 0u : 5u);
  }
}

// Nothing is written into a pipe or device, or renamed over one: each writer refuses it at its
// open, and the pipe stays a pipe.
TEST(RegularFile, WritersRefuseSpecialDestinations) {
  lvx::test::TempDir dir;
  const std::string pipe = dir.Make("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  lvx::base::AtomicFile atomic;
  EXPECT_EQ(atomic.Open(pipe), EACCES);
  for (const unsigned mode : {lvx::sys::AtomicFileWriter::kKeepMode, 0644u}) {
    for (const bool failIfReadOnly : {false, true}) {
      lvx::sys::AtomicFileWriter writer;
      errno = 0;
      EXPECT_FALSE(writer.Open(pipe, mode, failIfReadOnly));
      EXPECT_EQ(errno, EACCES);
    }
  }
  EXPECT_FALSE(lvx::sys::AppendToFile(pipe, "x"));
  lvx::sys::InputFile input;
  EXPECT_FALSE(input.Open(pipe));
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path(), pipe);  // no temporary left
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
