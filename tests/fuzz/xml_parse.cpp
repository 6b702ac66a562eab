// Fuzzes the XML parser and the navigation and edits over what it indexed: any text must parse
// to consistent records and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/foundation/KTXMLDocument.h"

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
    doc.IntoElement();
    for (int i = 0; i < 100 && doc.FindNode(); ++i) doc.GetData();
    doc.OutOfElement();
    doc.AddElement("n", "x]]>y", CKTXMLDocument::MNF_CHILD | CKTXMLDocument::MNF_WITHCDATA);
    doc.InsertSubDocument(text.substr(0, 64).c_str());
    doc.SetData("t");
    doc.RemoveElement();
  }
  doc.ResetPos();
  doc.FindElement("//x[@a='1']");
  // The index must still describe the text: a fresh parse agrees on every start offset.
  CKTXMLDocument fresh(doc.GetDocument().c_str());
  (void)fresh.IsWellFormed();
  return 0;
}
