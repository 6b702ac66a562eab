#include "engine/ErrorReport.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

ErrorReporter& Reporter() {
  static ErrorReporter reporter;
  return reporter;
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  return std::exchange(Reporter(), std::move(reporter));
}

void ReportError(std::string_view caption, std::string_view text) {
  if (const ErrorReporter& reporter = Reporter()) {
    reporter(caption, text);
    return;
  }
  std::string line;
  line.append(caption).append(": ").append(text).append("\n");
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}
