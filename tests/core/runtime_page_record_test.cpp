/*
 * Checks how page, dialog and whole-project records are read and written, and how a page's
 * services act on its objects. The PageRecord tests mostly assemble bytes with ByteBuilder, load
 * them through a CArchive over a CMemFile and compare the fields; the class tags in those bytes
 * need the classes the fixture registers. The PageServices tests fill a page with stub objects,
 * many with real child windows of one frame, and look at check marks, focus and painted colours.
 * The last tests build whole projects with ProjectWriter, compare them with seed files and read
 * them again cut short or with one byte changed.
 */
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/project/ProjectData.h"
#include "core/project/SerialClasses.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/windows/window.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/PlainTestObject.h"
#include "tests/support/ProjectWriter.h"
#include "objects/base/ObjectKinds.h"

using lvx::test::ByteBuilder;

namespace {

// Page record fields 1-12, field by field as stored.
ByteBuilder PageHead(std::string_view name) {
  ByteBuilder b;
  b.I32(1).Str(name);
  b.I32(2);                 // background type: image
  b.I32(1);                 // stretch mode: tiled
  b.Str("Images\\bg.png");  // image file
  b.U32(0x00123456);        // gradient colour
  b.U32(0x00ABCDEF);        // background colour
  b.U8(1);                  // use custom settings: one byte
  b.Str("Fade").Str("speed=3");
  // The keyword text has stray blanks, a blank item and a repeated word. Split at the commas,
  // trimmed and with the blank item dropped, it yields help, intro, help, and the keyword checks
  // count on exactly these three.
  b.Str("About us").Str(" help , ,intro,help ");
  return b;
}

// An object head (kind 8, a hotspot) with no events.
void HotspotHead(ByteBuilder& b, std::string_view name) {
  // The four ints after the name are the rectangle, read back as {1, 2, 3, 4} by the load test.
  // The closing 16-bit zero on the next line is the event count.
  b.I32(1).I32(8).Str(name).I32(1).I32(2).I32(3).I32(4).Str("").I32(0).I32(1).I32(1).I32(0).I32(1);
  b.I32(0).I32(0).I32(0).I32(-1).I32(0).U16(0);
}

// Stands in for a page object in hand-built records. Its class name is the one written by
// NewClass("TestHotspot"), so renaming it means changing those tags too. It has no control window,
// so loading it needs no user interface.
class TestHotspot : public CLumivexBaseObject {
  DECLARE_SERIAL(TestHotspot)
 public:
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};
IMPLEMENT_SERIAL(TestHotspot, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

template <class T>
void Load(T& record, const ByteBuilder& b) {
  // The archive reads from the file and the file from the builder's bytes, so they are set up in
  // this order. A Serialize that throws leaves this function before the check for left-over bytes,
  // and the tests of refused records catch that exception themselves. On success the record must
  // have used up its bytes exactly, which catches a field read too short even when its value looks
  // right.
  CMemFile file(b.Bytes());
  CArchive ar(&file, CArchive::load);
  record.Serialize(ar);
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

class PageRecord : public ::testing::Test {
 protected:
  // Runs before every test of the fixture, so the same classes are registered again and again in
  // one process and registration has to tolerate that.
  void SetUp() override {
    RegisterSerialClasses();
    CRuntimeClass::Register(RUNTIME_CLASS(TestHotspot));
  }
};

TEST_F(PageRecord, DefaultsAndDefaultEventsInOrder) {
  CLumivexMenuPage page;
  EXPECT_EQ(page.m_gradientColor, 0xFF0000u);
  EXPECT_EQ(page.m_backgroundColor, 0xFFFFFFu);
  EXPECT_FALSE(page.m_useCustomSettings);
  EXPECT_EQ(page.GetContainerType(), 1);
  const char* names[] = {"On Preload",      "On Show",       "On Close",      "On Timer",
                         "On Audio",        "On Size",       "On Menu",       "On Key",
                         "On Mouse Button", "On Mouse Move", "On Mouse Wheel"};
  // The assertion ends the test on a wrong count, because the loop below indexes m_events by the
  // length of names.
  ASSERT_EQ(page.m_events.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(page.m_events[i]->GetName(), names[i]);
  EXPECT_EQ(page.FindEvent("on timer")->GetArgSignature(), "number e_ID");
}

TEST_F(PageRecord, LoadsEveryFieldAndReplacesTheDefaultEvents) {
  ByteBuilder b = PageHead("Page1");
  // One event follows, stored as class tag, an int, signature, name and script. The signature
  // comes before the name, and it differs from the default one so that the check below can tell a
  // stored event from a default event.
  b.U16(1).NewClass("CKTEvent").I32(1).Str("old sig").Str("On Timer").Str("x=1");
  b.U16(2).NewClass("TestHotspot");
  HotspotHead(b, "Spot");
  // The high bit marks a reference to a class already seen and the low bits hold its index, so
  // 0x8000 plus 3 gives 0x8003. Adding a tagged object or class earlier in the record shifts this
  // index.
  b.U16(0x8003);  // the same class again: index 1 event class, 2 event, 3 this class
  HotspotHead(b, "Spot2");
  CLumivexMenuPage page;
  Load(page, b);
  EXPECT_EQ(page.m_name, "Page1");
  EXPECT_EQ(page.m_backgroundType, 2);
  EXPECT_EQ(page.m_imageStretchMode, 1);
  EXPECT_EQ(page.m_imageFile, "Images\\bg.png");
  EXPECT_EQ(page.m_gradientColor, 0x00123456u);
  EXPECT_EQ(page.m_backgroundColor, 0x00ABCDEFu);
  EXPECT_TRUE(page.m_useCustomSettings);
  EXPECT_EQ(page.m_transitionPlugin, "Fade");
  EXPECT_EQ(page.m_transitionSettings, "speed=3");
  EXPECT_EQ(page.m_description, "About us");
  ASSERT_EQ(page.m_events.size(), 1u);  // exactly the stored events, stored signature kept
  EXPECT_EQ(page.m_events[0]->GetArgSignature(), "old sig");
  ASSERT_EQ(page.GetObjectCount(), 2u);
  EXPECT_EQ(page.GetObjectAt(1)->GetName(), "Spot2");
  EXPECT_EQ(page.GetObjectAt(0)->GetRect(), (lvx::base::Rect{1, 2, 3, 4}));
  // The object record holds no container name, so the page must have passed its own name on while
  // loading.
  EXPECT_EQ(page.GetObjectAt(0)->GetContainerName(), "Page1");

  std::vector<std::string> words;
  EXPECT_EQ(page.GetKeywords(words, true), 3);
  EXPECT_EQ(words, (std::vector<std::string>{"help", "intro", "help"}));
  // The two flags are partial match and case sensitivity, in that order. "INTRO" matches intro
  // only when case is ignored, and "tr" matches as a part of intro.
  EXPECT_TRUE(page.HasKeyword("INTRO", false, false));
  EXPECT_FALSE(page.HasKeyword("INTRO", false, true));
  EXPECT_TRUE(page.HasKeyword("tr", true, true));
  std::map<std::string, std::vector<std::string>> index;
  std::map<std::string, CSortedStringList> sorted;
  page.AddToKeywordIndex(index);
  page.AddToSortedKeywordIndex(sorted);
  EXPECT_EQ(index["help"].size(), 2u);  // listed twice for a repeated keyword
  EXPECT_EQ(sorted.at("help").GetCount(), 1);
}

TEST_F(PageRecord, KeywordSearchAndSortedIndex) {
  CLumivexMenuPage page;
  page.m_keywords = "Alpha, beta ,, alphabet,Gamma";
  // The found list gives the expected keywords in the order of the field, not sorted, and with
  // their stored case. For instance "ET" as a partial match ignoring case finds beta and alphabet.
  struct Case {
    const char* text;
    bool partial, caseSensitive;
    std::vector<std::string> found;
  } cases[] = {
      {"alpha", false, false, {"Alpha"}},
      {"alpha", false, true, {}},
      {"alpha", true, false, {"Alpha", "alphabet"}},
      {"ET", true, false, {"beta", "alphabet"}},
      {"ET", true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The entry already in the list must survive, because the last argument of the search is
    // false. The returned number counts the matches alone, so "alpha" as a whole word returns 1
    // although the list then holds two strings.
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(page.SearchKeywords(out, c.text, c.partial, c.caseSensitive, false),
              static_cast<int>(c.found.size()));
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.found.begin(), c.found.end());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(page.HasKeyword(c.text, c.partial, c.caseSensitive), !c.found.empty());
  }
  std::vector<std::string> out{"old"};
  // A field of blanks and a comma holds no keyword at all. With the last argument true the old
  // content goes even though nothing is found.
  page.m_keywords = " , ";
  EXPECT_EQ(page.SearchKeywords(out, "x", true, false, true), 0);
  EXPECT_TRUE(out.empty());  // an empty field only empties the list
  EXPECT_EQ(page.GetKeywords(out, true), 0);

  // The sorted index keeps each keyword's pages ascending, case-sensitive, without repeats.
  std::map<std::string, CSortedStringList> index;
  // Four pages share the keyword k, and the second "b" adds nothing, which leaves three names.
  // Upper case sorts before lower case, so the order is B, a, b.
  for (const char* name : {"b", "B", "a", "b"}) {
    CLumivexMenuPage p;
    p.m_name = name;
    p.m_keywords = "k";
    p.AddToSortedKeywordIndex(index);
  }
  const CSortedStringList& k = index.at("k");
  ASSERT_EQ(k.GetCount(), 3);
  EXPECT_EQ(k.GetAt(0), "B");
  EXPECT_EQ(k.GetAt(1), "a");
  EXPECT_EQ(k.GetAt(2), "b");
}

TEST_F(PageRecord, StoreWritesTheSameBytes) {
  ByteBuilder b = PageHead("P");
  // The two 16-bit zeros are the event count and the object count. Without them the record would
  // end too early, as in TruncatedPageRaises.
  b.U16(0).U16(0);
  CLumivexMenuPage page;
  Load(page, b);
  CMemFile out;
  CArchive ar(&out, CArchive::store);
  page.Serialize(ar);
  // Comparing all the bytes also shows that the keyword text is stored as it was read, with its
  // blanks and its repeated word. The archive is still open here, so the data must already have
  // reached the file.
  EXPECT_EQ(out.GetData(), b.Bytes());
}

TEST_F(PageRecord, UnknownObjectClassFailsWithItsName) {
  ByteBuilder b = PageHead("P");
  b.U16(0).U16(1).NewClass("CLumivexFancyObject");
  HotspotHead(b, "X");
  CLumivexMenuPage page;
  try {
    Load(page, b);
    FAIL() << "loaded an unknown class";
  } catch (const CArchiveException& e) {
    // The message has to contain the class name, as it tells the reader which object type is
    // missing. An exception of another type is not caught here and fails the test.
    EXPECT_NE(std::string(e.what()).find("CLumivexFancyObject"), std::string::npos) << e.what();
  }
}

TEST_F(PageRecord, ARecordOfAnotherKindInTheObjectListIsRefused) {
  // An event record where an object belongs: a known class, but not a page object.
  ByteBuilder b = PageHead("P");
  // The tag is well formed and the class is registered, so the lookup of the name succeeds. The
  // refusal has to come from checking what kind of class it is before the object is put into the
  // page's list.
  b.U16(0).U16(1).NewClass("CKTEvent").I32(1).Str("").Str("On Click").Str("");
  CLumivexMenuPage page;
  try {
    Load(page, b);
    FAIL() << "an event was taken for an object";
  } catch (const CArchiveException& e) {
    EXPECT_NE(std::string(e.what()).find("CKTEvent"), std::string::npos) << e.what();
  }
}

TEST_F(PageRecord, TruncatedPageRaises) {
  // The bytes stop after the keywords, just where the event count is due.
  ByteBuilder b = PageHead("P");
  CLumivexMenuPage page;
  EXPECT_THROW(Load(page, b), CArchiveException);
}

TEST_F(PageRecord, ZOrderMovesByNameWithoutCase) {
  CLumivexMenuPage page;
  for (const char* n : {"A", "B", "C", "D"}) {
    page.AddObject(std::make_unique<TestHotspot>())->SetName(n);
  }
  // Joins the object names in list order, which is the stacking order: the first letter is at the
  // back and the last is in front.
  auto order = [&] {
    std::string s;
    for (auto* o : page.GetObjectSnapshot()) s += o->GetName();
    return s;
  };
  // The op number selects the call in the switch below. The steps build on each other, each
  // starting from the order the one before it left, so a row cannot be moved or removed alone.
  // From DCAB, placing D in front of A gives CADB, and placing B behind C then gives BCAD. A move
  // that has nowhere to go still returns true, while a missing name returns false and leaves the
  // order alone.
  struct Step {
    int op;
    const char* a;
    const char* b;
    bool result;
    const char* order;
  } steps[] = {
      {0, "a", "", true, "BCDA"},  {1, "d", "", true, "DBCA"},  {2, "A", "", true, "DBCA"},
      {3, "D", "", true, "DBCA"},  {2, "b", "", true, "DCBA"},  {3, "a", "", true, "DCAB"},
      {4, "D", "a", true, "CADB"}, {5, "B", "C", true, "BCAD"}, {5, "x", "C", false, "BCAD"},
      {0, "", "", false, "BCAD"},  {4, "A", "", false, "BCAD"},  {4, "C", "c", true, "BCAD"},
      {5, "b", "B", true, "BCAD"},  // an object placed by itself stays
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.op) + s.a + s.b);
    bool r = false;
    switch (s.op) {
      case 0:
        r = page.BringObjectToFront(s.a);
        break;
      case 1:
        r = page.SendObjectToBack(s.a);
        break;
      case 2:
        r = page.MoveObjectForward(s.a);
        break;
      case 3:
        r = page.MoveObjectBackward(s.a);
        break;
      case 4:
        r = page.PlaceObjectInFrontOf(s.a, s.b);
        break;
      case 5:
        r = page.PlaceObjectBehind(s.a, s.b);
        break;
    }
    EXPECT_EQ(r, s.result);
    EXPECT_EQ(order(), s.order);
  }
  // In the final order BCAD the object C has position 1. Unlike the moves above, this lookup does
  // not find it under a lower-case name.
  EXPECT_EQ(page.FindObjectPosition("c"), -1);  // object lookup is exact
  EXPECT_EQ(page.FindObjectPosition("C"), 1);
}

TEST_F(PageRecord, DialogRecordFollowsThePageRecord) {
  ByteBuilder b = PageHead("Dlg");
  b.U16(0).U16(1).NewClass("TestHotspot");
  HotspotHead(b, "Spot");
  b.I32(1).I32(320).I32(200).Str("Title").I32(7);  // style 7 reads as 0
  // Among the flags stored here only the first and the last are 0, which accounts for the two
  // fields expected to be false. The 100 and 50 are the minimum width and height.
  b.I32(0).I32(1).Str("").I32(1).I32(1).I32(100).I32(50).Str("").I32(0);
  CLumivexMenuDialog dialog;
  Load(dialog, b);
  EXPECT_EQ(dialog.m_name, "Dlg");
  EXPECT_EQ(dialog.GetSize(), (lvx::base::Size{320, 200}));
  EXPECT_EQ(dialog.m_title, "Title");
  EXPECT_EQ(dialog.GetStyle(), 0);
  EXPECT_FALSE(dialog.m_movable);
  EXPECT_TRUE(dialog.m_useCustomIcon);
  EXPECT_TRUE(dialog.m_alwaysOnTop);
  EXPECT_TRUE(dialog.m_resizable);
  EXPECT_EQ(dialog.m_minWidth, 100);
  EXPECT_EQ(dialog.m_minHeight, 50);
  EXPECT_FALSE(dialog.m_fitMaskToWindow);
  // The stored event count of zero also clears the default events a new dialog starts with.
  EXPECT_TRUE(dialog.m_events.empty());
  // The objects come before the window size in the stream, so the dialog can hand them its 320 by
  // 200 only after the window fields have been read.
  EXPECT_EQ(dialog.GetObjectAt(0)->GetCapturedPageSize(), (lvx::base::Size{320, 200}));
  EXPECT_EQ(dialog.GetContainerType(), 2);
}

TEST_F(PageRecord, DialogDefaults) {
  CLumivexMenuDialog dialog;
  EXPECT_EQ(dialog.m_name, "Dialog");
  EXPECT_EQ(dialog.m_title, "MyDialog");
  EXPECT_EQ(dialog.GetSize(), (lvx::base::Size{480, 300}));
  // A dialog starts with one event fewer than a page's eleven, and "On Menu" is not among them.
  EXPECT_EQ(dialog.m_events.size(), 10u);
  EXPECT_EQ(dialog.FindEvent("On Menu"), nullptr);
  EXPECT_TRUE(dialog.m_fitMaskToWindow);
  dialog.SetStyle(3);
  EXPECT_EQ(dialog.GetStyle(), 3);
  // The setter turns a value below the range into 0, just as loading does with the stored style 7.
  dialog.SetStyle(-1);
  EXPECT_EQ(dialog.GetStyle(), 0);
}

// ---- container services on objects with control windows ----

// An object of a given kind whose control is a real child window (or none).
class WindowedObject : public CLumivexBaseObject {
 public:
  WindowedObject(int kind, const std::string& name, int tabIndex = -1) {
    m_kind = kind;
    m_name = name;
    m_tabIndex = tabIndex;
  }
  // Without a control the result is null whatever the argument. With onlyIfValid set, a control
  // whose window does not exist counts as none too, while otherwise the ui::Window object is
  // returned even then.
  ui::Window* GetControlWnd(bool onlyIfValid) override {
    if (!m_control) return nullptr;
    return !onlyIfValid || m_control->IsWindow() ? m_control.get() : nullptr;
  }
  // Creates the control as a child of parent and keeps ownership, so the returned pointer lasts
  // until the object goes or MakeControl is called again. The background colour lets a test tell
  // from a painted pixel which control is on top.
  ui::Window* MakeControl(ui::Window* parent, const lvx::base::Rect& r,
                          COLORREF colour = RGB(255, 255, 255)) {
    m_control = std::make_unique<ui::Window>();
    m_control->SetBackgroundColor(colour);
    m_control->CreateChild(parent, r, 100);
    return m_control.get();
  }
  // Stays null until MakeControl, which is how the tests get an object without a window.
  std::unique_ptr<ui::Window> m_control;
};

// Combines the radio button kind with the role interface through which its group, value, text and
// check mark are reached. The fields are public so that a test can set or read the state without
// going through the page.
class RadioObject : public WindowedObject, public IRadioButtonRole {
 public:
  RadioObject(const std::string& name, std::string group, std::string value, std::string text)
      : WindowedObject(kKindRadioButton, name),
        m_group(std::move(group)),
        m_value(std::move(value)),
        m_text(std::move(text)) {}
  const std::string& GetGroup() const override { return m_group; }
  const std::string& GetValue() const override { return m_value; }
  const std::string& GetText() const override { return m_text; }
  bool IsChecked() const override { return m_checked; }
  void SetChecked(bool checked) override { m_checked = checked; }
  std::string m_group, m_value, m_text;
  bool m_checked = false;
};

// Counts the stop calls instead of keeping a flag, so a second stop of the same show would be
// noticed.
class SlideShowObject : public WindowedObject, public ISlideShowRole {
 public:
  explicit SlideShowObject(const std::string& name) : WindowedObject(kKindSlideShow, name) {}
  void StopSlideShow() override { ++m_stops; }
  int m_stops = 0;
};

// A visible top-level window for the controls, made the main window while it lives.
class ControlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before the frame is created and before Get() is used
    // below.
    ui::Application::Ensure();
    ASSERT_TRUE(m_frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, {0, 0, 200, 100}));
    ui::Application::Get()->SetMainWindow(&m_frame);
  }
  // The host is detached first because a test may have set one that was its own local variable,
  // which is gone by now; clearing the objects must not reach it. The main window pointer is reset
  // before the frame it points to is destroyed.
  void TearDown() override {
    m_page.SetObjectHost(nullptr);
    m_page.ClearObjects();  // the controls go before their parent
    ui::Application::Get()->SetMainWindow(nullptr);
    m_frame.DestroyWindow();
  }
  // Creates an object, gives it to the page and returns a plain pointer to it. The pointer is
  // taken before the move empties the unique_ptr, and it stays valid until the page drops the
  // object, at the latest in TearDown.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    m_page.AddObject(std::move(object));
    return raw;
  }
  // Declared before the page, so it is destroyed after it and any control still held by the page
  // goes before its parent.
  ui::Window m_frame;
  CLumivexMenuPage m_page;
};

using PageServices = ControlHost;

TEST_F(PageServices, RadioGroupsCheckByValueNameOrTextWithinTheExactGroup) {
  RadioObject* r1 = Add<RadioObject>("R1", "g", "a", "Apple");
  Add<WindowedObject>(kKindHotspot, "spot");
  RadioObject* r2 = Add<RadioObject>("R2", "g", "b", "Banana");
  RadioObject* other = Add<RadioObject>("R3", "G", "b", "Banana");
  // Checked from the start, so a call for group "g" that also reached group "G" would show as a
  // lost check mark.
  other->m_checked = true;
  // matchBy 0 compares the key with the value, 1 with the object name and 2 with the text. A key
  // that matches nothing clears the group: "banana" differs from "Banana" in case, so R2, checked
  // by the row before, loses its mark.
  struct Case {
    const char* key;
    int matchBy;
    bool r1, r2;
  } cases[] = {{"b", 0, false, true},
               {"R1", 1, true, false},
               {"Banana", 2, false, true},
               {"banana", 2, false, false},
               {"Apple", 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    m_page.SetRadioGroupValue("g", c.key, c.matchBy);
    EXPECT_EQ(r1->m_checked, c.r1);
    EXPECT_EQ(r2->m_checked, c.r2);
    EXPECT_TRUE(other->m_checked);  // group names are compared exactly
  }
  m_page.SetRadioGroupValue("g", "R2", 1);
  EXPECT_EQ(m_page.GetCheckedRadioButton("g"), r2);
  EXPECT_EQ(m_page.GetCheckedRadioButton("G"), other);
  EXPECT_EQ(m_page.GetCheckedRadioButton("none"), nullptr);
  m_page.SetRadioGroupValue("g", "nothing", 0);
  EXPECT_EQ(m_page.GetCheckedRadioButton("g"), nullptr);
}

TEST_F(PageServices, ArrowKeysMoveTheRadioSelectionRoundTheGroupAndTheFocusWithIt) {
  RadioObject* r1 = Add<RadioObject>("R1", "g", "", "");
  // This button and the hotspot below stand between members of group "g" in the page's list, so
  // the walk from R1 to R2 has to pass over another group and an object that is no radio button.
  RadioObject* lone = Add<RadioObject>("Lone", "solo", "", "");
  Add<WindowedObject>(kKindHotspot, "spot");
  RadioObject* r2 = Add<RadioObject>("R2", "g", "", "");
  RadioObject* r3 = Add<RadioObject>("R3", "g", "", "");
  for (RadioObject* r : {r1, r2, r3}) r->MakeControl(&m_frame, {0, 0, 10, 10});
  struct Case {
    int key;
    const char* from;
    RadioObject* checked;
  } cases[] = {
      {VK_RIGHT, "R1", r2}, {VK_DOWN, "R2", r3}, {VK_RIGHT, "R3", r1},  // wraps to the head
      {VK_LEFT, "R1", r3},  {VK_UP, "R3", r2},   {VK_LEFT, "R2", r1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + c.from);
    m_page.MoveRadioGroupSelection(c.key, "g", c.from);
    // Messages are handled before the focus is compared, so that a change still waiting in the
    // queue counts.
    ui::Application::Get()->PumpMessages();
    for (RadioObject* r : {r1, r2, r3}) EXPECT_EQ(r->m_checked, r == c.checked) << r->GetName();
    EXPECT_EQ(ui::Window::GetFocus(), c.checked->m_control.get());
  }
  // A group of one checks its button again; an unknown name changes nothing.
  m_page.MoveRadioGroupSelection(VK_DOWN, "solo", "Lone");
  EXPECT_TRUE(lone->m_checked);
  // The button is called R1 and is still checked from the last table row. If the name were matched
  // without regard to case, the down key would move the check mark to R2.
  m_page.MoveRadioGroupSelection(VK_DOWN, "g", "r1");
  EXPECT_TRUE(r1->m_checked);
}

TEST_F(PageServices, TabOrderSkipsWhatCannotTakeTheFocusAndWraps) {
  WindowedObject* a = Add<WindowedObject>(kKindInput, "A", 1);
  WindowedObject* b = Add<WindowedObject>(kKindInput, "B", 2);
  WindowedObject* disabled = Add<WindowedObject>(kKindInput, "C", 3);
  Add<WindowedObject>(kKindInput, "NoWindow", 4);
  WindowedObject* outside = Add<WindowedObject>(kKindInput, "Out", -1);
  WindowedObject* combo = Add<WindowedObject>(kKindComboBox, "Combo", 6);
  // The object with tab index -1 gets a window as well, so its index is the one thing that keeps
  // it out. "NoWindow" is left without a control.
  for (WindowedObject* o : {a, b, disabled, outside, combo}) o->MakeControl(&m_frame, {0, 0, 10, 10});
  disabled->SetEnabled(false);
  // A local child of the combo's control, so it is destroyed when the test body ends, before
  // TearDown removes the combo itself.
  ui::Window comboEdit;
  comboEdit.CreateChild(combo->m_control.get(), {0, 0, 5, 5}, 1);

  struct Case {
    ui::Window* focus;
    bool forward;
    ui::Window* expected;
  } cases[] = {
      {b->m_control.get(), true, combo->m_control.get()},  // 3 disabled, 4 without a window, 5 none
      {&comboEdit, true, a->m_control.get()},              // the combo's edit field counts as the combo
      {a->m_control.get(), false, combo->m_control.get()},
      {combo->m_control.get(), false, b->m_control.get()},
      {&m_frame, true, a->m_control.get()},                   // no object has the focus: the smallest index
      {outside->m_control.get(), false, a->m_control.get()},  // tab index -1 takes no part
  };
  for (const Case& c : cases) {
    c.focus->SetFocus();
    ui::Application::Get()->PumpMessages();
    // The expected target depends on where the focus starts, so the test stops if setting it did
    // not work.
    ASSERT_EQ(ui::Window::GetFocus(), c.focus);
    m_page.MoveFocusByTabOrder(c.forward);
    ui::Application::Get()->PumpMessages();
    EXPECT_EQ(ui::Window::GetFocus(), c.expected) << c.expected->GetHandle();
  }

  // Nothing can take the focus: the walk goes round once and stops.
  for (WindowedObject* o : {a, b, combo}) o->SetVisible(false);
  EXPECT_FALSE(a->m_control->IsWindowVisible());  // the flag reaches the control
  m_frame.SetFocus();
  ui::Application::Get()->PumpMessages();
  m_page.MoveFocusByTabOrder(true);
  m_page.MoveFocusByTabOrder(false);
  EXPECT_EQ(ui::Window::GetFocus(), &m_frame);
}

TEST_F(PageServices, ZOrderChangesRestackMediaWindowsAndHiddenOnesStayHidden) {
  // Answers the required calls with neutral values and counts the order notifications, the one
  // thing this test looks at.
  struct Host : IObjectHost {
    int orderChanges = 0;
    lvx::base::Size GetProjectPageSize() const override { return {}; }
    std::optional<lvx::base::Size> GetViewClientSize() const override { return {}; }
    std::optional<lvx::base::Size> GetOpenDialogSize() const override { return {}; }
    std::optional<lvx::base::Size> GetScriptOwnerClientSize() const override { return {}; }
    int RunScript(const std::string&, const ChunkOwner&, const std::string&) override { return 0; }
    bool InvalidateCurrentContainer(const lvx::base::Rect&) override { return false; }
    void OnObjectOrderChanged() override { ++orderChanges; }
  } host;
  m_page.SetObjectHost(&host);
  WindowedObject* video = Add<WindowedObject>(kKindVideo, "Video");
  Add<WindowedObject>(kKindHotspot, "Spot");
  WindowedObject* flash = Add<WindowedObject>(kKindFlash, "Flash");
  WindowedObject* hidden = Add<WindowedObject>(kKindVideo, "Hidden");
  video->MakeControl(&m_frame, {0, 0, 40, 40}, RGB(255, 0, 0));
  flash->MakeControl(&m_frame, {0, 0, 40, 40}, RGB(0, 255, 0));
  hidden->MakeControl(&m_frame, {0, 0, 40, 40}, RGB(0, 0, 255));
  hidden->SetVisible(false);
  // Paints the frame into a bitmap and reads the pixel at (20, 20). All three controls cover that
  // point, so its colour names the topmost visible one. The mask keeps just the three colour
  // bytes.
  auto topColour = [&] {
    ui::DC dc(200, 100);
    m_frame.PrintWindow(dc);
    return dc.GetPixel({20, 20}) & 0xFFFFFF;
  };
  // Hidden was created last and would show blue if it were visible, so green means that Flash is
  // the topmost of the visible controls.
  EXPECT_EQ(topColour(), RGB(0, 255, 0));

  EXPECT_TRUE(m_page.BringObjectToFront("video"));  // Spot, Flash, Hidden, Video
  EXPECT_EQ(topColour(), RGB(255, 0, 0));
  // The host was set before the objects were added, so a count of 1 also shows that adding them
  // and hiding one raised no notification.
  EXPECT_EQ(host.orderChanges, 1);
  EXPECT_TRUE(m_page.MoveObjectForward("video"));  // already last: nothing moves or redraws
  EXPECT_EQ(host.orderChanges, 1);
  EXPECT_TRUE(m_page.PlaceObjectBehind("VIDEO", "flash"));  // Spot, Video, Flash, Hidden
  EXPECT_EQ(topColour(), RGB(0, 255, 0));
  EXPECT_EQ(host.orderChanges, 2);
  EXPECT_FALSE(hidden->m_control->IsWindowVisible());
  // Moving the last object forward reported nothing, but bringing the last object to the front
  // does report a change. The two calls differ here although the order stays the same in both.
  EXPECT_TRUE(m_page.BringObjectToFront("Hidden"));  // already at the end: restacked all the same
  EXPECT_EQ(host.orderChanges, 3);
}

TEST_F(PageServices, StopSlideShowsStopsEverySlideShowOnly) {
  SlideShowObject* one = Add<SlideShowObject>("S1");
  Add<WindowedObject>(kKindImage, "I");
  SlideShowObject* two = Add<SlideShowObject>("S2");
  // Each show must be stopped exactly once, with the image between them passed over.
  m_page.StopSlideShows();
  EXPECT_EQ(one->m_stops, 1);
  EXPECT_EQ(two->m_stops, 1);
}

// ---- the project stream's body: pages, dialog definitions, the reserved int ----

// A dialog record with no events and the given objects: page fields, then the window fields.
ByteBuilder& DialogTail(ByteBuilder& b, int width, int height) {
  // Here the style is 2 and the minimum size is 10 by 20. The last int is added on the next line,
  // and the builder is returned so that calls can be chained.
  b.I32(1).I32(width).I32(height).Str("T").I32(2).I32(1).I32(0).Str("").I32(0).I32(0).I32(10).I32(20).Str("");
  return b.I32(1);
}

TEST_F(PageRecord, ProjectBodyReadsPagesThenClassTaggedDialogs) {
  ByteBuilder b;
  // The pages follow a 32-bit count and carry no class tag, so they take no index of their own.
  // That is why the first hotspot class gets index 1.
  b.I32(2);                                                                // two embedded pages
  b.Raw(PageHead("First").Bytes()).U16(0).U16(1).NewClass("TestHotspot");  // class index 1, object 2
  HotspotHead(b, "Spot");
  b.Raw(PageHead("Second").Bytes()).U16(0).U16(0);
  // Dialogs follow a 16-bit count and do carry a class tag. The indexes run on across pages and
  // dialogs, which lets 0x8001 inside the dialog refer to the class first named in the first page.
  b.U16(1).NewClass("CLumivexMenuDialog");                   // one dialog: class 3, object 4
  b.Raw(PageHead("Dlg").Bytes()).U16(0).U16(1).U16(0x8001);  // the hotspot class again
  HotspotHead(b, "InDialog");
  DialogTail(b, 300, 200);
  b.I32(0);  // reserved
  CProjectData project;
  CMemFile file(b.Bytes());
  CArchive ar(&file, CArchive::load);
  project.SerializeBody(ar);
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
  ASSERT_EQ(project.m_pages.size(), 2u);
  EXPECT_EQ(project.m_pages[0]->m_name, "First");
  EXPECT_EQ(project.m_pages[0]->GetObjectAt(0)->GetName(), "Spot");
  EXPECT_EQ(project.m_pages[1]->m_name, "Second");
  ASSERT_EQ(project.m_dialogs.size(), 1u);
  const CLumivexMenuDialog& dialog = *project.m_dialogs[0];
  EXPECT_EQ(dialog.m_name, "Dlg");
  EXPECT_EQ(dialog.GetStyle(), 2);
  EXPECT_EQ(dialog.m_minHeight, 20);
  EXPECT_EQ(dialog.GetObjectAt(0)->GetContainerName(), "Dlg");
  EXPECT_EQ(dialog.GetObjectAt(0)->GetCapturedPageSize(), (lvx::base::Size{300, 200}));
}

TEST_F(PageRecord, ProjectBodyRefusesPageCountsOutsideTheRange) {
  // One value below the range, one just above the largest accepted count of 2500, and the largest
  // 32-bit int.
  for (std::int32_t count : {-1, 2501, 0x7FFFFFFF}) {
    SCOPED_TRACE(count);
    ByteBuilder b;
    b.I32(count);
    CProjectData project;
    CMemFile file(b.Bytes());
    CArchive ar(&file, CArchive::load);
    // SerializeBody lets the exception out, whereas ReadProjectData reports a failure through its
    // result and the error text.
    EXPECT_THROW(project.SerializeBody(ar), CArchiveException);
  }
}

// Seeds of the whole-project fuzz target, by file name: a bare project, pages and a dialog with
// events and objects, and the same with an object class nobody knows.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ProjectDataSeeds() {
  // Must come before the seeds are read, since their objects are tagged with this class and it is
  // not among those the fixture registers by itself.
  lvx::test::RegisterPlainTestObject();
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
  {
    lvx::test::ProjectWriter writer;
    seeds.emplace_back("bare", writer.ProjectStream());
  }
  lvx::test::ProjectWriter writer;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Home";
  page->m_keywords = "a, b";
  page->FindEvent("On Show")->SetScript("x = 1");
  page->AddObject(std::make_unique<lvx::test::CPlainTestObject>(kKindHotspot, "Spot"));
  page->AddObject(std::make_unique<lvx::test::CPlainTestObject>(kKindLabel, "Label"));
  writer.m_pages.push_back(std::move(page));
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->AddObject(std::make_unique<lvx::test::CPlainTestObject>(kKindImage, "Pic"));
  writer.m_dialogs.push_back(std::move(dialog));
  auto bytes = writer.ProjectStream();
  // The bytes are copied into the list, not moved, because the same buffer is altered below for
  // the third seed.
  seeds.emplace_back("pages_and_dialog", bytes);
  // The same length, so the class tag stays well formed.
  const std::string known = "CPlainTestObject", unknown = "CUnknownXObject1";
  // Both names have 16 characters, so the copy replaces the name in place and no later byte
  // shifts. The name has to occur in the stream, as the copy writes 16 bytes from wherever the
  // search ends.
  auto at = std::search(bytes.begin(), bytes.end(), known.begin(), known.end());
  std::copy(unknown.begin(), unknown.end(), at);
  seeds.emplace_back("unknown_object_class", bytes);
  return seeds;
}

TEST_F(PageRecord, WholeProjectSeedsLoadOrFailNamingTheUnknownClass) {
  std::string folder = LVX_TEST_DATA_DIR;
  // Replaces the last part of the data folder's path: a path ending in tests/data becomes one
  // ending in tests/fuzz/corpus/project_data/.
  folder = folder.substr(0, folder.rfind('/')) + "/fuzz/corpus/project_data/";
  // Whether the variable is set is what counts, not its value.
  const bool write = std::getenv("LUMIVEX_WRITE_SEEDS") != nullptr;
  for (const auto& [name, bytes] : ProjectDataSeeds()) {
    SCOPED_TRACE(name);
    CProjectData project;
    std::string error;
    const bool ok = ReadProjectData(bytes.data(), bytes.size(), project, &error);
    if (name == "unknown_object_class") {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find("CUnknownXObject1"), std::string::npos) << error;
      // A failed read must leave no partly loaded pages behind.
      EXPECT_TRUE(project.m_pages.empty());
    } else {
      EXPECT_TRUE(ok) << error;
    }
    if (name == "pages_and_dialog") {
      EXPECT_EQ(project.m_pages.at(0)->GetObjectAt(1)->GetName(), "Label");
      EXPECT_EQ(project.m_pages.at(0)->GetEventScript("on show"), "x = 1");
      EXPECT_EQ(project.m_dialogs.at(0)->GetObjectAt(0)->GetKind(), kKindImage);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is opened again for the comparison below.
    if (write)
      std::ofstream(folder + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ifstream in(folder + name, std::ios::binary);
    // The empty braces stand for the end iterator. A missing seed file gives an empty vector and
    // so fails the comparison.
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(stored, bytes) << "run with LUMIVEX_WRITE_SEEDS=1 to refresh the seed";
  }
}
TEST_F(PageRecord, CutOrDamagedProjectsEndInAnErrorNeverACrash) {
  const auto seeds = ProjectDataSeeds();
  // Refers into seeds, so that list has to stay alive for the whole test. Index 1 is the project
  // with pages and a dialog.
  const std::vector<std::uint8_t>& whole = seeds.at(1).second;
  int failed = 0;
  // Each call starts with a fresh project, so nothing carries over from one damaged stream to the
  // next. A failure must come with a message and leave both lists empty.
  auto read = [&](const std::vector<std::uint8_t>& bytes) {
    CProjectData project;
    std::string error;
    if (!ReadProjectData(bytes.data(), bytes.size(), project, &error)) {
      ++failed;
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(project.m_pages.empty() && project.m_dialogs.empty());
    }
  };
  // Tries every proper prefix, from no bytes at all up to all but the last one.
  for (std::size_t cut = 0; cut < whole.size(); ++cut)
    read(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
  EXPECT_EQ(failed, static_cast<int>(whole.size()));  // every cut stream is refused
  // Each byte in turn is set to two values with the high bit set, in a fresh copy. Some changes
  // may still give a readable project, for example inside a text, so no number of failures is
  // expected here.
  for (std::size_t at = 0; at < whole.size(); ++at)
    for (std::uint8_t value : {std::uint8_t{0xFF}, std::uint8_t{0x80}}) {
      auto damaged = whole;
      damaged[at] = value;
      read(damaged);
    }
}

}  // namespace
