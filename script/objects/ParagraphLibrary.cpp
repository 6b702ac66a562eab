// "Paragraph": the eight common actions, the text, the scroll positions and ranges, and the
// property table of the paragraphs.
#include <array>

#include "core/document/RuntimeDoc.h"
#include "objects/base/ObjectKinds.h"
#include "objects/windowless/ParagraphObject.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewParagraph(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kParagraphLibrary = {
    .kind = kKindParagraph,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .sounds = KindSoundFields<CLumivexParagraphObject>,
    .readNew = ReadNewParagraph,
};

CLumivexParagraphObject* FindParagraph(lua_State* L, const std::string& name) {
  return FindScriptObjectAs<CLumivexParagraphObject>(L, name, kKindParagraph);
}

// The optional direction of the scroll actions: absent is vertical; present, it must be a
// boolean (nil included).
bool VerticalArg(lua_State* L, int index) { return lua_gettop(L) >= index ? LuaCheckBoolean(L, index) : true; }

std::array<IntPropertyKey, 6> IntKeys(CLumivexParagraphObject& p) {
  return {{{"Alignment", &p.m_alignment, 0, 2},
           {"BGStyle", &p.m_bgStyle, 0, 1, true},
           {"BorderStyle", &p.m_borderStyle, 0, 1, true},
           {"ScrollStyle", &p.m_scrollStyle, 0, 1},
           {"ScrollVertical", &p.m_scrollVertical, 0, 2},
           {"ScrollHorizontal", &p.m_scrollHorizontal, 0, 2}}};
}

std::array<ColourPropertyKey, 6> ColourKeys(CLumivexParagraphObject& p) {
  return {{{"BGColor", &p.m_bgColor},
           {"BorderColor", &p.m_borderColor},
           {"ColorNormal", &p.m_colorNormal},
           {"ColorHighlight", &p.m_colorHighlight},
           {"ColorDisabled", &p.m_colorDisabled},
           {"ColorDown", &p.m_colorDown}}};
}

// The factory's walk; a skin file given counts once every key is read, with the skinned scroll
// style only.
int ReadNewParagraph(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& p = static_cast<CLumivexParagraphObject&>(object);
  CNewObjectReader reader(L, kParagraphLibrary, object, table, offset);
  bool skinGiven = false, fontChanged = false;
  std::string skin;
  reader.Walk([&](const std::string& key, int index) {
    if (key == "Text") return ReadPropertyString(L, index, p.m_text), true;
    if (key == "SkinFile") return skinGiven = ReadPropertyString(L, index, skin) || skinGiven, true;
    return ApplyFontKey(L, key, index, p.m_font, fontChanged) || ApplyIntKey(L, key, index, IntKeys(p)) ||
           ApplyColourKey(L, key, index, ColourKeys(p));
  });
  if (skinGiven && p.m_scrollStyle == 1) p.m_skinFile = ResolvePath(L, skin);
  reader.Finish();
  return kResultSuccess;
}

// "Paragraph.GetText"(name): the text; "" and 1100 when there is no such paragraph.
int Paragraph_GetText(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  std::string text;
  const CRuntimeDoc* doc = LibraryDocument(L);
  SetScriptLastError(L, doc ? doc->GetObjectText(name, kKindParagraph, &text, L) : kResultObjectNotFound);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// "Paragraph.SetText"(name, text): stores the text and redraws the paragraph at once, whatever
// the redraw switch says; the rectangle stays.
int Paragraph_SetText(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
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
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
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
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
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
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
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

int Paragraph_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& p = static_cast<CLumivexParagraphObject&>(object);
    SetStringField(L, "Text", p.m_text);
    PushFontProperties(L, p.m_font);
    PushIntProperties(L, IntKeys(p));
    SetStringField(L, "SkinFile", p.m_skinFile);
    PushColourProperties(L, ColourKeys(p));
  });
}

// A skin file given is taken only when the scroll-bar look is the skin once all keys are applied.
int Paragraph_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& p = static_cast<CLumivexParagraphObject&>(writer.Object());
    lua_State* L = writer.State();
    bool skinGiven = false, fontChanged = false;
    std::string skin;
    writer.Walk([&](const std::string& key, int index) {
      if (key == "Text") {
        ReadPropertyString(L, index, p.m_text);
        return true;
      }
      if (key == "SkinFile") {
        skinGiven = ReadPropertyString(L, index, skin) || skinGiven;
        return true;
      }
      return ApplyFontKey(L, key, index, p.m_font, fontChanged) || ApplyIntKey(L, key, index, IntKeys(p)) ||
             ApplyColourKey(L, key, index, ColourKeys(p));
    });
    if (skinGiven && p.m_scrollStyle == 1) {
      p.m_skinFile = ResolvePath(L, skin);
      p.LoadScrollBarSkin();
    }
  });
}

const luaL_Reg kParagraphActions[] = {
    {"GetProperties", Paragraph_GetProperties},
    {"GetScrollPos", Paragraph_GetScrollPos},
    {"GetScrollRange", Paragraph_GetScrollRange},
    {"GetText", Paragraph_GetText},
    {"SetProperties", Paragraph_SetProperties},
    {"SetScrollPos", Paragraph_SetScrollPos},
    {"SetText", Paragraph_SetText},
    {nullptr, nullptr},
};

}  // namespace

void RegisterParagraphLibrary(lua_State* L) { RegisterObjectLibrary(L, kParagraphLibrary, kParagraphActions); }
