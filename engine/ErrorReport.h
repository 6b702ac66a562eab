#pragma once
// How the runtime shows its own errors (a message box with an OK button). The window layer
// installs its message box; until then, and in runs without a display, the default writes
// "caption: text" as one line to standard error.

#include <functional>
#include <string_view>

using ErrorReporter = std::function<void(std::string_view caption, std::string_view text)>;

// Installs reporter; an empty one restores the default. Answers the one it replaces.
ErrorReporter SetErrorReporter(ErrorReporter reporter);
void ReportError(std::string_view caption, std::string_view text);
