/*
 * Runs the copier, the deleter and the folder scans on real files in a scratch tree and checks the
 * result codes, the callbacks and what is left on disk. A test fills the tree, sets the public
 * members of a fresh object, calls Run and reads the tree back. The recording subclasses log the
 * callbacks and can end a run from inside by returning false at a chosen call. Flags are set
 * before Run, and a new object is made for each run so that no log or failure list carries over.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "classlib/services/FileInfo.h"
#include "classlib/services/KTLUACopyFiles.h"
#include "classlib/services/KTLUADeleteFiles.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/pump.h"
#include "tests/classlib/services/services_fixture.h"

using namespace lvx::servicetest;
namespace fs = std::filesystem;

namespace {

struct ProgressCall {
  std::string source;
  std::uint64_t copiedAll, totalAll, copiedThis, sizeThis;
};

// Stands in for a user interface: it keeps what the copier reports and can play a user who
// cancels.
class RecordingCopy : public CKTLUACopyFiles {
 public:
  bool OnProgress(const std::string& source, const std::string&, std::uint64_t copiedAll, std::uint64_t totalAll,
                  std::uint64_t copiedThis, std::uint64_t sizeThis) override {
    calls.push_back({source, copiedAll, totalAll, copiedThis, sizeThis});
    // The call is recorded before the test, so stopAtCall counts from 1 and the stopping call is
    // itself in the log.
    if (stopAtCall && calls.size() == stopAtCall) return false;
    return true;
  }
  void OnError(const std::string& text) override { texts.push_back(text); }
  std::vector<ProgressCall> calls;
  std::vector<std::string> texts;
  // Zero means the run is never stopped.
  std::size_t stopAtCall = 0;
};

// Adds nothing of its own. It gives the copy, delete and scan tests one shared group name.
class CopyTest : public ServicesTest {};

}  // namespace

TEST_F(CopyTest, ValidationResultsAndTexts) {
  m_tree.Write("src/a.txt", "a");
  m_tree.Write("dst/existing.txt", "e");
  // Result 1 is a fault in the source text, 2 one in the destination text, 3 a source that matches
  // no file and 4 a destination folder that is not there. Both slash styles are accepted in paths.
  struct Case {
    std::string source, destination;
    int result;
    const char* text;
  } cases[] = {
      {"", m_tree / "dst\\", 1, "Source was empty"},
      {"a:b", m_tree / "dst\\", 1, "Source was less than 4 characters"},
      {"rel\\a.txt", m_tree / "dst\\", 1, "Source did not have drive specifier"},
      {m_tree / "src\\", m_tree / "dst\\", 1, "Source ends with a slash"},
      {m_tree / "src\\a|.txt", m_tree / "dst\\", 1, "Source contains invalid character"},
      {m_tree / "src\\a.txt", m_tree / "missing\\", 4, "The destination directory doesn't exist"},
      {m_tree / "src\\a.txt", m_tree / "dst\\x?.txt", 2, "Destination contains invalid character"},
      {m_tree / "src\\*.txt", m_tree / "dst\\existing.txt", 2,
       "Source includes wildcards but destination has a file name at the end"},
      {m_tree / "src\\*.bin", m_tree / "dst", 3, "The source file(s) doesn't exist"},
      {m_tree / "src", m_tree / "dst", 3, "The source file(s) doesn't exist"},  // a folder is not counted
  };
  for (const auto& c : cases) {
    RecordingCopy copy;
    copy.m_source = c.source;
    copy.m_destination = c.destination;
    EXPECT_EQ(copy.Run(), c.result) << c.source << " -> " << c.destination;
    // The text is searched for among all those reported, so the test does not depend on how many
    // others come with it.
    EXPECT_NE(std::find(copy.texts.begin(), copy.texts.end(), c.text), copy.texts.end()) << c.text;
  }
}

TEST_F(CopyTest, ProgressComesPerBlockBeforeItIsWritten) {
  struct Case {
    std::size_t size;
    // A call comes for each block of 8192 bytes, with the count including that block. A file that
    // ends exactly on a block boundary gets one more call with an unchanged count, so 16384 bytes
    // give three calls and an empty file gives one.
    std::vector<std::uint64_t> counts;
  } cases[] = {{20000, {8192, 16384, 20000}}, {16384, {8192, 16384, 16384}}, {0, {0}}};
  for (const auto& c : cases) {
    m_tree.Write("p/f.bin", std::string(c.size, 'x'));
    RecordingCopy copy;
    copy.m_source = m_tree / "p/f.bin";
    copy.m_destination = m_tree / "q/";
    fs::create_directories(m_tree / "q");
    // From the second round on the destination already exists, and without this flag it would be
    // skipped and no progress reported.
    copy.m_overwrite = true;
    ASSERT_EQ(copy.Run(), 0);
    std::vector<std::uint64_t> seen;
    for (const auto& call : copy.calls) {
      seen.push_back(call.copiedThis);
      EXPECT_EQ(call.sizeThis, c.size);
      // With a single file in the run, the total over all files equals the size of this one.
      EXPECT_EQ(call.totalAll, c.size);
    }
    EXPECT_EQ(seen, c.counts) << c.size;
    EXPECT_EQ(m_tree.Read("q/f.bin").size(), c.size);
  }
}

// Messages are pumped after every reported block, also in a file of more than a mebibyte, so the
// status window's Cancel and the timers run while a long copy goes on.
TEST_F(CopyTest, MessagesArePumpedAfterEveryBlock) {
  struct Case {
    std::size_t size;
    // The number of calls is size / 8192 rounded down, plus one: 1068576 / 8192 is 130 and a part,
    // giving 131, and exactly three blocks give 4.
    std::size_t blocks;  // progress calls
  } cases[] = {{(1u << 20) + 20000, 131}, {3 * 8192, 4}, {100, 1}};
  for (const auto& c : cases) {
    m_tree.Write("big/f.bin", std::string(c.size, 'b'));
    fs::create_directories(m_tree / "out");
    int pumps = 0;
    // Notes how many pumps have run at the moment of each progress call. It holds the counter by
    // reference because the pump callback raises it while the copy is going on.
    struct PumpCountingCopy : RecordingCopy {
      explicit PumpCountingCopy(const int& p) : pumps(p) {}
      bool OnProgress(const std::string& source, const std::string& destination, std::uint64_t copiedAll,
                      std::uint64_t totalAll, std::uint64_t copiedThis, std::uint64_t sizeThis) override {
        pumpsSeen.push_back(pumps);
        return RecordingCopy::OnProgress(source, destination, copiedAll, totalAll, copiedThis, sizeThis);
      }
      const int& pumps;
      std::vector<int> pumpsSeen;
    } copy(pumps);
    // Replaces the real message pump with a counter, so the test needs no messages.
    copy.m_pump = [&pumps] { ++pumps; };
    copy.m_source = m_tree / "big/f.bin";
    copy.m_destination = m_tree / "out/";
    copy.m_overwrite = true;
    const int result = copy.Run();
    ASSERT_EQ(result, 0);
    ASSERT_EQ(copy.pumpsSeen.size(), c.blocks) << c.size;
    // The count must rise between every two neighbouring calls. Comparing only the totals would
    // miss a pump that runs in bursts.
    for (std::size_t i = 1; i < copy.pumpsSeen.size(); ++i)
      ASSERT_GT(copy.pumpsSeen[i], copy.pumpsSeen[i - 1]) << "no pump between blocks " << i << " and " << i + 1;
    EXPECT_GT(pumps, copy.pumpsSeen.back());  // and after the last one
    EXPECT_EQ(m_tree.Read("out/f.bin"), std::string(c.size, 'b'));
  }
}

TEST_F(CopyTest, TreeWithLinksReadOnlyFilesAndCaseTwins) {
  m_tree.Write("src/a.txt", "alpha");
  m_tree.Write("src/A.TXT", "ALPHA");  // a name differing only in case is another file here
  m_tree.Write("src/sub/deep/c.txt", "charlie");
  m_tree.Write("outside/secret.txt", "not part of the tree");
  m_tree.Write("src/ro.txt", "read only");
  ::chmod((m_tree / "src/ro.txt").c_str(), 0444);
  // One link leads to a folder outside the source by full path, the other to a neighbouring file
  // by relative name. Following the first would bring secret.txt into the copy.
  fs::create_symlink(m_tree / "outside", m_tree / "src/folderlink");
  fs::create_symlink("a.txt", m_tree / "src/filelink.txt");
  ::utimensat(AT_FDCWD, (m_tree / "src/a.txt").c_str(),
              std::array<timespec, 2>{timespec{1000000000, 0}, timespec{2524608000, 0}}.data(), 0);

  RecordingCopy copy;
  copy.m_source = m_tree / "SRC\\*.*";  // the folder's case does not matter
  copy.m_destination = m_tree / "dst";
  fs::create_directories(m_tree / "dst");
  copy.m_recurse = true;
  copy.m_overwrite = true;
  ASSERT_EQ(copy.Run(), 0) << copy.m_failedFiles;
  // The listing has both a.txt and A.TXT, so neither overwrote the other, and nothing below
  // folderlink.
  EXPECT_EQ(m_tree.List("dst"), (std::vector<std::string>{"A.TXT", "a.txt", "filelink.txt", "folderlink", "ro.txt",
                                                            "sub", "sub/deep", "sub/deep/c.txt"}));
  EXPECT_EQ(m_tree.Read("dst/a.txt"), "alpha");
  EXPECT_EQ(m_tree.Read("dst/A.TXT"), "ALPHA");
  // Links are recreated, never followed: the folder behind one is not copied.
  EXPECT_TRUE(fs::is_symlink(m_tree / "dst/folderlink"));
  EXPECT_EQ(fs::read_symlink(m_tree / "dst/folderlink"), m_tree / "outside");
  EXPECT_TRUE(fs::is_symlink(m_tree / "dst/filelink.txt"));
  // The copy takes the source's attributes and times (a date past 2038 included).
  EXPECT_EQ(lvx::sys::GetFileAttributes(m_tree / "dst/ro.txt") & lvx::sys::kAttrReadOnly, lvx::sys::kAttrReadOnly);
  // The value is above 2147483647, so the check fails if the time passes through a signed 32-bit
  // number on the way.
  EXPECT_EQ(lvx::sys::GetFileEntry(m_tree / "dst/a.txt")->writeTime, 2524608000LL);

  // Copying again over the read-only copy replaces it.
  m_tree.Write("src/a.txt", "alpha 2");
  // This run does not recurse, so it touches only the top level. It has to replace ro.txt, whose
  // copy became read-only in the first run.
  RecordingCopy again;
  again.m_source = m_tree / "src/*.*";
  again.m_destination = m_tree / "dst/";
  again.m_overwrite = true;
  ASSERT_EQ(again.Run(), 0) << again.m_failedFiles;
  EXPECT_EQ(m_tree.Read("dst/a.txt"), "alpha 2");
  EXPECT_EQ(m_tree.Read("dst/ro.txt"), "read only");
}

TEST_F(CopyTest, AStopEndsTheRunAndLeavesEveryDestinationWhole) {
  for (const char* n : {"1.txt", "2.txt", "3.txt"}) {
    // At 20000 bytes each file takes three progress calls, which is what places the stop below.
    // Every file is filled with its own digit so that a mix-up would show.
    m_tree.Write(std::string("src/") + n, std::string(20000, n[0]));
    m_tree.Write(std::string("dst/") + n, std::string("old ") + n);
  }
  RecordingCopy copy;
  copy.m_source = m_tree / "src/*.txt";
  copy.m_destination = m_tree / "dst";
  copy.m_overwrite = true;
  copy.m_continueOnError = true;  // a stop ends the run all the same
  // Calls 1 to 3 belong to 1.txt and call 4 to the first block of 2.txt, so the stop falls at its
  // second block, when part of the file has already been handled.
  copy.stopAtCall = 5;            // inside the second file
  EXPECT_EQ(copy.Run(), CKTLUACopyFiles::kFailed);
  EXPECT_TRUE(copy.m_stopped);
  EXPECT_EQ(m_tree.Read("dst/1.txt"), std::string(20000, '1'));
  // The old content is intact although the copy was under way, so a destination must not be opened
  // and overwritten in place. New content may replace it only once complete.
  EXPECT_EQ(m_tree.Read("dst/2.txt"), "old 2.txt");
  EXPECT_EQ(m_tree.Read("dst/3.txt"), "old 3.txt");
  EXPECT_EQ(m_tree.List("dst"), (std::vector<std::string>{"1.txt", "2.txt", "3.txt"}));  // no temporary file
  // Only the file being copied at the stop is listed. 3.txt was never tried and so does not count
  // as failed.
  EXPECT_EQ(copy.m_failedFiles, m_tree / "src/2.txt");
}

TEST_F(CopyTest, TheSourceIsNeverCopiedOntoItself) {
  m_tree.Write("src/a.txt", "precious");
  fs::create_hard_link(m_tree / "src/a.txt", m_tree / "hard.txt");
  fs::create_symlink(m_tree / "src", m_tree / "srclink");
  // Three other names for the same file: a hard link, a path through a folder link and a path with
  // "..". Cleaning up the text would reveal only the last, so the files themselves have to be
  // compared.
  for (std::string dest : {m_tree / "hard.txt", m_tree / "srclink/a.txt", m_tree / "src/../src/a.txt"}) {
    // Both modes are tried because each can lose the data in its own way: a copy could empty the
    // file while reading it, and a move could delete it afterwards.
    for (bool move : {false, true}) {
      RecordingCopy copy;
      copy.m_source = m_tree / "src/a.txt";
      copy.m_destination = dest;
      copy.m_overwrite = true;
      copy.m_move = move;
      EXPECT_EQ(copy.Run(), CKTLUACopyFiles::kFailed) << dest;
      EXPECT_EQ(m_tree.Read("src/a.txt"), "precious") << dest;
    }
  }
}

TEST_F(CopyTest, SkipsAndFailuresFollowTheFlags) {
  m_tree.Write("src/a.txt", "a");
  m_tree.Write("src/.hidden.txt", "h");
  m_tree.Write("src/z.txt", "z");
  m_tree.Write("dst/a.txt", "keep");
  fs::create_directories(m_tree / "dst/z.txt");  // a folder where a file should go: fails
  RecordingCopy keep;
  keep.m_source = m_tree / "src/a.txt";
  keep.m_destination = m_tree / "dst/";
  // Skipping an existing file is not an error, so the run still reports success.
  EXPECT_EQ(keep.Run(), 0);
  EXPECT_EQ(m_tree.Read("dst/a.txt"), "keep");  // skipped: overwrite is off
  RecordingCopy copy;
  copy.m_source = m_tree / "src/*.txt";
  copy.m_destination = m_tree / "dst";
  copy.m_overwrite = true;
  // A name that starts with a dot counts as hidden.
  copy.m_includeHiddenSystem = false;
  copy.m_continueOnError = true;
  // Going on after an error does not hide it: a.txt is replaced, yet the run as a whole reports
  // failure because of z.txt.
  EXPECT_EQ(copy.Run(), CKTLUACopyFiles::kFailed);
  EXPECT_EQ(m_tree.Read("dst/a.txt"), "a");
  EXPECT_FALSE(m_tree.Exists("dst/.hidden.txt"));
  // The hidden file was left out by request, so it is not listed among the failures.
  EXPECT_EQ(copy.m_failedFiles, m_tree / "src/z.txt");
}

TEST_F(CopyTest, MoveRemovesSourcesAndEmptiedSubFoldersButNotThePatternFolder) {
  m_tree.Write("src/a.txt", "a");
  m_tree.Write("src/sub/b.txt", "b");
  RecordingCopy move;
  move.m_source = m_tree / "src/*.*";
  move.m_destination = m_tree / "dst/";
  fs::create_directories(m_tree / "dst");
  move.m_move = true;
  move.m_recurse = true;
  move.m_overwrite = true;
  ASSERT_EQ(move.Run(), 0);
  // The sub folder is gone once its file has moved, but src stays, because it is the folder the
  // pattern was applied in and not something the pattern matched.
  EXPECT_EQ(m_tree.List("src"), std::vector<std::string>{});
  EXPECT_TRUE(m_tree.Exists("src"));
  EXPECT_EQ(m_tree.Read("dst/sub/b.txt"), "b");
  // A stopped move keeps its source.
  m_tree.Write("src/c.txt", "c");
  RecordingCopy stopped;
  stopped.m_source = m_tree / "src/c.txt";
  stopped.m_destination = m_tree / "dst/";
  stopped.m_move = true;
  // The one-byte file has a single progress call, so the stop comes before its copy is complete
  // and the source must not be removed.
  stopped.stopAtCall = 1;
  EXPECT_EQ(stopped.Run(), CKTLUACopyFiles::kFailed);
  EXPECT_EQ(m_tree.Read("src/c.txt"), "c");
  EXPECT_FALSE(m_tree.Exists("dst/c.txt"));
}

namespace {

class RecordingDelete : public CKTLUADeleteFiles {
 public:
  // Each call is kept as one string of text, done and all, and a stop is counted from 1 as in the
  // copier's recorder.
  bool OnProgress(const std::string& text, std::int64_t done, std::int64_t all) override {
    calls.push_back(text + ":" + std::to_string(done) + "/" + std::to_string(all));
    return !(stopAtCall && calls.size() == stopAtCall);
  }
  std::vector<std::string> calls;
  std::size_t stopAtCall = 0;
};

}  // namespace

TEST_F(CopyTest, DeleteSkipsHiddenFilesAndStopsWhenAsked) {
  m_tree.Write("d/1.txt", "");
  m_tree.Write("d/.2.txt", "");
  m_tree.Write("d/3.txt", "");
  ::chmod((m_tree / "d/3.txt").c_str(), 0444);  // read-only files go as well
  RecordingDelete del;
  del.m_source = m_tree / "d\\*.txt";
  del.m_includeHiddenSystem = false;
  EXPECT_EQ(del.Run(true), 0);
  EXPECT_EQ(m_tree.List("d"), std::vector<std::string>{".2.txt"});
  // The total leaves out the hidden file, so progress can reach its end even though .2.txt stays.
  EXPECT_EQ(del.m_filesAll, 2);

  m_tree.Write("e/1.txt", "");
  m_tree.Write("e/2.txt", "");
  m_tree.Write("e/3.txt", "");
  RecordingDelete stop;
  stop.m_source = m_tree / "e/*.txt";
  // By the second call 1.txt is gone and 2.txt has not been touched, so a stop there leaves two
  // files.
  stop.stopAtCall = 2;
  EXPECT_EQ(stop.Run(true), CKTLUADeleteFiles::kFailed);
  EXPECT_EQ(m_tree.List("e"), (std::vector<std::string>{"2.txt", "3.txt"}));
}

TEST_F(CopyTest, RecursiveDeleteKeepsTheTopAndNeverFollowsLinks) {
  m_tree.Write("t/a.txt", "");
  m_tree.Write("t/x/y/b.txt", "");
  m_tree.Write("home/precious.txt", "keep me");
  // The link sits below a sub folder, so the recursion has to meet it. The link itself must go for
  // its folder to be emptied, while the folder it points to stays as it was.
  fs::create_symlink(m_tree / "home", m_tree / "t/x/homelink");
  RecordingDelete del;
  del.m_source = m_tree / "t/*.*";
  del.m_recurse = true;
  EXPECT_EQ(del.Run(true), 0);
  // The sub folders are removed too, yet t remains as the folder of the pattern.
  EXPECT_EQ(m_tree.List("t"), std::vector<std::string>{});
  EXPECT_EQ(m_tree.Read("home/precious.txt"), "keep me");
  EXPECT_FALSE(del.calls.empty());
}

TEST_F(CopyTest, ScansListSubFoldersFirstAndFilterFilesOnly) {
  m_tree.Write("s/b.txt", "12345");
  m_tree.Write("s/a.bin", "1");
  m_tree.Write("s/Sub/c.txt", "");
  m_tree.Write("s/sub2/d.bin", "");
  CFileInfoArray files;
  // The doubled slash at the end of the folder must not appear in the resulting paths. The pattern
  // filters files only, so sub2 is listed although nothing in it matches, and the count of 4
  // includes the two folders.
  EXPECT_EQ(files.AddFolderContents(m_tree / "s\\\\", "*.txt", true, kSortNone, true), 4);
  std::vector<std::string> paths;
  // Cuts off the root of the tree, which differs from run to run, so that the paths can be
  // compared with fixed text.
  for (const auto& f : files.Items()) paths.push_back(f.m_path.substr(m_tree.Root().size()));
  EXPECT_EQ(paths, (std::vector<std::string>{"/s/Sub", "/s/Sub/c.txt", "/s/sub2", "/s/b.txt"}));
  EXPECT_EQ(files[3].m_size, 5u);

  CFileInfoArray sorted;
  for (std::uint64_t size : {5, 3, 5}) {
    CFileInfo f;
    f.m_size = size;
    // The path records the order of insertion, 0 to 2, so that entries of equal size can be told
    // apart.
    f.m_path = std::to_string(sorted.GetSize());
    sorted.InsertSorted(f, kSortSizeAscending);
  }
  EXPECT_EQ(sorted[0].m_size, 3u);
  // An entry goes before those equal to it: inserting 5, 3 and 5 gives first "0", then "1", "0"
  // and finally "1", "2", "0".
  EXPECT_EQ(sorted[1].m_path, "2");
  EXPECT_EQ(sorted[2].m_path, "0");
}

TEST_F(CopyTest, FindFoldersMatchesNamesWithoutCaseAndRecursesEverywhere) {
  for (const char* d : {"f/Alpha/inner", "f/apple", "f/beta/axe"}) fs::create_directories(m_tree / d);
  // Records every folder reported during the search, to compare with the shorter list of those
  // that match.
  struct Finder : CKTLUAFileInfoArray {
    std::vector<std::string> seen;
    bool OnFolderFound(const std::string& p) override {
      seen.push_back(p);
      return true;
    }
  } finder;
  // The pattern selects what is listed, not where the search goes: axe is found inside beta, which
  // does not match.
  finder.FindFolders(m_tree / "f", "A*", true, kSortNone, false);
  std::vector<std::string> names;
  for (const auto& f : finder.Items()) names.emplace_back(lvx::base::NamePart(f.m_path));
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "apple", "axe"}));
  // The callback comes for all five folders: Alpha, inner, apple, beta and axe. Only three of them
  // end up in the list.
  EXPECT_EQ(finder.seen.size(), 5u);
}
