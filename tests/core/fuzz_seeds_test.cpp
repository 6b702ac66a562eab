// The seeds of the project-stream fuzz target are current: each file equals what the project
// writer makes today and reads without error. LUMIVEX_WRITE_SEEDS=1 rewrites them. The seeds of
// the zip reader's target reach every way an entry is stored.

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classlib/foundation/zip/KTUnzipMemToMem.h"
#include "platform/zip/zip_read.h"
#include "tests/support/ProjectWriter.h"

namespace {

std::string CorpusFolder(const std::string& target) {
  const std::string data = LVX_TEST_DATA_DIR;  // ".../tests/data"
  return data.substr(0, data.rfind('/')) + "/fuzz/corpus/" + target + "/";
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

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

// Stored and deflated entries, each plain, encrypted the traditional way and with AES, all opened
// with the target's password; and a memory block for its inflate path. Without them the
// fuzzer reaches the decoders only by chance.
TEST(FuzzSeedsTest, ZipReadSeedsReachEveryWayAnEntryIsStored) {
  constexpr std::uint16_t kStored = 0, kDeflated = 8;
  constexpr std::uint16_t kPlain = 0, kTraditional = 1, kAes256 = 0x0103;
  const std::string folder = CorpusFolder("zip_read");
  std::set<std::pair<std::uint16_t, std::uint16_t>> reached;  // compression, encryption
  for (const char* name : {"stored.zip", "folder.zip", "encrypted.zip", "deflated.zip",
                           "stored-and-deflated.zip", "traditional.zip", "aes.zip"}) {
    SCOPED_TRACE(name);
    int code = 0;
    const auto archive = lvx::zip::Archive::OpenMemory(ReadBytes(folder + name), &code);
    ASSERT_NE(archive, nullptr) << code;
    std::vector<lvx::zip::EntryInfo> entries;
    ASSERT_EQ(archive->List(&entries), lvx::zip::kUnzipOk);
    for (const lvx::zip::EntryInfo& e : entries) {
      if (e.isFolder) continue;
      std::vector<std::uint8_t> out;
      // The size and CRC are checked against the directory.
      EXPECT_EQ(archive->Extract(e.index, "fuzz password", &out), lvx::zip::kUnzipOk) << e.name;
      EXPECT_EQ(out.size(), e.size) << e.name;
      reached.insert({e.compressionMethod, e.encryptionMethod});
    }
  }
  for (const auto& way :
       {std::pair{kStored, kPlain}, std::pair{kDeflated, kPlain}, std::pair{kStored, kTraditional},
        std::pair{kDeflated, kTraditional}, std::pair{kDeflated, kAes256}})
    EXPECT_TRUE(reached.contains(way)) << way.first << "/" << way.second;

  const std::vector<std::uint8_t> block = ReadBytes(folder + "memblock.bin");
  std::string text(256, '\0');
  CKTUnzipMemToMem mem;
  EXPECT_EQ(mem.Inflate(block.data(), block.size(), text.data(), text.size()), 0);
  text.resize(mem.GetBytesWritten());
  EXPECT_EQ(text.substr(0, 19), "Lumivex seed text. ");
  EXPECT_EQ(text.size(), 19u * 12 + 1);
}

}  // namespace
