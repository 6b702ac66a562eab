/*
 * Checks command-line splitting and quoting, starting and waiting for programs, opening documents
 * and addresses through desktop tools, and running a program as another user. The programs are
 * mostly small shell scripts written into a temporary folder; a script records what it was given
 * in a file there, which the test reads once the call is back. The tools and environment variables
 * set here outlive the calls that use them, so each test resets its own at the end.
 */
#include "platform/sys/process.h"

#include <gtest/gtest.h>

#include "platform/base/win_error.h"
#include "platform/sys/pump.h"
#include "platform/sys/run_as.h"
#include "platform/sys/shell.h"
#include "tests/platform/sys/sys_test_util.h"

using namespace lvx::sys;
using lvx::test::ReadFile;
using lvx::test::TempDir;
using lvx::test::WriteScript;

TEST(CommandLine, SplitsByTheWindowsRules) {
  // Backslashes count as escapes only in front of a quote: two and a quote give one backslash and
  // open the quoted part, three give a backslash and a literal quote. A doubled quote inside
  // quotes is one quote. Blanks alone give no argument, while an empty pair of quotes gives one
  // empty argument.
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"C:\\dir\\file.txt", {"C:\\dir\\file.txt"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"\"", {""}},
      {"  \t ", {}},
      {"ab\"c d\"e", {"abc de"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, QuotingRoundTrips) {
  // An empty argument would vanish without quotes, and a trailing backslash in a quoted argument
  // would escape the closing quote unless it is doubled.
  const std::vector<std::string> args = {"plain", "with blank", "quote\"inside", "trail\\", "back\\\"q", "",
                                         "tab\there", "C:\\Program Files\\x\\"};
  std::string line;
  for (const auto& a : args) line += (line.empty() ? "" : " ") + QuoteCommandLineArgument(a);
  EXPECT_EQ(SplitCommandLine(line), args);
}

TEST(Processes, ArgumentsWithBlanksAndQuotesArriveIntact) {
  TempDir dir;
  std::string out = dir / "args.txt";
  // The program ends only after the wait has pumped once (the pump makes the file it waits for), so
  // the test proves that the wait pumps, whatever the machine's speed.
  const std::string go = dir / "go";
  WriteScript(dir / "echo args", "while [ ! -e \"$GO_FILE\" ]; do sleep 0.01; done\n"
                                 "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$OUT_FILE\"\npwd >> \"$OUT_FILE\"\nexit 7\n");
  ::setenv("OUT_FILE", out.c_str(), 1);
  ::setenv("GO_FILE", go.c_str(), 1);
  ProcessStart start;
  start.program = dir / "echo args";
  // A shell on the way would expand $HOME and *, and would split the text at the semicolon and the
  // bar.
  start.arguments = {"two words", "say \"hi\"", "$HOME", "a;b|c", "*"};
  start.workingFolder = dir.Path();
  int pid = 0;
  ASSERT_EQ(StartProcess(start, &pid), 0u);
  int pumps = 0;
  // Without the file made at the first pump the script would loop for ever and the wait would not
  // end.
  auto code = WaitForProcess(pid, [&] {
    if (++pumps == 1) lvx::test::WriteFile(go, "");
  });
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 7u);
  // The brackets show where each argument begins and ends; the last line comes from pwd and proves
  // the working folder.
  EXPECT_EQ(ReadFile(out), "[two words]\n[say \"hi\"]\n[$HOME]\n[a;b|c]\n[*]\n" + dir.Path() + "\n");
  EXPECT_GT(pumps, 0);
  ::unsetenv("OUT_FILE");
  ::unsetenv("GO_FILE");
}

TEST(Processes, StartFailuresGiveWindowsErrors) {
  TempDir dir;
  lvx::test::WriteFile(dir / "plain.txt", "not a program");
  // Starts nonzero so that the 0 below shows that a failed start clears it.
  int pid = 123;
  ProcessStart start;
  start.program = dir / "missing";
  EXPECT_EQ(StartProcess(start, &pid), lvx::base::kErrorFileNotFound);
  EXPECT_EQ(pid, 0);
  start.program = dir / "plain.txt";
  // The file exists but has no execute bit yet. With the bit set it still has neither a binary
  // header nor a #! line, hence the bad format next.
  EXPECT_EQ(StartProcess(start, &pid), lvx::base::kErrorAccessDenied);
  ::chmod((dir / "plain.txt").c_str(), 0755);
  EXPECT_EQ(StartProcess(start, &pid), lvx::base::kErrorBadFormat);
  start.program = "/bin/true";
  start.workingFolder = dir / "nowhere";
  EXPECT_EQ(StartProcess(start, &pid), lvx::base::kErrorDirectory);
}

TEST(ShellVerbs, ToolsGetOneArgumentAndResultsMap) {
  TempDir dir;
  std::string log = dir / "log.txt";
  // Each argument is appended as a line of its own, so a split argument would show up as an extra
  // line in the log.
  WriteScript(dir / "xdg-open", "printf '%s\\n' \"$@\" >> '" + log + "'\nexit ${FAKE_RC:-0}\n");
  WriteScript(dir / "lp", "printf 'lp:%s\\n' \"$@\" >> '" + log + "'\n");
  SetShellTool(ShellTool::kOpen, dir / "xdg-open");
  SetShellTool(ShellTool::kPrint, dir / "lp");
  lvx::test::WriteFile(dir / "Doc One.txt", "x");
  ::mkdir((dir / "folder").c_str(), 0755);

  // The name differs in case from the file on disk; the log must show the disk's spelling.
  EXPECT_EQ(ShellExecuteVerb("open", dir / "doc one.TXT", ""), kShellSuccess);
  EXPECT_EQ(ShellExecuteVerb("", "https://example.org/a b?x=$(id)", ""), kShellSuccess);
  EXPECT_EQ(ShellExecuteVerb("open", "mailto:someone@example.org", ""), kShellSuccess);
  EXPECT_EQ(ShellExecuteVerb("explore", dir / "folder", ""), kShellSuccess);
  EXPECT_EQ(ShellExecuteVerb("print", dir / "Doc One.txt", ""), kShellSuccess);
  // The slash binds tighter than the plus, so the folder goes in front of the whole first literal,
  // which holds three log lines.
  EXPECT_EQ(ReadFile(log), dir / "Doc One.txt\nhttps://example.org/a b?x=$(id)\nmailto:someone@example.org\n" +
                               dir.Path() + "/folder\nlp:" + dir.Path() + "/Doc One.txt\n");

  // A missing file in an existing folder and a missing folder give different results.
  EXPECT_EQ(ShellExecuteVerb("open", dir / "missing.txt", ""), kShellFileNotFound);
  EXPECT_EQ(ShellExecuteVerb("open", dir / "nofolder/missing.txt", ""), kShellPathNotFound);
  EXPECT_EQ(ShellExecuteVerb("open", "javascript:alert(1)", ""), kShellNoAssoc);
  // An address never runs a program.
  EXPECT_EQ(ShellExecuteVerb("open", "file://" + dir / "lp", ""), kShellAccessDenied);
  ::setenv("FAKE_RC", "3", 1);
  // The tool's exit code 3 maps to "no association", 4 to the generic failure.
  EXPECT_EQ(ShellExecuteVerb("open", dir / "Doc One.txt", ""), kShellNoAssoc);
  ::setenv("FAKE_RC", "4", 1);
  EXPECT_EQ(ShellExecuteVerb("open", dir / "Doc One.txt", ""), kShellGenericFailure);
  ::unsetenv("FAKE_RC");
  SetShellTool(ShellTool::kOpen, dir / "no-such-tool");
  EXPECT_EQ(ShellExecuteVerb("open", dir / "Doc One.txt", ""), kShellNoAssoc);
  SetShellTool(ShellTool::kOpen, "");
  SetShellTool(ShellTool::kPrint, "");
}

TEST(RunAs, PasswordGoesThroughAPipeOnly) {
  TempDir dir;
  std::string log = dir / "sudo.log";
  // A stand-in for sudo: records its arguments and environment, reads the password line.
  WriteScript(dir / "sudo", "printf '%s\\n' \"$@\" > '" + log + "'\nenv >> '" + log +
                                "'\nread pw\n[ \"$pw\" = 'pa ss\"word' ] || exit 1\nshift 7\nexec \"$@\"\n");
  RunAsRequest r;
  r.user = "other";
  r.password = "pa ss\"word";
  r.program = "/bin/sh";
  r.arguments = {"-c", "exit 5"};

  SetRunAsTool("none");
  std::uint32_t code = 0;
  EXPECT_EQ(RunAsUser(r, true, &code), lvx::base::kErrorNotSupported);
  EXPECT_TRUE(r.password.empty());  // wiped even on failure

  // The failed call has wiped the password, so it has to be set again before each run.
  r.password = "pa ss\"word";
  SetRunAsTool(dir / "sudo");
  EXPECT_EQ(GetRunAsKind(), RunAsKind::kSudo);
  ASSERT_EQ(RunAsUser(r, true, &code), 0u);
  EXPECT_EQ(code, 5u);
  std::string seen = ReadFile(log);
  // The empty line is the empty prompt after -p. The seven entries up to and including -- are what
  // the script's "shift 7" drops before it runs the program.
  EXPECT_NE(seen.find("-S\n-k\n-p\n\n-u\nother\n--\n/bin/sh\n-c\nexit 5\n"), std::string::npos) << seen;
  // The log also holds the environment, so this covers both places.
  EXPECT_EQ(seen.find("ss\"word"), std::string::npos);

  r.password = "wrong";
  // The call itself succeeds because the tool ran; the refusal shows only in the exit code, here
  // the script's 1.
  ASSERT_EQ(RunAsUser(r, true, &code), 0u);
  EXPECT_EQ(code, 1u);
  SetRunAsTool("");
}
