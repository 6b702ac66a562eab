#pragma once
// How the runtime shows its own errors (a message box with an OK button). app/ hands its
// message box down with the services of the run; without one, and in runs without a display,
// "caption: text" goes as one line to standard error.

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

// The error box. It is handed the caption and text the box shows, and the data file the error
// concerns (empty when none), which only the line on standard error names: the box keeps its
// texts as they are. A box that has no use for the file takes caption and text only.
class ErrorReporter {
 public:
  using Full = std::function<void(std::string_view caption, std::string_view text, std::string_view file)>;

  ErrorReporter() = default;
  ErrorReporter(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, ErrorReporter> &&
             std::is_invocable_v<F&, std::string_view, std::string_view, std::string_view>)
  ErrorReporter(F f) : m_report(std::move(f)) {}
  template <class F>
    requires(!std::is_invocable_v<F&, std::string_view, std::string_view, std::string_view> &&
             std::is_invocable_v<F&, std::string_view, std::string_view>)
  ErrorReporter(F f)
      : m_report([f = std::move(f)](std::string_view caption, std::string_view text, std::string_view) mutable {
          f(caption, text);
        }) {}

  explicit operator bool() const { return static_cast<bool>(m_report); }
  void operator()(std::string_view caption, std::string_view text, std::string_view file = {}) const {
    m_report(caption, text, file);
  }

 private:
  Full m_report;
};

// Shows the error through reporter, or writes it to standard error when reporter is empty.
void ReportError(const ErrorReporter& reporter, std::string_view caption, std::string_view text,
                 std::string_view file = {});
// The line on standard error: "caption: text", or "caption: file: text" when a file is named;
// the text's line breaks become spaces, so that one error is one line of a log.
void WriteErrorToStderr(std::string_view caption, std::string_view text, std::string_view file = {});
