/*
 * Turns XML text into a tree of elements that are only offsets and lengths into m_doc, linked by
 * indexes into m_elems. Setting a document stores the text and runs Parse, which resets the tree
 * and lets ParseElements pull nodes one at a time from ScanNode, opening, linking and closing
 * elements. Entry 0 is the holder above the top-level elements, so index 0 in a link also means
 * "none". Malformed input leaves a message in m_result, yet the tree is still built from what
 * could be read. Escaping and unescaping of character data work apart from this state.
 */
#include "classlib/foundation/xml/KTXMLDocument.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool EndsName(char c) { return IsSpace(c) || c == '/' || c == '>'; }
// The last test takes lower-case letters and the bytes of multi-byte UTF-8 characters. The
// parameter must be unsigned, since as a signed char those bytes would be negative and fail it.
bool StartsName(unsigned char c) { return (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c > 0x60; }

// The messages' texts: each "%s" and "%d" of the format takes the next of the pieces, in one
// pass over the format alone, so a name holding "%d" or "%s" is data and comes out as it is.
std::string Compose(std::string_view format, std::initializer_list<std::string> pieces) {
  std::string s;
  auto next = pieces.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // The letter does not choose the piece, only the order does. Once the pieces run out, further
    // placeholders are copied as they stand.
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        next != pieces.end()) {
      s += *next++;
      ++i;
    } else {
      s += format[i];
    }
  }
  return s;
}

std::string Format(std::string_view format, const std::string& a, int n) {
  return Compose(format, {a, std::to_string(n)});
}

std::string Format2(std::string_view format, const std::string& a, int n, const std::string& b, int m) {
  return Compose(format, {a, std::to_string(n), b, std::to_string(m)});
}

}  // namespace

CKTXMLDocument::CKTXMLDocument() { SetDocument(nullptr); }

CKTXMLDocument::CKTXMLDocument(const char* text) { SetDocument(text); }

// A null pointer counts as empty text, for which Parse still creates entry 0, so the other methods
// can read it.
void CKTXMLDocument::SetDocument(const char* text) {
  m_doc = text ? text : "";
  m_result.clear();
  Parse();
}

bool CKTXMLDocument::SetDocumentString(const std::string& text) {
  m_doc = text;
  m_result.clear();
  return Parse();
}

// Requires exactly one top-level element and no error flag on entry 0. m_result is not consulted,
// and text beside the root element does not count.
bool CKTXMLDocument::IsWellFormed() const {
  if (m_elems.empty()) return false;
  const ElemPos& root = m_elems[0];
  return !(root.nFlags & MNF_ILLFORMED) && root.iElemChild && !m_elems[root.iElemChild].iElemNext;
}

void CKTXMLDocument::ClearPositions() {
  m_iPosParent = m_iPos = m_iPosChild = 0;
  m_nNodeType = 0;
  m_nNodeOffset = m_nNodeLength = 0;
}

void CKTXMLDocument::SetPositions(int parent, int pos, int child) {
  m_iPosParent = parent;
  m_iPos = pos;
  m_iPosChild = child;
  m_nNodeOffset = m_nNodeLength = 0;
  m_nNodeType = pos ? MNT_ELEMENT : 0;
}

void CKTXMLDocument::ResetPos() { SetPositions(0, 0, 0); }

bool CKTXMLDocument::Parse() {
  // ParseElements clears m_result, so a message already there is kept here and put in front of the
  // new one at the end. The two setters clear it beforehand and so start without one.
  const std::string before = m_result;
  ClearPositions();
  m_saved.clear();
  // Entry 0 is taken by the holder, so handing out starts at 1.
  m_iPosFree = 1;
  m_iPosDeleted = 0;
  // A first guess at the number of elements, one per 64 bytes and 8 spare: 6400 bytes give 108
  // entries. NewPos grows the list when this is too few.
  m_elems.assign(m_doc.size() / 64 + 8, ElemPos());
  if (m_doc.empty()) {
    m_result = "Empty document";
  } else {
    TokenPos token(m_doc);
    const int first = ParseElements(0, token);
    m_elems[0].nLength = static_cast<int>(m_doc.size());
    // Either of these messages replaces the one ParseElements may have left.
    if (!first) m_result = "No root element";
    else if (m_elems[first].iElemNext) m_result = "Root element has sibling";
  }
  ClearPositions();
  if (!before.empty()) m_result = m_result.empty() ? before : before + ", " + m_result;
  return IsWellFormed();
}

// Hands out a cleared entry, taking deleted ones first; these are chained through iElemNext.
// Growing may move the whole vector, so no reference to an element may be held across this call.
int CKTXMLDocument::NewPos() {
  if (m_iPosDeleted) {
    const int pos = m_iPosDeleted;
    m_iPosDeleted = m_elems[pos].iElemNext;
    m_elems[pos] = ElemPos();
    return pos;
  }
  if (m_iPosFree >= static_cast<int>(m_elems.size())) {
    // Grow by half of what is in use.
    m_elems.resize(static_cast<size_t>(m_iPosFree) + m_iPosFree / 2 + 1);
  }
  m_elems[m_iPosFree] = ElemPos();
  return m_iPosFree++;
}

// Walks with its own stack, so deep nesting does not use up the call stack. It does not unlink pos
// from its parent or siblings, and it overwrites the iElemNext of pos, so a caller must deal with
// those links itself.
void CKTXMLDocument::FreeSubtree(int pos) {
  // Frees pos and its descendants onto the deleted list (last freed, first taken).
  std::vector<int> stack{pos};
  while (!stack.empty()) {
    const int p = stack.back();
    stack.pop_back();
    // The children are collected through their iElemNext links before any of them is freed,
    // because freeing reuses that link for the deleted list.
    for (int c = m_elems[p].iElemChild; c; c = m_elems[c].iElemNext) stack.push_back(c);
    m_elems[p].nFlags = MNF_DELETED;
    m_elems[p].iElemNext = m_iPosDeleted;
    m_iPosDeleted = p;
  }
}

// The iElemPrev of a first child points to the last child, so appending needs no walk. With
// children 3 and 5, adding 7 reads 5 from entry 3, links 5 to 7, and stores 7 in entry 3. A sole
// child points to itself.
void CKTXMLDocument::LinkLastChild(int parent, int pos) {
  ElemPos& e = m_elems[pos];
  e.iElemParent = parent;
  e.iElemNext = 0;
  const int first = m_elems[parent].iElemChild;
  if (!first) {
    m_elems[parent].iElemChild = pos;
    e.iElemPrev = pos;
    e.nFlags |= MNF_FIRST;
  } else {
    const int last = m_elems[first].iElemPrev;
    m_elems[last].iElemNext = pos;
    e.iElemPrev = last;
    m_elems[first].iElemPrev = pos;
  }
}

void CKTXMLDocument::CloseNotEnded(int pos) {
  // Ends at its start tag; its children become its following siblings. It is the last child of
  // its parent (everything after it was read into it).
  ElemPos& e = m_elems[pos];
  e.nEndTagLen = 0;
  e.nLength = e.nStartTagLen;
  e.nFlags |= MNF_NONENDED;
  const int first = e.iElemChild;
  if (!first) return;
  const int parent = e.iElemParent;
  // Must be read before the iElemPrev of first is overwritten below; it is the only direct way to
  // the last child.
  const int last = m_elems[first].iElemPrev;
  for (int c = first; c; c = m_elems[c].iElemNext) m_elems[c].iElemParent = parent;
  m_elems[first].nFlags &= ~MNF_FIRST;
  m_elems[first].iElemPrev = pos;
  // Overwrites the next link without keeping its old value, which holds only because pos is the
  // last child.
  m_elems[pos].iElemNext = first;
  m_elems[pos].iElemChild = 0;
  // The lifted children now end the parent's list, so the parent's first child, which may be pos
  // itself, has to point to the last of them.
  m_elems[m_elems[parent].iElemChild].iElemPrev = last;
}

// The earliest message of a pass over the text wins; later ones do not replace it.
void CKTXMLDocument::SetResultOnce(const std::string& message) {
  if (m_result.empty()) m_result = message;
}

// Reads the name from the text behind the "<", so it depends on nStart matching m_doc. The holder
// at index 0 has no name and gives an empty string, as does an index outside the list.
std::string CKTXMLDocument::ElementName(int pos) const {
  if (pos <= 0 || pos >= static_cast<int>(m_elems.size())) return {};
  const int start = m_elems[pos].nStart + 1;
  int end = start;
  const int size = static_cast<int>(m_doc.size());
  if (start < 1 || start > size) return {};
  while (end < size && !EndsName(m_doc[end])) ++end;
  return m_doc.substr(start, end - start);
}

// Builds the tree in one pass without recursion. The stack holds the elements still waiting for an
// end tag, and receiving is the innermost of them, or iPosParent when there is none. Returns the
// first element created, 0 when there is none. Node kinds without a branch below, such as text and
// comments, create no entry.
int CKTXMLDocument::ParseElements(int iPosParent, TokenPos& token) {
  struct Open {
    int pos;
    int nameStart;
    int nameLength;
  };
  std::vector<Open> open;
  open.reserve(6);
  int receiving = iPosParent;
  int firstCreated = 0;
  m_result.clear();
  NodePos node;
  for (;;) {
    const int kind = ScanNode(token, node);
    if (kind == MNT_ELEMENT) {
      const int pos = NewPos();
      if (!firstCreated) firstCreated = pos;
      LinkLastChild(receiving, pos);
      ElemPos& e = m_elems[pos];
      e.nStart = node.nStart;
      e.nStartTagLen = node.nLength;
      // ScanNode sets this bit for a tag such as "<a/>". The element is complete at once and is
      // not pushed, so the nodes that follow go to the same parent.
      if (node.nNodeFlags & 0x10000) {
        e.nEndTagLen = 0;
        e.nLength = node.nLength;
      } else {
        open.push_back({pos, node.nStart + 1, static_cast<int>(node.text.size())});
        receiving = pos;
      }
    } else if (kind == 0) {
      // Both ends are inclusive: "</ab>" at offset 0 has nL 2 and nR 3, so the length is 2.
      const int nameLength = token.nR - token.nL + 1;
      int found = -1;
      // Searches from the innermost open element outwards, so of two nested elements with the same
      // name the inner one is closed. Names are compared byte by byte, with regard to case.
      for (int i = static_cast<int>(open.size()) - 1; i >= 0; --i)
        if (open[i].nameLength == nameLength &&
            m_doc.compare(open[i].nameStart, nameLength, m_doc, token.nL, nameLength) == 0) {
          found = i;
          break;
        }
      const std::string name = m_doc.substr(token.nL, nameLength);
      if (found < 0) {
        m_elems[iPosParent].nFlags |= MNF_ILLFORMED;
        SetResultOnce(Format("No start tag for end tag '%s' at offset %d", name, node.nStart));
        // A stray end tag is dropped and the open elements stay open.
        continue;
      }
      if (found < static_cast<int>(open.size()) - 1) {
        const Open& inner = open.back();
        m_elems[iPosParent].nFlags |= MNF_ILLFORMED;
        SetResultOnce(Format2("End tag '%s' at offset %d does not match start tag '%s' at offset %d", name,
                              node.nStart + 1, m_doc.substr(inner.nameStart, inner.nameLength),
                              m_elems[inner.pos].nStart));
        // Closes from the inside out, so that lifted children move up one level at a time. In
        // "<a><b><c></a>", c is closed first, then b hands c to a, which ends up with the children
        // b and c.
        while (static_cast<int>(open.size()) - 1 > found) {
          CloseNotEnded(open.back().pos);
          open.pop_back();
        }
      }
      ElemPos& e = m_elems[open.back().pos];
      // The length runs from the start tag through the end tag: for "<a>x</a>" it is 4 + 4 - 0 =
      // 8.
      e.nLength = node.nStart + node.nLength - e.nStart;
      e.nEndTagLen = node.nLength;
      open.pop_back();
      receiving = open.empty() ? iPosParent : open.back().pos;
    } else if (kind == -1) {
      // Scanning goes on behind the unreadable stretch, so elements after it still enter the tree.
      m_elems[iPosParent].nFlags |= MNF_ILLFORMED;
      SetResultOnce(node.text);
    } else if (kind == -2) {
      if (!open.empty()) {
        const Open& inner = open.back();
        m_elems[iPosParent].nFlags |= MNF_ILLFORMED;
        // Only the innermost open element is named, although all of them are marked below.
        SetResultOnce(Format("Element '%s' at offset %d not ended", m_doc.substr(inner.nameStart, inner.nameLength),
                             m_elems[inner.pos].nStart));
        // At the end of the text the open elements keep their children.
        for (; !open.empty(); open.pop_back()) {
          ElemPos& e = m_elems[open.back().pos];
          e.nEndTagLen = 0;
          e.nLength = e.nStartTagLen;
          e.nFlags |= MNF_NONENDED;
        }
      }
      break;
    }
  }
  return firstCreated;
}

// Reads one node at token.nNext and moves nNext behind it. Returns the node type, 0 for an end
// tag, -1 for unreadable markup with the message in node.text, or -2 at the end of the text.
// Except at the end, nNext moves forward by at least one byte, which is what lets the loop in
// ParseElements finish.
int CKTXMLDocument::ScanNode(TokenPos& token, NodePos& node) {
  const std::string& d = token.doc;
  const int size = static_cast<int>(d.size());
  const int start = token.nNext;
  node.nStart = start;
  node.nNodeFlags = 0;
  node.text.clear();
  if (start >= size) {
    node.nLength = 0;
    node.nNodeType = 0;
    return -2;
  }
  const auto finish = [&](int end, int kind) {  // end: one past the node
    node.nLength = end - start;
    node.nNodeType = kind;
    token.nNext = end;
    return kind;
  };
  const auto unterminated = [&](const char* what) {
    // The rest of the text is used up as one node, so nothing behind an unterminated piece is
    // read.
    node.text = Format("%s at offset %d unterminated", what, start);
    return finish(size, -1);
  };
  // Unreadable markup ends at the next ">" outside quotes, or before the next "<".
  const auto unreadable = [&](int from, const char* what) {
    node.text = Format("Incorrect %s at offset %d", what, start);
    // A quote opens only as the first character other than white space after "=". An apostrophe
    // elsewhere therefore does not hide the ">" that ends the markup.
    bool afterEqual = false;
    char quote = 0;
    for (int k = from; k < size; ++k) {
      const char c = d[k];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '>') return finish(k + 1, -1);
      if (c == '<') return finish(k, -1);
      if (c == '=') {
        afterEqual = !afterEqual;
      } else if (afterEqual && !IsSpace(c)) {
        if (c == '"' || c == '\'') quote = c;
        afterEqual = false;
      }
    }
    return finish(size, -1);
  };
  // Finds ">" ending a marker: the characters before it complete the marker.
  const auto findMarker = [&](int from, const char* marker) {
    // For "-->" n is 2, so the two characters before a ">" are compared. They may overlap the
    // opening characters, but not the "<" itself: "<!-->" is a complete comment.
    const int n = static_cast<int>(std::strlen(marker)) - 1;  // characters before ">"
    for (int k = from; k < size; ++k)
      if (d[k] == '>' && k - n >= start + 1 && d.compare(k - n, n, marker, n) == 0) return k;
    return -1;
  };

  const char c = d[start];
  if (c != '<') {
    int k = start;
    bool text = !IsSpace(c);
    if (!text) {
      while (k < size && IsSpace(d[k])) ++k;
      // Leading white space belongs to the text that follows: "  ab<" gives one text node of four
      // bytes, while "  <" gives a white space node of two.
      if (k >= size || d[k] == '<') return finish(k, MNT_WHITESPACE);
      text = true;
    }
    // k is the character that made the node text; a later ">" ends the node, included.
    for (int j = k + 1; j < size; ++j) {
      if (d[j] == '<') return finish(j, MNT_TEXT);
      if (d[j] == '>') return finish(j + 1, MNT_TEXT);
    }
    return finish(size, MNT_TEXT);
  }

  if (start + 1 >= size) return unterminated("tag");
  const char c1 = d[start + 1];
  if (c1 == '!') {
    if (start + 2 >= size) return unterminated("tag");
    const char c2 = d[start + 2];
    if (c2 == '-') {
      if (start + 3 >= size) return unterminated("tag");
      if (d[start + 3] != '-') return unreadable(start + 3, "comment tag");
      const int k = findMarker(start + 4, "-->");
      return k < 0 ? unterminated("Comment") : finish(k + 1, MNT_COMMENT);
    }
    if (c2 == '[') {
      if (start + 3 >= size) return unterminated("tag");
      if (d[start + 3] != 'C') return unreadable(start + 3, "tag");
      // Only the end marker is looked for, so "<" and a lone ">" inside the section have no
      // effect.
      const int k = findMarker(start + 4, "]]>");
      return k < 0 ? unterminated("CDATA Section") : finish(k + 1, MNT_CDATA_SECTION);
    }
    if (c2 == 'D') {
      // Document type declaration: inner declarations, comments and instructions are skipped
      // whole; ">" outside quotes and inner markup ends it.
      char quote = 0;
      for (int k = start + 3; k < size; ++k) {
        const char ch = d[k];
        if (quote) {
          if (ch == quote) quote = 0;
          continue;
        }
        if (ch == '"' || ch == '\'') {
          quote = ch;
        } else if (ch == '>') {
          return finish(k + 1, MNT_DOCUMENT_TYPE);
        } else if (ch == '<') {
          int end = -1;
          // A comment is skipped by its own end marker, because an apostrophe in it would
          // otherwise open a quote and hide the end of the declaration.
          if (d.compare(k, 4, "<!--") == 0) {
            const auto e = d.find("-->", k + 4);
            // Points at the ">" of the marker: "-->" found at 20 gives 22, and the outer loop goes
            // on at 23.
            end = e == std::string::npos ? -1 : static_cast<int>(e) + 2;
          } else if (d.compare(k, 2, "<?") == 0) {
            const auto e = d.find("?>", k + 2);
            end = e == std::string::npos ? -1 : static_cast<int>(e) + 1;
          } else {
            char q = 0;
            for (int j = k + 1; j < size; ++j) {
              if (q) {
                if (d[j] == q) q = 0;
              } else if (d[j] == '"' || d[j] == '\'') {
                q = d[j];
              } else if (d[j] == '>') {
                end = j;
                break;
              }
            }
          }
          if (end < 0) return unterminated("Doctype");
          k = end;
        }
      }
      return unterminated("Doctype");
    }
    // Other declarations end at ">".
    const auto e = d.find('>', start + 2);
    if (e == std::string::npos) return unterminated("Doctype");
    // These letters begin ELEMENT, ENTITY, ATTLIST and NOTATION. Other declarations are errors but
    // end at the same ">", so reading resumes behind them.
    if (c2 != 'E' && c2 != 'A' && c2 != 'N') {
      node.text = Format("Incorrect %s at offset %d", "! tag", start);
      return finish(static_cast<int>(e) + 1, -1);
    }
    return finish(static_cast<int>(e) + 1, MNT_DOCUMENT_TYPE);
  }
  if (c1 == '/') {
    int k = start + 2;
    while (k < size && !EndsName(d[k])) ++k;
    // The name is passed on through the token, not node.text. Whatever stands between the name and
    // ">" is ignored.
    token.nL = start + 2;
    token.nR = k - 1;
    const auto e = d.find('>', start + 2);
    if (e == std::string::npos) return unterminated("Element end tag");
    return finish(static_cast<int>(e) + 1, 0);
  }
  if (c1 == '?') {
    int k = start + 2;
    while (k < size && !EndsName(d[k]) && d[k] != '?') ++k;
    // The target name alone: "<?go now?>" gives "go". If the end marker is missing, the error
    // message replaces it.
    node.text = d.substr(start + 2, k - start - 2);
    const int e = findMarker(start + 2, "?>");
    return e < 0 ? unterminated("Processing instruction") : finish(e + 1, MNT_PROCESSING_INSTRUCTION);
  }
  if (!StartsName(static_cast<unsigned char>(c1))) return unreadable(start + 1, "tag name character");

  // Element start tag.
  int nameEnd = start + 1;
  while (nameEnd < size && !EndsName(d[nameEnd])) ++nameEnd;
  // ParseElements takes the length of the name from this text when it matches end tags, so it must
  // hold exactly the bytes of the name.
  node.text = d.substr(start + 1, nameEnd - start - 1);
  bool afterEqual = false;
  char quote = 0;
  for (int k = nameEnd; k < size; ++k) {
    const char ch = d[k];
    if (quote) {
      if (ch == quote) quote = 0;
      continue;
    }
    if (ch == '>') {
      // The slash counts only directly after the name, after white space or after a quote. "<a/>"
      // and "<a b="c"/>" are complete, whereas in "<a b=c/>" the slash belongs to the unquoted
      // value and the element stays open.
      if (d[k - 1] == '/' && (k - 1 == nameEnd || IsSpace(d[k - 2]) || d[k - 2] == '"' || d[k - 2] == '\''))
        node.nNodeFlags |= 0x10000;
      return finish(k + 1, MNT_ELEMENT);
    }
    if (ch == '=') {
      afterEqual = !afterEqual;
    } else if (afterEqual && !IsSpace(ch)) {
      if (ch == '"' || ch == '\'') quote = ch;
      afterEqual = false;
    }
  }
  return unterminated("Element tag");
}

std::string CKTXMLDocument::EscapeText(const char* text, int flags) {
  std::string out;
  if (!text) return out;
  const auto isRefStart = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' || c == ':' || c == '_' || c >= 0x80;
  };
  const auto isRefChar = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == ':' || c == '_' || c >= 0x80;
  };
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += (flags & MNF_ESCAPEQUOTES) ? "&apos;" : "'"; break;
      case '"': out += (flags & MNF_ESCAPEQUOTES) ? "&quot;" : "\""; break;
      case '&': {
        // With this flag a reference already in the text is copied unchanged: "&lt;" stays, while
        // "a & b" still becomes "a &amp; b". Without it every "&" is escaped.
        if ((flags & MNF_WITHREFS) && isRefStart(static_cast<unsigned char>(p[1]))) {
          const char* q = p + 2;
          while (isRefChar(static_cast<unsigned char>(*q))) ++q;
          // The terminating zero is no reference character, so the scan above stops at the end of
          // the text at the latest. Without a ";" the "&" is escaped like a plain one.
          if (*q == ';') {
            out.append(p, q + 1);
            p = q;
            break;
          }
        }
        out += "&amp;";
        break;
      }
      default: out += *p;
    }
  }
  return out;
}

// A negative length means that text ends at its terminating zero. The result is not scanned again,
// so "&amp;lt;" becomes "&lt;" and not "<".
std::string CKTXMLDocument::UnescapeText(const char* text, int length) {
  std::string out;
  if (!text) return out;
  const int n = length < 0 ? static_cast<int>(std::strlen(text)) : length;
  static const struct {
    const char* entity;
    char c;
  } kEntities[] = {{"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
  // Enough for the whole result, since a reference is longer than what replaces it.
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    bool done = false;
    for (const auto& e : kEntities) {
      const int len = static_cast<int>(std::strlen(e.entity));
      // The length is checked first, so a reference cut off by the given length is not recognised
      // even if the buffer goes on.
      if (i + len <= n && std::strncmp(text + i, e.entity, len) == 0) {
        out += e.c;
        i += len - 1;
        done = true;
        break;
      }
    }
    if (done) continue;
    if (i + 1 < n && text[i + 1] == '#') {
      int j = i + 2;
      const bool hex = j < n && text[j] == 'x';
      if (hex) ++j;
      const int digitsStart = j;
      long value = 0;
      while (j < n && j - digitsStart < 8) {
        const char c = text[j];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * (hex ? 16 : 10) + digit;
        ++j;
      }
      // ";" must come within 7 characters after "#" or "x".
      if (j < n && text[j] == ';' && j - (digitsStart - 1) <= 7 && value >= 1 && value <= 255) {
        // Values 128-255 are the characters of the same code point, in UTF-8.
        if (value < 0x80) {
          out += static_cast<char>(value);
        } else {
          // Two bytes carry the upper bits and the lower six: 233 is 0xE9, which gives 0xC3 and
          // 0xA9.
          out += static_cast<char>(0xC0 | (value >> 6));
          out += static_cast<char>(0x80 | (value & 0x3F));
        }
        i = j;
        continue;
      }
    }
    // Reached for a bare "&", an unknown name or a number outside 1 to 255. Only the "&" is
    // written here and the following characters are copied by later rounds, so "&#8364;" comes out
    // as it was.
    out += '&';
  }
  return out;
}
