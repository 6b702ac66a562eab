// Base64, MD5 and Blowfish: known-answer vectors, the layouts of encrypted files and the codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/foundation/crypto/Base64.h"
#include "classlib/foundation/crypto/Blowfish.h"
#include "classlib/foundation/crypto/MD5.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Gives two upper-case digits a byte, the form the expected Blowfish texts use. The loop takes
// each byte as unsigned char because a negative char would make c >> 4 a negative index into k.
std::string Hex(const std::string& bytes) {
  static const char k[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    s += k[c >> 4];
    s += k[c & 15];
  }
  return s;
}

// The bound i + 1 < hex.size() drops an odd last digit, and std::stoi throws if a pair does not
// start with a hex digit. Zero bytes are kept, since the result is a std::string with its own
// length.
std::string Unhex(const std::string& hex) {
  std::string s;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return s;
}

// Reverses the bytes of each 4-byte half: turns a big-endian vector into the stored byte order.
std::string SwapHalves(std::string b) {
  // Works on whole 8-byte blocks and leaves a shorter tail as it is. 01 23 45 67 89 AB CD EF
  // becomes 67 45 23 01 EF CD AB 89, and a second call restores the first order.
  for (size_t i = 0; i + 8 <= b.size(); i += 8) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
    std::swap(b[i + 4], b[i + 7]);
    std::swap(b[i + 5], b[i + 6]);
  }
  return b;
}

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own m_dir.
// The file count at the end of BlowfishFailuresKeepFiles relies on this.
class CryptoFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return m_dir / name; }
  void Write(const std::string& name, const std::string& data) const { m_dir.Write(name, data); }
  std::string Read(const std::string& name) const { return m_dir.Read(name); }
  lvx::test::TempDir m_dir;
};

// A new codec for each call starts at column 0; a test of the column carrying over has to keep one
// CBase64 itself. A line of 0 means no breaks.
std::string Encode(const std::string& bytes, unsigned line) {
  CBase64 codec(line);
  return codec.EncodeToString(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Returns the decoded bytes, or "<fail>" when decoding reports 0 for a non-empty result.
std::string Decode(const std::string& text) {
  // Larger than any decoded result, so a count of 0 never comes from lack of room here. That count
  // yields an empty string, which is why the failure cases in DecodingRules call DecodeString
  // directly.
  std::vector<uint8_t> buffer(text.size() + 8);
  const size_t n = CBase64::DecodeString(text, buffer.data(), buffer.size());
  return std::string(buffer.begin(), buffer.begin() + n);
}

}  // namespace

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(Encode(plain, 76), text) << plain;
    EXPECT_EQ(Decode(text), plain) << text;
  }
}

TEST(Base64, LineBreaks) {
  // 57 bytes are 19 groups of 3 and give 19 * 4 = 76 characters, which fill a line exactly with no
  // break after it. The 58th byte adds a CR LF and one padded group of 4.
  const std::string b57(57, 'x'), b58(58, 'x');
  const std::string e57 = Encode(b57, 76), e58 = Encode(b58, 76);
  EXPECT_EQ(e57.size(), 76u);
  EXPECT_EQ(e57.find('\r'), std::string::npos);
  ASSERT_EQ(e58.size(), 76u + 2 + 4);
  EXPECT_EQ(e58.substr(76, 2), "\r\n");
  EXPECT_EQ(Encode(std::string(300, 'y'), 0).find('\n'), std::string::npos);
  EXPECT_EQ(Encode("abcdef", 4), "YWJj\r\nZGVm");
  // The column carries over between calls on one object: pieces encode like the whole.
  const std::string all(3 * 1000 + 2, 'q');
  CBase64 codec(76);
  std::string pieces;
  // 300 is a multiple of 3, so no piece but the last, of 2 bytes, ends in padding. Each full piece
  // gives 400 characters, 24 more than five lines of 76, so the next one starts in the middle of a
  // line.
  for (size_t i = 0; i < all.size(); i += 300) {
    const size_t n = std::min<size_t>(300, all.size() - i);
    pieces += codec.EncodeToString(reinterpret_cast<const uint8_t*>(all.data() + i), n);
  }
  EXPECT_EQ(pieces, Encode(all, 76));
  EXPECT_LE(Encode(all, 76).size(), CBase64::CalcEncodedSize(all.size(), 76));
}

TEST(Base64, Sizes) {
  EXPECT_EQ(CBase64::GetDecodedSize(3), 0u);
  // Only a length is passed, so padding cannot be taken into account: every whole group of 4
  // counts as 3 bytes, and the 3 characters above make no group.
  EXPECT_EQ(CBase64::GetDecodedSize(4), 3u);
  EXPECT_EQ(CBase64::GetDecodedSize(8), 6u);
  EXPECT_EQ(CBase64::CalcEncodedSize(3, 0), 4u);
  // An upper bound for sizing a buffer, not the exact length: 4 bytes encode to 8 characters.
  EXPECT_EQ(CBase64::CalcEncodedSize(4, 0), 9u);
}

TEST(Base64, DecodingRules) {
  EXPECT_EQ(Decode(" Zm9v\r\nYm\tFy "), "foobar");  // white space anywhere
  EXPECT_EQ(Decode("Zm8="), "fo");
  EXPECT_EQ(Decode("!!!!"), std::string(3, '\0'));  // lenient about characters outside the alphabet
  // Failures give 0 bytes: truncated group, "=" that is not the padding of the last group.
  const char* failures[] = {"Zm9", "Zm9vY", "QQ==QQ==", "Q===", "====", "=QQQ", "Zg=a", "Zm8=Zm9v"};
  for (const char* text : failures) {
    // 64 bytes are ample for every text in the list, so a 0 can only come from the text itself.
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(CBase64::DecodeString(text, buffer.data(), buffer.size()), 0u) << text;
  }
  std::vector<uint8_t> small(2);
  EXPECT_EQ(CBase64::DecodeString("Zm9v", small.data(), small.size()), 0u);  // buffer too small
}

TEST(Base64, StreamDecoderCarriesGroupsAcrossPieces) {
  const std::string text = Encode(std::string(1000, 'z') + "tail", 76);
  CBase64StreamDecoder decoder;
  std::string out;
  // Steps of 7 cut the groups of 4 at changing places. The first CR LF sits at offsets 76 and 77,
  // and a piece starts at 77, so that pair is split too. Feed appends to out, which therefore
  // collects the whole text.
  for (size_t i = 0; i < text.size(); i += 7) ASSERT_TRUE(decoder.Feed(text.data() + i, std::min<size_t>(7, text.size() - i), out));
  EXPECT_TRUE(decoder.Finish());
  EXPECT_EQ(out, std::string(1000, 'z') + "tail");
}

TEST(MD5, Rfc1321Vectors) {
  // The lengths matter as well as the texts: 62 bytes leave no room in a 64-byte block for the
  // padding and the length, so a second block is needed, and 80 bytes fill one block and start
  // another.
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  CMD5 md5;
  for (const auto& [text, digest] : cases) EXPECT_EQ(md5.DigestString(text), digest) << text;
  // The context restarts after each digest, so a second call is independent.
  EXPECT_EQ(md5.DigestString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Byte-wise updates across block boundaries.
  const std::string& long_text = cases[6].first;
  // Relies on the DigestString call above having left a fresh context. The 64th byte completes a
  // block and the other 16 wait for GetHexDigest.
  for (char c : long_text) md5.Update(&c, 1);
  EXPECT_EQ(md5.GetHexDigest(), "57edf4a22be3c955ac49da2e2107b67a");
}

TEST_F(CryptoFiles, MD5OfFile) {
  Write("f", "message digest");
  std::FILE* f = std::fopen(Path("f").c_str(), "rb");
  ASSERT_TRUE(f);
  CMD5 md5;
  // DigestFile reads from the open stream and does not close it; the caller does that afterwards.
  EXPECT_EQ(md5.DigestFile(f), "f96b697d7cb7938d525a2f31aaf161d0");
  std::fclose(f);
}

TEST(Blowfish, StandardVectorsOnWords) {
  // Each row holds the key, the plain block and the encrypted block, in hex.
  const char* cases[][3] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
  };
  for (const auto& c : cases) {
    CBlowfish bf;
    ASSERT_TRUE(bf.SetKey(Unhex(c[0])));
    // The published vectors read the halves big-endian.
    const std::string plain = Unhex(c[1]);
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 4; ++i) {
      // The uint8_t cast keeps a byte of 0x80 or more from being sign-extended, which would set
      // all the higher bits of the half. 0123456789ABCDEF gives l = 0x01234567 and r = 0x89ABCDEF.
      l = (l << 8) | uint8_t(plain[i]);
      r = (r << 8) | uint8_t(plain[4 + i]);
    }
    bf.EncryptBlock(l, r);
    char out[17];
    std::snprintf(out, sizeof out, "%08X%08X", l, r);
    EXPECT_EQ(std::string(out), c[2]) << c[0];
    bf.DecryptBlock(l, r);
    std::snprintf(out, sizeof out, "%08X%08X", l, r);
    EXPECT_EQ(std::string(out), c[1]);
    // The stored byte order reads each half little-endian: the same vector, halves reversed.
    std::string buffer = SwapHalves(plain);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    // Source and destination are the same buffer. With false as the last argument no padding is
    // added, so 8 bytes stay 8.
    EXPECT_EQ(bf.EncryptBuffer(bytes, bytes, 8, false), 8u);
    EXPECT_EQ(Hex(buffer), Hex(SwapHalves(Unhex(c[2]))));
  }
}

TEST(Blowfish, TextKeyStringAndPadding) {
  CBlowfish bf;
  std::string data = "Hello, W";  // 8 bytes: a whole padding block follows
  ASSERT_TRUE(bf.EncryptString(data, "secret"));
  ASSERT_EQ(data.size(), 16u);
  EXPECT_EQ(Hex(data.substr(0, 8)), "7B642F5D1B7C2F07");  // oracle: standard cipher on swapped halves
  // DecryptString leaves the padding in place: data still has 16 bytes here, and RemovePadding
  // then reports through plain that 8 of them are text.
  ASSERT_TRUE(bf.DecryptString(data, "secret"));
  size_t plain = 0;
  ASSERT_TRUE(CBlowfish::RemovePadding(reinterpret_cast<uint8_t*>(data.data()), data.size(), &plain));
  EXPECT_EQ(data.substr(0, plain), "Hello, W");

  std::string twelve(12, 'x');
  EXPECT_FALSE(bf.DecryptString(twelve, "k"));
  // This variable holds the data; the key is the second argument of EncryptString.
  std::string empty_key = "abc";
  EXPECT_FALSE(bf.EncryptString(empty_key, ""));  // refused, never handed back as "encrypted"
  EXPECT_EQ(empty_key, "abc");

  // The last byte n must be 1 to 8, the last n bytes must all equal n, and the size must be whole
  // blocks. So 9 and 0 fail, 01 02 fails because its last two bytes differ, and three bytes of 01
  // fail on size. The zero is added as a char because the literal "\0" would append nothing.
  const std::pair<std::string, bool> paddings[] = {
      {std::string(7, 'a') + "\x01", true},       {std::string(5, 'a') + "\x03\x03\x03", true},
      {std::string(8, '\x08'), true},             {std::string(7, 'a') + "\x09", false},
      {std::string(7, 'a') + '\0', false},        {std::string(6, 'a') + "\x01\x02", false},
      {std::string(5, 'a') + "\x02\x03\x03", false}, {"\x01\x01\x01", false},
  };
  // Takes each pair by copy, since RemovePadding wants a pointer to non-const bytes and the table
  // is const.
  for (auto [buffer, ok] : paddings)
    EXPECT_EQ(CBlowfish::RemovePadding(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size()), ok) << Hex(buffer);
}

TEST_F(CryptoFiles, BlowfishFileSizesAndRoundTrip) {
  // An empty file stays empty, and any other grows to the next multiple of 8, by a whole block if
  // it is one already: 16 gives 24, and 70001 takes 7 bytes of padding to reach 70008.
  const std::pair<size_t, size_t> sizes[] = {{0, 0}, {5, 8}, {16, 24}, {32768, 32776}, {70001, 70008}};
  for (auto [plain, encrypted] : sizes) {
    std::string data(plain, '\0');
    // The pattern repeats only after 256 bytes, so neighbouring blocks differ and a lost or
    // doubled one shows in the comparison.
    for (size_t i = 0; i < plain; ++i) data[i] = static_cast<char>(i * 7 + 3);
    Write("plain", data);
    CBlowfish bf;
    ASSERT_EQ(bf.EncryptFile(Path("plain"), Path("enc"), "key"), 0);
    EXPECT_EQ(fs::file_size(Path("enc")), encrypted);
    ASSERT_EQ(bf.DecryptFile(Path("enc"), Path("dec"), "key"), 0);
    EXPECT_EQ(Read("dec"), data) << plain;
  }
  // The 5-byte file decrypts to a block ending in three bytes of value 3, built here by hand.
  Write("plain", "abcde");
  CBlowfish bf;
  ASSERT_EQ(bf.EncryptFile(Path("plain"), Path("enc"), "key"), 0);
  std::string block = Read("enc");
  ASSERT_TRUE(bf.SetKey("key"));
  ASSERT_TRUE(bf.DecryptBuffer(reinterpret_cast<uint8_t*>(block.data()), reinterpret_cast<uint8_t*>(block.data()), 8));
  EXPECT_EQ(block, std::string("abcde\x03\x03\x03"));
}

TEST_F(CryptoFiles, BlowfishHeaderFiles) {
  // Encrypted block of "abcde" + padding, assembled by hand.
  CBlowfish bf;
  ASSERT_TRUE(bf.SetKey("key"));
  std::string block = "abcde\x03\x03\x03";
  bf.EncryptBuffer(reinterpret_cast<uint8_t*>(block.data()), reinterpret_cast<uint8_t*>(block.data()), 8, false);
  // Builds the 14 bytes before the data: the 10-character magic and the plain length in
  // little-endian order, so 5 is written as 05 00 00 00.
  const auto header = [](uint32_t length) {
    std::string h = "KTBlowfish";
    for (int i = 0; i < 4; ++i) h += static_cast<char>(length >> (8 * i));
    return h;
  };
  Write("h5", header(5) + block);
  ASSERT_EQ(bf.DecryptFile(Path("h5"), Path("out"), "key"), 0);
  EXPECT_EQ(Read("out"), "abcde");
  // The header claims 20 bytes but only one block of 8 follows.
  Write("h20", header(20) + block);
  Write("out", "previous");
  EXPECT_EQ(bf.DecryptFile(Path("h20"), Path("out"), "key"), CBlowfish::kInvalidHeader);
  EXPECT_EQ(Read("out"), "previous");  // the destination survives a failure
  Write("h5partial", header(5) + block + "xyz");  // not whole blocks: never decrypted past the data
  EXPECT_EQ(bf.DecryptFile(Path("h5partial"), Path("out"), "key"), CBlowfish::kInvalidHeader);
  // 13 bytes beginning with the magic: no header, and not whole blocks.
  Write("h13", "KTBlowfish123");
  EXPECT_EQ(bf.DecryptFile(Path("h13"), Path("out"), "key"), CBlowfish::kIncompatibleFile);
  Write("four", "abcd");
  EXPECT_EQ(bf.DecryptFile(Path("four"), Path("out"), "key"), CBlowfish::kIncompatibleFile);
}

TEST_F(CryptoFiles, BlowfishFailuresKeepFiles) {
  Write("plain", std::string(100, 'p'));
  CBlowfish bf;
  ASSERT_EQ(bf.EncryptFile(Path("plain"), Path("enc"), "right"), 0);
  Write("out", "keep me");
  // Another key fails the padding test (these keys were checked to).
  EXPECT_EQ(bf.DecryptFile(Path("enc"), Path("out"), "wrong"), CBlowfish::kIncompatibleFile);
  EXPECT_EQ(Read("out"), "keep me");
  EXPECT_EQ(bf.EncryptFile(Path("missing"), Path("out"), "k"), CBlowfish::kFileNotFound);
  EXPECT_EQ(bf.EncryptFile(Path("plain"), Path("nofolder/out"), "k"), CBlowfish::kBadPath);
  EXPECT_EQ(bf.EncryptFile(Path("plain"), Path("out"), ""), CBlowfish::kInvalidKey);
  EXPECT_EQ(Read("out"), "keep me");
  // One file as source and destination: encrypted in place, never lost.
  ASSERT_EQ(bf.EncryptFile(Path("plain"), Path("plain"), "k"), 0);
  // 100 bytes take 4 of padding, so the size of 104 shows that the encrypted data did replace the
  // source.
  EXPECT_EQ(fs::file_size(Path("plain")), 104u);
  ASSERT_EQ(bf.DecryptFile(Path("plain"), Path("plain"), "k"), 0);
  EXPECT_EQ(Read("plain"), std::string(100, 'p'));
  // No temporary files are left behind.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(m_dir.Path())) files += e.is_regular_file();
  // The three are plain, enc and out; the calls with "missing" and "nofolder/out" must not have
  // created anything.
  EXPECT_EQ(files, 3u);
}
