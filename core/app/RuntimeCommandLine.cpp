/*
 * Decides from the name the program was started by whether the arguments belong to the runtime or
 * to the project. When a data file is named, the result is rewritten to look like a start through
 * the project's own link, with the runtime's arguments taken out.
 */
#include "core/app/RuntimeCommandLine.h"

#include <filesystem>

#include "platform/base/path.h"
#include "platform/base/text.h"

namespace fs = std::filesystem;

namespace {

// The executable's file name without folder and extension, as start-up names the data file.
std::string TitleOf(std::string_view path) {
  std::string name(lvx::base::NamePart(path));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

std::string ProjectLinkPath(const std::string& dataFile) {
  const fs::path file(dataFile);
  fs::path folder = file.parent_path();
  // Both "/p/Lumivex/Demo.cdd" and "/p/Demo.cdd" give "/p/Demo".
  if (lvx::base::EqualsNoCase(folder.filename().string(), "Lumivex")) folder = folder.parent_path();
  return (folder / TitleOf(file.filename().string())).string();
}

RuntimeCommandLine ParseRuntimeCommandLine(const std::string& startedAs, const std::vector<std::string>& argv) {
  RuntimeCommandLine line;
  line.startedAs = startedAs;
  line.args = argv;
  if (line.args.empty()) line.args.push_back(startedAs);
  // The name is compared with regard to case. Under another name, or with no argument given, the
  // action stays kRun and dataFile stays empty.
  if (TitleOf(startedAs) != kRuntimeName || line.args.size() < 2) return line;

  std::size_t next = 1;
  const std::string& first = line.args[next];
  if (first == "--help" || first == "-h") {
    line.action = RuntimeCommandLine::Action::kHelp;
    return line;
  }
  if (first == "--version") {
    line.action = RuntimeCommandLine::Action::kVersion;
    return line;
  }
  // After "--" a data file may have a name that begins with a dash. A lone "-" is not an option
  // either and is taken as a file name.
  if (first == "--") {
    ++next;
  } else if (first.size() > 1 && first[0] == '-') {
    line.action = RuntimeCommandLine::Action::kWrongUsage;
    line.problem = "unknown option '" + first + "'";
    return line;
  }
  if (next >= line.args.size() || line.args[next].empty()) {
    line.action = RuntimeCommandLine::Action::kWrongUsage;
    line.problem = "no data file named";
    return line;
  }
  std::error_code error;
  fs::path file = fs::absolute(fs::path(line.args[next]), error);
  if (error) file = fs::path(line.args[next]);
  // Normalised as text only, so "a/../Demo.cdd" loses its detour without the file having to exist.
  line.dataFile = file.lexically_normal().string();
  line.startedAs = ProjectLinkPath(line.dataFile);
  std::vector<std::string> args{line.startedAs};
  // "lumivex Demo.cdd x y" leaves the link path, x and y. A new vector is built because the
  // arguments are copied out of line.args itself.
  args.insert(args.end(), line.args.begin() + static_cast<std::ptrdiff_t>(next) + 1, line.args.end());
  line.args = std::move(args);
  return line;
}
