// The runtime's own command line: under its own name --help, --version and a data file to open;
// under a project's name every argument is the project's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/RuntimeCommandLine.h"

namespace {

using Action = RuntimeCommandLine::Action;

// Each row gives the path the program was started as and its argument vector. Only the started
// path tells a runtime from a project link: "/opt/Show/Show" hands even "--help" through, while
// "/usr/bin/lumivex" acts on it.
TEST(RuntimeCommandLineTest, TheRuntimesOwnNameTakesItsArgumentsAProjectsNameKeepsThemAll) {
  // The expected paths are compared as text, so the current folder is normalised like the parser's
  // result: "./Show/../Show/Lumivex/Show.cdd" has to come out as this folder plus
  // "/Show/Lumivex/Show.cdd".
  const std::string cwd = std::filesystem::current_path().lexically_normal().string();
  struct Case {
    const char* what;
    std::string startedAs;
    std::vector<std::string> argv;
    Action action;
    std::string dataFile;                // empty: found by name
    // With a data file this is the file's path without its extension and without a parent folder
    // named Lumivex: "/p/LUMIVEX/Show.CDD" gives "/p/Show". Otherwise it is the started path.
    std::string runsAs;                  // the path the run goes by
    std::vector<std::string> projectArgs;  // after argument 0
  } cases[] = {
      {"a project's link keeps every argument, options and data files too", "/opt/Show/Show",
       {"/opt/Show/Show", "--help", "other.cdd", "/x:10"}, Action::kRun, "", "/opt/Show/Show",
       {"--help", "other.cdd", "/x:10"}},
      {"the runtime without arguments looks by its own name", "/usr/bin/lumivex", {"lumivex"}, Action::kRun, "",
       "/usr/bin/lumivex", {}},
      {"help", "/usr/bin/lumivex", {"lumivex", "--help", "x.cdd"}, Action::kHelp, "", "/usr/bin/lumivex", {}},
      {"short help", "/usr/bin/lumivex", {"lumivex", "-h"}, Action::kHelp, "", "/usr/bin/lumivex", {}},
      {"version", "/usr/bin/lumivex", {"lumivex", "--version"}, Action::kVersion, "", "/usr/bin/lumivex", {}},
      {"an unknown option", "/usr/bin/lumivex", {"lumivex", "--fullscreen", "a.cdd"}, Action::kWrongUsage, "",
       "/usr/bin/lumivex", {}},
      {"no data file after --", "/usr/bin/lumivex", {"lumivex", "--"}, Action::kWrongUsage, "", "/usr/bin/lumivex",
       {}},
      {"a data file in the project's Lumivex folder runs as the project's link beside that folder",
       "/usr/bin/lumivex", {"lumivex", "/home/u/Show/Lumivex/Show.cdd", "/x:10", "more"}, Action::kRun,
       "/home/u/Show/Lumivex/Show.cdd", "/home/u/Show/Show", {"/x:10", "more"}},
      {"the folder's name in any case", "/usr/bin/lumivex", {"lumivex", "/p/LUMIVEX/Show.CDD"}, Action::kRun,
       "/p/LUMIVEX/Show.CDD", "/p/Show", {}},
      {"a data file beside the link", "/usr/bin/lumivex", {"lumivex", "/home/u/Show/Show.cdd"}, Action::kRun,
       "/home/u/Show/Show.cdd", "/home/u/Show/Show", {}},
      {"a relative data file is taken from the current folder", "/usr/bin/lumivex",
       {"lumivex", "./Show/../Show/Lumivex/Show.cdd"}, Action::kRun, cwd + "/Show/Lumivex/Show.cdd",
       cwd + "/Show/Show", {}},
      {"-- before a data file that starts with a dash", "/usr/bin/lumivex", {"lumivex", "--", "/p/-x.cdd", "--help"},
       Action::kRun, "/p/-x.cdd", "/p/-x", {"--help"}},
      {"a runtime of another extension is still the runtime", "/opt/lumivex.bin", {"lumivex.bin", "--version"},
       Action::kVersion, "", "/opt/lumivex.bin", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RuntimeCommandLine line = ParseRuntimeCommandLine(c.startedAs, c.argv);
    EXPECT_EQ(line.action, c.action);
    // A refused command line has to carry a problem text. The other fields are not compared, so
    // the paths in those rows state no requirement.
    if (c.action == Action::kWrongUsage) {
      EXPECT_FALSE(line.problem.empty());
      continue;
    }
    EXPECT_EQ(line.dataFile, c.dataFile);
    EXPECT_EQ(line.startedAs, c.runsAs);
    // Help and version rows end here, so the empty projectArgs beside "--help x.cdd" does not say
    // what becomes of "x.cdd".
    if (c.action != Action::kRun) continue;
    // Stops the test on an empty vector, because args[0] and begin() + 1 below need at least one
    // element.
    ASSERT_FALSE(line.args.empty());
    // Argument 0 stays as typed ("lumivex") when the data file is found by name, but becomes the
    // project's path when a data file was given.
    EXPECT_EQ(line.args[0], c.dataFile.empty() ? c.argv[0] : c.runsAs);
    EXPECT_EQ(std::vector<std::string>(line.args.begin() + 1, line.args.end()), c.projectArgs);
  }
}

}  // namespace
