/*
 * Checks how entries of a password-protected archive are listed, found and unpacked into memory,
 * and how a single compressed block is inflated without any archive file. The fixture writes a new
 * archive for every test that uses it; CKTZipDir lists it, and the size of the entry found there
 * sets the buffer that CKTUnzipToMemory fills after opening the same path again. The last test
 * builds its own header and zlib stream in memory for CKTUnzipMemToMem. Bytes of "#" behind the
 * buffers reveal writes past the size that was passed.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "classlib/foundation/zip/KTUnzipMemToMem.h"
#include "classlib/foundation/zip/KTUnzipToMemory.h"
#include "classlib/foundation/zip/KTZipDir.h"
#include "platform/zip/zip_write.h"
#include "tests/platform/zip/zip_fixture.h"

using namespace lvx::ziptest;
using lvx::zip::NewEntry;

namespace {

// 58 printable characters and a line feed, like the data-file password.
const std::string kPassword =
    std::string("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV") + "\n";

// The archive mixes a folder entry, nested paths, a name in capitals and a name with a space. The
// password covers the entries except "Read Me.txt", whose third field is false, so that both kinds
// can be read from one file. m_dir is declared before m_path because the path is built from it.
class ZipAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(lvx::zip::WriteArchive(m_path,
                                       {{"_proj.dat", Bytes("project bytes")},
                                        {"a.txt", Bytes("a")},
                                        {"docs/", {}},
                                        {"docs/b.txt", Bytes("b")},
                                        {"docs/sub/c.TXT", Bytes("c")},
                                        {"Read Me.txt", Bytes("read me"), false}},
                                       kPassword, &error))
        << error;
  }
  TempDir m_dir;
  std::string m_path = m_dir / "data.cdd";
};

// The order of the listing is kept, so the tests also fix the order in which entries are returned.
std::vector<std::string> Names(const CKTZipDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : dir.GetEntries()) names.push_back(e->GetFileName());
  return names;
}

}  // namespace

TEST_F(ZipAccess, ReadDirectorySelectsByItemSpecification) {
  using V = std::vector<std::string>;
  // Quotes around a specification are removed, even doubled ones, case is ignored, and a backslash
  // counts as a slash. "*.*" also matches names without a dot, such as "docs/". Without recursion
  // a pattern stays in its own folder: the docs pattern finds b.txt there but not sub/c.TXT.
  struct Case {
    const char* spec;
    bool recurse;
    V expected;
  } cases[] = {
      {"_proj.dat", false, {"_proj.dat"}},
      {"\"_proj.dat\"", false, {"_proj.dat"}},
      {"\"\"Read Me.txt\"\"", false, {"Read Me.txt"}},
      {"_PROJ.DAT", false, {"_proj.dat"}},
      {"*.*", true, {"_proj.dat", "a.txt", "docs/", "docs/b.txt", "docs/sub/c.TXT", "Read Me.txt"}},
      {"*.*", false, {"_proj.dat", "a.txt", "docs/", "Read Me.txt"}},
      {"*.txt", true, {"a.txt", "docs/b.txt", "docs/sub/c.TXT", "Read Me.txt"}},
      {"docs\\*.txt", false, {"docs/b.txt"}},
      {"docs/*.txt", true, {"docs/b.txt", "docs/sub/c.TXT"}},
      {"?.txt", false, {"a.txt"}},
      {"missing.dat", false, {}},
  };
  // One object serves all cases, so leftovers of an earlier read would show up in the next list. A
  // specification that matches nothing is still a success, with an empty list.
  CKTZipDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(dir.ReadDirectory(m_path, c.spec, c.recurse), 0);
    EXPECT_EQ(Names(dir), c.expected);
  }
}

TEST_F(ZipAccess, EntryInformationAndCaseInsensitiveFind) {
  CKTZipDir dir;
  ASSERT_EQ(dir.ReadDirectory(m_path, "*.*", true), 0);
  CKTZipEntryInfo* proj = dir.FindEntry("_PROJ.DAT");
  ASSERT_NE(proj, nullptr);
  EXPECT_EQ(proj->GetFileName(), "_proj.dat");
  // The size is that of the unpacked content, the 13 characters of "project bytes", which is what
  // a caller needs for its buffer.
  EXPECT_EQ(proj->GetUncompressedSize(), 13u);
  EXPECT_FALSE(proj->IsFolder());
  EXPECT_TRUE(proj->GetInfo().encrypted);
  CKTZipEntryInfo* folder = dir.FindEntry("Docs/");
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->IsFolder());
  // The bit is tested with a mask, so other attribute bits may be set as well.
  EXPECT_EQ(folder->GetAttributes() & 0x10, 0x10u);
  // The search compares the full stored path: this file is only known as "docs/b.txt".
  EXPECT_EQ(dir.FindEntry("b.txt"), nullptr);

  // Reading again replaces the entries; a missing entry leaves the listing empty.
  EXPECT_EQ(dir.ReadDirectory(m_path, "nothing.here", false), 0);
  EXPECT_EQ(dir.GetCount(), 0u);
  EXPECT_EQ(dir.FindEntry("_proj.dat"), nullptr);
}

TEST_F(ZipAccess, ReadDirectoryOfUnreadableArchivesFails) {
  CKTZipDir dir;
  // A missing file has a code of its own, whereas for a file that is not an archive the test asks
  // only for some error and no entries.
  EXPECT_EQ(dir.ReadDirectory(m_dir / "none.cdd", "*.*", true), lvx::zip::kUnzipFileNotFound);
  const std::string junk = m_dir / "junk.cdd";
  WriteFile(junk, std::string(100, 'j'));
  EXPECT_NE(dir.ReadDirectory(junk, "*.*", true), 0);
  EXPECT_EQ(dir.GetCount(), 0u);
}

TEST_F(ZipAccess, ExtractToMemoryFollowsTheCallersPattern) {
  CKTZipDir dir;
  ASSERT_EQ(dir.ReadDirectory(m_path, "_proj.dat", false), 0);
  CKTZipEntryInfo* info = dir.FindEntry("_proj.dat");
  ASSERT_NE(info, nullptr);
  // The usual order of calls: list, find the entry, size the buffer from it, then extract by path
  // and name.
  std::vector<char> buffer(info->GetUncompressedSize());
  CKTUnzipToMemory unzip;
  ASSERT_EQ(unzip.ExtractToMemory(m_path, "_proj.dat", buffer.data(), buffer.size(), kPassword), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "project bytes");

  // The password must match in full, including its line feed: its first 58 characters alone are
  // rejected. A buffer may be larger than the content, but 12 bytes for 13 is an error and not a
  // shortened result.
  struct Case {
    const char* what;
    const char* name;
    std::string password;
    std::size_t bufferSize;
    int expected;
    const char* content;
  } cases[] = {
      {"capitals and quotes", "\"_PROJ.DAT\"", kPassword, 13, 0, "project bytes"},
      {"larger buffer", "_proj.dat", kPassword, 20, 0, "project bytes"},
      {"wrong password", "_proj.dat", "not the password", 13, lvx::zip::kUnzipBadPassword, nullptr},
      {"password without the line feed", "_proj.dat", kPassword.substr(0, 58), 13,
       lvx::zip::kUnzipBadPassword, nullptr},
      {"no password", "_proj.dat", "", 13, lvx::zip::kUnzipBadPassword, nullptr},
      {"buffer too small", "_proj.dat", kPassword, 12, lvx::zip::kUnzipBadStructure, nullptr},
      {"missing entry", "other.dat", kPassword, 13, lvx::zip::kUnzipNothingToDo, nullptr},
      {"unencrypted entry without password", "Read Me.txt", "", 7, 0, "read me"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 8 extra bytes are not part of the size passed on, so they must still hold "#" after each
    // call, failed ones included.
    std::vector<char> buf(c.bufferSize + 8, '#');
    EXPECT_EQ(unzip.ExtractToMemory(m_path, c.name, buf.data(), c.bufferSize, c.password), c.expected);
    for (std::size_t i = c.bufferSize; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#');
    if (c.content) {
      // Only the length of the content is compared, because with a 20-byte buffer the last 7 bytes
      // are not part of the entry.
      EXPECT_EQ(std::string(buf.data(), std::strlen(c.content)), c.content);
    }
  }
}

TEST(ZipMemToMem, InflatesBehindTheCentralHeaderIntoABoundedBuffer) {
  const std::string text = "Flash body " + std::string(4000, 'f') + " end";
  // 44 header bytes: signature, version 10, method 8, the rest zero; then the zlib stream.
  std::vector<std::uint8_t> src(44, 0);
  const std::uint8_t head[] = {0x50, 0x4B, 0x01, 0x02, 10, 0, 0, 0, 0, 0, 8, 0};
  std::memcpy(src.data(), head, sizeof head);
  // packedSize goes in as the room available and comes back as the real length, which is why only
  // that many bytes are appended behind the header.
  uLongf packedSize = compressBound(text.size());
  std::vector<std::uint8_t> packed(packedSize);
  ASSERT_EQ(
      compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9),
      Z_OK);
  src.insert(src.end(), packed.begin(), packed.begin() + packedSize);

  CKTUnzipMemToMem mem;
  std::vector<char> out(text.size());
  ASSERT_EQ(mem.Inflate(src.data(), src.size(), out.data(), out.size()), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()), text);

  std::vector<char> small(100 + 4, '#');
  // Here a buffer that is too small is no error, unlike in ExtractToMemory: the output stops at
  // 100 bytes and GetBytesWritten tells how many were delivered.
  EXPECT_EQ(mem.Inflate(src.data(), src.size(), small.data(), 100), 0);
  EXPECT_EQ(mem.GetBytesWritten(), 100u);
  EXPECT_EQ(std::string(small.data(), 100), text.substr(0, 100));
  EXPECT_EQ(std::string(small.data() + 100, 4), "####");

  // 50 bytes leave 6 of the stream behind the 44-byte header, so the data ends early; 40 bytes do
  // not even hold the header, which is a structure error.
  EXPECT_EQ(mem.Inflate(src.data(), 50, out.data(), out.size()), lvx::zip::kUnzipUnexpectedEnd);
  EXPECT_EQ(mem.Inflate(src.data(), 40, out.data(), out.size()), lvx::zip::kUnzipBadStructure);
  auto wrongSig = src;
  wrongSig[2] = 0x03;
  EXPECT_EQ(mem.Inflate(wrongSig.data(), wrongSig.size(), out.data(), out.size()),
            lvx::zip::kUnzipBadStructure);
  auto damaged = src;
  // Bytes 50 to 59 lie inside the zlib stream, so the header still passes and the inflating itself
  // has to fail.
  for (std::size_t i = 50; i < 60; ++i) damaged[i] = 0xFF;
  EXPECT_NE(mem.Inflate(damaged.data(), damaged.size(), out.data(), out.size()), 0);
}
