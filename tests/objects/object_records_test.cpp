// The stored records of the Button, Image, Hotspot, Label and Paragraph objects, read from bytes
// assembled field by field, and the defaults of objects made without a record.

#include <gtest/gtest.h>

#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "tests/objects/object_test_support.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// The record tests run one road for each object type: RecordHead writes the part that all types
// share, the test appends the type's own fields in stored order, LoadRecord reads the bytes into
// an object attached to the page, and ExpectHead plus field checks compare the result. A second
// object that never sees a record then shows the starting values. The last test cuts the bytes
// short instead and expects the read to throw.
class ObjectRecords : public ::testing::Test {
 protected:
  // The head of a record carries a stored event, so the event class is entered in the runtime
  // class registry before any test loads one.
  void SetUp() override { CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent)); }
  // The record's events replace the constructor's: only "On Click" is left.
  static void ExpectHead(const CLumivexBaseObject& o, int kind, const char* name) {
    EXPECT_EQ(o.GetKind(), kind);
    EXPECT_EQ(o.GetName(), name);
    // Has to match the rectangle the tests pass to RecordHead; tooltip, cursor, tab index and
    // event are not passed by the tests and come from RecordHead itself.
    EXPECT_EQ(o.GetRect(), (Rect{10, 20, 110, 70}));
    EXPECT_EQ(o.GetTooltipText(), "tip");
    EXPECT_EQ(o.GetCursor(), 1);
    EXPECT_EQ(o.GetTabIndex(), 4);
    // A failed ASSERT returns from this helper only, which is why it must return void; the calling
    // test goes on with its own field checks.
    ASSERT_EQ(o.GetEvents().size(), 1u);
    EXPECT_EQ(o.GetEventScript("On Click"), "x = 1");
  }
  // Declared before the page, which keeps its address: members are built in this order and
  // destroyed in reverse, so the host outlives the page. Objects local to a test body are gone
  // before both.
  ObjectHostDouble host;
  HostPage page{&host};
};

// Writes each event as name plus argument signature in brackets, in list order, so an event with
// an empty signature gives "On Click()" and a changed order fails the comparison too.
std::vector<std::string> EventNames(const CLumivexBaseObject& o) {
  std::vector<std::string> names;
  for (const auto& e : o.GetEvents()) names.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  return names;
}

const std::vector<std::string> kFourEvents = {"On Click()", "On Right-Click()", "On Enter()", "On Leave()"};

TEST_F(ObjectRecords, Button) {
  auto b = RecordHead(0, "Btn", Rect{10, 20, 110, 70});
  // After the leading 1 come the button file, style and toggle state (both 1), the text and the
  // alignment 2.
  b.I32(1).Str("Buttons\\blue.btn").I32(1).I32(1).Str("Go").I32(2);
  // Stored as normal, down, highlight, disabled. The Label stores highlight before down, so the
  // two orders must not be shared.
  b.I32(0x0000FF).I32(0x00FF00).I32(0xFF0000).I32(0x808080);
  // Only height, weight and face are chosen here; the italic and strikeout flags expected below
  // are set by FontRecord.
  FontRecord(b, -15, 700, "Verdana");
  // X and y offset, left and right margin, then the highlight and click sounds, each with its mode
  // before its file. The -4 shows that offsets keep their sign.
  b.I32(3).I32(-4).I32(5).I32(6).I32(2).Str("hl.wav").I32(0).Str("click.ogg");
  CLumivexButtonObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 0, "Btn");
  EXPECT_EQ(o.m_buttonFile, "Buttons\\blue.btn");
  EXPECT_EQ(o.m_style, 1);
  EXPECT_EQ(o.m_toggleState, 1);
  EXPECT_EQ(o.m_text, "Go");
  EXPECT_EQ(o.m_alignment, 2);
  EXPECT_EQ(o.m_colorNormal, 0x0000FFu);
  EXPECT_EQ(o.m_colorDown, 0x00FF00u);
  EXPECT_EQ(o.m_colorHighlight, 0xFF0000u);
  EXPECT_EQ(o.m_colorDisabled, 0x808080u);
  EXPECT_EQ(o.m_font.m_height, -15);
  EXPECT_EQ(o.m_font.m_weight, 700);
  EXPECT_EQ(o.m_font.m_face, "Verdana");
  EXPECT_EQ(o.m_font.m_italic, 1);
  EXPECT_EQ(o.m_font.m_strikeout, 1);
  EXPECT_EQ(o.m_xOffset, 3);
  EXPECT_EQ(o.m_yOffset, -4);
  EXPECT_EQ(o.m_leftMargin, 5);
  EXPECT_EQ(o.m_rightMargin, 6);
  EXPECT_EQ(o.m_sounds.highlight.mode, 2);
  EXPECT_EQ(o.m_sounds.highlight.file, "hl.wav");
  EXPECT_EQ(o.m_sounds.click.mode, 0);
  EXPECT_EQ(o.m_sounds.click.file, "click.ogg");

  // Never loaded, so its values come from construction: alignment 1 where the record gave 2, and
  // sound modes 1 where it gave 2 and 0.
  CLumivexButtonObject fresh;
  fresh.SetContainer(&page);
  EXPECT_EQ(fresh.GetKind(), 0);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 175, 50}));
  EXPECT_EQ(fresh.GetCursor(), 1);
  EXPECT_EQ(fresh.m_alignment, 1);
  EXPECT_EQ(fresh.m_sounds.highlight.mode, 1);
  EXPECT_EQ(fresh.m_sounds.click.mode, 1);
  EXPECT_EQ(EventNames(fresh), kFourEvents);
}

TEST_F(ObjectRecords, Image) {
  auto b = RecordHead(3, "Img", Rect{10, 20, 110, 70});
  // The two ones after opacity 50 are different fields: the alpha hit test flag and the highlight
  // sound's mode, which precedes its file as in the Button record.
  b.I32(1).Str("Images\\logo.png").I32(1).I32(0x00FF00).I32(25).I32(50).I32(1).I32(1).Str("a.wav").I32(2).Str("b.wav");
  CLumivexImageObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 3, "Img");
  EXPECT_EQ(o.m_imageFile, "Images\\logo.png");
  EXPECT_EQ(o.m_useTransColor, 1);
  EXPECT_EQ(o.m_transparentColor, 0x00FF00u);
  EXPECT_EQ(o.m_tolerance, 25);
  EXPECT_EQ(o.m_opacity, 50);
  EXPECT_EQ(o.m_alphaHitTest, 1);
  EXPECT_EQ(o.m_sounds.highlight.mode, 1);
  EXPECT_EQ(o.m_sounds.highlight.file, "a.wav");
  EXPECT_EQ(o.m_sounds.click.mode, 2);
  EXPECT_EQ(o.m_sounds.click.file, "b.wav");

  CLumivexImageObject fresh;
  fresh.SetContainer(&page);
  EXPECT_EQ(fresh.GetKind(), 3);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 200, 150}));
  // An image starts with cursor 0, unlike Button and Hotspot, so the 1 seen by ExpectHead can only
  // have come from the record.
  EXPECT_EQ(fresh.GetCursor(), 0);
  EXPECT_EQ(fresh.m_transparentColor, 0xFFFFFFu);
  EXPECT_EQ(fresh.m_tolerance, 10);
  EXPECT_EQ(fresh.m_opacity, 100);
  EXPECT_EQ(EventNames(fresh), kFourEvents);
}

TEST_F(ObjectRecords, HotspotStoresEachFileBeforeItsMode) {
  auto b = RecordHead(8, "Hot", Rect{10, 20, 110, 70});
  // The sounds are all that a hotspot stores after the leading 1.
  b.I32(1).Str("enter.wav").I32(2).Str("").I32(1);
  CLumivexHotspotObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 8, "Hot");
  EXPECT_EQ(o.m_sounds.highlight.file, "enter.wav");
  EXPECT_EQ(o.m_sounds.highlight.mode, 2);
  EXPECT_EQ(o.m_sounds.click.file, "");
  EXPECT_EQ(o.m_sounds.click.mode, 1);

  CLumivexHotspotObject fresh;
  fresh.SetContainer(&page);
  EXPECT_EQ(fresh.GetKind(), 8);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(fresh.GetCursor(), 1);
  EXPECT_EQ(EventNames(fresh), kFourEvents);
}

TEST_F(ObjectRecords, Label) {
  auto b = RecordHead(1, "Lbl", Rect{10, 20, 110, 70});
  // Colours run normal, highlight, down, disabled; the distinct values 1 to 4 make any swap show
  // up.
  b.I32(1).Str("Hello\r\nWorld").I32(0x000001).I32(0x000002).I32(0x000003).I32(0x000004);
  FontRecord(b, -30, 400, "Arial");
  // Alignment, orientation in degrees and the auto-size flag, then each sound file before its
  // mode, as in the Hotspot record.
  b.I32(1).I32(90).I32(0).Str("h.wav").I32(2).Str("c.wav").I32(1);
  CLumivexTextObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 1, "Lbl");
  EXPECT_EQ(o.m_text, "Hello\r\nWorld");
  EXPECT_EQ(o.m_colorNormal, 1u);
  EXPECT_EQ(o.m_colorHighlight, 2u);
  EXPECT_EQ(o.m_colorDown, 3u);
  EXPECT_EQ(o.m_colorDisabled, 4u);
  EXPECT_EQ(o.m_font.m_height, -30);
  EXPECT_EQ(o.m_alignment, 1);
  EXPECT_EQ(o.m_orientation, 90);
  EXPECT_EQ(o.m_autoSize, 0);
  EXPECT_EQ(o.m_sounds.highlight.file, "h.wav");
  EXPECT_EQ(o.m_sounds.highlight.mode, 2);
  EXPECT_EQ(o.m_sounds.click.file, "c.wav");
  EXPECT_EQ(o.m_sounds.click.mode, 1);
  // With auto-size stored as 0, the layout rectangle is the stored one, {10, 20, 110, 70}.
  EXPECT_EQ(o.GetLayoutRect(), o.GetRect());

  CLumivexTextObject fresh;
  fresh.SetContainer(&page);
  EXPECT_EQ(fresh.GetKind(), 1);
  EXPECT_EQ(fresh.GetReservedFields()[3], 1);
  EXPECT_EQ(fresh.m_font.m_height, -21);
  EXPECT_EQ(fresh.m_colorNormal, 0x993300u);
  EXPECT_EQ(fresh.m_colorDisabled, 0xC0C0C0u);
  EXPECT_EQ(fresh.m_autoSize, 1);
  EXPECT_EQ(EventNames(fresh), kFourEvents);
}

TEST_F(ObjectRecords, Paragraph) {
  auto b = RecordHead(2, "Par", Rect{10, 20, 110, 70});
  // The first four colours follow the Label's order; 5 and 6 are the border and background
  // colours.
  b.I32(1).Str("Text").I32(1).I32(2).I32(3).I32(4).I32(5).I32(6);
  FontRecord(b, -11, 400, "Courier New");
  // Alignment, background style, vertical and horizontal scrolling, scroll style, skin and border
  // style, then the sounds, file first. Background style, horizontal scrolling, scroll style and
  // skin all differ from the defaults checked below, so a skipped field cannot pass unnoticed.
  b.I32(2).I32(0).I32(1).I32(0).I32(0).Str("Blue").I32(1).Str("h.wav").I32(1).Str("c.wav").I32(2);
  CLumivexParagraphObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 2, "Par");
  EXPECT_EQ(o.m_text, "Text");
  EXPECT_EQ(o.m_colorNormal, 1u);
  EXPECT_EQ(o.m_colorHighlight, 2u);
  EXPECT_EQ(o.m_colorDown, 3u);
  EXPECT_EQ(o.m_colorDisabled, 4u);
  EXPECT_EQ(o.m_borderColor, 5u);
  EXPECT_EQ(o.m_bgColor, 6u);
  EXPECT_EQ(o.m_font.m_face, "Courier New");
  EXPECT_EQ(o.m_alignment, 2);
  EXPECT_EQ(o.m_bgStyle, 0);
  EXPECT_EQ(o.m_scrollVertical, 1);
  EXPECT_EQ(o.m_scrollHorizontal, 0);
  EXPECT_EQ(o.m_scrollStyle, 0);
  EXPECT_EQ(o.m_skinFile, "Blue");
  EXPECT_EQ(o.m_borderStyle, 1);
  EXPECT_EQ(o.m_sounds.highlight.file, "h.wav");
  EXPECT_EQ(o.m_sounds.highlight.mode, 1);
  EXPECT_EQ(o.m_sounds.click.file, "c.wav");
  EXPECT_EQ(o.m_sounds.click.mode, 2);

  CLumivexParagraphObject fresh;
  fresh.SetContainer(&page);
  EXPECT_EQ(fresh.GetKind(), 2);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 350, 175}));
  // Pins the default text by length alone, so an edit that changes its length must update this
  // number.
  EXPECT_EQ(fresh.m_text.size(), 708u);
  EXPECT_EQ(fresh.m_font.m_height, -13);
  EXPECT_EQ(fresh.m_bgStyle, 1);
  EXPECT_EQ(fresh.m_scrollHorizontal, 2);
  EXPECT_EQ(fresh.m_scrollStyle, 1);
  EXPECT_EQ(fresh.m_skinFile, "Windows7");
  EXPECT_EQ(fresh.m_bgColor, 0xFFFFFFu);
  EXPECT_EQ(EventNames(fresh), kFourEvents);
}

TEST_F(ObjectRecords, EveryKindEndsATruncatedRecordWithTheArchiveException) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CLumivexBaseObject>()> make;
    ByteBuilder tail;
  };
  std::vector<Case> cases;
  // Each tail stops on a field boundary, with whole fields before it: the button's ends after the
  // file, just where the style should follow.
  cases.push_back({"button", [] { return std::make_unique<CLumivexButtonObject>(); }, ByteBuilder().I32(1).Str("f")});
  cases.push_back({"image", [] { return std::make_unique<CLumivexImageObject>(); }, ByteBuilder().I32(1).Str("f")});
  cases.push_back({"hotspot", [] { return std::make_unique<CLumivexHotspotObject>(); }, ByteBuilder().I32(1)});
  cases.push_back({"label", [] { return std::make_unique<CLumivexTextObject>(); }, ByteBuilder().I32(1).Str("t")});
  cases.push_back({"paragraph", [] { return std::make_unique<CLumivexParagraphObject>(); }, ByteBuilder().I32(1)});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The head is complete and has kind 0 in every row, whatever object reads it, so the bytes run
    // out among the type's own fields.
    auto bytes = RecordHead(0, "X", Rect{10, 20, 110, 70}).Raw(c.tail.Bytes()).Bytes();
    auto object = c.make();
    object->SetContainer(&page);
    // Matches an exception thrown as an object, not as a pointer in the MFC manner. A failure does
    // not stop the loop, and the partly read object is destroyed at the end of each round.
    EXPECT_THROW(LoadRecord(*object, bytes), CArchiveException);
  }
}

}  // namespace
}  // namespace lvx::test
