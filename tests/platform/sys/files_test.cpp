/*
 * Runs the file, permission, folder and desktop-entry calls on real files and checks what they
 * leave on disk. Each test works in its own temporary folder, and some check a call by another
 * route, such as stat for mode bits or libacl for access entries. Windows-style attributes, SIDs
 * and folder numbers go in, and their Linux counterparts are compared. The last tests on
 * permissions and special folders also change the executable path or environment variables, which
 * they set again at the end.
 */
#include "platform/sys/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>

#include "platform/base/path.h"
#include "platform/base/win_error.h"
#include "platform/sys/desktop_entry.h"
#include "platform/sys/permissions.h"
#include "platform/sys/special_folders.h"
#include "tests/platform/sys/sys_test_util.h"

using namespace lvx::sys;
using lvx::test::ReadFile;
using lvx::test::TempDir;
using lvx::test::WriteFile;

TEST(FileAttributes, MapToModeNamesAndStoredFlags) {
  TempDir dir;
  WriteFile(dir / "a.txt", "abc");
  WriteFile(dir / ".dot", "");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(dir / "sub", dir / "link");

  EXPECT_EQ(GetFileAttributes(dir / "a.txt"), kAttrNormal);
  EXPECT_EQ(GetFileAttributes(dir / ".dot"), kAttrHidden);
  EXPECT_EQ(GetFileAttributes(dir / "sub"), kAttrDirectory);
  // The link leads to a folder, yet the directory bit must be absent: the attributes describe the
  // link itself, not its target.
  EXPECT_EQ(GetFileAttributes(dir / "link") & (kAttrReparsePoint | kAttrDirectory), kAttrReparsePoint);
  EXPECT_EQ(GetFileAttributes(dir / "missing"), kInvalidAttributes);

  // The name has no leading dot, so hidden cannot come from the name here and has to be stored
  // with the file.
  ASSERT_TRUE(SetFileAttributes(dir / "a.txt", kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive));
  EXPECT_EQ(GetFileAttributes(dir / "a.txt"), kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  struct stat st;
  ::stat((dir / "a.txt").c_str(), &st);
  // Read-only must clear all three write bits, for owner, group and others.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  // Normal clears everything it stands against.
  ASSERT_TRUE(SetFileAttributes(dir / "a.txt", kAttrNormal | kAttrHidden));
  EXPECT_EQ(GetFileAttributes(dir / "a.txt"), kAttrNormal);
  EXPECT_FALSE(SetFileAttributes(dir / "missing", kAttrNormal));
}

TEST(FileEntries, SizesAndTimesAreSixtyFourBit) {
  TempDir dir;
  std::string big = dir / "big.bin";
  int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  // The size is above 2^32, so a 32-bit field would show 705032704 instead.
  ASSERT_EQ(::ftruncate(fd, 5'000'000'000LL), 0);  // sparse
  ::close(fd);
  // 2050 and 1960: outside the 32-bit range that a clamped conversion would keep.
  const std::int64_t y2050 = 2524608000LL, y1960 = -315619200LL;
  // Access time comes first, then write time; two different values expose a swap. This has to
  // follow ftruncate, which updates the write time itself.
  ASSERT_TRUE(SetFileTimes(big, y1960, y2050));
  auto e = GetFileEntry(big);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->size, 5'000'000'000ULL);
  EXPECT_EQ(e->writeTime, y2050);
  EXPECT_EQ(e->accessTime, y1960);
  EXPECT_EQ(e->name, "big.bin");
}

TEST(AtomicWrites, TheOldFileSurvivesUntilCommit) {
  TempDir dir;
  WriteFile(dir / "f.txt", "old");
  {
    // The inner scope destroys the writer before the checks below, so they see what an uncommitted
    // write leaves behind.
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(dir / "f.txt"));
    ASSERT_TRUE(w.Write("new!", 4));
    EXPECT_EQ(ReadFile(dir / "f.txt"), "old");
    // dropped without Commit
  }
  EXPECT_EQ(ReadFile(dir / "f.txt"), "old");
  std::vector<FileEntry> entries;
  ASSERT_TRUE(ListFolder(dir.Path(), entries));
  EXPECT_EQ(entries.size(), 1u);  // no temporary file left behind
  AtomicFileWriter w;
  // The mode is meant for the finished file: Write must still work although 0444 grants no write
  // permission.
  ASSERT_TRUE(w.Open(dir / "f.txt", 0444));
  ASSERT_TRUE(w.Write("new!", 4));
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ(ReadFile(dir / "f.txt"), "new!");
  EXPECT_EQ(GetFileAttributes(dir / "f.txt") & kAttrReadOnly, kAttrReadOnly);
  AtomicFileWriter missing;
  EXPECT_FALSE(missing.Open(dir / "nofolder/f.txt"));
}

TEST(FilesInUse, OpenHandlesCount) {
  TempDir dir;
  WriteFile(dir / "f.txt", "x");
  EXPECT_FALSE(IsFileInUse(dir / "f.txt"));
  InputFile in;
  ASSERT_TRUE(in.Open(dir / "f.txt"));
  // The open handle belongs to this same process, so the caller's own handles count too.
  EXPECT_TRUE(IsFileInUse(dir / "f.txt"));
  in.Close();
  EXPECT_FALSE(IsFileInUse(dir / "f.txt"));
}

TEST(Folders, CreateWithParentsAndListWithoutFollowingLinks) {
  TempDir dir;
  ASSERT_TRUE(CreateFolders(dir / "a/b/c/"));
  EXPECT_TRUE(IsDirectory(dir / "a/b/c"));
  WriteFile(dir / "file", "x");
  EXPECT_FALSE(CreateFolders(dir / "file/sub"));
  // The link points back to its own ancestor, so a listing that followed links could go round in
  // circles.
  std::filesystem::create_symlink(dir / "a", dir / "a/b/loop");
  std::vector<FileEntry> entries;
  ASSERT_TRUE(ListFolder(dir / "a/b", entries));
  // Folder order is not fixed; sorting puts "c" at index 0 and "loop" at index 1.
  std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.name < y.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].IsDirectory());
  EXPECT_FALSE(entries[1].IsDirectory());  // the link to a folder is not a folder here
  EXPECT_FALSE(RemoveFile(dir / "a/b/c"));
  // Only the link goes; its target "a" must survive, as the next check shows.
  EXPECT_TRUE(RemoveFile(dir / "a/b/loop"));
  EXPECT_TRUE(IsDirectory(dir / "a"));
}

TEST(Permissions, RulesMergeIntoTheAccessList) {
  TempDir dir;
  WriteFile(dir / "f.txt", "x");
  ::chmod((dir / "f.txt").c_str(), 0600);
  // An id other than the test user's own makes the rule a separate named entry beside the owner's.
  std::string uid = std::to_string(::getuid() + 4242);
  EXPECT_EQ(AddAccessRule(dir / "f.txt", "S-1-22-1-" + uid, kGrantAccess, 0x80000000u, 0), 0u);
  acl_t acl = acl_get_file((dir / "f.txt").c_str(), ACL_TYPE_ACCESS);
  // The text and the ACL are separate libacl allocations, and each needs its own acl_free after
  // the last use of the text.
  char* text = acl_to_any_text(acl, nullptr, ',', 0);
  EXPECT_NE(std::string(text).find("user:" + uid + ":r--"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("user::rw-"), std::string::npos) << text;  // the owner kept
  acl_free(text);
  acl_free(acl);

  // S-1-1-0 is Everyone, which lands in the "other" mode bits: this mask turns 0 into 7, and the
  // revoke below returns it to 0.
  EXPECT_EQ(AddAccessRule(dir / "f.txt", "S-1-1-0", kSetAccess, 0x10000000u, 3), 0u);
  struct stat st;
  ::stat((dir / "f.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07, 07u);
  EXPECT_EQ(AddAccessRule(dir / "f.txt", "S-1-1-0", kRevokeAccess, 0, 0), 0u);
  ::stat((dir / "f.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07, 0u);

  // One argument is bad in each of these four calls: the mode, the SID's syntax, an account that
  // maps to nobody, and the path.
  EXPECT_EQ(AddAccessRule(dir / "f.txt", "S-1-1-0", 7, 0x10000000u, 3), lvx::base::kEPointer);
  EXPECT_EQ(AddAccessRule(dir / "f.txt", "garbage", 2, 0x10000000u, 3), lvx::base::kErrorInvalidSid);
  EXPECT_EQ(AddAccessRule(dir / "f.txt", "S-1-5-21-1-2-3-500", 2, 0x10000000u, 3), lvx::base::kErrorNoneMapped);
  EXPECT_EQ(AddAccessRule(dir / "missing", "S-1-1-0", 2, 0x10000000u, 3), lvx::base::kErrorFileNotFound);
}

TEST(Permissions, EveryoneCannotGetWriteAccessToTheProgramFolder) {
  TempDir dir;
  WriteFile(dir / "app/Scripts/x.lua", "");
  lvx::base::SetExecutablePath(dir / "app/runtime");
  EXPECT_EQ(AddAccessRule(dir / "app/Scripts", "S-1-1-0", kSetAccess, 0x10000000u, 3),
            lvx::base::kErrorAccessDenied);
  // Same folder and same SID, but a mask for reading only: the refusal above depends on the rights
  // asked for.
  EXPECT_EQ(AddAccessRule(dir / "app/Scripts", "S-1-1-0", kSetAccess, 0x80000000u, 3), 0u);
  lvx::base::SetExecutablePath("/proc/self/exe-unused");
}

TEST(SpecialFolders, XdgAndHome) {
  TempDir dir;
  WriteFile(dir / "cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // HOME is copied into a string because setenv may invalidate the pointer that getenv returned.
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", dir.Path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  EXPECT_EQ(GetSpecialFolder(0), dir / "Schreibtisch");
  // The config file has no entry for this folder, so the result falls back to a name under HOME.
  EXPECT_EQ(GetSpecialFolder(5), dir / "Documents");
  EXPECT_EQ(GetSpecialFolder(0x28), dir.Path());
  EXPECT_EQ(GetSpecialFolder(0x1C), dir / "data");
  EXPECT_EQ(GetSpecialFolder(0x24), dir / "data/lumivex/Windows");
  // Nothing else in the test creates this folder, so the lookup above must have made it.
  EXPECT_TRUE(IsDirectory(dir / "data/lumivex/Windows"));
  EXPECT_EQ(GetSpecialFolder(0x99), "");
  ::setenv("HOME", oldHome.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DATA_HOME");
}

TEST(DesktopEntries, ExecLineQuotesEachArgument) {
  TempDir dir;
  DesktopEntry e;
  e.name = "My App";
  e.target = "/opt/my app/run";
  // The quoted part must stay one argument despite its space, and the percent sign must be doubled
  // because a single one starts a field code in Exec.
  e.arguments = "--file \"a b.txt\" 100%";
  e.workingFolder = "/opt/my app";
  e.description = "line1\nline2";
  ASSERT_TRUE(WriteDesktopEntry(dir / "My App.desktop", e));
  EXPECT_EQ(ReadFile(dir / "My App.desktop"),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=My App\n"
            "Exec=\"/opt/my app/run\" --file \"a b.txt\" 100%%\nPath=/opt/my app\nComment=line1\\nline2\n"
            "Terminal=false\n");
}
