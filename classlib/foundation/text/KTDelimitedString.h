#pragma once
#include <string>
#include <vector>

// A text split at every occurrence of a delimiter (one or more bytes, matched exactly) into an
// indexed list of parts, which can then be searched. Used for the lines of a chunk, keyword
// lists, text file lines and header values.
class CKTDelimitedString {
 public:
  CKTDelimitedString() = default;  // no text yet: SetText splits
  CKTDelimitedString(const std::string& text, const std::string& delimiter, bool keepEmpty = false,
                     bool trim = false, const std::string& trimSet = {});
  virtual ~CKTDelimitedString() = default;

  // Replaces all settings and splits again.
  void SetText(const std::string& text, const std::string& delimiter, bool keepEmpty = false,
               bool trim = false, const std::string& trimSet = {});

  // The part at a 0-based index; empty when the index is out of range.
  std::string GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_parts.size()); }
  const std::vector<std::string>& GetParts() const { return m_parts; }

  // Index of the first part at or after `start` that matches `text` (partial: contains it;
  // otherwise equals it; with or without regard to case); -1 when none.
  int Find(const std::string& text, bool partial, bool caseSensitive, int start = 0) const;
  // Appends every matching part to `out` (emptied first when asked); returns how many.
  int FindAll(std::vector<std::string>& out, const std::string& text, bool partial, bool caseSensitive,
              bool clearFirst = true) const;

 protected:
  // Asked before each part: true stops the split.
  virtual bool ShouldStop() { return false; }
  // Told each part as it is added.
  virtual void OnPart(const std::string& part) {}

 private:
  void Parse();
  std::string TrimPart(const std::string& part) const;
  bool Matches(const std::string& part, const std::string& text, bool partial, bool caseSensitive) const;

  std::string m_text;
  std::string m_delimiter = ",";
  std::string m_trimSet;  // empty: white space
  std::vector<std::string> m_parts;
  bool m_keepEmpty = false;
  bool m_trim = false;
};
