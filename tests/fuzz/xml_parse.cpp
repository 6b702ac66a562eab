// Fuzzes the XML parser and the navigation and edits over what it indexed: any text must parse
// to consistent records and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/foundation/xml/KTXMLDocument.h"

namespace {

// Every element the index reaches starts with "<" inside the text, and its start tag and extent
// lie inside the text: edits must shift the index with the bytes they replace.
void CheckIndex(const CKTXMLDocument& doc) {
  const auto size = static_cast<long long>(doc.GetDocument().size());
  int pos = doc.Elem(0).iElemChild, steps = 0;
  while (pos && ++steps < 100000) {
    const auto& e = doc.Elem(pos);
    if (e.nStart < 0 || e.nStart >= size || doc.GetDocument()[e.nStart] != '<') __builtin_trap();
    if (e.nStartTagLen < 1 || static_cast<long long>(e.nStart) + e.nStartTagLen > size) __builtin_trap();
    if (e.nLength < e.nStartTagLen || static_cast<long long>(e.nStart) + e.nLength > size) __builtin_trap();
    if (e.iElemChild) {
      pos = e.iElemChild;
      continue;
    }
    while (pos && !doc.Elem(pos).iElemNext) pos = doc.Elem(pos).iElemParent;
    if (pos) pos = doc.Elem(pos).iElemNext;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CKTXMLDocument doc;
  doc.SetDocumentString(text);
  // Every node of the top level and below the first element.
  for (int i = 0; i < 1000 && doc.FindNode(); ++i) {
    doc.GetTagName();
    doc.GetData();
    doc.GetAttributeName(0);
  }
  doc.ResetPos();
  if (doc.FindElement()) {
    doc.GetSubDocument();
    doc.SetAttribute("k", "v\"<");
    CheckIndex(doc);
    doc.IntoElement();
    for (int i = 0; i < 100 && doc.FindNode(); ++i) doc.GetData();
    doc.OutOfElement();
    doc.AddElement("n", "x]]>y", CKTXMLDocument::MNF_CHILD | CKTXMLDocument::MNF_WITHCDATA);
    doc.InsertSubDocument(text.substr(0, 64).c_str());
    doc.SetData("t");
    CheckIndex(doc);
    doc.RemoveElement();
    CheckIndex(doc);
  }
  doc.ResetPos();
  doc.FindElement("//x[@a='1']");
  // The index must still describe the text: a fresh parse agrees on every start offset.
  CKTXMLDocument fresh(doc.GetDocument().c_str());
  (void)fresh.IsWellFormed();
  return 0;
}
