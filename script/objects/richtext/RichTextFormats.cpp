// "RichText": the paragraph and character formats of the selection as Lua tables. Keys, units and
// meanings are those of the system's rich-edit format records (twips, colour values, rule and
// underline numbers); the window's own format record (platform/ui/controls/rich_edit_control.h)
// holds the same attributes in the units of RTF. A key is read back only when the window reports
// it uniform over the selection (in only-valid mode), and written only when the table gives it
// with a value of its type.
//
// The window keeps no disabled effect, no style, animation or revision author, no pitch and
// family and no paragraph borders: those keys are never valid when read and have no effect when
// written.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ScriptConventions.h"
#include "objects/richtext/RichTextObject.h"
#include "platform/base/text.h"
#include "script/LibraryServices.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/richtext/RichTextLibrary.h"

namespace {

using ui::CharFormatInfo;
using ui::ParaFormatInfo;
namespace rtf = ui::rtf;

constexpr int kTwipsPerHalfPoint = 10;
constexpr int kMaxFaceCharacters = 31;

// ---- reading values of a format table ----

bool TableNumber(lua_State* L, int table, const char* key, lua_Integer& value) {
  lua_getfield(L, table, key);
  const bool ok = lua_type(L, -1) == LUA_TNUMBER;
  if (ok) value = LuaNumberToInteger<lua_Integer>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return ok;
}

bool TableBoolean(lua_State* L, int table, const char* key, bool& value) {
  lua_getfield(L, table, key);
  const bool ok = lua_type(L, -1) == LUA_TBOOLEAN;
  if (ok) value = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return ok;
}

bool TableString(lua_State* L, int table, const char* key, std::string& value) {
  lua_getfield(L, table, key);
  const bool ok = lua_type(L, -1) == LUA_TSTRING;
  if (ok) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    value.assign(text, length);
  }
  lua_pop(L, 1);
  return ok;
}

// Members of the records keep their width: a byte the low 8 bits, a word the low 16.
int LowByte(lua_Integer v) { return static_cast<int>(static_cast<std::uint8_t>(v)); }
int LowWord(lua_Integer v) { return static_cast<int>(static_cast<std::uint16_t>(v)); }
int SignedWord(lua_Integer v) { return static_cast<int>(static_cast<std::int16_t>(v)); }
// A whole member (a size, an indent, a space, an offset) is a number by the object libraries'
// rule, so that the sums the formats make of two of them stay within int.
int Long(lua_Integer v) { return ObjectNumber(static_cast<double>(v)); }

// A key of a Get result: the value when `valid` (or in the mode that fills every key).
struct FormatTable {
  lua_State* L;
  bool onlyValid;
  void Boolean(const char* key, bool valid, bool value) const {
    if (!valid && onlyValid) return;
    SetBooleanField(L, key, value);
  }
  void Integer(const char* key, bool valid, lua_Integer value) const {
    if (!valid && onlyValid) return;
    SetIntegerField(L, key, value);
  }
};

// The arguments every format action starts with: the name, then the window (1100 without).
// `needsDocument`: the Set actions answer 9999 when there is no document.
CKTRichEditCtrl* FormatWindow(lua_State* L, const std::string& name, bool needsDocument) {
  if (needsDocument && LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return nullptr;
  }
  return FindRichTextWindow(L, name);
}

// ---- character formats ----

// The boolean keys that are effect bits of the window's format.
struct EffectKey {
  const char* key;
  std::uint32_t mask;
  rtf::Effect effect;
};
constexpr EffectKey kEffectKeys[] = {
    {"AllCaps", ui::kCfmAllCaps, rtf::kAllCaps},     {"Bold", ui::kCfmBold, rtf::kBold},
    {"Emboss", ui::kCfmEmboss, rtf::kEmboss},        {"Hidden", ui::kCfmHidden, rtf::kHidden},
    {"Imprint", ui::kCfmImprint, rtf::kImprint},     {"Italic", ui::kCfmItalic, rtf::kItalic},
    {"Outline", ui::kCfmOutline, rtf::kOutline},     {"Protected", ui::kCfmProtected, rtf::kProtected},
    {"Revised", ui::kCfmRevised, rtf::kRevised},     {"Shadow", ui::kCfmShadow, rtf::kShadow},
    {"SmallCaps", ui::kCfmSmallCaps, rtf::kSmallCaps}, {"StrikeOut", ui::kCfmStrike, rtf::kStrike},
};

// Keys the window has no place for: never valid, no effect.
constexpr const char* kAbsentBooleanCharKeys[] = {"Disabled"};
constexpr const char* kAbsentNumberCharKeys[] = {"PitchAndFamily", "Style", "Animation", "RevAuthor"};

bool IsUnderlineKind(int kind) {
  switch (kind) {
    case rtf::kUnderlineNone:
    case rtf::kUnderlineSingle:
    case rtf::kUnderlineWords:
    case rtf::kUnderlineDouble:
    case rtf::kUnderlineDotted:
    case rtf::kUnderlineDash:
    case rtf::kUnderlineWave:
    case rtf::kUnderlineThick: return true;
    default: return false;
  }
}

// The face name cut to its first 31 characters, never inside one.
std::string FaceOf(const std::string& name) { return lvx::base::Utf8Left(name, kMaxFaceCharacters); }

void PushCharFormat(lua_State* L, const CharFormatInfo& info, bool onlyValid) {
  const rtf::CharFormat& f = info.format;
  const auto valid = [&](std::uint32_t bit) { return (info.mask & bit) != 0; };
  const FormatTable t{L, onlyValid};
  lua_newtable(L);
  for (const EffectKey& k : kEffectKeys) t.Boolean(k.key, valid(k.mask), f.Has(k.effect));
  t.Boolean("AutoBackColor", valid(ui::kCfmBackColour), f.autoBackground);
  t.Boolean("AutoColor", valid(ui::kCfmColour), f.autoColour);
  t.Boolean("Link", valid(ui::kCfmLink), !info.link.empty());
  t.Boolean("SubScript", valid(ui::kCfmSuperSub), f.Has(rtf::kSubscript));
  t.Boolean("SuperScript", valid(ui::kCfmSuperSub), f.Has(rtf::kSuperscript));
  t.Boolean("Underline", valid(ui::kCfmUnderline), f.underline != rtf::kUnderlineNone);
  for (const char* key : kAbsentBooleanCharKeys) t.Boolean(key, false, false);
  t.Integer("Height", valid(ui::kCfmSize), static_cast<lua_Integer>(f.size) * kTwipsPerHalfPoint);
  t.Integer("YOffset", valid(ui::kCfmOffset), static_cast<lua_Integer>(f.offset) * kTwipsPerHalfPoint);
  t.Integer("TextColor", valid(ui::kCfmColour), f.colour);
  t.Integer("CharacterSet", valid(ui::kCfmCharset), info.charset);
  t.Integer("Weight", valid(ui::kCfmBold), f.Has(rtf::kBold) ? 700 : 400);
  t.Integer("Spacing", valid(ui::kCfmSpacing), f.spacing);
  t.Integer("BackColor", valid(ui::kCfmBackColour), f.background);
  t.Integer("LCID", valid(ui::kCfmLanguage), f.language);
  t.Integer("Kerning", valid(ui::kCfmKerning), static_cast<lua_Integer>(f.kerning) * kTwipsPerHalfPoint);
  t.Integer("UnderlineType", valid(ui::kCfmUnderlineType), f.underline);
  for (const char* key : kAbsentNumberCharKeys) t.Integer(key, false, 0);
  if (!onlyValid || valid(ui::kCfmFace)) SetStringField(L, "FaceName", info.face);
}

// The change a format table asks for: the mask holds the keys given with a value of their type.
CharFormatInfo CharChangeOf(lua_State* L, int table, const std::string& selectedText) {
  CharFormatInfo change;
  rtf::CharFormat& f = change.format;
  bool on = false;
  lua_Integer n = 0;
  for (const EffectKey& k : kEffectKeys)
    if (TableBoolean(L, table, k.key, on)) {
      change.mask |= k.mask;
      f.Set(k.effect, on);
    }
  // Weight stands for bold where the table does not say "Bold" itself.
  if (!(change.mask & ui::kCfmBold) && TableNumber(L, table, "Weight", n)) {
    change.mask |= ui::kCfmBold;
    f.Set(rtf::kBold, LowWord(n) >= 600);
  }
  // Sub- and superscript share their mask: false for either clears both.
  bool sub = false, super = false;
  const bool subGiven = TableBoolean(L, table, "SubScript", sub);
  const bool superGiven = TableBoolean(L, table, "SuperScript", super);
  if (subGiven || superGiven) {
    change.mask |= ui::kCfmSuperSub;
    f.Set(rtf::kSubscript, subGiven && sub);
    f.Set(rtf::kSuperscript, superGiven && super && !(subGiven && sub));
  }
  if (TableBoolean(L, table, "Underline", on)) {
    change.mask |= ui::kCfmUnderline | ui::kCfmUnderlineType;
    f.underline = on ? rtf::kUnderlineSingle : rtf::kUnderlineNone;
  }
  if (TableNumber(L, table, "UnderlineType", n)) {
    const int kind = LowByte(n);
    change.mask |= ui::kCfmUnderlineType | ui::kCfmUnderline;
    // Kinds the window does not draw become a plain line.
    f.underline = static_cast<std::uint8_t>(IsUnderlineKind(kind) ? kind : rtf::kUnderlineSingle);
  }
  if (TableBoolean(L, table, "Link", on)) {
    change.mask |= ui::kCfmLink;
    // A link made by a script points at its own text.
    change.link = on ? (selectedText.empty() ? std::string(" ") : selectedText) : std::string();
  }
  bool autoColour = false;
  const bool autoColourGiven = TableBoolean(L, table, "AutoColor", autoColour);
  const bool colourGiven = TableNumber(L, table, "TextColor", n);
  if (colourGiven) f.colour = static_cast<rtf::Colour>(n) & 0xFFFFFF;
  if (autoColourGiven || colourGiven) {
    change.mask |= ui::kCfmColour;
    f.autoColour = autoColourGiven ? autoColour : false;
  }
  bool autoBack = false;
  const bool autoBackGiven = TableBoolean(L, table, "AutoBackColor", autoBack);
  const bool backGiven = TableNumber(L, table, "BackColor", n);
  if (backGiven) f.background = static_cast<rtf::Colour>(n) & 0xFFFFFF;
  if (autoBackGiven || backGiven) {
    change.mask |= ui::kCfmBackColour;
    f.autoBackground = autoBackGiven ? autoBack : false;
  }
  if (TableNumber(L, table, "Height", n)) {
    const int twips = Long(n);
    if (twips > 0) {
      change.mask |= ui::kCfmSize;
      f.size = std::max(1, twips / kTwipsPerHalfPoint);
    }
  }
  if (TableNumber(L, table, "YOffset", n)) {
    change.mask |= ui::kCfmOffset;
    f.offset = Long(n) / kTwipsPerHalfPoint;
  }
  if (TableNumber(L, table, "CharacterSet", n)) {
    change.mask |= ui::kCfmCharset;
    change.charset = LowByte(n);
  }
  std::string face;
  if (TableString(L, table, "FaceName", face)) {
    change.mask |= ui::kCfmFace;
    change.face = FaceOf(face);
  }
  if (TableNumber(L, table, "Spacing", n)) {
    change.mask |= ui::kCfmSpacing;
    f.spacing = SignedWord(n);
  }
  if (TableNumber(L, table, "LCID", n)) {
    change.mask |= ui::kCfmLanguage;
    f.language = static_cast<int>(static_cast<std::uint32_t>(n) & 0xFFFF);
  }
  if (TableNumber(L, table, "Kerning", n)) {
    change.mask |= ui::kCfmKerning;
    f.kerning = LowWord(n) / kTwipsPerHalfPoint;
  }
  return change;
}

// ---- paragraph formats ----

// The system's alignment numbers.
int AlignmentNumber(rtf::Align a) {
  switch (a) {
    case rtf::Align::Right: return 2;
    case rtf::Align::Center: return 3;
    case rtf::Align::Justify: return 4;
    default: return 1;
  }
}

// Line spacing as the system's rule and value, from RTF's \sl (twips, negative "exactly") and
// \slmult (240ths of a line).
struct LineSpacing {
  int rule = 0;
  int value = 0;
};
LineSpacing LineSpacingOf(const rtf::ParagraphFormat& f) {
  if (f.lineSpacing == 0) return {0, 0};
  if (f.lineMultiple) {
    if (f.lineSpacing == 240) return {0, 0};
    if (f.lineSpacing == 360) return {1, 0};
    if (f.lineSpacing == 480) return {2, 0};
    return {5, f.lineSpacing / 12};  // twentieths of a line
  }
  return f.lineSpacing > 0 ? LineSpacing{3, f.lineSpacing} : LineSpacing{4, -f.lineSpacing};
}
// False for a rule the window does not know.
bool ApplyLineSpacing(rtf::ParagraphFormat& f, LineSpacing s) {
  switch (s.rule) {
    case 0: f.lineSpacing = 0, f.lineMultiple = false; return true;
    case 1: f.lineSpacing = 360, f.lineMultiple = true; return true;
    case 2: f.lineSpacing = 480, f.lineMultiple = true; return true;
    case 3: f.lineSpacing = std::abs(s.value), f.lineMultiple = false; return true;
    case 4: f.lineSpacing = -std::abs(s.value), f.lineMultiple = false; return true;
    case 5: f.lineSpacing = lvx::base::SaturateToInt(std::int64_t{s.value} * 12), f.lineMultiple = true; return true;
    default: return false;
  }
}

constexpr const char* kAbsentParaKeys[] = {"BorderSpace", "BorderWidth", "Borders"};

void PushParaFormat(lua_State* L, const ParaFormatInfo& info, bool onlyValid) {
  const rtf::ParagraphFormat& f = info.format;
  const auto valid = [&](std::uint32_t bits) { return (info.mask & bits) == bits; };
  const FormatTable t{L, onlyValid};
  lua_newtable(L);
  t.Boolean("Bulleted", valid(ui::kPfmNumbering), f.numbering != rtf::Numbering::None);
  // The first line starts at the start indent; later lines are offset from it.
  t.Integer("StartIndent", valid(ui::kPfmLeftIndent | ui::kPfmFirstIndent),
            static_cast<lua_Integer>(f.leftIndent) + f.firstIndent);
  t.Integer("RightIndent", valid(ui::kPfmRightIndent), f.rightIndent);
  t.Integer("Offset", valid(ui::kPfmFirstIndent), -static_cast<lua_Integer>(f.firstIndent));
  t.Integer("Alignment", valid(ui::kPfmAlign), AlignmentNumber(f.align));
  if (!onlyValid || valid(ui::kPfmTabs)) {
    lua_createtable(L, f.tabCount, 0);
    for (int i = 0; i < f.tabCount; ++i) {
      lua_pushinteger(L, f.tabs[static_cast<std::size_t>(i)]);
      lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "Tabs");
  }
  t.Integer("SpaceBefore", valid(ui::kPfmSpaceBefore), f.spaceBefore);
  t.Integer("SpaceAfter", valid(ui::kPfmSpaceAfter), f.spaceAfter);
  const LineSpacing spacing = LineSpacingOf(f);
  t.Integer("LineSpacing", valid(ui::kPfmLineSpacing), spacing.value);
  t.Integer("LineSpacingRule", valid(ui::kPfmLineSpacing), spacing.rule);
  for (const char* key : kAbsentParaKeys) t.Integer(key, false, 0);
}

// The change a format table asks for, on top of the selection's format now; false when the
// window would refuse it (an alignment or line-spacing rule it does not know).
bool ParaChangeOf(lua_State* L, int table, const ParaFormatInfo& now, ParaFormatInfo& change) {
  rtf::ParagraphFormat& f = change.format;
  f = now.format;
  lua_Integer n = 0;
  bool on = false;
  if (TableBoolean(L, table, "Bulleted", on)) {
    change.mask |= ui::kPfmNumbering;
    f.numbering = on ? rtf::Numbering::Bullet : rtf::Numbering::None;
  }
  // Start indent and offset: RTF keeps the left indent of later lines and the first line's
  // difference from it.
  lua_Integer start = static_cast<lua_Integer>(now.format.leftIndent) + now.format.firstIndent;
  lua_Integer offset = -static_cast<lua_Integer>(now.format.firstIndent);
  const bool startGiven = TableNumber(L, table, "StartIndent", n);
  if (startGiven) start = Long(n);
  const bool offsetGiven = TableNumber(L, table, "Offset", n);
  if (offsetGiven) offset = Long(n);
  if (startGiven || offsetGiven) {
    change.mask |= ui::kPfmLeftIndent | ui::kPfmFirstIndent;
    f.leftIndent = lvx::base::SaturateToInt(start + offset);
    f.firstIndent = lvx::base::SaturateToInt(-offset);
  }
  if (TableNumber(L, table, "RightIndent", n)) {
    change.mask |= ui::kPfmRightIndent;
    f.rightIndent = Long(n);
  }
  if (TableNumber(L, table, "Alignment", n)) {
    static constexpr rtf::Align kAligns[] = {rtf::Align::Left, rtf::Align::Right, rtf::Align::Center,
                                             rtf::Align::Justify};
    const int a = LowWord(n);
    if (a < 1 || a > 4) return false;
    change.mask |= ui::kPfmAlign;
    f.align = kAligns[a - 1];
  }
  lua_getfield(L, table, "Tabs");
  if (lua_type(L, -1) == LUA_TTABLE) {
    change.mask |= ui::kPfmTabs;
    f.tabCount = 0;
    for (int i = 1; i <= rtf::ParagraphFormat::kMaxTabs; ++i) {
      lua_rawgeti(L, -1, i);
      const bool number = lua_type(L, -1) == LUA_TNUMBER;
      const lua_Integer stop = number ? LuaNumberToInteger<lua_Integer>(lua_tonumber(L, -1)) : 0;
      lua_pop(L, 1);
      if (!number) break;
      f.AddTab(Long(stop) & 0xFFFFFF);  // the position; the top byte carries the kind of stop
    }
  }
  lua_pop(L, 1);
  if (TableNumber(L, table, "SpaceBefore", n)) {
    change.mask |= ui::kPfmSpaceBefore;
    f.spaceBefore = Long(n);
  }
  if (TableNumber(L, table, "SpaceAfter", n)) {
    change.mask |= ui::kPfmSpaceAfter;
    f.spaceAfter = Long(n);
  }
  LineSpacing spacing = LineSpacingOf(now.format);
  const bool valueGiven = TableNumber(L, table, "LineSpacing", n);
  if (valueGiven) spacing.value = Long(n);
  const bool ruleGiven = TableNumber(L, table, "LineSpacingRule", n);
  if (ruleGiven) spacing.rule = LowByte(n);
  if (valueGiven || ruleGiven) {
    change.mask |= ui::kPfmLineSpacing;
    if (!ApplyLineSpacing(f, spacing)) return false;
  }
  return true;
}

}  // namespace

int RichText_GetParagraphFormat(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool onlyValid = LuaOptBoolean(L, 2, true);
  CKTRichEditCtrl* window = FormatWindow(L, name, false);
  const ParaFormatInfo info = window ? window->GetParagraphFormat() : ParaFormatInfo{};
  if (window == nullptr || (onlyValid && info.mask == 0)) lua_pushnil(L);
  else PushParaFormat(L, info, onlyValid);
  return 1;
}

int RichText_SetParagraphFormat(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  if (CKTRichEditCtrl* window = FormatWindow(L, name, true)) {
    ParaFormatInfo change;
    if (!ParaChangeOf(L, 2, window->GetParagraphFormat(), change) || !window->SetParagraphFormat(change))
      SetScriptLastError(L, kRichTextParaFormatRefused);
  }
  return 0;
}

int RichText_GetSelectionFormat(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool onlyValid = LuaOptBoolean(L, 2, true);
  CKTRichEditCtrl* window = FormatWindow(L, name, false);
  const CharFormatInfo info = window ? window->GetSelectionCharFormat() : CharFormatInfo{};
  if (window == nullptr || (onlyValid && info.mask == 0)) lua_pushnil(L);
  else PushCharFormat(L, info, onlyValid);
  return 1;
}

int RichText_SetSelectionFormat(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  // Only a boolean counts; anything else is the default.
  const bool wholeWords = lua_type(L, 3) == LUA_TBOOLEAN && lua_toboolean(L, 3) != 0;
  if (CKTRichEditCtrl* window = FormatWindow(L, name, true)) {
    const CharFormatInfo change = CharChangeOf(L, 2, window->GetSelText());
    if (!window->SetSelectionCharFormat(change, wholeWords)) SetScriptLastError(L, kRichTextCharFormatRefused);
  }
  return 0;
}
