// The kind list: every object kind of the runtime, one line each. A line pairs the kind's
// description (objects/<family>/<Kind>Object.cpp) with its library (script/objects/<Kind>Library.cpp,
// its global name here) and the factory's reading, which the library's descriptor carries.
#include "script/objects/ObjectKinds.h"

#include <mutex>
#include <vector>

#include "objects/base/ObjectKinds.h"
#include "objects/flash/FlashObject.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/grid/GridObject.h"
#include "objects/media/PDFObject.h"
#include "objects/media/QuickTimeObject.h"
#include "objects/media/VideoObject.h"
#include "objects/media/WebObject.h"
#include "objects/plugin/PluginObject.h"
#include "objects/richtext/RichTextObject.h"
#include "objects/slideshow/SlideShowObject.h"
#include "objects/tree/TreeObject.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "script/objects/KindLibraries.h"

namespace {

// Holds functions instead of finished values, so the list itself runs no code from the kinds'
// files at start-up; they are called when the table is first asked for.
struct KindLine {
  ObjectKind (*describe)();
  const char* library;
  ObjectLibraryBinding (*script)();
};

// The order here is the order of the finished table and of the registration. A null library name
// marks a kind without a script library.
const KindLine kKindList[] = {
    {DescribeButtonKind, "Button", ButtonLibrary},
    {DescribeLabelKind, "Label", LabelLibrary},
    {DescribeParagraphKind, "Paragraph", ParagraphLibrary},
    {DescribeImageKind, "Image", ImageLibrary},
    {DescribeFlashKind, nullptr, FlashReading},
    {DescribeVideoKind, "Video", VideoLibrary},
    {DescribeWebKind, "Web", WebLibrary},
    {DescribeInputKind, "Input", InputLibrary},
    {DescribeHotspotKind, "Hotspot", HotspotLibrary},
    {DescribeListBoxKind, "ListBox", ListBoxLibrary},
    {DescribeComboBoxKind, "ComboBox", ComboBoxLibrary},
    {DescribeProgressKind, "Progress", ProgressLibrary},
    {DescribeTreeKind, "Tree", TreeLibrary},
    {DescribeRadioButtonKind, "RadioButton", RadioButtonLibrary},
    {DescribeRichTextKind, "RichText", RichTextLibrary},
    {DescribeCheckBoxKind, "CheckBox", CheckBoxLibrary},
    {DescribeSlideShowKind, "SlideShow", SlideShowLibrary},
    {DescribeGridKind, "Grid", GridLibrary},
    {DescribePDFKind, "PDF", PDFLibrary},
    {DescribeQuickTimeKind, "QuickTime", QuickTimeLibrary},
    {DescribexButtonKind, "xButton", xButtonLibrary},
    // Plug-in objects paint in the first pass; their own window follows resizes, not moves.
    {DescribePluginKind, "Plugin", PluginLibrary},
};

// The registry key of a state's own kind table.
const char kStateKindsKey = 0;

}  // namespace

// The table is built on the first call and kept for the life of the program. Callers get a view of
// it, not a copy, so the vector must not change afterwards: growing it would leave views already
// handed out, and pointers to their entries, dangling.
ScriptObjectKindTable ProductObjectKinds() {
  static const std::vector<ScriptObjectKind> kinds = [] {
    std::vector<ScriptObjectKind> out;
    for (const KindLine& line : kKindList) {
      const ObjectLibraryBinding binding = line.script();
      ScriptObjectKind kind;
      kind.description = line.describe();
      kind.library = line.library;
      kind.script = binding.library;
      kind.actions = binding.actions;
      kind.properties = binding.properties;
      // A binding may come without a descriptor; the kind then has no reading for the factory.
      kind.read = binding.library ? binding.library->readNew : nullptr;
      out.push_back(std::move(kind));
    }
    return out;
  }();
  return kinds;
}

// Answers the first entry with this code, or null when there is none. The pointer leads into the
// caller's table and lives only as long as its entries.
const ScriptObjectKind* FindScriptObjectKind(ScriptObjectKindTable kinds, int code) {
  for (const ScriptObjectKind& kind : kinds)
    if (kind.description.code == code) return &kind;
  return nullptr;
}

// May be called for every new state: the kinds are registered once per process, and a second
// thread arriving meanwhile waits until the first has finished.
void EnterObjectKinds() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const ScriptObjectKind& kind : ProductObjectKinds()) RegisterObjectKind(kind.description);
  });
}

void SetStateObjectKinds(lua_State* L, ScriptObjectKindTable kinds) {
  // The span itself is kept in a full userdata, so that the state holds its own copy of it.
  auto* kept = static_cast<ScriptObjectKindTable*>(lua_newuserdata(L, sizeof(ScriptObjectKindTable)));
  // lua_newuserdata gives raw memory, so the span is constructed in place. Only the view is
  // copied: the entries behind it must outlive the state.
  new (kept) ScriptObjectKindTable(kinds);
  // Takes the userdata off the stack again and replaces any table set before. The key is the
  // address of kStateKindsKey; its value does not matter.
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kStateKindsKey);
}

// Gives the state's own table if SetStateObjectKinds stored one, else the product's list.
ScriptObjectKindTable StateObjectKinds(lua_State* L) {
  ScriptObjectKindTable kinds = ProductObjectKinds();
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kStateKindsKey) == LUA_TUSERDATA)
    kinds = *static_cast<const ScriptObjectKindTable*>(lua_touserdata(L, -1));
  // The look-up pushes a value even when nothing was stored (nil), so the pop is needed in both
  // cases.
  lua_pop(L, 1);
  return kinds;
}

void RegisterKindLibrary(lua_State* L, const ScriptObjectKind& kind) {
  // Flash stops here, having no library name; its reading is still in the table for the factory.
  if (kind.library == nullptr || kind.script == nullptr) return;
  RegisterObjectLibrary(L, kind.library, *kind.script, kind.actions);
}
