// XML document: parse messages with offsets, records, navigation by paths, editing with the
// index kept in step, and files in their encodings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "classlib/foundation/xml/KTXMLDocument.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Doc = CKTXMLDocument;

// Checks that every live record agrees with what a fresh parse of the text gives.
void ExpectIndexMatchesText(const Doc& doc) {
  // The copy is built from c_str(), so the fresh parse reads up to the first zero byte; the texts
  // checked this way hold none. Starts and lengths are compared, while flags and parent links are
  // not.
  Doc fresh(doc.GetDocument().c_str());
  std::vector<std::pair<int, int>> a, b;
  // Record 0 stands above the top-level elements and is not listed itself. The inner loop follows
  // one chain of siblings until index 0 ends it, and the stack keeps the first child of every
  // element passed, so the whole tree is visited without recursion.
  const auto walk = [](const Doc& d, std::vector<std::pair<int, int>>& out) {
    std::vector<int> stack{d.Elem(0).iElemChild};
    while (!stack.empty()) {
      int pos = stack.back();
      stack.pop_back();
      for (; pos; pos = d.Elem(pos).iElemNext) {
        out.push_back({d.Elem(pos).nStart, d.Elem(pos).nLength});
        if (d.Elem(pos).iElemChild) stack.push_back(d.Elem(pos).iElemChild);
      }
    }
    // Sorting makes the comparison independent of the order in which the stack hands out the
    // levels.
    std::sort(out.begin(), out.end());
  };
  walk(doc, a);
  walk(fresh, b);
  EXPECT_EQ(a, b) << doc.GetDocument();
}

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(XMLParse, MessagesAndWellFormedness) {
  struct Case {
    const char* text;
    const char* result;
    bool wellFormed;
  };
  // Offsets count from zero, but not every message points at the "<". In the third-level mismatch
  // of a and b the end tag begins at 6 and the message says 7, the place of its slash, while the
  // message about a missing start tag gives the "<" itself. An unterminated tag is reported as
  // such inside a root; when it is the root's own start tag, the result is "No root element".
  const Case cases[] = {
      {"", "Empty document", false},
      {"<?xml version=\"1.0\"?>", "No root element", false},
      {"<a/><b/>", "Root element has sibling", false},
      {"<a><b></a>", "End tag 'a' at offset 7 does not match start tag 'b' at offset 3", false},
      {"<a></b></a>", "No start tag for end tag 'b' at offset 3", false},
      {"<a><b>", "Element 'b' at offset 3 not ended", false},
      // Names are data, never a format.
      {"<a%d><b%s></a%d>", "End tag 'a%d' at offset 11 does not match start tag 'b%s' at offset 5", false},
      {"<a></b%d%s></a>", "No start tag for end tag 'b%d%s' at offset 3", false},
      {"<a><b%s%d>", "Element 'b%s%d' at offset 3 not ended", false},
      {"<a><!-- x", "Comment at offset 3 unterminated", false},
      {"<a><1/></a>", "Incorrect tag name character at offset 3", false},
      {"<a><![CDATA[x", "CDATA Section at offset 3 unterminated", false},
      {"<a><?pi x", "Processing instruction at offset 3 unterminated", false},
      {"<r><a x='1'", "Element tag at offset 3 unterminated", false},
      {"<a x='1'", "No root element", false},
      {"<a></a", "Element end tag at offset 3 unterminated", false},
      {"<a><!-x--></a>", "Incorrect comment tag at offset 3", false},
      {"<a x='>'/>", "", true},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE r [ <!ENTITY e \"a>b\"> <!-- c > d --> ]>\n<r>t</r>\n", "", true},
      {"text before <r/> after", "", true},
  };
  for (const Case& c : cases) {
    Doc doc(c.text);
    EXPECT_EQ(doc.GetResult(), c.result) << c.text;
    // Both values are checked because an empty result goes with a well-formed text here, and text
    // before or after the root does not spoil that.
    EXPECT_EQ(doc.IsWellFormed(), c.wellFormed) << c.text;
  }
}

TEST(XMLParse, Records) {
  Doc mismatch("<a><b></a>");
  // Index 0 means "no element", so the link is asserted before it is used to read a record;
  // otherwise record 0 would be examined by mistake.
  const int a = mismatch.Elem(0).iElemChild;
  ASSERT_NE(a, 0);
  EXPECT_EQ(mismatch.Elem(a).nLength, 10);  // a is complete
  const int b = mismatch.Elem(a).iElemChild;
  ASSERT_NE(b, 0);
  EXPECT_TRUE(mismatch.Elem(b).nFlags & Doc::MNF_NONENDED);
  // An element without an end tag covers its start tag alone, 3 characters here, while its parent
  // a spans all 10 and is properly closed.
  EXPECT_EQ(mismatch.Elem(b).nLength, 3);

  Doc open("<a><b>");
  const int oa = open.Elem(0).iElemChild;
  // Here the text ends with both elements open, so the flag must be on the outer one too, unlike
  // the case above where only b lacks its end.
  EXPECT_TRUE(open.Elem(oa).nFlags & Doc::MNF_NONENDED);
  const int ob = open.Elem(oa).iElemChild;
  ASSERT_NE(ob, 0);
  EXPECT_TRUE(open.Elem(ob).nFlags & Doc::MNF_NONENDED);

  Doc empty("<a b=c/>");  // the "/" belongs to the unquoted value: not an empty element
  EXPECT_TRUE(empty.Elem(empty.Elem(0).iElemChild).nFlags & Doc::MNF_NONENDED);
  Doc quoted("<a x='>'/>");
  // The ">" inside the quotes does not end the tag: the length is 10, the whole text, not the 7
  // characters up to that first ">".
  EXPECT_EQ(quoted.Elem(quoted.Elem(0).iElemChild).nLength, 10);

  // A start tag far over a megabyte is indexed exactly.
  const std::string big(3 << 20, 'v');
  Doc longTag(("<a x=\"" + big + "\"><b/></a>").c_str());
  ASSERT_TRUE(longTag.IsWellFormed());
  const int la = longTag.Elem(0).iElemChild;
  // Around the value stand 6 characters before it (the tag name, the space, x, the equals sign and
  // the opening quote) and 2 after it, the closing quote and ">". The length is therefore 3145728
  // + 8 = 3145736.
  EXPECT_EQ(longTag.Elem(la).nStartTagLen, static_cast<int>(big.size()) + 8);
  ASSERT_TRUE(longTag.FindElement("a"));
  ASSERT_TRUE(longTag.FindChildElement("b"));
  // Finding the child b leaves a as the current element, so the attribute is still read from a.
  EXPECT_EQ(longTag.GetAttribute("x").size(), big.size());
}

TEST(XMLParse, DoctypeNodeAndEscapes) {
  Doc doc("<!DOCTYPE r [ <!ENTITY e \"x\"> <!-- c --> ]><r/>");
  // The ">" that closes the entity and the one that closes the comment both lie inside the
  // brackets and must not end the DOCTYPE. Its node takes the declared root name as its tag name.
  EXPECT_EQ(doc.FindNode(Doc::MNT_DOCUMENT_TYPE), Doc::MNT_DOCUMENT_TYPE);
  EXPECT_EQ(doc.GetTagName(), "r");
  // Decimal 65 gives A and hexadecimal 42 gives B. A name that is not known stays as written, so
  // no input is lost.
  EXPECT_EQ(Doc::UnescapeText("&#65;&#x42;&lt;&unknown;"), "AB<&unknown;");
  // References that are not converted come back unchanged: a code point such as 9731, a number
  // with too many digits, zero and an empty number. Code point 233 below is converted, and becomes
  // two UTF-8 bytes.
  EXPECT_EQ(Doc::UnescapeText("&#9731;&#12345678;&#0;&#;"), "&#9731;&#12345678;&#0;&#;");
  EXPECT_EQ(Doc::UnescapeText("&#233;"), "\xC3\xA9");
  EXPECT_EQ(Doc::EscapeText("a<b & c"), "a&lt;b &amp; c");
  // With this flag a reference already in the text is kept, and only the bare "&" is escaped, so
  // "&amp;" does not turn into "&amp;amp;".
  EXPECT_EQ(Doc::EscapeText("&amp; & x", Doc::MNF_WITHREFS), "&amp; &amp; x");
  EXPECT_EQ(Doc::EscapeText("'\"", Doc::MNF_ESCAPEQUOTES), "&apos;&quot;");
}

TEST(XMLNavigate, Paths) {
  Doc doc("<a><b/><b x='1'/><c/></a>");
  ASSERT_TRUE(doc.FindElement("a"));
  ASSERT_TRUE(doc.IntoElement());
  // The number in brackets counts from 1 among the elements named b, so this is the one with the
  // attribute. Its position is kept to prove that the attribute test below reaches the same
  // record.
  ASSERT_TRUE(doc.FindElement("b[2]"));
  const int second = doc.GetPos();
  doc.ResetPos();
  doc.FindElement("a");
  doc.IntoElement();
  ASSERT_TRUE(doc.FindElement("b[@x='1']"));
  EXPECT_EQ(doc.GetPos(), second);
  doc.ResetPos();
  doc.FindElement("a");
  doc.IntoElement();
  // There are only two b elements, so the search for a third fails. The parent, current and child
  // positions must then be exactly what they were, which lets a caller try a path without saving
  // its place first.
  const int parent = doc.GetParentPos(), pos = doc.GetPos(), child = doc.GetChildPos();
  EXPECT_FALSE(doc.FindElement("b[3]"));
  EXPECT_EQ(std::make_tuple(doc.GetParentPos(), doc.GetPos(), doc.GetChildPos()), std::make_tuple(parent, pos, child));
  // A leading slash starts at the root whatever the current position is, here from inside a. A
  // double slash finds the element at a deeper level, and a name in brackets asks for a child of
  // that name.
  EXPECT_TRUE(doc.FindElement("/a/c"));
  EXPECT_EQ(doc.GetTagName(), "c");
  doc.ResetPos();
  EXPECT_TRUE(doc.FindElement("//c"));
  EXPECT_EQ(doc.GetTagName(), "c");
  doc.ResetPos();
  EXPECT_TRUE(doc.FindElement("a[c]"));
  // The failed search must not use up a child: the next two calls still find the first and then
  // the second b. Each successful call continues behind the child found before it.
  EXPECT_FALSE(doc.FindChildElement("B"));  // names are case-sensitive
  EXPECT_TRUE(doc.FindChildElement("b"));
  EXPECT_TRUE(doc.FindChildElement("b"));
  EXPECT_EQ(doc.GetChildPos(), second);
  doc.ResetChildPosition();
  EXPECT_TRUE(doc.FindChildElement("c"));
}

TEST(XMLNavigate, NodesAndSavedPositions) {
  Doc doc("<r><!--note--><x>1 &amp; 2</x>tail<![CDATA[<raw>]]></r>");
  ASSERT_TRUE(doc.FindElement("r"));
  ASSERT_TRUE(doc.IntoElement());
  // Called without a type, FindNode steps through the nodes in document order and returns the type
  // of each, then 0 when none is left. References are resolved in element and text data, but CDATA
  // content is returned as it stands.
  EXPECT_EQ(doc.FindNode(), Doc::MNT_COMMENT);
  EXPECT_EQ(doc.GetData(doc.GetPos() ? doc.GetPos() : 0), "");
  EXPECT_EQ(doc.GetTagName(), "#comment");
  EXPECT_EQ(doc.FindNode(), Doc::MNT_ELEMENT);
  EXPECT_EQ(doc.GetData(), "1 & 2");
  EXPECT_EQ(doc.FindNode(), Doc::MNT_TEXT);
  EXPECT_EQ(doc.GetData(), "tail");
  EXPECT_EQ(doc.FindNode(), Doc::MNT_CDATA_SECTION);
  EXPECT_EQ(doc.GetData(), "<raw>");
  EXPECT_EQ(doc.FindNode(), 0);

  Doc mixed("<m>a<!--c--> &lt;b<![CDATA[c]]></m>");
  mixed.FindElement("m");
  // The data of an element joins its text and CDATA parts and leaves comments out: "a", then " <b"
  // from the text behind the comment, then "c".
  EXPECT_EQ(mixed.GetData(), "a <bc");

  doc.ResetPos();
  doc.FindElement("r");
  doc.FindChildElement("x");
  // A saved position includes the child as well as the current element, since x is only the child
  // of r here and is read back through GetChildPos after restoring.
  EXPECT_TRUE(doc.SavePosition("here"));
  doc.ResetPos();
  EXPECT_TRUE(doc.RestorePosition("here"));
  EXPECT_EQ(doc.GetData(doc.GetChildPos()), "1 & 2");
  EXPECT_FALSE(doc.RestorePosition("never"));
  // Parsing builds the records anew, and the names saved before it are forgotten instead of
  // leading to records of the earlier parse.
  doc.Parse();
  EXPECT_FALSE(doc.RestorePosition("here"));
}

TEST(XMLEdit, AddElement) {
  Doc doc("<a><b/><b x='1'/><c/></a>");
  doc.FindElement("a");
  doc.IntoElement();
  doc.FindElement("c");
  // By default the new element goes behind the current one, followed by a line end, and becomes
  // the current element.
  ASSERT_TRUE(doc.AddElement("d"));
  EXPECT_EQ(doc.GetDocument(), "<a><b/><b x='1'/><c/><d/>\r\n</a>");
  EXPECT_EQ(doc.GetTagName(), "d");
  ExpectIndexMatchesText(doc);

  Doc child("<a><c/></a>");
  child.FindElement("a");
  child.IntoElement();
  child.FindElement("c");
  // An empty element has no room for a child, so c is first opened into a start and an end tag.
  // Its own start stays put, but its length and the end of a move, which the index check below
  // covers.
  ASSERT_TRUE(child.AddElement("x", nullptr, Doc::MNF_CHILD));
  EXPECT_EQ(child.GetDocument(), "<a><c>\r\n<x/>\r\n</c></a>");
  EXPECT_EQ(child.GetData(child.GetChildPos()), "");
  ExpectIndexMatchesText(child);

  Doc before("<a><b/></a>");
  before.FindElement("a");
  before.IntoElement();
  before.FindElement("b");
  // The insert flag places z in front of b, the value is escaped, and no line ends are written.
  ASSERT_TRUE(before.AddElement("z", "1 < 2", Doc::MNF_INSERT | Doc::MNF_WITHNOLINES));
  EXPECT_EQ(before.GetDocument(), "<a><z>1 &lt; 2</z><b/></a>");
  ExpectIndexMatchesText(before);
  // A value needs an end tag to close it, so asking for both is refused. The next call shows that
  // nothing was changed and that z is still current, since n lands right behind it.
  EXPECT_FALSE(before.AddElement("n", "v", Doc::MNF_WITHNOEND));
  ASSERT_TRUE(before.AddElement("n", nullptr, Doc::MNF_WITHNOEND | Doc::MNF_WITHNOLINES));
  EXPECT_EQ(before.GetDocument(), "<a><z>1 &lt; 2</z><n><b/></a>");
}

TEST(XMLEdit, SetDataAndAttributes) {
  Doc doc("<r><n/><p><q/></p><s>old</s></r>");
  doc.FindElement("r");
  doc.IntoElement();
  doc.FindElement("n");
  ASSERT_TRUE(doc.SetData("1 < 2"));
  EXPECT_EQ(doc.GetDocument(), "<r><n>1 &lt; 2</n><p><q/></p><s>old</s></r>");
  // A CDATA section cannot contain "]]>", so the value is cut inside that sequence: "a]]" goes
  // into one section and ">b" into the next. GetData joins the two and returns the value
  // unchanged.
  ASSERT_TRUE(doc.SetData("a]]>b", Doc::MNF_WITHCDATA));
  EXPECT_EQ(doc.GetDocument(), "<r><n><![CDATA[a]]]]><![CDATA[>b]]></n><p><q/></p><s>old</s></r>");
  EXPECT_EQ(doc.GetData(), "a]]>b");
  doc.FindElement("p");
  // p holds a child element, which plain data would wipe out, so the call is refused.
  EXPECT_FALSE(doc.SetData("x"));
  doc.FindElement("s");
  ASSERT_TRUE(doc.SetData("new"));
  ExpectIndexMatchesText(doc);

  Doc attr("<e/>");
  attr.FindElement("e");
  ASSERT_TRUE(attr.SetAttribute("a", "say \"hi\""));
  EXPECT_EQ(attr.GetDocument(), "<e a=\"say &quot;hi&quot;\"/>");
  // An attribute that exists is replaced where it stands; a second one of the same name is not
  // added.
  ASSERT_TRUE(attr.SetAttribute("a", "v2"));
  EXPECT_EQ(attr.GetDocument(), "<e a=\"v2\"/>");
  EXPECT_EQ(attr.GetAttribute("a"), "v2");
  ASSERT_TRUE(attr.SetAttribute("b", "3"));
  // Attribute numbers count from zero, and an empty name marks the end of the list.
  EXPECT_EQ(attr.GetAttributeName(1), "b");
  EXPECT_EQ(attr.GetAttributeName(2), "");
  // The space that separated the attribute goes with it, so a single space is left before b.
  ASSERT_TRUE(attr.RemoveAttribute("a"));
  EXPECT_EQ(attr.GetDocument(), "<e b=\"3\"/>");
  EXPECT_FALSE(attr.RemoveAttribute("zz"));
  ExpectIndexMatchesText(attr);

  Doc bare("<e flag><f/></e>");
  bare.FindElement("e");
  // An attribute without a value reads as its own name. Setting it writes the equals sign and
  // quotes, which makes the tag 5 characters longer, so the record of f must move from 8 to 13.
  EXPECT_EQ(bare.GetAttribute("flag"), "flag");
  ASSERT_TRUE(bare.SetAttribute("flag", "on"));
  EXPECT_EQ(bare.GetDocument(), "<e flag=\"on\"><f/></e>");
  ExpectIndexMatchesText(bare);
}

// The parser ends a start tag at ">" outside the quotes it sees; attribute reading and editing
// stay inside that tag even where they see a quote left open, so an edit never swallows the
// markup after the tag and the index keeps describing the text.
TEST(XMLEdit, AttributesStayInsideTheirTag) {
  Doc doc("<r a=b=\"c d=\"e><c/></r>");
  ASSERT_TRUE(doc.FindElement("r"));
  // The unquoted value of a runs to the space and takes the first quote with it. The quote behind
  // d is then never closed, and its value stops at the end of the tag as the parser found it: "e".
  EXPECT_EQ(doc.GetAttribute("d"), "e");
  EXPECT_TRUE(doc.FindElement("/r[@d='e']"));
  ASSERT_TRUE(doc.SetAttribute("d", "v"));
  EXPECT_EQ(doc.GetDocument(), "<r a=b=\"c d=\"v\"><c/></r>");
  ASSERT_TRUE(doc.FindChildElement("c"));
  EXPECT_EQ(doc.GetTagName(), "r");

  // The fuzzer's find: an 89-byte text whose first element is not ended and keeps a child beyond
  // its start tag. Its edits once moved that child past the end of the text, and a path lookup
  // then threw out of the name reader.
  static const char kFound[] =
      "\x3e\x9d\x3e\x30\x3c\x2f\xe1\x3e\x3c\x3c\x72\x20\x61\x3d\x3c\x21\x3d\x22\x6b\x3d\x4e\xf3\x20\x6b"
      "\x3d\x22\x6b\x3d\x54\x63\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x41\x3e\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\x20\x2f\x3e\x3c\x3c\x62\x5f\x00\x00\x3e";
  // The text contains zero bytes near its end, so its length is given explicitly; minus 1 drops
  // the terminator of the literal. SetDocumentString then takes the string with its full length.
  const std::string text(kFound, sizeof kFound - 1);
  ASSERT_EQ(text.size(), 89u);
  Doc found;
  found.SetDocumentString(text);
  ASSERT_TRUE(found.FindElement());
  ASSERT_TRUE(found.SetAttribute("k", "v\"<"));
  ASSERT_TRUE(found.AddElement("n", "x]]>y", Doc::MNF_CHILD | Doc::MNF_WITHCDATA));
  // The results of these three edits are not checked, as refusing such input is as good as
  // accepting it. What counts is that the records left behind still lie inside the text.
  found.InsertSubDocument(text.substr(0, 64).c_str());
  found.SetData("t");
  found.RemoveElement();
  const auto size = static_cast<int>(found.GetDocument().size());
  // Two levels are enough for the case described above: a child whose start was not moved along
  // with the text shows up as a start past the end, or on a character other than "<".
  for (int pos = found.Elem(0).iElemChild; pos; pos = found.Elem(pos).iElemNext) {
    EXPECT_LT(found.Elem(pos).nStart, size);
    for (int c = found.Elem(pos).iElemChild; c; c = found.Elem(c).iElemNext) {
      EXPECT_LT(found.Elem(c).nStart, size);
      EXPECT_EQ(found.GetDocument()[static_cast<size_t>(found.Elem(c).nStart)], '<');
    }
  }
  found.ResetPos();
  EXPECT_FALSE(found.FindElement("//x[@a='1']"));
}

TEST(XMLEdit, RemoveAndInsert) {
  Doc doc("<a>\r\n<b/>\r\n<c/>\r\n<d/>\r\n</a>");
  doc.FindElement("a");
  doc.IntoElement();
  doc.FindElement("b");
  ASSERT_TRUE(doc.RemoveElement());
  // The first element has no sibling before it, so removing it leaves no current element. Removing
  // d further down makes its previous sibling c current. The line end behind a removed element
  // goes with it.
  EXPECT_EQ(doc.GetPos(), 0);
  EXPECT_EQ(doc.GetDocument(), "<a>\r\n<c/>\r\n<d/>\r\n</a>");
  doc.FindElement("d");
  ASSERT_TRUE(doc.RemoveElement());
  EXPECT_EQ(doc.GetTagName(), "c");
  ExpectIndexMatchesText(doc);
  // Freed records are taken again.
  ASSERT_TRUE(doc.InsertSubDocument("junk <n k='v'><m/></n> junk"));
  // Only the element is taken from the inserted text; the words around it are dropped.
  EXPECT_EQ(doc.GetDocument(), "<a>\r\n<c/>\r\n<n k='v'><m/></n>\r\n</a>");
  EXPECT_EQ(doc.GetTagName(), "n");
  ExpectIndexMatchesText(doc);
  EXPECT_FALSE(doc.InsertSubDocument("<x/><y/>"));
  ExpectIndexMatchesText(doc);
  EXPECT_FALSE(doc.InsertSubDocument("no element"));
  // A false return does not mean an unchanged document: text without an element is refused as a
  // subdocument, yet it is found in the document afterwards.
  EXPECT_NE(doc.GetDocument().find("no element"), std::string::npos);

  Doc sub("<a><b>t</b> text<c/>\n</a>");
  sub.FindElement("a");
  sub.IntoElement();
  sub.FindElement("b");
  EXPECT_EQ(sub.GetSubDocument(), "<b>t</b>");
  sub.FindElement("c");
  // The line end directly behind an element belongs to its subdocument, while the text following b
  // above does not.
  EXPECT_EQ(sub.GetSubDocument(), "<c/>\n");
}

class XMLFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) { return m_temp.Write(name, bytes); }
  lvx::test::TempDir m_temp;
  // Members are initialised in the order they are declared, so m_temp has to stay above m_dir,
  // which asks it for its path.
  fs::path m_dir = m_temp.Path();
};

TEST_F(XMLFiles, Encodings) {
  struct Case {
    std::string bytes;
    std::string text;  // the document text after loading (UTF-8)
    std::string result;
  };
  const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>";
  const Case cases[] = {
      {"<r>\xC3\xA9</r>", "<r>\xC3\xA9</r>", "9 bytes"},
      {"\xEF\xBB\xBF<r/>", "<r/>", "UTF-8 BOM + 4 bytes"},
      {latin, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>", "51 bytes"},
      {std::string("\xFF\xFE<\0r\0/\0>\0\xE9\0", 12), "<r/>\xC3\xA9", "UTF-16LE BOM + 5 wide chars to 6 bytes"},
      {"<a><b>", "<a><b>", "6 bytes, Element 'b' at offset 3 not ended"},
  };
  // The byte counts in the results are those of the file, while the document is held in UTF-8. The
  // UTF-16 file has 12 bytes: 2 for the BOM and 5 units of 2, which become 4 + 2 = 6 bytes because
  // the last character needs two.
  for (const Case& c : cases) {
    const std::string path = Write("in.xml", c.bytes);
    Doc doc;
    doc.Load(path);
    EXPECT_EQ(doc.GetDocument(), c.text);
    EXPECT_EQ(doc.GetResult(), c.result);
    // Saving writes the same bytes back in the encoding it was loaded with.
    ASSERT_TRUE(doc.Save((m_dir / "out.xml").string()));
    EXPECT_EQ(Read(m_dir / "out.xml"), c.bytes);
  }
  // In a UTF-8 text (declared so, or not declared) every byte of a broken sequence becomes "?";
  // a declared encoding we do not know keeps its bytes.
  const Case broken[] = {
      {"<r>a\xFF""b\xC3</r>", "<r>a?b?</r>", "11 bytes"},
      {"<r>\xE2\x82</r>", "<r>?" "?</r>", "9 bytes"},
      {"\xEF\xBB\xBF<r>\xC0\xAF</r>", "<r>?" "?</r>", "UTF-8 BOM + 9 bytes"},
      {"<?xml version='1.0' encoding='utf-8'?><r>\x80</r>", "<?xml version='1.0' encoding='utf-8'?><r>?</r>",
       "46 bytes"},
      {"<?xml version='1.0' encoding='x-mine'?><r>\x80</r>", "<?xml version='1.0' encoding='x-mine'?><r>\x80</r>",
       "47 bytes"},
  };
  for (const Case& c : broken) {
    Doc doc;
    doc.Load(Write("broken.xml", c.bytes));
    EXPECT_EQ(doc.GetDocument(), c.text);
    EXPECT_EQ(doc.GetResult(), c.result);
  }
  Doc missing;
  missing.SetDocument("<keep/>");
  // A load that fails reports a reason but keeps the document that was there.
  EXPECT_FALSE(missing.Load((m_dir / "none.xml").string()));
  EXPECT_FALSE(missing.GetResult().empty());
  EXPECT_EQ(missing.GetDocument(), "<keep/>");
  EXPECT_FALSE(missing.Save((m_dir / "no" / "dir.xml").string()));
  EXPECT_EQ(GetXMLDeclaredEncoding("<?xml version='1.0' encoding='utf-8'?><r/>"), "utf-8");
  // Without a declaration the answer is an empty string, not a default encoding.
  EXPECT_EQ(GetXMLDeclaredEncoding(" <r/>"), "");
}
