// "SlideShow": the slide lists, navigation, play and pause and the property tables of the slide
// shows (kind 16) of the current page or dialog. Slide numbers are 1-based for scripts and
// 0-based in the engine; -1 means no slide in results, and all slides or the end of the list in
// arguments. "SetProperties" and the object factory read the property table alike: by raw
// look-ups in a fixed order, each value of its own Lua type only.

#include <array>
#include <string>
#include <vector>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/slideshow/SlideShowObject.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

using lvx::base::Point;

namespace {

constexpr int kResultSlideNotAdded = 4400;

int ReadNewSlideShow(CLumivexBaseObject& object, lua_State* L, int table, Point offset);

const ObjectLibrary kSlideShowLibrary = {
    .kind = kKindSlideShow,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .readNew = ReadNewSlideShow,
};

// Script numbers to the engine's: n - 1, with -1 (and so 0) meaning all slides or the end.
int ScriptToEngine(int n) { return n == -1 || n == 0 ? -1 : n - 1; }
// The engine's numbers to the script's: i + 1, with -1 (no slide) kept.
int EngineToScript(int i) { return i == -1 ? -1 : i + 1; }

CLumivexSlideShowObject* ShowArg(lua_State* L) {
  auto* o = FindScriptObjectAs<CLumivexSlideShowObject>(L, LuaCheckStringView(L, 1), kKindSlideShow);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

int GetSlideCount(lua_State* L) {
  CLumivexSlideShowObject* o = ShowArg(L);
  lua_pushinteger(L, o ? o->GetSlideCount() : 0);
  return 1;
}

int AddSlide(lua_State* L) {
  const std::string file = ResolvePath(L, LuaCheckString(L, 2));
  // Omitted or nil appends, like 0 and -1.
  const int index = LuaArgPresent(L, 3) ? ScriptToEngine(ObjectNumberArg(L, 3)) : -1;
  CLumivexSlideShowObject* o = ShowArg(L);
  if (o == nullptr) {
    lua_pushinteger(L, index);
    return 1;
  }
  const int added = o->AddSlide(file, index);
  if (added < 0) SetScriptLastError(L, kResultSlideNotAdded);
  lua_pushinteger(L, EngineToScript(added));
  return 1;
}

int DeleteSlide(lua_State* L) {
  const int index = ScriptToEngine(ObjectNumberArg(L, 2));
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->DeleteSlide(index);
  return 0;
}

int GetCurrentSlide(lua_State* L) {
  CLumivexSlideShowObject* o = ShowArg(L);
  lua_pushinteger(L, o ? EngineToScript(o->GetCurrentSlide()) : -1);
  return 1;
}

int GetImagePath(lua_State* L) {
  const int index = ScriptToEngine(ObjectNumberArg(L, 2));
  CLumivexSlideShowObject* o = ShowArg(L);
  const std::string path = o ? o->GetImagePath(index) : std::string();
  lua_pushlstring(L, path.data(), path.size());
  return 1;
}

int Navigate(lua_State* L) {
  const int direction = ObjectNumberArg(L, 2);
  CLumivexSlideShowObject* o = ShowArg(L);
  if (o == nullptr) return 0;
  // 0 first, 1 last, 3 previous, 4 random; every other value the next slide.
  o->Navigate(direction == 0 || direction == 1 || direction == 3 || direction == 4 ? direction : 2);
  return 0;
}

int GoToSlide(lua_State* L) {
  const int index = ScriptToEngine(ObjectNumberArg(L, 2));
  CLumivexSlideShowObject* o = ShowArg(L);
  lua_pushboolean(L, o != nullptr && o->GoToSlide(index));
  return 1;
}

int FillFromFolder(lua_State* L) {
  const std::string folder = ResolvePath(L, LuaCheckString(L, 2));
  const bool clearFirst = LuaArgPresent(L, 3) ? LuaCheckBoolean(L, 3) : false;
  const bool recurse = LuaArgPresent(L, 4) ? LuaCheckBoolean(L, 4) : false;
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->FillFromFolder(folder, clearFirst, recurse);
  return 0;
}

int Pause(lua_State* L) {
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->Pause();
  return 0;
}

int Play(lua_State* L) {
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->Play();
  return 0;
}

// The entries 1, 2, 3, ... of the table at `index` while each is a string or a number.
std::vector<std::string> ReadFileList(lua_State* L, int index) {
  std::vector<std::string> files;
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_rawgeti(L, index, i);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
      lua_pop(L, 1);
      break;
    }
    std::size_t length = 0;
    // The value is a copy on the stack: turning a number into text there changes nothing else.
    const char* text = lua_tolstring(L, -1, &length);
    files.emplace_back(text, length);
    lua_pop(L, 1);
  }
  return files;
}

// Keys that change the look ask for the redraw; new slides play on or wait by the show's state.
enum : unsigned { kRedraw = 1u << 0, kSlidesReplaced = 1u << 1 };

// "ImageFiles": the slides under 1, 2, 3, ...; no key at all for a show without slides.
void GetImageFiles(const PropertyReport& report, const PropertyEntry&) {
  const std::vector<std::string>& files = static_cast<CLumivexSlideShowObject&>(report.object).GetImageFiles();
  if (files.empty()) {
    lua_pushnil(report.L);
    return;
  }
  lua_createtable(report.L, static_cast<int>(files.size()), 0);
  lua_Integer i = 0;
  for (const std::string& file : files) {
    lua_pushlstring(report.L, file.data(), file.size());
    lua_rawseti(report.L, -2, ++i);
  }
}
bool SetImageFiles(CPropertyApplier& applier, int index, const PropertyEntry&) {
  if (lua_type(applier.State(), index) != LUA_TTABLE) return false;
  static_cast<CLumivexSlideShowObject&>(applier.Object()).SetImageFiles(ReadFileList(applier.State(), index));
  return true;
}

// Every value of its own Lua type only; the choices go through the object, which holds them
// within their values. Both roads look the keys up one by one in the schema's order, the slides
// after the shared keys.
using S = CLumivexSlideShowObject;
using SK = KindProperties<S>;
template <auto Setter>
constexpr PropertySetter kNumberTo = property_rules::OnlyType<LUA_TNUMBER, property_rules::SetIntByAccessor<S, Setter>>;
template <auto Setter>
constexpr PropertySetter kColourTo =
    property_rules::OnlyType<LUA_TNUMBER, property_rules::SetColourByAccessor<S, Setter>>;
const auto kSlideShowProperties = JoinProperties(
    std::array{
        SK::Int<&S::m_backgroundStyle>("BackgroundStyle")
            .AsSwitch()
            .SetBy(kNumberTo<&S::SetBackgroundStyle>)
            .Marks(kRedraw),
        SK::Colour<&S::m_backgroundColor>("BackgroundColor").SetBy(kColourTo<&S::SetBackgroundColor>).Marks(kRedraw),
        SK::Int<&S::m_borderStyle>("BorderStyle").AsSwitch().SetBy(kNumberTo<&S::SetBorderStyle>).Marks(kRedraw),
        SK::Colour<&S::m_borderColor>("BorderColor").SetBy(kColourTo<&S::SetBorderColor>).Marks(kRedraw),
        SK::Int<&S::m_interval>("Interval").SetBy(kNumberTo<&S::SetInterval>), SK::Flag<&S::m_autoStart>("AutoStart"),
        SK::Int<&S::m_resizeMode>("ResizeMode").SetBy(kNumberTo<&S::SetResizeMode>).Marks(kRedraw),
        SK::Flag<&S::m_loop>("Loop").SetBy(property_rules::SetFlagByAccessor<S, &S::SetLoop>),
        SK::Flag<&S::m_shuffle>("Shuffle").SetBy(property_rules::SetFlagByAccessor<S, &S::SetShuffle>),
        SK::Flag<&S::m_transitions>("Transitions").SetBy(property_rules::SetFlagByAccessor<S, &S::SetTransitions>),
        SK::Flag<&S::m_noEnlarge>("NoEnlarge").SetBy(property_rules::SetFlagByAccessor<S, &S::SetNoEnlarge>),
        PropertyEntry{"ImageFiles", GetImageFiles, SetImageFiles}.Marks(kSlidesReplaced).AfterSharedKeys(),
        PropertyEntry{"Enabled", nullptr, property_rules::SetSharedBoolean, kUseSet | kUseNew}.Marks(kRedraw),
        PropertyEntry{"Visible", nullptr, property_rules::SetSharedBoolean, kUseSet | kUseNew}.Marks(kRedraw)},
    kStrictSharedProperties);

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kSlideShowProperties); }

// The show is redrawn for a key of its look, a change of state or of its rectangle, whatever the
// redraw switch says.
int SetProperties(lua_State* L) {
  return SetPropertiesByRawLookUps(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexSlideShowObject&>(writer.Object());
    const bool wasPlaying = o.IsPlaying();
    writer.InSchemaOrder(kSlideShowProperties);
    // New slides play on when the show was playing, else they wait paused.
    if (writer.Marks() & kSlidesReplaced) {
      if (wasPlaying) o.Play();
      else o.Pause();
    }
    RedrawThroughHost(writer, writer.Marks() & kRedraw);
  });
}

// The factory looks the same keys up in the same order ("X" and "Y" with the scroll offset; the
// flags go to the new object itself).
int ReadNewSlideShow(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  return ReadNewObjectInSchemaOrder(object, L, table, offset, kSlideShowLibrary, kSlideShowProperties);
}

// The twelve own actions; the eight common ones come from the shared object module.
const ScriptAction kSlideShowActions[] = {
    {"GetSlideCount", GetSlideCount, 1},
    {"AddSlide", AddSlide, 2},
    {"DeleteSlide", DeleteSlide, 2},
    {"GetCurrentSlide", GetCurrentSlide, 1},
    {"GetImagePath", GetImagePath, 2},
    {"Navigate", Navigate, 2},
    {"GoToSlide", GoToSlide, 2},
    {"FillFromFolder", FillFromFolder, 2},
    {"Pause", Pause, 1},
    {"Play", Play, 1},
    {"GetProperties", GetProperties},
    {"SetProperties", SetProperties, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding SlideShowLibrary() { return {&kSlideShowLibrary, kSlideShowActions, kSlideShowProperties}; }
