/*
 * Moves property values between Lua tables and objects by lists of entries. For a report, an
 * action finds the object, makes a table and lets the getters push one value each, stored under
 * the entry's key. For a change, an applier offers keys of the script's table to the kind's
 * callback, then to the kind's entries, then to the shared list, and the first that knows a key
 * ends its search. A writer's Finish must follow the keys: it stores the sound files kept aside,
 * compares the rectangle with the copy made at construction and settles result code and redraw.
 */
#include "script/objects/PropertySchema.h"

#include <cstring>

#include "core/document/RuntimeDoc.h"
#include "script/LibraryServices.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::SaturatingSub;

namespace property_rules {

void PushInteger(lua_State* L, lua_Integer value) { lua_pushinteger(L, value); }
void PushBoolean(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
// The length goes along, so text with a zero byte inside reaches Lua whole.
void PushString(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
void PushResolvedPath(lua_State* L, const std::string& path) { PushString(L, ResolvePath(L, path)); }

// With a range of 0 to 10, the number 12 becomes 10 on a clamped entry and is refused on any
// other. `value` is written only on success, so the caller's own value survives a refusal.
bool ReadInteger(CPropertyApplier& a, int index, const PropertyEntry& e, int& value) {
  int number = 0;
  if (!ReadPropertyNumber(a.State(), index, number)) return false;
  if (e.clamp) {
    number = std::clamp(number, e.min, e.max);
  } else if (number < e.min || number > e.max) {
    return false;
  }
  value = number;
  return true;
}

void GetFontPart(lua_State* L, const CKTFont& font, FontPart part) {
  switch (part) {
    case FontPart::kName: return PushString(L, font.m_face);
    // The font keeps a height while scripts read points, hence the conversion on the way out.
    case FontPart::kSize: return PushInteger(L, FontHeightToPoints(font.m_height));
    case FontPart::kStrikeout: return PushBoolean(L, font.m_strikeout != 0);
    case FontPart::kUnderline: return PushBoolean(L, font.m_underline != 0);
    case FontPart::kItalic: return PushBoolean(L, font.m_italic != 0);
    case FontPart::kAntiAlias: return PushBoolean(L, font.m_antialias != 0);
    case FontPart::kWeight: return PushInteger(L, font.m_weight);
    case FontPart::kScript: return PushInteger(L, font.m_charset);
  }
}

bool SetFontPart(lua_State* L, int index, CKTFont& font, FontPart part) {
  // Indexed by the value of FontPart, so the order must match the enum: kWeight is 6 and picks
  // "FontWeight".
  static constexpr const char* kKeys[] = {"FontName",      "FontSize",      "FontStrikeout", "FontUnderline",
                                          "FontItalic",    "FontAntiAlias", "FontWeight",    "FontScript"};
  bool changed = false;
  ApplyFontKey(L, kKeys[static_cast<int>(part)], index, font, changed);
  // The answer is what ApplyFontKey left in `changed`; the entry's marks are noted only when that
  // is true.
  return changed;
}

}  // namespace property_rules

// ---- the keys every kind shares ----

namespace {

using property_rules::PushBoolean;
using property_rules::PushInteger;
using property_rules::PushString;

// A key that is reported but never taken (it names the object or its window).
bool ReadOnly(CPropertyApplier&, int, const PropertyEntry&) { return false; }

template <bool Enabled>
void GetState(const PropertyReport& r, const PropertyEntry&) {
  PushBoolean(r.L, Enabled ? r.object.IsEnabled() : r.object.IsVisible());
}
template <bool Enabled>
bool SetState(CPropertyApplier& a, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(a.State(), index, on)) return false;
  // ApplyState returns nothing, so the key counts as stored once a boolean was read. What the
  // document answers is kept by the writer as its result code.
  a.ApplyState(Enabled, on);
  return true;
}

template <bool Horizontal>
void GetPlace(const PropertyReport& r, const PropertyEntry&) {
  const Rect& rect = r.object.GetRect();
  // With a left edge of 150 and a page offset of 20 the script reads 130. The subtraction
  // saturates, so extreme coordinates stop at the limit of int.
  PushInteger(r.L, Horizontal ? SaturatingSub(rect.left, r.offset.x) : SaturatingSub(rect.top, r.offset.y));
}
template <bool Horizontal>
bool SetPlace(CPropertyApplier& a, int index, const PropertyEntry&) {
  int number = 0;
  if (!ReadPropertyNumber(a.State(), index, number, ScriptNumberUse::kPlace)) return false;
  const Point offset = a.PlaceOffset();
  CLumivexBaseObject& o = a.Object();
  // Starts from the rectangle as it is now, so "X" and "Y" in one table add up whichever comes
  // first.
  const Rect rect = MoveRectTo(o.GetRect(), Horizontal, number, Horizontal ? offset.x : offset.y);
  if (rect != o.GetRect()) o.SetRect(rect);
  return true;
}

template <bool Horizontal>
void GetSize(const PropertyReport& r, const PropertyEntry&) {
  PushInteger(r.L, Horizontal ? r.object.GetRect().Width() : r.object.GetRect().Height());
}
template <bool Horizontal>
bool SetSize(CPropertyApplier& a, int index, const PropertyEntry&) {
  int number = 0;
  // Zero is a valid size; a negative one is refused and leaves the rectangle as it was.
  if (!ReadPropertyNumber(a.State(), index, number, ScriptNumberUse::kPlace) || number < 0) return false;
  a.Object().SetRect(SizeRectTo(a.Object().GetRect(), Horizontal, number));
  return true;
}

void GetTooltip(const PropertyReport& r, const PropertyEntry&) { PushString(r.L, r.object.GetTooltipText()); }
bool SetTooltip(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  a.Object().SetTooltipText(text);
  return true;
}

void GetCursor(const PropertyReport& r, const PropertyEntry&) { PushInteger(r.L, r.object.GetCursor()); }
bool SetCursor(CPropertyApplier& a, int index, const PropertyEntry&) {
  int number = 0;
  if (!ReadPropertyNumber(a.State(), index, number)) return false;
  a.Object().SetCursor(number);
  return true;
}

// The object's highlight or click sound; null for a kind without sounds.
ObjectSound* SoundOf(CLumivexBaseObject& object, bool highlight) {
  ObjectSounds* sounds = object.Sounds();
  if (sounds == nullptr) return nullptr;
  return highlight ? &sounds->highlight : &sounds->click;
}

// The nil pushed for a kind without sounds makes the key absent from the report, since setting a
// table field to nil stores no entry.
template <bool Highlight>
void GetSoundMode(const PropertyReport& r, const PropertyEntry&) {
  const ObjectSound* sound = SoundOf(r.object, Highlight);
  if (sound) PushInteger(r.L, sound->mode);
  else lua_pushnil(r.L);
}
template <bool Highlight>
bool SetSoundMode(CPropertyApplier& a, int index, const PropertyEntry&) {
  int number = 0;
  ObjectSound* sound = SoundOf(a.Object(), Highlight);
  // The modes taken are 0, 1 and 2; for 3 or -1 the old mode stays.
  if (sound == nullptr || !ReadPropertyNumber(a.State(), index, number) || number < 0 || number > 2) return false;
  sound->mode = number;
  return true;
}
template <bool Highlight>
void GetSoundFile(const PropertyReport& r, const PropertyEntry&) {
  const ObjectSound* sound = SoundOf(r.object, Highlight);
  if (sound) PushString(r.L, sound->file);
  else lua_pushnil(r.L);
}
template <bool Highlight>
bool SetSoundFile(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  // The applier decides by the sound mode whether the file is taken, so the true below says that
  // text was read, not that the file was stored.
  a.GiveSoundFile(Highlight, text);
  return true;
}

// The anchor keys, written once: their bit and their setter.
struct AnchorKey {
  const char* key;
  int bit;
  void (CLumivexBaseObject::*set)(bool);
};
// GetAnchor, SetAnchor and AnchorEntry pick a row by its index, and AnchorProperties hands the
// entries out in this order.
constexpr AnchorKey kAnchorKeys[] = {
    {"ResizeLeft", kAnchorLeft, &CLumivexBaseObject::SetResizeLeft},
    {"ResizeRight", kAnchorRight, &CLumivexBaseObject::SetResizeRight},
    {"ResizeTop", kAnchorTop, &CLumivexBaseObject::SetResizeTop},
    {"ResizeBottom", kAnchorBottom, &CLumivexBaseObject::SetResizeBottom},
};
template <int I>
void GetAnchor(const PropertyReport& r, const PropertyEntry&) {
  PushBoolean(r.L, (r.object.GetAnchors() & kAnchorKeys[I].bit) != 0);
}
template <int I>
bool SetAnchor(CPropertyApplier& a, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(a.State(), index, on)) return false;
  (a.Object().*kAnchorKeys[I].set)(on);
  return true;
}
// `needs` keeps its default of 0, so LibraryHas holds for the anchors in every library.
template <int I>
constexpr PropertyEntry AnchorEntry() {
  return {kAnchorKeys[I].key, GetAnchor<I>, SetAnchor<I>};
}

void GetName(const PropertyReport& r, const PropertyEntry&) { PushString(r.L, r.object.GetName()); }
void GetWindowHandle(const PropertyReport& r, const PropertyEntry&) {
  PushInteger(r.L, static_cast<lua_Integer>(r.object.GetControlHwnd()));
}

constexpr PropertyEntry Shared(const char* key, PropertyGetter get, PropertySetter set, unsigned needs = 0) {
  PropertyEntry e{key, get, set};
  e.needs = needs;
  return e;
}

// In the order "GetProperties" reports them.
constexpr PropertyEntry kSharedProperties[] = {
    Shared("ObjectName", GetName, ReadOnly),
    Shared("Enabled", GetState<true>, SetState<true>),
    Shared("Visible", GetState<false>, SetState<false>, kKeyVisible),
    Shared("X", GetPlace<true>, SetPlace<true>),
    Shared("Y", GetPlace<false>, SetPlace<false>),
    Shared("Width", GetSize<true>, SetSize<true>),
    Shared("Height", GetSize<false>, SetSize<false>, kKeyHeight),
    Shared("TooltipText", GetTooltip, SetTooltip, kKeyTooltip),
    Shared("Cursor", GetCursor, SetCursor, kKeyCursor),
    Shared("HighlightSound", GetSoundMode<true>, SetSoundMode<true>, kKeySounds),
    Shared("ClickSound", GetSoundMode<false>, SetSoundMode<false>, kKeySounds),
    Shared("HighlightSoundFile", GetSoundFile<true>, SetSoundFile<true>, kKeySounds),
    Shared("ClickSoundFile", GetSoundFile<false>, SetSoundFile<false>, kKeySounds),
    AnchorEntry<0>(),
    AnchorEntry<1>(),
    AnchorEntry<2>(),
    AnchorEntry<3>(),
    Shared("WindowHandle", GetWindowHandle, ReadOnly, kKeyWindowHandle),
};
// Thirteen entries, "ObjectName" to "ClickSoundFile", stand before the anchors. A shared key added
// or removed above them moves this number.
constexpr std::size_t kFirstAnchor = 13;
// Compares the pointers, which are the same because AnchorEntry copies the one in kAnchorKeys. It
// checks the first anchor alone; the other three must follow it directly.
static_assert(kSharedProperties[kFirstAnchor].key == kAnchorKeys[0].key);

// Whether the library has the shared key.
bool LibraryHas(const ObjectLibrary& lib, const PropertyEntry& e) { return (lib.keys & e.needs) == e.needs; }

}  // namespace

// The view is on a constant list that lives as long as the program, so a caller may keep it.
PropertySchema SharedProperties() { return kSharedProperties; }

// Takes entries 13 to 16 and so stops before "WindowHandle".
PropertySchema AnchorProperties() { return PropertySchema(kSharedProperties).subspan(kFirstAnchor, 4); }

// One common bit of `use` is enough, and the first match wins. A key may therefore be listed twice
// with different uses, each road finding its own entry. The pointer leads into the schema's
// storage and is good only as long as that is.
const PropertyEntry* FindProperty(PropertySchema schema, const std::string& key, unsigned use) {
  for (const PropertyEntry& e : schema)
    if ((e.use & use) != 0 && key == e.key) return &e;
  return nullptr;
}

// ---- the applier ----

CPropertyApplier::CPropertyApplier(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table,
                                   unsigned use)
    : m_L(L), m_lib(lib), m_object(object), m_table(lua_absindex(L, table)), m_use(use) {}

void CPropertyApplier::ApplyKey(const std::string& key, int index, PropertySchema schema, const OwnKey& own) {
  // An empty callback tests as false and is passed over. A key the callback takes adds no marks.
  if (own && own(key, index)) return;
  if (const PropertyEntry* e = FindProperty(schema, key, m_use)) {
    if (e->set != nullptr && e->set(*this, index, *e)) m_marks |= e->marks;
    // The kind's entry ends the search even when it refused the value or has no setter, so the
    // shared key of that name is not tried behind its back.
    return;
  }
  // The answer is dropped: a key nobody knows is passed over without an error.
  ApplySharedKey(key, index);
}

void CPropertyApplier::RunLater() {
  std::vector<std::function<void()>> steps;
  // Swapped out first, so a step that calls Later adds to the emptied list and not to the one
  // being iterated. Such a step waits for the next RunLater.
  steps.swap(m_later);
  for (const auto& step : steps) step();
}

// Lua promises no order for the walk, so a key whose meaning depends on another must put its work
// off with Later.
void CPropertyApplier::Walk(PropertySchema schema, const OwnKey& own) {
  m_inOrder = false;
  lua_State* L = m_L;
  // A nil key asks lua_next for the first entry.
  lua_pushnil(L);
  // lua_next is raw: no metamethod of the table runs while the keys are applied.
  while (lua_next(L, m_table) != 0) {
    // Array entries and other non-string keys name nothing; they are stepped over untouched,
    // since turning a number key into text in place would break the walk.
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t len = 0;
      const char* k = lua_tolstring(L, -2, &len);
      ApplyKey(std::string(k, len), lua_gettop(L), schema, own);
    }
    // Drops the value and leaves the key, from which lua_next goes on. This needs callbacks and
    // setters that leave the stack at the height they found.
    lua_settop(L, lua_gettop(L) - 1);
  }
  RunLater();
}

void CPropertyApplier::InOrder(std::span<const char* const> keys, PropertySchema schema, const OwnKey& own) {
  // Set before the first key, so that a derived class can ask InFixedOrder while the setters run.
  m_inOrder = true;
  for (const char* key : keys) {
    // lua_rawget sees just what the table itself holds; lua_getfield also follows __index, so
    // values may come from a metatable.
    if (RawLookUps()) {
      lua_pushstring(m_L, key);
      lua_rawget(m_L, m_table);
    } else {
      lua_getfield(m_L, m_table, key);
    }
    // A missing key reads as nil and is skipped; false is not nil and is applied.
    if (!lua_isnil(m_L, -1)) ApplyKey(key, lua_gettop(m_L), schema, own);
    lua_pop(m_L, 1);
  }
  RunLater();
}

// Entries "A", "X" and "B", with "B" marked afterShared, give "A", then the shared keys from
// "Enabled" to "ResizeBottom" with "X" at its usual place among them, then "B".
std::vector<const char*> SchemaKeyOrder(PropertySchema schema, const ObjectLibrary& lib) {
  const auto shared = [](std::string_view key) {
    return std::find(kRawReadSharedKeyOrder.begin(), kRawReadSharedKeyOrder.end(), key) != kRawReadSharedKeyOrder.end();
  };
  // These hold pointers to the names in the schema and the shared order, not copies, so the
  // schema's names must outlive the result.
  std::vector<const char*> keys, after;
  // Names are compared as text across both lists, so a key listed twice is looked up once, at its
  // first place.
  const auto add = [&keys, &after](const char* key, bool last) {
    for (const std::vector<const char*>* list : {&keys, &after})
      for (const char* k : *list)
        if (std::string_view(k) == key) return;
    (last ? after : keys).push_back(key);
  };
  // Entries that are only reported or have no setter are left out, and the kind's entries for
  // shared keys wait for their turn in the loop below.
  for (const PropertyEntry& e : schema)
    if ((e.use & (kUseSet | kUseNew)) != 0 && e.set != nullptr && !shared(e.key)) add(e.key, e.afterShared);
  for (const char* key : kRawReadSharedKeyOrder) {
    const bool own = FindProperty(schema, key, kUseSet | kUseNew) != nullptr;
    const bool has =
        std::any_of(std::begin(kSharedProperties), std::end(kSharedProperties),
                    [&](const PropertyEntry& e) { return key == std::string_view(e.key) && LibraryHas(lib, e); });
    // A kind's own entry brings the key in even when the library lacks the shared one. It takes
    // the shared place here, whatever its afterShared says.
    if (own || has) add(key, false);
  }
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

void CPropertyApplier::InSchemaOrder(PropertySchema schema, const OwnKey& own) {
  // The vector lives until InOrder returns, which is as long as the span on it is used.
  InOrder(SchemaKeyOrder(schema, m_lib), schema, own);
}

bool CPropertyApplier::ApplySharedKey(const std::string& key, int index) {
  for (const PropertyEntry& e : kSharedProperties) {
    if (key != e.key) continue;
    if (!LibraryHas(m_lib, e)) return false;
    // The setter's answer is dropped: true below means that the kind has this key, not that a
    // value was stored, and no marks are noted. No null check is needed, as reported-only keys
    // have ReadOnly for a setter.
    e.set(*this, index, e);
    return true;
  }
  return false;
}

void CPropertyApplier::GiveSoundFile(bool highlight, const std::string& file) {
  if (SoundFileAtOnce()) {
    // The fixed order looks each mode up before its file: the mode now is the final one.
    ObjectSound* sound = SoundOf(m_object, highlight);
    // With any other mode the file is dropped and the old one stays.
    if (sound && sound->mode == CLumivexBaseObject::kSoundOwnFile) sound->file = file;
    return;
  }
  // Kept aside: a file is taken when its mode, given or the object's, is the own-file mode once
  // every key is read.
  (highlight ? m_highlightFile : m_clickFile) = file;
  (highlight ? m_highlightFileGiven : m_clickFileGiven) = true;
}

// Serves a walk that meets "ClickSoundFile" before "ClickSound": the file waited, and by now the
// mode is the final one. It must therefore run after the last key.
void CPropertyApplier::StoreSoundFiles() {
  ObjectSounds* sounds = m_object.Sounds();
  if (!(m_lib.keys & kKeySounds) || sounds == nullptr) return;
  // The flag, not the text, tells whether a file was given, so an empty text read from the table
  // counts too.
  if (m_highlightFileGiven && sounds->highlight.mode == CLumivexBaseObject::kSoundOwnFile)
    sounds->highlight.file = m_highlightFile;
  if (m_clickFileGiven && sounds->click.mode == CLumivexBaseObject::kSoundOwnFile) sounds->click.file = m_clickFile;
}

// ---- the writer ----

CObjectPropertyWriter::CObjectPropertyWriter(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object,
                                             int table)
    : CPropertyApplier(L, lib, object, table, kUseSet),
      m_doc(LibraryDocument(L)),
      m_oldRect(object.GetRect()),
      m_redrawWasOn(m_doc && m_doc->IsRedrawEnabled()) {}

void CObjectPropertyWriter::ApplyState(bool enabled, bool on) {
  if (m_doc == nullptr) return;
  const std::string& name = m_object.GetName();
  // Each call replaces m_code, so with both keys in a table the one applied last gives the code,
  // unless Finish puts another in its place.
  m_code = enabled ? m_doc->GetObjectServices().SetObjectEnabled(name, m_lib.kind, on, false, m_L)
                   : m_doc->GetObjectServices().SetObjectVisible(name, m_lib.kind, on, false, m_L);
}

Point CObjectPropertyWriter::PlaceOffset() const { return ScriptPageOffset(m_L); }

// Looks at the top left corner alone: a rectangle from 10 to 110 that now runs from 10 to 160 is
// resized but not moved.
bool CObjectPropertyWriter::Moved() const {
  return m_object.GetRect().left != m_oldRect.left || m_object.GetRect().top != m_oldRect.top;
}

bool CObjectPropertyWriter::Resized() const {
  return m_object.GetRect().Width() != m_oldRect.Width() || m_object.GetRect().Height() != m_oldRect.Height();
}

void CObjectPropertyWriter::Finish() {
  StoreSoundFiles();
  // A copy, so that the comparison and the redraws use the rectangle the keys left, whatever the
  // document's move does to the object.
  const Rect now = m_object.GetRect();
  if (now != m_oldRect) {
    m_object.CaptureLayout();
    if (m_handToMove && m_doc) {
      const Point offset = ScriptPageOffset(m_L);
      // The rectangle includes the page offset and the move takes a position without it: a left
      // edge of 150 on a page offset by 20 is handed over as 130.
      m_code = m_doc->GetObjectServices().SetObjectPos(m_object.GetName(), m_lib.kind, SaturatingSub(now.left, offset.x),
                                   SaturatingSub(now.top, offset.y), false, m_L);
    }
  }
  // Comes after the move so that a late failure is not overwritten by the move's answer.
  if (m_lateCode != kResultSuccess) m_code = m_lateCode;
  // From here on there is only redrawing. m_redrawWasOn dates from the construction, so switching
  // redraw while the keys are applied does not change the decision.
  if (!m_lib.redraws || !m_redraw || !(m_redrawWasOn || m_forceRedraw) || !m_doc) return;
  const bool changed = now != m_oldRect;
  // The old place is redrawn first, since the object no longer covers all of it.
  if (changed) m_doc->RedrawCurrentContainer(m_oldRect);
  if (m_releaseWindow) {
    // The redraw makes the new window before the action returns: the same script reads its
    // handle and selection and drives it at once.
    m_object.ReleaseResources();
    m_doc->RedrawCurrentContainer(now, true);
  } else if (changed || m_redrawUnchanged) {
    m_doc->RedrawCurrentContainer(now);
  }
}

// ---- property actions ----

void PushProperties(const PropertyReport& report, PropertySchema schema) {
  for (const PropertyEntry& e : schema) {
    if (!(e.use & kUseGet) || e.get == nullptr) continue;
    e.get(report, e);
    // Relies on the getter pushing exactly one value: the table is then at -2, and lua_setfield
    // pops the value again.
    lua_setfield(report.L, -2, e.key);
  }
}

int GetObjectPropertiesAction(lua_State* L, PropertySchema schema, OwnProperties own) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const ObjectLibrary& lib = ActionLibrary(L);
  CLumivexBaseObject* object = FindScriptObject(L, name, lib.kind);
  if (object == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  const PropertyReport report{L, *object, lib, ScriptPageOffset(L)};
  lua_newtable(L);
  for (const PropertyEntry& e : kSharedProperties) {
    if (!LibraryHas(lib, e)) continue;
    e.get(report, e);
    lua_setfield(L, -2, e.key);
  }
  // Set after the shared keys, so a kind's entry with the name of a shared key replaces the value
  // reported above.
  PushProperties(report, schema);
  // The callback must leave the table on top of the stack, because the return below hands the top
  // value to the script.
  if (own != nullptr) own(L, *object);
  return 1;
}

int SetObjectPropertiesAction(lua_State* L, ApplyProperties apply) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  const ObjectLibrary& lib = ActionLibrary(L);
  // Tested before the look-up, so for these libraries a missing document gives the generic failure
  // even when the object does not exist either.
  if (lib.setPropertiesNeedsDocument && LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  CLumivexBaseObject* object = FindScriptObject(L, name, lib.kind);
  if (object == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  // Made before any key is applied, because its constructor notes the old rectangle and the redraw
  // switch that Finish compares against.
  CObjectPropertyWriter writer(L, lib, *object, 2);
  // Without `apply` no key is taken, but Finish still runs and may redraw the object.
  if (apply != nullptr) apply(writer);
  writer.Finish();
  SetScriptLastError(L, writer.Code());
  return 0;
}

// ---- entries read through rules a kind's class keeps ----

bool property_rules::ReadResolvedPath(CPropertyApplier& a, int index, std::string& path) {
  // Read into a local, so a refused value leaves `path` alone; SetResolvedPath passes the object's
  // own member here.
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  path = ResolvePath(a.State(), text);
  return true;
}

bool property_rules::SetSharedBoolean(CPropertyApplier& a, int index, const PropertyEntry& e) {
  bool on = false;
  const bool taken = ReadPropertyBoolean(a.State(), index, on);
  // Goes straight to the shared list, since ApplyKey would find this same entry again and never
  // end. The value is read a second time there; the reading above just supplies the answer that
  // lets the entry's marks be noted.
  a.ApplySharedKey(e.key, index);
  return taken;
}

// ---- entries of the kinds read by raw look-ups, each value of its own Lua type ----

bool property_rules::Ignore(CPropertyApplier&, int, const PropertyEntry&) { return false; }

namespace {

template <PropertySetter Setter>
constexpr PropertyEntry Strict(const char* key, int luaType) {
  // Has no getter and no kUseGet, so the shared entry alone reports the key. Any type other than
  // LUA_TNUMBER gets the string rule.
  return {key, nullptr,
          luaType == LUA_TNUMBER ? property_rules::OnlyType<LUA_TNUMBER, Setter>
                                 : property_rules::OnlyType<LUA_TSTRING, Setter>,
          kUseSet | kUseNew};
}

}  // namespace

// Since a kind's entry ends the search in ApplyKey, the string "10" given for "X" is refused here
// and never reaches the shared setter.
constinit const std::array<PropertyEntry, 10> kStrictSharedProperties = {{
    Strict<SetPlace<true>>("X", LUA_TNUMBER),
    Strict<SetPlace<false>>("Y", LUA_TNUMBER),
    Strict<SetSize<true>>("Width", LUA_TNUMBER),
    Strict<SetSize<false>>("Height", LUA_TNUMBER),
    Strict<SetTooltip>("TooltipText", LUA_TSTRING),
    Strict<SetCursor>("Cursor", LUA_TNUMBER),
    Strict<SetSoundMode<true>>("HighlightSound", LUA_TNUMBER),
    Strict<SetSoundMode<false>>("ClickSound", LUA_TNUMBER),
    Strict<SetSoundFile<true>>("HighlightSoundFile", LUA_TSTRING),
    Strict<SetSoundFile<false>>("ClickSoundFile", LUA_TSTRING),
}};

int SetPropertiesByRawLookUps(lua_State* L, ApplyProperties apply) {
  LuaCheckTable(L, 2);
  if (LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  const ObjectLibrary& lib = ActionLibrary(L);
  // The name is checked only now: without a document the action has already returned the generic
  // failure, even for a first argument that is not a string.
  CLumivexBaseObject* object = FindScriptObject(L, LuaCheckStringView(L, 1), lib.kind);
  if (object == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  // Differs from the common writer in InOrder alone, where the look-ups become raw; Walk is raw
  // with either.
  CRawPropertyWriter writer(L, lib, *object, 2);
  if (apply != nullptr) apply(writer);
  writer.Finish();
  SetScriptLastError(L, writer.Code());
  return 0;
}

void RedrawThroughHost(CObjectPropertyWriter& writer, bool redraw) {
  // Cleared before the host is asked for, so without a host neither redraw happens. The call
  // belongs before Finish, which reads this switch.
  writer.SkipRedraw();
  const bool changed = writer.Moved() || writer.Resized();
  IObjectDisplayHost* host = writer.Object().DisplayHost();
  if (host == nullptr) return;
  if (changed) host->InvalidateCurrentContainer(writer.OldRect());
  // An unchanged rectangle with `redraw` false invalidates nothing; a changed one has its old
  // place invalidated first, then the new.
  if (redraw || changed) host->InvalidateCurrentContainer(writer.Object().GetRect());
}
