/*
 * Checks how Windows-style paths become native ones, how they are found on disk whatever their
 * case, how two paths are judged to be one file, and how errno values turn into Windows error
 * codes. The PathForms and PathMasks tests work on strings alone, while the PathTreeTest cases
 * build real files in a temporary folder. The drive table, the current folder, the executable path
 * and PATH belong to the whole process. Tests that change the first, second or last of these put
 * them back, so the order of the tests does not matter to them.
 */
#include "platform/base/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/win_error.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace lvx::base;

namespace {

class PathTreeTest : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT leaves the test body early, so a drive pointed into this test's
  // folder does not carry over into the next test.
  void TearDown() override { ResetDriveTable(); }
  void Touch(const std::string& rel) { dir_.Write(rel, "x"); }
  lvx::test::TempDir dir_;
  // Must stay below dir_: members are initialised in the order of declaration, and this one calls
  // dir_.Path().
  std::string root_ = dir_.Path();
};

}  // namespace

TEST(PathForms, ToNativeFormTable) {
  // The root ends in a slash, yet D:\setup.exe must get one separator, not two, and a bare D:
  // gives the root itself. C is left unset and maps to /.
  SetDriveRoot('D', "/media/disc/");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Windows\\win.ini", "/Windows/win.ini"},
      {"c:/Windows//x", "/Windows/x"},
      {"D:\\setup.exe", "/media/disc/setup.exe"},
      {"D:", "/media/disc/"},
      {"Images\\Logo.PNG", "Images/Logo.PNG"},
      {"\\\\server\\share\\a.txt", "/server/share/a.txt"},
      {"/home/u/a.txt", "/home/u/a.txt"},
      {"a\\\\b", "a/b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToNativeForm(c.in), c.out) << c.in;
  // There is no fixture here to reset the table, so the test does it and then checks that D has
  // fallen back to /.
  ResetDriveTable();
  EXPECT_EQ(GetDriveRoot('D'), "/");
}

TEST(PathForms, DriveSpecAcceptsRootedNativePaths) {
  EXPECT_TRUE(HasDriveSpec("C:\\x"));
  EXPECT_TRUE(HasDriveSpec("\\\\srv\\share"));
  EXPECT_TRUE(HasDriveSpec("/home/u"));
  EXPECT_FALSE(HasDriveSpec("relative\\x"));
  EXPECT_FALSE(HasDriveSpec("1:\\x"));
  EXPECT_EQ(DriveLetterOf("e:\\x"), 'E');
  // Zero means no letter. A path such as /e still counts as having a drive spec, so a caller must
  // not take HasDriveSpec as a promise of a letter.
  EXPECT_EQ(DriveLetterOf("/e"), 0);
}

TEST(PathForms, SplitAndJoin) {
  EXPECT_EQ(FolderPart("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(FolderPart("C:\\a\\c.txt"), "C:\\a");
  // The root keeps its slash; an empty result is the answer for a name without a folder, as in the
  // next check.
  EXPECT_EQ(FolderPart("/c.txt"), "/");
  EXPECT_EQ(FolderPart("c.txt"), "");
  EXPECT_EQ(NamePart("C:\\a\\c.txt"), "c.txt");
  EXPECT_EQ(JoinPath("/a/", "\\b"), "/a/b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(StripTrailingSeparators("/a/b//"), "/a/b");
  EXPECT_EQ(StripTrailingSeparators("/"), "/");
}

// A mask must cover the whole name, so *a*b takes xaxxb but not xaxxbc. The dot has special cases:
// *.* also takes names without one, *. takes only those, and data.* takes plain data. A question
// mark needs a character to stand for, and case is folded beyond ASCII.
TEST(PathMasks, WindowsRules) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},       {"*.*", "a.txt", true},       {"*", ".hidden", true},
      {"*.txt", "A.TXT", true},      {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},          {"*.", "Makefile", true},     {"*.", "a.txt", false},
      {"data.*", "data", true},      {"data.*", "DATA.bin", true}, {"É*", "école", true},
      {"*a*b", "xaxxb", true},       {"*a*b", "xaxxbc", false},    {"", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchFileMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST_F(PathTreeTest, CaseInsensitiveLookupPrefersExactMatches) {
  Touch("images/logo.png");
  Touch("Docs/Readme.txt");
  Touch("Docs/README.TXT");
  SetDriveRoot('C', root_);
  EXPECT_EQ(NativePath(root_ + "\\Images\\Logo.PNG"), root_ + "/images/logo.png");
  EXPECT_EQ(NativePath("C:\\IMAGES\\LOGO.png"), root_ + "/images/logo.png");
  // Two names differ only in case: the exact one wins, a folded one picks the first in byte order.
  EXPECT_EQ(NativePath(root_ + "/Docs/Readme.txt"), root_ + "/Docs/Readme.txt");
  // This spelling equals neither name, so byte order decides: at the second letter E (0x45) comes
  // before e (0x65), which puts README.TXT ahead of Readme.txt.
  EXPECT_EQ(NativePath(root_ + "/docs/readme.TXT"), root_ + "/Docs/README.TXT");
  // A missing tail keeps the found folders' real names and the given rest.
  EXPECT_EQ(NativePath(root_ + "/DOCS/New/File.txt"), root_ + "/Docs/New/File.txt");
}

// Cut at its zero byte, each path would name a file of the tree: it names none, and nothing can
// be read, made or renamed where its native form points, whoever runs the program.
TEST_F(PathTreeTest, APathWithAZeroByteNamesNoFile) {
  Touch("a.txt");
  fs::create_directory(root_ + "/dir");
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the zero; a plain literal would end there. Cut short, the
  // first path would be the existing a.txt and the second the existing folder dir.
  for (const std::string& given : {root_ + "/a.txt\0.bak"s, root_ + "/dir\0/a.txt"s, "\0"s, "C:\\x\0y"s}) {
    SCOPED_TRACE(given.size());
    EXPECT_TRUE(NamesNoFile(given));
    EXPECT_EQ(ToNativeForm(given), kNoFilePath);
    EXPECT_EQ(NativePath(given), kNoFilePath);
    EXPECT_FALSE(GetFileId(given).has_value());
  }
  EXPECT_FALSE(NamesNoFile(root_ + "/a.txt"));
  const std::string none(kNoFilePath);
  EXPECT_TRUE(NamesNoFile(none + "/below"));
  EXPECT_FALSE(GetFileId(none).has_value());
  EXPECT_EQ(std::ofstream(none).is_open(), false);
  EXPECT_NE(::mkdir(none.c_str(), 0755), 0);
  EXPECT_NE(::mkdir((none + "/below").c_str(), 0755), 0);
  EXPECT_NE(::rename((root_ + "/a.txt").c_str(), none.c_str()), 0);
  // The refused rename must leave its source where it was.
  EXPECT_TRUE(fs::exists(root_ + "/a.txt"));
}

TEST_F(PathTreeTest, RelativeLookupUsesTheCurrentFolder) {
  Touch("Sub/Data.BIN");
  std::string old = fs::current_path();
  ASSERT_EQ(::chdir(root_.c_str()), 0);
  // A relative path stays relative: only the case of its parts is corrected, and the current
  // folder is not put in front.
  EXPECT_EQ(NativePath("sub\\data.bin"), "Sub/Data.BIN");
  ASSERT_EQ(::chdir(old.c_str()), 0);
}

TEST_F(PathTreeTest, SameFileMeansSameDeviceAndInode) {
  Touch("a.txt");
  fs::create_hard_link(root_ + "/a.txt", root_ + "/hard.txt");
  fs::create_symlink(root_ + "/a.txt", root_ + "/link.txt");
  Touch("b.txt");
  EXPECT_TRUE(IsSameFile(root_ + "/a.txt", root_ + "/hard.txt"));
  EXPECT_TRUE(IsSameFile(root_ + "/a.txt", root_ + "/link.txt"));
  fs::create_directory(root_ + "/x");
  // The folder x has to exist for this, since the system looks it up before it follows the two
  // dots.
  EXPECT_TRUE(IsSameFile(root_ + "/a.txt", root_ + "/x/../a.txt"));
  EXPECT_FALSE(IsSameFile(root_ + "/a.txt", root_ + "/b.txt"));
  EXPECT_FALSE(IsSameFile(root_ + "/a.txt", root_ + "/missing.txt"));
}

TEST_F(PathTreeTest, ExecutablePathKeepsTheLinkName) {
  Touch("bin/real");
  fs::permissions(root_ + "/bin/real", fs::perms::owner_all);
  fs::create_symlink(root_ + "/bin/real", root_ + "/MyProject");
  // The dot step is dropped, but the symbolic link is not followed: the result is MyProject and
  // its folder is root_, not bin.
  SetExecutablePath(root_ + "/./MyProject");
  EXPECT_EQ(GetExecutablePath(), root_ + "/MyProject");
  EXPECT_EQ(GetExecutableFolder(), root_);
  // Copied into a string before setenv can replace the storage getenv points to; an unset PATH
  // gives null, which a std::string must not be built from.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (root_ + "/bin").c_str(), 1);
  SetExecutablePath("real");
  EXPECT_EQ(GetExecutablePath(), root_ + "/bin/real");
  ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(WinErrors, ErrnoTableAndTexts) {
  EXPECT_EQ(WinErrorFromErrno(0), 0u);
  EXPECT_EQ(WinErrorFromErrno(ENOENT), kErrorFileNotFound);
  EXPECT_EQ(WinErrorFromErrno(EACCES), kErrorAccessDenied);
  EXPECT_EQ(WinErrorFromErrno(ENOSPC), kErrorDiskFull);
  EXPECT_EQ(WinErrorFromErrno(ENOTEMPTY), kErrorDirNotEmpty);
  EXPECT_EQ(WinErrorFromErrno(EHWPOISON), kErrorGenFailure);
  EXPECT_EQ(WinErrorMessage(2), "The system cannot find the file specified.");
  EXPECT_EQ(WinErrorMessage(1326), "The user name or password is incorrect.");
  EXPECT_EQ(WinErrorMessage(123456), "Unknown error.");
  // LastWinError reads errno as it stands at the call, so nothing may come between this line and
  // the next. EPERM gives the same code as EACCES above.
  errno = EPERM;
  EXPECT_EQ(LastWinError(), kErrorAccessDenied);
}
