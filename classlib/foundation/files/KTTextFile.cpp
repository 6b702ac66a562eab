/*
 * Reads a file into one string and writes text back through a writer that has to be committed. The
 * static functions convert the path to its native form and do the disk work, while ReadFile and
 * WriteFile apply them to the object's own text. ReadFile remembers the path only after a
 * successful read, and WriteFile falls back on that path when it is given an empty one.
 */
#include "classlib/foundation/files/KTTextFile.h"

#include <cerrno>

#include "platform/base/path.h"
#include "platform/sys/files.h"

int CKTTextFile::ReadFileToString(const std::string& path, std::string& text) {
  text.clear();
  std::string native = lvx::base::NativePath(path);
  auto entry = lvx::sys::GetFileEntry(native);
  if (!entry) return kNotFound;
  if (!lvx::sys::ReadWholeFile(native, text, kMaxSize)) {
    // Saved at once, before another call can change errno; EFBIG is what separates a too large
    // file from an unreadable one.
    int err = errno;
    text.clear();
    return err == EFBIG ? kTooLarge : kCannotOpen;
  }
  return kRead;
}

int CKTTextFile::ReadFile(const std::string& path) {
  std::string text;
  int r = ReadFileToString(path, text);
  SetText(r == kRead ? text : std::string());
  if (r == kRead) m_path = path;
  return r;
}

std::vector<std::string> CKTTextFile::SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    // This may equal the text's size, and substr then gives the empty last line: "a\r\n" has its
    // break at 1, so pos becomes 3.
    pos = end + 2;
  }
  return lines;
}

void CKTTextFile::SetText(const std::string& text) {
  m_text = text;
  if (!text.empty()) m_lines = SplitLines(text);
}

std::string CKTTextFile::GetLine(int index) const {
  if (index < 0 || index >= GetLineCount()) return std::string();
  return m_lines[static_cast<std::size_t>(index)];
}

int CKTTextFile::WriteTextToFile(const std::string& path, const std::string& text) {
  lvx::sys::AtomicFileWriter w;
  std::string native = lvx::base::NativePath(path);
  if (!w.Open(native, lvx::sys::AtomicFileWriter::kKeepMode, true)) return kCannotWrite;
  if (!w.Write(text.data(), text.size()) || !w.Commit()) return kCannotWrite;
  return kWritten;
}

int CKTTextFile::WriteFile(const std::string& path) { return WriteTextToFile(path.empty() ? m_path : path, m_text); }
