// The "Crypto" library through the engine: digests, Base64 files and texts, Blowfish files and
// texts, and the codes.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/script/script_cases.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using lvx::test::LuaTestEngine;
using lvx::test::ScriptCase;

namespace {

// Calls the Crypto actions from Lua on files in a temporary folder, then checks from C++ what
// those calls left on disk. SetUp puts the folder's path, with its slash, in the Lua global D, so
// scripts name files as D .. 'name'. A test writes its input files first, runs its table in order,
// and reads the outputs last; later cases often use files that earlier ones made.
class CryptoLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lua.Eval("D = '" + m_dir.Path() + "/'").ok); }
  void Write(const std::string& name, const std::string& bytes) { m_dir.Write(name, bytes); }
  std::string Read(const std::string& name) { return m_dir.Read(name); }
  // Declared before the engine so that it is destroyed after it: scripts leave io.open handles
  // unclosed, and closing the Lua state releases them first.
  lvx::test::TempDir m_dir;
  LuaTestEngine lua;
};

}  // namespace

// 57 bytes are 19 groups of three, hence 76 characters and no line break at the end. With a line
// length of 4, CR LF stands between lines only. The constants are checked by value: 0 + 34000 +
// 34001 is 68001, and the .. operator joins 34002 and 34003 as text.
TEST_F(CryptoLibrary, DigestsAndBase64) {
  Write("abc", "abc");
  Write("six", "abcdef");
  Write("57", std::string(57, 'x'));
  const ScriptCase cases[] = {
      {"Crypto.MD5DigestFromString('')", "d41d8cd98f00b204e9800998ecf8427e", 0},
      {"Crypto.MD5DigestFromString('message digest')", "f96b697d7cb7938d525a2f31aaf161d0", 0},
      {"Crypto.MD5DigestFromFile(D .. 'abc')", "900150983cd24fb0d6963f7d28e17f72", 0},
      {"Crypto.MD5DigestFromFile(D .. 'missing')", "", 1000},
      {"Crypto.MD5DigestFromFile(D .. 'nofolder/x')", "", 1019},
      {"Crypto.Base64EncodeToString(D .. 'abc')", "YWJj", 0},
      {"#Crypto.Base64EncodeToString(D .. '57')", "76", 0},
      {"Crypto.Base64EncodeToString(D .. 'six', 4)", "YWJj\r\nZGVm", 0},
      {"Crypto.Base64EncodeToString(D .. 'missing')", "", 1000},
      {"Crypto.Rot13('Hello, World 123 é')", "Uryyb, Jbeyq 123 é", 0},
      {"Crypto.Rot13(Crypto.Rot13('Round trip'))", "Round trip", 0},
      {"Crypto.OK + Crypto.INVALID_BASE64_STRING + Crypto.ERROR_DECODING_BASE64_STRING", "68001", 0},
      {"Crypto.INVALID_BLOWFISH_HEADER .. Crypto.INCOMPATIBLE_BLOWFISH_FILE", "3400234003", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
}

// Text of three characters is refused with 34000, yet line breaks do not count towards the groups
// of four. Lua's own io.open leaves the last code alone, so the case after the refusal still sees
// 34000.
TEST_F(CryptoLibrary, Base64Files) {
  std::string big;
  // The cast keeps the low byte, and the i / 7 term shifts the pattern so that a lost or swapped
  // piece would show. 400000 is 3 * 133333 + 1, so the encoding also ends in a padded group.
  for (int i = 0; i < 400000; ++i) big += static_cast<char>(i * 31 + i / 7);
  Write("big", big);
  const ScriptCase cases[] = {
      {"Crypto.Base64EncodeToFile(D .. 'big', D .. 'big.b64')", "nil", 0},
      {"Crypto.Base64EncodeToString(D .. 'big') == io.open(D .. 'big.b64', 'rb'):read('a')", "true", 0},
      // Far past ten pieces of the reader: groups straddle the pieces and still decode.
      {"Crypto.Base64DecodeFromFile(D .. 'big.b64', D .. 'big.out')", "nil", 0},
      {"Crypto.Base64EncodeToFile(D .. 'big', D .. 'big')", "nil", 1014},
      {"Crypto.Base64DecodeFromString('abc', D .. 'never')", "nil", 34000},
      {"io.open(D .. 'never')", "nil", 34000},
      {"Crypto.Base64DecodeFromString('    ', D .. 'blank')", "nil", 34001},
      {"Crypto.Base64DecodeFromString('Zm9v\\r\\nYmFy', D .. 'foobar')", "nil", 0},
      {"Crypto.Base64DecodeFromString('!!!!', D .. 'zeros')", "nil", 0},
      {"Crypto.Base64DecodeFromString('QQ==QQ==', D .. 'foobar')", "nil", 34001},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(Read("big.out"), big);
  EXPECT_EQ(fs::file_size(m_dir / "big"), big.size());  // not destroyed by the refused call
  EXPECT_EQ(Read("foobar"), "foobar");  // a failed decode leaves the destination as it was
  // Built by count, because a "\0\0\0" literal would be read as an empty string.
  EXPECT_EQ(Read("zeros"), std::string(3, '\0'));
  EXPECT_FALSE(fs::exists(m_dir / "blank"));
}

// A wrong key and a file that was never encrypted give the same code, 34003. Empty input is no
// error and gives empty output, but an empty key is refused with 34004. The accented text is 13
// bytes, not whole 8-byte blocks, and still comes back at its exact length.
TEST_F(CryptoLibrary, Blowfish) {
  Write("plain", "The quick brown fox");
  Write("empty", "");
  const ScriptCase cases[] = {
      {"Crypto.BlowfishEncrypt(D .. 'plain', D .. 'enc', 'key')", "nil", 0},
      {"Crypto.BlowfishDecrypt(D .. 'enc', D .. 'dec', 'key')", "nil", 0},
      {"io.open(D .. 'dec', 'rb'):read('a')", "The quick brown fox", 0},
      {"Crypto.BlowfishDecrypt(D .. 'plain', D .. 'dec', 'key')", "nil", 34003},
      {"Crypto.BlowfishEncrypt(D .. 'empty', D .. 'e2', 'key')", "nil", 0},
      {"Crypto.BlowfishEncrypt(D .. 'missing', D .. 'e3', 'key')", "nil", 1000},
      {"Crypto.BlowfishEncrypt(D .. 'plain', D .. 'e4', '')", "nil", 34004},
      {"#Crypto.BlowfishEncryptString('12345678', 'key')", "24", 0},  // 16 bytes as Base64
      {"Crypto.BlowfishDecryptString(Crypto.BlowfishEncryptString('12345678', 'key'), 'key')", "12345678", 0},
      {"Crypto.BlowfishDecryptString(Crypto.BlowfishEncryptString('héllo wörld', 'k', 8), 'k')", "héllo wörld", 0},
      {"Crypto.BlowfishEncryptString('', 'key')", "", 0},
      {"Crypto.BlowfishEncryptString('secret', '')", "", 34004},
      {"Crypto.BlowfishDecryptString('', 'key')", "", 0},
      {"Crypto.BlowfishDecryptString('%%%', 'key')", "", 34000},
      {"Crypto.BlowfishDecryptString('QUJDREVGRw==', 'key')", "", 34003},  // 7 bytes: not whole blocks
      {"Crypto.BlowfishDecryptString(Crypto.BlowfishEncryptString('12345678', 'key'), 'other')", "", 34003},
  };
  lvx::test::RunScriptCases(lua, cases);
  // file_size throws when the file is absent, so this also shows that encrypting an empty file
  // creates its output.
  EXPECT_EQ(fs::file_size(m_dir / "e2"), 0u);
  EXPECT_EQ(Read("dec"), "The quick brown fox");  // the failed decryption kept the previous result
  EXPECT_FALSE(fs::exists(m_dir / "e4"));
}
