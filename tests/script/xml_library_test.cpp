// The "XML" library through the engine: path walks with the delimiter, values, attributes,
// insertion modes, listings and the codes.
#include <filesystem>
#include <fstream>

#include "tests/script/script_cases.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using lvx::test::LuaTestEngine;
using lvx::test::ScriptCase;

namespace {

// The element names differ in case on purpose. Counting "item" gives 2 and so leaves out "Item",
// yet the listings number "Item" as the third of that name. The "&amp;" in the second title shows
// that values come back decoded.
const char* const kCatalog =
    "<catalog><book id='1'><title>A</title></book><book id='2'><title>B &amp; C</title></book>"
    "<item/><item/><other/><Item/></catalog>";

// The long bracket lets the XML hold quotes and "]]>" without escaping; only "]==]" would end it
// early. A failed ASSERT here leaves just this helper, so the calling test goes on.
void SetXML(LuaTestEngine& lua, const std::string& xml) {
  const auto r = lua.Eval("XML.Delimiter = ':' XML.SetXML([==[" + xml + "]==]) return Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
}

// On a Lua error this returns the error text, so that a failed comparison shows the cause.
std::string GetXML(LuaTestEngine& lua) {
  const auto r = lua.Eval("return XML.GetXML()");
  return r.ok ? r[0] : r.error;
}

}  // namespace

TEST(XMLLibrary, Reading) {
  LuaTestEngine lua;
  SetXML(lua, kCatalog);
  // A step without an index takes the first match, so "catalog/book/title" gives A. Backslashes
  // and a leading slash are accepted as well. A missing attribute reads as empty with code 0,
  // whereas a missing element gives 37003. The row that sets the delimiter to "#" has to stay near
  // the end, because the change lasts: the listing after it prints "book#1".
  const ScriptCase cases[] = {
      {"XML.OK + XML.REPLACE + XML.INSERT_AFTER + XML.ERR_INVALID_INSERTION_MODE", "37015", 0},
      {"XML.GetValue('catalog/book:2/title')", "B & C", 0},
      {"XML.GetValue('catalog\\\\book:2\\\\title')", "B & C", 0},
      {"XML.GetValue('/catalog/book/title')", "A", 0},
      {"XML.GetValue('catalog/book:3/title')", "", 37003},
      {"XML.GetValue('catalog/missing')", "", 37003},
      {"XML.GetValue('')", "", 37003},
      {"XML.GetAttribute('catalog/book:2', 'id')", "2", 0},
      {"XML.GetAttribute('catalog/book:2', 'none')", "", 0},
      {"XML.GetElementXML('catalog/book:1/title')", "<title>A</title>", 0},
      {"XML.Count('catalog', 'book')", "2", 0},
      {"XML.Count('catalog', 'item')", "2", 0},
      {"XML.Count('/', 'catalog')", "1", 0},
      {"XML.Count('catalog/item', 'x')", "0", 0},
      {"XML.Count('nothing', 'x')", "-1", 37003},
      {"table.concat(XML.GetElementNames('catalog', false, true), ',')", "book:1,book:2,item:1,item:2,other:1,Item:3",
       0},
      {"table.concat(XML.GetElementNames('catalog', true, true), ',')",
       "catalog/book:1,catalog/book:2,catalog/item:1,catalog/item:2,catalog/other:1,catalog/Item:3", 0},
      {"table.concat(XML.GetElementNames('/'), ',')", "catalog", 0},
      {"XML.GetElementNames('catalog/item')", "nil", 37009},
      {"table.concat(XML.GetAttributeNames('catalog/book'), ',')", "id", 0},
      {"XML.GetAttributeNames('catalog')", "nil", 37010},
      {"(function() XML.Delimiter = '#' return XML.GetValue('catalog/book#2/title') end)()", "B & C", 0},
      {"table.concat(XML.GetElementNames('catalog', false, true), ',')", "book#1,book#2,item#1,item#2,other#1,Item#3",
       0},
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST(XMLLibrary, Editing) {
  LuaTestEngine lua;
  SetXML(lua, "<root><a x='1'><b/></a><c/><d/></root>");
  // The rows edit one document in order. The children start as a, c, d, and the first SetValue
  // creates "new" with its child. Inserting before c gives a, ins, c, d, new; the two replacements
  // then give first, ins, c, r2, new, which the listing expects. The three refused inserts in
  // between must change nothing. A bad attribute name is refused before the path is looked up, so
  // "nowhere" gives 37006 and not 37003.
  const ScriptCase cases[] = {
      {"XML.SetValue('root/new/child', 'v < w')", "nil", 0},
      {"XML.GetValue('root/new/child')", "v < w", 0},
      {"XML.SetValue('root/a', 'text')", "nil", 0},  // children and attributes go
      {"XML.GetElementXML('root/a')", "<a>text</a>\r\n", 0},  // with the white space before the next tag
      {"XML.SetValue('root/c', ']]>', true)", "nil", 0},
      {"XML.GetValue('root/c')", "]]>", 0},
      {"XML.SetAttribute('root/d', 'k', 'say \"hi\"')", "nil", 0},
      {"XML.GetAttribute('root/d', 'k')", "say \"hi\"", 0},
      {"XML.SetAttribute('root/d', 'bad name', 'v')", "nil", 37006},
      {"XML.SetAttribute('nowhere', 'bad name', 'v')", "nil", 37006},
      {"XML.RemoveAttribute('root/d', 'k')", "nil", 0},
      {"XML.RemoveAttribute('root/d', 'k')", "nil", 37008},
      {"XML.InsertXML('root/c', '<ins/>', XML.INSERT_BEFORE)", "nil", 0},
      {"XML.InsertXML('root/d', '<r2/>', XML.REPLACE)", "nil", 0},
      {"XML.InsertXML('root/a', '<first/>', XML.REPLACE)", "nil", 0},
      {"XML.InsertXML('root/c', '<x/><y/>', XML.INSERT_AFTER)", "nil", 37011},
      {"XML.InsertXML('root/c', 'text only', XML.INSERT_AFTER)", "nil", 37011},
      {"XML.InsertXML('root/c', '<z/>', 3)", "nil", 37012},
      {"table.concat(XML.GetElementNames('root'), ',')", "first,ins,c,r2,new", 0},
      {"XML.RemoveElement('root/new')", "nil", 0},
      {"XML.RemoveElement('root/new')", "nil", 37003},
      {"XML.GetValue('root/missing')", "", 37003},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(GetXML(lua).find("missing"), std::string::npos);  // a failed read creates nothing
}

// A well-formed start tag in which attribute reading sees a quote left open: editing that
// attribute stays inside the tag, and the path lookups after it still work.
TEST(XMLLibrary, AttributeWithAQuoteLeftOpen) {
  LuaTestEngine lua;
  // Unescaped, the tag is <r a=b="c d="e>. Finding the end of the tag pairs the two quotes, so ">"
  // closes it. Attribute reading takes the second quote as the start of d's value, which then has
  // no closing quote.
  SetXML(lua, "<r a=b=\"c d=\"e><c/><c/></r>");
  // The new value takes the place of the "e" alone and brings its own closing quote, so the tag
  // still ends at its ">" and both c elements can be found by path.
  const ScriptCase cases[] = {
      {"XML.GetAttribute('r', 'd')", "e", 0},
      {"XML.SetAttribute('r', 'd', 'v')", "nil", 0},
      {"XML.GetXML()", "<r a=b=\"c d=\"v\"><c/><c/></r>", 0},
      {"XML.Count('r', 'c')", "2", 0},
      {"XML.GetElementXML('r/c:2')", "<c/>", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST(XMLLibrary, NotWellFormedAndFiles) {
  LuaTestEngine lua;
  const lvx::test::TempDir temp;
  const fs::path dir = temp.Path();
  // The file starts with the UTF-8 byte order mark, which must not count as part of the document;
  // the value is "é" in two bytes.
  std::ofstream(dir / "in.xml", std::ios::binary) << "\xEF\xBB\xBF<r><v>\xC3\xA9</v></r>";
  std::ofstream(dir / "bad.xml", std::ios::binary) << "<r><v></r>";
  // The literal is split after \xFF because the following "b" is a hex digit and would be read as
  // part of the escape. 0xFF never occurs in UTF-8, and 0xC3 lacks its second byte since "<"
  // follows, so each becomes one "?".
  std::ofstream(dir / "broken.xml", std::ios::binary) << "<r><v>a\xFF""b\xC3</v></r>";
  ASSERT_TRUE(lua.Eval("D = '" + dir.string() + "/'").ok);
  // Text that is not well formed is still stored and can be read back, but editing and counting
  // then answer 37002. The save has to come before bad.xml is loaded, since that load replaces the
  // edited document.
  const ScriptCase cases[] = {
      {"XML.SetXML('<a><b></a>')", "nil", 37002},
      {"XML.GetXML()", "<a><b></a>", 0},
      {"XML.SetAttribute('a', 'k', 'v')", "nil", 37002},
      {"XML.Count('a', 'b')", "-1", 37002},
      {"XML.Load(D .. 'in.xml')", "nil", 0},
      {"XML.GetValue('r/v')", "é", 0},
      {"XML.SetValue('r/v', 'ü')", "nil", 0},
      {"XML.Save(D .. 'out.xml')", "nil", 0},
      {"XML.Save(D .. 'no/such/out.xml')", "nil", 37001},
      {"XML.Load(D .. 'missing.xml')", "nil", 37000},
      {"XML.GetValue('r/v')", "ü", 0},  // a file that does not open leaves the document
      {"XML.Load(D .. 'bad.xml')", "nil", 37000},
      {"XML.GetXML()", "<r><v></r>", 0},  // read but not well formed: replaced all the same
      {"XML.Load(D .. 'broken.xml')", "nil", 0},
      {"XML.GetValue('r/v')", "a?b?", 0},  // broken UTF-8 bytes read as "?"
  };
  lvx::test::RunScriptCases(lua, cases);
  std::ifstream f(dir / "out.xml", std::ios::binary);
  // The saved file begins with the byte order mark, as in.xml did, and holds "ü" (C3 BC) where "é"
  // (C3 A9) was.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "\xEF\xBB\xBF<r><v>\xC3\xBC</v></r>");
}
