#pragma once
// A kind's property table described once. Each key is one entry: its name, the rule its value
// is read by (the table rules of "SetProperties"), how it is reported, and where it takes part
// ("GetProperties", "SetProperties", the factory's reading of a new object). The keys every kind
// shares (position, size, state, tooltip, cursor, sounds, anchors, window handle) are one list
// here; a kind lists its own keys in its library, in the order "GetProperties" reports them.
//
// The three roads read the same entries: GetObjectPropertiesAction reports the shared keys and
// then the kind's; CObjectPropertyWriter ("SetProperties") and CNewObjectReader (the factory)
// both derive from CPropertyApplier, which applies a table's keys by the kind's entries first
// and the shared ones after. A kind's own callback, where it has one, is asked before both: it
// takes the keys whose reading depends on the rest of the call.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "classlib/foundation/fonts/KTFont.h"
#include "engine/ScriptConventions.h"
#include "objects/base/LumivexBaseObject.h"
#include "platform/base/types.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectLibraryCommon.h"

class CPropertyApplier;
class CRuntimeDoc;

// Where a key takes part; bits of PropertyEntry::use.
enum PropertyUse : unsigned {
  kUseGet = 1u << 0,  // reported by "GetProperties"
  kUseSet = 1u << 1,  // taken by "SetProperties"
  kUseNew = 1u << 2,  // taken by the factory from a new object's table
  kUseAll = kUseGet | kUseSet | kUseNew,
};

// What a getter reports from: the object, its library and the page offset scripts see.
struct PropertyReport {
  lua_State* L;
  CLumivexBaseObject& object;
  const ObjectLibrary& lib;
  lvx::base::Point offset;
};

struct PropertyEntry;
// Pushes the key's value. A setter reads the value at `index` by its rule and answers whether it
// stored one.
using PropertyGetter = void (*)(const PropertyReport& report, const PropertyEntry& entry);
using PropertySetter = bool (*)(CPropertyApplier& applier, int index, const PropertyEntry& entry);

struct PropertyEntry {
  const char* key = nullptr;
  PropertyGetter get = nullptr;
  PropertySetter set = nullptr;
  unsigned use = kUseAll;
  // The ObjectPropertyKey bit a library must have for a shared key (0: every kind has it).
  unsigned needs = 0;
  // Bits the applier notes when the entry stores a value (CPropertyApplier::Marks): what the
  // kind does after the keys (load again, redraw, lay out) without a callback of its own.
  unsigned marks = 0;
  // Integer keys: values outside are ignored, or held within with `clamp`.
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
  bool clamp = false;
  // Integer keys reported as 0 or 1 whatever a project stored.
  bool isSwitch = false;
  // In a fixed order of look-ups (SchemaKeyOrder): looked up after the shared keys, since its
  // value is applied to what they set.
  bool afterShared = false;

  constexpr PropertyEntry Uses(unsigned u) const {
    PropertyEntry e = *this;
    e.use = u;
    return e;
  }
  constexpr PropertyEntry Marks(unsigned m) const {
    PropertyEntry e = *this;
    e.marks = m;
    return e;
  }
  constexpr PropertyEntry Range(int lo, int hi) const {
    PropertyEntry e = *this;
    e.min = lo;
    e.max = hi;
    return e;
  }
  constexpr PropertyEntry Clamped(int lo, int hi) const {
    PropertyEntry e = Range(lo, hi);
    e.clamp = true;
    return e;
  }
  constexpr PropertyEntry AsSwitch() const {
    PropertyEntry e = *this;
    e.isSwitch = true;
    return e;
  }
  constexpr PropertyEntry AfterSharedKeys() const {
    PropertyEntry e = *this;
    e.afterShared = true;
    return e;
  }
  constexpr PropertyEntry SetBy(PropertySetter s) const {
    PropertyEntry e = *this;
    e.set = s;
    return e;
  }
  constexpr PropertyEntry GetBy(PropertyGetter g) const {
    PropertyEntry e = *this;
    e.get = g;
    return e;
  }
};

// The lists of entries joined into one, in order.
template <std::size_t... N>
constexpr std::array<PropertyEntry, (N + ... + 0)> JoinProperties(const std::array<PropertyEntry, N>&... parts) {
  std::array<PropertyEntry, (N + ... + 0)> out{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += parts.size()), ...);
  return out;
}

// The entries with `marks` added to each.
template <std::size_t N>
constexpr std::array<PropertyEntry, N> MarkAll(std::array<PropertyEntry, N> entries, unsigned marks) {
  for (PropertyEntry& e : entries) e.marks |= marks;
  return entries;
}

// The entry of `key` in `schema` taking part in `use`; null when there is none.
const PropertyEntry* FindProperty(PropertySchema schema, const std::string& key, unsigned use);

// The keys every kind shares, in the order "GetProperties" reports them.
PropertySchema SharedProperties();
// "ResizeLeft", "ResizeRight", "ResizeTop" and "ResizeBottom", in that order.
PropertySchema AnchorProperties();

// ---- applying a table ----

// One reading of a table into an object: the kind's entries and the shared ones, by the walk
// (the table's own order) or by fixed look-ups. The two roads differ in what the derived class
// answers: how "Enabled" and "Visible" are applied, the offset added to "X" and "Y", whether a
// sound file is taken at its place, and whether the fixed look-ups are raw.
class CPropertyApplier {
 public:
  // The kind's reading of one of its own keys, the value at `index`; false for a key the kind
  // does not know. The kind is asked first, so it may take a shared key its own way.
  using OwnKey = std::function<bool(const std::string& key, int index)>;

  virtual ~CPropertyApplier() = default;

  // The walk: the table's entries in its own order; keys that are not strings are skipped.
  void Walk(const OwnKey& own = {}) { Walk({}, own); }
  void Walk(PropertySchema schema, const OwnKey& own = {});
  // The fixed look-ups: each of `keys` looked up by name in that order.
  void InOrder(std::span<const char* const> keys, const OwnKey& own = {}) { InOrder(keys, {}, own); }
  void InOrder(std::span<const char* const> keys, PropertySchema schema, const OwnKey& own = {});
  // The fixed look-ups in the order the schema gives (SchemaKeyOrder).
  void InSchemaOrder(PropertySchema schema, const OwnKey& own = {});
  // Applies a shared key of this kind; false when the key is not one.
  bool ApplySharedKey(const std::string& key, int index);

  lua_State* State() const { return m_L; }
  CLumivexBaseObject& Object() const { return m_object; }
  const ObjectLibrary& Library() const { return m_lib; }
  int Table() const { return m_table; }
  // The marks of the entries that stored a value so far.
  unsigned Marks() const { return m_marks; }
  // A step the kind's entry takes once every key is read (a value that waits for another key);
  // the steps run in order at the end of the walk or of the look-ups.
  void Later(std::function<void()> step) { m_later.push_back(std::move(step)); }

  // The shared keys' parts the two roads answer differently.
  virtual void ApplyState(bool enabled, bool on) = 0;
  virtual lvx::base::Point PlaceOffset() const = 0;
  void GiveSoundFile(bool highlight, const std::string& file);

 protected:
  CPropertyApplier(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table, unsigned use);
  // Whether the fixed look-ups are under way (set while InOrder runs).
  bool InFixedOrder() const { return m_inOrder; }
  // Sound files are taken at their place (the fixed look-ups of a new object) instead of after
  // the keys.
  virtual bool SoundFileAtOnce() const = 0;
  // Fixed look-ups without metamethods.
  virtual bool RawLookUps() const = 0;
  // The sound files kept aside, stored when their mode is the own-file mode now.
  void StoreSoundFiles();

  lua_State* m_L;
  const ObjectLibrary& m_lib;
  CLumivexBaseObject& m_object;
  int m_table;

 private:
  void ApplyKey(const std::string& key, int index, PropertySchema schema, const OwnKey& own);
  void RunLater();

  unsigned m_use;
  unsigned m_marks = 0;
  bool m_inOrder = false;
  std::vector<std::function<void()>> m_later;
  bool m_highlightFileGiven = false, m_clickFileGiven = false;
  std::string m_highlightFile, m_clickFile;
};

// One "SetProperties" call on a found object: applies the shared keys, hands the others to the
// kind, and after the keys stores the sound files, captures the layout and redraws.
class CObjectPropertyWriter : public CPropertyApplier {
 public:
  CObjectPropertyWriter(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table);

  // The steps after the keys: sound files, layout capture, control window, redraw.
  void Finish();

  void ApplyState(bool enabled, bool on) override;
  lvx::base::Point PlaceOffset() const override;

  int Code() const { return m_code; }
  void SetCode(int code) { m_code = code; }
  // A failure of a step the kind takes after the keys (a file loaded from the new settings):
  // it is the result code even when the document's move answers after it.
  void SetLateCode(int code) { m_lateCode = code; }
  // The rectangle at the start, and what the keys changed so far.
  const lvx::base::Rect& OldRect() const { return m_oldRect; }
  bool Moved() const;
  bool Resized() const;
  bool RedrawWasOn() const { return m_redrawWasOn; }
  // The libraries that hand the position to the document's move set this: after the keys a
  // changed rectangle's page-relative position goes to CObjectServices::SetObjectPos (redraw off),
  // whose answer becomes the result code, and a control window follows at once while the redraw
  // switch is on.
  void HandPositionToMove() { m_handToMove = true; }
  // A kind that redraws by its own rule clears the common redraw.
  void SkipRedraw() { m_redraw = false; }
  // The redraw after the keys happens whatever the redraw switch said at the start.
  void ForceRedraw() { m_forceRedraw = true; }
  // A key changed what the kind's window is made from: when the redraw happens the object
  // releases its window between the old and the new rectangle, so that the redraw makes a new
  // one from the new settings. `force`: the redraw happens whatever the switch said.
  void ReleaseWindowOnRedraw(bool force = false) {
    m_releaseWindow = true;
    m_forceRedraw = m_forceRedraw || force;
  }
  // By default the current rectangle is redrawn also when it did not change; a kind that
  // redraws an unchanged rectangle only for some keys clears this and asks for it by key.
  void SetRedrawUnchanged(bool redraw) { m_redrawUnchanged = redraw; }

 protected:
  bool SoundFileAtOnce() const override { return false; }
  bool RawLookUps() const override { return false; }

 private:
  CRuntimeDoc* m_doc;
  int m_code = kResultSuccess;
  int m_lateCode = kResultSuccess;
  lvx::base::Rect m_oldRect;
  bool m_redrawWasOn;
  bool m_handToMove = false;
  bool m_redraw = true;
  bool m_forceRedraw = false;
  bool m_releaseWindow = false;
  bool m_redrawUnchanged = true;
};

// ---- the property actions ----

// "GetProperties"(name): the shared keys, the kind's entries reported by "GetProperties" and,
// through `own`, keys the kind adds after them (set on the table at the top of the stack); nil
// and 1100 when the object is not found.
using OwnProperties = void (*)(lua_State* L, CLumivexBaseObject& object);
int GetObjectPropertiesAction(lua_State* L, PropertySchema schema, OwnProperties own = nullptr);
inline int GetObjectPropertiesAction(lua_State* L, OwnProperties own) { return GetObjectPropertiesAction(L, {}, own); }
// Sets the kind's entries that "GetProperties" reports on the table at the top of the stack.
void PushProperties(const PropertyReport& report, PropertySchema schema);
// "SetProperties"(name, table): argument checks, the lookup (1100), then `apply` with a writer
// whose Finish runs after it; the writer's code is the result code.
using ApplyProperties = void (*)(CObjectPropertyWriter& writer);
int SetObjectPropertiesAction(lua_State* L, ApplyProperties apply);

// ---- a kind's entries ----

// The getters and setters of the usual kinds of member, for entries of a kind class. `Member`
// is a pointer to a member of Kind (or of one of its bases).
namespace property_rules {
template <typename Kind, auto Member>
auto& Field(CLumivexBaseObject& object) {
  return static_cast<Kind&>(object).*Member;
}
void PushInteger(lua_State* L, lua_Integer value);
void PushBoolean(lua_State* L, bool value);
void PushString(lua_State* L, const std::string& value);
void PushResolvedPath(lua_State* L, const std::string& path);
bool ReadInteger(CPropertyApplier& a, int index, const PropertyEntry& e, int& value);

template <typename Kind, auto M>
void GetInt(const PropertyReport& r, const PropertyEntry& e) {
  const int v = Field<Kind, M>(r.object);
  PushInteger(r.L, e.isSwitch ? (v != 0 ? 1 : 0) : v);
}
template <typename Kind, auto M>
bool SetInt(CPropertyApplier& a, int index, const PropertyEntry& e) {
  int v = 0;
  if (!ReadInteger(a, index, e, v)) return false;
  Field<Kind, M>(a.Object()) = v;
  return true;
}
template <typename Kind, auto M>
void GetFlag(const PropertyReport& r, const PropertyEntry&) {
  PushBoolean(r.L, Field<Kind, M>(r.object) != 0);
}
template <typename Kind, auto M>
bool SetFlag(CPropertyApplier& a, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(a.State(), index, on)) return false;
  Field<Kind, M>(a.Object()) = on ? 1 : 0;
  return true;
}
template <typename Kind, auto M>
void GetColour(const PropertyReport& r, const PropertyEntry&) {
  PushInteger(r.L, static_cast<lua_Integer>(static_cast<std::uint32_t>(Field<Kind, M>(r.object))));
}
template <typename Kind, auto M>
bool SetColour(CPropertyApplier& a, int index, const PropertyEntry&) {
  return ReadPropertyColour(a.State(), index, Field<Kind, M>(a.Object()));
}
template <typename Kind, auto M>
void GetString(const PropertyReport& r, const PropertyEntry&) {
  PushString(r.L, Field<Kind, M>(r.object));
}
template <typename Kind, auto M>
void GetPath(const PropertyReport& r, const PropertyEntry&) {
  PushResolvedPath(r.L, Field<Kind, M>(r.object));
}
template <typename Kind, auto M>
bool SetString(CPropertyApplier& a, int index, const PropertyEntry&) {
  return ReadPropertyString(a.State(), index, Field<Kind, M>(a.Object()));
}
// The eight font keys of a CKTFont member.
enum class FontPart { kName, kSize, kStrikeout, kUnderline, kItalic, kAntiAlias, kWeight, kScript };
void GetFontPart(lua_State* L, const CKTFont& font, FontPart part);
bool SetFontPart(lua_State* L, int index, CKTFont& font, FontPart part);
template <typename Kind, auto M, FontPart P>
void GetFont(const PropertyReport& r, const PropertyEntry&) {
  GetFontPart(r.L, Field<Kind, M>(r.object), P);
}
template <typename Kind, auto M, FontPart P>
bool SetFont(CPropertyApplier& a, int index, const PropertyEntry&) {
  return SetFontPart(a.State(), index, Field<Kind, M>(a.Object()), P);
}
}  // namespace property_rules

// Entries of a kind class: `KindProperties<CLumivexButtonObject>::Int<&CLumivexButtonObject::m_style>
// ("Style").Range(0, 1)`.
template <typename Kind>
struct KindProperties {
  // A whole number (a number or numeric string), reported as an integer.
  template <auto M>
  static constexpr PropertyEntry Int(const char* key) {
    return {key, property_rules::GetInt<Kind, M>, property_rules::SetInt<Kind, M>};
  }
  // An int member taking a boolean, stored as 1 or 0 and reported as a boolean.
  template <auto M>
  static constexpr PropertyEntry Flag(const char* key) {
    return {key, property_rules::GetFlag<Kind, M>, property_rules::SetFlag<Kind, M>};
  }
  // A COLORREF: any number, stored as its low 32 bits, reported as 0 to 4294967295.
  template <auto M>
  static constexpr PropertyEntry Colour(const char* key) {
    return {key, property_rules::GetColour<Kind, M>, property_rules::SetColour<Kind, M>};
  }
  // Text: a string or a number.
  template <auto M>
  static constexpr PropertyEntry String(const char* key) {
    return {key, property_rules::GetString<Kind, M>, property_rules::SetString<Kind, M>};
  }
  // A file taken as text and reported resolved below the program's folder.
  template <auto M>
  static constexpr PropertyEntry Path(const char* key) {
    return {key, property_rules::GetPath<Kind, M>, property_rules::SetString<Kind, M>};
  }
  // "FontName", "FontSize", "FontStrikeout", "FontUnderline", "FontItalic", "FontAntiAlias",
  // "FontWeight" and "FontScript" of a font member. An empty face name is ignored.
  template <auto M>
  static constexpr std::array<PropertyEntry, 8> Font() {
    using enum property_rules::FontPart;
    using namespace property_rules;
    return {{{"FontName", GetFont<Kind, M, kName>, SetFont<Kind, M, kName>},
             {"FontSize", GetFont<Kind, M, kSize>, SetFont<Kind, M, kSize>},
             {"FontStrikeout", GetFont<Kind, M, kStrikeout>, SetFont<Kind, M, kStrikeout>},
             {"FontUnderline", GetFont<Kind, M, kUnderline>, SetFont<Kind, M, kUnderline>},
             {"FontItalic", GetFont<Kind, M, kItalic>, SetFont<Kind, M, kItalic>},
             {"FontAntiAlias", GetFont<Kind, M, kAntiAlias>, SetFont<Kind, M, kAntiAlias>},
             {"FontWeight", GetFont<Kind, M, kWeight>, SetFont<Kind, M, kWeight>},
             {"FontScript", GetFont<Kind, M, kScript>, SetFont<Kind, M, kScript>}}};
  }
  // "ColorNormal", "ColorHighlight", "ColorDisabled" and "ColorDown", the text colours by look
  // of a kind class that keeps them under the usual member names.
  static constexpr std::array<PropertyEntry, 4> LookColours() {
    return {{Colour<&Kind::m_colorNormal>("ColorNormal"), Colour<&Kind::m_colorHighlight>("ColorHighlight"),
             Colour<&Kind::m_colorDisabled>("ColorDisabled"), Colour<&Kind::m_colorDown>("ColorDown")}};
  }
};

// ---- entries read through rules a kind's class keeps ----

namespace property_rules {
// A number taken as a switch: any nonzero value is stored as 1.
template <typename Kind, auto M>
bool SetSwitch(CPropertyApplier& a, int index, const PropertyEntry&) {
  int number = 0;
  if (!ReadPropertyNumber(a.State(), index, number)) return false;
  Field<Kind, M>(a.Object()) = number != 0 ? 1 : 0;
  return true;
}
// A file resolved below the program's folder as it is taken.
bool ReadResolvedPath(CPropertyApplier& a, int index, std::string& path);
template <typename Kind, auto M>
bool SetResolvedPath(CPropertyApplier& a, int index, const PropertyEntry&) {
  return ReadResolvedPath(a, index, Field<Kind, M>(a.Object()));
}
// Values read and stored through the kind's own getter and setter (which may hold a value to
// the values the kind knows); the getter answers a bool, a whole number or a string.
template <typename Kind, auto Get>
void GetByAccessor(const PropertyReport& r, const PropertyEntry& e) {
  const auto& v = (static_cast<Kind&>(r.object).*Get)();
  using Value = std::remove_cvref_t<decltype(v)>;
  if constexpr (std::is_same_v<Value, bool>) PushBoolean(r.L, v);
  else if constexpr (std::is_same_v<Value, std::string>) PushString(r.L, v);
  else PushInteger(r.L, e.isSwitch ? (v != 0 ? 1 : 0) : v);
}
template <typename Kind, auto Set>
bool SetFlagByAccessor(CPropertyApplier& a, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(a.State(), index, on)) return false;
  (static_cast<Kind&>(a.Object()).*Set)(on);
  return true;
}
template <typename Kind, auto Set>
bool SetIntByAccessor(CPropertyApplier& a, int index, const PropertyEntry& e) {
  int v = 0;
  if (!ReadInteger(a, index, e, v)) return false;
  (static_cast<Kind&>(a.Object()).*Set)(v);
  return true;
}
// A shared boolean key ("Enabled", "Visible") a kind also marks: the shared rule applies it,
// and a boolean value counts as stored.
bool SetSharedBoolean(CPropertyApplier& a, int index, const PropertyEntry& e);
template <typename Kind, auto Get>
void GetColourByAccessor(const PropertyReport& r, const PropertyEntry&) {
  PushInteger(r.L, static_cast<lua_Integer>(static_cast<std::uint32_t>((static_cast<Kind&>(r.object).*Get)())));
}
template <typename Kind, auto Set>
bool SetColourByAccessor(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::uint32_t colour = 0;
  if (!ReadPropertyColour(a.State(), index, colour)) return false;
  (static_cast<Kind&>(a.Object()).*Set)(colour);
  return true;
}
}  // namespace property_rules

// Entries of a kind class that keeps a value behind a getter and a setter:
// `KindAccessors<CLumivexWebObject>::Flag<&CLumivexWebObject::GetShowBorder,
// &CLumivexWebObject::SetShowBorder>("ShowBorder")`.
template <typename Kind>
struct KindAccessors {
  // A boolean.
  template <auto Get, auto Set>
  static constexpr PropertyEntry Flag(const char* key) {
    return {key, property_rules::GetByAccessor<Kind, Get>, property_rules::SetFlagByAccessor<Kind, Set>};
  }
  // A whole number, with the entry's range rule.
  template <auto Get, auto Set>
  static constexpr PropertyEntry Int(const char* key) {
    return {key, property_rules::GetByAccessor<Kind, Get>, property_rules::SetIntByAccessor<Kind, Set>};
  }
  // A COLORREF, as KindProperties::Colour.
  template <auto Get, auto Set>
  static constexpr PropertyEntry Colour(const char* key) {
    return {key, property_rules::GetColourByAccessor<Kind, Get>, property_rules::SetColourByAccessor<Kind, Set>};
  }
};

// The entries with their use set to `use` (keys a kind reads its own way on the other roads).
template <std::size_t N>
constexpr std::array<PropertyEntry, N> UsedFor(std::array<PropertyEntry, N> entries, unsigned use) {
  for (PropertyEntry& e : entries) e.use = use;
  return entries;
}

// The fixed order of a kind that looks its keys up one by one, from its schema and library: each
// key the kind's entries take (on "SetProperties" or the factory) once, in the schema's order;
// then the shared keys the library has, in kRawReadSharedKeyOrder (an entry of the kind for a
// shared key takes its place there); then the entries marked AfterSharedKeys. A key added to
// the schema is in the order by that line alone.
std::vector<const char*> SchemaKeyOrder(PropertySchema schema, const ObjectLibrary& lib);

// The fixed order of a kind that looks its keys up one by one: its entries' keys in the
// schema's order, then `after` (the shared keys it reads, in their order).
template <std::size_t N, std::size_t M>
constexpr std::array<const char*, N + M> KeysInOrder(const std::array<PropertyEntry, N>& entries,
                                                     const std::array<const char*, M>& after) {
  std::array<const char*, N + M> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = entries[i].key;
  for (std::size_t i = 0; i < M; ++i) keys[N + i] = after[i];
  return keys;
}

// "SetProperties" of a kind whose fixed look-ups are raw, as the factory's: no metamethod of the
// table runs while the keys apply.
class CRawPropertyWriter : public CObjectPropertyWriter {
 public:
  using CObjectPropertyWriter::CObjectPropertyWriter;

 protected:
  bool RawLookUps() const override { return true; }
};

// ---- entries of the kinds read by raw look-ups, each value of its own Lua type ----

// Text handed to the kind's own setter, as the accessors above.
namespace property_rules {
template <typename Kind, auto Setter>
bool SetStringByAccessor(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  (static_cast<Kind&>(a.Object()).*Setter)(text);
  return true;
}
// The value only when it is of the Lua type itself (a number, not a numeric string; a string, not
// a number), then read by `Setter`: the rule of the kinds whose tables were always read so.
template <int LuaType, PropertySetter Setter>
bool OnlyType(CPropertyApplier& a, int index, const PropertyEntry& e) {
  return lua_type(a.State(), index) == LuaType && Setter(a, index, e);
}
// A key taken but never stored (the kind reads it another way, or not at all).
bool Ignore(CPropertyApplier& a, int index, const PropertyEntry& e);
}  // namespace property_rules

// The shared keys that take a value of one Lua type only ("X", "Y", "Width", "Height", "Cursor"
// and the sound modes a number, "TooltipText" and the sound files a string), for the tables of
// kinds read so: listed among the kind's entries, they are found before the shared ones.
extern const std::array<PropertyEntry, 10> kStrictSharedProperties;

// The shared keys in the order the kinds read by raw look-ups take them, after their own.
inline constexpr std::array<const char*, 16> kRawReadSharedKeyOrder = {"Enabled",
                                                                       "Visible",
                                                                       "X",
                                                                       "Y",
                                                                       "Width",
                                                                       "Height",
                                                                       "TooltipText",
                                                                       "Cursor",
                                                                       "HighlightSound",
                                                                       "HighlightSoundFile",
                                                                       "ClickSound",
                                                                       "ClickSoundFile",
                                                                       "ResizeLeft",
                                                                       "ResizeRight",
                                                                       "ResizeTop",
                                                                       "ResizeBottom"};
// Lists of keys joined into one, in order.
template <std::size_t... N>
constexpr std::array<const char*, (N + ... + 0)> JoinKeys(const std::array<const char*, N>&... parts) {
  std::array<const char*, (N + ... + 0)> out{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += parts.size()), ...);
  return out;
}

// The redraw of the kinds that are redrawn through their display host whatever the redraw switch
// says: the rectangle at the start when it changed, and the current one when it changed or
// `redraw` is set. Clears the writer's own redraw.
void RedrawThroughHost(CObjectPropertyWriter& writer, bool redraw);

// "SetProperties"(name, table) of the kinds read by raw look-ups in a fixed order, whose table
// declares the argument count: the table is checked before the name, 9999 without a document,
// 1100 for no such object; then `apply` with a writer whose look-ups run no metamethod, and the
// writer's code.
int SetPropertiesByRawLookUps(lua_State* L, ApplyProperties apply);
