/*
 * Checks the script-facing zip and unzip classes from their setters to real archives on disk.
 * Settings such as the archive path, file patterns, password and overwrite mode are stored first,
 * and a later call to Add, Extract or ReadEntries acts on them and returns a code, 0 for success.
 * Two subclasses override OnProgress to count its calls or to cancel the work. The main test uses
 * one archive throughout, so its later steps depend on what the earlier ones left in it.
 */
#include <gtest/gtest.h>

#include "classlib/foundation/zip/KTLUAUnzipFiles.h"
#include "classlib/foundation/zip/KTLUAZipFiles.h"
#include "classlib/foundation/zip/KTUnzipFiles.h"
#include "platform/zip/zip_codes.h"
#include "platform/zip/zip_write.h"
#include "tests/platform/zip/zip_fixture.h"

using namespace lvx::ziptest;

namespace {

// Returning false asks the engine to stop. The counter is raised before the comparison, so
// StopAt(1) cancels at the first call and StopAt(2) would let one pass.
class StopAt : public CKTLUAUnzipFiles {
 public:
  explicit StopAt(int n) : m_stopAt(n) {}
  bool OnProgress(const std::string&, int, bool) override { return ++m_calls < m_stopAt; }
  int m_calls = 0;
  int m_stopAt;
};

// A call is counted before the answer is given, so one that cancels is included in the totals.
class CountingZip : public CKTLUAZipFiles {
 public:
  bool OnProgress(const std::string& text, int percent, bool minor) override {
    (minor ? m_minor : m_major)++;
    return !m_stop;
  }
  int m_minor = 0, m_major = 0;
  bool m_stop = false;
};

}  // namespace

TEST(ZipEngines, SettersNormaliseTheirValues) {
  CKTLUAUnzipFiles unzip;
  EXPECT_EQ(unzip.GetOverwriteMode(), 1);
  EXPECT_TRUE(unzip.GetUpdateFlag() && unzip.GetOverwriteFlag());
  EXPECT_TRUE(unzip.GetUseFolderNames());
  EXPECT_FALSE(unzip.GetRecurse());
  // Trailing slashes and backslashes are stripped, however many there are, and one "/" is added.
  // The separator inside the path stays as it was.
  for (const char* folder : {"C:\\Out\\\\", "C:\\Out", "C:\\Out/"}) {
    unzip.SetDestination(folder);
    EXPECT_EQ(unzip.GetDestination(), "C:\\Out/") << folder;
  }
  struct {
    int mode;
    bool update, overwrite;
  } modes[] = {{0, false, false}, {1, true, true}, {2, false, true}, {7, false, false}, {-1, false, false}};
  // Mode 1 updates, mode 2 overwrites without looking at age, and other numbers, negative ones
  // too, switch both flags off.
  for (auto m : modes) {
    unzip.SetOverwriteMode(m.mode);
    EXPECT_EQ(unzip.GetUpdateFlag(), m.update) << m.mode;
    EXPECT_EQ(unzip.GetOverwriteFlag(), m.overwrite) << m.mode;
  }
  unzip.AddFiles({"a.txt", "b c.txt"});
  unzip.AddFiles({"*.dat"});
  EXPECT_EQ(unzip.GetFiles(), (std::vector<std::string>{"a.txt", "b c.txt", "*.dat"}));

  CKTLUAZipFiles zip;
  EXPECT_EQ(zip.GetCompressionLevel(), 5);
  EXPECT_FALSE(zip.GetIncludeFolderNames());
  // Levels are clamped to 0 to 9: 12 becomes 9 and -3 becomes 0.
  for (auto [in, out] : {std::pair{12, 9}, {-3, 0}, {0, 0}, {9, 9}, {4, 4}}) {
    zip.SetCompressionLevel(in);
    EXPECT_EQ(zip.GetCompressionLevel(), out) << in;
  }
  zip.AddFiles({"x"});
  zip.RemoveAllFiles();
  EXPECT_TRUE(zip.GetFiles().empty());
}

TEST(ZipEngines, AddThenExtractWithWindowsPathsAndPasswords) {
  TempDir dir;
  WriteFile(dir / "In/One.txt", "one");
  WriteFile(dir / "In/Sub/Two.txt", "two");
  CountingZip zip;
  zip.SetZipFile(dir / "Pack.zip");
  zip.AddFiles({dir.path().string() + "\\in\\*.TXT"});  // "\" and another case, as old scripts write
  zip.SetRecurse(true);
  zip.SetPassword(true, "s3cret");
  ASSERT_EQ(zip.Add(), 0);
  EXPECT_GE(zip.m_minor, 4);
  // Major progress comes twice, matching the two files added; for minor calls only a lower bound
  // is fixed.
  EXPECT_EQ(zip.m_major, 2);

  CKTUnzipFiles list;
  list.SetZipFile(dir / "pack.zip");
  std::vector<lvx::zip::EntryInfo> entries;
  ASSERT_EQ(list.ReadEntries(&entries), 0);
  ASSERT_EQ(entries.size(), 2u);
  // Folder names are not stored by default, so the entry is "One.txt" without "In/". Two.txt
  // likewise unpacks straight into Out.
  EXPECT_EQ(entries[0].name, "One.txt");
  EXPECT_TRUE(entries[0].encrypted);

  CKTLUAUnzipFiles unzip;
  unzip.SetZipFile(dir / "PACK.ZIP");
  unzip.AddFiles({"*.*"});
  unzip.SetDestination(dir.path().string() + "\\Out\\\\");
  fs::create_directory(dir.path() / "Out");
  EXPECT_EQ(unzip.Extract(), lvx::zip::kUnzipBadPassword);
  unzip.SetPassword(true, "s3cret");
  ASSERT_EQ(unzip.Extract(), 0);
  EXPECT_EQ(ReadFile(dir / "Out/Two.txt"), "two");
  // With false as the first argument the given password is not used. That goes unnoticed while the
  // update mode skips the files, and shows up as soon as mode 2 has to read them.
  unzip.SetPassword(false, "s3cret");
  EXPECT_EQ(unzip.Extract(), 0);  // update mode: nothing newer, nothing read
  unzip.SetOverwriteMode(2);
  EXPECT_EQ(unzip.Extract(), lvx::zip::kUnzipBadPassword);

  // An override that stops at its first call cancels; the base class never does.
  StopAt stop(1);
  stop.SetZipFile(dir / "Pack.zip");
  stop.AddFiles({"*.*"});
  stop.SetDestination(dir / "Stopped");
  stop.SetPassword(true, "s3cret");
  fs::create_directory(dir.path() / "Stopped");
  EXPECT_EQ(stop.Extract(), lvx::zip::kUnzipCancelled);
  EXPECT_EQ(stop.m_calls, 1);
  EXPECT_TRUE(fs::is_empty(dir.path() / "Stopped"));

  CountingZip stopping;
  stopping.m_stop = true;
  stopping.SetZipFile(dir / "Pack.zip");
  stopping.AddFiles({dir / "In/One.txt"});
  // The archive must survive this cancelled run, since the steps below still expect both entries
  // in it.
  EXPECT_EQ(stopping.Add(), lvx::zip::kZipInterrupted);

  // Replacing an encrypted entry without a password stores it unencrypted.
  CountingZip plain;
  plain.SetZipFile(dir / "Pack.zip");
  plain.AddFiles({dir / "In/One.txt"});
  ASSERT_EQ(plain.Add(), 0);
  CKTUnzipFiles again;
  again.SetZipFile(dir / "Pack.zip");
  ASSERT_EQ(again.ReadEntries(&entries), 0);
  // The replaced entry keeps its place at index 0, and the one not named in the call stays
  // encrypted.
  EXPECT_FALSE(entries[0].encrypted);
  EXPECT_TRUE(entries[1].encrypted);
}

TEST(ZipEngines, ListingReturnsWhatWasReadBeforeAFailure) {
  TempDir dir;
  CKTUnzipFiles list;
  std::vector<lvx::zip::EntryInfo> entries;
  list.SetZipFile(dir / "none.zip");
  EXPECT_EQ(list.ReadEntries(&entries), lvx::zip::kUnzipFileNotFound);
  // The list passed in stays empty when the file cannot be opened; below, the same list receives
  // the folder entry as well as the file in it.
  EXPECT_TRUE(entries.empty());
  std::string error;
  ASSERT_TRUE(lvx::zip::WriteArchive(dir / "a.zip", {{"d/", {}}, {"d/x.txt", Bytes("x")}}, "", &error));
  list.SetZipFile(dir / "a.zip");
  ASSERT_EQ(list.ReadEntries(&entries), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].isFolder);
  EXPECT_FALSE(entries[1].isFolder);
}
