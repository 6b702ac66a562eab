// Writes the example project the way a user ships one:
//   <out>/Example                  a link to the runtime executable
//   <out>/Lumivex/Example.cdd      the project data file
//   <out>/Lumivex/Images/*.bmp     the background pictures and the menu's pictures
//   <out>/Lumivex/Buttons/menu.btn the menu's button file
//   <out>/Lumivex/Audio/*.wav      the menu's highlight and click sounds
//   <out>/Lumivex/Audio/*.ogg      the two tracks of the background music
// Usage: make_example_project <out folder> <runtime executable>
//
// Four pages show the kinds of page background (a colour, a gradient, a tiled and a stretched
// picture), the first with the help; page events, a page timer and jumps by name and by position
// move between them. A fifth page is a menu of page objects: picture buttons with sounds that jump
// to each of the other pages, labels (one turned on its side), a scrolling paragraph, pictures and
// hotspots, and a button that opens a dialog whose script makes its own controls. The sixth page holds form
// controls (inputs, lists, check boxes, radio buttons, a progress bar, skinned buttons) in its
// record, in tab order. Two soft tones, written as Ogg Vorbis, play in turn as the project's
// background music, over and over. Keys always lead on: a control that fires "On Key" hands on
// the keys it has no use for, and a click on any other control hands the keys back to the page.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/LumivexMenuDialog.h"
#include "example/example_documents.h"
#include "example/example_forms.h"
#include "core/pages/LumivexMenuPage.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "objects/forms/xButtonObject.h"
#include "platform/zip/zip_write.h"
#include "tools/projectwriter/ProjectWriter.h"
#include "tools/projectwriter/sound_files.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r, g, b;
};

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 24-bit bottom-up BMP of the picture that pixel(x, y) paints (y from the top).
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLE(out, 14 + 40 + imageSize, 4);
  PutLE(out, 0, 4);
  PutLE(out, 14 + 40, 4);
  PutLE(out, 40, 4);  // BITMAPINFOHEADER
  PutLE(out, static_cast<std::uint32_t>(width), 4);
  PutLE(out, static_cast<std::uint32_t>(height), 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);  // BI_RGB
  PutLE(out, imageSize, 4);
  PutLE(out, 2835, 4);  // 72 dpi
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  for (int row = height - 1; row >= 0; --row) {
    const std::size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, row);
      out.push_back(static_cast<std::uint8_t>(c.b));
      out.push_back(static_cast<std::uint8_t>(c.g));
      out.push_back(static_cast<std::uint8_t>(c.r));
    }
    out.resize(start + stride, 0);
  }
  return out;
}

int Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// A 48 x 48 tile: a soft diamond on a checker of two greens, seamless when repeated.
Rgb TilePixel(int x, int y) {
  const int dx = std::abs(x - 24), dy = std::abs(y - 24);
  if (dx + dy < 14) return {240, 220 - 4 * (dx + dy), 120};
  const bool dark = ((x / 24) + (y / 24)) % 2 == 0;
  return dark ? Rgb{34, 110, 70} : Rgb{60, 150, 95};
}

// A 160 x 100 landscape (sky, sun, two rows of hills, a lake) that the page stretches.
Rgb LandscapePixel(int x, int y) {
  const double fx = x, fy = y;
  const double sunDistance = std::hypot(fx - 118, fy - 30);
  const double far = 58 + 8 * std::sin(fx / 17.0) + 4 * std::sin(fx / 7.0 + 1);
  const double near = 72 + 7 * std::sin(fx / 23.0 + 2) + 3 * std::sin(fx / 9.0);
  if (fy >= 86) return {40, 90 + Clamp(20 * std::sin(fx / 5.0 + fy)) / 10, Clamp(150 + (fy - 86) * 4)};
  if (fy >= near) return {50, Clamp(120 - (fy - near) * 2), 45};
  if (fy >= far) return {90, 130, 110};
  if (sunDistance < 11) return {255, 236, 150};
  const double glow = sunDistance < 30 ? (30 - sunDistance) * 3 : 0;
  return {Clamp(110 + fy * 1.2 + glow), Clamp(160 + fy * 0.6 + glow * 0.6), 235};
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Shared by every page: a line on standard output written at once (a pipe sees it live), and
// the keys and clicks that move between the pages.
constexpr const char* kGlobals = R"lua(
function Say(text) io.write(text, "\n"); io.flush() end
PageNames = {"Welcome", "Sunset", "Tiles", "Landscape", "Menu", "Forms", "Media", "Documents"}
Visits = {}

-- The library of each object kind: every one of them has "GetPos", "GetSize" and (but for the
-- hotspot's) "IsVisible".
KindLibraries = {[0] = Button, [1] = Label, [2] = Paragraph, [3] = Image, [5] = Video, [6] = Web,
  [7] = Input, [8] = Hotspot, [9] = ListBox, [10] = ComboBox, [11] = Progress, [12] = Tree,
  [13] = RadioButton, [14] = RichText, [15] = CheckBox, [16] = SlideShow, [17] = Grid, [18] = PDF,
  [19] = QuickTime, [20] = xButton, [40] = Plugin}

-- The name of the topmost visible object of the page under the point, nil on the bare page.
-- A page's "On Mouse Button" runs for every click, on its objects too: after a picture button's
-- or a hotspot's "On Click", and for a control with a window of its own (an input, a list, a
-- check box, a skinned button...) even before the control has seen the click. So the page asks
-- where the click fell rather than whether an object's event ran first.
function ObjectAt(x, y)
  local names = Page.EnumerateObjects() or {}
  for i = #names, 1, -1 do
    local name = names[i]
    local library = KindLibraries[Page.GetObjectType(name)]
    if library and (library.IsVisible == nil or library.IsVisible(name)) then
      local at, size = library.GetPos(name), library.GetSize(name)
      if at and size and x >= at.X and x < at.X + size.Width and y >= at.Y and y < at.Y + size.Height then
        return name
      end
    end
  end
  return nil
end

-- Right or Space: next page; Left: previous; Home / End: first / last; Backspace / F: back and
-- forward through the pages seen; 1-8: a page by its name; Escape ends the run. Tab and Shift+Tab
-- move the focus through the page's controls (a page's "On Key" takes the key from the page).
function OnPageKey(key, modifiers)
  if key == 39 or key == 32 then
    Page.Navigate(2)
    Say("This is the last page.")  -- reached only when there is no next page
  elseif key == 37 then
    Page.Navigate(3)
    Say("This is the first page.")
  elseif key == 36 then Page.Navigate(0)
  elseif key == 35 then Page.Navigate(1)
  elseif key == 8 then
    Page.Navigate(4)
    Say("Nothing to go back to.")
  elseif key == 70 then
    Page.Navigate(5)
    Say("Nothing to go forward to.")
  elseif key >= 49 and key <= 48 + #PageNames then Page.Jump(PageNames[key - 48])
  elseif key == 9 then Page.DoAutoTab(not (modifiers and modifiers.shift))
  elseif key == 27 then Application.Exit(0)
  end
end

-- Keys aimed at a control go to the control, not to the page's "On Key". A control whose kind
-- fires "On Key" (a field, a list, a drop-down, a tree, a rich text) hands on the keys it has no
-- use for: Esc ends the run, and the page's keys move as on the bare page. What each keeps:
-- a field every key it can type or move in; a list, drop-down or tree its arrows, paging keys,
-- Space and the letters that find an item; a read-only text its arrows and paging keys. Tab has
-- moved the focus already.
local kKeptKeys = {
  typing = function(key) return true end,
  list = function(key) return (key >= 32 and key <= 40) or (key >= 65 and key <= 90) end,
  reading = function(key) return key >= 33 and key <= 40 end,
}
function OnControlKey(key, keeps)
  if key == 27 then Application.Exit(0) end
  if key == 9 or kKeptKeys[keeps](key) then return end
  OnPageKey(key)
end

-- The other controls (check boxes, radio buttons, bars, grids, documents, players, web pages)
-- fire no "On Key": a click on one hands the keys back to the page once the control has it, so
-- the page's keys work on. A skinned button needs the keys until its click is done: its "On Click"
-- hands them back (KeysToPage) before it does anything else.
KeysOfTheirOwn = {[7] = true, [9] = true, [10] = true, [12] = true, [14] = true, [20] = true}
function KeysToPage() Page.SetFocus() end

-- A left click on the bare page shows the next page (the first after the last), a right click
-- the previous one; a click on an object is the object's.
function OnPageClick(kind, x, y)
  if kind ~= 1 and kind ~= 3 then return end
  local name = ObjectAt(x, y)
  if name then
    if kind == 1 and not KeysOfTheirOwn[Page.GetObjectType(name)] then KeysToPage() end
    return
  end
  if kind == 1 then
    if _PageNext == "" then Page.Navigate(0) else Page.Navigate(2) end
  else
    Page.Navigate(3)
  end
end
)lua";

constexpr const char* kHelp =
    "Keys: Right/Space next, Left previous, Home/End first/last, Backspace/F back/forward, 1-8 a page by "
    "name, Esc quits; a left click on the bare page shows the next page, a right click the previous one.";

// The help the first page shows (standard output gets kHelp).
constexpr const char* kWelcomeHelp =
    "Right or Space: the next page.  Left: the previous page.\n"
    "Home and End: the first and the last page.\n"
    "Backspace and F: back and forward through the pages seen.\n"
    "1 to 8: a page by its number.  Esc: quit.\n\n"
    "A left click on the bare page shows the next page, a right click the previous one; a click on "
    "an object is the object's. The page \"Menu\" (5) has a button for every page.\n\n"
    "On the first visit this page moves on by itself after six seconds.";

std::unique_ptr<CLumivexMenuPage> MakePage(const std::string& name, const std::string& description) {
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = name;
  page->m_useCustomSettings = true;
  page->FindEvent("On Preload")->SetScript("Visits[this] = (Visits[this] or 0) + 1");
  page->FindEvent("On Show")->SetScript("Say(\"Page \" .. this .. \": " + description +
                                        " (visit \" .. Visits[this] .. \")\")");
  page->FindEvent("On Close")->SetScript("Say(\"Leaving \" .. this)");
  page->FindEvent("On Key")->SetScript("OnPageKey(e_Key, e_Modifiers)");
  page->FindEvent("On Mouse Button")->SetScript("OnPageClick(e_Type, e_X, e_Y)");
  return page;
}

// A short 8-bit mono WAV tone: `hz` for `ms` milliseconds, fading out.
std::vector<std::uint8_t> MakeTone(int hz, int ms) {
  const int rate = 22050, samples = rate * ms / 1000;
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  PutLE(out, 36 + static_cast<std::uint32_t>(samples), 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, rate, 4);
  PutLE(out, rate, 4);
  PutLE(out, 1, 2);
  PutLE(out, 8, 2);
  for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
  PutLE(out, static_cast<std::uint32_t>(samples), 4);
  for (int i = 0; i < samples; ++i) {
    const double fade = 1.0 - static_cast<double>(i) / samples;
    out.push_back(static_cast<std::uint8_t>(128 + 90 * fade * std::sin(2 * M_PI * hz * i / rate)));
  }
  return out;
}

// A soft chord of `hz` (mono, 16-bit) lasting `seconds`, faded in and out so that the loop from
// one track to the next does not click.
std::vector<std::int16_t> MakeChord(const std::vector<double>& hz, double seconds) {
  const int rate = 22050;
  const auto frames = static_cast<int>(rate * seconds);
  const int fade = rate / 2;
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - i) / fade});
    double v = 0;
    for (double f : hz) v += std::sin(2 * M_PI * f * i / rate);
    out[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(2400 * envelope * v / static_cast<double>(hz.size()));
  }
  return out;
}

// A 160 x 40 button picture of one state: a rounded face with a lighter rim.
Rgb ButtonPixel(int x, int y, Rgb face) {
  const int dx = x < 8 ? 8 - x : x > 151 ? x - 151 : 0, dy = y < 8 ? 8 - y : y > 31 ? y - 31 : 0;
  if (dx * dx + dy * dy > 64) return {32, 64, 128};  // the menu page's colour around the corners
  const bool rim = x < 2 || y < 2 || x > 157 || y > 37 || dx * dx + dy * dy > 40;
  const double shade = 1.15 - y / 80.0;
  return rim ? Rgb{Clamp(face.r + 60), Clamp(face.g + 60), Clamp(face.b + 60)}
             : Rgb{Clamp(face.r * shade), Clamp(face.g * shade), Clamp(face.b * shade)};
}

// The button file of the menu: six state pictures and the manifest naming them.
bool WriteButtonFile(const fs::path& path) {
  const Rgb faces[6] = {{40, 110, 190}, {70, 150, 230}, {120, 120, 130},
                        {20, 70, 140},  {50, 120, 200}, {90, 90, 100}};
  static const char* kStates[3] = {"Normal", "Highlight", "Disabled"};
  std::string manifest = "<?xml version=\"1.0\"?>\n<KT_Button>\n  <Caption><CenterY>50</CenterY></Caption>\n";
  std::vector<lvx::zip::NewEntry> entries;
  for (int group = 0; group < 2; ++group) {
    manifest += group == 0 ? "  <Up>\n" : "  <Down>\n";
    for (int s = 0; s < 3; ++s) {
      const int i = group * 3 + s;
      const std::string file = "state" + std::to_string(i) + ".bmp";
      const Rgb face = faces[i];
      entries.push_back({file, MakeBmp(160, 40, [face](int x, int y) { return ButtonPixel(x, y, face); }), false});
      manifest += std::string("    <") + kStates[s] + "><Image>" + file + "</Image><FontColor>FFFFFF</FontColor>" +
                  (group == 1 ? "<DeltaY>4</DeltaY>" : "") + "</" + kStates[s] + ">\n";
    }
    manifest += group == 0 ? "  </Up>\n" : "  </Down>\n";
  }
  manifest += "</KT_Button>\n";
  entries.insert(entries.begin(), {"_manifest.xml", std::vector<std::uint8_t>(manifest.begin(), manifest.end()), false});
  return lvx::zip::WriteArchive(path.string(), entries, "", nullptr);
}

constexpr const char* kMenuText =
    "This page is made of page objects. The seven buttons on the left are picture buttons drawn from a "
    "button file, one for each of the other pages: they light up under the mouse with a sound, look "
    "pressed while held, click with another sound and jump to their pages.\n\nThe title and the turned "
    "caption are labels. This text is a paragraph: it wraps inside its box and scrolls with its own scroll bar, the mouse wheel or a drag of "
    "the thumb.\n\nThe two pictures are image objects, the landscape half transparent. Invisible hotspots "
    "lie over the sun and the lake: point at them to see their tooltips, click them to hear from them.\n\n"
    "The button below the others opens a dialog. Keys still move between the pages, and a click on the "
    "bare page shows the next page.";

// The dialog's script: its controls are made by "DialogEx.CreateObject" each time it shows, and
// go when it closes, so that each showing starts from the same controls.
constexpr const char* kSettingsShow = R"lua(
DialogEx.CreateObject(1, "Question", {X = 16, Y = 14, Text = "How loud should the music play?", FontSize = 11})
DialogEx.CreateObject(11, "Level", {X = 16, Y = 44, Width = 268, Height = 20, MaxRange = 255,
  UseCustomColors = true, BarColor = 3381504})
Progress.SetCurrentPos("Level", 160)
DialogEx.CreateObject(15, "Mute", {X = 16, Y = 76, Width = 200, Height = 22, Text = "Mute while this is open"})
DialogEx.CreateObject(20, "Close", {X = 184, Y = 118, Width = 100, Height = 30, Text = "Close", Theme = 5})
DialogEx.SetObjectScript("Close", "On Click", [[Say("Mute was " .. tostring(CheckBox.GetChecked("Mute"))) DialogEx.Close(0)]])
Say("Dialog " .. this .. " shows " .. #DialogEx.EnumerateObjects() .. " objects")
)lua";
constexpr const char* kSettingsClose = R"lua(
for _, name in ipairs(DialogEx.EnumerateObjects() or {}) do DialogEx.DeleteObject(name) end
)lua";

template <class T>
std::unique_ptr<T> MakeObject(const char* name, int x, int y, int w, int h) {
  auto o = std::make_unique<T>();
  o->SetName(name);
  o->SetRect(lvx::base::MakeRectWH(x, y, w, h));
  return o;
}

// The first page: a title and the help, in white on the page's blue.
void AddWelcomeObjects(CLumivexMenuPage& page) {
  auto title = MakeObject<CLumivexTextObject>("Title", 40, 40, 560, 44);
  title->m_text = "Welcome to the Lumivex example";
  title->m_font.m_height = -30;
  title->m_font.m_weight = 700;
  title->m_colorNormal = title->m_colorHighlight = title->m_colorDown = RGB(255, 255, 255);
  page.AddObject(std::move(title));
  auto help = MakeObject<CLumivexParagraphObject>("Help", 40, 110, 560, 200);
  help->m_text = kWelcomeHelp;
  help->m_colorNormal = help->m_colorHighlight = help->m_colorDown = RGB(230, 236, 250);
  help->m_font.m_height = -16;
  page.AddObject(std::move(help));
}

// The menu's column of page buttons (40 high) and, below them, the button that opens the dialog.
constexpr int kMenuButtonTop = 14;
constexpr int kMenuButtonStep = 46;

std::unique_ptr<CLumivexMenuPage> MakeMenuPage(std::unique_ptr<CLumivexMenuPage> page) {
  page->m_backgroundColor = RGB(32, 64, 128);
  auto title = MakeObject<CLumivexTextObject>("Title", 200, 12, 300, 40);
  title->m_text = "Lumivex menu";
  title->m_font.m_height = -30;
  title->m_font.m_weight = 700;
  title->m_colorNormal = title->m_colorHighlight = title->m_colorDown = RGB(255, 255, 255);
  page->AddObject(std::move(title));
  auto side = MakeObject<CLumivexTextObject>("Side", 606, 60, 30, 300);
  side->m_text = "Pages come alive";
  side->m_orientation = 90;
  side->m_font.m_height = -18;
  side->m_colorNormal = RGB(250, 200, 90);
  side->m_colorHighlight = RGB(255, 255, 255);
  side->SetTooltipText("A label turned by 90 degrees");
  page->AddObject(std::move(side));

  // A button for each of the other pages, in page order, in a column down the left side.
  const char* targets[] = {"Welcome", "Sunset", "Tiles", "Landscape", "Forms", "Media", "Documents"};
  for (int i = 0; i < 7; ++i) {
    auto button = MakeObject<CLumivexButtonObject>(targets[i], 20, kMenuButtonTop + i * kMenuButtonStep, 160, 40);
    button->m_buttonFile = "Lumivex\\Buttons\\menu.btn";
    button->m_text = targets[i];
    button->m_font.m_height = -16;
    button->m_font.m_weight = 700;
    button->m_colorNormal = button->m_colorHighlight = button->m_colorDown = RGB(255, 255, 255);
    button->m_colorDisabled = RGB(200, 200, 200);
    button->SetTooltipText(std::string("Go to the page ") + targets[i]);
    button->FindEvent("On Click")->SetScript(std::string("Page.Jump(\"") + targets[i] + "\")");
    button->FindEvent("On Enter")->SetScript("Say(\"Over \" .. this)");
    page->AddObject(std::move(button));
  }

  auto opener = MakeObject<CLumivexxButtonObject>("Open dialog", 20, kMenuButtonTop + 7 * kMenuButtonStep, 160, 32);
  opener->SetText("Open a dialog", false);
  opener->SetTheme(5);
  opener->SetTooltipText("A dialog whose script makes its own controls");
  // The keys go back to the page first: when the dialog closes, the keyboard returns to the window
  // that had it, and the page's keys work at once.
  opener->FindEvent("On Click")->SetScript("KeysToPage() DialogEx.Show(\"Settings\")");
  page->AddObject(std::move(opener));

  auto text = MakeObject<CLumivexParagraphObject>("About", 200, 70, 250, 210);
  text->m_text = kMenuText;
  text->m_bgStyle = 0;
  text->m_bgColor = RGB(240, 244, 250);
  text->m_borderStyle = 1;
  text->m_borderColor = RGB(20, 40, 90);
  text->m_scrollStyle = 0;
  text->m_font.m_height = -14;
  page->AddObject(std::move(text));

  auto landscape = MakeObject<CLumivexImageObject>("Landscape picture", 460, 70, 140, 88);
  landscape->m_imageFile = "Lumivex\\Images\\landscape.bmp";
  landscape->m_opacity = 60;
  page->AddObject(std::move(landscape));
  auto tile = MakeObject<CLumivexImageObject>("Tile picture", 500, 200, 48, 48);
  tile->m_imageFile = "Lumivex\\Images\\tile.bmp";
  tile->FindEvent("On Click")->SetScript("Say(\"A tile\")");
  page->AddObject(std::move(tile));

  auto sun = MakeObject<CLumivexHotspotObject>("Sun", 460 + 95, 70 + 10, 30, 30);
  sun->SetTooltipText("The sun");
  sun->FindEvent("On Click")->SetScript("Say(\"The sun is warm\")");
  page->AddObject(std::move(sun));
  auto lake = MakeObject<CLumivexHotspotObject>("Lake", 460, 70 + 75, 140, 13);
  lake->SetTooltipText("The lake");
  lake->m_sounds.click.mode = CLumivexBaseObject::kSoundOwnFile;
  lake->m_sounds.click.file = "Lumivex\\Audio\\click.wav";
  lake->FindEvent("On Click")->SetScript("Say(\"Splash\")");
  page->AddObject(std::move(lake));
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_example_project <out folder> <runtime executable>\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path runtime = fs::absolute(argv[2]);
  std::error_code error;
  fs::create_directories(out / "Lumivex" / "Images", error);
  if (!error) fs::create_directories(out / "Lumivex" / "Buttons", error);
  if (!error) fs::create_directories(out / "Lumivex" / "Audio", error);
  if (error) {
    std::fprintf(stderr, "make_example_project: %s: %s\n", out.c_str(), error.message().c_str());
    return 1;
  }
  if (!WriteFile(out / "Lumivex" / "Images" / "tile.bmp", MakeBmp(48, 48, TilePixel)) ||
      !WriteFile(out / "Lumivex" / "Images" / "landscape.bmp", MakeBmp(160, 100, LandscapePixel)) ||
      !WriteFile(out / "Lumivex" / "Audio" / "highlight.wav", MakeTone(880, 60)) ||
      !WriteFile(out / "Lumivex" / "Audio" / "click.wav", MakeTone(440, 90)) ||
      !lvx::test::WriteOgg((out / "Lumivex" / "Audio" / "music1.ogg").string(), 22050, 1,
                           MakeChord({261.63, 329.63, 392.0}, 4.0), {{"TITLE", "Morning"}}) ||
      !lvx::test::WriteOgg((out / "Lumivex" / "Audio" / "music2.ogg").string(), 22050, 1,
                           MakeChord({220.0, 277.18, 329.63}, 3.0), {{"TITLE", "Evening"}}) ||
      !WriteButtonFile(out / "Lumivex" / "Buttons" / "menu.btn") ||
      !example::WriteDocumentFiles(out / "Lumivex") || !example::WriteMediaFiles(out / "Lumivex")) {
    std::fprintf(stderr, "make_example_project: cannot write the pictures and sounds below %s\n",
                 out.c_str());
    return 1;
  }

  lvx::test::ProjectWriter writer;
  writer.m_header.m_dataFolderName = "Lumivex";
  writer.m_info.m_title = "Lumivex example";
  writer.m_info.m_pageWidth = 640;
  writer.m_info.m_pageHeight = 400;
  writer.m_info.m_minWidth = 640;
  writer.m_info.m_minHeight = 400;
  writer.m_info.m_globals.m_script = kGlobals;
  // The standard sounds of buttons that use the project's sounds (the menu's buttons do).
  writer.m_info.m_highlightSoundFile = "Lumivex\\Audio\\highlight.wav";
  writer.m_info.m_clickSoundFile = "Lumivex\\Audio\\click.wav";
  // Background music: the two tracks in list order, starting again after the second, quieter
  // than the object sounds.
  writer.m_info.m_bgMusic.m_tracks = {"Lumivex\\Audio\\music1.ogg", "Lumivex\\Audio\\music2.ogg"};
  writer.m_info.m_bgMusic.m_randomOrder = 0;
  writer.m_info.m_bgMusic.m_loop = 1;
  writer.m_info.m_bgMusic.m_musicVolume = 160;
  writer.m_info.FindEvent("On Startup")->SetScript("Say(\"Lumivex example: \" .. #PageNames .. \" pages\")");
  writer.m_info.FindEvent("On Shutdown")->SetScript("Say(\"Goodbye\")");

  auto welcome = MakePage("Welcome", "a solid colour");
  welcome->m_backgroundColor = RGB(32, 64, 128);
  AddWelcomeObjects(*welcome);
  // The first visit moves on by itself after six seconds, time to read the help: a page timer
  // and a jump by name.
  welcome->FindEvent("On Show")->SetScript(welcome->GetEventScript("On Show") +
                                           "\r\nif Visits[this] == 1 then Say(\"" + kHelp +
                                           "\"); Page.StartTimer(6000, 7) end");
  welcome->FindEvent("On Timer")->SetScript("if e_ID == 7 then Page.Jump(\"Sunset\") end");

  auto sunset = MakePage("Sunset", "a gradient");
  sunset->m_backgroundType = CLumivexMenuPage::kGradient;
  sunset->m_backgroundColor = RGB(250, 170, 60);  // top
  sunset->m_gradientColor = RGB(80, 30, 110);     // bottom

  auto tiles = MakePage("Tiles", "a tiled picture");
  tiles->m_backgroundType = CLumivexMenuPage::kImage;
  tiles->m_imageStretchMode = CLumivexMenuPage::kTiled;
  tiles->m_imageFile = "Lumivex\\Images\\tile.bmp";

  auto landscape = MakePage("Landscape", "a stretched picture");
  landscape->m_backgroundType = CLumivexMenuPage::kImage;
  landscape->m_imageStretchMode = CLumivexMenuPage::kStretched;
  landscape->m_imageFile = "Lumivex\\Images\\landscape.bmp";

  auto menu = MakeMenuPage(MakePage("Menu", "page objects"));

  auto forms = MakePage("Forms", "form controls in tab order");
  forms->m_backgroundType = CLumivexMenuPage::kGradient;
  forms->m_backgroundColor = RGB(40, 90, 140);
  forms->m_gradientColor = RGB(20, 40, 70);
  example::AddFormsObjects(*forms);
  forms->FindEvent("On Show")->SetScript(forms->GetEventScript("On Show") + example::kFormsShow);

  auto media = MakePage("Media", "a video, a PDF document, a web page and a slide show");
  media->m_backgroundColor = RGB(24, 24, 32);
  media->FindEvent("On Show")->SetScript(media->GetEventScript("On Show") + example::kMediaShow);

  auto documents = MakePage("Documents", "a tree, a grid and a rich-text box");
  documents->m_backgroundType = CLumivexMenuPage::kGradient;
  documents->m_backgroundColor = RGB(230, 226, 214);
  documents->m_gradientColor = RGB(170, 160, 140);
  documents->FindEvent("On Show")->SetScript(documents->GetEventScript("On Show") + example::kDocumentsShow);

  for (auto* page : {&welcome, &sunset, &tiles, &landscape, &menu, &forms, &media, &documents})
    writer.m_pages.push_back(std::move(*page));

  auto settings = std::make_unique<CLumivexMenuDialog>();
  settings->m_name = "Settings";
  settings->m_title = "Settings";
  settings->m_width = 300;
  settings->m_height = 170;
  settings->FindEvent("On Show")->SetScript(kSettingsShow);
  settings->FindEvent("On Close")->SetScript(kSettingsClose);
  writer.m_dialogs.push_back(std::move(settings));

  std::string message;
  if (!writer.Write((out / "Lumivex" / "Example.cdd").string(), &message)) {
    std::fprintf(stderr, "make_example_project: %s\n", message.c_str());
    return 1;
  }

  // The link the user starts: the runtime finds the data file by the link's name.
  const fs::path link = out / "Example";
  fs::remove(link, error);
  fs::create_symlink(fs::relative(runtime, out), link, error);
  if (error) {
    std::fprintf(stderr, "make_example_project: %s: %s\n", link.c_str(), error.message().c_str());
    return 1;
  }
  return 0;
}
