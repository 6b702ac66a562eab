#include "engine/ErrorReport.h"

#include <cstdio>
#include <string>

void WriteErrorToStderr(std::string_view caption, std::string_view text) {
  std::string line;
  line.append(caption).append(": ").append(text).append("\n");
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void ReportError(const ErrorReporter& reporter, std::string_view caption, std::string_view text) {
  if (reporter)
    reporter(caption, text);
  else
    WriteErrorToStderr(caption, text);
}
