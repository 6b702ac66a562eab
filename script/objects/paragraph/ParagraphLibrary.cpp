// "Paragraph": the eight common actions, the text, the scroll positions and ranges, and the
// property table of the paragraphs.
#include <array>

#include "core/document/RuntimeDoc.h"
#include "objects/base/ObjectKinds.h"
#include "objects/windowless/ParagraphObject.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewParagraph(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kParagraphLibrary = {
    .kind = kKindParagraph,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .readNew = ReadNewParagraph,
};

CLumivexParagraphObject* FindParagraph(lua_State* L, const std::string& name) {
  return FindScriptObjectAs<CLumivexParagraphObject>(L, name, kKindParagraph);
}

// The optional direction of the scroll actions: absent is vertical; present, it must be a
// boolean (nil included).
bool VerticalArg(lua_State* L, int index) { return lua_gettop(L) >= index ? LuaCheckBoolean(L, index) : true; }

// A skin file given counts once every key is read, with the skinned scroll style only.
enum : unsigned { kSkinTaken = 1u << 0 };
bool SetSkinLater(CPropertyApplier& applier, int index, const PropertyEntry&) {
  std::string skin;
  if (!ReadPropertyString(applier.State(), index, skin)) return false;
  auto& p = static_cast<CLumivexParagraphObject&>(applier.Object());
  lua_State* L = applier.State();
  applier.Later([&p, L, skin] {
    if (p.m_scrollStyle == 1) p.m_skinFile = ResolvePath(L, skin);
  });
  return true;
}

using P = CLumivexParagraphObject;
using PK = KindProperties<P>;
constexpr auto kParagraphProperties = JoinProperties(
    std::array{PK::String<&P::m_text>("Text")}, PK::Font<&P::m_font>(),
    std::array{PK::Int<&P::m_alignment>("Alignment").Range(0, 2),
               PK::Int<&P::m_bgStyle>("BGStyle").Range(0, 1).AsSwitch(),
               PK::Int<&P::m_borderStyle>("BorderStyle").Range(0, 1).AsSwitch(),
               PK::Int<&P::m_scrollStyle>("ScrollStyle").Range(0, 1),
               PK::Int<&P::m_scrollVertical>("ScrollVertical").Range(0, 2),
               PK::Int<&P::m_scrollHorizontal>("ScrollHorizontal").Range(0, 2),
               PK::String<&P::m_skinFile>("SkinFile").SetBy(SetSkinLater).Marks(kSkinTaken),
               PK::Colour<&P::m_bgColor>("BGColor"), PK::Colour<&P::m_borderColor>("BorderColor")},
    PK::LookColours());

int ReadNewParagraph(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kParagraphLibrary, kParagraphProperties);
}

// "Paragraph.GetText"(name): the text; "" and 1100 when there is no such paragraph.
int Paragraph_GetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  std::string text;
  const CRuntimeDoc* doc = LibraryDocument(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().GetObjectText(name, kKindParagraph, &text, L) : kResultObjectNotFound);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "Paragraph.SetText"(name, text): stores the text and redraws the paragraph at once, whatever
// the redraw switch says; the rectangle stays.
int Paragraph_SetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  CLumivexParagraphObject* paragraph = FindParagraph(L, name);
  if (paragraph == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  paragraph->m_text = text;
  LibraryDocument(L)->RedrawCurrentContainer(paragraph->GetRect());
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Paragraph.GetScrollPos"(name, [vertical]): -1 and 1100 when there is no such paragraph.
int Paragraph_GetScrollPos(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool vertical = VerticalArg(L, 2);
  const CLumivexParagraphObject* paragraph = FindParagraph(L, name);
  SetScriptLastError(L, paragraph ? kResultSuccess : kResultObjectNotFound);
  lua_pushinteger(L, paragraph ? (vertical ? paragraph->m_v : paragraph->m_h).pos : -1);
  return 1;
}

// "Paragraph.GetScrollRange"(name, [vertical]): {Min, Max}; nil and 1100 when there is no such
// paragraph.
int Paragraph_GetScrollRange(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool vertical = VerticalArg(L, 2);
  const CLumivexParagraphObject* paragraph = FindParagraph(L, name);
  if (paragraph == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    lua_pushnil(L);
    return 1;
  }
  const CLumivexParagraphObject::Bar& bar = vertical ? paragraph->m_v : paragraph->m_h;
  SetScriptLastError(L, kResultSuccess);
  lua_createtable(L, 0, 2);
  SetIntegerField(L, "Min", bar.min);
  SetIntegerField(L, "Max", bar.max);
  return 1;
}

// "Paragraph.SetScrollPos"(name, position, [vertical]): stored as given (the next drawing keeps it
// in range) and redrawn at once, whatever the redraw switch says.
int Paragraph_SetScrollPos(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int position = ObjectNumberArg(L, 2);
  const bool vertical = VerticalArg(L, 3);
  CLumivexParagraphObject* paragraph = FindParagraph(L, name);
  if (paragraph == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  (vertical ? paragraph->m_v : paragraph->m_h).pos = position;
  LibraryDocument(L)->RedrawCurrentContainer(paragraph->GetRect());
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int Paragraph_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kParagraphProperties); }

int Paragraph_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& p = static_cast<CLumivexParagraphObject&>(writer.Object());
    writer.Walk(kParagraphProperties);
    if ((writer.Marks() & kSkinTaken) && p.m_scrollStyle == 1) p.LoadScrollBarSkin();
  });
}

const ScriptAction kParagraphActions[] = {
    {"GetProperties", Paragraph_GetProperties},
    {"GetScrollPos", Paragraph_GetScrollPos, 1},
    {"GetScrollRange", Paragraph_GetScrollRange, 1},
    {"GetText", Paragraph_GetText, 1},
    {"SetProperties", Paragraph_SetProperties},
    {"SetScrollPos", Paragraph_SetScrollPos, 2},
    {"SetText", Paragraph_SetText, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding ParagraphLibrary() { return {&kParagraphLibrary, kParagraphActions, kParagraphProperties}; }
