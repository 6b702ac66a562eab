// "Grid" property table: "GetProperties", "SetProperties" and the applier the factory shares.

#include <array>
#include <string>

#include "core/document/RuntimeDoc.h"
#include "objects/base/ObjectKinds.h"
#include "script/LibraryServices.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/grid/GridLibraryCommon.h"
#include "script/objects/grid/GridProperties.h"

using lvx::base::Point;

namespace {

using G = CLumivexDataGridObject;
using GA = KindAccessors<G>;
using property_rules::FontPart;

// What the keys changed that the control shows.
enum : unsigned { kRedraw = 1u << 0 };

template <FontPart P>
void GetFont(const PropertyReport& r, const PropertyEntry&) {
  property_rules::GetFontPart(r.L, static_cast<G&>(r.object).GetGridFont(), P);
}
template <FontPart P>
constexpr PropertyEntry FontEntry(const char* key) {
  return PropertyEntry{key, GetFont<P>, nullptr}.Uses(kUseGet);
}

// In the fixed order the keys are looked up in. A count the grid refuses is not reported; a
// negative one changes nothing. The font keys are read together (ApplyGridKeys).
constexpr auto kGridProperties = JoinProperties(
    MarkAll(std::array{GA::Int<&G::GetRowCount, &G::SetRowCount>("Rows"),
                       GA::Int<&G::GetColumnCount, &G::SetColumnCount>("Columns"),
                       GA::Int<&G::GetFixedRowCount, &G::SetFixedRowCount>("FixedRows"),
                       GA::Int<&G::GetFixedColumnCount, &G::SetFixedColumnCount>("FixedColumns"),
                       GA::Colour<&G::GetTextColor, &G::SetTextColor>("TextColor"),
                       GA::Colour<&G::GetTextBackgroundColor, &G::SetTextBackgroundColor>("TextBackgroundColor"),
                       GA::Colour<&G::GetFixedTextColor, &G::SetFixedTextColor>("FixedTextColor"),
                       GA::Colour<&G::GetFixedBackgroundColor, &G::SetFixedBackgroundColor>("FixedBackgroundColor"),
                       GA::Colour<&G::GetGridLineColor, &G::SetGridLineColor>("GridLineColor"),
                       GA::Colour<&G::GetGridBackgroundColor, &G::SetGridBackgroundColor>("GridBackgroundColor"),
                       GA::Colour<&G::GetTitleTipBackgroundColor, &G::SetTitleTipBackgroundColor>(
                           "TitleTipBackgroundColor"),
                       GA::Colour<&G::GetTitleTipTextColor, &G::SetTitleTipTextColor>("TitleTipTextColor")},
            kRedraw),
    std::array{GA::Flag<&G::GetEditable, &G::SetEditable>("Editable"),
               GA::Flag<&G::GetSelectable, &G::SetSelectable>("Selectable"),
               GA::Flag<&G::GetDragAndDrop, &G::SetDragAndDrop>("CellDragAndDrop"),
               GA::Flag<&G::GetRowResize, &G::SetRowResize>("ResizableRows"),
               GA::Flag<&G::GetColumnResize, &G::SetColumnResize>("ResizableColumns"),
               GA::Int<&G::GetGridLines, &G::SetGridLines>("GridLines")},
    std::array{FontEntry<FontPart::kName>("FontName"), FontEntry<FontPart::kSize>("FontSize"),
               FontEntry<FontPart::kStrikeout>("FontStrikeout"), FontEntry<FontPart::kUnderline>("FontUnderline"),
               FontEntry<FontPart::kItalic>("FontItalic"), FontEntry<FontPart::kAntiAlias>("FontAntiAlias"),
               FontEntry<FontPart::kWeight>("FontWeight"), FontEntry<FontPart::kScript>("FontScript")},
    // The shared keys; a value they take also redraws the control.
    UsedFor(MarkAll(std::array{PropertyEntry{"Enabled", nullptr, property_rules::SetSharedBoolean},
                               PropertyEntry{"Visible", nullptr, property_rules::SetSharedBoolean}},
                    kRedraw),
            kUseSet | kUseNew));
constexpr auto kGridKeyOrder =
    KeysInOrder(kGridProperties, std::array{"X", "Y", "Width", "Height", "Cursor", "TooltipText", "ResizeLeft",
                                            "ResizeRight", "ResizeTop", "ResizeBottom"});

bool SameFont(const CKTFont& a, const CKTFont& b) {
  return a.m_height == b.m_height && a.m_weight == b.m_weight && a.m_italic == b.m_italic &&
         a.m_underline == b.m_underline && a.m_strikeout == b.m_strikeout && a.m_charset == b.m_charset &&
         a.m_face == b.m_face && (a.m_antialias != 0) == (b.m_antialias != 0);
}

// Both roads: the keys by raw look-up in the fixed order. The font keys are gathered, and the
// font goes to the object (and a live control, which keeps its cells) only when a value really
// changed; true then.
bool ApplyGridKeys(CPropertyApplier& a) {
  auto& o = static_cast<G&>(a.Object());
  CKTFont font = o.GetGridFont();
  bool fontGiven = false;
  a.InOrder(kGridKeyOrder, kGridProperties,
            [&](const std::string& key, int index) { return ApplyFontKey(a.State(), key, index, font, fontGiven); });
  if (!fontGiven || SameFont(font, o.GetGridFont())) return false;
  o.SetGridFont(font);
  return true;
}

}  // namespace

PropertySchema GridPropertySchema() { return kGridProperties; }

int ReadNewGrid(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  if (dynamic_cast<G*>(&object) == nullptr || L == nullptr) return kResultNoApplierTarget;
  LuaCheckTable(L, table);
  CNewObjectReader reader(L, kGridLibrary, object, table, offset);
  ApplyGridKeys(reader);
  reader.Finish();
  return kResultSuccess;
}

namespace {

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kGridProperties); }

int SetProperties(lua_State* L) {
  if (LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, kGridNoDocument);
    return 0;
  }
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  CLumivexDataGridObject* o = FindGridObject(L, name);
  if (o == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  CRawPropertyWriter writer(L, kGridLibrary, *o, 2);
  // The control follows the rectangle at the next draw, which the redraw of the new rectangle
  // brings, whatever the redraw switch says.
  writer.SkipRedraw();
  const bool fontChanged = ApplyGridKeys(writer);
  if (IObjectDisplayHost* host = o->DisplayHost()) {
    const bool placed = writer.Moved() || writer.Resized();
    if (placed) host->InvalidateCurrentContainer(writer.OldRect());
    if (placed || fontChanged || (writer.Marks() & kRedraw)) host->InvalidateCurrentContainer(o->GetRect());
  }
  writer.Finish();
  SetScriptLastError(L, writer.Code());
  return 0;
}

}  // namespace

const ScriptAction kGridPropertyActions[] = {
    {"GetProperties", GetProperties},
    {"SetProperties", SetProperties, 2},
    {nullptr, nullptr},
};
