// The "Crypto" library: MD5 digests, Base64 between files and texts, Blowfish for files and
// texts, ROT13. Destinations are replaced only when their new content is complete.
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classlib/foundation/crypto/Base64.h"
#include "classlib/foundation/crypto/Blowfish.h"
#include "classlib/foundation/crypto/MD5.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/atomic_file.h"
#include "platform/base/path.h"
#include "platform/base/regular_file.h"
#include "script/ScriptLibraries.h"
#include "script/system/StringLibrary.h"

namespace {

constexpr int kOk = 0;
constexpr int kFileOther = 1001;
constexpr int kOutOfMemory = 1012;
constexpr int kSharingViolation = 1014;
constexpr int kInvalidBase64String = 34000;
constexpr int kErrorDecodingBase64 = 34001;
constexpr int kInvalidBlowfishHeader = CBlowfish::kInvalidHeader;
constexpr int kIncompatibleBlowfishFile = CBlowfish::kIncompatibleFile;
constexpr int kInvalidBlowfishKey = CBlowfish::kInvalidKey;

constexpr size_t kEncodePiece = 32769;  // a multiple of 3: pieces encode like the whole
constexpr size_t kDecodePiece = 32768;
// The largest file "Base64EncodeToString" turns into one text (a third more as Base64).
constexpr std::uint64_t kMaxStringSource = std::uint64_t{256} << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string Text(lua_State* L, int index) { return CutAtZero(LuaCheckString(L, index)); }
// Whole, never cut at a zero byte: a path holding one names no file.
std::string PathArg(lua_State* L, int index) { return lvx::base::NativePath(LuaCheckString(L, index)); }

void PushText(lua_State* L, const std::string& s) {
  const std::string t = CutAtZero(s);
  lua_pushlstring(L, t.data(), t.size());
}

// The optional line length: only a number or numeric text counts; 0 or less means one line.
unsigned LineLength(lua_State* L, int index, unsigned def) {
  if (lua_gettop(L) < index || !lua_isnumber(L, index)) return def;
  const int n = LuaGetInt(L, index);
  return n > 0 ? static_cast<unsigned>(n) : 0;
}

// A folder, pipe, socket or device counts as access denied: only a regular file is read.
int OpenSource(const std::string& path, FilePtr& file) {
  file.reset(lvx::base::OpenRegularFileStream(path));
  return file ? kOk : CBlowfish::FileErrorCode(errno, path);
}

// The source is held without sharing: the same file cannot be created as the destination.
int OpenDestination(const std::string& source, const std::string& path, lvx::base::AtomicFile& out) {
  if (!source.empty() && lvx::base::IsSameFile(source, path)) return kSharingViolation;
  const int err = out.Open(path);
  return err ? CBlowfish::FileErrorCode(err, path) : kOk;
}

int Done(lua_State* L, int code, int results) {
  SetScriptLastError(L, code);
  return results;
}

int MD5DigestFromString(lua_State* L) {
  const std::string text = Text(L, 1);
  CMD5 md5;
  PushText(L, md5.DigestString(text));
  return Done(L, kOk, 1);
}

int MD5DigestFromFile(lua_State* L) {
  const std::string path = PathArg(L, 1);
  FilePtr file;
  if (int code = OpenSource(path, file)) {
    lua_pushliteral(L, "");
    return Done(L, code, 1);
  }
  CMD5 md5;
  const std::string digest = md5.DigestFile(file.get());
  if (std::ferror(file.get())) {
    lua_pushliteral(L, "");
    return Done(L, kFileOther, 1);
  }
  PushText(L, digest);
  return Done(L, kOk, 1);
}

// Encodes the whole file in pieces; false on a read error.
bool EncodeFile(std::FILE* in, CBase64& codec, const std::function<bool(const char*, size_t)>& sink) {
  std::vector<uint8_t> input(kEncodePiece);
  std::vector<char> output(codec.GetEncodedSize(kEncodePiece));
  size_t n;
  while ((n = std::fread(input.data(), 1, input.size(), in)) > 0) {
    const size_t len = codec.Encode(input.data(), n, output.data(), codec.m_lineLength);
    if (!sink(output.data(), len)) return false;
  }
  return !std::ferror(in);
}

int Base64EncodeToFile(lua_State* L) {
  const std::string source = PathArg(L, 1), destination = PathArg(L, 2);
  CBase64 codec(LineLength(L, 3, 76));
  FilePtr in;
  if (int code = OpenSource(source, in)) return Done(L, code, 0);
  lvx::base::AtomicFile out;
  if (int code = OpenDestination(source, destination, out)) return Done(L, code, 0);
  if (!EncodeFile(in.get(), codec, [&](const char* data, size_t n) { return out.Write(data, n) == 0; }))
    return Done(L, kFileOther, 0);
  return Done(L, out.Commit() ? kFileOther : kOk, 0);
}

int Base64EncodeToString(lua_State* L) {
  const std::string path = PathArg(L, 1);
  CBase64 codec(LineLength(L, 2, 76));
  FilePtr in;
  if (int code = OpenSource(path, in)) {
    lua_pushliteral(L, "");
    return Done(L, code, 1);
  }
  // The whole text is one script string: a source past the cap gets the answer for a buffer
  // that cannot be had.
  const std::optional<std::uint64_t> size = lvx::base::RegularFileSize(path);
  if (!size || *size > kMaxStringSource) {
    lua_pushliteral(L, "");
    return Done(L, kOutOfMemory, 1);
  }
  luaL_Buffer buffer;
  luaL_buffinitsize(L, &buffer, CBase64::CalcEncodedSize(static_cast<size_t>(*size), codec.m_lineLength));
  luaL_Buffer* b = &buffer;
  const bool ok = EncodeFile(in.get(), codec, [b](const char* data, size_t n) {
    luaL_addlstring(b, data, n);
    return true;
  });
  luaL_pushresult(&buffer);
  if (!ok) {
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    return Done(L, kFileOther, 1);
  }
  return Done(L, kOk, 1);
}

int Base64DecodeFromFile(lua_State* L) {
  const std::string source = PathArg(L, 1), destination = PathArg(L, 2);
  FilePtr in;
  if (int code = OpenSource(source, in)) return Done(L, code, 0);
  lvx::base::AtomicFile out;
  if (int code = OpenDestination(source, destination, out)) return Done(L, code, 0);
  // Groups may straddle pieces, so any text this library encoded decodes whole.
  CBase64StreamDecoder decoder;
  std::vector<char> input(kDecodePiece);
  std::string bytes;
  size_t n;
  while ((n = std::fread(input.data(), 1, input.size(), in.get())) > 0) {
    bytes.clear();
    if (!decoder.Feed(input.data(), n, bytes)) return Done(L, kErrorDecodingBase64, 0);
    if (!bytes.empty() && out.Write(bytes.data(), bytes.size())) return Done(L, kFileOther, 0);
  }
  if (std::ferror(in.get())) return Done(L, kFileOther, 0);
  if (!decoder.Finish()) return Done(L, kErrorDecodingBase64, 0);
  return Done(L, out.Commit() ? kFileOther : kOk, 0);
}

int Base64DecodeFromString(lua_State* L) {
  const std::string text = Text(L, 1);
  const std::string destination = PathArg(L, 2);
  if (text.size() <= 3) return Done(L, kInvalidBase64String, 0);
  lvx::base::AtomicFile out;
  if (int code = OpenDestination({}, destination, out)) return Done(L, code, 0);
  CBase64StreamDecoder decoder;
  std::string bytes;
  // A text that decodes to nothing (blanks only) counts as not decoded.
  if (!decoder.Feed(text.data(), text.size(), bytes) || !decoder.Finish() || bytes.empty())
    return Done(L, kErrorDecodingBase64, 0);  // the destination is left as it was
  if (out.Write(bytes.data(), bytes.size()) || out.Commit()) return Done(L, kFileOther, 0);
  return Done(L, kOk, 0);
}

int BlowfishFile(lua_State* L, bool encrypt) {
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string source = PathArg(L, 1), destination = PathArg(L, 2);
  const std::string key = Text(L, 3);
  CBlowfish bf;
  const int code = encrypt ? bf.EncryptFile(source, destination, key) : bf.DecryptFile(source, destination, key);
  return Done(L, code, 0);
}
int BlowfishEncrypt(lua_State* L) { return BlowfishFile(L, true); }
int BlowfishDecrypt(lua_State* L) { return BlowfishFile(L, false); }

int BlowfishEncryptString(lua_State* L) {
  std::string data = Text(L, 1);
  const std::string key = Text(L, 2);
  const unsigned line = LineLength(L, 3, 0);
  if (data.empty()) {
    lua_pushliteral(L, "");
    return Done(L, kOk, 1);
  }
  CBlowfish bf;
  if (!bf.EncryptString(data, key)) {
    lua_pushliteral(L, "");  // never the text itself, unencrypted
    return Done(L, kInvalidBlowfishKey, 1);
  }
  CBase64 codec(line);
  PushText(L, codec.EncodeToString(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  return Done(L, kOk, 1);
}

int BlowfishDecryptString(lua_State* L) {
  const std::string text = Text(L, 1);
  const std::string key = Text(L, 2);
  if (text.empty()) {
    lua_pushliteral(L, "");
    return Done(L, kOk, 1);
  }
  CBase64StreamDecoder decoder;
  std::string data;
  if (!decoder.Feed(text.data(), text.size(), data) || !decoder.Finish() || data.empty()) {
    lua_pushliteral(L, "");
    return Done(L, kInvalidBase64String, 1);
  }
  CBlowfish bf;
  if (key.empty()) {
    lua_pushliteral(L, "");
    return Done(L, kInvalidBlowfishKey, 1);
  }
  size_t plain = 0;
  // A length that is not whole blocks, or padding that does not check, is reported (a wrong key
  // or damaged text), never handed back as the plain text.
  if (!bf.DecryptString(data, key) ||
      !CBlowfish::RemovePadding(reinterpret_cast<uint8_t*>(data.data()), data.size(), &plain)) {
    lua_pushliteral(L, "");
    return Done(L, kIncompatibleBlowfishFile, 1);
  }
  data.resize(plain);
  PushText(L, data);
  return Done(L, kOk, 1);
}

int Rot13(lua_State* L) {
  std::string text = Text(L, 1);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 13) % 26);
  }
  PushText(L, text);
  return Done(L, kOk, 1);
}

const ScriptAction kCryptoActions[] = {
    {"MD5DigestFromString", MD5DigestFromString, 1},
    {"MD5DigestFromFile", MD5DigestFromFile, 1},
    {"Base64EncodeToFile", Base64EncodeToFile, 2},
    {"Base64EncodeToString", Base64EncodeToString, 1},
    {"Base64DecodeFromFile", Base64DecodeFromFile, 2},
    {"Base64DecodeFromString", Base64DecodeFromString, 2},
    {"BlowfishEncrypt", BlowfishEncrypt},
    {"BlowfishDecrypt", BlowfishDecrypt},
    {"BlowfishEncryptString", BlowfishEncryptString, 2},
    {"BlowfishDecryptString", BlowfishDecryptString, 2},
    {"Rot13", Rot13, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterCryptoLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "Crypto", kCryptoActions);
  static const std::pair<const char*, int> kConstants[] = {
      {"OK", kOk},
      {"INVALID_BASE64_STRING", kInvalidBase64String},
      {"ERROR_DECODING_BASE64_STRING", kErrorDecodingBase64},
      {"INVALID_BLOWFISH_HEADER", kInvalidBlowfishHeader},
      {"INCOMPATIBLE_BLOWFISH_FILE", kIncompatibleBlowfishFile},
      {"INVALID_BLOWFISH_KEY", kInvalidBlowfishKey},
  };
  if (lua_istable(L, -1))
    for (const auto& [name, value] : kConstants) {
      lua_pushinteger(L, value);
      lua_setfield(L, -2, name);
    }
}
