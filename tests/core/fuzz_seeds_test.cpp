// The seeds of the project-stream fuzz target are current: each file equals what the project
// writer makes today and reads without error. LUMIVEX_WRITE_SEEDS=1 rewrites them. The whole-
// project target has a seed with one object of every kind, also kept current. The seeds of the
// zip reader's target reach every way an entry is stored.

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classlib/foundation/zip/KTUnzipMemToMem.h"
#include "core/project/ProjectData.h"
#include "objects/base/ObjectKind.h"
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
#include "platform/zip/zip_read.h"
#include "tests/support/ProjectWriter.h"

namespace {

// Cuts the last folder off the test data path and goes down into the corpus, so for "zip_read" the
// path ".../tests/data" becomes ".../tests/fuzz/corpus/zip_read/". The result ends in a slash, and
// callers append the bare file name. The cut takes whatever follows the last slash, so the data
// path must not end in one itself.
std::string CorpusFolder(const std::string& target) {
  const std::string data = LVX_TEST_DATA_DIR;  // ".../tests/data"
  return data.substr(0, data.rfind('/')) + "/fuzz/corpus/" + target + "/";
}

// Takes the file whole through a pair of stream iterators, the empty braces being the end
// iterator. A file that cannot be opened gives an empty vector and no error, so a missing seed
// shows up in the callers as a mismatch. Binary mode keeps line-end bytes as they are on every
// platform.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each seed goes through the same steps: read from memory, rewritten if asked, then compared with
// its file. The checks do not stop the loop, so one run names every seed that is out of date.
TEST(FuzzSeedsTest, ProjectStreamSeedsAreCurrent) {
  std::string folder = LVX_TEST_DATA_DIR;  // ".../tests/data"
  folder = folder.substr(0, folder.rfind('/')) + "/fuzz/corpus/project_stream/";
  // Only the presence of the variable counts, not its value: LUMIVEX_WRITE_SEEDS=0 rewrites the
  // files too.
  const bool write = std::getenv("LUMIVEX_WRITE_SEEDS") != nullptr;
  for (const auto& [name, bytes] : lvx::test::ProjectStreamSeeds()) {
    SCOPED_TRACE(name);
    std::string error;
    // Reads the freshly made bytes, not the stored file, so a writer whose output no longer reads
    // fails here even while file and writer still agree.
    EXPECT_TRUE(lvx::test::ReadProjectHeadAndEvents(bytes.data(), bytes.size(), &error)) << error;
    // The output stream is a temporary that closes at the end of its statement. The bytes are
    // therefore on file before the input stream below opens the same path, and the comparison also
    // proves that the rewrite succeeded.
    if (write)
      std::ofstream(folder + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ifstream in(folder + name, std::ios::binary);
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(stored, bytes) << "run with LUMIVEX_WRITE_SEEDS=1 to refresh the seed";
  }
}

// Test kinds are entered from this code on; the product's kinds lie below it.
constexpr int kFirstTestKind = 1000;

// The common head with values of its own for each object (index i), and a script on its first
// event, so that every field of the head differs from the defaults.
void FillHead(CLumivexBaseObject& object, int i) {
  // The name is built from the kind number, which lets the reading test check that name and kind
  // still belong together, as in "Kind7" for kind 7.
  object.SetName("Kind" + std::to_string(object.GetKind()));
  object.SetRect({10 + i, 20 + 2 * i, 170 + 3 * i, 90 + i});
  object.SetTooltipText("tip " + std::to_string(i));
  object.SetCursor(1 + i % 3);
  // The tab index is the object's place on the page. The reading test compares the two, so callers
  // must pass the position at which the object is added.
  object.SetTabIndex(i);
  // The two remainders run through all four combinations within the first four objects: 0 is
  // visible and disabled, 1 hidden and enabled, 2 visible and enabled, 3 hidden and disabled.
  object.SetVisible(i % 2 == 0);
  object.SetEnabled(i % 3 != 0);
  // Some kinds may have no events, and front() on an empty list is undefined, hence the test
  // before it.
  if (!object.GetEvents().empty()) object.GetEvents().front()->SetScript("n = " + std::to_string(i));
}

// One object of every kind of the runtime on one page, each with values other than its
// constructor's, stored through the objects' own Serialize: the whole-project fuzz target
// starts from every kind's record instead of reaching them by chance.
std::vector<std::uint8_t> EveryKindSeed() {
  // The order of the blocks below is part of the seed: an object's place here becomes the index
  // that FillHead turns into its rectangle, tab index and flags. A block added in the middle
  // changes the heads of all objects after it, and any changed value makes the stored file stale
  // until it is rewritten.
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  {
    auto o = std::make_unique<CLumivexButtonObject>();
    o->m_buttonFile = "Buttons\\round.btn";
    o->m_style = 1;
    o->m_text = "Press";
    o->m_alignment = 2;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexTextObject>();
    // The two escaped bytes are one letter in UTF-8, so the record holds text beyond ASCII.
    o->m_text = "Label \xC3\xA4";
    o->m_colorNormal = 0x0000FF;
    o->m_colorHighlight = 0x00FF00;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexParagraphObject>();
    o->m_text = "First line\r\nSecond line";
    o->m_colorNormal = 0x112233;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexImageObject>();
    o->m_imageFile = "Images\\photo.png";
    o->m_useTransColor = 1;
    o->m_transparentColor = 0x00FF00;
    o->m_tolerance = 25;
    o->m_opacity = 60;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexFlashObject>();
    o->m_movieFile = "Flash\\intro.swf";
    o->m_autoStart = 0;
    o->m_loop = 0;
    o->m_menu = 0;
    o->m_deviceFont = 1;
    o->m_overrideBackground = 1;
    o->m_backgroundColor = 0x203040;
    o->m_alignment = 2;
    o->m_quality = 1;
    o->m_scalingMode = 2;
    o->m_reservedText = "kept";
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexVideoObject>();
    o->m_videoFile = "Videos\\clip.mp4";
    o->m_autoStart = 0;
    o->m_sounds.highlight.mode = 2;
    o->m_sounds.highlight.file = "Audio\\over.ogg";
    o->m_sounds.click.mode = 1;
    o->m_loop = 1;
    o->m_cpStyle = 1;
    o->m_skinFile = "Dark";
    o->m_scalingMode = 2;
    o->m_slider = 0;
    o->m_stageColor = 0x101010;
    o->m_border = 1;
    o->m_maskFile = "Masks\\oval.png";
    o->m_applyCustomMask = 1;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexWebObject>();
    o->SetURL("https://example.org/start.html");
    o->SetShowBorder(false);
    o->SetShowScrollbars(false);
    o->m_reservedInt = 7;
    o->m_reservedText = "kept";
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexEditFieldObject>();
    o->m_text = "typed";
    o->m_textColor = 0x0000AA;
    o->m_backgroundColor = 0xEEEEEE;
    o->m_font.m_face = "Courier New";
    o->m_alignment = 2;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexHotspotObject>();
    // The highlight sound has a file to go with its mode while the click sound uses the standard
    // one and names no file, so this record carries both forms.
    o->m_sounds.highlight.mode = CLumivexBaseObject::kSoundOwnFile;
    o->m_sounds.highlight.file = "Audio\\hover.wav";
    o->m_sounds.click.mode = CLumivexBaseObject::kSoundStandard;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexListBoxObject>();
    o->m_textColor = 0x800000;
    o->m_border = 1;
    o->m_listType = 1;
    o->m_items.AddItem("One", "1", 0, false);
    o->m_items.AddItem("Two", "2", 1, false);
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexComboBoxObject>();
    o->m_sort = 1;
    o->m_linesToDisplay = 7;
    o->m_comboStyle = 1;
    o->m_items.AddItem("Red", "r", 0, false);
    o->m_items.AddItem("Blue", "b", 0, false);
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexProgressObject>();
    o->m_orientation = 1;
    o->m_style = 1;
    o->m_minRange = 5;
    o->m_maxRange = 250;
    o->m_step = 3;
    o->m_text = "Loading";
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexTreeObject>();
    o->m_imageListFile = "Images\\icons.bmp";
    o->m_backgroundColor = 0xF0F0F0;
    o->m_showCheckBoxes = 1;
    o->m_hasLines = 0;
    o->m_editLabels = 1;
    o->m_useImageList = 1;
    o->m_borderMode = 1;
    o->m_font.m_weight = 700;
    // Parents stand before their children, so "1" is in the tree by the time "1.1" and "1.2" are
    // inserted below it.
    const char* paths[] = {"1", "1.1", "1.2", "2"};
    for (const char* path : paths) {
      auto record = std::make_unique<CLVXTreeData>();
      record->m_text = std::string("Node ") + path;
      record->m_data = path;
      // A path of one character is a top-level node, so "1" and "2" are expanded while "1.1" and
      // "1.2" are not. This works for single-digit numbers only; "10" would count as a child.
      record->m_expanded = path[1] == '\0' ? 1 : 0;
      // Only node "2" is checked and, by the next line, only "1.2" is selected, so the flags
      // differ from node to node.
      record->m_checked = path[0] == '2' ? 1 : 0;
      record->m_selected = std::string(path) == "1.2" ? 1 : 0;
      record->m_imageIndex = 0;
      // The record is given away here, so its fields have to be set before this call.
      o->GetNodeTree().InsertDataNode(std::move(record), CLVXTreeNodeIndex(path));
    }
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexRadioButtonObject>();
    o->m_group = "Sizes";
    o->m_value = "large";
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexRichTextObject>();
    // The doubled backslashes stand for single ones; the content is a small RTF document with one
    // bold word.
    o->SetContent("{\\rtf1\\ansi {\\b Bold} plain\\par}", true);
    o->m_transparent = 0;
    o->m_backgroundColor = 0xCCFFCC;
    o->m_readOnly = 0;
    o->m_hScrollbar = 1;
    o->m_autoDetectURL = 1;
    o->m_border = 0;
    o->m_showContextMenu = 0;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexCheckBoxObject>();
    o->m_text = "Agree";
    o->m_colorNormal = 0x0080FF;
    o->m_textAlignment = 1;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexSlideShowObject>();
    o->SetImageFiles({"Images\\a.jpg", "Images\\b.png", "Images\\c.gif"});
    o->SetBackgroundStyle(1);
    o->SetBackgroundColor(0x404040);
    o->SetBorderStyle(1);
    o->SetBorderColor(0xFFFFFF);
    o->SetInterval(2500);
    o->SetResizeMode(2);
    o->SetLoop(false);
    o->SetShuffle(true);
    o->SetTransitions(true);
    o->SetNoEnlarge(true);
    o->m_autoStart = 0;
    o->m_sounds.click.mode = CLumivexBaseObject::kSoundOwnFile;
    o->m_sounds.click.file = "Audio\\next.wav";
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexDataGridObject>();
    o->m_rows = 4;
    o->m_columns = 3;
    o->m_fixedRows = 0;
    o->m_customColors = 1;
    o->m_gridLineColor = 0x808080;
    o->m_editable = 0;
    o->m_dragAndDrop = 1;
    o->m_gridLines = 1;
    o->m_dataFile = "Data\\table.csv";
    o->m_loadFirst = 1;
    o->m_separator = ";";
    o->m_autoSize = false;
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexPDFObject>();
    int result = 0;
    o->SetShowScrollbars(false, result, false);
    o->SetShowToolbar(false, result, false);
    o->SetShowBorder(false, result, false);
    o->SetLayout("TwoColumnLeft", result, false);
    o->SetPageMode("bookmarks", result, false);
    o->SetView("FitV");
    o->SetViewOffset(40);
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexQuickTimeObject>();
    o->m_movieFile = "Videos\\movie.mov";
    o->m_loop = 1;
    o->m_autostart = 1;
    o->m_backgroundColor = 0x333333;
    o->m_useBackgroundColor = 0;
    o->SetSizingMode(3);
    o->SetBorderStyle(0);
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexxButtonObject>();
    o->m_text = "Go on";
    o->SetTextAlignment(2);
    o->SetTheme(3);
    objects.push_back(std::move(o));
  }
  {
    auto o = std::make_unique<CLumivexPluginObject>();
    o->m_pluginFile = "Plugins\\clock.lmd";
    o->m_settings = "face=round;hands=2";
    o->m_sounds.highlight.mode = CLumivexBaseObject::kSoundStandard;
    objects.push_back(std::move(o));
  }

  lvx::test::ProjectWriter writer;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Every kind";
  // The head is filled in one place after the objects' own fields. It must come before AddObject,
  // because the move leaves the slot in the vector empty.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    FillHead(*objects[i], static_cast<int>(i));
    page->AddObject(std::move(objects[i]));
  }
  writer.m_pages.push_back(std::move(page));
  return writer.ProjectStream();
}

// The seed holds one object of every kind the runtime enters, each read back as that kind's own
// class; the stored file is what the writer makes today.
TEST(FuzzSeedsTest, ProjectDataSeedHoldsEveryKindAndIsCurrent) {
  const std::vector<std::uint8_t> bytes = EveryKindSeed();
  CProjectData project;
  std::string error;
  // These two checks end the test at once, since the code below them takes the first page without
  // asking.
  ASSERT_TRUE(ReadProjectData(bytes.data(), bytes.size(), project, &error)) << error;
  ASSERT_EQ(project.m_pages.size(), 1u);
  const CLumivexMenuPage& page = *project.m_pages[0];
  std::set<int> seen;
  for (std::size_t i = 0; i < page.GetObjectCount(); ++i) {
    const CLumivexBaseObject& object = *page.GetObjectAt(i);
    SCOPED_TRACE(object.GetName());
    const ObjectKind* kind = FindObjectKind(object.GetKind());
    ASSERT_NE(kind, nullptr);
    // Compares the class the reader created with the one the kind table names, which a matching
    // kind number alone would not prove.
    EXPECT_EQ(object.GetRuntimeClass(), kind->archiveClass);
    EXPECT_EQ(object.GetName(), "Kind" + std::to_string(object.GetKind()));
    EXPECT_EQ(object.GetTabIndex(), static_cast<int>(i));
    // insert() reports false for a kind already in the set, so a second object of the same kind
    // fails here.
    EXPECT_TRUE(seen.insert(object.GetKind()).second) << "twice";
  }
  // The check in the other direction, from the table to the page: a product kind newly entered in
  // the table fails until EveryKindSeed has an object for it. Kinds from 1000 up are passed over
  // because tests enter those.
  for (const ObjectKind* kind : GetObjectKinds())
    if (kind->code < kFirstTestKind) {
      EXPECT_TRUE(seen.contains(kind->code)) << "no object of kind " << kind->code;
    }

  // The file is touched only after the checks above. A failed ASSERT leaves the test earlier, so a
  // seed that cannot be read back is never written.
  const std::string path = CorpusFolder("project_data") + "every_kind";
  if (std::getenv("LUMIVEX_WRITE_SEEDS") != nullptr)
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(ReadBytes(path), bytes) << "run with LUMIVEX_WRITE_SEEDS=1 to refresh the seed";
}

// Stored and deflated entries, each plain, encrypted the traditional way and with AES, all opened
// with the target's password; and a memory block for its inflate path. Without them the
// fuzzer reaches the decoders only by chance.
TEST(FuzzSeedsTest, ZipReadSeedsReachEveryWayAnEntryIsStored) {
  // These numbers are compared with the compression and encryption methods the archive reports for
  // its entries; 0 and 8 are the ZIP format's own numbers for stored and deflated.
  constexpr std::uint16_t kStored = 0, kDeflated = 8;
  constexpr std::uint16_t kPlain = 0, kTraditional = 1, kAes256 = 0x0103;
  const std::string folder = CorpusFolder("zip_read");
  // Collected over all the archives and judged after the loop, so no single archive has to contain
  // every way.
  std::set<std::pair<std::uint16_t, std::uint16_t>> reached;  // compression, encryption
  for (const char* name : {"stored.zip", "folder.zip", "encrypted.zip", "deflated.zip",
                           "stored-and-deflated.zip", "traditional.zip", "aes.zip"}) {
    SCOPED_TRACE(name);
    int code = 0;
    const auto archive = lvx::zip::Archive::OpenMemory(ReadBytes(folder + name), &code);
    ASSERT_NE(archive, nullptr) << code;
    std::vector<lvx::zip::EntryInfo> entries;
    ASSERT_EQ(archive->List(&entries), lvx::zip::kUnzipOk);
    for (const lvx::zip::EntryInfo& e : entries) {
      // A folder has no content to extract, and counting it would mark a way as reached without a
      // decoder having run.
      if (e.isFolder) continue;
      // A fresh buffer for each entry, so the size compared below cannot come from the entry
      // before. The password is passed for plain entries as well, which must still extract.
      std::vector<std::uint8_t> out;
      // The size and CRC are checked against the directory.
      EXPECT_EQ(archive->Extract(e.index, "fuzz password", &out), lvx::zip::kUnzipOk) << e.name;
      EXPECT_EQ(out.size(), e.size) << e.name;
      reached.insert({e.compressionMethod, e.encryptionMethod});
    }
  }
  // AES is demanded together with deflate only. Further pairs in the set do not matter; a missing
  // one is reported by its two numbers.
  for (const auto& way :
       {std::pair{kStored, kPlain}, std::pair{kDeflated, kPlain}, std::pair{kStored, kTraditional},
        std::pair{kDeflated, kTraditional}, std::pair{kDeflated, kAes256}})
    EXPECT_TRUE(reached.contains(way)) << way.first << "/" << way.second;

  const std::vector<std::uint8_t> block = ReadBytes(folder + "memblock.bin");
  // The buffer is larger than the text expected from the block, 256 bytes against 229, so the
  // inflated data fits with room to spare.
  std::string text(256, '\0');
  CKTUnzipMemToMem mem;
  EXPECT_EQ(mem.Inflate(block.data(), block.size(), text.data(), text.size()), 0);
  // Cuts off the unused zero bytes, so that the size checked below is the number of bytes really
  // written.
  text.resize(mem.GetBytesWritten());
  EXPECT_EQ(text.substr(0, 19), "Lumivex seed text. ");
  // The sentence has 19 characters with its closing space; twelve of them and one more byte make
  // 229. Only the first copy is compared as text, the rest through the length.
  EXPECT_EQ(text.size(), 19u * 12 + 1);
}

}  // namespace
