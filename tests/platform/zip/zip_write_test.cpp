/*
 * Writes archives with WriteArchive and reads them back through independent readers: libzip's own
 * API, the unzip command and the project's Archive class. Each test works in its own TempDir, so
 * it can look at the folder as well as at the archive. The failure test puts a file at the target
 * path first and checks that every rejected call reports an error and leaves that file's content
 * as it was.
 */
#include "platform/zip/zip_write.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>

#include "platform/zip/zip_read.h"
#include "tests/platform/zip/zip_fixture.h"

using namespace lvx::zip;
using namespace lvx::ziptest;

namespace {

// Lists the direct children of the folder whose name is not keep; it does not descend, but a
// subfolder shows up by its own name.
std::vector<std::string> Leftovers(const TempDir& dir, const std::string& keep) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename() != keep) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace

TEST(ZipWrite, EncryptedArchiveOpensInLibzipAndTheUnzipTool) {
  TempDir dir;
  const std::string path = dir / "out.zip";
  const std::string password = "pa$$ word\n";  // blanks, shell characters and a line feed
  const std::string body = "line one\nline two\n" + std::string(3000, 'a');
  std::string error;
  ASSERT_TRUE(WriteArchive(path,
                           {{"folder/", {}}, {"folder/data.txt", Bytes(body)}, {"_proj.dat", Bytes("xyz")}},
                           password, &error))
      << error;

  // libzip itself, through its own API.
  int ze = 0;
  // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and refuse to open it
  // if they fail.
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  ASSERT_TRUE(za) << ze;
  // The folder entry, with its trailing slash, counts like a file.
  EXPECT_EQ(zip_get_num_entries(za, 0), 3);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(za, "folder/data.txt", 0, &st), 0);
  EXPECT_EQ(st.encryption_method, ZIP_EM_TRAD_PKWARE);
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  EXPECT_EQ(st.size, body.size());
  zip_file_t* zf = zip_fopen_encrypted(za, "folder/data.txt", 0, password.c_str());
  ASSERT_TRUE(zf);
  std::string got(body.size(), '\0');
  EXPECT_EQ(zip_fread(zf, got.data(), got.size()), static_cast<zip_int64_t>(body.size()));
  EXPECT_EQ(got, body);
  zip_fclose(zf);
  zip_discard(za);

  // The unzip tool: test the archive and print one entry. The password goes through a file
  // so that the line feed survives the shell.
  const std::string pwFile = dir / "pw";
  WriteFile(pwFile, password);
  std::string out;
  // Control: the same command with a trailing "x" left on the password must fail.
  EXPECT_NE(RunCommand("unzip -tq -P \"$(cat '" + pwFile + "'; printf x)\" '" + path + "' 2>&1", &out), 0);
  EXPECT_NE(out.find("incorrect password"), std::string::npos) << out;
  // ${pw%x} removes the x again, leaving the exact password, line feed included.
  EXPECT_EQ(
      RunCommand("pw=\"$(cat '" + pwFile + "'; printf x)\"; unzip -tq -P \"${pw%x}\" '" + path + "' 2>&1",
                 &out),
      0)
      << out;
  // -p prints the bare entry data without headers, so the output can be compared with the body
  // directly.
  EXPECT_EQ(RunCommand("pw=\"$(cat '" + pwFile + "'; printf x)\"; unzip -p -P \"${pw%x}\" '" + path +
                           "' folder/data.txt",
                       &out),
            0);
  EXPECT_EQ(out, body);
}

TEST(ZipWrite, UnencryptedEntriesAndEmptyArchive) {
  TempDir dir;
  std::string error;
  const std::string path = dir / "plain.zip";
  ASSERT_TRUE(WriteArchive(path, {{"a.txt", Bytes("alpha")}, {"b.txt", Bytes("beta"), false}}, "", &error));
  std::string out;
  int code = -1;
  auto ar = Archive::Open(path, &code);
  ASSERT_TRUE(ar);
  EntryInfo info;
  ASSERT_EQ(ar->Stat(0, &info), kUnzipOk);
  EXPECT_FALSE(info.encrypted);
  EXPECT_EQ(info.compressionMethod, ZIP_CM_DEFLATE);

  const std::string empty = dir / "empty.zip";
  WriteFile(empty, "old content");
  ASSERT_TRUE(WriteArchive(empty, {}, "pw", &error)) << error;
  auto ar2 = Archive::Open(empty, &code);
  ASSERT_TRUE(ar2) << code;
  EXPECT_EQ(ar2->Count(), 0u);
  // An archive without entries is just the 22-byte end of central directory record, so nothing of
  // the old content remains.
  EXPECT_EQ(fs::file_size(empty), 22u);
}

TEST(ZipWrite, FailureLeavesTheOldFileAndNoTemporaryFiles) {
  TempDir dir;
  const std::string path = dir / "keep.zip";
  WriteFile(path, "previous archive");
  std::string error;
  struct Case {
    const char* what;
    std::vector<NewEntry> entries;
    // The case with a zero byte passes its length, 3, because a string built from the bare literal
    // would end at "a".
    std::string password;
  } cases[] = {
      {"repeated name", {{"x", Bytes("1")}, {"x", Bytes("2")}}, ""},
      {"empty name", {{"", Bytes("1")}}, ""},
      {"zero byte in password", {{"x", Bytes("1")}}, std::string("a\0b", 3)},
      {"overlong password", {{"x", Bytes("1")}}, std::string(100, 'p')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that a message from the previous case cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(WriteArchive(path, c.entries, c.password, &error));
    EXPECT_FALSE(error.empty());
    // The message must not repeat the password; only the overlong case can trip this.
    EXPECT_EQ(error.find(std::string(100, 'p')), std::string::npos);
    EXPECT_EQ(ReadFile(path), "previous archive");
  }
  // A folder that cannot hold the archive.
  EXPECT_FALSE(WriteArchive(dir / "no/such/folder/a.zip", {{"x", Bytes("1")}}, "", &error));

  ASSERT_TRUE(WriteArchive(path, {{"x", Bytes("1")}}, "pw", &error)) << error;
  // Runs after all the failures and one success, so a temporary file left by any of them would
  // show, as would a created "no" folder.
  EXPECT_TRUE(Leftovers(dir, "keep.zip").empty());
  int code = -1;
  EXPECT_TRUE(Archive::Open(path, &code));
}
