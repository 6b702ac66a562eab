#pragma once
// How the runtime shows its own errors (a message box with an OK button). app/ hands its
// message box down with the services of the run; without one, and in runs without a display,
// "caption: text" goes as one line to standard error.

#include <functional>
#include <string_view>

using ErrorReporter = std::function<void(std::string_view caption, std::string_view text)>;

// Shows the error through reporter, or writes it to standard error when reporter is empty.
void ReportError(const ErrorReporter& reporter, std::string_view caption, std::string_view text);
// The fallback: "caption: text" as one line on standard error.
void WriteErrorToStderr(std::string_view caption, std::string_view text);
