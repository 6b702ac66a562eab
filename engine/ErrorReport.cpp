/*
 * Hands an error to the caller's reporter or, when that is empty, writes it to standard error as
 * one flushed line.
 */
#include "engine/ErrorReport.h"

#include <cstdio>
#include <string>

void WriteErrorToStderr(std::string_view caption, std::string_view text, std::string_view file) {
  std::string line;
  line.append(caption).append(": ");
  if (!file.empty()) line.append(file).append(": ");
  // Byte for byte, so a "\r\n" pair leaves two spaces.
  for (const char c : text) line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  line.push_back('\n');
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void ReportError(const ErrorReporter& reporter, std::string_view caption, std::string_view text,
                 std::string_view file) {
  if (reporter)
    reporter(caption, text, file);
  else
    WriteErrorToStderr(caption, text, file);
}
