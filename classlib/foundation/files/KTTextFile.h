#pragma once
// A whole text file in memory, as bytes: no character-set conversion, lines split at "\r\n".
// Zero bytes are kept like any other byte. Writes go to a temporary file that replaces the old
// one only when complete, so a failed write never destroys what was there.

#include <cstdint>
#include <string>
#include <vector>

class CKTTextFile {
 public:
  enum ReadResult { kRead = 0, kNotFound = 1, kCannotOpen = 2, kTooLarge = 3 };
  enum WriteResult { kWritten = 0, kCannotWrite = 1 };
  static constexpr std::uint64_t kMaxSize = 10485760;  // 10 MiB; exactly that size is still read

  virtual ~CKTTextFile() = default;

  static int ReadFileToString(const std::string& path, std::string& text);
  int ReadFile(const std::string& path);
  void SetText(const std::string& text);
  std::string GetText() const { return m_text; }
  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  std::string GetLine(int index) const;
  const std::vector<std::string>& GetLines() const { return m_lines; }
  static int WriteTextToFile(const std::string& path, const std::string& text);
  int WriteFile(const std::string& path);

  // "a\r\nb" -> "a", "b"; a text ending in "\r\n" has an empty last line; "" has none.
  static std::vector<std::string> SplitLines(const std::string& text);

  std::string m_path;
  std::string m_text;

 private:
  std::vector<std::string> m_lines;
};
