/*
 * Runs extraction and archive building, ExtractToFolder and AddToArchive, on real files in
 * temporary folders. Input archives come from BuildRawArchive where exact header fields matter,
 * from WriteArchive, or from the zip tool. Outcomes are judged by return code, by the sorted tree
 * of what is on disk, by entry names and by file contents. The ZipAdd cases switch the working
 * directory of the whole process and put it back afterwards. Two cases need the zip and unzip
 * command-line tools on the shell's path.
 */
#include "platform/zip/zip_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/zip/zip_read.h"
#include "platform/zip/zip_write.h"
#include "tests/platform/zip/zip_fixture.h"

using namespace lvx::zip;
using namespace lvx::ziptest;

namespace {

// The recorded CRC is right for the default text. Other text gets 0, so pass it only where the
// checksum is not reached or is set afterwards.
RawEntry Stored(const std::string& name, const std::string& text = "123456789") {
  RawEntry e;
  e.name = name;
  e.stored = text;
  e.crc = text == "123456789" ? kCheckCrc : 0;
  e.size = static_cast<std::uint32_t>(text.size());
  return e;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Lists everything below the root as relative paths, folders with a trailing "/". Directory
// iteration has no defined order, so the sort makes the result comparable; it is by byte, which
// puts "B.TXT" before "a.txt". A missing root gives the same empty list as an empty folder.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  if (!fs::exists(root)) return names;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    names.push_back(fs::relative(it->path(), root).string() + (it->is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

// Names come back in archive order, unsorted, so cases can check where an entry was placed. If the
// archive does not open, the single element is the code in angle brackets, such as "<9>", which
// lets a table expect failure in the same field as names.
std::vector<std::string> EntryNames(const std::string& archive) {
  std::vector<std::string> names;
  int code = 0;
  auto ar = Archive::Open(archive, &code);
  if (!ar) return {"<" + std::to_string(code) + ">"};
  std::vector<EntryInfo> list;
  ar->List(&list);
  for (auto& e : list) names.push_back(e.name);
  return names;
}

// One progress report, kept for checking after the operation ends. With minor set, percent refers
// to the current file; otherwise it refers to the whole operation.
struct Call {
  std::string text;
  int percent;
  bool minor;
};

}  // namespace

// The harmless entry comes first in each archive, so an output tree of just "a/" shows that one
// bad name keeps even earlier entries from being left on disk.
TEST(ZipExtract, RefusesEntriesThatWouldLeaveTheDestination) {
  RawEntry link = Stored("innocent");
  link.versionMadeBy = (3 << 8) | 20;        // Unix host
  // For a Unix host the file mode sits in the upper 16 bits, and the entry's data is the link's
  // target, here the four bytes "/etc".
  link.externalAttributes = 0120777u << 16;  // symbolic link
  link.stored = "/etc";
  link.size = 4;
  link.crc = 0x5E3C1E06;  // irrelevant: refused before reading
  const RawEntry cases[] = {Stored("../evil.txt"),
                            Stored("..\\evil.txt"),
                            Stored("/tmp/abs.txt"),
                            Stored("\\abs.txt"),
                            Stored("C:\\evil.txt"),
                            Stored("C:evil.txt"),
                            Stored("a/../../evil.txt"),
                            Stored("\\\\srv\\share\\evil.txt"),
                            link};
  for (const RawEntry& bad : cases) {
    // Flat extraction drops the folder part of a name, yet such entries must be refused in that
    // mode as well.
    for (bool useFolderNames : {true, false}) {
      SCOPED_TRACE(bad.name + (useFolderNames ? " with folders" : " flat"));
      TempDir dir;
      const std::string archive = dir / "slip.zip";
      WriteBytes(archive, BuildRawArchive({Stored("good.txt"), bad}));
      // The folder "a" has to exist for "a/../../evil.txt" to resolve on disk: into a, back to
      // out, then up to dir, which is where evil.txt is looked for below.
      fs::create_directories(dir.path() / "out" / "a");
      ExtractRequest req;
      req.archivePath = archive;
      req.items = {"*.*"};
      req.recurse = true;
      req.useFolderNames = useFolderNames;
      req.destination = dir / "out";
      EXPECT_EQ(ExtractToFolder(req, nullptr), kUnzipBadStructure);
      EXPECT_EQ(Tree(dir.path() / "out"), std::vector<std::string>{"a/"});  // nothing written
      EXPECT_FALSE(fs::exists(dir.path() / "evil.txt"));
    }
  }
}

// out/docs is a link to a folder outside the destination, so creating docs/x.txt by plain path
// would put the file in elsewhere. The call must fail and elsewhere must keep its single file.
TEST(ZipExtract, NeverWritesThroughALinkInsideTheDestination) {
  TempDir dir;
  fs::create_directories(dir.path() / "out");
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "out" / "docs");
  WriteFile(dir / "elsewhere/file.txt", "keep");
  fs::create_symlink(dir.path() / "elsewhere" / "file.txt", dir.path() / "out" / "file.txt");
  const std::string archive = dir / "a.zip";
  WriteBytes(archive, BuildRawArchive({Stored("docs/x.txt")}));
  // The fields are positional: archive, items, destination, recurse, folder names, update,
  // overwrite, password. The four adjacent flags would swap without a compile error. Overwrite is
  // on because the same request later has to replace the existing file.txt.
  ExtractRequest req{archive, {"*.*"}, dir / "out", true, true, false, true, ""};
  EXPECT_EQ(ExtractToFolder(req, nullptr), kUnzipCreateOutputFailed);
  EXPECT_TRUE(Tree(dir.path() / "elsewhere") == std::vector<std::string>{"file.txt"});

  // A link where a file goes is replaced by the file; its target stays as it was.
  WriteBytes(archive, BuildRawArchive({Stored("file.txt")}));
  EXPECT_EQ(ExtractToFolder(req, nullptr), kUnzipOk);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "out" / "file.txt"));
  EXPECT_EQ(ReadFile(dir / "out/file.txt"), "123456789");
  EXPECT_EQ(ReadFile(dir / "elsewhere/file.txt"), "keep");
}

TEST(ZipExtract, SelectionFoldersAndPasswords) {
  TempDir dir;
  const std::string archive = dir / "a.zip";
  std::string error;
  ASSERT_TRUE(WriteArchive(archive,
                           {{"top.txt", Bytes("top")},
                            {"docs/", {}},
                            {"docs/b.txt", Bytes("bee")},
                            {"docs/sub/c.dat", Bytes("sea")},
                            {"empty/", {}}},
                           "pw", &error));
  // The rows show the selection rules. A pattern stays in its own folder unless recurse is set, so
  // "*.txt" alone finds just top.txt. Without folder names the files land side by side and empty/
  // vanishes. Items may be quoted, use backslashes and differ in case. Selecting nothing is an
  // error of its own, and a wrong or empty password leaves no file behind.
  struct Case {
    std::vector<std::string> items;
    bool recurse, useFolderNames;
    std::string password;
    int expected;
    std::vector<std::string> tree;
  } cases[] = {
      {{"*.*"},
       true,
       true,
       "pw",
       0,
       {"docs/", "docs/b.txt", "docs/sub/", "docs/sub/c.dat", "empty/", "top.txt"}},
      {{"*.*"}, true, false, "pw", 0, {"b.txt", "c.dat", "top.txt"}},
      {{"*.txt"}, false, true, "pw", 0, {"top.txt"}},
      {{"docs\\*.*"}, false, true, "pw", 0, {"docs/", "docs/b.txt"}},
      {{"\"DOCS/SUB/C.DAT\"", "top.txt"},
       false,
       true,
       "pw",
       0,
       {"docs/", "docs/sub/", "docs/sub/c.dat", "top.txt"}},
      {{"*.none"}, true, true, "pw", kUnzipNothingToDo, {}},
      {{}, true, true, "pw", kUnzipNothingToDo, {}},
      {{"top.txt"}, true, true, "wrong", kUnzipBadPassword, {}},
      {{"top.txt"}, true, true, "", kUnzipBadPassword, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items.empty() ? "(none)" : c.items[0]);
    TempDir out;
    ExtractRequest req{archive, c.items, out.path().string(), c.recurse, c.useFolderNames,
                       false,   false,   c.password};
    EXPECT_EQ(ExtractToFolder(req, nullptr), c.expected);
    EXPECT_EQ(Tree(out.path()), c.tree);
  }
  TempDir out;
  ExtractRequest req{archive, {"*.*"}, out.path().string(), true, true, false, false, "pw"};
  ASSERT_EQ(ExtractToFolder(req, nullptr), 0);
  EXPECT_EQ(ReadFile(out / "docs/sub/c.dat"), "sea");
  // The request is changed one field at a time, with the good archive path restored before the
  // destination is spoiled, so each code has one cause. A missing destination folder is reported,
  // not created.
  req.archivePath = dir / "missing.zip";
  EXPECT_EQ(ExtractToFolder(req, nullptr), kUnzipFileNotFound);
  req.archivePath = archive;
  req.destination = dir / "no-such-folder";
  EXPECT_EQ(ExtractToFolder(req, nullptr), kUnzipCreateOutputFailed);
}

TEST(ZipExtract, OverwriteSwitchesDecideWhetherExistingFilesAreReplaced) {
  TempDir dir;
  const std::string archive = dir / "a.zip";
  RawEntry e = Stored("f.txt");  // the entry is from 2009
  WriteBytes(archive, BuildRawArchive({e}));
  // The two switches combine: neither set keeps the existing file, overwrite alone replaces it,
  // and both together replace it only if the entry is newer. Keeping the file still counts as
  // success.
  struct Case {
    bool update, overwrite, existingIsOlder;
    bool replaced;
  } cases[] = {
      {false, false, true, false}, {false, false, false, false},  // mode 0: never
      {true, true, true, true},    {true, true, false, false},    // mode 1: when newer
      {false, true, true, true},   {false, true, false, true},    // mode 2: always
  };
  for (const Case& c : cases) {
    TempDir out;
    WriteFile(out / "f.txt", "existing");
    std::tm tm{};
    // The entry's 2009 date lies between the two years, so 2001 makes the existing file older and
    // 2020 makes it newer. tm_year counts from 1900, so 2001 is stored as 101.
    tm.tm_year = (c.existingIsOlder ? 2001 : 2020) - 1900;
    tm.tm_mday = 1;
    const std::time_t t = std::mktime(&tm);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    // This has to follow WriteFile, since writing sets the modification time to now.
    ASSERT_EQ(utimensat(AT_FDCWD, (out / "f.txt").c_str(), times, 0), 0);
    ExtractRequest req{archive, {"f.txt"}, out.path().string(), false, true, c.update, c.overwrite, ""};
    EXPECT_EQ(ExtractToFolder(req, nullptr), 0);
    EXPECT_EQ(ReadFile(out / "f.txt"), c.replaced ? "123456789" : "existing")
        << c.update << c.overwrite << c.existingIsOlder;
    EXPECT_EQ(Tree(out.path()), std::vector<std::string>{"f.txt"});  // no temporary left
  }
}

TEST(ZipExtract, ProgressReportsAndCancels) {
  TempDir dir;
  const std::string archive = dir / "a.zip";
  std::string error;
  ASSERT_TRUE(WriteArchive(
      archive, {{"one.bin", std::vector<std::uint8_t>(300000, 1)}, {"two.txt", Bytes("2")}}, "", &error));
  std::vector<Call> calls;
  ExtractRequest req{archive, {"*.*"}, dir.path().string(), true, true, false, true, ""};
  ASSERT_EQ(ExtractToFolder(req,
                            [&](const std::string& t, int p, bool minor) {
                              calls.push_back({t, p, minor});
                              return true;
                            }),
            0);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().text, "one.bin");
  EXPECT_EQ(calls.front().percent, 0);
  EXPECT_TRUE(calls.front().minor);
  // Starting below zero lets the opening 0 percent count as a rise. Each later report for the file
  // must then be strictly higher, so a repeated percentage fails.
  int lastMinor = -1;
  std::vector<int> majors;
  for (const Call& c : calls) {
    if (c.minor && c.text == "one.bin") {
      EXPECT_GT(c.percent, lastMinor);
      lastMinor = c.percent;
    }
    if (!c.minor) majors.push_back(c.percent);
  }
  EXPECT_EQ(lastMinor, 100);
  EXPECT_EQ(majors.size(), 2u);
  EXPECT_EQ(majors.back(), 100);

  // Stop at the first report: the file in progress is not left behind, half-written or not.
  TempDir out;
  req.destination = out.path().string();
  int n = 0;
  // The callback agrees twice and declines on the third report, which still falls before any file
  // is kept, so the output folder ends up empty.
  EXPECT_EQ(ExtractToFolder(req, [&](const std::string&, int, bool) { return ++n < 3; }), kUnzipCancelled);
  EXPECT_TRUE(Tree(out.path()).empty());

  // A zip operation started from inside a progress report is refused.
  int nested = -1, nestedAdd = -1;
  // Extracting and adding share one guard: both are refused while an extraction is reporting.
  // Returning false then cancels the outer call, so the last check also shows that the guard is
  // released after a cancelled run.
  ExtractToFolder(req, [&](const std::string&, int, bool) {
    nested = ExtractToFolder(req, nullptr);
    nestedAdd = AddToArchive(AddRequest{dir / "b.zip", {archive}, false, false, 5, ""}, nullptr);
    return false;
  });
  EXPECT_EQ(nested, kUnzipBusy);
  EXPECT_EQ(nestedAdd, kZipBusy);
  EXPECT_EQ(ExtractToFolder(req, nullptr), 0);  // and the guard is released afterwards
}

TEST(ZipExtract, ReadsArchivesOfTheZipTool) {
  TempDir dir;
  WriteFile(dir / "src/a b.txt", "alpha");
  WriteFile(dir / "src/sub/b.txt", std::string(20000, 'b'));
  std::string out;
  // Changing into the folder first makes the entry names start with "src/". Error output is merged
  // into standard output so that a failure message shows what zip said.
  ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -qr -P secret t.zip src 2>&1", &out), 0)
      << out;
  ExtractRequest req{dir / "t.zip", {"*.*"}, dir / "dest", true, true, false, false, "secret"};
  fs::create_directory(dir.path() / "dest");
  ASSERT_EQ(ExtractToFolder(req, nullptr), 0);
  EXPECT_EQ(ReadFile(dir / "dest/src/a b.txt"), "alpha");
  EXPECT_EQ(ReadFile(dir / "dest/src/sub/b.txt"), std::string(20000, 'b'));
}

// Gives each case a fresh source tree with mixed-case names and nested folders. The old working
// directory is saved before the switch and restored in TearDown, which runs before m_dir is
// destroyed, so the process is not left inside a folder that is going away.
class ZipAdd : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(m_dir / "src/a.txt", "alpha");
    WriteFile(m_dir / "src/B.TXT", "bravo");
    WriteFile(m_dir / "src/sub/c.txt", std::string(50000, 'c'));
    WriteFile(m_dir / "src/sub/deep/d.log", "delta");
    m_oldCwd = fs::current_path();
    fs::current_path(m_dir.path());  // items are given relative, as scripts do
  }
  void TearDown() override { fs::current_path(m_oldCwd); }
  TempDir m_dir;
  fs::path m_oldCwd;
};

TEST_F(ZipAdd, ItemsFolderNamesAndRecursion) {
  using V = std::vector<std::string>;
  // Patterns ignore case, so "*.txt" also finds B.TXT. With folder names on, each parent gets an
  // entry ahead of its first file and only once: src/ is not repeated before src/a.txt in the
  // quoted row. One missing item fails the whole request although the other exists, and "<9>" from
  // EntryNames shows that no archive could be opened afterwards.
  struct Case {
    V items;
    bool folders, recurse;
    int expected;
    V entries;
  } cases[] = {
      {{"src\\*.txt"}, false, false, 0, {"B.TXT", "a.txt"}},
      {{"src/*.txt"}, false, true, 0, {"B.TXT", "a.txt", "c.txt"}},
      {{"src\\*.txt"}, true, false, 0, {"src/", "src/B.TXT", "src/a.txt"}},
      {{"src\\*.*"},
       true,
       true,
       0,
       {"src/", "src/B.TXT", "src/a.txt", "src/sub/", "src/sub/c.txt", "src/sub/deep/",
        "src/sub/deep/d.log"}},
      {{"src"},
       true,
       true,
       0,
       {"src/", "src/B.TXT", "src/a.txt", "src/sub/", "src/sub/c.txt", "src/sub/deep/",
        "src/sub/deep/d.log"}},
      {{"\"src/sub/c.txt\"", "SRC\\A.TXT"},
       true,
       false,
       0,
       {"src/", "src/sub/", "src/sub/c.txt", "src/a.txt"}},
      {{"src/*.none"}, false, true, kZipNothingToDo, {"<9>"}},
      {{"src/a.txt", "src/missing.txt"}, false, false, kZipFileNotFound, {"<9>"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items[0]);
    // A new name per case keeps a row from updating the archive of the row before.
    const std::string archive = "out" + std::to_string(n++) + ".zip";
    AddRequest req{archive, c.items, c.folders, c.recurse, 5, ""};
    EXPECT_EQ(AddToArchive(req, nullptr), c.expected);
    EXPECT_EQ(EntryNames(archive), c.entries);
  }
}

TEST_F(ZipAdd, UpdatesAnArchiveAndTheUnzipToolReadsIt) {
  const std::string archive = m_dir / "out.zip";
  std::string error;
  ASSERT_TRUE(WriteArchive(archive, {{"old.txt", Bytes("old")}, {"a.txt", Bytes("replaced")}}, "", &error));
  AddRequest req{archive, {"src/*.txt"}, false, false, 9, "zip pw"};
  ASSERT_EQ(AddToArchive(req, nullptr), 0);
  // A replaced entry keeps its place, and the new B.TXT goes to the end. This order is what makes
  // index 1 below mean a.txt.
  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"old.txt", "a.txt", "B.TXT"}));
  std::string out;
  EXPECT_EQ(RunCommand("unzip -p -P 'zip pw' '" + archive + "' a.txt", &out), 0);
  EXPECT_EQ(out, "alpha");
  // Reading old.txt without a password shows that the update encrypts what it adds and leaves
  // existing entries as they were.
  EXPECT_EQ(RunCommand("unzip -p '" + archive + "' old.txt", &out), 0);
  EXPECT_EQ(out, "old");
  int code = 0;
  auto ar = Archive::Open(archive, &code);
  ASSERT_TRUE(ar);
  EntryInfo info;
  ASSERT_EQ(ar->Stat(1, &info), 0);
  EXPECT_TRUE(info.encrypted);
  EXPECT_EQ(info.compressionMethod, 8);

  // Level 0 stores; the archive itself is never added to itself.
  req = AddRequest{archive, {"*.*", "src/sub/c.txt"}, false, false, -3, ""};
  // Without recursion "*.*" meets just one file here, out.zip itself, so src/sub/c.txt is listed
  // to give the run something to add. Level -3 ends as no compression, hence 50000 stored bytes; a
  // password would add an encryption header to that size.
  ASSERT_EQ(AddToArchive(req, nullptr), 0);
  // Opened again because the earlier Archive was opened before this update.
  ar = Archive::Open(archive, &code);
  std::uint64_t idx = 0;
  ASSERT_TRUE(ar->Locate("c.txt", false, &idx));
  ASSERT_EQ(ar->Stat(idx, &info), 0);
  EXPECT_EQ(info.compressionMethod, 0);
  EXPECT_EQ(info.compressedSize, 50000u);
  EXPECT_FALSE(ar->Locate("out.zip", false, &idx));
}

TEST_F(ZipAdd, StopOrFailureLeavesTheArchiveAsItWas) {
  const std::string archive = m_dir / "keep.zip";
  std::string error;
  ASSERT_TRUE(WriteArchive(archive, {{"old.txt", Bytes("old")}}, "", &error));
  const std::string before = ReadFile(archive);
  std::vector<Call> calls;
  AddRequest req{archive, {"src/*.*"}, true, true, 5, ""};
  EXPECT_EQ(AddToArchive(req,
                         [&](const std::string& t, int p, bool minor) {
                           calls.push_back({t, p, minor});
                           return calls.size() < 4;
                         }),
            kZipInterrupted);
  // The fourth report is the one declined, so a count of exactly four shows that none follows a
  // refusal.
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(ReadFile(archive), before);
  // The full tree is compared to catch a leftover temporary file beside the archive.
  EXPECT_EQ(Tree(m_dir.path()),
            (std::vector<std::string>{"keep.zip", "src/", "src/B.TXT", "src/a.txt", "src/sub/",
                                      "src/sub/c.txt", "src/sub/deep/", "src/sub/deep/d.log"}));

  // A new archive stopped part way is not created at all.
  EXPECT_EQ(AddToArchive(AddRequest{"new.zip", {"src/a.txt"}, false, false, 5, ""},
                         [](const std::string&, int, bool) { return false; }),
            kZipInterrupted);
  EXPECT_FALSE(fs::exists("new.zip"));

  // A file in the way that is not an archive is left alone.
  WriteFile(m_dir / "notes.zip", "not an archive");
  EXPECT_EQ(AddToArchive(AddRequest{"notes.zip", {"src/a.txt"}, false, false, 5, ""}, nullptr),
            kZipBadStructure);
  EXPECT_EQ(ReadFile(m_dir / "notes.zip"), "not an archive");

  // Progress, when it goes on: per file from 0 to 100, the whole after each file.
  calls.clear();
  ASSERT_EQ(AddToArchive(AddRequest{archive, {"src/sub/c.txt", "src/a.txt"}, false, false, 5, ""},
                         [&](const std::string& t, int p, bool minor) {
                           calls.push_back({t, p, minor});
                           return true;
                         }),
            0);
  std::vector<std::pair<int, bool>> seen;
  for (const Call& c : calls) seen.push_back({c.percent, c.minor});
  // Guards the front() and back() calls below, which are undefined on an empty vector.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front().percent, 0);
  // Searching for the file name leaves open how much of the path a report carries.
  EXPECT_NE(calls.front().text.find("c.txt"), std::string::npos);
  EXPECT_FALSE(calls.back().minor);
  EXPECT_EQ(calls.back().percent, 100);
}
