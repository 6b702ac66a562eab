/*
 * Checks opening, listing, lookup, extraction and raw inflating of zip data, mostly on archives
 * held in memory. A typical case starts from an entry whose fields agree, changes one of them,
 * builds the bytes with BuildRawArchive and opens them through OpenBytes. Failure cases often look
 * at the output buffer as well as the code, since a failed read must not hand out data or write
 * past the size it was given. The password case relies on WriteArchive for its encrypted input.
 */
#include "platform/zip/zip_read.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <ctime>

#include "platform/zip/zip_write.h"
#include "tests/platform/zip/zip_fixture.h"

using namespace lvx::zip;
using namespace lvx::ziptest;

namespace {

// Bytes, size and CRC agree here, so when a case alters one field, that field is the cause of the
// error it sees.
RawEntry StoredCheckEntry(const std::string& name = "hello.txt") {
  RawEntry e;
  e.name = name;
  e.stored = "123456789";
  e.crc = kCheckCrc;
  e.size = 9;
  return e;
}

// Taking the vector by value lets callers pass a temporary or a braced slice of a larger archive.
// The code pointer may be null when only the archive matters.
std::unique_ptr<Archive> OpenBytes(std::vector<std::uint8_t> bytes, int* code) {
  return Archive::OpenMemory(std::move(bytes), code);
}

// Negative window bits make zlib emit raw deflate data without its own header and trailer, which
// is the form zip entries hold. The buffer is sized by deflateBound so that one call with Z_FINISH
// can complete the stream, and is then cut to the bytes produced.
std::string Deflate(const std::string& text, int level = 6) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, text.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

TEST(ZipRead, HandMadeArchiveListsAndExtractsStoredAndDeflatedEntries) {
  RawEntry folder;
  folder.name = "docs/";
  folder.externalAttributes = 0x10;
  RawEntry deflated;
  deflated.name = "docs/Read Me.txt";
  const std::string text(5000, 'z');
  deflated.stored = Deflate(text);
  // Both the CRC and the size describe the 5000 uncompressed bytes, not the deflated data that is
  // stored.
  deflated.crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
  deflated.size = static_cast<std::uint32_t>(text.size());
  deflated.method = 8;
  int code = -1;
  auto ar = OpenBytes(BuildRawArchive({StoredCheckEntry(), folder, deflated}), &code);
  ASSERT_TRUE(ar) << code;
  EXPECT_EQ(code, kUnzipOk);

  std::vector<EntryInfo> list;
  ASSERT_EQ(ar->List(&list), kUnzipOk);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "hello.txt");
  EXPECT_EQ(list[0].size, 9u);
  EXPECT_EQ(list[0].crc, kCheckCrc);
  EXPECT_EQ(list[0].compressionMethod, 0);
  EXPECT_FALSE(list[0].encrypted);
  EXPECT_FALSE(list[0].isFolder);
  EXPECT_EQ(list[0].attributes, 0x20u);
  std::tm tm{};
  std::time_t t = list[0].modified;
  // Zip's DOS timestamps carry no time zone and are read as local time, so the check converts back
  // the same way. Seconds are held in steps of two: 56 is stored as 28 and survives, while an odd
  // value would not.
  localtime_r(&t, &tm);
  EXPECT_EQ(tm.tm_year + 1900, 2009);
  EXPECT_EQ(tm.tm_mon + 1, 7);
  EXPECT_EQ(tm.tm_mday, 15);
  EXPECT_EQ(tm.tm_hour, 12);
  EXPECT_EQ(tm.tm_min, 34);
  EXPECT_EQ(tm.tm_sec, 56);
  EXPECT_TRUE(list[1].isFolder);
  EXPECT_EQ(list[1].attributes & kAttrFolder, kAttrFolder);
  EXPECT_EQ(list[2].name, "docs/Read Me.txt");
  EXPECT_EQ(list[2].compressionMethod, 8);

  std::vector<std::uint8_t> out;
  ASSERT_EQ(ar->Extract(0, "", &out), kUnzipOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "123456789");
  ASSERT_EQ(ar->Extract(2, "", &out), kUnzipOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), text);
  // Three entries make 3 the first index past the end.
  EXPECT_EQ(ar->Extract(3, "", &out), kUnzipIndexOutOfBounds);
}

TEST(ZipRead, DamagedEntriesAreErrorsNeverData) {
  struct Case {
    const char* what;
    RawEntry entry;
    int expected;
  };
  RawEntry badCrc = StoredCheckEntry();
  badCrc.crc ^= 1;
  // BuildRawArchive takes the compressed size from the stored bytes, so it stays nine while the
  // announced uncompressed size differs.
  RawEntry longer = StoredCheckEntry();  // nine bytes stored, eight announced
  longer.size = 8;
  RawEntry shorter = StoredCheckEntry();  // nine bytes stored, ten announced
  shorter.size = 10;
  RawEntry badDeflate = StoredCheckEntry();
  badDeflate.method = 8;
  badDeflate.stored = "\xff\xff\xff\xff\xff\xff\xff\xff\xff";
  RawEntry unknownMethod = StoredCheckEntry();
  unknownMethod.method = 77;
  const Case cases[] = {
      {"crc", badCrc, kUnzipBadCrc},
      {"more bytes than announced", longer, kUnzipBadStructure},
      {"fewer bytes than announced", shorter, kUnzipBadStructure},
      {"damaged deflate data", badDeflate, kUnzipBadStructure},
      {"unknown method", unknownMethod, kUnzipUnknownCompression},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int code = -1;
    auto ar = OpenBytes(BuildRawArchive({c.entry}), &code);
    ASSERT_TRUE(ar) << code;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(ar->Extract(0, "", &out), c.expected);
    EXPECT_TRUE(out.empty());
    // A buffer of the announced size is never written past.
    std::vector<std::uint8_t> buf(c.entry.size + 16, 0xAB);
    std::size_t written = 0;
    EXPECT_NE(ar->ExtractTo(0, "", buf.data(), c.entry.size, &written), kUnzipOk);
    EXPECT_LE(written, c.entry.size);
    // The buffer has 16 guard bytes after the size passed in. For the entry announcing 8 bytes,
    // indexes 8 to 23 must still hold 0xAB.
    for (std::size_t i = c.entry.size; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xAB) << i;
  }
}

TEST(ZipRead, TruncatedOrForeignBytesDoNotOpenOrFailCleanly) {
  // The archive is 125 bytes: 30 + 9 + 9 for the local header, name and data, 46 + 9 for the
  // directory and 22 for the end record. The loop therefore tries prefixes of 0 to 124 bytes.
  const auto whole = BuildRawArchive({StoredCheckEntry()});
  // Every prefix either fails to open or opens and then fails or extracts the right bytes.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    int code = -1;
    auto ar = OpenBytes({whole.begin(), whole.begin() + n}, &code);
    if (!ar) {
      EXPECT_NE(code, kUnzipOk) << n;
      continue;
    }
    for (std::uint64_t i = 0; i < ar->Count(); ++i) {
      std::vector<std::uint8_t> out;
      if (ar->Extract(i, "", &out) == kUnzipOk) {
        EXPECT_EQ(std::string(out.begin(), out.end()), "123456789") << n;
      }
    }
  }
  int code = -1;
  EXPECT_FALSE(OpenBytes(Bytes("this is not an archive at all, not even close"), &code));
  EXPECT_EQ(code, kUnzipBadStructure);

  TempDir dir;
  EXPECT_FALSE(Archive::Open(dir / "missing.zip", &code));
  EXPECT_EQ(code, kUnzipFileNotFound);
  // A folder exists but is no archive file, so it gets a different code from a missing path.
  EXPECT_FALSE(Archive::Open(dir.path().string(), &code));
  EXPECT_EQ(code, kUnzipOpenArchiveFailed);
}

TEST(ZipRead, LocateComparesWithoutRegardToCase) {
  auto ar = OpenBytes(BuildRawArchive({StoredCheckEntry("a/b.txt"), StoredCheckEntry("_proj.dat"),
                                       StoredCheckEntry("\xC3\xA9t\xC3\xA9.txt")}),
                      nullptr);
  ASSERT_TRUE(ar);
  // The odd starting value makes sure that a successful Locate really sets the index.
  std::uint64_t idx = 99;
  EXPECT_TRUE(ar->Locate("_PROJ.DAT", true, &idx));
  EXPECT_EQ(idx, 1u);
  EXPECT_FALSE(ar->Locate("_PROJ.DAT", false, &idx));
  EXPECT_TRUE(ar->Locate("\xC3\x89T\xC3\x89.TXT", true, &idx));  // ÉTÉ.TXT
  EXPECT_EQ(idx, 2u);
  // The whole stored name is compared, so "b.txt" does not find "a/b.txt".
  EXPECT_FALSE(ar->Locate("b.txt", true, &idx));
}

TEST(ZipRead, AnsiNamesAreConvertedToUtf8) {
  // 0xE9 is "é" in Windows-1252; such names come from archives made on the authoring machine.
  auto ar = OpenBytes(BuildRawArchive({StoredCheckEntry("caf\xE9.txt")}), nullptr);
  ASSERT_TRUE(ar);
  EntryInfo info;
  ASSERT_EQ(ar->Stat(0, &info), kUnzipOk);
  // BuildRawArchive writes zero flags, so the header does not mark the name as UTF-8. A lone 0xE9
  // before "." is not valid UTF-8 either, and the one byte is expected back as two.
  EXPECT_EQ(info.name, "caf\xC3\xA9.txt");
}

TEST(ZipRead, PasswordProtectedEntries) {
  TempDir dir;
  const std::string path = dir / "locked.zip";
  std::string error;
  const std::string big(100000, 'q');
  // The false on open.txt leaves it unencrypted although the archive has a password. The table
  // below then expects it to extract with any password or none.
  ASSERT_TRUE(WriteArchive(path, {{"secret.txt", Bytes(big)}, {"open.txt", Bytes("plain"), false}},
                           "right password", &error))
      << error;
  int code = -1;
  auto ar = Archive::Open(path, &code);
  ASSERT_TRUE(ar) << code;
  EntryInfo info;
  ASSERT_EQ(ar->Stat(0, &info), kUnzipOk);
  EXPECT_TRUE(info.encrypted);
  ASSERT_EQ(ar->Stat(1, &info), kUnzipOk);
  EXPECT_FALSE(info.encrypted);

  struct Case {
    std::uint64_t index;
    const char* password;
    int expected;
  } cases[] = {
      {0, "right password", kUnzipOk},
      {0, "wrong password", kUnzipBadPassword},
      {0, "", kUnzipBadPassword},
      {0, "right passwor", kUnzipBadPassword},
      {1, "", kUnzipOk},
      {1, "anything", kUnzipOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(ar->Extract(c.index, c.password, &out), c.expected);
    if (c.expected == kUnzipOk) {
      EXPECT_EQ(std::string(out.begin(), out.end()), c.index == 0 ? big : "plain");
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
  // Many wrong passwords: some pass the one-byte header check, none may yield data.
  for (int i = 0; i < 600; ++i) {
    std::vector<std::uint8_t> out;
    // A one-byte check lets through about one wrong password in 256, so 600 guesses should produce
    // two or three. Those must be caught later and still report a bad password.
    ASSERT_EQ(ar->Extract(0, "guess " + std::to_string(i), &out), kUnzipBadPassword) << i;
  }
}

TEST(ZipInflate, RawDeflateIntoABoundedBuffer) {
  // A stored deflate block assembled by hand: final bit, type 0, LEN, ~LEN, bytes.
  std::vector<std::uint8_t> stored = {0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'};
  std::uint8_t out[16];
  std::memset(out, 0xCC, sizeof out);
  std::size_t written = 0;
  EXPECT_EQ(InflateRaw(stored.data(), stored.size(), out, 5, &written), kUnzipOk);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "hello");

  // Output larger than the destination: exactly the destination is filled.
  const std::string text(70000, 'x');
  const std::string packed = Deflate(text);
  std::vector<std::uint8_t> dest(1000 + 8, 0xCC);
  // Filling the destination counts as success even though the stream holds 70000 bytes, so the
  // code alone does not prove that the stream was read to its end.
  EXPECT_EQ(InflateRaw(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(), dest.data(), 1000,
                       &written),
            kUnzipOk);
  EXPECT_EQ(written, 1000u);
  for (std::size_t i = 1000; i < dest.size(); ++i) EXPECT_EQ(dest[i], 0xCC);

  // A stream cut short, and one damaged, are errors.
  dest.assign(text.size(), 0);
  // The destination has room for the full text, so it is the missing input that ends this call,
  // not a full buffer.
  EXPECT_EQ(InflateRaw(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size() / 2, dest.data(),
                       dest.size(), &written),
            kUnzipUnexpectedEnd);
  const std::uint8_t junk[] = {0xFF, 0xFF, 0xFF, 0xFF};
  // The low three bits of the first byte announce a final block of the reserved type 3, so
  // decoding fails at once instead of running out of input.
  EXPECT_EQ(InflateRaw(junk, sizeof junk, dest.data(), dest.size(), &written), kUnzipBadStructure);
  EXPECT_EQ(InflateRaw(nullptr, 0, dest.data(), dest.size(), &written), kUnzipUnexpectedEnd);
}
