#include <gtest/gtest.h>

#include "core/LumivexMenuDialog.h"
#include "core/LumivexMenuPage.h"
#include "core/SerialClasses.h"
#include "tests/support/ByteBuilder.h"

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
  b.Str("About us").Str(" help , ,intro,help ");
  return b;
}

// An object head (kind 8, a hotspot) with no events.
void HotspotHead(ByteBuilder& b, std::string_view name) {
  b.I32(1).I32(8).Str(name).I32(1).I32(2).I32(3).I32(4).Str("").I32(0).I32(1).I32(1).I32(0).I32(1);
  b.I32(0).I32(0).I32(0).I32(-1).I32(0).U16(0);
}

class TestHotspot : public CLumivexBaseObject {
  DECLARE_SERIAL(TestHotspot)
public:
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};
IMPLEMENT_SERIAL(TestHotspot, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

template <class T>
void Load(T& record, const ByteBuilder& b) {
  CMemFile file(b.Bytes());
  CArchive ar(&file, CArchive::load);
  record.Serialize(ar);
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

class PageRecord : public ::testing::Test {
protected:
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
  const char* names[] = {"On Preload", "On Show",  "On Close",        "On Timer",      "On Audio",      "On Size",
                         "On Menu",    "On Key",   "On Mouse Button", "On Mouse Move", "On Mouse Wheel"};
  ASSERT_EQ(page.m_events.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(page.m_events[i]->GetName(), names[i]);
  EXPECT_EQ(page.FindEvent("on timer")->GetArgSignature(), "number e_ID");
}

TEST_F(PageRecord, LoadsEveryFieldAndReplacesTheDefaultEvents) {
  ByteBuilder b = PageHead("Page1");
  b.U16(1).NewClass("CKTEvent").I32(1).Str("old sig").Str("On Timer").Str("x=1");
  b.U16(2).NewClass("TestHotspot");
  HotspotHead(b, "Spot");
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
  ASSERT_EQ(page.m_objects.size(), 2u);
  EXPECT_EQ(page.m_objects[1]->GetName(), "Spot2");
  EXPECT_EQ(page.m_objects[0]->GetRect(), (lvx::base::Rect{1, 2, 3, 4}));
  EXPECT_EQ(page.m_objects[0]->GetContainerName(), "Page1");

  std::vector<std::string> words;
  EXPECT_EQ(page.GetKeywords(words, true), 3);
  EXPECT_EQ(words, (std::vector<std::string>{"help", "intro", "help"}));
  EXPECT_TRUE(page.HasKeyword("INTRO", false, false));
  EXPECT_FALSE(page.HasKeyword("INTRO", false, true));
  EXPECT_TRUE(page.HasKeyword("tr", true, true));
  std::map<std::string, std::vector<std::string>> index, sorted;
  page.AddToKeywordIndex(index);
  page.AddToSortedKeywordIndex(sorted);
  EXPECT_EQ(index["help"].size(), 2u);  // listed twice for a repeated keyword
  EXPECT_EQ(sorted["help"].size(), 1u);
}

TEST_F(PageRecord, StoreWritesTheSameBytes) {
  ByteBuilder b = PageHead("P");
  b.U16(0).U16(0);
  CLumivexMenuPage page;
  Load(page, b);
  CMemFile out;
  CArchive ar(&out, CArchive::store);
  page.Serialize(ar);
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
    EXPECT_NE(std::string(e.what()).find("CLumivexFancyObject"), std::string::npos) << e.what();
  }
}

TEST_F(PageRecord, TruncatedPageRaises) {
  ByteBuilder b = PageHead("P");
  CLumivexMenuPage page;
  EXPECT_THROW(Load(page, b), CArchiveException);
}

TEST_F(PageRecord, ZOrderMovesByNameWithoutCase) {
  CLumivexMenuPage page;
  for (const char* n : {"A", "B", "C", "D"}) {
    page.m_objects.push_back(std::make_unique<TestHotspot>());
    page.m_objects.back()->SetName(n);
  }
  auto order = [&] {
    std::string s;
    for (auto& o : page.m_objects) s += o->GetName();
    return s;
  };
  struct Step {
    int op;
    const char* a;
    const char* b;
    bool result;
    const char* order;
  } steps[] = {
      {0, "a", "", true, "BCDA"},  {1, "d", "", true, "DBCA"},   {2, "A", "", true, "DBCA"},
      {3, "D", "", true, "DBCA"},  {2, "b", "", true, "DCBA"},   {3, "a", "", true, "DCAB"},
      {4, "D", "a", true, "CADB"}, {5, "B", "C", true, "BCAD"},  {5, "x", "C", false, "BCAD"},
      {0, "", "", false, "BCAD"},  {4, "A", "", false, "BCAD"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.op) + s.a + s.b);
    bool r = false;
    switch (s.op) {
      case 0: r = page.BringObjectToFront(s.a); break;
      case 1: r = page.SendObjectToBack(s.a); break;
      case 2: r = page.MoveObjectForward(s.a); break;
      case 3: r = page.MoveObjectBackward(s.a); break;
      case 4: r = page.PlaceObjectInFrontOf(s.a, s.b); break;
      case 5: r = page.PlaceObjectBehind(s.a, s.b); break;
    }
    EXPECT_EQ(r, s.result);
    EXPECT_EQ(order(), s.order);
  }
  EXPECT_EQ(page.FindObjectPosition("c"), -1);  // object lookup is exact
  EXPECT_EQ(page.FindObjectPosition("C"), 1);
}

TEST_F(PageRecord, DialogRecordFollowsThePageRecord) {
  ByteBuilder b = PageHead("Dlg");
  b.U16(0).U16(1).NewClass("TestHotspot");
  HotspotHead(b, "Spot");
  b.I32(1).I32(320).I32(200).Str("Title").I32(7);  // style 7 reads as 0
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
  EXPECT_TRUE(dialog.m_events.empty());
  EXPECT_EQ(dialog.m_objects[0]->GetCapturedPageSize(), (lvx::base::Size{320, 200}));
  EXPECT_EQ(dialog.GetContainerType(), 2);
}

TEST_F(PageRecord, DialogDefaults) {
  CLumivexMenuDialog dialog;
  EXPECT_EQ(dialog.m_name, "Dialog");
  EXPECT_EQ(dialog.m_title, "MyDialog");
  EXPECT_EQ(dialog.GetSize(), (lvx::base::Size{480, 300}));
  EXPECT_EQ(dialog.m_events.size(), 10u);
  EXPECT_EQ(dialog.FindEvent("On Menu"), nullptr);
  EXPECT_TRUE(dialog.m_fitMaskToWindow);
  dialog.SetStyle(3);
  EXPECT_EQ(dialog.GetStyle(), 3);
  dialog.SetStyle(-1);
  EXPECT_EQ(dialog.GetStyle(), 0);
}

}  // namespace
