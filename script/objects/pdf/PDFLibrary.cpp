// "PDF": the PDF objects (kind 18) of the current page or dialog: load a document, turn pages,
// zoom and scroll, print, and the property table, whose applier the object factory shares. Every
// action that talks to the viewer answers 8000 while the object has none (before its first draw,
// after its page was left) and 1115 when the viewer refuses.

#include <array>
#include <filesystem>
#include <string>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/PDFObject.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

using lvx::base::Point;

namespace {

constexpr int kPdfFileMissing = 1000;

CLumivexPDFObject* PDFArg(lua_State* L) {
  auto* o = FindScriptObjectAs<CLumivexPDFObject>(L, LuaCheckStringView(L, 1), kKindPDF);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

int LoadFile(lua_State* L) {
  const std::string file = LuaCheckString(L, 2);
  CLumivexPDFObject* o = PDFArg(L);
  if (o == nullptr) return 0;
  const std::string path = ResolvePath(L, file);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) {
    SetScriptLastError(L, kPdfFileMissing);
    return 0;
  }
  int result = 0;
  o->LoadFile(path, result, true);
  SetScriptLastError(L, result);
  return 0;
}

int GetFile(lua_State* L) {
  CLumivexPDFObject* o = PDFArg(L);
  lua_pushstring(L, o ? ResolvePath(L, o->GetFile()).c_str() : "");
  return 1;
}

// The actions that run one viewer operation and store its result.
template <typename Operation>
int ViewerAction(lua_State* L, Operation operation) {
  CLumivexPDFObject* o = PDFArg(L);
  if (o == nullptr) return 0;
  int result = 0;
  operation(*o, result);
  SetScriptLastError(L, result);
  return 0;
}

int GoToPage(lua_State* L) {
  const int page = ObjectNumberArg(L, 2);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.GoToPage(page, result); });
}

int Navigate(lua_State* L) {
  const int type = ObjectNumberArg(L, 2);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.Navigate(type, result); });
}

int SetZoomScroll(lua_State* L) {
  // Whole numbers, handed on as floats.
  const double zoom = ObjectNumberArg(L, 2), left = ObjectNumberArg(L, 3), top = ObjectNumberArg(L, 4);
  return ViewerAction(L,
                      [&](CLumivexPDFObject& o, int& result) { o.SetZoomScroll(zoom, left, top, result); });
}

int SetNamedDest(lua_State* L) {
  const std::string destination = LuaCheckString(L, 2);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.SetNamedDest(destination, result); });
}

int PrintWithDialog(lua_State* L) {
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.PrintWithDialog(result); });
}

int Print(lua_State* L) {
  const int first = ObjectNumberArg(L, 2), last = ObjectNumberArg(L, 3);
  const bool shrink = LuaCheckBoolean(L, 4);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.Print(first, last, shrink, result); });
}

// ---- the properties table ----

// Both roads read the table by raw look-up in the schema's order, then the shared keys. A key
// the viewer refuses gives its code, and the first failing step's code is the result: a later
// success never hides it. The factory's new object has no viewer: its settings are only stored.
class PDFRoad {
 public:
  explicit PDFRoad(bool toViewer) : m_toViewer(toViewer) {}
  virtual ~PDFRoad() = default;
  bool ToViewer() const { return m_toViewer; }
  int Code() const { return m_code; }
  void Report(int result) {
    if (m_code == 0) m_code = result;
  }

 private:
  bool m_toViewer;
  int m_code = 0;
};

PDFRoad& RoadOf(CPropertyApplier& a) { return dynamic_cast<PDFRoad&>(a); }

// What the keys changed: something the viewer shows, the view to hand to the viewer.
enum : unsigned { kRedraw = 1u << 0, kView = 1u << 1 };
using P = CLumivexPDFObject;
template <auto M>
constexpr PropertyGetter Get = property_rules::GetByAccessor<P, M>;

void GetFilePath(const PropertyReport& r, const PropertyEntry&) {
  property_rules::PushResolvedPath(r.L, static_cast<P&>(r.object).GetFile());
}
bool SetFile(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  int result = 0;
  static_cast<P&>(a.Object()).LoadFile(ResolvePath(a.State(), text), result, RoadOf(a).ToViewer());
  RoadOf(a).Report(result);
  return true;
}
template <bool (P::*Set)(bool, int&, bool)>
bool SetViewerFlag(CPropertyApplier& a, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(a.State(), index, on)) return false;
  int result = 0;
  (static_cast<P&>(a.Object()).*Set)(on, result, RoadOf(a).ToViewer());
  RoadOf(a).Report(result);
  return true;
}
template <bool (P::*Set)(const std::string&, int&, bool)>
bool SetViewerText(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  int result = 0;
  (static_cast<P&>(a.Object()).*Set)(text, result, RoadOf(a).ToViewer());
  RoadOf(a).Report(result);
  return true;
}
// Stored only; a value that changed is handed to the viewer after the keys.
bool SetView(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  return ReadPropertyString(a.State(), index, text) && static_cast<P&>(a.Object()).SetView(text);
}
bool SetViewOffset(CPropertyApplier& a, int index, const PropertyEntry&) {
  int offset = 0;
  return ReadPropertyNumber(a.State(), index, offset) && static_cast<P&>(a.Object()).SetViewOffset(offset);
}

constexpr std::array kPDFProperties = {
    PropertyEntry{"File", GetFilePath, SetFile}.Marks(kRedraw),
    PropertyEntry{"ShowScrollbars", Get<&P::GetShowScrollbars>, SetViewerFlag<&P::SetShowScrollbars>},
    PropertyEntry{"ShowToolbar", Get<&P::GetShowToolbar>, SetViewerFlag<&P::SetShowToolbar>},
    PropertyEntry{"ShowBorder", Get<&P::GetShowBorder>, SetViewerFlag<&P::SetShowBorder>}.Marks(kRedraw),
    PropertyEntry{"Layout", Get<&P::GetLayout>, SetViewerText<&P::SetLayout>},
    PropertyEntry{"Page", Get<&P::GetPageMode>, SetViewerText<&P::SetPageMode>},
    PropertyEntry{"View", Get<&P::GetView>, SetView}.Marks(kView),
    PropertyEntry{"ViewOffset", Get<&P::GetViewOffset>, SetViewOffset}.Marks(kView),
    // The shared keys; showing or hiding also redraws.
    PropertyEntry{"Enabled", nullptr, property_rules::SetSharedBoolean}.Uses(kUseSet | kUseNew),
    PropertyEntry{"Visible", nullptr, property_rules::SetSharedBoolean}.Uses(kUseSet | kUseNew).Marks(kRedraw),
};
constexpr auto kPDFKeyOrder = KeysInOrder(
    kPDFProperties, std::array{"X", "Y", "Width", "Height", "ResizeLeft", "ResizeRight", "ResizeTop", "ResizeBottom"});

// The keys, then the view handed to a viewer.
void ApplyPDFKeys(CPropertyApplier& a) {
  a.InOrder(kPDFKeyOrder, kPDFProperties);
  if ((a.Marks() & kView) && RoadOf(a).ToViewer()) {
    int result = 0;
    static_cast<P&>(a.Object()).ApplyView(result);
    RoadOf(a).Report(result);
  }
}

// "SetProperties": "Enabled" and "Visible" through the document, whose code counts as a step's.
class PDFWriter : public CRawPropertyWriter, public PDFRoad {
 public:
  PDFWriter(lua_State* L, const ObjectLibrary& lib, P& object) : CRawPropertyWriter(L, lib, object, 2), PDFRoad(true) {}
  void ApplyState(bool enabled, bool on) override {
    CRuntimeDoc* doc = LibraryDocument(State());
    if (doc == nullptr) return;
    const std::string& name = Object().GetName();
    Report(enabled ? doc->GetObjectServices().SetObjectEnabled(name, kKindPDF, on, false, State())
                   : doc->GetObjectServices().SetObjectVisible(name, kKindPDF, on, false, State()));
  }
};

class PDFReader : public CNewObjectReader, public PDFRoad {
 public:
  PDFReader(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table, Point offset)
      : CNewObjectReader(L, lib, object, table, offset), PDFRoad(false) {}
};

int ReadNewPDF(CLumivexBaseObject& object, lua_State* L, int table, Point offset);

const ObjectLibrary kPDFLibrary = {
    .kind = kKindPDF,
    .keys = kKeyVisible | kKeyHeight | kKeyWindowHandle,
    .readNew = ReadNewPDF,
};

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kPDFProperties); }

// Checks for itself: without a document it answers 9999 before it looks at its arguments.
int SetProperties(lua_State* L) {
  ResetScriptLastError(L);
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  CheckArgCount(L, 2);
  LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  CLumivexPDFObject* o = PDFArg(L);
  if (o == nullptr) return 0;
  PDFWriter writer(L, kPDFLibrary, *o);
  // Redrawn whatever the redraw switch says: the draw puts the viewer at the new rectangle and
  // makes a released one anew.
  writer.SkipRedraw();
  ApplyPDFKeys(writer);
  const bool placed = writer.Moved() || writer.Resized();
  if (placed) doc->RedrawCurrentContainer(writer.OldRect(), true);
  if (placed || (writer.Marks() & kRedraw)) doc->RedrawCurrentContainer(o->GetRect(), true);
  writer.Finish();
  SetScriptLastError(L, writer.PDFRoad::Code());
  return 0;
}

// The factory: the flags go to the new object directly, and nothing is sent to a viewer it does
// not have yet.
int ReadNewPDF(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  if (dynamic_cast<P*>(&object) == nullptr || L == nullptr) return kResultNoApplierTarget;
  LuaCheckTable(L, table);
  PDFReader reader(L, kPDFLibrary, object, table, offset);
  ApplyPDFKeys(reader);
  reader.Finish();
  return reader.Code();
}

// With the eight common actions: GetFile, GetPos, GetProperties, GetSize, GoToPage, IsEnabled,
// IsVisible, LoadFile, Navigate, Print, PrintWithDialog, SetEnabled, SetNamedDest, SetPos,
// SetProperties, SetSize, SetVisible, SetZoomScroll.
const ScriptAction kPDFActions[] = {
    {"GetFile", GetFile, 1},
    {"GetProperties", GetProperties},
    {"GoToPage", GoToPage, 2},
    {"LoadFile", LoadFile, 2},
    {"Navigate", Navigate, 2},
    {"Print", Print, 4},
    {"PrintWithDialog", PrintWithDialog, 1},
    {"SetNamedDest", SetNamedDest, 2},
    {"SetProperties", SetProperties},
    {"SetZoomScroll", SetZoomScroll, 4},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding PDFLibrary() { return {&kPDFLibrary, kPDFActions, kPDFProperties}; }
