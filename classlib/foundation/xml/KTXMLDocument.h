#pragma once
// XML document kept as its own text plus an index of the elements (offsets, lengths, links).
// Text, comments, CDATA sections and processing instructions are not indexed; navigation scans
// them out of the text. Edits replace bytes of the text and shift the index; they never rebuild
// it. The text is UTF-8; files in other encodings are converted when loaded and saved.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CKTXMLDocument {
 public:
  // Node kinds reported by navigation.
  enum NodeKind : int {
    MNT_ELEMENT = 1,
    MNT_TEXT = 2,
    MNT_WHITESPACE = 4,
    MNT_CDATA_SECTION = 8,
    MNT_PROCESSING_INSTRUCTION = 16,
    MNT_COMMENT = 32,
    MNT_DOCUMENT_TYPE = 64,
    MNT_LONE_END_TAG = 128,
    MNT_NODE_ERROR = 0x8000,
  };
  // Insertion and value flags.
  enum Flags : int {
    MNF_WITHCDATA = 1,
    MNF_WITHNOLINES = 2,
    MNF_WITHXHTMLSPACE = 4,
    MNF_WITHREFS = 8,
    MNF_WITHNOEND = 0x10,
    MNF_ESCAPEQUOTES = 0x100,
    MNF_REPLACE = 0x1000,
    MNF_INSERT = 0x2000,
    MNF_CHILD = 0x4000,
  };
  // Document flags for files.
  enum DocFlags : int { MDF_UTF16LEFILE = 1, MDF_UTF8PREAMBLE = 4 };

  CKTXMLDocument();
  explicit CKTXMLDocument(const char* text);

  void SetDocument(const char* text);
  bool SetDocumentString(const std::string& text);
  const std::string& GetDocument() const { return m_doc; }
  const std::string& GetResult() const { return m_result; }
  bool Parse();
  bool IsWellFormed() const;

  // Navigation.
  bool IntoElement();
  bool OutOfElement();
  bool FindElement(const char* path = nullptr);
  bool FindChildElement(const char* path = nullptr);
  void ResetChildPosition() { m_iPosChild = 0; }
  void ResetPos();
  int FindNode(int kinds = 0);
  bool SavePosition(const char* name);
  bool RestorePosition(const char* name);

  // Reading.
  std::string GetTagName() const;
  std::string GetData(int pos) const;
  std::string GetData() const { return GetData(m_iPos); }
  std::string GetChildData() const { return GetData(m_iPosChild); }
  std::string GetAttribute(const char* name) const;
  std::string GetAttributeName(int n) const;
  std::string GetSubDocument(int pos) const;
  std::string GetSubDocument() const { return GetSubDocument(m_iPos); }

  // Changing.
  bool SetData(int pos, const char* value, int flags = 0);
  bool SetData(const char* value, int flags = 0) { return SetData(m_iPos, value, flags); }
  bool SetAttribute(int pos, const char* name, const char* value);
  bool SetAttribute(const char* name, const char* value) { return SetAttribute(m_iPos, name, value); }
  bool RemoveAttribute(int pos, const char* name);
  bool RemoveAttribute(const char* name) { return RemoveAttribute(m_iPos, name); }
  bool AddElement(const char* name, const char* value = nullptr, int flags = 0);
  bool InsertSubDocument(const char* text, int flags = 0);
  bool RemoveElement();

  // Files. Load reads only a regular file of at most kMaxFileBytes (positions are ints).
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} << 20;
  bool Load(const std::string& path);
  bool Save(const std::string& path);

  // Positions (record numbers; 0 = none).
  int GetParentPos() const { return m_iPosParent; }
  int GetPos() const { return m_iPos; }
  int GetChildPos() const { return m_iPosChild; }
  int GetNodeType() const { return m_nNodeType; }
  int GetDocFlags() const { return m_nDocFlags; }
  void SetDocFlags(int flags) { m_nDocFlags = flags; }

  // Character data escaping (flags MNF_ESCAPEQUOTES and MNF_WITHREFS) and unescaping.
  static std::string EscapeText(const char* text, int flags = 0);
  static std::string UnescapeText(const char* text, int length = -1);

  // Element record: full-width fields, so a tag of any length is indexed exactly.
  struct ElemPos {
    int nStart = 0;
    int nLength = 0;
    int nStartTagLen = 0;
    int nEndTagLen = 0;
    int nFlags = 0;
    int iElemParent = 0;
    int iElemChild = 0;
    int iElemNext = 0;
    int iElemPrev = 0;
    int StartContent() const { return nStart + nStartTagLen; }
    int ContentLen() const { return nLength - nStartTagLen - nEndTagLen; }
    int End() const { return nStart + nLength; }
  };
  enum ElemFlags : int { MNF_DELETED = 0x20000, MNF_FIRST = 0x80000, MNF_NONENDED = 0x100000, MNF_ILLFORMED = 0x800000 };
  const ElemPos& Elem(int pos) const { return m_elems[pos]; }

  // One node read by the scanner.
  struct NodePos {
    int nNodeType = 0;
    int nStart = 0;
    int nLength = 0;
    int nNodeFlags = 0;
    std::string text;  // element name, instruction target or message
  };
  struct TokenPos {
    explicit TokenPos(const std::string& doc) : doc(doc) {}
    const std::string& doc;
    int nL = 0;
    int nR = -1;
    int nNext = 0;
    int nTokenFlags = 0;
  };
  // Reads the node at the cursor; returns its kind, 0 for an end tag, -1 for unreadable markup,
  // -2 at the end of the text.
  static int ScanNode(TokenPos& token, NodePos& node);

 private:
  int NewPos();
  void FreeSubtree(int pos);
  int ParseElements(int iPosParent, TokenPos& token);
  void LinkLastChild(int parent, int pos);
  void CloseNotEnded(int pos);
  void SetResultOnce(const std::string& message);
  std::string ElementName(int pos) const;
  void ClearPositions();
  void SetPositions(int parent, int pos, int child);
  // Replaces text and shifts the index: elements starting at or after the end of the replaced
  // range move, and the lengths of ancestor and its ancestors change.
  void ReplaceText(int offset, int oldLength, const std::string& text, int ancestor);
  int FindByPath(int iPosParent, int iPos, const char* path) const;
  int FindNextSibling(int iPosParent, int iPos, const char* name) const;
  bool InsertAt(int flags, const std::string& text, int elemCount, std::vector<ElemPos>& newRecords,
                int& firstNew);
  struct AttrSpan {
    int nameStart = 0, nameEnd = 0, valueStart = 0, valueEnd = 0;
    bool quoted = false;
  };
  // One past the last byte of the attributes of the tag at start that is length bytes long.
  int TagLimit(int start, int length) const;
  std::vector<AttrSpan> Attributes(int start, int limit, int& tagEnd) const;
  bool FindAttribute(int start, int limit, const char* name, AttrSpan& found, int& tagEnd) const;
  int CurrentAttributeTagStart(int& limit) const;

  std::string m_doc;
  std::string m_result;
  int m_iPosParent = 0;
  int m_iPos = 0;
  int m_iPosChild = 0;
  int m_iPosFree = 1;
  int m_iPosDeleted = 0;
  int m_nNodeType = 0;
  int m_nNodeOffset = 0;
  int m_nNodeLength = 0;
  int m_nDocFlags = 0;
  struct SavedPos {
    int pos = 0;
    int how = 0;  // 0 parent, 1 element, 2 child
  };
  std::map<std::string, SavedPos> m_saved;
  std::vector<ElemPos> m_elems;
};

// The value of the "encoding" attribute of the text's XML declaration, empty when there is none.
std::string GetXMLDeclaredEncoding(const char* text);
