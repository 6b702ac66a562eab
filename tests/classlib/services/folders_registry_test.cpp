/*
 * Checks the file, folder, registry and system services against real files in the fixture's tree
 * m_tree and a registry store. Most tests write input files or values, call a service and then
 * read the stored bytes back, so a correct return code alone is not enough to pass. State builds
 * up within a test: later steps rely on files, registry values and output variables left by
 * earlier ones, so their order matters. Environment variables and the run-as tool belong to the
 * whole process and are put back once the steps that need them are done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "classlib/foundation/files/KTIniFile.h"
#include "classlib/foundation/files/KTTextFile.h"
#include "classlib/services/KTFolder.h"
#include "classlib/services/KTOSVersionInfo.h"
#include "classlib/services/KTReadFileAssociation.h"
#include "classlib/services/KTRegistry.h"
#include "classlib/services/KTRunAs.h"
#include "classlib/services/KTShortcut.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/registry_store.h"
#include "platform/sys/run_as.h"
#include "tests/classlib/services/services_fixture.h"

using namespace lvx::servicetest;
namespace fs = std::filesystem;

namespace {
// The empty subclass only gives these tests a suite name of their own; the tree and its helpers
// come from ServicesTest.
class FolderServices : public ServicesTest {};
}  // namespace

TEST_F(FolderServices, TextFilesKeepEveryByteAndRespectTheLimit) {
  // The length 11 is needed because a string built from the bare literal would end at the zero
  // byte and hold just "ab".
  std::string withZero("ab\0cd\r\nef\r\n", 11);
  m_tree.Write("t.txt", withZero);
  CKTTextFile file;
  ASSERT_EQ(file.ReadFile(m_tree / "t.txt"), CKTTextFile::kRead);
  EXPECT_EQ(file.GetText(), withZero);  // nothing after the zero byte is lost
  // The line end that closes the text yields one more, empty line. An index past the last line
  // gives an empty text instead of failing.
  EXPECT_EQ(file.GetLines(), (std::vector<std::string>{std::string("ab\0cd", 5), "ef", ""}));
  EXPECT_EQ(file.GetLine(5), "");

  // The limit is inclusive: kMaxSize bytes are read, one byte more is refused.
  m_tree.Write("max.txt", std::string(CKTTextFile::kMaxSize, 'x'));
  m_tree.Write("over.txt", std::string(CKTTextFile::kMaxSize + 1, 'x'));
  std::string text;
  EXPECT_EQ(CKTTextFile::ReadFileToString(m_tree / "max.txt", text), CKTTextFile::kRead);
  EXPECT_EQ(CKTTextFile::ReadFileToString(m_tree / "over.txt", text), CKTTextFile::kTooLarge);
  // The variable still held the contents of max.txt, so this shows that a refused read clears it.
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(CKTTextFile::ReadFileToString(m_tree / "none.txt", text), CKTTextFile::kNotFound);
  // A folder exists but cannot be read as text, hence kCannotOpen and not kNotFound.
  EXPECT_EQ(CKTTextFile::ReadFileToString(m_tree.Root(), text), CKTTextFile::kCannotOpen);

  file.SetText("new");
  EXPECT_EQ(file.WriteFile(""), CKTTextFile::kWritten);  // back to the file that was read
  EXPECT_EQ(m_tree.Read("t.txt"), "new");
  ::chmod((m_tree / "t.txt").c_str(), 0444);
  // Root may write to a file whatever its mode bits say, so the read-only check means something
  // only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(CKTTextFile::WriteTextToFile(m_tree / "t.txt", "x"), CKTTextFile::kCannotWrite);
    EXPECT_EQ(m_tree.Read("t.txt"), "new");
  }
  EXPECT_EQ(CKTTextFile::WriteTextToFile(m_tree / "nofolder/t.txt", "x"), CKTTextFile::kCannotWrite);
}

TEST_F(FolderServices, IniFilesFollowTheProfileRules) {
  // The blanks around the name and value and the quotes around the value are there to be stripped
  // on reading, while the comment, the blank line and the line without "=" must survive the edits
  // below.
  m_tree.Write("a.ini", "; comment\r\n[Main]\r\n Name = \"Quoted\" \r\nb\r\n\r\n[Other]\r\nx=1\r\n");
  CKTIniFile ini;
  ASSERT_EQ(ini.SetFileName(m_tree / "a.ini", true), 0);
  EXPECT_EQ(ini.GetValue("MAIN", "name", "def"), "Quoted");
  EXPECT_EQ(ini.GetValue("Main", "missing", "def"), "def");
  std::vector<std::string> names;
  ASSERT_TRUE(ini.GetValueNames("main", &names));
  // The line "b" has no "=" and is listed as an empty name, so callers can meet empty entries.
  EXPECT_EQ(names, (std::vector<std::string>{"Name", ""}));
  ASSERT_TRUE(ini.SetValue("main", "New", "v"));
  ASSERT_TRUE(ini.SetValue("Third", "k", "3"));
  ASSERT_TRUE(ini.SetValue("Other", "X", "2"));
  ASSERT_TRUE(ini.DeleteValue("Main", "NAME"));
  ASSERT_TRUE(ini.DeleteValue("Main", "b"));  // a line without "=" is no key: it stays
  // New goes after the last filled line of its section, ahead of the blank line that separates it
  // from [Other]. X takes the place of x with the new spelling, and the unknown section Third is
  // added at the end.
  EXPECT_EQ(m_tree.Read("a.ini"), "; comment\r\n[Main]\r\nb\r\nNew=v\r\n\r\n[Other]\r\nX=2\r\n[Third]\r\nk=3\r\n");
  ASSERT_TRUE(ini.DeleteSection("other"));
  ASSERT_TRUE(ini.GetSectionNames(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Third"}));

  CKTIniFile missing;
  // With true as second argument the file must exist. On failure no name is kept, so the later
  // SetValue has nothing to write to and fails.
  EXPECT_EQ(missing.SetFileName(m_tree / "none.ini", true), 1);
  EXPECT_EQ(missing.GetFileName(), "");
  EXPECT_FALSE(missing.SetValue("s", "k", "v"));

  // A name without a folder is the Windows folder's file.
  ::setenv("XDG_DATA_HOME", (m_tree / "data").c_str(), 1);
  CKTIniFile bare;
  bare.SetFileName("bare.ini", false);
  ASSERT_TRUE(bare.SetValue("S", "k", "v"));
  EXPECT_EQ(m_tree.Read("data/lumivex/Windows/bare.ini"), "[S]\r\nk=v\r\n");
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FolderServices, FoldersRenamesAndSizes) {
  // Backslashes separate folders as slashes do, and the last part, a single blank, creates
  // nothing.
  EXPECT_TRUE(CreateFolderPath(m_tree / "a\\b\\c\\ "));
  EXPECT_TRUE(lvx::sys::IsDirectory(m_tree / "a/b/c"));
  // Only full paths are accepted: a relative path and a bare letter fail, while a drive with its
  // colon counts as already there.
  EXPECT_FALSE(CreateFolderPath("relative\\x"));
  EXPECT_FALSE(CreateFolderPath("C"));
  EXPECT_TRUE(CreateFolderPath("C:"));
  // The working folder belongs to the whole process, so creating a folder must not leave it
  // changed.
  std::string before = lvx::sys::GetCurrentFolder();
  CKTFolder folder;
  EXPECT_TRUE(folder.Create(m_tree / "x/y"));
  EXPECT_EQ(lvx::sys::GetCurrentFolder(), before);
  EXPECT_FALSE(folder.Delete(m_tree / "a"));  // not empty
  // The folder on disk is a/b; the check finds it under another letter case.
  EXPECT_TRUE(folder.DoesExist(m_tree / "A/B"));

  m_tree.Write("r/one.txt", "1");
  m_tree.Write("r/two.txt", "2");
  EXPECT_EQ(RenamePath(m_tree / "r/one.txt", m_tree / "r/two.txt"), kRenameExists);
  EXPECT_EQ(RenamePath(m_tree / "r/none.txt", m_tree / "r/x.txt"), kRenameMissing);
  EXPECT_EQ(RenamePath(m_tree / "r/one.txt", m_tree / "r/one.txt"), kRenameDone);
  // Another letter case names the same file: done, and the name stays as it was.
  EXPECT_EQ(RenamePath(m_tree / "r/one.txt", m_tree / "r/ONE.txt"), kRenameDone);
  // Both files are still here under their old names, so neither the refused rename nor the two
  // onto the same file touched the disk.
  EXPECT_EQ(m_tree.List("r"), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(RenamePath(m_tree / "r", m_tree / "r2"), kRenameDone);

  EXPECT_EQ(FormatMegabytes(0), "0.0");
  EXPECT_EQ(FormatMegabytes(1572864), "1.5");
  // The digits are cut, not rounded: 1048575 / 1048576 is 0.999..., which shows as 0.9. The row
  // above is exact, 1572864 / 1048576 = 1.5.
  EXPECT_EQ(FormatMegabytes(1048575), "0.9");
  std::uint64_t freeBytes = 0, total = 0;
  EXPECT_EQ(GetDriveFreeBytes("C:\\", &freeBytes), 0);
  EXPECT_EQ(GetDriveTotalBytes("/", &total), 0);
  EXPECT_GT(total, 0u);
  EXPECT_EQ(GetDriveTotalBytes(m_tree / "none", &total), 1);
  // total held the size of "/" from the call before, so a failed query must set it to zero.
  EXPECT_EQ(total, 0u);
}

TEST_F(FolderServices, ProgramsReceiveTheirArgumentsWhole) {
  // The script puts each argument in angle brackets, which makes wrong splitting or joining
  // visible, and writes next to itself because $0 is its own path. Its exit code 3 cannot be
  // confused with the 0 that reports a successful start.
  m_tree.Write("args.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done > \"$0.out\"\nexit 3\n");
  ::chmod((m_tree / "args.sh").c_str(), 0755);
  int pid = -1;
  std::uint32_t code = 0;
  std::string longArg(600, 'x');  // nothing is cut from a long command line
  // Without the C++ escapes the line reads "a b" \"q\" plain xxx... Plain quotes group words and
  // disappear, while a quote after a backslash is part of the argument.
  EXPECT_EQ(RunProcessAndWait(&pid, m_tree / "args.sh", "\"a b\" \\\"q\\\" plain " + longArg, "", true, 0, &code), 0u);
  EXPECT_GT(pid, 0);
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(m_tree.Read("args.sh.out"), "<a b><\"q\"><plain><" + longArg + ">");
  EXPECT_EQ(RunProcessAndWait(&pid, m_tree / "missing", "", "", true, 0, &code), 2u);
  // pid still held the number of the first process; a failed start sets it back to 0.
  EXPECT_EQ(pid, 0);
}

TEST_F(FolderServices, RebootWorkIsKeptAndCarriedOutAtTheNextStart) {
  m_tree.Write("old.txt", "moved");
  m_tree.Write("dest.txt", "replaced");
  m_tree.Write("gone.txt", "deleted");
  CKTReboot reboot;
  EXPECT_TRUE(reboot.MoveOnReboot(m_tree / "old.txt", m_tree / "dest.txt"));
  EXPECT_TRUE(reboot.DeleteOnReboot(m_tree / "gone.txt"));
  // Whether the file exists is not checked when the work is noted. It shows up later as the one
  // failed operation.
  EXPECT_TRUE(reboot.DeleteOnReboot(m_tree / "never-there.txt"));
  EXPECT_FALSE(reboot.DeleteOnReboot(""));
  m_tree.Write("once.sh", "#!/bin/sh\necho ran > \"$1\"\n");
  ::chmod((m_tree / "once.sh").c_str(), 0755);
  // The / of m_tree binds tighter than +, so the closing quote is passed as part of the file name
  // and the opening quote is put in front of the finished path.
  EXPECT_EQ(reboot.RunOnReboot("\"" + m_tree / "once.sh\"", "\"" + m_tree / "ran.txt\""), 0);
  EXPECT_EQ(m_tree.Read("dest.txt"), "replaced");  // nothing happens before the next start

  EXPECT_EQ(RunPendingRebootOperations(), 1);  // the file that never existed
  EXPECT_EQ(m_tree.Read("dest.txt"), "moved");
  EXPECT_FALSE(m_tree.Exists("old.txt"));
  EXPECT_FALSE(m_tree.Exists("gone.txt"));
  // The program runs on its own; the shell creates the file before it writes to it.
  for (int i = 0; i < 6000 && m_tree.Read("ran.txt") != "ran\n"; ++i) ::usleep(10000);
  // The loop above looks every 10 ms for at most 6000 rounds, about a minute, so a slow machine
  // does not fail the test but a program that never runs does.
  EXPECT_EQ(m_tree.Read("ran.txt"), "ran\n");
  // Done once: the list is empty now.
  EXPECT_EQ(RunPendingRebootOperations(), 0);
  // The run-once entry must be gone too, or the program would start again at each later start.
  EXPECT_TRUE(lvx::sys::RegistryStore::Default().GetValueNames(lvx::sys::kLocalMachine, kRunOnceKey).empty());
  // A store that cannot be written answers failure, never success.
  lvx::sys::SetDefaultRegistryPath("/proc/none/registry.sqlite");
  // Nothing can be created under /proc, so opening the store there fails even for root.
  EXPECT_FALSE(reboot.DeleteOnReboot(m_tree / "x"));
  EXPECT_EQ(reboot.RunOnReboot("x", ""), CKTReboot::kRunOnceKeyFailed);
}

TEST_F(FolderServices, RegistryTextForms) {
  CKTRegistry reg;
  ASSERT_TRUE(reg.SetValue(2, "Software\\Test", "Bin", "0A FF  01", 3));  // a double blank adds nothing
  std::string out;
  // The unknown root 9 falls back to the current user's, which is why it finds the value stored
  // under root 2. Backslashes around the key and the letter case of the name make no difference.
  ASSERT_TRUE(reg.GetValue(9, "\\Software\\Test\\", "bin", "def", &out, false));
  EXPECT_EQ(out, "0A FF 01");
  // One bad pair refuses the whole value and stores nothing, so the read after it reports failure
  // and hands back the default.
  EXPECT_FALSE(reg.SetValue(2, "Software\\Test", "Bad", "0A ZZ", 3));
  EXPECT_FALSE(reg.GetValue(2, "Software\\Test", "Bad", "def", &out, false));
  EXPECT_EQ(out, "def");
  // Stored values that once stood for "missing" read as themselves.
  ASSERT_TRUE(reg.SetValue(2, "Software\\Test", "Big", "4294967295", 4));
  ASSERT_TRUE(reg.SetValue(2, "Software\\Test", "Nines", "99999999", 4));
  ASSERT_TRUE(reg.SetValue(2, "Software\\Test", "Odd", "***!!!***@@", 1));
  ASSERT_TRUE(reg.GetValue(2, "Software\\Test", "Big", "", &out, false));
  EXPECT_EQ(out, "4294967295");
  ASSERT_TRUE(reg.GetValue(2, "Software\\Test", "Nines", "", &out, false));
  EXPECT_EQ(out, "99999999");
  ASSERT_TRUE(reg.GetValue(2, "Software\\Test", "Odd", "", &out, false));
  EXPECT_EQ(out, "***!!!***@@");
  // Parts are separated by "|" and empty ones are dropped, so "a||b|" comes back as "a|b".
  ASSERT_TRUE(reg.SetValue(2, "Software\\Test", "Multi", "a||b|", 7));
  ASSERT_TRUE(reg.GetValue(2, "Software\\Test", "Multi", "", &out, false));
  EXPECT_EQ(out, "a|b");
  ::setenv("LVX_TEST_VAR", "expanded", 1);
  // The empty name is the key's default value. Variables are replaced on reading and only if the
  // last argument is true; an unknown one such as %NOPE% stays as written.
  ASSERT_TRUE(reg.SetValue(2, "Software\\Test", "", "%LVX_TEST_VAR%\\x %NOPE%", 2));
  ASSERT_TRUE(reg.GetValue(2, "Software\\Test", "", "", &out, true));
  EXPECT_EQ(out, "expanded\\x %NOPE%");
  ASSERT_TRUE(reg.GetValue(2, "Software\\Test", "", "", &out, false));
  EXPECT_EQ(out, "%LVX_TEST_VAR%\\x %NOPE%");
  int type = -1;
  EXPECT_TRUE(reg.GetValueType(2, "Software\\Test", "Multi", &type));
  EXPECT_EQ(type, 7);
  // A missing value is no failure here: the call succeeds and type 0 says that there is none.
  EXPECT_TRUE(reg.GetValueType(2, "Software\\Test", "none", &type));
  EXPECT_EQ(type, 0);
  std::vector<std::string> names;
  ASSERT_TRUE(reg.GetValueNames(2, "Software\\Test", &names));
  // The unnamed value is listed under this display name, not as an empty text.
  EXPECT_EQ(names.back(), "(Default)");
  EXPECT_FALSE(reg.SetValue(2, "Software\\Test", "x", "1", 5));
  // An empty key would mean the whole root, so it is refused. Deleting Software, in contrast,
  // takes Test below it along.
  EXPECT_FALSE(reg.DeleteKey(2, ""));
  EXPECT_TRUE(reg.DeleteKey(2, "Software"));
  EXPECT_FALSE(reg.DoesKeyExist(2, "Software\\Test"));
  EXPECT_EQ(CKTRegistry::GetRootKeyName(9), "CurrentUser");
}

TEST_F(FolderServices, SystemFactsAssociationsShortcutsAndRunAs) {
  struct Case {
    int platform, major, minor;
    const char* name;
  } cases[] = {{1, 4, 0, "Windows 95 v4.0"},        {1, 4, 90, "Windows ME v4.90"},
               {2, 5, 1, "Windows XP v5.1"},        {2, 5, 2, "Windows Server,XP x64 v5.2"},
               {2, 6, 1, "Windows Vista v6.1"},     {3, 1, 0, "Unknown OS v1.0"}};
  for (const auto& c : cases) {
    CKTOSVersionInfo fresh;
    // The constructor has already described the running system, so the flag is cleared before the
    // row's numbers are applied.
    fresh.m_isVistaOrLater = false;
    fresh.Describe(c.platform, c.major, c.minor, 100);
    EXPECT_EQ(fresh.m_name, c.name);
  }
  EXPECT_EQ(CKTOSVersionInfo().m_name, "Windows Vista v10.0");

  // The registry's association wins; otherwise the desktop's default application.
  m_tree.Write("bin/viewer.exe", "");
  CKTRegistry reg;
  // The lookup takes two steps: the extension's default value names a file type, and that type's
  // open command names the program. Quotes and the "%1" are removed from the command to get the
  // path.
  reg.SetValue(0, ".abc", "", "Abc.File", 1);
  reg.SetValue(0, "Abc.File\\shell\\open\\command", "", "\"" + m_tree / "bin/viewer.exe\" \"%1\"", 1);
  CKTReadFileAssociation assoc;
  std::string path;
  // Blanks and the dot are stripped from the extension, so " . abc" finds the key .abc.
  EXPECT_EQ(assoc.GetDefaultViewer(" . abc", &path), 0);
  EXPECT_EQ(path, m_tree / "bin/viewer.exe");
  reg.SetValue(0, ".noexe", "", "No.Exe", 1);
  reg.SetValue(0, "No.Exe\\shell\\open\\command", "", "viewer %1", 1);
  EXPECT_EQ(assoc.GetDefaultViewer("noexe", &path), 3);
  // path held the viewer found before, so a failed lookup must empty it.
  EXPECT_EQ(path, "");

  // These three files form the desktop's chain: a name pattern gives the type, the type gives the
  // default application, and its Exec line gives the program.
  m_tree.Write("xdg/mime/globs2", "50:text/x-lvxtest:*.lvxt\n");
  m_tree.Write("xdg/applications/lvx-viewer.desktop", "[Desktop Entry]\nExec=sh %f\n");
  m_tree.Write("cfg/mimeapps.list", "[Default Applications]\ntext/x-lvxtest=lvx-viewer.desktop;\n");
  ::setenv("XDG_DATA_HOME", (m_tree / "xdg").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (m_tree / "cfg").c_str(), 1);
  EXPECT_EQ(assoc.GetDefaultViewer("LVXT", &path), 0);
  // Only the file name is compared, because the folder holding sh differs between systems.
  EXPECT_EQ(fs::path(path).filename(), "sh");
  EXPECT_EQ(assoc.GetDefaultViewer("unknownext", &path), 1);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");

  CKTShortcut shortcut;
  EXPECT_EQ(shortcut.Create("Tool", m_tree / "menu/sub", m_tree / "bin/viewer.exe", "-a", "", "", 0, 1, 0, "d", 0),
            CKTShortcut::kCreated);
  EXPECT_TRUE(m_tree.Exists("menu/sub/Tool.desktop"));
  EXPECT_EQ(shortcut.Create(std::string(260, 'n'), m_tree / "menu", "x", "", "", "", 0, 1, 0, "", 0),
            CKTShortcut::kPathTooLong);
  m_tree.Write("menu/Old.url", "");
  EXPECT_FALSE(shortcut.Delete(m_tree / "menu\\", "Old"));
  // Delete answers false both here and for a name that does not exist, so only a look at the
  // folder shows that the .url file went.
  EXPECT_FALSE(m_tree.Exists("menu/Old.url"));
  EXPECT_FALSE(shortcut.Delete(m_tree / "menu", "Nothing"));

  lvx::sys::SetRunAsTool("none");
  CKTRunAs runAs;
  CKTRunAsRequest request;
  request.m_application = "/bin/true";
  request.m_arguments = "-a";
  request.m_userName = "someone";
  request.m_password = "secret";
  EXPECT_FALSE(runAs.Run(&request, false, nullptr));
  // Run changes the caller's request even when it fails: the quoted program is put before the
  // arguments and the password is wiped. A second try needs a freshly filled request.
  EXPECT_EQ(request.m_arguments, "\"/bin/true\" -a");
  EXPECT_TRUE(request.m_password.empty());
  std::string text;
  int code = 0;
  runAs.GetLastErrorInfo(&text, &code);
  EXPECT_EQ(code, 50);
  EXPECT_EQ(text, "The request is not supported.");
  EXPECT_FALSE(runAs.Run(nullptr, false, nullptr));
  runAs.GetLastErrorInfo(&text, &code);
  // A null request is caught before any system call, so the code is -1 and not a system error
  // number.
  EXPECT_EQ(code, -1);
  EXPECT_EQ(text, "A bad pointer has been used.");
  lvx::sys::SetRunAsTool("");

  int mode = -1;
  EXPECT_FALSE(IsValidAccessMode(7, &mode));
  EXPECT_EQ(mode, 0);
  // The fraction is cut before the check, so 6.5 counts as mode 6; a refused mode sets the output
  // to 0.
  EXPECT_TRUE(IsValidAccessMode(6.5, &mode));
  EXPECT_EQ(mode, 6);
  m_tree.Write("perm.txt", "");
  EXPECT_EQ(SetFilePermissions(m_tree / "perm.txt", "S-1-1-0", 1, 0x80000000u, 0), 0u);
  // HOME may end in a slash while the service's answer does not, hence the stripping.
  EXPECT_EQ(GetSpecialFolderPath(0x28), lvx::base::StripTrailingSeparators(std::getenv("HOME")));
}
