/*
 * Splits a text at a delimiter and keeps the parts for lookup by index and for searching. The
 * constructor and SetText store the settings and then call Parse, which rebuilds m_parts from
 * them, trimming through TrimPart if asked. Find and FindAll share Matches for the comparison and
 * read the stored parts without splitting again.
 */
#include "classlib/foundation/text/KTDelimitedString.h"

#include "platform/base/text.h"

namespace {

bool IsWhiteSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}


}  // namespace

CKTDelimitedString::CKTDelimitedString(const std::string& text, const std::string& delimiter, bool keepEmpty,
                                       bool trim, const std::string& trimSet)
    : m_text(text), m_delimiter(delimiter), m_trimSet(trimSet), m_keepEmpty(keepEmpty), m_trim(trim) {
  Parse();
}

void CKTDelimitedString::SetText(const std::string& text, const std::string& delimiter, bool keepEmpty,
                                 bool trim, const std::string& trimSet) {
  m_parts.clear();
  m_text = text;
  m_delimiter = delimiter;
  m_keepEmpty = keepEmpty;
  m_trim = trim;
  m_trimSet = trimSet;
  Parse();
}

// An index out of range gives an empty string, the same as an empty part does.
std::string CKTDelimitedString::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return m_parts[static_cast<size_t>(index)];
}

void CKTDelimitedString::Parse() {
  m_parts.clear();
  // An empty delimiter would match without moving on, so the whole text becomes the one part,
  // untrimmed and without a call to OnPart.
  if (m_delimiter.empty()) {
    m_parts.push_back(m_text);
    return;
  }
  if (m_keepEmpty && m_text == m_delimiter) {
    for (int i = 0; i < 2; ++i) {
      OnPart(std::string());
      m_parts.emplace_back();
    }
    return;
  }
  size_t pos = 0;
  while (!ShouldStop()) {
    size_t found = m_text.find(m_delimiter, pos);
    std::string part = m_text.substr(pos, found == std::string::npos ? std::string::npos : found - pos);
    // Trims before the empty test, so "a, ,b" split at commas gives two parts without m_keepEmpty
    // and three with it.
    if (m_trim) part = TrimPart(part);
    if (m_keepEmpty || !part.empty()) {
      OnPart(part);
      m_parts.push_back(std::move(part));
    }
    if (found == std::string::npos) break;
    pos = found + m_delimiter.size();
    // A trailing delimiter ends the loop: "a,b," gives a third, empty part under m_keepEmpty and
    // just two parts otherwise.
    if (pos == m_text.size()) {
      if (m_keepEmpty) {
        OnPart(std::string());
        m_parts.emplace_back();
      }
      break;
    }
  }
}

std::string CKTDelimitedString::TrimPart(const std::string& part) const {
  std::u32string set = lvx::base::Utf8ToCodePoints(m_trimSet);
  auto inSet = [&](char32_t c) {
    return set.empty() ? IsWhiteSpace(c) : set.find(c) != std::u32string::npos;
  };
  // Start offsets of the part's characters, so that the ends are cut between characters.
  std::vector<size_t> starts;
  std::u32string chars;
  size_t pos = 0;
  while (pos < part.size()) {
    starts.push_back(pos);
    char32_t c = 0;
    lvx::base::DecodeUtf8(part, pos, c);
    chars += c;
  }
  // The extra end offset lets last equal the character count. For " é " the starts are 0, 1, 3 and
  // 4, so the two bytes from offset 1 remain.
  starts.push_back(part.size());
  size_t first = 0, last = chars.size();
  while (first < last && inSet(chars[first])) ++first;
  while (last > first && inSet(chars[last - 1])) --last;
  return part.substr(starts[first], starts[last] - starts[first]);
}

bool CKTDelimitedString::Matches(const std::string& part, const std::string& text, bool partial,
                                 bool caseSensitive) const {
  if (partial)
    return caseSensitive ? part.find(text) != std::string::npos
                         : lvx::base::FindNoCase(part, text) != std::string::npos;
  return caseSensitive ? part == text : lvx::base::EqualsNoCase(part, text);
}

int CKTDelimitedString::Find(const std::string& text, bool partial, bool caseSensitive, int start) const {
  // A negative start counts as 0; passing the last hit plus one continues the search.
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
    if (Matches(m_parts[static_cast<size_t>(i)], text, partial, caseSensitive)) return i;
  return -1;
}

int CKTDelimitedString::FindAll(std::vector<std::string>& out, const std::string& text, bool partial,
                                bool caseSensitive, bool clearFirst) const {
  // Without clearFirst the matches are appended to out, but the returned count covers this call
  // alone.
  if (clearFirst) out.clear();
  int count = 0;
  for (const std::string& part : m_parts) {
    if (Matches(part, text, partial, caseSensitive)) {
      out.push_back(part);
      ++count;
    }
  }
  return count;
}
