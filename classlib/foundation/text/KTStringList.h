#pragma once
#include <string>
#include <vector>

// A string list with a unique add; the value type of the page keyword index.
class CKTStringList {
 public:
  // Index of an element equal to text (exact comparison), else text is appended and its new
  // index returned.
  int AddUnique(const std::string& text);
  void AddTail(const std::string& text) { m_items.push_back(text); }
  void RemoveAll() { m_items.clear(); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  const std::string& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& GetItems() const { return m_items; }

 private:
  std::vector<std::string> m_items;
};

// A string list kept in order without duplicates; the value type of the sorted keyword index.
class CSortedStringList {
 public:
  // The block size is the list's allocation step; the vector grows on its own.
  explicit CSortedStringList(bool ascending = true, bool caseSensitive = false, int /*blockSize*/ = 10)
      : m_ascending(ascending), m_caseSensitive(caseSensitive) {}
  CSortedStringList(const CSortedStringList&) = default;
  // Takes the other list's switches and strings.
  CSortedStringList& operator=(const CSortedStringList& other);

  // Inserts text at its place and returns its index, or returns the index of an equal element
  // and adds nothing. fromHead chooses the end the search starts from (cheaper for input that
  // is already sorted when searching from the tail); the order is the same.
  int Add(const std::string& text, bool fromHead = true);

  bool IsAscending() const { return m_ascending; }
  bool IsCaseSensitive() const { return m_caseSensitive; }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const std::string& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& GetItems() const { return m_items; }
  void RemoveAll() { m_items.clear(); }

 private:
  int Compare(const std::string& a, const std::string& b) const;

  bool m_ascending;
  bool m_caseSensitive;
  std::vector<std::string> m_items;
};
