// The object factory behind "Page.CreateObject" and "DialogEx.CreateObject", on a shown page and
// in an open dialog (offscreen): every kind that stands made from a table with all its keys,
// read back through its library, drawn, clicked and deleted; values of the wrong type skipped;
// the walk order; the result codes; hostile tables and names.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/flash/FlashObject.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/path.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/synthetic_input.h"
#include "platform/ui/shell/tooltip.h"
#include "script/app/ContainerOperations.h"
#include "script/objects/ObjectKinds.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/script/script_cases.h"
#include "tests/support/TestPaths.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// One standing kind: its library, a table with every key the factory reads for it (values
// other than the constructor's), the values "GetProperties" reports where they differ from the
// table (kNone: not reported), and whether it draws and has an "On Click".
struct KindCase {
  int kind;
  const char* library;
  const char* table;
  const char* expect;
  bool drawn;
  bool click;
};

#define FONT_KEYS                                                                                            \
  "FontName = 'DejaVu Sans', FontStrikeout = true, FontUnderline = true, FontItalic = true, FontAntiAlias = " \
  "false, FontWeight = 700, FontScript = 186, FontSize = 14, "
#define SOUND_KEYS "HighlightSound = 2, HighlightSoundFile = 'h.wav', ClickSound = 2, ClickSoundFile = 'c.wav', "
#define COLOUR_KEYS "ColorNormal = 255, ColorHighlight = 65280, ColorDisabled = 8421504, ColorDown = 16711680, "
#define ANCHOR_KEYS "ResizeLeft = true, ResizeRight = true, ResizeTop = true, ResizeBottom = true, "
#define PLACE(x, y, w, h) "Enabled = true, Visible = true, X = " #x ", Y = " #y ", Width = " #w ", Height = " #h ", "

const KindCase kKinds[] = {
    {kKindButton, "Button",
     "{ButtonFile = 'none.btn', Text = 'Go', " PLACE(10, 10, 90, 40) "XOffset = 2, YOffset = 3, Alignment = 2, "
     "Cursor = 3, Style = 1, ToggleState = 1, " SOUND_KEYS COLOUR_KEYS FONT_KEYS
     "TooltipText = 'tip', " ANCHOR_KEYS "}",
     "{}", true, true},
    {kKindLabel, "Label",
     "{Text = 'Label text', " PLACE(10, 10, 500, 400) "Alignment = 1, Orientation = 0, Cursor = 2, " SOUND_KEYS
         COLOUR_KEYS FONT_KEYS "TooltipText = 'tip', " ANCHOR_KEYS "}",
     // A label takes the size of its text.
     "{Width = 'NOTSIZE', Height = 'NOTSIZE'}", true, true},
    {kKindParagraph, "Paragraph",
     "{Text = 'Some text of a paragraph', " PLACE(10, 10, 120, 60) "Alignment = 2, Cursor = 4, BGStyle = 0, "
     "BGColor = 12632256, BorderStyle = 1, BorderColor = 128, " SOUND_KEYS COLOUR_KEYS FONT_KEYS
     "TooltipText = 'tip', ScrollStyle = 0, SkinFile = 'Skin', ScrollVertical = 1, ScrollHorizontal = 0, " ANCHOR_KEYS
     "}",
     // The skin file counts with the skinned scroll style only.
     "{SkinFile = 'Windows7'}", true, true},
    {kKindImage, "Image",
     "{ImageFile = 'none.png', UseTransColor = true, TransparentColor = 65535, Tolerance = 5, Opacity = 50, "
     "HitTest = 1, " PLACE(10, 10, 60, 50) "TooltipText = 'tip', Cursor = 5, " SOUND_KEYS ANCHOR_KEYS "}",
     "{}", true, true},
    {kKindInput, "Input",
     "{Text = 'typed', " FONT_KEYS "FontColor = 128, Multiline = true, VScrollbar = false, HScrollbar = true, "
     "InputStyle = 0, MaskText = '##', Placeholder = 'hint', MaskReturnMode = 1, Border = 1, ReadOrder = 0, "
     "BackgroundColor = 14737632, ReadOnly = true, Alignment = 1, " PLACE(10, 10, 120, 50)
     "TooltipText = 'tip', " ANCHOR_KEYS "}",
     "{}", true, false},
    {kKindHotspot, "Hotspot",
     "{Enabled = true, X = 10, Y = 10, Width = 70, Height = 40, TooltipText = 'tip', Cursor = 6, " SOUND_KEYS
         ANCHOR_KEYS "}",
     "{}", false, true},
    {kKindListBox, "ListBox",
     "{" FONT_KEYS "MultipleSelection = true, Sort = true, VScrollbar = false, HScrollbar = true, "
     "BackgroundColor = 14737632, TextColor = 128, Border = 1, " PLACE(10, 10, 100, 80) "TooltipText = 'tip', "
         ANCHOR_KEYS "}",
     "{}", true, false},
    {kKindComboBox, "ComboBox",
     "{" FONT_KEYS "ComboStyle = 1, Sort = true, LinesToDisplay = 6, BackgroundColor = 14737632, TextColor = 128, "
     "Enabled = true, Visible = true, X = 10, Y = 10, Width = 110, Height = 99, TooltipText = 'tip', " ANCHOR_KEYS
     "}",
     // "Height" is no key of the kind (the control takes the height its font needs).
     "{Height = 'NOTSIZE'}", true, false},
    {kKindProgress, "Progress",
     "{Text = 'Busy', " FONT_KEYS "Style = 1, Orientation = 0, MinRange = 5, MaxRange = 50, Step = 5, "
     "UseCustomColors = true, BackgroundColor = 16777215, BarColor = 255, TextColor = 128, XPStyle = false, "
         PLACE(10, 10, 150, 24) "TooltipText = 'tip', " ANCHOR_KEYS "}",
     "{UseCustomColors = 1}", true, true},
    {kKindTree, "Tree",
     "{ShowCheckBoxes = true, HasLines = false, LinesAtRoot = false, HasButtons = false, EditLabels = true, "
     "AlwaysShowSelection = false, " FONT_KEYS "BackgroundColor = 14737632, TextColor = 128, BorderMode = 1, "
     "UseImageList = true, ImageList = 'nodes.bmp', ImageListTransColor = 65280, " PLACE(10, 10, 120, 90)
     "TooltipText = 'tip', " ANCHOR_KEYS "}",
     "{}", true, false},
    {kKindRadioButton, "RadioButton",
     "{GroupID = 'g', Value = 'v1', Checked = true, Text = 'Radio', " FONT_KEYS
     "TextAlignment = 1, ButtonAlignment = 1, ReadOrder = 0, " SOUND_KEYS COLOUR_KEYS PLACE(10, 10, 120, 24)
     "TooltipText = 'tip', " ANCHOR_KEYS "Cursor = 2}",
     "{}", true, true},
    {kKindRichText, "RichText",
     "{RawRTF = '{\\\\rtf1 rich}', Text = 'ignored', VScrollbar = false, HScrollbar = true, Transparent = false, "
     "BackgroundColor = 14737632, Border = 1, ReadOrder = 1, ReadOnly = false, AutoDetectURL = true, "
         PLACE(10, 10, 150, 80) "TooltipText = 'tip', ShowContextMenu = false, " ANCHOR_KEYS "}",
     // "RawRTF" is taken and "Text" not: the window shows the RTF's text, and hands out RTF of its own.
     "{Text = 'rich', RawRTF = 'NOTSIZE'}", true, false},
    {kKindCheckBox, "CheckBox",
     "{Checked = true, Text = 'Check', " FONT_KEYS "TextAlignment = 1, ButtonAlignment = 1, ReadOrder = 0, "
         COLOUR_KEYS PLACE(10, 10, 120, 24) "TooltipText = 'tip', Cursor = 2, " SOUND_KEYS ANCHOR_KEYS "}",
     "{}", true, true},
    {kKindVideo, "Video",
     "{VideoFile = '', StageColor = 255, ScalingMode = 0, CPStyle = 1, SkinFile = 'Blue', CPTime = 2, "
     "PanelColor = 65280, TextColor = 128, ControlButtons = false, Slider = false, AutoStart = false, Loop = true, "
     "Border = false, " PLACE(10, 10, 150, 80) "Cursor = 2, " SOUND_KEYS "MaskFile = 'm.png', "
     "ApplyCustomMask = false, FitToObject = false, " ANCHOR_KEYS "}",
     // The skin is kept only with the skinned panel (style 2). The click on the player reaches the
     // page's object road; a dialog window hears only its own mouse event of a press on a child.
     "{SkinFile = 'LVX-Gray'}", true, false},
    {kKindQuickTime, "QuickTime",
     "{MovieFile = 'none.mov', SizingMode = 3, BorderStyle = 0, Autostart = true, AutoStart = false, Loop = true, "
     "ShowControls = true, UseBackgroundColor = false, BackgroundColor = 255, " PLACE(10, 10, 150, 80)
     "TooltipText = 'tip', " SOUND_KEYS ANCHOR_KEYS "}",
     // "AutoStart" is not this kind's key; the missing movie shows the placeholder.
     "{AutoStart = NONE}", true, false},
    {kKindGrid, "Grid",
     "{Rows = 20, Columns = 5, FixedRows = 2, FixedColumns = 0, TextColor = 128, TextBackgroundColor = 14737632, "
     "FixedTextColor = 255, FixedBackgroundColor = 65280, GridLineColor = 8421504, GridBackgroundColor = 16711680, "
     "TitleTipBackgroundColor = 65535, TitleTipTextColor = 4294967040, Editable = false, Selectable = false, "
     "CellDragAndDrop = true, ResizableRows = false, ResizableColumns = false, GridLines = 1, " FONT_KEYS
         PLACE(10, 10, 300, 200) "TooltipText = 'tip', Cursor = 2, " ANCHOR_KEYS "}",
     // The new control shows the stored colours only with the record's own-colours setting,
     // which a table cannot turn on; the control is made at once, so its colours are reported.
     "{TextColor = 'DEFAULT', TextBackgroundColor = 'DEFAULT', FixedTextColor = 'DEFAULT', "
     "FixedBackgroundColor = 'DEFAULT', GridLineColor = 'DEFAULT', GridBackgroundColor = 'DEFAULT', "
     "TitleTipBackgroundColor = 'DEFAULT', TitleTipTextColor = 'DEFAULT'}",
     true, false},
    {kKindPDF, "PDF",
     "{File = 'none.pdf', ShowScrollbars = false, ShowToolbar = false, ShowBorder = false, Layout = 'OneColumn', "
     "Page = 'thumbs', View = 'Fit', ViewOffset = 5, " PLACE(10, 10, 150, 80) ANCHOR_KEYS "}",
     "{}", true, false},
    {kKindXButton, "xButton",
     "{Text = 'Press', " FONT_KEYS "TextColor = 128, EnableMarkup = false, ButtonImage = '', TextAlignment = 1, "
     "ImageAlignment = 1, ImageTextRelation = 1, Theme = 2, Style = 0, ToggleState = 0, " PLACE(10, 10, 100, 32)
     "TooltipText = 'tip', Cursor = 3, " SOUND_KEYS ANCHOR_KEYS "}",
     "{}", true, true},
};

// Lua helpers of the cases: `diff` lists the keys whose reported value is not the wanted one.
constexpr const char* kHelpers = R"(
NONE = {}
function diff(given, got, expect, skip)
  local out = {}
  local function check(k, want)
    if skip and skip[k] then return end
    if want == NONE then want = nil end
    if want == 'NOTSIZE' then if got[k] == given[k] then out[#out + 1] = k .. ' kept the given size' end return end
    if want == 'DEFAULT' then want = defaults[k] end
    if got[k] ~= want then out[#out + 1] = k .. '=' .. tostring(got[k]) .. ' wanted ' .. tostring(want) end
  end
  for k, v in pairs(given) do if expect[k] == nil then check(k, v) end end
  for k, v in pairs(expect) do check(k, v) end
  table.sort(out)
  return table.concat(out, '; ')
end
function same(a, b)
  return diff(a, b, {}, {ObjectName = true, WindowHandle = true}) .. diff(b, a, {}, {ObjectName = true, WindowHandle = true})
end
function wrongTyped(t)
  local w = {}
  for k, v in pairs(t) do
    if type(v) == 'boolean' then w[k] = 1 elseif type(v) == 'number' then w[k] = true else w[k] = false end
  end
  return w
end
-- The table's own keys in walk order.
function walkOrder(t)
  local o = {}
  for k in pairs(t) do if type(k) == 'string' and k:sub(1, 2) ~= '__' then o[#o + 1] = k end end
  return table.concat(o, ',')
end
-- The same entries in a table whose hash part has another size, so that the walk visits them
-- in another order.
function padded(t, pads)
  local p = {}
  for i = 1, pads do p['__pad' .. i] = i end
  for k, v in pairs(t) do p[k] = v end
  for i = 1, pads do p['__pad' .. i] = nil end
  return p
end
)";

class ObjectFactory : public RuntimeWindowsTest {
 public:
  void OpenWithDialog() {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_pages.push_back(MakePage("Page1"));
    project->m_pages[0]->AddObject(std::make_unique<PaintedBox>("Taken", Rect{300, 250, 310, 260}, RGB(0, 0, 0)));
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dlg";
    dialog->SetStyle(1);
    dialog->m_width = 300;
    dialog->m_height = 200;
    project->m_dialogs.push_back(std::move(dialog));
    Open(std::move(project));
    Start();
    Run(kHelpers);
    Run("log = ''");
  }

  std::string Eval(const std::string& expression) {
    Run("__value = " + expression);
    return Global("__value");
  }

  // The window's pixels in a rectangle.
  static std::vector<COLORREF> Pixels(ui::Window& window, const Rect& r) {
    ui::DC dc(window.GetClientRect().Width(), window.GetClientRect().Height());
    window.PrintWindow(dc);
    std::vector<COLORREF> out;
    for (int y = std::max(r.top, 0); y < r.bottom; ++y)
      for (int x = std::max(r.left, 0); x < r.right; ++x) out.push_back(dc.GetPixel(Point{x, y}) & 0xFFFFFF);
    return out;
  }

  static void Click(ui::Window* target, Point p) {
    ui::input::Mouse(target, WM_MOUSEMOVE, p);
    ui::input::Mouse(target, WM_LBUTTONDOWN, p, MK_LBUTTON);
    ui::input::Mouse(target, WM_LBUTTONUP, p);
  }

  // One kind made, read back, drawn, clicked and deleted through `lib` ("Page" or "DialogEx")
  // on `window`, which shows `container`.
  void CheckKind(const KindCase& c, const std::string& lib, ui::Window& window, CLumivexMenuPage& container) {
    SCOPED_TRACE(std::string(c.library) + " through " + lib);
    const std::string name = std::string("New") + c.library;
    const std::string object = "'" + name + "'";
    Run("given = " + std::string(c.table) + " expect = " + c.expect);
    // The values of an object made from an empty table and drawn, for the keys the kind does not
    // take.
    Run(lib + ".CreateObject(" + std::to_string(c.kind) + ", 'Defaults', {}) defaults = " + c.library +
        ".GetProperties('Defaults') " + lib + ".DeleteObject('Defaults')");
    const Rect area{10, 10, 160, 90};
    const std::vector<COLORREF> before = Pixels(window, area);

    EXPECT_EQ(Eval(lib + ".CreateObject(" + std::to_string(c.kind) + ", " + object +
                   ", given) or Application.GetLastError()"),
              "0");
    CLumivexBaseObject* made = container.FindObject(name, c.kind);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(container.GetObjectSnapshot().back(), made);  // appended at the tail
    EXPECT_GT(made->GetToolId(), 0);
    EXPECT_EQ(Eval("diff(given, " + std::string(c.library) + ".GetProperties(" + object + "), expect)"), "");

    if (c.drawn) {
      EXPECT_TRUE(PumpUntil([&] { return Pixels(window, area) != before; })) << "nothing drawn";
    }
    if (c.click) {
      Run(lib + ".SetObjectScript(" + object + ", 'On Click', \"log = log .. 'click:' .. this .. ';'\")");
      const Rect r = made->GetRect();
      ui::Window* control = made->GetControlWnd(true);
      if (control != nullptr)
        Click(control, Point{control->GetClientRect().Width() / 2, control->GetClientRect().Height() / 2});
      else
        Click(&window, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      const std::string wanted = "click:" + name + ";";
      EXPECT_TRUE(PumpUntil([&] { return Log().find(wanted) != std::string::npos; })) << Log();
      Run("log = ''");
    }
    EXPECT_EQ(Eval(lib + ".DeleteObject(" + object + ") or Application.GetLastError()"), "0");
    EXPECT_EQ(Eval(lib + ".GetObjectType(" + object + ")"), "-1");
    EXPECT_EQ(container.FindObjectAnyKind(name), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Pixels(window, area) == before; })) << "not cleared";
  }
};

TEST_F(ObjectFactory, EveryStandingKindOnThePage) {
  OpenWithDialog();
  for (const KindCase& c : kKinds) CheckKind(c, "Page", *frame->GetView(), *doc->GetCurrentPage());
}

// The same cases inside the dialog while it runs its own loop. A page timer runs them: outside
// any event of the dialog, where a deletion is at once (inside one, the dialog's "On Show" say,
// it waits for that event to end by the container's rule).
ObjectFactory* g_running = nullptr;

TEST_F(ObjectFactory, EveryStandingKindInTheDialog) {
  OpenWithDialog();
  g_running = this;
  lua_register(doc->GetLuaState(), "runDialogCases", [](lua_State* L) -> int {
    CPageDialogWnd* window = g_running->doc->GetLibraryServices().dialogs->GetCurrentDialogWnd();
    const bool open = window != nullptr && window->IsWindow() && window->GetDialog() != nullptr;
    if (open)
      for (const KindCase& c : kKinds) g_running->CheckKind(c, "DialogEx", *window, *window->GetDialog());
    lua_pushboolean(L, open);
    return 1;
  });
  // Objects' windows are made once the dialog shows; the page's timer can fire before that.
  doc->FindDialog("Dlg")->FindEvent("On Show")->SetScript("dialogShown = true");
  doc->GetCurrentPage()
      ->FindEvent("On Timer")
      ->SetScript(
          "if e_ID == 5 and dialogShown and runDialogCases() then Page.StopTimer(5) ran = true DialogEx.Close(0) end");
  Run("Page.StartTimer(10, 5) DialogEx.Show('Dlg')");
  EXPECT_EQ(Global("ran"), "true");
  g_running = nullptr;
}

TEST_F(ObjectFactory, ValuesOfTheWrongTypeAreSkipped) {
  OpenWithDialog();
  Run("Application.SetRedraw(false)");
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.library);
    const std::string kind = std::to_string(c.kind);
    Run(std::string("Page.CreateObject(") + kind + ", 'Plain', {}) Page.CreateObject(" + kind +
        ", 'Wrong', wrongTyped(" + c.table + "))");
    // A Video's "CPTime" of another type reads as 0 rather than being skipped.
    const std::string skip = c.kind == kKindVideo ? "{ObjectName = true, WindowHandle = true, CPTime = true}"
                                                  : "{ObjectName = true, WindowHandle = true}";
    const std::string plain = c.library + std::string(".GetProperties('Plain')");
    const std::string wrong = c.library + std::string(".GetProperties('Wrong')");
    EXPECT_EQ(Eval("diff(" + plain + ", " + wrong + ", {}, " + skip + ") .. diff(" + wrong + ", " + plain + ", {}, " +
                   skip + ")"),
              "");
    if (c.kind == kKindVideo) {
      EXPECT_EQ(Eval(wrong + ".CPTime"), "0");
    }
    Run("Page.DeleteObject('Plain') Page.DeleteObject('Wrong')");
  }
  // Numeric strings are numbers, numbers are strings; booleans are only booleans.
  const struct {
    const char* table;
    const char* check;
  } conversions[] = {
      {"{X = '15', Y = '7.9', Text = 12}", "p.X == 15 and p.Y == 7 and p.Text == '12'"},
      {"{Enabled = 1, Visible = 0}", "p.Enabled == true and p.Visible == true"},
      {"{Enabled = false, Width = -5}", "p.Enabled == false and p.Width == plain.Width"},
      {"{x = 40, text = 'lower'}", "p.X == plain.X and p.Text == plain.Text"},
      {"{[1] = 'array', [2.5] = true, [true] = 1, X = 30}", "p.X == 30"},
  };
  Run("Page.CreateObject(0, 'Plain', {}) plain = Button.GetProperties('Plain')");
  for (const auto& c : conversions) {
    SCOPED_TRACE(c.table);
    Run(std::string("Page.CreateObject(0, 'B', ") + c.table + ") p = Button.GetProperties('B') Page.DeleteObject('B')");
    EXPECT_EQ(Eval(c.check), "true");
  }
}

// Where keys act on each other the walk's order does not show in the result.
// Every kind's property table, pinned as a whole: the keys "GetProperties" reports with their
// types and values after the factory read a table, after "SetProperties" read the same table
// into an object made from an empty one, and after both read the table with its numbers given
// as text and its texts given as numbers (the coercions of the table rules). The wanted tables
// are in tests/data/property_tables.txt, one line a kind and a road.
constexpr const char* kDumpHelpers = R"(
function dump(t)
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  table.sort(keys)
  local out = {}
  for _, k in ipairs(keys) do
    local v = t[k]
    if k == 'WindowHandle' then v = (v ~= 0) and 'set' or 'none' end
    if type(v) == 'string' then v = v:gsub(here, '<here>') end
    out[#out + 1] = k .. '=' .. type(v):sub(1, 1) .. ':' .. tostring(v)
  end
  return table.concat(out, ' ')
end
function coerced(t)
  local c = {}
  for k, v in pairs(t) do
    if type(v) == 'number' then c[k] = tostring(v) else c[k] = v end
  end
  c.TooltipText = 42
  return c
end
)";

TEST_F(ObjectFactory, EveryKindsPropertyTableIsPinned) {
  OpenWithDialog();
  Run(kDumpHelpers);
  // Paths resolved below the program's folder are reported with the folder as "<here>".
  std::string here;
  for (const char ch : lvx::base::GetExecutableFolder()) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) here += '%';
    here += ch;
  }
  Run("here = '" + here + "' Application.SetRedraw(false)");
  std::map<std::string, std::string> wanted;
  {
    std::ifstream in(std::string(LVX_TEST_DATA_DIR) + "/property_tables.txt");
    std::string line;
    while (std::getline(in, line)) {
      const size_t bar = line.find(" | ");
      if (bar != std::string::npos) wanted[line.substr(0, bar)] = line.substr(bar + 3);
    }
  }
  std::string got;
  for (const KindCase& c : kKinds) {
    const std::string kind = std::to_string(c.kind), lib = c.library;
    const struct {
      const char* road;
      std::string script;
    } roads[] = {
        {"factory", "Page.CreateObject(" + kind + ", 'T', " + c.table + ")"},
        {"set", "Page.CreateObject(" + kind + ", 'T', {}) " + lib + ".SetProperties('T', " + c.table + ")"},
        {"factory-coerced", "Page.CreateObject(" + kind + ", 'T', coerced(" + c.table + "))"},
        {"set-coerced",
         "Page.CreateObject(" + kind + ", 'T', {}) " + lib + ".SetProperties('T', coerced(" + c.table + "))"},
    };
    for (const auto& road : roads) {
      const std::string key = lib + " " + road.road;
      const std::string dump = Eval("(function() " + road.script +
                                    " local code = Application.GetLastError() local d = dump(" + lib +
                                    ".GetProperties('T')) Page.DeleteObject('T') return code .. ' ' .. d end)()");
      got += key + " | " + dump + "\n";
      EXPECT_EQ(dump, wanted[key]) << key;
    }
  }
  if (HasFailure()) std::cout << "-- the tables now:\n" << got;
}

// Every key a kind's schema takes is one the kind really takes: for each kind with a library and
// each key its schema sets and "GetProperties" reports, a value other than a new object's is
// given on the four roads (the factory and "SetProperties", each also with the value coerced: a
// number as text, text as a number) and must read back. A key the kind's reading leaves out (a
// fixed order of look-ups that misses it, a setter that drops the value) reads back the old
// value. Keys read by their Lua type pass coerced values over, so there they must not change it.
constexpr const char* kRoadHelpers = R"(
function fresh(kind, lib)
  Page.CreateObject(kind, 'T', {})
  local p = _G[lib].GetProperties('T')
  Page.DeleteObject('T')
  return p
end
function another(d, hi)
  if type(d) == 'boolean' then return not d end
  if type(d) == 'number' then if d < hi then return d + 1 end return d - 1 end
  if type(d) == 'string' then return d .. 'z.txt' end
  if type(d) == 'table' then return {'z.png'} end
end
function coerce(v)
  if type(v) == 'number' then return tostring(v) end
  if type(v) == 'string' then return 42 end
  return v
end
-- A file reads back resolved, below a folder.
function same(got, want)
  if type(want) == 'table' then return type(got) == 'table' and #got == #want and same(got[1], want[1]) end
  if type(want) == 'string' and type(got) == 'string' then
    return got == want or got:sub(-#want - 1) == '/' .. want
  end
  return got == want
end
function road(kind, lib, value, factory)
  local t = with()
  t[key] = value
  if factory then
    Page.CreateObject(kind, 'T', t)
  else
    Page.CreateObject(kind, 'T', {})
    _G[lib].SetProperties('T', t)
  end
  local got = _G[lib].GetProperties('T')[readKey]
  Page.DeleteObject('T')
  return got
end
function show(v)
  if type(v) == 'table' then return '{' .. tostring(v[1]) .. '}' end
  return type(v) .. ':' .. tostring(v)
end
)";

// The keys whose value reads back only with help, and why.
struct KeyHelp {
  const char* library;
  const char* key;
  const char* value;   // what is given (null: the next value after the new object's)
  const char* with;    // other keys of the same table
  const char* readAs;  // the key that reports it (null: the key itself)
  const char* reads;   // what it reads back as (null: the value given)
};
const KeyHelp kKeyHelp[] = {
    // The toggle state of a toggle button only.
    {"Button", "ToggleState", nullptr, "Style = 1", nullptr, nullptr},
    // A label turns by right angles.
    {"Label", "Orientation", "90", "", nullptr, nullptr},
    // Taken as a boolean, reported as a number.
    {"Progress", "UseCustomColors", "true", "", nullptr, "1"},
    // The plain text is the window's, and a page drawn with the redraw off has made none: the
    // stored document holds it.
    {"RichText", "Text", nullptr, "", "RawRTF", nullptr},
    // The new object's values are the last of their ranges.
    {"Grid", "GridLines", "2", "", nullptr, nullptr},
    {"xButton", "Theme", "5", "", nullptr, nullptr},
};

// Keys read by their Lua type: all of the slide show's, the xButton's but its caption and the
// font's parts other than the face name.
bool ReadByLuaType(const std::string& lib, const std::string& key) {
  if (lib == "SlideShow") return true;
  return lib == "xButton" && key != "Text" && (key == "FontName" || key.rfind("Font", 0) != 0);
}

TEST_F(ObjectFactory, EverySettableSchemaKeyReadsBackOnEveryRoad) {
  OpenWithDialog();
  Run(kRoadHelpers);
  Run("Application.SetRedraw(false)");
  int checked = 0;
  for (const ScriptObjectKind& kind : ProductObjectKinds()) {
    if (kind.library == nullptr || kind.properties.empty() || !kind.description.scriptCreatable) continue;
    const std::string code = std::to_string(kind.description.code), lib = kind.library;
    Run("plain = fresh(" + code + ", '" + lib + "')");
    std::set<std::string> seen;
    for (const PropertyEntry& e : kind.properties) {
      const std::string key = e.key;
      const PropertyEntry* getter = FindProperty(kind.properties, key, kUseGet);
      const bool byFactory = FindProperty(kind.properties, key, kUseNew) != nullptr;
      const bool bySet = FindProperty(kind.properties, key, kUseSet) != nullptr;
      if (e.set == nullptr || getter == nullptr || getter->get == nullptr || !seen.insert(key).second) continue;
      SCOPED_TRACE(lib + "." + key);
      KeyHelp help{lib.c_str(), e.key, nullptr, "", nullptr, nullptr};
      for (const KeyHelp& h : kKeyHelp)
        if (lib == h.library && key == h.key) help = h;
      const std::string readAs = help.readAs ? help.readAs : key;
      Run("key = '" + key + "' readKey = '" + readAs + "' with = function() return {" + help.with +
          "} end old = plain[readKey] new = " +
          (help.value ? help.value : "another(old, " + std::to_string(e.max) + ")") + " given = coerce(new) want = " +
          (help.reads ? help.reads : "new") + " coercedWant = type(new) == 'string' and tostring(given) or want");
      // Booleans are given as booleans on every road.
      const bool passedOver = ReadByLuaType(lib, key) && Eval("type(new)") != "boolean";
      const struct {
        const char* name;
        bool taken;
        bool factory;
        const char* value;
        const char* want;
      } roads[] = {{"factory", byFactory, true, "new", "want"},
                   {"set", bySet, false, "new", "want"},
                   {"factory-coerced", byFactory, true, "given", passedOver ? "old" : "coercedWant"},
                   {"set-coerced", bySet, false, "given", passedOver ? "old" : "coercedWant"}};
      for (const auto& r : roads) {
        if (!r.taken) continue;
        EXPECT_EQ(Eval(std::string("(function() local got = road(") + code + ", '" + lib + "', " + r.value + ", " +
                       (r.factory ? "true" : "false") + ") if same(got, " + r.want +
                       ") then return 'read back' end return show(got) .. ' for ' .. show(" + r.value + ") end)()"),
                  "read back")
            << r.name;
      }
      ++checked;
    }
  }
  // The walk reached the kinds' keys (a schema that came back empty would pass unseen).
  EXPECT_GT(checked, 200);
}

// The kinds whose tables are read by raw look-ups in a fixed order: "SetProperties" runs no code
// of the table either, and takes each value of its own Lua type only (text where a number
// belongs, or a number where text belongs, is passed over), both for its own keys and the
// shared ones.
TEST_F(ObjectFactory, RawReadKindsSetPropertiesByTypeAndWithoutTheTablesCode) {
  OpenWithDialog();
  Run("Application.SetRedraw(false)");
  const struct {
    int kind;
    const char* library;
    const char* own;  // a number key of the kind's own
  } kinds[] = {{kKindXButton, "xButton", "Theme"}, {kKindSlideShow, "SlideShow", "Interval"}};
  const std::string read =
      "(function(p) return p.X .. ',' .. p.Width .. ',' .. p.Cursor .. ',' .. p.HighlightSound .. "
      "',[' .. p.TooltipText .. '],' .. p[own] end)";
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.library);
    const std::string lib = k.library, props = lib + ".GetProperties('R')";
    Run(std::string("own = '") + k.own + "' ran = nil Page.CreateObject(" + std::to_string(k.kind) +
        ", 'R', {X = 5, Y = 6, Width = 50, Height = 20})");
    Run(lib +
        ".SetProperties('R', setmetatable({X = 30, Cursor = 2, HighlightSound = 1, TooltipText = 'tip', [own] = 3}, "
        "{__index = function() ran = true end}))");
    EXPECT_EQ(Eval("tostring(ran) .. ' ' .. Application.GetLastError()"), "nil 0");
    EXPECT_EQ(Eval(read + "(" + props + ")"), "30,50,2,1,[tip],3");
    Run(lib + ".SetProperties('R', {X = '70', Width = '90', Cursor = '4', HighlightSound = '2', TooltipText = 42, " +
        "[own] = '4'})");
    EXPECT_EQ(Eval(read + "(" + props + ")"), "30,50,2,1,[tip],3");
    Run("Page.DeleteObject('R')");
  }
}

TEST_F(ObjectFactory, TheWalkOrderDoesNotChangeTheResult) {
  OpenWithDialog();
  Run("Application.SetRedraw(false) orders = {}");
  const struct {
    int kind;
    const char* library;
    const char* table;
  } cases[] = {
      {kKindButton, "Button",
       "{X = 10, Width = 100, Y = 5, Height = 40, Style = 1, ToggleState = 1, Enabled = false, "
       "ClickSoundFile = 'c.wav', ClickSound = 2, HighlightSound = 2, HighlightSoundFile = 'h.wav'}"},
      {kKindLabel, "Label", "{X = 12, Y = 30, Orientation = 90, Text = 'Turned', FontSize = 20, Width = 5}"},
      {kKindParagraph, "Paragraph", "{SkinFile = 'Skin', ScrollStyle = 1, X = 3, Width = 50, ClickSound = 2, "
                                    "ClickSoundFile = 'c.wav'}"},
      {kKindImage, "Image", "{Width = 20, X = 40, Height = 10, Y = 50, HighlightSoundFile = 'h', HighlightSound = 2}"},
      {kKindHotspot, "Hotspot", "{Width = 20, X = 40, ClickSound = 2, ClickSoundFile = 'c'}"},
      {kKindListBox, "ListBox", "{Width = 20, X = 40, Height = 30, Y = 9, Sort = true}"},
      {kKindRadioButton, "RadioButton", "{Width = 20, X = 40, ClickSoundFile = 'c', ClickSound = 2}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    const std::string kind = std::to_string(c.kind);
    Run(std::string("t = ") + c.table + " results = {} for i, pads in ipairs({0, 3, 9, 17, 40}) do local v = padded(t, pads)"
        " orders[walkOrder(v)] = true Page.CreateObject(" + kind + ", 'V' .. i, v)"
        " results[i] = " + c.library + ".GetProperties('V' .. i) Page.DeleteObject('V' .. i) end"
        " mismatch = '' for i = 2, #results do mismatch = mismatch .. same(results[1], results[i]) end");
    EXPECT_EQ(Global("mismatch"), "");
  }
  // The tables were walked in more than one order.
  EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(orders) do n = n + 1 end return n > " +
                 std::to_string(std::size(cases)) + " end)()"),
            "true");
}

TEST_F(ObjectFactory, ResultCodes) {
  OpenWithDialog();
  const struct {
    const char* script;
    const char* code;
  } cases[] = {
      // A name the page holds, whatever the kind asked for.
      {"Page.CreateObject(0, 'Taken', {})", "1120"},
      {"Page.CreateObject(40, 'Taken', {})", "1120"},
      {"Page.CreateObject(40, 'Plug', {})", "1123"},
      {"Page.CreateObject(21, 'Far', {})", "1123"},
      {"Page.CreateObject(-1, 'Neg', {})", "1123"},
      // The media kinds read their tables.
      {"Page.CreateObject(5, 'K5', {})", "0"},
      {"Page.CreateObject(18, 'K18', {})", "0"},
      {"Page.CreateObject(19, 'K19', {})", "0"},
      // An empty name clashes only with another empty name.
      {"Page.CreateObject(8, '', {})", "0"},
      {"Page.CreateObject(1, '', {})", "1120"},
      // Without an open dialog.
      {"DialogEx.CreateObject(8, 'x', {})", "5001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Eval(std::string("(function() ") + c.script + " return Application.GetLastError() end)()"), c.code);
  }
  EXPECT_EQ(doc->GetCurrentPage()->GetObjectCount(), 5u);  // "Taken", the unnamed hotspot, K5, K18 and K19
  // Without a page view.
  LuaTestEngine lua;
  const ScriptCase none[] = {{"Page.CreateObject(8, 'x', {})", "nil", 1301}};
  RunScriptCases(lua, none);
}

// The factory allows the empty name, so every container action finds an object under it, as it
// finds any other name exactly: on the page and in a running dialog.
constexpr const char* kEmptyNameCases = R"(
local lib = _G[LIB]
local out = {}
local function note(v) out[#out + 1] = tostring(v) .. ':' .. Application.GetLastError() end
lib.CreateObject(1, '', {Text = 'unnamed', X = 5, Y = 5}) note('made')
local names = lib.EnumerateObjects() note(names and table.concat(names, ',') or 'none')
note(lib.GetObjectType(''))
lib.SetObjectScript('', 'On Click', "clicked = (clicked or 0) + 1") note('set')
note(lib.GetObjectScript('', 'On Click'))
lib.ClickObject('') note(clicked)
lib.SetObjectZOrder('', 0) note('front')
lib.DeleteObject('') note('deleted')
note(lib.GetObjectType(''))
lib.DeleteObject('') note('again')
emptyName = table.concat(out, ' ')
)";

TEST_F(ObjectFactory, AnObjectWithTheEmptyNameIsFoundAndDeleted) {
  OpenWithDialog();
  // The z-order moves alone refuse an empty name.
  const std::string expected =
      "made:0 Taken,:0 1:0 set:0 clicked = (clicked or 0) + 1:0 1:0 front:1100 deleted:0 -1:1100 again:1100";
  Run(std::string("LIB = 'Page' ") + kEmptyNameCases);
  EXPECT_EQ(Global("emptyName"), expected);
  EXPECT_EQ(doc->GetCurrentPage()->GetObjectCount(), 1u);

  Run("clicked = nil");
  doc->FindDialog("Dlg")->AddObject(std::make_unique<PaintedBox>("Taken", Rect{0, 0, 5, 5}, RGB(0, 0, 0)));
  doc->GetCurrentPage()->FindEvent("On Timer")->SetScript(
      std::string("if e_ID == 5 then Page.StopTimer(5) LIB = 'DialogEx' ") + kEmptyNameCases + " DialogEx.Close(0) end");
  Run("Page.StartTimer(10, 5) DialogEx.Show('Dlg')");
  EXPECT_EQ(Global("emptyName"), expected);
  EXPECT_EQ(doc->FindDialog("Dlg")->GetObjectCount(), 1u);
}

// The object's own rules after its keys, each from the table of the kind.
TEST_F(ObjectFactory, KindRulesAfterTheKeys) {
  OpenWithDialog();
  Run("Application.SetRedraw(false)");
  const struct {
    const char* create;
    const char* check;
  } cases[] = {
      // A toggle button down and disabled shows the down-disabled look.
      {"Page.CreateObject(0, 'B', {Style = 1, ToggleState = 1, Enabled = false})", "Button.GetState('B') == 1"},
      // A file without its mode keeps the constructor's mode: not taken.
      {"Page.CreateObject(0, 'B', {ClickSoundFile = 'c.wav'})",
       "Button.GetProperties('B').ClickSoundFile == '' and Button.GetProperties('B').ClickSound == 1"},
      {"Page.CreateObject(3, 'B', {Opacity = 250, Tolerance = -3})",
       "Image.GetProperties('B').Opacity == 100 and Image.GetProperties('B').Tolerance == 0"},
      {"Page.CreateObject(11, 'B', {Style = 2, Orientation = 1})",
       "Progress.GetProperties('B').Style == 0 and Progress.GetProperties('B').Orientation == 1"},
      {"Page.CreateObject(1, 'B', {Text = 'x', Width = 900, Height = 900})",
       "Label.GetProperties('B').Width < 900 and Label.GetProperties('B').Height < 900"},
      {"Page.CreateObject(2, 'B', {SkinFile = 'Mine', ScrollStyle = 1})",
       "Paragraph.GetProperties('B').SkinFile:find('Mine') ~= nil"},
      // The constructor's height stays.
      {"Page.CreateObject(10, 'C', {}) Page.CreateObject(10, 'B', {Height = 99})",
       "(function() local h = ComboBox.GetProperties('B').Height local ok = h ~= 99 and"
       " h == ComboBox.GetProperties('C').Height Page.DeleteObject('C') return ok end)()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.create);
    Run(std::string(c.create) + " ok = " + c.check + " Page.DeleteObject('B')");
    EXPECT_EQ(Global("ok"), "true");
  }
  Run("Page.CreateObject(0, 'T', {Style = 1, ToggleState = 1, Enabled = false})");
  EXPECT_EQ(doc->GetCurrentPage()->FindObject("T", kKindButton)->GetVisualState(), kVisualDownDisabled);
  // Checking a new radio button leaves the rest of its group alone.
  Run("Page.CreateObject(13, 'R1', {GroupID = 'g', Checked = true}) Page.CreateObject(13, 'R2', {GroupID = 'g', "
      "Checked = true}) ok = RadioButton.GetChecked('R1') and RadioButton.GetChecked('R2')");
  EXPECT_EQ(Global("ok"), "true");
}

// The slide show is read by its library's applier (its codes stop the factory); the Flash object
// by a walk whose movie file is resolved at once, values out of range skipped.
TEST_F(ObjectFactory, SlideShowAndFlash) {
  OpenWithDialog();
  Run("Application.SetRedraw(false)");
  const struct {
    const char* create;
    const char* check;
  } cases[] = {
      {"Page.CreateObject(16, 'B', {Interval = 500, BorderStyle = 3, X = 5, Width = 120, AutoStart = false, "
       "ImageFiles = {'a.png', 'b.png'}, HighlightSound = 2, HighlightSoundFile = 'h.wav'})",
       "(function() local p = SlideShow.GetProperties('B') return p.Interval == 500 and p.BorderStyle == 1 and "
       "p.X == 5 and p.Width == 120 and p.AutoStart == false and #p.ImageFiles == 2 and "
       "p.HighlightSoundFile == 'h.wav' end)()"},
      {"Page.CreateObject(16, 'B', {})", "SlideShow.GetProperties('B').Width == 350"},
      {"Page.CreateObject(16, 'B', {Visible = false})",
       "SlideShow.IsVisible('B') == false"},
      {"Page.CreateObject(4, 'B', {Quality = 1, Alignment = 9, Menu = 0, ScalingMode = 2, AutoStart = false, "
       "Loop = 1, BGOverrideColor = 4294967296 + 255, OverrideBackground = true, X = 7, Width = 70})",
       "Application.GetLastError() == 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.create);
    Run(std::string("ok = false ") + c.create + " ok = " + c.check + " code = Application.GetLastError()");
    EXPECT_EQ(Global("ok"), "true");
    if (std::string(c.create).find("(4,") == std::string::npos) Run("Page.DeleteObject('B')");
  }
  auto* flash = dynamic_cast<CLumivexFlashObject*>(doc->GetCurrentPage()->FindObject("B", kKindFlash));
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->m_quality, 1);
  EXPECT_EQ(flash->m_alignment, 0);  // 9 is out of range: skipped
  EXPECT_EQ(flash->m_menu, 0);
  EXPECT_EQ(flash->m_scalingMode, 2);
  EXPECT_EQ(flash->m_autoStart, 0);
  EXPECT_EQ(flash->m_loop, 1);  // a number is no boolean
  EXPECT_EQ(flash->m_backgroundColor, 255u);
  EXPECT_EQ(flash->m_overrideBackground, 1);
  EXPECT_EQ(flash->GetRect().left, 7);
  EXPECT_EQ(flash->GetRect().Width(), 70);
  Run("Page.DeleteObject('B') Page.CreateObject(4, 'B', {FlashFile = 'movie.swf'})");
  flash = dynamic_cast<CLumivexFlashObject*>(doc->GetCurrentPage()->FindObject("B", kKindFlash));
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->m_movieFile, ResolvePath(doc->GetLuaState(), "movie.swf"));
  Run("Page.DeleteObject('B')");
}

// The factory called as an action is: (kind, name, table) on the stack, the place and the
// container as upvalues.
int CallFactory(lua_State* L) {
  const auto* place = static_cast<const ObjectFactoryPlace*>(lua_touserdata(L, lua_upvalueindex(1)));
  auto* container = static_cast<CLumivexMenuPage*>(lua_touserdata(L, lua_upvalueindex(2)));
  lua_pushinteger(L, CreateContainerObject(L, *container, lua_tostring(L, 2), static_cast<int>(lua_tointeger(L, 1)),
                                           *place));
  return 1;
}

// Fixed look-ups (CheckBox) and the applier (xButton) add the scroll offset the factory gets;
// the walk (Button, Input) does not.
TEST_F(ObjectFactory, FixedLookUpsAddTheScrollOffset) {
  OpenWithDialog();
  lua_State* L = doc->GetLuaState();
  CLumivexMenuPage& page = *doc->GetCurrentPage();
  ObjectFactoryPlace place{false, nullptr, nullptr, Point{0, 200}};
  lua_pushlightuserdata(L, &place);
  lua_pushlightuserdata(L, &page);
  lua_pushcclosure(L, CallFactory, 2);
  lua_setglobal(L, "factory");
  const struct {
    int kind;
    int top;
  } cases[] = {{kKindCheckBox, 210}, {kKindXButton, 210}, {kKindButton, 10}, {kKindInput, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Eval("factory(" + std::to_string(c.kind) + ", 'Scrolled', {X = 4, Y = 10})"), "0");
    CLumivexBaseObject* made = page.FindObjectAnyKind("Scrolled");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRect().top, c.top);
    EXPECT_EQ(made->GetRect().left, 4);
    page.RemoveObject(made);
  }
}

// Tables that nest themselves, hold values no key takes, or carry metamethods end cleanly: the
// object is made from what the keys allow, and no code of the table runs while it is read.
TEST_F(ObjectFactory, HostileTablesEndCleanly) {
  OpenWithDialog();
  Run("Application.SetRedraw(false)");
  const char* const tables[] = {
      "(function() local t = {X = 5} t.Text = t t[t] = t t.FontName = t return t end)()",
      "{X = 1e300, Y = -1e300, Width = math.huge, Height = 0/0, Cursor = -math.huge, FontSize = 1e18}",
      "{X = 2147483647, Width = 2147483647, Y = -2147483648, Height = 2147483647, FontWeight = 1e40}",
      "setmetatable({X = 3}, {__index = function() ran = true error('read') end, __pairs = function() ran = true end})",
      "setmetatable({}, {__index = function(_, k) ran = true Page.CreateObject(0, 'Hostile', {}) end})",
      "{Text = string.rep('x', 100000), TooltipText = string.rep('\\0', 10)}",
  };
  int index = 0;
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    for (const KindCase& c : kKinds) {
      const std::string name = "H" + std::to_string(index++);
      Run("ran = nil code = nil ok, err = pcall(function() Page.CreateObject(" + std::to_string(c.kind) + ", '" +
          name + "', " + table + ") code = Application.GetLastError() end)");
      EXPECT_EQ(Global("ok"), "true") << c.library << ": " << Global("err");
      EXPECT_EQ(Global("code"), "0") << c.library;
      EXPECT_EQ(Global("ran"), "nil") << c.library;
      const CLumivexBaseObject* made = doc->GetCurrentPage()->FindObjectAnyKind(name);
      ASSERT_NE(made, nullptr) << c.library;
      // The keys stop at the limit of int: the rectangle stays well formed (the paint below
      // runs under the sanitizers).
      const Rect r = made->GetRect();
      EXPECT_LE(r.left, r.right) << c.library;
      EXPECT_LE(r.top, r.bottom) << c.library;
    }
  }
  EXPECT_EQ(doc->GetCurrentPage()->FindObjectAnyKind("Hostile"), nullptr);
  // Drawing what was made ends too.
  Run("Application.SetRedraw(true)");
  frame->GetView()->RedrawNow();
}

// A name from outside text is only a name: quotes, line breaks and chunk-name arrows in it run
// nothing, and the object's own events see it whole.
TEST_F(ObjectFactory, ANameRunsNoCode) {
  OpenWithDialog();
  const std::string name = "a\\\"b]]\\n log = 'injected' -- -> c\\r\\n";
  Run("weird = \"" + name + "\" Page.CreateObject(0, weird, {X = 20, Y = 20, Width = 40, Height = 40})"
      " code = Application.GetLastError()"
      " Page.SetObjectScript(weird, 'On Click', \"log = log .. (this == weird and 'same' or 'other')\")"
      " Page.ClickObject(weird)");
  EXPECT_EQ(Global("code"), "0");
  EXPECT_EQ(Log(), "same");
  // A click of the user's on it too.
  Run("log = ''");
  Click(frame->GetView(), Point{40, 40});
  EXPECT_TRUE(PumpUntil([&] { return Log() == "same"; })) << Log();
}

// A new object gets the next tooltip number after those of the objects shown.
TEST_F(ObjectFactory, ANewObjectGetsTheNextTooltip) {
  OpenWithDialog();
  ui::ToolTip* tips = frame->GetView()->GetToolTip();
  ASSERT_NE(tips, nullptr);
  const int tools = tips->GetToolCount();
  const int last = doc->GetCurrentPage()->FindObjectAnyKind("Taken")->GetToolId();
  Run("Page.CreateObject(8, 'Tip1', {X = 100, Y = 100, Width = 30, Height = 30, TooltipText = 'one'})"
      " Page.CreateObject(8, 'Tip2', {X = 200, Y = 100, Width = 30, Height = 30})");
  EXPECT_EQ(tips->GetToolCount(), tools + 2);
  EXPECT_EQ(doc->GetCurrentPage()->FindObjectAnyKind("Tip1")->GetToolId(), last + 1);
  EXPECT_EQ(doc->GetCurrentPage()->FindObjectAnyKind("Tip2")->GetToolId(), last + 2);
  EXPECT_EQ(tips->HitTest(Point{110, 110}), last + 1);
  EXPECT_EQ(frame->GetView()->GetToolTipTextFor(Point{110, 110}).text, "one");
}

}  // namespace
}  // namespace lvx::test
