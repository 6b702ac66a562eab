#include "example/example_documents.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/projectwriter/clips.h"

namespace fs = std::filesystem;

namespace example {
namespace {

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

// A grid text file: one line per row, cells separated by commas, every line ended by CR LF; the
// first line holds the column headings.
std::string BooksFile() {
  const char* rows[][4] = {
      {"Title", "Author", "Year", "Pages"},
      {"The Lantern Keeper", "A. Marsh", "1998", "312"},
      {"Rivers of Salt", "K. Osei", "2004", "276"},
      {"Small Engines", "P. Lindqvist", "2011", "198"},
      {"A Map of Rain", "M. Duarte", "2015", "354"},
      {"Winter Orchard", "H. Sato", "2019", "241"},
      {"The Glass Harbour", "R. Byrne", "2021", "405"},
      {"Counting Stars", "L. Novak", "2023", "167"},
  };
  std::string text;
  for (const auto& row : rows) {
    for (int i = 0; i < 4; ++i) text += std::string(i ? "," : "") + row[i];
    text += "\r\n";
  }
  return text;
}

// Written by hand from the RTF rules: a font and colour table, paragraphs with alignment and
// indents, character styles, a bullet list, an escaped character and a Unicode one.
constexpr const char* kNotes =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}{\\f1\\fmodern\\fcharset0 DejaVu Sans Mono;}}"
    "{\\colortbl;\\red20\\green60\\blue140;\\red170\\green30\\blue30;\\red255\\green240\\blue150;}\r\n"
    "\\pard\\qc\\sa120\\f0\\fs32\\b\\cf1 Reading notes\\b0\\cf0\\par\r\n"
    "\\pard\\ql\\sa80\\fs20 This box is a rich-text object loaded from an RTF file that the build wrote: "
    "\\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone , \\strike struck\\strike0 , \\cf2 red\\cf0 , "
    "{\\highlight3 highlighted} and {\\f1 monospaced} text.\\par\r\n"
    "\\pard\\li400\\fi-200\\sa40\\'95\\tab The tree on the left lists the pages of the example.\\par\r\n"
    "\\pard\\li400\\fi-200\\sa40\\'95\\tab The grid above was read from a grid text file.\\par\r\n"
    "\\pard\\li400\\fi-200\\sa80\\'95\\tab A caf\\'e9 au lait costs \\u8364?3.50.\\par\r\n"
    "\\pard\\qr\\i\\fs16 Written for the Lumivex example\\i0\\par\r\n"
    "}";

// A PDF document of two pages, written object by object with its cross-reference table.
std::string GuidePdf() {
  const char* pages[2][3] = {
      {"Lumivex guide", "This PDF document was written by the example's build.", "Page 1 of 2"},
      {"Second page", "The toolbar and the scroll bars move between the pages.", "Page 2 of 2"},
  };
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
  for (int p = 0; p < 2; ++p) {
    const int content = 4 + p * 2;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 300] /Resources << /Font << /F1 7 0 R >> >> "
                      "/Contents " + std::to_string(content) + " 0 R >>");
    const std::string stream = std::string("BT /F1 24 Tf 30 240 Td (") + pages[p][0] + ") Tj ET\n" +
                               "BT /F1 12 Tf 30 200 Td (" + pages[p][1] + ") Tj ET\n" +
                               "BT /F1 10 Tf 30 30 Td (" + pages[p][2] + ") Tj ET\n";
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream");
  }
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

constexpr const char* kPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Lumivex example</title>\n"
    "<style>body{font-family:sans-serif;background:#f4f1e8;color:#203040;margin:12px}"
    "h1{font-size:18px;color:#285080}</style></head>\n"
    "<body><h1>A web page</h1><p>This page was written by the example's build and is shown by a web "
    "object.</p><ul><li>Local files open in it</li><li>Its navigation events reach the page's "
    "script</li></ul></body></html>\n";

}  // namespace

bool WriteDocumentFiles(const fs::path& dataFolder) {
  std::error_code error;
  fs::create_directories(dataFolder / "Docs", error);
  return !error && WriteText(dataFolder / "Docs" / "books.csv", BooksFile()) &&
         WriteText(dataFolder / "Docs" / "notes.rtf", kNotes);
}

bool WriteMediaFiles(const fs::path& dataFolder) {
  std::error_code error;
  fs::create_directories(dataFolder / "Media", error);
  if (error || !WriteText(dataFolder / "Media" / "guide.pdf", GuidePdf()) ||
      !WriteText(dataFolder / "Media" / "page.html", kPage))
    return false;
  // Without GStreamer's tools the page shows an empty player; the rest of the example stands.
  if (!lvx::test::CanMakeClips()) return true;
  lvx::test::ClipSpec clip;
  clip.frames = 90;
  clip.width = 320;
  clip.height = 240;
  return lvx::test::MakeClip((dataFolder / "Media" / "clip.webm").string(), clip);
}

// The tree lists the example's pages by kind; a click on a node reports it. The grid shows a
// grid text file with its first row kept as headings; the rich-text box shows an RTF document.
// The tree and the rich text hand on the keys they have no use for (OnControlKey).
const char* const kDocumentsShow = R"lua(
local data = _SourceFolder .. "/Lumivex/Docs/"
if Visits[this] == 1 then
  local font = {FontName = "DejaVu Sans", FontSize = 10}
  local function with(t) for k, v in pairs(font) do t[k] = v end return t end
  Page.CreateObject(12, "Contents", with({X = 20, Y = 20, Width = 180, Height = 360, HasLines = true,
    HasButtons = true, LinesAtRoot = true, AlwaysShowSelection = true}))
  local groups = {
    {"Backgrounds", {"Welcome", "Sunset", "Tiles", "Landscape"}},
    {"Objects", {"Menu", "Forms"}},
    {"Documents and media", {"Media", "Documents"}},
  }
  for g, group in ipairs(groups) do
    Tree.InsertNode("Contents", tostring(g), {Text = group[1], Expanded = true})
    for p, page in ipairs(group[2]) do
      Tree.InsertNode("Contents", g .. "." .. p, {Text = page, Data = page})
    end
  end
  Page.SetObjectScript("Contents", "On Select", [[Say("Node: " .. e_NodeIndex)]])
  Page.SetObjectScript("Contents", "On Key", [[OnControlKey(e_Key, "list")]])
  Page.CreateObject(17, "Books", with({X = 220, Y = 20, Width = 400, Height = 170, GridLines = 1,
    Editable = false, FixedBackgroundColor = 13158600}))
  Page.CreateObject(14, "Notes", {X = 220, Y = 200, Width = 400, Height = 180, ReadOnly = true,
    VScrollbar = true, Border = 1})
  RichText.LoadFromFile("Notes", data .. "notes.rtf")
  Page.SetObjectScript("Notes", "On Key", [[OnControlKey(e_Key, "reading")]])
  Say("Notes: " .. RichText.GetTextLength("Notes") .. " characters")
end
-- A grid keeps its cells in its window, which leaving the page releases, and is made again from
-- its record (without the cells) on the next visit: every visit reads the file into it.
Grid.LoadFromFile("Books", data .. "books.csv", ",", true)
Grid.SetFixedRowCount("Books", 1)
Say("Books: " .. Grid.GetRowCount("Books") - 1 .. " rows")
)lua";

// A video clip that starts by itself and loops, a PDF document with its toolbar, a web page and a
// slide show of the example's pictures. The viewer opens at the page's width: under its toolbar
// and between its scroll bars it is tall enough for a whole page of the guide, footer included.
const char* const kMediaShow = R"lua(
if Visits[this] == 1 then
  local data = _SourceFolder .. "/Lumivex/"
  Page.CreateObject(5, "Clip", {X = 20, Y = 20, Width = 290, Height = 210, VideoFile = data .. "Media/clip.webm",
    AutoStart = true, Loop = true, ControlButtons = true, Slider = true})
  Page.CreateObject(18, "Guide", {X = 330, Y = 20, Width = 290, Height = 260, File = data .. "Media/guide.pdf",
    ShowToolbar = true, ShowScrollbars = true})
  Page.CreateObject(6, "Browser", {X = 20, Y = 240, Width = 290, Height = 140,
    URL = "file://" .. data .. "Media/page.html"})
  Page.CreateObject(16, "Pictures", {X = 330, Y = 290, Width = 290, Height = 90, Interval = 2000,
    AutoStart = true, Loop = true, ImageFiles = {data .. "Images/landscape.bmp", data .. "Images/tile.bmp"}})
  Say("Media objects: " .. #Page.EnumerateObjects())
end
)lua";

}  // namespace example
