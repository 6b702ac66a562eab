/*
 * Builds the text of a desktop entry in memory and writes it out in one go. The command goes
 * through two layers: QuoteExecArgument protects each argument for the Exec syntax, then
 * EscapeValue protects the finished line as a string value.
 */
#include "platform/sys/desktop_entry.h"

#include "platform/sys/files.h"
#include "platform/sys/process.h"

namespace lvx::sys {

namespace {
// Values of string keys escape backslashes and line breaks.
std::string EscapeValue(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out.push_back(c);
  }
  return out;
}
}  // namespace

std::string QuoteExecArgument(const std::string& a) {
  // Reserved characters force quoting; inside quotes ", `, $ and \ are escaped, and "%" is
  // doubled everywhere because it introduces field codes.
  bool needs = a.empty() || a.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string out;
  // An empty argument is quoted too, since it would otherwise vanish from the line. As an example,
  // 50% off becomes "50%% off".
  if (needs) out.push_back('"');
  for (char c : a) {
    if (needs && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  if (needs) out.push_back('"');
  return out;
}

bool WriteDesktopEntry(const std::string& file, const DesktopEntry& e) {
  std::string exec = QuoteExecArgument(e.target);
  for (const auto& a : SplitCommandLine(e.arguments)) exec += " " + QuoteExecArgument(a);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeValue(e.name) + "\n";
  // Escaping comes last because a reader undoes it first: a$b is quoted as "a\$b" and stored as
  // "a\\$b".
  text += "Exec=" + EscapeValue(exec) + "\n";
  if (!e.iconFile.empty()) text += "Icon=" + EscapeValue(e.iconFile) + "\n";
  if (!e.workingFolder.empty()) text += "Path=" + EscapeValue(e.workingFolder) + "\n";
  if (!e.description.empty()) text += "Comment=" + EscapeValue(e.description) + "\n";
  text += "Terminal=false\n";
  AtomicFileWriter w;
  // The chain stops at the first failure, so Commit is reached only after the whole text was
  // written.
  return w.Open(file, 0755) && w.Write(text.data(), text.size()) && w.Commit();
}

}  // namespace lvx::sys
