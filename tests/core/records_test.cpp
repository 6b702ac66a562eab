// The project records against streams assembled field by field from their stored layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "core/project/AudioBGMusic.h"
#include "engine/KTEvent.h"
#include "core/menus/KTMenuManager.h"
#include "core/project/LumivexLanguageSetting.h"
#include "core/project/LumivexProjectInfo.h"
#include "core/project/MissingTechnologyItemRT.h"
#include "core/project/ProjectGlobals.h"
#include "core/project/ProjectStream.h"
#include "core/project/SerialClasses.h"
#include "tests/support/ByteBuilder.h"

using lvx::test::ByteBuilder;

namespace {

// Builds the stored form of the project records byte by byte, loads it through the records' own
// Serialize and compares the fields, then mostly stores the record again and compares the bytes.
// PutProjectInfo writes the large settings record from a few varied values, and StoreRecord and
// LoadRecord carry records to and from memory. Later tests put a stream header in front of the
// settings, or cut and alter the bytes, to see that the readers fail with a message. The record
// classes have to be registered before any stream with class-tagged objects is loaded.
constexpr const char* kSizeArgs =
    "number e_WindowWidth, number e_WindowHeight, number e_PageWidth, number e_PageHeight, "
    "number e_Type";
constexpr const char* kMenuArgs = "number e_ID, table e_ItemInfo";

// The members stand in stored order: signature, name, script. The CKTEvent constructor takes them
// as name, script, signature, so values cannot be copied across by position.
struct EventFields {
  std::string args, name, script;
};

// The values of a project-settings stream the tests vary; the rest are the defaults.
struct InfoFields {
  std::string title = "Lumivex";
  int windowStyle = 0;
  int toolTipStyle = 0;
  int skinScheme = 5;
  std::vector<std::string> tracks;
  // The order counts, because a new CLumivexProjectInfo stores its events in this order and the
  // first test compares the whole stream.
  std::vector<EventFields> events = {{"", "On Startup", ""},
                                     {"", "On Shutdown", ""},
                                     {kSizeArgs, "On Size", ""},
                                     {kMenuArgs, "On Menu", ""}};
  bool withMenu = false;  // a bar with one popup holding one item
};

// A string in the short one-byte form, or the 0xFF + WORD form from 255 bytes on.
void PutString(ByteBuilder& b, const std::string& s) {
  // The byte 0xFF announces the longer form, so 254 is the longest length a single byte can hold.
  // A string of 255 bytes becomes FF FF 00 and then its text. The length is cut to 16 bits, and
  // the top WORD values are escapes in this format, so test strings must stay well below 65534
  // bytes.
  if (s.size() < 255)
    b.Str(s);
  else
    b.U8(0xFF).U16(static_cast<std::uint16_t>(s.size())).Raw(s);
}

// The project-settings record, field by field in stored order. Class indexes start at
// firstIndex (1 in a fresh archive).
void PutProjectInfo(ByteBuilder& b, const InfoFields& f) {
  // The class numbers written further down hold only if the archive has met no class or object
  // before this record. HeadBytes may put its fields in front because none of them is a
  // class-tagged object.
  b.I32(1).I32(790).I32(545);
  PutString(b, f.title);
  b.I32(f.windowStyle).U32(0).I32(1).I32(0).I32(0).I32(790).I32(545).I32(0).I32(0);
  b.Str("").Str("").I32(1);
  // Intro block: 8 ints, string, 4 ints, string.
  b.I32(1).I32(630).I32(425).I32(630).I32(425).U32(0xFFFFFF).I32(1).I32(0).Str("");
  b.I32(0).I32(0).I32(0).I32(0).Str("");
  // Background music.
  b.I32(1).I32(0).I32(1).I32(255).I32(255).U16(static_cast<std::uint16_t>(f.tracks.size()));
  for (const auto& t : f.tracks) b.Str(t);
  // Global functions.
  b.I32(1).Str("-- Enter global functions here...\r\n");
  b.Str("_PageFirst").Str("").Str("").I32(0).I32(4).Str("0").I32(0);
  b.U16(0);  // action plug-ins
  // Menu manager.
  std::uint16_t nextIndex = 1;
  b.I32(1).I32(f.withMenu ? 1 : 0).I32(0).Str("").U32(0xFFFFFF);
  if (f.withMenu) {
    b.U16(1).NewClass("CKTMenuItem");  // class 1, object 2
    b.I32(1).I32(100).I32(1).I32(0).Str("&File").I32(-1);
    // The WORD 1 counts the popup's sub-items and ends its own fields; 0x8001 then refers back to
    // class 1 instead of spelling the name again. A sub-item follows its parent directly, and the
    // leaf ends with a count of 0.
    b.U16(1).U16(0x8001);  // object 3
    b.I32(1).I32(101).I32(0).I32(1).Str("Open\tCtrl+O").I32(2).U16(0);
    // Classes and objects share one numbering. The menu class took 1, the popup 2 and its sub-item
    // 3, so the event class gets 4 and later events carry the tag 0x8004. Without a menu the event
    // class is 1 and the tag is 0x8001. Adding a menu item here means raising this number.
    nextIndex = 4;
  } else {
    b.U16(0);
  }
  // Project events.
  b.U16(static_cast<std::uint16_t>(f.events.size()));
  const std::uint16_t eventClass = nextIndex;
  for (std::size_t i = 0; i < f.events.size(); ++i) {
    // Only the first event spells out the class name; the others point back to it by number. With
    // an empty event list no class entry is written at all, just the count of 0.
    if (i == 0)
      b.NewClass("CKTEvent");
    else
      b.U16(static_cast<std::uint16_t>(0x8000 | eventClass));
    b.I32(1);
    PutString(b, f.events[i].args);
    PutString(b, f.events[i].name);
    PutString(b, f.events[i].script);
  }
  // With both strings empty, everything from here to the end takes 24 bytes. Two tests find the
  // events by counting back from the end, so a field added here has to be added to their sums as
  // well.
  b.I32(0).I32(f.toolTipStyle).I32(f.skinScheme).U8(0).Str("").Str("");
  for (int i = 0; i < 9; ++i) b.U8(0);
}

// The record is not const because the same Serialize both reads and writes, depending on the
// archive's mode.
template <class Record>
std::vector<std::uint8_t> StoreRecord(Record& record) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  record.Serialize(ar);
  return file.Detach();
}

// The check for leftover bytes catches a record that stops reading too early, which comparing the
// fields alone could miss.
template <class Record>
void LoadRecord(const std::vector<std::uint8_t>& bytes, Record& record) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  record.Serialize(ar);
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

class RecordsTest : public ::testing::Test {
 protected:
  // Loading a class-tagged object looks its class up by the stored name, so registration has to
  // come before the first test. The tests outside this fixture register for themselves, so the
  // call must bear being repeated within one process.
  static void SetUpTestSuite() { RegisterSerialClasses(); }
};

TEST_F(RecordsTest, NewProjectSettingsHaveTheDefaultsAndTheirStream) {
  CLumivexProjectInfo info;
  EXPECT_EQ(info.GetPageWidth(), 790);
  EXPECT_EQ(info.GetPageHeight(), 545);
  EXPECT_EQ(info.m_minWidth, 790);
  EXPECT_EQ(info.m_minHeight, 545);
  EXPECT_EQ(info.m_firstPageName, "_PageFirst");
  EXPECT_EQ(info.GetSkinScheme(), 5);
  EXPECT_EQ(info.GetSkinSchemeName(), "white");
  ASSERT_EQ(info.m_events.size(), 4u);
  EXPECT_EQ(info.GetEventScript("On Startup"), "");
  // Event names are matched without regard to case, here and in the lookups of the later tests.
  EXPECT_EQ(info.FindEvent("on size")->m_argSignature, kSizeArgs);
  EXPECT_EQ(info.FindEvent("ON MENU")->m_argSignature, kMenuArgs);

  ByteBuilder expected;
  // The defaults in InfoFields and PutProjectInfo mirror those of the record's constructor.
  // Changing a default on one side alone makes this comparison fail.
  PutProjectInfo(expected, InfoFields());
  EXPECT_EQ(StoreRecord(info), expected.Bytes());
}

TEST_F(RecordsTest, StoredSettingsReplaceTheDefaults) {
  InfoFields f;
  f.title = std::string(255, 'T');  // needs the 0xFF + WORD prefix
  f.windowStyle = 3;
  f.toolTipStyle = 5;  // reads as 0
  f.skinScheme = 9;    // reads as 5, white
  f.tracks = {"a.ogg", "b.mp3"};
  f.withMenu = true;
  // No "On Menu"; a script stored as UTF-16.
  f.events = {{"", "On Startup", "x = 1"}, {kSizeArgs, "On Size", ""}};
  ByteBuilder b;
  PutProjectInfo(b, f);
  // Replace the last event's script by a UTF-16 one: FF FEFF, 3 units.
  auto bytes = b.Bytes();
  // Adds up to 24 bytes: three ints, one byte, two empty strings of one length byte each and nine
  // single bytes. The last event's script ends right before them.
  const std::size_t tail = 4 + 4 + 4 + 1 + 1 + 1 + 9;      // fields after the events
  bytes.erase(bytes.end() - static_cast<long>(tail) - 1);  // the empty script's length byte
  // Gives ten bytes: FF FE FF 03, then 68 00, E9 00 and 2D 4E. The length 3 counts UTF-16 units,
  // not bytes.
  const auto utf16 = ByteBuilder().U8(0xFF).U16(0xFFFE).U8(3).U16('h').U16(0x00E9).U16(0x4E2D).Bytes();
  // The end has moved by one since the erase, but the tail is still the last 24 bytes, so the new
  // script lands exactly where the empty one stood.
  bytes.insert(bytes.end() - static_cast<long>(tail), utf16.begin(), utf16.end());

  CLumivexProjectInfo info;
  LoadRecord(bytes, info);
  EXPECT_EQ(info.m_title, std::string(255, 'T'));
  EXPECT_EQ(info.m_windowStyle, 3);
  EXPECT_EQ(info.GetToolTipStyle(), 0);
  EXPECT_FALSE(info.HasToolTipTitle());
  EXPECT_EQ(info.GetSkinScheme(), 5);
  EXPECT_EQ(info.GetSkinSchemeName(), "white");
  EXPECT_EQ(info.m_bgMusic.m_tracks, (std::vector<std::string>{"a.ogg", "b.mp3"}));
  // The stream has random order off, so the play list must keep the stored order.
  EXPECT_EQ(info.m_bgMusic.GetPlayList(), (std::vector<std::string>{"a.ogg", "b.mp3"}));
  ASSERT_EQ(info.m_menuManager.m_items.size(), 1u);
  const CKTMenuItem& file = *info.m_menuManager.m_items[0];
  EXPECT_EQ(file.m_id, 100);
  EXPECT_EQ(file.m_text, "&File");
  ASSERT_TRUE(file.IsPopup());
  EXPECT_EQ(file.m_subItems[0]->m_text, "Open\tCtrl+O");
  EXPECT_EQ(file.m_subItems[0]->m_checked, 1);
  EXPECT_EQ(file.m_subItems[0]->m_iconId, 2);
  // The stored events replace the defaults; "On Menu" is not added back.
  ASSERT_EQ(info.m_events.size(), 2u);
  EXPECT_EQ(info.FindEvent("on menu"), nullptr);
  EXPECT_EQ(info.GetEventScript("on menu"), "");
  EXPECT_EQ(info.GetEventScript("ON STARTUP"), "x = 1");
  // In memory the script is UTF-8: the three units become one, two and three bytes, six in all.
  EXPECT_EQ(info.GetEventScript("On Size"), "h\xC3\xA9\xE4\xB8\xAD");

  // Storing writes the same layout back (the skin and tooltip as normalised, the script as
  // UTF-16 because it does not fit the code page).
  f.toolTipStyle = 0;
  f.skinScheme = 5;
  ByteBuilder again;
  PutProjectInfo(again, f);
  auto expectedStore = again.Bytes();
  // The stored script was left empty in the rebuilt stream too, so the same patch at the same
  // distance from the end gives the expected bytes.
  expectedStore.erase(expectedStore.end() - static_cast<long>(tail) - 1);
  expectedStore.insert(expectedStore.end() - static_cast<long>(tail), utf16.begin(), utf16.end());
  EXPECT_EQ(StoreRecord(info), expectedStore);
}

// Each field of the settings holds a value of its own, so a field read from another's place
// (or of the wrong width) shows.
TEST_F(RecordsTest, EveryFieldOfTheSettingsReadsFromItsPlace) {
  ByteBuilder b;
  b.I32(1).I32(800).I32(600).Str("Title").I32(4).U32(0x00112233).I32(0).I32(1).I32(1).I32(320).I32(240);
  b.I32(1).I32(2).Str("app.ico").Str("mask.bmp").I32(0);
  // Intro block.
  b.I32(0).I32(11).I32(12).I32(13).I32(14).U32(0x00445566).I32(2).I32(3).Str("intro.avi");
  b.I32(1).I32(2).I32(5).I32(6).Str("Intro");
  // Background music, global functions.
  b.I32(1).I32(0).I32(0).I32(100).I32(50).U16(1).Str("song.ogg");
  b.I32(1).Str("g()");
  // The highlight sound is stored before the click sound. Both are plain strings, so a swap would
  // load without an error and show only in the values.
  b.Str("Home").Str("hi.wav").Str("click.wav").I32(2).I32(7).Str("r").I32(9);
  b.U16(2).Str("A.lmd").Str("B.lmd");
  // Menu manager without items, then one event.
  b.I32(1).I32(1).I32(1).Str("icons.bmp").U32(0x00FF00FF).U16(0);
  b.U16(1).NewClass("CKTEvent").I32(1).Str("a").Str("On Startup").Str("s()");
  b.I32(1).I32(2).I32(3).U8(1).Str("skin.ini").Str("Main");
  for (std::uint8_t i = 1; i <= 9; ++i) b.U8(i);

  CLumivexProjectInfo info;
  LoadRecord(b.Bytes(), info);
  EXPECT_EQ(info.GetPageWidth(), 800);
  EXPECT_EQ(info.GetPageHeight(), 600);
  EXPECT_EQ(info.m_title, "Title");
  EXPECT_EQ(info.m_windowStyle, 4);
  EXPECT_EQ(info.m_windowBackgroundColor, 0x00112233u);
  EXPECT_EQ(info.m_dragByPage, 0);
  EXPECT_EQ(info.m_alwaysOnTop, 1);
  EXPECT_EQ(info.m_resizable, 1);
  EXPECT_EQ(info.m_minWidth, 320);
  EXPECT_EQ(info.m_minHeight, 240);
  EXPECT_EQ(info.m_useCustomIcon, 1);
  EXPECT_EQ(info.m_trayMode, 2);
  EXPECT_EQ(info.m_iconFile, "app.ico");
  EXPECT_EQ(info.m_maskFile, "mask.bmp");
  EXPECT_EQ(info.m_fitMask, 0);
  const CIntroVideoSettings& intro = info.m_intro;
  EXPECT_EQ(intro.m_skipAllowed, 0);
  EXPECT_EQ(intro.m_defaultWidth, 11);
  EXPECT_EQ(intro.m_defaultHeight, 12);
  EXPECT_EQ(intro.m_windowWidth, 13);
  EXPECT_EQ(intro.m_windowHeight, 14);
  EXPECT_EQ(intro.m_backgroundColor, 0x00445566u);
  EXPECT_EQ(intro.m_mediaScale, 2);
  EXPECT_EQ(intro.m_windowSizeMode, 3);
  EXPECT_EQ(intro.m_mediaFile, "intro.avi");
  EXPECT_EQ(intro.m_enabled, 1);
  EXPECT_EQ(intro.m_mediaType, 2);
  EXPECT_EQ(intro.m_bordered, 5);
  EXPECT_EQ(intro.m_caption, 6);
  EXPECT_EQ(intro.m_title, "Intro");
  EXPECT_EQ(info.m_bgMusic.m_randomOrder, 0);
  EXPECT_EQ(info.m_bgMusic.m_loop, 0);
  EXPECT_EQ(info.m_bgMusic.m_musicVolume, 100);
  EXPECT_EQ(info.m_bgMusic.m_objectSoundVolume, 50);
  EXPECT_EQ(info.m_bgMusic.m_tracks, std::vector<std::string>{"song.ogg"});
  EXPECT_EQ(info.m_globals.m_script, "g()");
  EXPECT_EQ(info.m_firstPageName, "Home");
  EXPECT_EQ(info.m_highlightSoundFile, "hi.wav");
  EXPECT_EQ(info.m_clickSoundFile, "click.wav");
  EXPECT_EQ(info.m_objectReleaseMode, 2);
  EXPECT_EQ(info.m_reservedInt1, 7);
  EXPECT_EQ(info.m_reservedString, "r");
  EXPECT_EQ(info.m_reservedInt2, 9);
  EXPECT_EQ(info.m_actionPlugins, (std::vector<std::string>{"A.lmd", "B.lmd"}));
  EXPECT_EQ(info.m_menuManager.m_hasMenuBar, 1);
  EXPECT_EQ(info.m_menuManager.m_showIcons, 1);
  EXPECT_EQ(info.m_menuManager.m_iconStripFile, "icons.bmp");
  EXPECT_EQ(info.m_menuManager.m_maskColor, 0x00FF00FFu);
  ASSERT_EQ(info.m_events.size(), 1u);
  EXPECT_EQ(info.m_events[0]->m_argSignature, "a");
  EXPECT_EQ(info.GetEventScript("On Startup"), "s()");
  EXPECT_EQ(info.m_rightToLeft, 1);
  EXPECT_EQ(info.GetToolTipStyle(), 2);
  EXPECT_EQ(info.GetSkinScheme(), 3);
  EXPECT_EQ(info.GetSkinSchemeName(), "scenic");
  EXPECT_EQ(info.m_useSkin, 1);
  EXPECT_EQ(info.m_skinFile, "skin.ini");
  EXPECT_EQ(info.m_skinSettingsName, "Main");
  EXPECT_EQ(info.m_reservedBytes, (std::array<std::uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Storing has to return the very bytes that were loaded, so the reserved ints, string and bytes
  // must be kept and not reset to defaults.
  EXPECT_EQ(StoreRecord(info), b.Bytes());
}

TEST_F(RecordsTest, DefaultEventsAreAddedAndSignaturesRewritten) {
  CLumivexProjectInfo info;
  info.m_events.clear();
  info.m_events.push_back(std::make_unique<CKTEvent>("on menu", "m()", "old"));
  info.m_events.push_back(std::make_unique<CKTEvent>("On Startup", "s()", "kept"));
  // Existing events are matched without regard to case and keep their place and script. "on menu"
  // has its signature replaced by the default one, while "On Startup", whose default signature is
  // empty, keeps its own. The missing events are then appended, On Shutdown before On Size.
  info.AddDefaultEvents();
  ASSERT_EQ(info.m_events.size(), 4u);
  EXPECT_EQ(info.m_events[0]->m_argSignature, kMenuArgs);  // rewritten in place
  EXPECT_EQ(info.m_events[0]->m_script, "m()");
  EXPECT_EQ(info.m_events[1]->m_argSignature, "kept");
  EXPECT_EQ(info.m_events[2]->m_name, "On Shutdown");
  EXPECT_EQ(info.m_events[3]->m_name, "On Size");
  EXPECT_EQ(info.m_events[3]->m_argSignature, kSizeArgs);
}

TEST_F(RecordsTest, ToolTipStyles) {
  struct Case {
    int style;
    const char* tip;
    const char* text;
    bool setTitle;
    const char* title;
    bool setDescription;
    const char* description;
  };
  // The bar splits the tip, and the style decides where the halves go. For "Save|File", style 1
  // shows "Save" with the title "File"; style 2 shows "File" with the description "Save". Style 0
  // leaves the tip whole. Without a bar, style 1 still sets an empty title, but style 2 sets no
  // description.
  const std::vector<Case> cases = {
      {0, "Save|File", "Save|File", false, "", false, ""},
      {1, "Save|File", "Save", true, "File", false, ""},
      {1, "Save", "Save", true, "", false, ""},  // no bar: the title is cleared
      {2, "Save|File", "File", false, "", true, "Save"},
      {2, "Save", "Save", false, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " " + c.tip);
    CLumivexProjectInfo info;
    info.SetToolTipStyle(c.style);
    const CToolTipText t = info.GetToolTipText(c.tip);
    EXPECT_EQ(t.m_text, c.text);
    EXPECT_EQ(t.m_setTitle, c.setTitle);
    EXPECT_EQ(t.m_title, c.title);
    EXPECT_EQ(t.m_setDescription, c.setDescription);
    EXPECT_EQ(t.m_description, c.description);
  }

  // Pairs a style with the numbers of the switches that must be on. Style 5 is out of range and
  // falls back to 0, so it expects the same single switch, 7.
  const std::vector<std::pair<int, std::vector<int>>> switches = {
      {0, {7}}, {1, {1, 3, 7}}, {2, {3, 4, 5, 6, 7}}, {5, {7}}};
  for (const auto& [style, on] : switches) {
    CLumivexProjectInfo info;
    info.SetToolTipStyle(style);
    EXPECT_EQ(info.GetToolTipStyle(), style == 5 ? 0 : style);
    EXPECT_EQ(info.HasToolTipTitle(), style == 1 || style == 2);
    CToolTipParams params;
    info.GetToolTipParams(params);
    // Goes through all seven numbers, so a switch that is on by mistake fails as well as one that
    // is missing.
    for (int n = 1; n <= 7; ++n)
      EXPECT_EQ(params.IsSet(n), std::find(on.begin(), on.end(), n) != on.end())
          << "style " << style << " switch " << n;
  }
}

TEST_F(RecordsTest, SkinSchemes) {
  // Each row gives the value set, the value read back and its name. Values beyond either end, 9
  // and -1, fall back to 5, "white".
  const std::vector<std::tuple<int, int, const char*>> cases = {
      {0, 0, "aqua"},   {1, 1, "black"}, {2, 2, "blue"},  {3, 3, "scenic"},
      {4, 4, "silver"}, {5, 5, "white"}, {9, 5, "white"}, {-1, 5, "white"}};
  for (const auto& [in, out, name] : cases) {
    CLumivexProjectInfo info;
    info.SetSkinScheme(in);
    EXPECT_EQ(info.GetSkinScheme(), out);
    EXPECT_EQ(info.GetSkinSchemeName(), name);
  }
}

TEST_F(RecordsTest, SmallRecordLayouts) {
  {
    const auto bytes = ByteBuilder().I32(1).Str("number e_ID").Str("On Timer").Str("go()").Bytes();
    CKTEvent event;
    LoadRecord(bytes, event);
    EXPECT_EQ(event.m_argSignature, "number e_ID");
    EXPECT_EQ(event.m_name, "On Timer");
    EXPECT_EQ(event.m_script, "go()");
    EXPECT_EQ(StoreRecord(event), bytes);
  }
  {
    CProjectGlobals globals;
    EXPECT_EQ(globals.m_script, "-- Enter global functions here...\r\n");
    // The leading int is not kept: a stream that starts with 7 loads, and storing the record
    // writes 1 there.
    const auto bytes = ByteBuilder().I32(7).Str("function f() end").Bytes();
    LoadRecord(bytes, globals);
    EXPECT_EQ(globals.m_script, "function f() end");
    EXPECT_EQ(StoreRecord(globals), ByteBuilder().I32(1).Str("function f() end").Bytes());
  }
  {
    const auto bytes = ByteBuilder().I32(1).I32(1033).Str("English").I32(2).Bytes();
    CLumivexLanguageSetting language;
    LoadRecord(bytes, language);
    EXPECT_EQ(language.m_languageId, 1033);
    EXPECT_EQ(language.m_name, "English");
    EXPECT_EQ(language.m_value, 2);
    EXPECT_EQ(StoreRecord(language), bytes);
  }
  {
    const auto bytes = ByteBuilder().I32(1).I32(1).I32(0).I32(128).I32(64).U16(1).Str("x.ogg").Bytes();
    CAudioBGMusic music;
    LoadRecord(bytes, music);
    EXPECT_EQ(music.m_randomOrder, 1);
    EXPECT_EQ(music.m_loop, 0);
    EXPECT_EQ(music.m_musicVolume, 128);
    EXPECT_EQ(music.m_objectSoundVolume, 64);
    // Random order is on in this stream, but with a single track the play list can come out only
    // one way.
    EXPECT_EQ(music.GetPlayList(), std::vector<std::string>{"x.ogg"});
    EXPECT_EQ(StoreRecord(music), bytes);
  }
}

TEST_F(RecordsTest, DetectFileLayout) {
  ByteBuilder b;
  // This record starts straight with its title, without the leading int that the other records
  // have. The int before the address is m_showHelp.
  b.Str("Missing").Str("Please install").Str("Abort").Str("Ignore").Str("Help").I32(0).Str("http://h");
  b.U16(2);
  b.NewClass("CMissingTechnologyItemRT").I32(1);
  for (const char* s : {"Flash", "detect()", "GetVer", "flash.png", "10.0", "desc", "link", "_FlashVer"})
    b.Str(s);
  b.I32(1);
  // The second entry refers back to the class by its number 1. The entry keeps its own leading 1,
  // eight strings and closing int even when every string is empty.
  b.U16(0x8001).I32(1);
  for (int i = 0; i < 8; ++i) b.Str("");
  b.I32(0);
  CDetectFile detect;
  LoadRecord(b.Bytes(), detect);
  EXPECT_EQ(detect.m_title, "Missing");
  EXPECT_EQ(detect.m_ignoreText, "Ignore");
  EXPECT_EQ(detect.m_showHelp, 0);
  EXPECT_EQ(detect.m_helpUrl, "http://h");
  ASSERT_EQ(detect.m_technologies.size(), 2u);
  const auto& t = *detect.m_technologies[0];
  EXPECT_EQ(t.m_name, "Flash");
  EXPECT_EQ(t.m_detectionFunction, "GetVer");
  EXPECT_EQ(t.m_icon, "flash.png");
  EXPECT_EQ(t.m_requiredVersion, "10.0");
  EXPECT_EQ(t.m_link, "link");
  EXPECT_EQ(t.m_versionVariable, "_FlashVer");
  EXPECT_EQ(t.m_required, 1);
  EXPECT_EQ(StoreRecord(detect), b.Bytes());

  // An empty technology list still sets the dialog texts.
  CDetectFile empty;
  // With a count of 0 no class tag follows, so the stream ends right after the WORD.
  LoadRecord(ByteBuilder().Str("T").Str("M").Str("A").Str("I").Str("H").I32(1).Str("U").U16(0).Bytes(),
             empty);
  EXPECT_EQ(empty.m_message, "M");
  EXPECT_EQ(empty.m_helpText, "H");
  EXPECT_TRUE(empty.m_technologies.empty());
}

// Items 1-10 of the project stream followed by the settings.
std::vector<std::uint8_t> HeadBytes(int runMode) {
  ByteBuilder b;
  b.I32(1).Str("startup()").I32(runMode).Str("").U32(0x8000000A).U64(1700000000).I32(0).I32(0).I32(0);
  b.Str("MyProject").I32(1);
  PutProjectInfo(b, InfoFields());
  return b.Bytes();
}

TEST_F(RecordsTest, ProjectHeadAndRunModes) {
  // Stored values outside 0 to 3, such as 7 and -1, must still load and count as the normal mode;
  // they are not errors.
  for (const auto& [stored, mode] : std::vector<std::pair<int, RunMode>>{{0, kRunModeNormal},
                                                                         {1, kRunModeAuthoring},
                                                                         {2, kRunModePagePreview},
                                                                         {3, kRunModeDialogPreview},
                                                                         {7, kRunModeNormal},
                                                                         {-1, kRunModeNormal}}) {
    const auto bytes = HeadBytes(stored);
    CProjectStreamHeader header;
    CLumivexProjectInfo info;
    std::string error;
    ASSERT_TRUE(ReadProjectHead(bytes.data(), bytes.size(), header, info, &error)) << error;
    EXPECT_EQ(header.GetRunMode(), mode);
    EXPECT_EQ(header.m_startupScript, "startup()");
    EXPECT_EQ(header.m_timeStamp.GetTime(), 1700000000);
    EXPECT_EQ(header.m_dataFolderName, "MyProject");
    EXPECT_EQ(header.m_debug, 1);
    EXPECT_EQ(info.m_title, "Lumivex");
  }
}

TEST_F(RecordsTest, DamagedProjectHeadsFailWithAMessage) {
  const auto good = HeadBytes(0);
  // Every shorter prefix must fail, from no bytes at all to one byte short. The reader therefore
  // may not treat a missing last field as optional or fill it with a default. The record and the
  // message are new each time, so an earlier message cannot pass for this one.
  for (std::size_t n = 0; n < good.size(); ++n) {
    CProjectStreamHeader header;
    CLumivexProjectInfo info;
    std::string error;
    EXPECT_FALSE(ReadProjectHead(good.data(), n, header, info, &error)) << "cut at " << n;
    EXPECT_FALSE(error.empty());
  }

  // A hostile event count and an unknown class where the events stand.
  ByteBuilder hostile;
  // To give the errors expected below, the reader has to get past this head. Its time field is a
  // single zero word, without the 8-byte value that HeadBytes writes after its word 0x8000000A.
  hostile.I32(1).Str("").I32(0).Str("").U32(0).I32(0).I32(0).I32(0).Str("").I32(0);
  InfoFields f;
  f.events.clear();
  PutProjectInfo(hostile, f);
  auto bytes = hostile.Bytes();
  // With no events written, the count is the WORD just before the 24 bytes of the tail, so it
  // starts 26 bytes from the end.
  const std::size_t countAt = bytes.size() - (4 + 4 + 4 + 1 + 1 + 1 + 9) - 2;
  bytes[countAt] = 0xFF;
  bytes[countAt + 1] = 0xFF;
  // A WORD count of FFFF says that a 32-bit count follows. F0 FF FF 0F, lowest byte first, is
  // 0x0FFFFFF0, the 268435440 that the message must name.
  bytes.insert(bytes.begin() + static_cast<long>(countAt) + 2, {0xF0, 0xFF, 0xFF, 0x0F});
  CProjectStreamHeader header;
  CLumivexProjectInfo info;
  std::string error;
  EXPECT_FALSE(ReadProjectHead(bytes.data(), bytes.size(), header, info, &error));
  EXPECT_NE(error.find("element count 268435440"), std::string::npos) << error;

  // Starts again from the unaltered bytes, where countAt still points to the zero count. That WORD
  // gives way to a count of 1 and a tag for a class nobody registers.
  auto unknown = hostile.Bytes();
  const auto tag = ByteBuilder().U16(1).NewClass("CNotAnEvent").Bytes();
  unknown.erase(unknown.begin() + static_cast<long>(countAt),
                unknown.begin() + static_cast<long>(countAt) + 2);
  unknown.insert(unknown.begin() + static_cast<long>(countAt), tag.begin(), tag.end());
  EXPECT_FALSE(ReadProjectHead(unknown.data(), unknown.size(), header, info, &error));
  EXPECT_NE(error.find("unknown class in archive: CNotAnEvent"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(DetectFileTest, WrittenStreamReadsBackAndDamageIsReported) {
  // This test does not use the RecordsTest fixture, so it has to register the classes itself
  // before it reads the technologies back.
  RegisterSerialClasses();
  CDetectFile detect;
  detect.m_title = "Missing components";
  detect.m_showHelp = 1;
  for (const char* name : {"Flash", "QuickTime"}) {
    detect.m_technologies.push_back(std::make_unique<CMissingTechnologyItemRT>());
    detect.m_technologies.back()->m_name = name;
  }
  const auto bytes = StoreRecord(detect);
  CDetectFile read;
  std::string error;
  ASSERT_TRUE(ReadDetectFile(bytes.data(), bytes.size(), read, &error)) << error;
  EXPECT_EQ(read.m_title, "Missing components");
  ASSERT_EQ(read.m_technologies.size(), 2u);
  EXPECT_EQ(read.m_technologies[1]->m_name, "QuickTime");
  // The last field stored is the closing int of the second technology, so losing one byte leaves
  // three of its four and the read must fail.
  EXPECT_FALSE(ReadDetectFile(bytes.data(), bytes.size() - 1, read, &error));
  EXPECT_NE(error.find("unexpected end of archive"), std::string::npos) << error;
}

}  // namespace

namespace {

// Every record class that a project file may carry is creatable from its stored name, under the
// name the archive stores (page objects join as their kinds arrive).
TEST(SerialClassesTest, RecordClassesAreCreatableByTheirStoredNames) {
  RegisterSerialClasses();
  for (const char* name : {"CKTEvent", "CMissingTechnologyItemRT", "CProjectGlobals", "CLumivexLanguageSetting",
                           "CLumivexProjectInfo", "CKTMenuItem", "CKTMenuManager", "CLumivexMenuPage",
                           "CLumivexMenuDialog", "CKTFont", "CKTTTFInfo", "CFontManagerInfo", "CFontManager"}) {
    SCOPED_TRACE(name);
    const CRuntimeClass* pClass = CRuntimeClass::FromName(name);
    // Stops the test at the first name that is not found, since the checks below use the pointer;
    // the trace above tells which name it was.
    ASSERT_NE(pClass, nullptr);
    EXPECT_STREQ(pClass->m_lpszClassName, name);
    // The high bit is MFC's VERSIONABLE_SCHEMA flag and the rest is schema 1. A record class
    // declared with another number fails here.
    EXPECT_EQ(pClass->m_wSchema, 0x80000001u);
    EXPECT_NE(pClass->CreateObject(), nullptr);
  }
}

}  // namespace
