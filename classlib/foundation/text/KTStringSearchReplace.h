#pragma once
#include <string>
#include <vector>

// All occurrences of a pattern in a text, left to right and not overlapping; positions are
// byte offsets into the given text.
class CKTCStringSearch {
 public:
  virtual ~CKTCStringSearch() = default;
  // maxCount 0: no limit. An empty pattern finds nothing.
  void FindAll(const std::string& text, const std::string& pattern, int maxCount = 0);
  // The same without regard to case (ASCII and the other cased letters alike).
  void FindAllNoCase(const std::string& text, const std::string& pattern, int maxCount = 0);

  const std::vector<int>& GetPositions() const { return m_positions; }
  // Byte length of each match in the text (differs from the pattern's only without case).
  const std::vector<int>& GetLengths() const { return m_lengths; }

 private:
  std::vector<int> m_positions;
  std::vector<int> m_lengths;
};

// Replacing every occurrence of a text.
class CKTStringSearchReplace {
 public:
  virtual ~CKTStringSearchReplace() = default;
  static std::string ReplaceAll(const std::string& text, const std::string& find,
                                const std::string& replacement, bool caseSensitive = true);
  static void ReplaceAllInPlace(std::string& text, const std::string& find, const std::string& replacement,
                                bool caseSensitive = true);
};
