/*
 * Records matches as two parallel lists, byte offsets and byte lengths, and builds a replaced copy
 * of the text from them. Each search clears both lists first, so the results belong to the latest
 * call alone.
 */
#include "classlib/foundation/text/KTStringSearchReplace.h"

#include "platform/base/text.h"

void CKTCStringSearch::FindAll(const std::string& text, const std::string& pattern, int maxCount) {
  m_positions.clear();
  m_lengths.clear();
  if (pattern.empty()) return;
  size_t pos = 0;
  while ((pos = text.find(pattern, pos)) != std::string::npos) {
    m_positions.push_back(static_cast<int>(pos));
    m_lengths.push_back(static_cast<int>(pattern.size()));
    // Going on behind the match keeps matches apart: "aa" in "aaaa" is found at 0 and 2, not at 1.
    pos += pattern.size();
    if (maxCount > 0 && static_cast<int>(m_positions.size()) >= maxCount) break;
  }
}

void CKTCStringSearch::FindAllNoCase(const std::string& text, const std::string& pattern, int maxCount) {
  m_positions.clear();
  m_lengths.clear();
  if (pattern.empty()) return;
  const size_t patternChars = lvx::base::Utf8Length(pattern);
  size_t pos = 0;
  while ((pos = lvx::base::FindNoCase(text, pattern, pos)) != std::string::npos) {
    // The match covers as many characters of the text as the pattern has.
    size_t end = pos + lvx::base::Utf8Offset(std::string_view(text).substr(pos), patternChars);
    // A match of zero bytes would leave pos where it is and repeat the loop forever.
    if (end == pos) end = pos + 1;
    m_positions.push_back(static_cast<int>(pos));
    m_lengths.push_back(static_cast<int>(end - pos));
    pos = end;
    if (maxCount > 0 && static_cast<int>(m_positions.size()) >= maxCount) break;
  }
}

std::string CKTStringSearchReplace::ReplaceAll(const std::string& text, const std::string& find,
                                               const std::string& replacement, bool caseSensitive) {
  if (text.empty() || find.empty()) return text;
  CKTCStringSearch search;
  if (caseSensitive)
    search.FindAll(text, find);
  else
    search.FindAllNoCase(text, find);
  const std::vector<int>& positions = search.GetPositions();
  if (positions.empty()) return text;
  std::string out;
  out.reserve(text.size() + positions.size() * replacement.size());
  size_t from = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    size_t at = static_cast<size_t>(positions[i]);
    out.append(text, from, at - from);
    out += replacement;
    // The recorded length counts, not find.size(): without regard to case a match may take more or
    // fewer bytes than the pattern.
    from = at + static_cast<size_t>(search.GetLengths()[i]);
  }
  out.append(text, from, std::string::npos);
  return out;
}

void CKTStringSearchReplace::ReplaceAllInPlace(std::string& text, const std::string& find,
                                               const std::string& replacement, bool caseSensitive) {
  if (text.empty() || find.empty()) return;
  // The result is complete before text is assigned, so find or replacement may be the same string
  // object as text.
  text = ReplaceAll(text, find, replacement, caseSensitive);
}
