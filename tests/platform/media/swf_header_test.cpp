// The movie header reader against headers assembled here from the format's layout: the fixed
// part (signature, version, little-endian length), the bit-packed frame rectangle, and for "CWS"
// a zlib stream of everything from byte 8 on.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/foundation/files/KTFlashFileInfo.h"
#include "platform/media/swf_header.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/ByteBuilder.h"

namespace {

using lvx::media::SwfHeader;
using lvx::test::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

// Packs values most significant bit first, padding the last byte with zeros.
class BitWriter {
 public:
  BitWriter& Put(std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (m_used == 0) m_bytes.push_back(0);
      if ((value >> i) & 1u) m_bytes.back() |= static_cast<std::uint8_t>(0x80u >> m_used);
      m_used = (m_used + 1) % 8;
    }
    return *this;
  }
  const Bytes& Data() const { return m_bytes; }

 private:
  Bytes m_bytes;
  int m_used = 0;
};

// The frame rectangle: a 5-bit field width, then four signed fields of that width.
Bytes FrameRect(int nbits, int xMin, int xMax, int yMin, int yMax) {
  const std::uint32_t mask = nbits >= 32 ? 0xFFFFFFFFu : ((1u << nbits) - 1u);
  BitWriter w;
  w.Put(static_cast<std::uint32_t>(nbits), 5);
  for (int v : {xMin, xMax, yMin, yMax}) w.Put(static_cast<std::uint32_t>(v) & mask, nbits);
  return w.Data();
}

// The body after the fixed part: the rectangle, frame rate (8.8) and frame count, then a
// background-colour tag (code 9, 3 bytes), a show-frame tag (code 1) and the end tag.
Bytes Body(const Bytes& rect) {
  ByteBuilder b;
  b.Raw(rect).U16(0x1800).U16(1).U16((9 << 6) | 3).Raw({0xFF, 0xFF, 0xFF}).U16(1 << 6).U16(0);
  return b.Bytes();
}

Bytes Plain(char first, std::uint8_t version, const Bytes& body) {
  ByteBuilder b;
  b.U8(static_cast<std::uint8_t>(first))
      .Raw("WS")
      .U8(version)
      .U32(static_cast<std::uint32_t>(8 + body.size()));
  return b.Raw(body).Bytes();
}

Bytes ZlibOf(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

Bytes Compressed(std::uint8_t version, const Bytes& body) {
  ByteBuilder b;
  b.Raw("CWS").U8(version).U32(static_cast<std::uint32_t>(8 + body.size()));
  return b.Raw(ZlibOf(body)).Bytes();
}

// The file with another value in its length field (bytes 4-7).
Bytes WithLength(Bytes file, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  return file;
}

bool Read(const Bytes& file, SwfHeader& header) {
  return lvx::media::ReadSwfHeaderFromMemory(file.data(), file.size(), header);
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("lvx_swf_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(SwfHeader, FrameSizeFromPlainAndCompressedFiles) {
  struct Case {
    const char* name;
    int nbits, xMin, xMax, yMin, yMax;
    int width, height;
  };
  const Case cases[] = {
      {"the usual 550 x 400", 15, 0, 11000, 0, 8000, 550, 400},
      {"negative origin", 16, -2000, 2000, -1000, 3000, 200, 200},
      {"truncated toward zero", 12, 0, 1019, 0, -39, 50, -1},
      {"field width zero", 0, 0, 0, 0, 0, 0, 0},
      {"widest fields that fit the header", 24, -8388608, 8388607, 0, 200, 838860, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = Body(FrameRect(c.nbits, c.xMin, c.xMax, c.yMin, c.yMax));
    for (const Bytes& file : {Plain('F', 8, body), Compressed(8, body)}) {
      SwfHeader h;
      ASSERT_TRUE(Read(file, h));
      EXPECT_TRUE(lvx::media::IsValidSwfSignature(h));
      EXPECT_EQ(lvx::media::SwfVersion(h), 8);
      // The fixed part comes through as it is in the file; the rest is the uncompressed body.
      EXPECT_TRUE(std::equal(h.begin(), h.begin() + 8, file.begin()));
      EXPECT_TRUE(std::equal(h.begin() + 8, h.end(), body.begin()));
      const lvx::media::SwfFrameRect r = lvx::media::ReadSwfFrameRect(h);
      EXPECT_EQ(r.xMin, c.xMin);
      EXPECT_EQ(r.xMax, c.xMax);
      EXPECT_EQ(r.yMin, c.yMin);
      EXPECT_EQ(r.yMax, c.yMax);
      const lvx::media::SwfFrameSize s = lvx::media::SwfFrameSizeOf(r);
      EXPECT_EQ(s.width, c.width);
      EXPECT_EQ(s.height, c.height);
    }
  }
}

TEST(SwfHeader, BitsBeyondTheHeaderReadAsZero) {
  // Field width 31: 5 + 4 x 31 bits reach past the 13 bytes of the header body, so Ymax is cut
  // after its first bits and reads as if the rest were zero.
  const Bytes body = Body(FrameRect(31, 1, 2, 3, 0x2AAAAAAA));
  SwfHeader h;
  ASSERT_TRUE(Read(Plain('F', 10, body), h));
  const lvx::media::SwfFrameRect r = lvx::media::ReadSwfFrameRect(h);
  EXPECT_EQ(r.xMin, 1);
  EXPECT_EQ(r.xMax, 2);
  EXPECT_EQ(r.yMin, 3);
  // 104 - 5 - 93 = 6 bits of Ymax are inside the header (010101), the other 25 read as zero.
  EXPECT_EQ(r.yMax, 0x2A000000);
}

TEST(SwfHeader, BitReaderReadsMostSignificantBitFirstAndSignExtends) {
  SwfHeader h{};
  h[0] = 0b1011'0011;
  h[1] = 0b1100'0000;
  h[20] = 0xFF;
  lvx::media::SwfBitReader bits(h);
  bits.Reset(0);
  EXPECT_EQ(bits.ReadBits(3), 0b101u);
  EXPECT_EQ(bits.ReadSignedBits(3), -4);  // 100
  EXPECT_EQ(bits.ReadSignedBits(4), -1);  // 11 | 11, across the byte boundary
  EXPECT_EQ(bits.ReadBits(6), 0u);
  bits.Reset(0);
  EXPECT_EQ(bits.ReadBits(16), 0b1011'0011'1100'0000u);
  bits.Reset(20);
  EXPECT_EQ(bits.ReadSignedBits(8), -1);
  EXPECT_EQ(bits.ReadBits(8), 0u);  // past the header
  EXPECT_EQ(bits.ReadBits(32), 0u);
  bits.Reset(0);
  EXPECT_EQ(bits.ReadBits(0), 0u);
  EXPECT_EQ(bits.ReadBits(33), 0u);  // no such width: nothing is read
  EXPECT_EQ(bits.ReadBits(1), 1u);
}

TEST(SwfHeader, SignatureDependsOnTheVersion) {
  const Bytes body = Body(FrameRect(15, 0, 11000, 0, 8000));
  struct Case {
    const char* name;
    Bytes file;
    bool valid;
  };
  const Case cases[] = {
      {"plain, version 3", Plain('F', 3, body), true},
      {"plain, version 0", Plain('F', 0, body), true},
      {"plain, version 5", Plain('F', 5, body), true},
      {"compressed, version 5", Compressed(5, body), false},
      {"compressed, version 1", Compressed(1, body), false},
      {"compressed, version 6", Compressed(6, body), true},
      {"compressed, version 0", Compressed(0, body), true},
      {"compressed, version 255", Compressed(255, body), true},
      {"another letter", Plain('X', 8, body), false},
      {"lower case", Plain('f', 8, body), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfHeader h;
    ASSERT_TRUE(Read(c.file, h));
    EXPECT_EQ(lvx::media::IsValidSwfSignature(h), c.valid);
  }
  // An LZMA-compressed movie ("ZWS") is not a signature of this format: its body is not inflated
  // and the header reads as the file's first bytes.
  ByteBuilder zws;
  zws.Raw("ZWS").U8(13).U32(40).Raw(body);
  SwfHeader h;
  ASSERT_TRUE(Read(zws.Bytes(), h));
  EXPECT_FALSE(lvx::media::IsValidSwfSignature(h));
}

TEST(SwfHeader, DamagedAndHostileFilesAreRefused) {
  const Bytes body = Body(FrameRect(15, 0, 11000, 0, 8000));
  const Bytes plain = Plain('F', 8, body);
  const Bytes compressed = Compressed(8, body);
  Bytes shortStream = compressed;
  shortStream.resize(12);
  Bytes damaged = compressed;
  damaged[10] |= 0x06;  // the first deflate block's type becomes 3, which does not exist

  // A stream that inflates to fewer than the 13 header bytes.
  ByteBuilder tiny;
  tiny.Raw("CWS").U8(8).U32(100).Raw(ZlibOf({1, 2, 3}));

  // Empty stored blocks give no bytes: a header behind more of them than the bound allows is not
  // looked for. Each block: final bit 0, type 00, length 0 and its complement; the header follows
  // in a final stored block of 13 bytes.
  const auto padded = [&](std::size_t emptyBlocks) {
    ByteBuilder b;
    b.Raw("CWS").U8(8).U32(100).Raw({0x78, 0x9C});
    for (std::size_t i = 0; i < emptyBlocks; ++i) b.Raw({0x00, 0x00, 0x00, 0xFF, 0xFF});
    b.Raw({0x01, 0x0D, 0x00, 0xF2, 0xFF}).Raw(Bytes(body.begin(), body.begin() + 13));
    return b.Bytes();
  };
  SwfHeader fits;
  EXPECT_TRUE(Read(padded(100), fits));
  EXPECT_EQ(lvx::media::SwfFrameSizeOf(lvx::media::ReadSwfFrameRect(fits)).width, 550);
  const Bytes empties = padded(lvx::media::kSwfMaxCompressedHeaderInput / 5 + 10);

  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"empty", {}},
      {"fewer than 8 bytes", Bytes(compressed.begin(), compressed.begin() + 7)},
      {"plain with 20 bytes", Bytes(plain.begin(), plain.begin() + 20)},
      {"compressed without a stream", Bytes(compressed.begin(), compressed.begin() + 8)},
      {"stream cut short", shortStream},
      {"damaged stream", damaged},
      {"stream too short for the header", tiny.Bytes()},
      {"length field zero", WithLength(compressed, 0)},
      {"length field below a header", WithLength(compressed, 20)},
      {"header behind too many empty blocks", empties},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfHeader h;
    h.fill(0xAB);
    EXPECT_FALSE(Read(c.file, h));
    EXPECT_EQ(h, SwfHeader{});  // nothing half-read stays behind
  }
}

TEST(SwfHeader, LengthFieldNeverSizesABuffer) {
  if (!lvx::test::AllocationProbe::Available()) GTEST_SKIP() << "needs the sanitizer's allocator hooks";
  // The file claims four gigabytes; reading its header allocates next to nothing.
  const Bytes file = WithLength(Compressed(8, Body(FrameRect(15, 0, 11000, 0, 8000))), 0xFFFFFFF0u);
  lvx::test::AllocationProbe probe;
  probe.Start();
  SwfHeader h;
  const bool ok = Read(file, h);
  probe.Stop();
  EXPECT_TRUE(ok);
  EXPECT_LT(probe.Peak(), 64u * 1024u);  // the inflate state, not the claimed length
}

TEST(SwfHeader, TheWrongCheckOfTheStreamHeaderIsNotAsked) {
  // The two zlib header bytes are skipped, as the players skip them: a bad check still reads.
  Bytes file = Compressed(8, Body(FrameRect(15, 0, 11000, 0, 8000)));
  file[9] ^= 0x01;
  SwfHeader h;
  ASSERT_TRUE(Read(file, h));
  EXPECT_EQ(lvx::media::SwfFrameSizeOf(lvx::media::ReadSwfFrameRect(h)).width, 550);
}

TEST(SwfHeader, FilesFoldersAndPipes) {
  const Bytes file = Compressed(9, Body(FrameRect(15, 0, 11000, 0, 8000)));
  const std::string path = WriteFile("movie.swf", file);
  SwfHeader h;
  EXPECT_TRUE(lvx::media::ReadSwfHeaderFromFile(path, h));
  EXPECT_EQ(lvx::media::SwfVersion(h), 9);

  const std::string folder = TempPath("folder");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(lvx::media::ReadSwfHeaderFromFile(folder, h));
  EXPECT_FALSE(lvx::media::ReadSwfHeaderFromFile(TempPath("missing.swf"), h));
  // A pipe nobody writes to would block a read: it is no file and is refused at once.
  const std::string fifo = TempPath("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(lvx::media::ReadSwfHeaderFromFile(fifo, h));

  // The movie file facts with the system's names.
  CKTFlashFileInfo info;
  EXPECT_TRUE(info.Open(path));
  EXPECT_EQ(info.GetVersion(), 9);
  EXPECT_EQ(info.GetPath(), path);
  EXPECT_FALSE(info.Open(folder));
  EXPECT_FALSE(info.Open(""));
  EXPECT_FALSE(info.Open(fifo));
  const std::string old = WriteFile("old.swf", Compressed(5, Body(FrameRect(15, 0, 11000, 0, 8000))));
  EXPECT_FALSE(info.Open(old));  // reads, but its signature is not valid for version 5

  ASSERT_TRUE(info.Open(path));
  info.ResetBitReader(8);
  EXPECT_EQ(info.ReadBits(5), 15u);
  EXPECT_EQ(info.ReadSignedBits(15), 0);
  EXPECT_EQ(info.ReadSignedBits(15), 11000);

  // No movie player is installed here: the frame size is not given, even for a valid file.
  int height = 7, width = 7;
  EXPECT_EQ(CKTFlashFileInfo::GetInstalledFlashVersion(), -1);
  EXPECT_FALSE(info.GetFrameSize(height, width));
  EXPECT_EQ(height, 0);
  EXPECT_EQ(width, 0);
  int major = 1, minor = 1, build = 1, revision = 1;
  EXPECT_FALSE(CKTFlashFileInfo::GetFlashControlFileVersion(major, minor, build, revision));
  EXPECT_EQ(major + minor + build + revision, 0);

  for (const std::string& p : {path, old, fifo}) std::remove(p.c_str());
  std::filesystem::remove(folder);
}

}  // namespace
