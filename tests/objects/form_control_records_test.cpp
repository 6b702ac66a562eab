// The stored records of the Input, Progress, CheckBox and RadioButton objects, read from bytes
// assembled field by field in each kind's own order, stored back to the same bytes, and the
// defaults of objects made without a record.

#include <gtest/gtest.h>

#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "tests/objects/object_test_support.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// Each test writes one object's record byte by byte, loads it into an object on a page, compares
// the fields, then stores the object and expects the same bytes again. Every value therefore has
// to survive the trip in the same order and width. A second object, made without a record, shows
// the constructor's defaults. CKTEvent is registered before each test because the record head
// holds an event, and the archive finds a stored object's class by its name.
class FormControlRecords : public ::testing::Test {
 protected:
  void SetUp() override { CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent)); }
  // The rectangle, tab index and script are fixed here, so a caller must build its head with
  // Rect{10, 20, 110, 70}; the tab index 4 and the script come from RecordHead itself.
  static void ExpectHead(const CLumivexBaseObject& o, int kind, const char* name) {
    EXPECT_EQ(o.GetKind(), kind);
    EXPECT_EQ(o.GetName(), name);
    EXPECT_EQ(o.GetRect(), (Rect{10, 20, 110, 70}));
    EXPECT_EQ(o.GetTabIndex(), 4);
    // This holds for the Input too, although its default events include no On Click, so the event
    // found here comes from the record.
    EXPECT_EQ(o.GetEventScript("On Click"), "x = 1");
  }
  // Storing the loaded object writes the bytes it was read from.
  static void ExpectStoresBack(CObject& o, const std::vector<std::uint8_t>& bytes) {
    CMemFile file;
    {
      // The archive buffers what it stores. The inner block ends its life, which flushes the
      // buffer into the file before GetData is read.
      CArchive ar(&file, CArchive::store);
      o.Serialize(ar);
    }
    EXPECT_EQ(file.GetData(), bytes);
  }
  ObjectHostDouble host;
  // The page keeps to a host declared before it, so it is destroyed first and the host outlives
  // it.
  HostPage page{&host};
};

// Joins name and arguments, as in "On Focus()" for an event without any, and keeps the stored
// order, so comparisons also fix the order of the default events.
std::vector<std::string> EventNames(const CLumivexBaseObject& o) {
  std::vector<std::string> names;
  for (const auto& e : o.GetEvents()) names.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  return names;
}

TEST_F(FormControlRecords, Input) {
  auto b = RecordHead(7, "In1", Rect{10, 20, 110, 70});
  b.I32(1).Str("12ab").I32(0x112233).I32(0x445566);
  FontRecord(b, -15, 700, "Verdana");
  b.I32(2).I32(1).I32(0).I32(1).I32(1).I32(0).I32(2);
  // These fields follow the font and the seven integers: mask text, placeholder, return mode and
  // read-only, the last fields of the record.
  b.Str("##-??").Str("_").I32(1).I32(1);
  CLumivexEditFieldObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 7, "In1");
  EXPECT_EQ(o.m_text, "12ab");
  EXPECT_EQ(o.m_textColor, 0x112233u);
  EXPECT_EQ(o.m_backgroundColor, 0x445566u);
  EXPECT_EQ(o.m_font.m_face, "Verdana");
  EXPECT_EQ(o.m_font.m_height, -15);
  EXPECT_EQ(o.m_alignment, 2);
  EXPECT_EQ(o.m_border, 1);
  EXPECT_EQ(o.m_vScrollbar, 0);
  EXPECT_EQ(o.m_hScrollbar, 1);
  EXPECT_EQ(o.m_readOrder, 1);
  EXPECT_EQ(o.m_multiline, 0);
  EXPECT_EQ(o.m_inputStyle, 2);
  EXPECT_EQ(o.m_maskText, "##-??");
  EXPECT_EQ(o.m_placeholder, "_");
  EXPECT_EQ(o.m_maskReturnMode, 1);
  EXPECT_EQ(o.m_readOnly, 1);
  ExpectStoresBack(o, b.Bytes());

  // Apart from the kind, each default checked here differs from the stored value above, such as
  // border 2 against 1, so the earlier checks cannot pass on defaults alone.
  CLumivexEditFieldObject fresh;
  EXPECT_EQ(fresh.GetKind(), 7);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 200, 23}));
  EXPECT_EQ(fresh.m_border, 2);
  EXPECT_EQ(fresh.m_vScrollbar, 1);
  EXPECT_EQ(fresh.m_backgroundColor, 0xFFFFFFu);
  // The default placeholder is one space, not an empty string.
  EXPECT_EQ(fresh.m_placeholder, " ");
  EXPECT_EQ(EventNames(fresh), (std::vector<std::string>{"On Key(number e_Key, table e_Modifiers)", "On Focus()",
                                                          "On Char(number e_Char, table e_Modifiers)"}));
}

TEST_F(FormControlRecords, Progress) {
  auto b = RecordHead(11, "Bar", Rect{10, 20, 110, 70});
  // Orientation, style, maximum, minimum, step, bar, background, text colours; the text; XP
  // style; the custom-colours byte; the font.
  b.I32(1).I32(1).I32(1).I32(100000).I32(-5).I32(7).I32(0x0000FF).I32(0x00FF00).I32(0xFF0000);
  // The custom-colours flag takes one byte. Written as a 32-bit integer it would push the font
  // three bytes along and spoil the rest of the read.
  b.Str("Loading").I32(1).U8(1);
  FontRecord(b, -11, 400, "Tahoma");
  CLumivexProgressObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 11, "Bar");
  EXPECT_EQ(o.m_orientation, 1);
  EXPECT_EQ(o.m_style, 1);
  // 100000 does not fit in 16 bits and the minimum is negative, so the pair shows that ranges are
  // read as full signed 32-bit values.
  EXPECT_EQ(o.m_maxRange, 100000);
  EXPECT_EQ(o.m_minRange, -5);
  EXPECT_EQ(o.m_step, 7);
  EXPECT_EQ(o.m_barColor, 0x0000FFu);
  EXPECT_EQ(o.m_backgroundColor, 0x00FF00u);
  EXPECT_EQ(o.m_textColor, 0xFF0000u);
  EXPECT_EQ(o.m_text, "Loading");
  EXPECT_EQ(o.m_xpStyle, 1);
  EXPECT_TRUE(o.m_useCustomColors);
  EXPECT_EQ(o.m_font.m_face, "Tahoma");
  ExpectStoresBack(o, b.Bytes());

  CLumivexProgressObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 355, 15}));
  EXPECT_EQ(fresh.m_maxRange, 100);
  EXPECT_EQ(fresh.m_step, 10);
  EXPECT_EQ(fresh.m_barColor, 0x2BD228u);
  EXPECT_FALSE(fresh.m_useCustomColors);
  EXPECT_EQ(EventNames(fresh), (std::vector<std::string>{"On Click()"}));
}

TEST_F(FormControlRecords, CheckBox) {
  auto b = RecordHead(15, "Chk", Rect{10, 20, 110, 70});
  // Text, four colours (normal, highlight, down, disabled), text and button alignment, read
  // order, checked, highlight file, click file, highlight mode, click mode, font last.
  b.I32(1).Str("Agree").I32(0x000001).I32(0x000002).I32(0x000003).I32(0x000004);
  // Here both sound files come before both modes, while the radio button stores each mode just
  // before its file. The two records fill the same kind of sound fields but cannot share one read
  // order.
  b.I32(1).I32(1).I32(1).I32(1).Str("hl.wav").Str("click.wav").I32(2).I32(1);
  FontRecord(b, -13, 700, "Courier New");
  CLumivexCheckBoxObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 15, "Chk");
  EXPECT_EQ(o.m_text, "Agree");
  EXPECT_EQ(o.m_colorNormal, 1u);
  EXPECT_EQ(o.m_colorHighlight, 2u);
  EXPECT_EQ(o.m_colorDown, 3u);
  EXPECT_EQ(o.m_colorDisabled, 4u);
  EXPECT_EQ(o.m_textAlignment, 1);
  EXPECT_EQ(o.m_buttonAlignment, 1);
  EXPECT_EQ(o.m_readOrder, 1);
  EXPECT_EQ(o.GetChecked(), 1);
  EXPECT_EQ(o.m_sounds.highlight.file, "hl.wav");
  EXPECT_EQ(o.m_sounds.click.file, "click.wav");
  EXPECT_EQ(o.m_sounds.highlight.mode, 2);
  EXPECT_EQ(o.m_sounds.click.mode, 1);
  EXPECT_EQ(o.m_font.m_face, "Courier New");
  ExpectStoresBack(o, b.Bytes());

  CLumivexCheckBoxObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 200, 17}));
  EXPECT_EQ(fresh.m_text, "CheckBox");
  EXPECT_EQ(fresh.GetChecked(), 0);
  EXPECT_EQ(fresh.m_colorDisabled, 0xC0C0C0u);
  // The default is given as 10 points and passed through the conversion, whereas a record holds
  // the converted height itself, such as -13.
  EXPECT_EQ(fresh.m_font.m_height, PointsToFontHeight(10));
  EXPECT_EQ(EventNames(fresh),
            (std::vector<std::string>{"On Click()", "On Right-Click()", "On Enter()", "On Leave()"}));
}

TEST_F(FormControlRecords, RadioButton) {
  auto b = RecordHead(13, "R1", Rect{10, 20, 110, 70});
  // Group, value, checked, text, font, then text and button alignment, read order, the four
  // colours, then highlight mode and file, click mode and file.
  b.I32(1).Str("size").Str("L").I32(1).Str("Large");
  // The font sits in the middle of this record, so its whole length must be consumed before the
  // alignments can be read correctly.
  FontRecord(b, -12, 400, "Arial");
  b.I32(2).I32(1).I32(0).I32(0x10).I32(0x20).I32(0x30).I32(0x40);
  b.I32(1).Str("hl.wav").I32(2).Str("click.wav");
  CLumivexRadioButtonObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  ExpectHead(o, 13, "R1");
  EXPECT_EQ(o.GetGroup(), "size");
  EXPECT_EQ(o.GetValue(), "L");
  EXPECT_TRUE(o.IsChecked());
  EXPECT_EQ(o.GetText(), "Large");
  EXPECT_EQ(o.m_textAlignment, 2);
  EXPECT_EQ(o.m_buttonAlignment, 1);
  EXPECT_EQ(o.m_colorNormal, 0x10u);
  EXPECT_EQ(o.m_colorHighlight, 0x20u);
  EXPECT_EQ(o.m_colorDown, 0x30u);
  EXPECT_EQ(o.m_colorDisabled, 0x40u);
  EXPECT_EQ(o.m_sounds.highlight.mode, 1);
  EXPECT_EQ(o.m_sounds.highlight.file, "hl.wav");
  EXPECT_EQ(o.m_sounds.click.mode, 2);
  EXPECT_EQ(o.m_sounds.click.file, "click.wav");
  // The read order, written as 0, has no field check above; this comparison of bytes covers it.
  ExpectStoresBack(o, b.Bytes());

  CLumivexRadioButtonObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 200, 17}));
  EXPECT_EQ(fresh.GetText(), "RadioButton");
  EXPECT_EQ(fresh.GetGroup(), "");
  EXPECT_FALSE(fresh.IsChecked());
}

}  // namespace
}  // namespace lvx::test
