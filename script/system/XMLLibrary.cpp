// The "XML" library: one process-wide document, loaded from a file or a text, read and edited by
// element paths ("catalog/book:3/title"), and saved. Every path walk starts at the top.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classlib/foundation/xml/KTXMLDocument.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "script/ScriptLibraries.h"

namespace {

// Success must stay 0 and the failures nonzero, because callers test the result of Reach as a
// condition.
constexpr int kOk = 0;
constexpr int kLoadFailed = 37000;
constexpr int kSaveFailed = 37001;
constexpr int kNotWellFormed = 37002;
constexpr int kInvalidPath = 37003;
constexpr int kSetValueFailed = 37004;
constexpr int kSetAttributeFailed = 37005;
constexpr int kInvalidAttributeName = 37006;
constexpr int kRemoveElementFailed = 37007;
constexpr int kRemoveAttributeFailed = 37008;
constexpr int kNoElements = 37009;
constexpr int kNoAttributes = 37010;
constexpr int kInsertFailed = 37011;
constexpr int kInvalidInsertionMode = 37012;
constexpr int kInsertBefore = 0;
constexpr int kInsertAfter = 1;
constexpr int kReplace = 2;

// The one document of the library, kept for the whole run.
CKTXMLDocument& Document() {
  // Built on the first call and shared by all Lua states that use the library. Its current
  // position is shared too, so an action must set the position itself and not rely on where the
  // last one left it.
  static CKTXMLDocument document;
  return document;
}

// The occurrence delimiter: the first character of XML.Delimiter (":" when it is no text).
std::string Delimiter(lua_State* L) {
  // Stays ":" when the global XML is not a table or its field is neither text nor a number. The
  // field is read on each call, so a script's change takes effect at its next path action. A
  // number counts by its text: 12 gives "1".
  std::string delimiter = ":";
  const int top = lua_gettop(L);
  if (lua_getglobal(L, "XML") == LUA_TTABLE) {
    lua_getfield(L, -1, "Delimiter");
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
      const std::string value = lua_tostring(L, -1);
      // An empty text gives an empty delimiter, which turns occurrences off: FindXMLPath then
      // searches for "book:3" as a plain name.
      delimiter = value.empty() ? std::string() : value.substr(0, 1);
    }
  }
  // Drops the one or two values pushed above, so the caller's arguments keep their positions.
  lua_settop(L, top);
  return delimiter;
}

// Inserts text where the removed element stood: after its previous sibling, or first.
bool InsertInPlaceOfRemoved(CKTXMLDocument& doc, const char* text, bool wasFirst) {
  // Needs the position that RemoveElement leaves behind, so nothing may move it in between. The
  // caller has to work out wasFirst before the removal, while the element can still be compared
  // with its parent's first child.
  return doc.InsertSubDocument(text, wasFirst ? CKTXMLDocument::MNF_INSERT : 0);
}

// Walks a path from the top; on success the element is the document's current element.
bool FindXMLPath(CKTXMLDocument& doc, std::string path, const std::string& delimiter, bool create) {
  // The path is a copy, so turning backslashes into slashes below does not touch the caller's
  // text.
  if (path.empty()) return false;
  for (char& c : path)
    if (c == '\\') c = '/';
  doc.ResetPos();
  // One leading slash is optional: "/catalog/book" and "catalog/book" walk the same way.
  size_t pos = path[0] == '/' ? 1 : 0;
  for (;;) {
    const size_t slash = path.find('/', pos);
    const std::string segment = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    std::string name = segment;
    long long occurrence = 1;
    // With ":" the segment "book:3" splits at 4 into the name "book" and occurrence 3. Skipping a
    // single character after the name is right because Delimiter returns at most one. A suffix
    // without leading digits, as in "book:x", reads as 0 and is refused below.
    const size_t at = delimiter.empty() ? std::string::npos : segment.find(delimiter);
    if (at != std::string::npos) {
      name = segment.substr(0, at);
      occurrence = std::atoll(segment.c_str() + at + 1);
    }
    if (occurrence < 1) return false;  // nothing searched, no element current
    // Each search goes on from the element found before, so the third success is the third
    // occurrence. With create set, missing ones are added on the way: "book:3" with one book
    // present adds two.
    for (long long i = 0; i < occurrence; ++i) {
      if (doc.FindElement(name.c_str())) continue;
      if (!create || name.empty() || !doc.AddElement(name.c_str())) return false;
    }
    // A trailing slash adds no segment, so "catalog/book/" selects the same element as
    // "catalog/book".
    if (slash == std::string::npos || slash + 1 == path.size()) return true;
    // The found element becomes the parent, so the next segment is searched among its children.
    if (!doc.IntoElement()) return false;
    pos = slash + 1;
  }
}

// Stores the code and hands back the number of results already pushed. Callers that push in the
// same return statement use the comma operator, which makes the push happen first.
int Done(lua_State* L, int code, int results) {
  SetScriptLastError(L, code);
  return results;
}

// Passing the length keeps text with embedded zero bytes whole.
void PushText(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

// The names under the keys 1, 2, 3, ...
void PushList(lua_State* L, const std::vector<std::string>& names) {
  lua_createtable(L, static_cast<int>(names.size()), 0);
  for (size_t i = 0; i < names.size(); ++i) {
    PushText(L, names[i]);
    // Pops the text just pushed, which leaves the table on top for the next round.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

// The checks every path action makes first: a well-formed document, then the walk. Returns 0
// with the element current, else the code.
int Reach(lua_State* L, CKTXMLDocument& doc, const std::string& path, bool create) {
  // Tested before the walk because a walk with create set changes the document.
  if (!doc.IsWellFormed()) return kNotWellFormed;
  return FindXMLPath(doc, path, Delimiter(L), create) ? kOk : kInvalidPath;
}

int Load(lua_State* L) {
  const std::string path = lvx::base::NativePath(LuaCheckString(L, 1));
  return Done(L, Document().Load(path) ? kOk : kLoadFailed, 0);
}

int SetXML(lua_State* L) {
  const std::string text = LuaCheckString(L, 1);
  return Done(L, Document().SetDocumentString(text) ? kOk : kNotWellFormed, 0);
}

// Makes no check for well-formedness, so a script can still read the text of a document that the
// path actions refuse with 37002.
int GetXML(lua_State* L) {
  ResetScriptLastError(L);
  PushText(L, Document().GetDocument());
  return Done(L, kOk, 1);
}

int Save(lua_State* L) {
  const std::string path = lvx::base::NativePath(LuaCheckString(L, 1));
  return Done(L, Document().Save(path) ? kOk : kSaveFailed, 0);
}

int GetValue(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  CKTXMLDocument& doc = Document();
  // A failure still returns one result, an empty text. A script tells a missing element from an
  // empty one by the last error, not by the value.
  if (int code = Reach(L, doc, path, false)) return lua_pushliteral(L, ""), Done(L, code, 1);
  PushText(L, doc.GetData());
  return Done(L, kOk, 1);
}

int SetValue(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  const std::string value = LuaCheckString(L, 2);
  const bool cdata = lua_gettop(L) >= 3 && LuaCheckBoolean(L, 3);
  CKTXMLDocument& doc = Document();
  // Missing elements are created. A walk that fails later does not take them back: "a/b:0" adds a
  // missing "a" and then reports 37003.
  if (int code = Reach(L, doc, path, true)) return Done(L, code, 0);
  // An element without children skips this block and keeps its attributes. For the others only the
  // tag name is carried over to the new element, so their attributes go too.
  if (doc.Elem(doc.GetPos()).iElemChild) {
    // An element with children is replaced by an empty one of the same name, in its place.
    const std::string name = doc.GetTagName();
    // Read before the removal, which changes the current position. Equality means that no sibling
    // comes before the element, so the new one has to be inserted first.
    const bool wasFirst = doc.Elem(doc.GetParentPos()).iElemChild == doc.GetPos();
    if (!doc.RemoveElement() ||
        !doc.AddElement(name.c_str(), nullptr, wasFirst ? CKTXMLDocument::MNF_INSERT : 0))
      return Done(L, kSetValueFailed, 0);
  }
  // Acts on the current element, which is either the one the walk found or the replacement just
  // added.
  if (!doc.SetData(value.c_str(), cdata ? CKTXMLDocument::MNF_WITHCDATA : 0)) return Done(L, kSetValueFailed, 0);
  return Done(L, kOk, 0);
}

int GetElementXML(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  CKTXMLDocument& doc = Document();
  if (int code = Reach(L, doc, path, false)) return lua_pushliteral(L, ""), Done(L, code, 1);
  PushText(L, doc.GetSubDocument());
  return Done(L, kOk, 1);
}

int InsertXML(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  const std::string xml = LuaCheckString(L, 2);
  const int mode = LuaGetInt(L, 3);
  CKTXMLDocument& doc = Document();
  if (!doc.IsWellFormed()) return Done(L, kNotWellFormed, 0);
  // Mode and text are checked before the path, since the walk below may add elements. A call with
  // both a bad mode and a bad path therefore reports 37012.
  if (mode != kInsertBefore && mode != kInsertAfter && mode != kReplace) return Done(L, kInvalidInsertionMode, 0);
  // The text must be exactly one element; nothing is changed otherwise.
  const CKTXMLDocument fragment(xml.c_str());
  if (!fragment.IsWellFormed()) return Done(L, kInsertFailed, 0);
  // A missing target is created first and then serves as the anchor: modes 0 and 1 leave it,
  // empty, beside the inserted text, while mode 2 puts the text in its place.
  if (!FindXMLPath(doc, path, Delimiter(L), true)) return Done(L, kInvalidPath, 0);
  bool ok;
  if (mode == kReplace) {
    const bool wasFirst = doc.Elem(doc.GetParentPos()).iElemChild == doc.GetPos();
    ok = doc.RemoveElement() && InsertInPlaceOfRemoved(doc, xml.c_str(), wasFirst);
  } else {
    ok = doc.InsertSubDocument(xml.c_str(), mode == kInsertBefore ? CKTXMLDocument::MNF_INSERT : 0);
  }
  return Done(L, ok ? kOk : kInsertFailed, 0);
}

// Occurrences are counted afresh on each walk, so after "book:1" is removed the former second book
// answers to "book:1". A script that removes several by number should go from the highest down.
int RemoveElement(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  CKTXMLDocument& doc = Document();
  if (int code = Reach(L, doc, path, false)) return Done(L, code, 0);
  return Done(L, doc.RemoveElement() ? kOk : kRemoveElementFailed, 0);
}

int GetAttribute(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  const std::string name = LuaCheckString(L, 2);
  CKTXMLDocument& doc = Document();
  if (int code = Reach(L, doc, path, false)) return lua_pushliteral(L, ""), Done(L, code, 1);
  // Once the path is found the code is 0, whatever this lookup gives.
  PushText(L, doc.GetAttribute(name.c_str()));
  return Done(L, kOk, 1);
}

int SetAttribute(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  const std::string name = LuaCheckString(L, 2);
  const std::string value = LuaCheckString(L, 3);
  CKTXMLDocument& doc = Document();
  if (!doc.IsWellFormed()) return Done(L, kNotWellFormed, 0);
  // Comes before the walk, so a name with a space reports 37006 even when the path is wrong too.
  // Unlike SetValue, the walk here creates nothing.
  if (name.find(' ') != std::string::npos) return Done(L, kInvalidAttributeName, 0);
  if (!FindXMLPath(doc, path, Delimiter(L), false)) return Done(L, kInvalidPath, 0);
  return Done(L, doc.SetAttribute(name.c_str(), value.c_str()) ? kOk : kSetAttributeFailed, 0);
}

int RemoveAttribute(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  const std::string name = LuaCheckString(L, 2);
  CKTXMLDocument& doc = Document();
  if (!doc.IsWellFormed()) return Done(L, kNotWellFormed, 0);
  if (name.find(' ') != std::string::npos) return Done(L, kInvalidAttributeName, 0);
  if (!FindXMLPath(doc, path, Delimiter(L), false)) return Done(L, kInvalidPath, 0);
  return Done(L, doc.RemoveAttribute(name.c_str()) ? kOk : kRemoveAttributeFailed, 0);
}

// Returns -1 when the document or the path fails, and 0 when the element is there but cannot be
// entered or holds no match.
int Count(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  const std::string name = LuaCheckString(L, 2);
  CKTXMLDocument& doc = Document();
  if (!doc.IsWellFormed()) return lua_pushinteger(L, -1), Done(L, kNotWellFormed, 1);
  // The top level is not an element that could be entered, so "/" just resets the position and the
  // loop counts there.
  if (path == "/") {
    doc.ResetPos();
  } else {
    if (!FindXMLPath(doc, path, Delimiter(L), false)) return lua_pushinteger(L, -1), Done(L, kInvalidPath, 1);
    if (!doc.IntoElement()) return lua_pushinteger(L, 0), Done(L, kOk, 1);
  }
  lua_Integer n = 0;
  while (doc.FindElement(name.c_str())) ++n;
  lua_pushinteger(L, n);
  return Done(L, kOk, 1);
}

int GetElementNames(lua_State* L) {
  ResetScriptLastError(L);
  std::string path = LuaCheckString(L, 1);
  // Anything but a boolean true counts as false here, and no type error is raised.
  const bool fullPaths = lua_type(L, 2) == LUA_TBOOLEAN && lua_toboolean(L, 2);
  const bool indexed = lua_type(L, 3) == LUA_TBOOLEAN && lua_toboolean(L, 3);
  CKTXMLDocument& doc = Document();
  if (!doc.IsWellFormed()) return lua_pushnil(L), Done(L, kNotWellFormed, 1);
  // Read once, so the walk and the names built below use the same delimiter.
  const std::string delimiter = Delimiter(L);
  if (path == "/") {
    doc.ResetPos();
  } else {
    if (!FindXMLPath(doc, path, delimiter, false)) return lua_pushnil(L), Done(L, kInvalidPath, 1);
    if (!doc.IntoElement()) return lua_pushnil(L), Done(L, kInvalidPath, 1);
  }
  // Adds the separator only where it is missing: "catalog" becomes "catalog/", while "/" stays and
  // yields entries such as "/catalog".
  if (fullPaths && (path.empty() || (path.back() != '/' && path.back() != '\\'))) path += '/';
  std::vector<std::string> names;
  std::vector<std::pair<std::string, int>> seen;  // occurrences so far, by folded name
  while (doc.FindElement()) {
    std::string entry = doc.GetTagName();
    if (indexed) {
      // Names that differ only in case share one counter, so "Book" followed by "book" is listed
      // as "Book:1" and "book:2".
      const std::string folded = lvx::base::ToUpper(entry);
      int count = 1;
      auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& p) { return p.first == folded; });
      if (it == seen.end()) seen.emplace_back(folded, 1);
      else count = ++it->second;
      entry += delimiter + std::to_string(count);
    }
    if (fullPaths) entry = path + entry;
    names.push_back(std::move(entry));
  }
  // An empty list is reported as nil with 37009, not as an empty table.
  if (names.empty()) return lua_pushnil(L), Done(L, kNoElements, 1);
  PushList(L, names);
  return Done(L, kOk, 1);
}

int GetAttributeNames(lua_State* L) {
  const std::string path = LuaCheckString(L, 1);
  CKTXMLDocument& doc = Document();
  if (int code = Reach(L, doc, path, false)) return lua_pushnil(L), Done(L, code, 1);
  std::vector<std::string> names;
  // The number of names collected so far is also the index of the next attribute; the first empty
  // name ends the loop.
  for (std::string n; !(n = doc.GetAttributeName(static_cast<int>(names.size()))).empty();) names.push_back(n);
  if (names.empty()) return lua_pushnil(L), Done(L, kNoAttributes, 1);
  PushList(L, names);
  return Done(L, kOk, 1);
}

// New actions go above the row of null pointers that closes the table.
const ScriptAction kXMLActions[] = {
    {"Load", Load, 1},
    {"SetXML", SetXML, 1},
    {"GetXML", GetXML},
    {"Save", Save, 1},
    {"GetValue", GetValue, 1},
    {"SetValue", SetValue, 2},
    {"GetElementXML", GetElementXML, 1},
    {"InsertXML", InsertXML, 3},
    {"RemoveElement", RemoveElement, 1},
    {"GetAttribute", GetAttribute, 2},
    {"SetAttribute", SetAttribute, 3},
    {"RemoveAttribute", RemoveAttribute, 2},
    {"Count", Count, 2},
    {"GetElementNames", GetElementNames},
    {"GetAttributeNames", GetAttributeNames, 1},
    {nullptr, nullptr},
};

}  // namespace

// The fields below are set at index -2, so RegisterScriptLibrary has to leave the library's table
// on top of the stack.
void RegisterXMLLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "XML", kXMLActions);
  static const std::pair<const char*, int> kConstants[] = {
      {"OK", kOk},
      {"ERR_LOAD_FAILED", kLoadFailed},
      {"ERR_SAVE_FAILED", kSaveFailed},
      {"ERR_NOT_WELL_FORMED", kNotWellFormed},
      {"ERR_INVALID_PATH", kInvalidPath},
      {"ERR_SET_VALUE_FAILED", kSetValueFailed},
      {"ERR_SET_ATTRIBUTE_FAILED", kSetAttributeFailed},
      {"ERR_INVALID_ATTRIBUTE_NAME", kInvalidAttributeName},
      {"ERR_REMOVE_ELEMENT_FAILED", kRemoveElementFailed},
      {"ERR_REMOVE_ATTRIBUTE_FAILED", kRemoveAttributeFailed},
      {"ERR_NO_ELEMENTS", kNoElements},
      {"ERR_NO_ATTRIBUTES", kNoAttributes},
      {"ERR_INSERT_FAILED", kInsertFailed},
      {"ERR_INVALID_INSERTION_MODE", kInvalidInsertionMode},
      {"INSERT_BEFORE", kInsertBefore},
      {"INSERT_AFTER", kInsertAfter},
      {"REPLACE", kReplace},
  };
  for (const auto& [name, value] : kConstants) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
  }
  // Only the starting value: Delimiter reads this field back whenever a path is walked.
  lua_pushliteral(L, ":");
  lua_setfield(L, -2, "Delimiter");
}
