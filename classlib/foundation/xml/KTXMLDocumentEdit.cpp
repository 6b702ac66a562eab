// Navigation, values, attributes, insertion and removal, saved positions and files of the
// XML document.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "classlib/foundation/xml/KTXMLDocument.h"
#include "platform/base/atomic_file.h"
#include "platform/base/regular_file.h"
#include "platform/base/text.h"
#include "platform/base/win_error.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A path step: a name or "*", with at most one condition.
struct Step {
  std::string name;
  enum { kNone, kIndex, kHasAttribute, kAttributeValue, kHasChild } condition = kNone;
  int index = 0;
  std::string attribute;
  std::string value;
};

std::vector<Step> ParseSteps(const char* path) {
  std::vector<Step> steps;
  const char* p = path;
  while (*p) {
    Step step;
    while (*p && *p != '/' && *p != '[' && *p != ' ' && *p != '=' && *p != ']') step.name += *p++;
    if (*p == '[') {
      ++p;
      if (*p >= '1' && *p <= '9') {
        step.condition = Step::kIndex;
        while (*p >= '0' && *p <= '9' && step.index < 100000000) step.index = step.index * 10 + (*p++ - '0');
      } else if (*p == '@') {
        ++p;
        step.condition = Step::kHasAttribute;
        while (*p && *p != '=' && *p != ']') step.attribute += *p++;
        if (*p == '=') {
          ++p;
          step.condition = Step::kAttributeValue;
          if (*p == '\'' || *p == '"') {
            const char quote = *p++;
            while (*p && *p != quote) step.value += *p++;
            if (*p) ++p;
          } else {
            while (*p && *p != ']') step.value += *p++;
          }
        }
      } else {
        step.condition = Step::kHasChild;
        while (*p && *p != ']') step.attribute += *p++;
      }
      while (*p && *p != ']') ++p;
      if (*p == ']') ++p;
    }
    while (*p && *p != '/') ++p;
    steps.push_back(std::move(step));
    if (*p == '/') ++p;
  }
  return steps;
}

std::string CdataText(const std::string& value) {
  std::string out = "<![CDATA[";
  size_t from = 0;
  for (size_t at; (at = value.find("]]>", from)) != std::string::npos; from = at + 3)
    out += value.substr(from, at - from) + "]]]]><![CDATA[>";
  out += value.substr(from);
  return out + "]]>";
}

// Converts between the document's UTF-8 and a declared single-byte encoding we know.
enum class Charset { kUtf8, kLatin1, kWindows1252, kUnknown };
Charset DeclaredCharset(const std::string& text) {
  const std::string enc = GetXMLDeclaredEncoding(text.c_str());
  if (enc.empty() || lvx::base::ToUpper(enc).rfind("UTF-8", 0) == 0) return Charset::kUtf8;
  const std::string up = lvx::base::ToUpper(enc);
  if (up == "ISO-8859-1" || up == "LATIN1" || up == "ISO_8859-1" || up == "ISO8859-1") return Charset::kLatin1;
  if (up == "WINDOWS-1252" || up == "CP1252") return Charset::kWindows1252;
  return Charset::kUnknown;
}

// Every byte that does not belong to a well-formed UTF-8 sequence becomes "?".
std::string QuestionMarksForBrokenUtf8(const std::string& bytes) {
  if (lvx::base::IsValidUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t start = pos;
    char32_t cp;
    if (lvx::base::DecodeUtf8(bytes, pos, cp)) out.append(bytes, start, pos - start);
    else out += '?';
  }
  return out;
}

}  // namespace

// ---- navigation ------------------------------------------------------------------------------

bool CKTXMLDocument::IntoElement() {
  if (!m_iPos || m_nNodeType != MNT_ELEMENT) return false;
  SetPositions(m_iPos, m_iPosChild, 0);
  return true;
}

bool CKTXMLDocument::OutOfElement() {
  if (!m_iPosParent) return false;
  SetPositions(m_elems[m_iPosParent].iElemParent, m_iPosParent, m_iPos);
  return true;
}

int CKTXMLDocument::FindNextSibling(int iPosParent, int iPos, const char* name) const {
  int pos = iPos ? m_elems[iPos].iElemNext : m_elems[iPosParent].iElemChild;
  for (; pos; pos = m_elems[pos].iElemNext)
    if (!name || !*name || ElementName(pos) == name) return pos;
  return 0;
}

int CKTXMLDocument::FindByPath(int iPosParent, int iPos, const char* path) const {
  if (m_elems.empty()) return 0;
  if (!path || !*path) return iPos ? m_elems[iPos].iElemNext : m_elems[iPosParent].iElemChild;

  bool deep = false;
  int candidate;
  if (path[0] == '/' && path[1] == '/') {
    deep = true;
    path += 2;
    candidate = (iPos && m_elems[iPos].iElemChild) ? m_elems[iPos].iElemChild : m_elems[0].iElemChild;
  } else if (path[0] == '/') {
    ++path;
    candidate = m_elems[0].iElemChild;
  } else {
    candidate = iPos ? m_elems[iPos].iElemNext : m_elems[iPosParent].iElemChild;
  }
  const std::vector<Step> steps = ParseSteps(path);
  if (steps.empty()) return 0;
  if (deep && steps.size() > 1) return 0;

  const auto nameMatches = [this](int pos, const Step& step) {
    return step.name == "*" || ElementName(pos) == step.name;
  };
  const auto conditionHolds = [this](int pos, const Step& step) {
    switch (step.condition) {
      case Step::kHasAttribute:
      case Step::kAttributeValue: {
        AttrSpan a;
        int tagEnd;
        const ElemPos& e = m_elems[pos];
        if (!FindAttribute(e.nStart, TagLimit(e.nStart, e.nStartTagLen), step.attribute.c_str(), a, tagEnd))
          return false;
        if (step.condition == Step::kHasAttribute) return true;
        return UnescapeText(m_doc.c_str() + a.valueStart, a.valueEnd - a.valueStart) ==
               UnescapeText(step.value.c_str());
      }
      case Step::kHasChild:
        for (int c = m_elems[pos].iElemChild; c; c = m_elems[c].iElemNext)
          if (ElementName(c) == step.attribute) return true;
        return false;
      default: return true;
    }
  };
  // Next element in document order after pos (children first, then siblings, then ancestors').
  const auto nextInDocument = [this](int pos) {
    if (m_elems[pos].iElemChild) return m_elems[pos].iElemChild;
    while (pos) {
      if (m_elems[pos].iElemNext) return m_elems[pos].iElemNext;
      pos = m_elems[pos].iElemParent;
    }
    return 0;
  };

  for (size_t s = 0; s < steps.size(); ++s) {
    const Step& step = steps[s];
    int found = 0;
    for (int pos = candidate; pos; pos = deep ? nextInDocument(pos) : m_elems[pos].iElemNext) {
      if (!nameMatches(pos, step)) continue;
      if (step.condition == Step::kIndex) {
        int n = 1, p = pos;
        while (p && n < step.index) {
          p = m_elems[p].iElemNext;
          if (p && nameMatches(p, step)) ++n;
        }
        if (!p) return 0;
        found = p;
        break;
      }
      if (conditionHolds(pos, step)) {
        found = pos;
        break;
      }
    }
    if (!found) return 0;
    if (s + 1 == steps.size()) return found;
    candidate = m_elems[found].iElemChild;
  }
  return 0;
}

bool CKTXMLDocument::FindElement(const char* path) {
  const int pos = FindByPath(m_iPosParent, m_iPos, path);
  if (!pos) return false;
  SetPositions(m_elems[pos].iElemParent, pos, 0);
  return true;
}

bool CKTXMLDocument::FindChildElement(const char* path) {
  if (!m_iPos && !FindElement(nullptr)) return false;
  const int child = FindByPath(m_iPos, m_iPosChild, path);
  if (!child) return false;
  const int pos = m_elems[child].iElemParent;
  SetPositions(m_elems[pos].iElemParent, pos, child);
  return true;
}

int CKTXMLDocument::FindNode(int kinds) {
  if (m_elems.empty()) return 0;
  int offset;
  if (m_nNodeType && m_nNodeType != MNT_ELEMENT) {
    offset = m_nNodeOffset + m_nNodeLength;
  } else if (m_iPos) {
    offset = m_elems[m_iPos].End();
  } else if (m_iPosParent) {
    const ElemPos& p = m_elems[m_iPosParent];
    if (p.ContentLen() <= 0) return 0;
    offset = p.StartContent();
  } else {
    offset = 0;
  }
  const int parentEnd = m_iPosParent ? m_elems[m_iPosParent].End() - m_elems[m_iPosParent].nEndTagLen : -1;
  TokenPos token(m_doc);
  NodePos node;
  for (;;) {
    token.nNext = offset;
    int kind = ScanNode(token, node);
    if (kind == -2) return 0;
    if (kind == 0) {
      if (node.nStart == parentEnd) return 0;
      kind = MNT_LONE_END_TAG;
    } else if (kind == -1) {
      kind = MNT_NODE_ERROR;
    }
    if (kind == MNT_ELEMENT) {
      const int next = m_iPos ? m_elems[m_iPos].iElemNext : m_elems[m_iPosParent].iElemChild;
      if (next && m_elems[next].nStart == node.nStart) {
        SetPositions(m_iPosParent, next, 0);
        if (!kinds || (kinds & MNT_ELEMENT)) return MNT_ELEMENT;
        offset = m_elems[next].End();
        continue;
      }
    } else if (!kinds || (kinds & kind)) {
      m_iPosChild = 0;
      m_nNodeType = kind;
      m_nNodeOffset = node.nStart;
      m_nNodeLength = node.nLength;
      return kind;
    }
    offset = node.nStart + node.nLength;
  }
}

bool CKTXMLDocument::SavePosition(const char* name) {
  if (!name) return false;
  if (m_iPosChild) m_saved[name] = {m_iPosChild, 2};
  else if (m_iPos) m_saved[name] = {m_iPos, 1};
  else m_saved[name] = {m_iPosParent, 0};
  return true;
}

bool CKTXMLDocument::RestorePosition(const char* name) {
  if (!name) return false;
  const auto it = m_saved.find(name);
  if (it == m_saved.end()) return false;
  const int pos = it->second.pos;
  switch (it->second.how) {
    case 2: {
      const int current = m_elems[pos].iElemParent;
      SetPositions(m_elems[current].iElemParent, current, pos);
      break;
    }
    case 1: SetPositions(m_elems[pos].iElemParent, pos, 0); break;
    default: SetPositions(pos, 0, 0); break;
  }
  return true;
}

// ---- reading ---------------------------------------------------------------------------------

std::string CKTXMLDocument::GetTagName() const {
  if (m_nNodeType && m_nNodeType != MNT_ELEMENT) {
    const std::string node = m_doc.substr(m_nNodeOffset, m_nNodeLength);
    const auto nameFrom = [&](size_t from) {
      size_t end = from;
      while (end < node.size() && !IsSpace(node[end]) && node[end] != '>' && node[end] != '?' && node[end] != '/' &&
             node[end] != '[')
        ++end;
      return node.substr(from, end - from);
    };
    switch (m_nNodeType) {
      case MNT_TEXT:
      case MNT_WHITESPACE: return "#text";
      case MNT_CDATA_SECTION: return "#cdata-section";
      case MNT_COMMENT: return "#comment";
      case MNT_PROCESSING_INSTRUCTION: return nameFrom(2);
      case MNT_LONE_END_TAG: return nameFrom(2);
      case MNT_DOCUMENT_TYPE: {
        size_t k = 2;
        while (k < node.size() && !IsSpace(node[k]) && node[k] != '>') ++k;
        while (k < node.size() && IsSpace(node[k])) ++k;
        return nameFrom(k);
      }
      default: return {};
    }
  }
  return ElementName(m_iPos);
}

std::string CKTXMLDocument::GetData(int pos) const {
  if (pos && pos == m_iPos && m_nNodeType && m_nNodeType != MNT_ELEMENT) {
    const std::string node = m_doc.substr(m_nNodeOffset, m_nNodeLength);
    const auto inner = [&](size_t head, size_t tail) {
      return node.size() >= head + tail ? node.substr(head, node.size() - head - tail) : std::string();
    };
    switch (m_nNodeType) {
      case MNT_COMMENT: return inner(4, 3);
      case MNT_PROCESSING_INSTRUCTION: return inner(2, 2);
      case MNT_CDATA_SECTION: return inner(9, 3);
      case MNT_TEXT:
      case MNT_WHITESPACE: return UnescapeText(node.c_str(), static_cast<int>(node.size()));
      case MNT_LONE_END_TAG: return inner(2, 1);
      default: return node;
    }
  }
  if (pos <= 0 || pos >= m_iPosFree) return {};
  const ElemPos& e = m_elems[pos];
  if (e.iElemChild || e.ContentLen() <= 0) return {};
  const int start = e.StartContent(), length = e.ContentLen();
  if (m_doc.find('<', start) >= static_cast<size_t>(start + length))
    return UnescapeText(m_doc.c_str() + start, length);
  // Mixed content: the text nodes and CDATA sections, joined.
  std::string out;
  TokenPos token(m_doc);
  token.nNext = start;
  NodePos node;
  while (token.nNext < start + length) {
    const int kind = ScanNode(token, node);
    if (kind == -2) break;
    const int len = std::min(node.nLength, start + length - node.nStart);
    if (kind == MNT_TEXT) out += UnescapeText(m_doc.c_str() + node.nStart, len);
    else if (kind == MNT_CDATA_SECTION && len >= 12) out += m_doc.substr(node.nStart + 9, len - 12);
  }
  return out;
}

int CKTXMLDocument::TagLimit(int start, int length) const {
  int end = std::min(start + length, static_cast<int>(m_doc.size()));
  if (end > start && m_doc[end - 1] == '>') --end;
  if (end > start + 1 && (m_doc[end - 1] == '/' || m_doc[end - 1] == '?')) --end;
  return end;
}

std::vector<CKTXMLDocument::AttrSpan> CKTXMLDocument::Attributes(int start, int limit, int& tagEnd) const {
  // Names and values after the tag name; a value is quoted (up to the same quote) or unquoted
  // (up to white space or ">"); the tag ends at "/", ">" or "?". tagEnd ends up after the last
  // name or value. Nothing is read at or past limit, the end of the tag as the parser found it:
  // a quote left open never runs into the following markup.
  std::vector<AttrSpan> spans;
  const int size = std::min(limit, static_cast<int>(m_doc.size()));
  int k = start + 1;
  if (k < size && m_doc[k] == '?') ++k;
  while (k < size && !IsSpace(m_doc[k]) && m_doc[k] != '/' && m_doc[k] != '>' && m_doc[k] != '?') ++k;
  tagEnd = k;
  for (;;) {
    while (k < size && IsSpace(m_doc[k])) ++k;
    if (k >= size || m_doc[k] == '/' || m_doc[k] == '>' || m_doc[k] == '?') break;
    AttrSpan a;
    a.nameStart = k;
    while (k < size && !IsSpace(m_doc[k]) && m_doc[k] != '=' && m_doc[k] != '/' && m_doc[k] != '>' &&
           m_doc[k] != '?')
      ++k;
    a.nameEnd = k;
    a.valueStart = a.nameStart;  // without "=", the attribute reads as its own name
    a.valueEnd = a.nameEnd;
    int j = k;
    while (j < size && IsSpace(m_doc[j])) ++j;
    if (j < size && m_doc[j] == '=') {
      ++j;
      while (j < size && IsSpace(m_doc[j])) ++j;
      if (j < size && (m_doc[j] == '"' || m_doc[j] == '\'')) {
        const char quote = m_doc[j];
        a.quoted = true;
        a.valueStart = j + 1;
        a.valueEnd = a.valueStart;
        while (a.valueEnd < size && m_doc[a.valueEnd] != quote) ++a.valueEnd;
        k = a.valueEnd < size ? a.valueEnd + 1 : a.valueEnd;
      } else {
        a.valueStart = a.valueEnd = j;
        while (a.valueEnd < size && !IsSpace(m_doc[a.valueEnd]) && m_doc[a.valueEnd] != '>') ++a.valueEnd;
        k = a.valueEnd;
      }
    }
    if (a.nameEnd == a.nameStart && k == a.nameStart) break;  // nothing readable
    tagEnd = k;
    spans.push_back(a);
  }
  return spans;
}

bool CKTXMLDocument::FindAttribute(int start, int limit, const char* name, AttrSpan& found, int& tagEnd) const {
  const size_t length = name ? std::strlen(name) : 0;
  for (const AttrSpan& a : Attributes(start, limit, tagEnd))
    if (name && size_t(a.nameEnd - a.nameStart) == length && m_doc.compare(a.nameStart, length, name) == 0) {
      found = a;
      return true;
    }
  return false;
}

int CKTXMLDocument::CurrentAttributeTagStart(int& limit) const {
  if (m_nNodeType == MNT_PROCESSING_INSTRUCTION) {
    limit = TagLimit(m_nNodeOffset, m_nNodeLength);
    return m_nNodeOffset;
  }
  if (m_iPos && m_nNodeType == MNT_ELEMENT) {
    limit = TagLimit(m_elems[m_iPos].nStart, m_elems[m_iPos].nStartTagLen);
    return m_elems[m_iPos].nStart;
  }
  return -1;
}

std::string CKTXMLDocument::GetAttribute(const char* name) const {
  int limit = 0;
  const int start = CurrentAttributeTagStart(limit);
  if (start < 0 || !name) return {};
  AttrSpan a;
  int tagEnd;
  if (!FindAttribute(start, limit, name, a, tagEnd)) return {};
  return UnescapeText(m_doc.c_str() + a.valueStart, a.valueEnd - a.valueStart);
}

std::string CKTXMLDocument::GetAttributeName(int n) const {
  int limit = 0;
  const int start = CurrentAttributeTagStart(limit);
  if (start < 0 || n < 0) return {};
  int tagEnd;
  const auto spans = Attributes(start, limit, tagEnd);
  if (n >= static_cast<int>(spans.size())) return {};
  return m_doc.substr(spans[n].nameStart, spans[n].nameEnd - spans[n].nameStart);
}

std::string CKTXMLDocument::GetSubDocument(int pos) const {
  if (pos <= 0 || pos >= m_iPosFree) return {};
  const ElemPos& e = m_elems[pos];
  size_t end = static_cast<size_t>(e.End());
  size_t j = end;
  while (j < m_doc.size() && IsSpace(m_doc[j])) ++j;
  if (j == m_doc.size() || m_doc[j] == '<') end = j;
  return m_doc.substr(e.nStart, end - e.nStart);
}

// ---- changing --------------------------------------------------------------------------------

void CKTXMLDocument::ReplaceText(int offset, int oldLength, const std::string& text, int ancestor) {
  m_doc.replace(offset, oldLength, text);
  const int d = static_cast<int>(text.size()) - oldLength;
  if (d == 0) return;
  for (int i = 1; i < m_iPosFree; ++i) {
    ElemPos& e = m_elems[i];
    if (!(e.nFlags & MNF_DELETED) && e.nStart >= offset + oldLength) e.nStart += d;
  }
  for (int p = ancestor; p > 0; p = m_elems[p].iElemParent) m_elems[p].nLength += d;
  m_elems[0].nLength += d;
  if (m_nNodeType && m_nNodeType != MNT_ELEMENT && m_nNodeOffset >= offset + oldLength) m_nNodeOffset += d;
}

bool CKTXMLDocument::SetData(int pos, const char* value, int flags) {
  const std::string v = value ? value : "";
  if (pos && pos == m_iPos && m_nNodeType && m_nNodeType != MNT_ELEMENT) {
    std::string text;
    switch (m_nNodeType) {
      case MNT_TEXT:
      case MNT_WHITESPACE: text = EscapeText(v.c_str()); break;
      case MNT_CDATA_SECTION:
        if (v.find("]]>") != std::string::npos) return false;
        text = "<![CDATA[" + v + "]]>";
        break;
      case MNT_PROCESSING_INSTRUCTION: text = "<?" + v + "?>"; break;
      case MNT_COMMENT: text = "<!--" + v + "-->"; break;
      case MNT_DOCUMENT_TYPE: text = v; break;
      default: return false;
    }
    ReplaceText(m_nNodeOffset, m_nNodeLength, text, m_iPosParent);
    m_nNodeLength = static_cast<int>(text.size());
    return true;
  }
  if (pos <= 0 || pos >= m_iPosFree || m_elems[pos].iElemChild) return false;
  const std::string content = (flags & MNF_WITHCDATA) ? CdataText(v) : EscapeText(v.c_str(), flags);
  ElemPos& e = m_elems[pos];
  if (e.nEndTagLen) {
    ReplaceText(e.StartContent(), e.ContentLen(), content, pos);
    return true;
  }
  // An empty element, or one without end tag, gets a start tag, the value and an end tag.
  std::string startTag = m_doc.substr(e.nStart, e.nStartTagLen);
  if (startTag.size() >= 2 && startTag.compare(startTag.size() - 2, 2, "/>") == 0) {
    startTag.erase(startTag.size() - 2, 1);
    while (startTag.size() > 2 && IsSpace(startTag[startTag.size() - 2])) startTag.erase(startTag.size() - 2, 1);
  }
  const std::string name = ElementName(pos);
  ReplaceText(e.nStart, e.nStartTagLen, startTag + content + "</" + name + ">", pos);
  ElemPos& after = m_elems[pos];
  after.nStartTagLen = static_cast<int>(startTag.size());
  after.nEndTagLen = static_cast<int>(name.size()) + 3;
  after.nFlags &= ~MNF_NONENDED;
  return true;
}

bool CKTXMLDocument::SetAttribute(int pos, const char* name, const char* value) {
  if (!name || !*name) return false;
  int start, limit;
  const bool instruction = pos && pos == m_iPos && m_nNodeType == MNT_PROCESSING_INSTRUCTION;
  if (instruction) {
    start = m_nNodeOffset;
    limit = TagLimit(start, m_nNodeLength);
  } else if (pos > 0 && pos < m_iPosFree && m_nNodeType == MNT_ELEMENT) {
    start = m_elems[pos].nStart;
    limit = TagLimit(start, m_elems[pos].nStartTagLen);
  } else {
    return false;
  }
  const std::string quoted = "\"" + EscapeText(value ? value : "", MNF_ESCAPEQUOTES) + "\"";
  AttrSpan a;
  int tagEnd;
  int offset, oldLength;
  std::string text;
  if (FindAttribute(start, limit, name, a, tagEnd)) {
    if (!a.quoted && a.valueStart == a.nameStart) {
      // Written without "=": the value goes after the name.
      offset = a.nameEnd;
      oldLength = 0;
      text = "=" + quoted;
    } else {
      const bool closed = a.quoted && a.valueEnd < limit;
      offset = a.quoted ? a.valueStart - 1 : a.valueStart;
      oldLength = (closed ? a.valueEnd + 1 : a.valueEnd) - offset;
      text = quoted;
    }
  } else {
    offset = tagEnd;
    oldLength = 0;
    text = std::string(" ") + name + "=" + quoted;
  }
  const int d = static_cast<int>(text.size()) - oldLength;
  if (instruction) {
    ReplaceText(offset, oldLength, text, m_iPosParent);
    m_nNodeLength += d;
  } else {
    ReplaceText(offset, oldLength, text, pos);
    m_elems[pos].nStartTagLen += d;
  }
  return true;
}

bool CKTXMLDocument::RemoveAttribute(int pos, const char* name) {
  if (!name) return false;
  int start, limit;
  const bool instruction = pos && pos == m_iPos && m_nNodeType == MNT_PROCESSING_INSTRUCTION;
  if (instruction) {
    start = m_nNodeOffset;
    limit = TagLimit(start, m_nNodeLength);
  } else if (pos > 0 && pos < m_iPosFree && m_nNodeType == MNT_ELEMENT) {
    start = m_elems[pos].nStart;
    limit = TagLimit(start, m_elems[pos].nStartTagLen);
  } else {
    return false;
  }
  AttrSpan a;
  int tagEnd;
  if (!FindAttribute(start, limit, name, a, tagEnd)) return false;
  int from = a.nameStart;
  while (from > start && IsSpace(m_doc[from - 1])) --from;
  int to = a.valueEnd;
  if (a.quoted && to < limit) ++to;
  const int d = -(to - from);
  if (instruction) {
    ReplaceText(from, to - from, "", m_iPosParent);
    m_nNodeLength += d;
  } else {
    ReplaceText(from, to - from, "", pos);
    m_elems[pos].nStartTagLen += d;
  }
  return true;
}

bool CKTXMLDocument::AddElement(const char* name, const char* value, int flags) {
  if (!name || !*name) return false;
  const bool hasValue = value && *value;
  if ((flags & MNF_WITHNOEND) && hasValue) return false;
  std::string text;
  if (hasValue) {
    const std::string v = value;
    text = std::string("<") + name + ">" + ((flags & MNF_WITHCDATA) ? CdataText(v) : EscapeText(value, flags)) +
           "</" + name + ">";
  } else if (flags & MNF_WITHNOEND) {
    text = std::string("<") + name + ">";
  } else {
    text = std::string("<") + name + ((flags & MNF_WITHXHTMLSPACE) ? " />" : "/>");
  }
  CKTXMLDocument fragment(text.c_str());
  std::vector<ElemPos> records(fragment.m_elems.begin(), fragment.m_elems.begin() + fragment.m_iPosFree);
  int first = 0;
  return InsertAt(flags, fragment.m_doc, 0, records, first);
}

bool CKTXMLDocument::InsertSubDocument(const char* text, int flags) {
  CKTXMLDocument fragment(text ? text : "");
  const ElemPos& top = fragment.m_elems[0];
  const int firstTop = top.iElemChild;
  const bool clean = firstTop && !(top.nFlags & MNF_ILLFORMED);
  std::string bytes;
  std::vector<ElemPos> records(fragment.m_elems.begin(), fragment.m_elems.begin() + fragment.m_iPosFree);
  int first = 0;
  if (clean) {
    // The elements alone, without the text around them.
    const int lastTop = records[firstTop].iElemPrev;
    const int from = records[firstTop].nStart;
    const int to = records[lastTop].End();
    bytes = fragment.m_doc.substr(from, to - from);
    for (int i = 1; i < fragment.m_iPosFree; ++i) records[i].nStart -= from;
    const bool one = !records[firstTop].iElemNext;
    return InsertAt(flags, bytes, 0, records, first) && one;
  }
  InsertAt(flags | MNF_WITHNOLINES, fragment.m_doc, 0, records, first);
  return false;
}

bool CKTXMLDocument::InsertAt(int flags, const std::string& fragmentText, int, std::vector<ElemPos>& records,
                              int& firstNew) {
  if (m_elems.empty()) return false;
  int parent, after = 0, before = 0;
  int offset;
  bool afterNode = false;
  if (flags & MNF_CHILD) {
    if (!m_iPos || m_nNodeType != MNT_ELEMENT) return false;
    parent = m_iPos;
    if (flags & MNF_INSERT) before = m_iPosChild ? m_iPosChild : m_elems[parent].iElemChild;
    else after = m_iPosChild ? m_iPosChild : (m_elems[parent].iElemChild ? m_elems[m_elems[parent].iElemChild].iElemPrev : 0);
  } else {
    parent = m_iPosParent;
    if (flags & MNF_INSERT) {
      before = m_iPos ? m_iPos : m_elems[parent].iElemChild;
    } else if (m_nNodeType && m_nNodeType != MNT_ELEMENT) {
      afterNode = true;
      after = m_iPos;
    } else {
      after = m_iPos ? m_iPos : (m_elems[parent].iElemChild ? m_elems[m_elems[parent].iElemChild].iElemPrev : 0);
    }
  }
  ElemPos& p = m_elems[parent];
  const bool noLines = flags & MNF_WITHNOLINES;
  std::string text = fragmentText + (noLines ? "" : "\r\n");
  int base;  // where the fragment's first byte lands

  if (parent && p.nEndTagLen == 0) {
    // An empty element, or one without end tag, is rewritten around the new content.
    std::string startTag = m_doc.substr(p.nStart, p.nStartTagLen);
    if (startTag.size() >= 2 && startTag.compare(startTag.size() - 2, 2, "/>") == 0)
      startTag.erase(startTag.size() - 2, 1);
    const std::string name = ElementName(parent);
    const std::string lead = noLines ? "" : "\r\n";
    ReplaceText(p.nStart, p.nStartTagLen, startTag + lead + text + "</" + name + ">", parent);
    ElemPos& rewritten = m_elems[parent];
    base = rewritten.nStart + static_cast<int>(startTag.size() + lead.size());
    rewritten.nStartTagLen = static_cast<int>(startTag.size());
    rewritten.nEndTagLen = static_cast<int>(name.size()) + 3;
    rewritten.nFlags &= ~MNF_NONENDED;
    after = before = 0;
  } else {
    if (before) {
      offset = m_elems[before].nStart;
    } else if (afterNode) {
      offset = m_nNodeOffset + m_nNodeLength;
    } else if (after) {
      offset = m_elems[after].End();
    } else if (parent) {
      offset = (flags & MNF_INSERT) ? p.StartContent() : p.End() - p.nEndTagLen;
    } else {
      offset = (flags & MNF_INSERT) ? 0 : static_cast<int>(m_doc.size());
    }
    if (!noLines && !before) {
      size_t j = static_cast<size_t>(offset);
      while (j < m_doc.size() && IsSpace(m_doc[j])) ++j;
      if (j == m_doc.size() || m_doc[j] == '<') offset = static_cast<int>(j);
    }
    std::string lead;
    if (!noLines && parent && p.ContentLen() == 0) lead = "\r\n";
    ReplaceText(offset, 0, lead + text, parent);
    base = offset + static_cast<int>(lead.size());
  }

  // Copy the fragment's records in, remapped, and link its top-level elements under parent.
  std::vector<int> map(records.size(), 0);
  for (size_t i = 1; i < records.size(); ++i)
    if (!(records[i].nFlags & MNF_DELETED) && (records[i].nLength || records[i].nStartTagLen)) map[i] = NewPos();
  for (size_t i = 1; i < records.size(); ++i) {
    if (!map[i]) continue;
    ElemPos e = records[i];
    e.nStart += base;
    e.iElemParent = e.iElemParent ? map[e.iElemParent] : parent;
    e.iElemChild = e.iElemChild ? map[e.iElemChild] : 0;
    e.iElemNext = e.iElemNext ? map[e.iElemNext] : 0;
    e.iElemPrev = e.iElemPrev ? map[e.iElemPrev] : 0;
    e.nFlags &= ~MNF_ILLFORMED;
    m_elems[map[i]] = e;
  }
  std::vector<int> tops;
  for (int t = records[0].iElemChild; t; t = records[t].iElemNext) tops.push_back(map[t]);
  firstNew = tops.empty() ? 0 : tops.front();
  // Link each top element after `after` (or before `before`, or last).
  int prev = after;
  for (int t : tops) {
    ElemPos& e = m_elems[t];
    e.iElemParent = parent;
    e.nFlags &= ~MNF_FIRST;
    if (before) {
      const int b = before;
      const int first = m_elems[parent].iElemChild;
      if (first == b) {
        e.iElemPrev = m_elems[b].iElemPrev;  // the last child
        e.iElemNext = b;
        m_elems[b].iElemPrev = t;
        m_elems[b].nFlags &= ~MNF_FIRST;
        m_elems[parent].iElemChild = t;
        e.nFlags |= MNF_FIRST;
      } else {
        const int bp = m_elems[b].iElemPrev;
        m_elems[bp].iElemNext = t;
        e.iElemPrev = bp;
        e.iElemNext = b;
        m_elems[b].iElemPrev = t;
      }
    } else if (prev) {
      const int next = m_elems[prev].iElemNext;
      m_elems[prev].iElemNext = t;
      e.iElemPrev = prev;
      e.iElemNext = next;
      if (next) m_elems[next].iElemPrev = t;
      else m_elems[m_elems[parent].iElemChild].iElemPrev = t;
      prev = t;
    } else {
      // First child of a parent without children, or first at the front.
      const int first = m_elems[parent].iElemChild;
      if (!first) {
        m_elems[parent].iElemChild = t;
        e.iElemPrev = t;
        e.iElemNext = 0;
        e.nFlags |= MNF_FIRST;
      } else {
        e.iElemPrev = m_elems[first].iElemPrev;
        e.iElemNext = first;
        m_elems[first].iElemPrev = t;
        m_elems[first].nFlags &= ~MNF_FIRST;
        m_elems[parent].iElemChild = t;
        e.nFlags |= MNF_FIRST;
      }
      prev = t;
    }
  }
  if (!firstNew) return false;
  if (flags & MNF_CHILD) {
    m_iPosChild = firstNew;
  } else {
    SetPositions(parent, firstNew, 0);
  }
  return true;
}

bool CKTXMLDocument::RemoveElement() {
  if (!m_iPos || m_nNodeType != MNT_ELEMENT) return false;
  const int pos = m_iPos;
  ElemPos e = m_elems[pos];
  const int parent = e.iElemParent;
  // Unlink.
  const int first = m_elems[parent].iElemChild;
  int previous = 0;
  if (first == pos) {
    m_elems[parent].iElemChild = e.iElemNext;
    if (e.iElemNext) {
      m_elems[e.iElemNext].iElemPrev = e.iElemPrev == pos ? e.iElemNext : e.iElemPrev;
      m_elems[e.iElemNext].nFlags |= MNF_FIRST;
    }
  } else {
    previous = e.iElemPrev;
    m_elems[previous].iElemNext = e.iElemNext;
    if (e.iElemNext) m_elems[e.iElemNext].iElemPrev = previous;
    else m_elems[first].iElemPrev = previous;
  }
  int end = e.End();
  int j = end;
  while (j < static_cast<int>(m_doc.size()) && IsSpace(m_doc[j])) ++j;
  if (j == static_cast<int>(m_doc.size()) || m_doc[j] == '<') end = j;
  FreeSubtree(pos);
  for (auto it = m_saved.begin(); it != m_saved.end();)
    it = (m_elems[it->second.pos].nFlags & MNF_DELETED) ? m_saved.erase(it) : std::next(it);
  ReplaceText(e.nStart, end - e.nStart, "", parent);
  SetPositions(parent, previous, 0);
  return true;
}

// ---- files -----------------------------------------------------------------------------------

namespace {

std::string SystemMessage(int err) {
  std::string text = lvx::base::WinErrorMessage(lvx::base::WinErrorFromErrno(err));
  const auto cut = text.find_first_of("\r\n");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

}  // namespace

bool CKTXMLDocument::Load(const std::string& path) {
  // Only a regular file within the cap: a pipe nobody writes would hold the open for ever, a
  // device would never end.
  std::string bytes;
  switch (lvx::base::ReadRegularFile(path, kMaxFileBytes, bytes)) {
    case lvx::base::FileReadResult::kOk: break;
    case lvx::base::FileReadResult::kMissing: m_result = SystemMessage(ENOENT); return false;
    case lvx::base::FileReadResult::kNotRegular: m_result = SystemMessage(EACCES); return false;
    case lvx::base::FileReadResult::kTooLarge: m_result = SystemMessage(EFBIG); return false;
    case lvx::base::FileReadResult::kFailed: m_result = SystemMessage(errno ? errno : EIO); return false;
  }
  char message[200];
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    m_nDocFlags = (m_nDocFlags | MDF_UTF16LEFILE) & ~MDF_UTF8PREAMBLE;
    const size_t units = (bytes.size() - 2) / 2;
    m_doc = lvx::base::Utf16LeToUtf8(reinterpret_cast<const uint8_t*>(bytes.data() + 2), units);
    std::snprintf(message, sizeof message, "%s%zu wide chars to %zu bytes", "UTF-16LE BOM + ", units, m_doc.size());
  } else {
    const char* prefix = "";
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF) {
      m_nDocFlags = (m_nDocFlags | MDF_UTF8PREAMBLE) & ~MDF_UTF16LEFILE;
      bytes.erase(0, 3);
      prefix = "UTF-8 BOM + ";
    } else {
      m_nDocFlags &= ~(MDF_UTF8PREAMBLE | MDF_UTF16LEFILE);
    }
    std::snprintf(message, sizeof message, "%s%zu bytes", prefix, bytes.size());
    // The document text is UTF-8: a declared single-byte encoding is converted; an unknown one
    // keeps its bytes, which Save writes back unchanged; in a UTF-8 text every byte of a broken
    // sequence becomes "?".
    switch (DeclaredCharset(bytes)) {
      case Charset::kUtf8: bytes = QuestionMarksForBrokenUtf8(bytes); break;
      case Charset::kLatin1: {
        std::string utf8;
        for (char c : bytes) lvx::base::AppendUtf8(utf8, static_cast<unsigned char>(c));
        bytes.swap(utf8);
        break;
      }
      case Charset::kWindows1252: bytes = lvx::base::AnsiToUtf8(bytes, 1252); break;
      default: break;
    }
    m_doc.swap(bytes);
  }
  m_result = message;
  return Parse();
}

bool CKTXMLDocument::Save(const std::string& path) {
  lvx::base::AtomicFile file;
  if (int err = file.Open(path)) {
    m_result = SystemMessage(err);
    return false;
  }
  char message[200];
  int err = 0;
  if (m_nDocFlags & MDF_UTF16LEFILE) {
    const std::u16string wide = lvx::base::Utf8ToUtf16(m_doc);
    std::string out = "\xFF\xFE";
    out.reserve(2 + wide.size() * 2);
    for (char16_t u : wide) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
    err = file.Write(out.data(), out.size());
    std::snprintf(message, sizeof message, "%zu bytes to %s%zu wide chars", m_doc.size(), "UTF-16LE BOM + ",
                  wide.size());
  } else {
    const char* prefix = "";
    if (m_nDocFlags & MDF_UTF8PREAMBLE) {
      err = file.Write("\xEF\xBB\xBF", 3);
      prefix = "UTF-8 BOM + ";
    }
    std::string out;
    switch (DeclaredCharset(m_doc)) {
      case Charset::kLatin1: {
        size_t pos = 0;
        while (pos < m_doc.size()) {
          char32_t cp;
          lvx::base::DecodeUtf8(m_doc, pos, cp);
          out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        }
        break;
      }
      case Charset::kWindows1252: out = lvx::base::Utf8ToAnsi(m_doc, 1252); break;
      default: out = m_doc; break;
    }
    if (!err) err = file.Write(out.data(), out.size());
    std::snprintf(message, sizeof message, "%s%zu bytes", prefix, out.size());
  }
  if (!err) err = file.Commit();
  if (err) {
    m_result = SystemMessage(err);
    return false;
  }
  m_result = message;
  return true;
}

std::string GetXMLDeclaredEncoding(const char* text) {
  if (!text) return {};
  const char* lt = std::strchr(text, '<');
  if (!lt || lt[1] != '?') return {};
  const char* end = std::strstr(lt, "?>");
  if (!end) return {};
  CKTXMLDocument declaration(std::string(lt, end + 2).c_str());
  if (declaration.FindNode(CKTXMLDocument::MNT_PROCESSING_INSTRUCTION) != CKTXMLDocument::MNT_PROCESSING_INSTRUCTION)
    return {};
  return declaration.GetAttribute("encoding");
}
