/*
 * Checks how version data is read from program files and how an installer uses it to decide
 * whether to replace a file. Program images are assembled in memory and written to the fixture's
 * tree, so versions, strings and damage are chosen byte by byte. The installer runs through a
 * subclass whose answers to progress and question calls are set by the test. After an install the
 * tests look at file contents, write times, backups and the registry's shared count as well as the
 * result, where 0 means installed and -1 means the old file was kept.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "classlib/services/KTGetFileVersionInfo.h"
#include "classlib/services/KTInstallFile.h"
#include "platform/sys/files.h"
#include "platform/sys/registry_store.h"
#include "tests/classlib/services/pe_builder.h"
#include "tests/classlib/services/services_fixture.h"

using namespace lvx::servicetest;
using namespace lvx::petest;

namespace {

class InstallTest : public ServicesTest {
 protected:
  // Copying by iterators keeps the zero bytes that fill a program image.
  void WriteBytes(const std::string& rel, const Bytes& b) {
    m_tree.Write(rel, std::string(b.begin(), b.end()));
  }
  // Only the first number of the file version varies; the rest keeps the defaults of VersionSpec.
  // An empty productVersion leaves the default strings untouched.
  void WriteProgram(const std::string& rel, std::uint16_t fileMajor, const std::string& productVersion) {
    VersionSpec s;
    s.file[0] = fileMajor;
    if (!productVersion.empty()) s.strings = {{"ProductVersion", productVersion}};
    WriteBytes(rel, ProgramImage(VersionInfo(s)));
  }
  void SetTime(const std::string& rel, std::int64_t t) { lvx::sys::SetFileTimes(m_tree / rel, t, t); }
};

// Stands in for a user. Returning false from OnProgress stops the copy, and returning false from
// OnFileCallback declines the replacement; the counters show whether the installer asked at all.
class ScriptedInstall : public CKTInstallFile {
 public:
  bool OnProgress(const std::string&, const std::string&, std::uint64_t copied, std::uint64_t all) override {
    ++progressCalls;
    return !stop;
  }
  bool OnFileCallback(const std::string&, const std::string&) override {
    ++questions;
    return answer;
  }
  int progressCalls = 0, questions = 0;
  bool stop = false, answer = true;
};

}  // namespace

TEST_F(InstallTest, VersionResourceFromAssembledBytes) {
  VersionSpec s;
  s.file[0] = 10;
  // 65535 is the largest value of a 16-bit version part and would come out as -1 if it were read
  // as signed.
  s.file[3] = 65535;
  s.product[0] = 7;
  s.language = 0x0407;
  s.codePage = 0x04E4;
  s.strings = {{"CompanyName", "Acme"}, {"ProductVersion", "V2.5 beta"}, {"FileDescription", "Tool"}};
  WriteBytes("app.exe", ProgramImage(VersionInfo(s)));
  FileVersionResource v;
  ASSERT_EQ(ReadFileVersionResource(m_tree / "app.exe", v), VersionReadResult::kRead);
  EXPECT_EQ(FileVersionResource::FormatVersion(v.fileVersionMS, v.fileVersionLS), "10.2.3.65535");
  ASSERT_EQ(v.translations.size(), 1u);
  // The code page fills the upper 16 bits and the language the lower ones: 0x04E4 and 0x0407 make
  // 0x04E40407.
  EXPECT_EQ(v.translations[0], 0x04E40407u);
  EXPECT_EQ(v.FirstTranslationString("CompanyName").value_or("?"), "Acme");
  EXPECT_FALSE(v.FirstTranslationString("Comments").has_value());
  CKTGetFileVersionInfo reader;
  // The string is handed back as written, with its letter and suffix, and is not turned into four
  // numbers.
  EXPECT_EQ(reader.GetProductVersion(m_tree / "app.exe"), "V2.5 beta");
  EXPECT_EQ(reader.GetFileVersion(m_tree / "app.exe"), "10.2.3.65535");

  // Without a ProductVersion string the fixed product version stands in.
  s.strings = {{"CompanyName", "Acme"}};
  WriteBytes("noprod.exe", ProgramImage(VersionInfo(s)));
  EXPECT_EQ(reader.GetProductVersion(m_tree / "noprod.exe"), "7.2.0.0");

  m_tree.Write("plain.txt", "no program");
  EXPECT_EQ(ReadFileVersionResource(m_tree / "plain.txt", v), VersionReadResult::kNoResource);
  EXPECT_EQ(reader.GetFileVersion(m_tree / "plain.txt"), "");
  // A missing file and a file that is no program give the same result, so callers cannot tell them
  // apart by it.
  EXPECT_EQ(ReadFileVersionResource(m_tree / "missing.exe", v), VersionReadResult::kNoResource);
  // A damaged tree (cut inside the resource section) is unreadable, not a crash.
  Bytes cut = ProgramImage(VersionInfo(s));
  // Taking 40 bytes off the end leaves the headers whole, so the resource is found but runs past
  // the end of the file.
  cut.resize(cut.size() - 40);
  WriteBytes("cut.exe", cut);
  EXPECT_EQ(ReadFileVersionResource(m_tree / "cut.exe", v), VersionReadResult::kUnreadable);
}

TEST_F(InstallTest, ModesDecideByVersionsThenDates) {
  struct Case {
    int mode;
    std::uint16_t srcFile, dstFile;
    std::int64_t srcTime, dstTime;
    bool replaced;
  } cases[] = {
      {0, 2, 10, 2000, 1000, false},  // 2 < 10 numerically, whatever the dates
      {1, 2, 10, 2000, 1000, false},
      {0, 3, 3, 1000, 2000, true},    // equal versions: mode 0 replaces
      {1, 3, 3, 1000, 2000, false},   // mode 1 wants a later date
      {1, 3, 3, 1001, 1000, false},   // one second later counts as equal
      {1, 3, 3, 1002, 1000, true},
      {2, 1, 9, 0, 5000, true},
      {3, 9, 1, 5000, 0, false},
      {17, 9, 1, 5000, 0, false},
  };
  for (const auto& c : cases) {
    // Both files are written anew for each row, since an earlier row may have replaced the
    // destination. The times are set last because writing a file changes them.
    WriteProgram("s/tool.exe", c.srcFile, "");
    WriteProgram("d/tool.exe", c.dstFile, "");
    SetTime("s/tool.exe", c.srcTime);
    SetTime("d/tool.exe", c.dstTime);
    ScriptedInstall install;
    install.SetParameters(m_tree / "s\\tool.exe", m_tree / "d\\tool.exe", c.mode, false, false);
    int r = install.Install();
    EXPECT_EQ(r, c.replaced ? 0 : -1) << c.mode << " " << c.srcFile << " " << c.dstFile;
    // A replaced file carries the source's write time.
    EXPECT_EQ(lvx::sys::GetFileEntry(m_tree / "d/tool.exe")->writeTime == c.srcTime, c.replaced);
  }
}

TEST_F(InstallTest, QuestionsBackupsAndTheSharedCount) {
  m_tree.Write("s/lib.so", "new");
  m_tree.Write("d/lib.so", "old");
  // The two empty files occupy the first backup names, which forces the installer on to the next
  // free number.
  m_tree.Write("d/lib.so.bak", "");
  m_tree.Write("d/lib.so.bak1", "");
  std::vector<std::string> prompts;
  ScriptedInstall ask;
  ask.m_askYesNo = [&](const std::string& caption, const std::string& text) {
    prompts.push_back(caption + "|" + text);
    return false;
  };
  ask.SetParameters(m_tree / "s/lib.so", m_tree / "d/lib.so", 4, true, false);
  ask.SetMessages("Cap", "Q?", "Same", "Newer");
  EXPECT_EQ(ask.Install(), -1);
  ASSERT_EQ(prompts.size(), 1u);
  // The text is built from the state message, the question and the destination path, with blank
  // lines between. Neither file carries a version, and the "Same" message is the one chosen.
  EXPECT_EQ(prompts[0], "Cap|Same\n\nQ?\n\n" + m_tree / "d/lib.so");

  ScriptedInstall six;
  // Mode 6 asks through OnFileCallback, where mode 4 above used m_askYesNo. The refusal must leave
  // file, backups and count alone, as the checks after the second run confirm.
  six.answer = false;
  six.SetParameters(m_tree / "s/lib.so", m_tree / "d/lib.so", 6, true, true);
  EXPECT_EQ(six.Install(), -1);
  EXPECT_EQ(six.questions, 1);
  six.answer = true;
  EXPECT_EQ(six.Install(), 0);
  EXPECT_EQ(m_tree.Read("d/lib.so"), "new");
  EXPECT_EQ(m_tree.Read("d/lib.so.bak2"), "old");  // .bak and .bak1 were taken
  auto count = lvx::sys::RegistryStore::Default().GetValue(lvx::sys::kLocalMachine, kSharedDllsKey, m_tree / "d/lib.so");
  ASSERT_TRUE(count);
  // The count is kept under the destination's full path. It is 1 after one refused and one
  // successful install, so a refusal adds nothing, and the next success makes it 2.
  EXPECT_EQ(lvx::sys::DwordFromValue(*count), 1u);
  EXPECT_EQ(six.Install(), 0);
  count = lvx::sys::RegistryStore::Default().GetValue(lvx::sys::kLocalMachine, kSharedDllsKey, m_tree / "d/lib.so");
  EXPECT_EQ(lvx::sys::DwordFromValue(*count), 2u);
}

TEST_F(InstallTest, FailuresLeaveTheOldFileInPlace) {
  m_tree.Write("s/big.dat", std::string(50000, 'n'));
  m_tree.Write("d/big.dat", "old contents");
  ScriptedInstall stopped;
  // The copy is stopped at the first progress call, while the old file must still be whole.
  stopped.stop = true;
  stopped.SetParameters(m_tree / "s/big.dat", m_tree / "d/big.dat", 2, false, false);
  EXPECT_EQ(stopped.Install(), CKTInstallFile::kCopyFailed);
  EXPECT_TRUE(stopped.m_stopped);
  EXPECT_EQ(m_tree.Read("d/big.dat"), "old contents");
  // The folder holds nothing but the old file, so a stopped copy leaves no partial file behind.
  EXPECT_EQ(m_tree.List("d"), std::vector<std::string>{"big.dat"});

  struct Case {
    std::string source, destination;
    int result;
  } cases[] = {
      {"nofolder.dat", m_tree / "d/x.dat", CKTInstallFile::kNoSourceFolder},
      {m_tree / "s/missing.dat", m_tree / "d/x.dat", CKTInstallFile::kNoSource},
      {m_tree / "s/big.dat", m_tree / "s/../s/big.dat", CKTInstallFile::kSameFile},
      {m_tree / "s/big.dat", m_tree / "s/big.dat/x/y.dat", CKTInstallFile::kFolderFailed},
      {m_tree / "s/big.dat", "/usr/lib/lumivex-test-protected.dat", -1},
  };
  m_tree.Write("s/../s/keep", "");
  for (const auto& c : cases) {
    ScriptedInstall install;
    install.SetParameters(c.source, c.destination, 2, false, false);
    if (c.result == -1) {
      // A protected system file is never replaced, even in mode 2; it must exist to be asked.
      std::ofstream probe(c.destination);
      // Creating a file in /usr/lib needs special rights. Without them the row is skipped, so an
      // ordinary user's run does not cover it.
      if (!probe) continue;
      probe.close();
      EXPECT_EQ(install.Install(), -1);
      // The probe lies outside the fixture's tree, so it has to be removed by hand.
      std::remove(c.destination.c_str());
      continue;
    }
    EXPECT_EQ(install.Install(), c.result) << c.source << " -> " << c.destination;
  }
  // One row named the source as its own destination by another route; the full size shows that it
  // was not emptied by a copy onto itself.
  EXPECT_EQ(m_tree.Read("s/big.dat").size(), 50000u);
  // A new destination is installed into folders made on the way.
  ScriptedInstall fresh;
  // Mode 3 kept an existing file in the table of modes above, but with nothing at the destination
  // it installs.
  fresh.SetParameters(m_tree / "s/big.dat", m_tree / "new/deep/big.dat", 3, false, false);
  EXPECT_EQ(fresh.Install(), 0);
  EXPECT_GT(fresh.progressCalls, 0);
  EXPECT_EQ(m_tree.Read("new/deep/big.dat").size(), 50000u);
}
