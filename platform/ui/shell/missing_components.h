#pragma once
// The missing-components dialog: the list of technologies a project needs and does not find,
// with Abort, Ignore and Help, re-checked on a timer until everything is present. The caller's
// check fills the list (core/app/MissingControlsCheck); this window only shows it. Without a display
// it writes the title and the list as one line to standard error and answers Ignore where Ignore
// may be pressed, else Abort.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class Window;

struct MissingComponentsDialog {
  Window* owner = nullptr;
  std::string title;
  std::string message;
  std::string abortText = "Abort";
  std::string ignoreText = "Ignore";
  std::string helpText = "Help";
  bool showHelp = false;
  int recheckMilliseconds = 2000;
  // The list entries as they stand (lines separated by "\n").
  std::function<std::vector<std::string>()> entries;
  std::function<bool()> ignoreEnabled;
  // One re-check; false when nothing is missing any more (the dialog then closes).
  std::function<bool()> recheck;
  std::function<void()> help;
  std::function<void(std::size_t entry)> openEntry;
};

enum class MissingComponentsOutcome { kAllPresent, kAborted, kIgnored };

MissingComponentsOutcome RunMissingComponentsDialog(const MissingComponentsDialog& dialog);

}  // namespace ui
