#pragma once
// The runtime's own command line. Started under its own name ("lumivex"), the arguments are the
// runtime's: --help, --version, or a data file to open (`lumivex PATH/TO/Name.cdd [argument...]`).
// Started under any other name (a project's link, or a copy named after the project) every
// argument is the project's, for `_CommandLineArgs`, and the data file is found by that name.

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kRuntimeName = "lumivex";

struct RuntimeCommandLine {
  enum class Action { kRun, kHelp, kVersion, kWrongUsage };
  Action action = Action::kRun;
  // The executable path the run goes by: as started, or for a data file named on the command
  // line, the path of the link a shipped project has (ProjectLinkPath), so that the project's
  // folders and its name are what they are when it is started through its link.
  std::string startedAs;
  // The data file named on the command line (absolute); empty when it is found by name.
  std::string dataFile;
  // Argument 0 (startedAs) and the project's own arguments.
  std::vector<std::string> args;
  // For kWrongUsage: what is wrong, for the message.
  std::string problem;
};

// `startedAs` is the absolute path the program was started by; `argv` its arguments, argument 0
// included. A relative data file is taken from the current folder.
RuntimeCommandLine ParseRuntimeCommandLine(const std::string& startedAs, const std::vector<std::string>& argv);

// The link through which a project whose data file is `dataFile` is started: "<folder>/<name>",
// where name is the file's name without its extension and folder the file's own folder, or the
// one above it when the data file lies in a folder named "Lumivex" (compared without regard to
// case), as start-up looks for it there first.
std::string ProjectLinkPath(const std::string& dataFile);
