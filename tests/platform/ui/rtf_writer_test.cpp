// The RTF writer: what it writes reads back with the same text and formats, characters are
// written in the code page of their font or by number, and links become HYPERLINK fields.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/richtext/rtf_writer.h"
#include "tests/platform/ui/rtf_test_util.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace ui::rtf;
using lvx::test::Runs;

// A document with every format the model holds; without `exotic`, only what word processors
// commonly keep (no hidden text, raised text, spacing, kerning, language or print effects).
Document RichDocument(bool exotic = true) {
  // Fonts and links are referred to by index, so they are registered first and the number is put
  // into the formats. Append() adds to the last paragraph, which is why each emplace_back() comes
  // before the text and formats meant for it.
  Document doc;
  const int sans = doc.FontIndex("Liberation Sans");
  const int cyr = doc.FontIndex("Liberation Serif", 204);
  // FontIndex() takes only name and charset; the family is set afterwards. The header test expects
  // it as \froman.
  doc.fonts[static_cast<std::size_t>(cyr)].family = FontFamily::Roman;
  const int jp = doc.FontIndex("Mincho", 128);
  doc.defaultFont = sans;

  // Starts from a default CharFormat, so each run states only what differs from it.
  auto fmt = [](auto&& change) {
    CharFormat f;
    change(f);
    return f;
  };
  doc.paragraphs.emplace_back();
  doc.Append("Plain {braces} and \\ back\tslash", CharFormat{});
  doc.Append("bold", fmt([](CharFormat& f) { f.Set(kBold, true); }));
  doc.Append("all", fmt([&](CharFormat& f) {
               f.effects = kItalic | kStrike;
               if (exotic)
                 f.effects |= kSuperscript | kAllCaps | kHidden | kOutline | kShadow | kEmboss | kImprint | kProtected;
               f.underline = kUnderlineDouble;
               f.size = 40;
               f.font = sans;
               f.autoColour = false;
               // Colours hold red in the lowest byte: 0x0000FF is red, and 0x00FFFF below is red
               // plus green, yellow.
               f.colour = 0x0000FF;
               f.autoBackground = false;
               f.background = 0x00FFFF;
               // Leaves offset, spacing, kerning and language at their defaults for the plainer
               // document.
               if (!exotic) return;
               f.offset = 6;
               f.spacing = 20;
               f.kerning = 16;
               f.language = 1033;
             }));
  doc.Append("low", fmt([&](CharFormat& f) {
               f.Set(kSubscript, true);
               f.underline = kUnderlineWave;
               if (!exotic) return;
               f.Set(kSmallCaps, true);
               f.offset = -4;
             }));
  doc.paragraphs.emplace_back();
  doc.paragraphs.back().format.align = Align::Center;
  doc.paragraphs.back().format.leftIndent = 720;
  doc.paragraphs.back().format.rightIndent = 360;
  doc.paragraphs.back().format.firstIndent = -240;
  doc.paragraphs.back().format.spaceBefore = 100;
  doc.paragraphs.back().format.spaceAfter = 200;
  doc.paragraphs.back().format.lineSpacing = 360;
  doc.paragraphs.back().format.lineMultiple = true;
  doc.paragraphs.back().format.AddTab(1000);
  doc.paragraphs.back().format.AddTab(2000);
  doc.Append("caf\u00E9 \u20AC line\nbreak \u0416 \U0001F600 nbsp\u00A0", CharFormat{});
  doc.Append("\u0416\u0436", fmt([&](CharFormat& f) { f.font = cyr; }));
  doc.Append("\u3042\u6F22", fmt([&](CharFormat& f) { f.font = jp; }));
  doc.paragraphs.emplace_back();
  doc.paragraphs.back().format.numbering = Numbering::Bullet;
  doc.paragraphs.back().bullet = "\u2022";
  doc.Append("item", CharFormat{});
  doc.paragraphs.emplace_back();
  doc.paragraphs.back().format.numbering = Numbering::Decimal;
  doc.paragraphs.back().bullet = "1.";
  doc.paragraphs.back().format.align = Align::Justify;
  doc.Append("see ", CharFormat{});
  // Quotes and a backslash in the target need escaping both for the field argument and for RTF.
  const int link = doc.LinkIndex("http://a.test/p?q=\"x\"&r=\\s");
  // One link over two runs of different look; both must come back with the same target.
  doc.Append("the ", fmt([&](CharFormat& f) { f.link = link; }));
  doc.Append("link", fmt([&](CharFormat& f) {
               f.link = link;
               f.Set(kBold, true);
             }));
  doc.Append(" after", CharFormat{});
  doc.paragraphs.emplace_back();  // an empty paragraph
  doc.paragraphs.emplace_back();
  doc.paragraphs.back().format.align = Align::Right;
  doc.Append("end", CharFormat{});
  return doc;
}

TEST(RtfWriter, OwnDocumentReadsBackTheSame) {
  const Document doc = RichDocument();
  const std::string rtf = WriteRtf(doc);
  const Document back = ReadRtf(rtf);
  EXPECT_EQ(back.PlainText(), doc.PlainText());
  EXPECT_EQ(Runs(back), Runs(doc));
  ASSERT_EQ(back.paragraphs.size(), doc.paragraphs.size());
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    EXPECT_EQ(back.paragraphs[i].format, doc.paragraphs[i].format) << i;
    EXPECT_EQ(back.paragraphs[i].bullet, doc.paragraphs[i].bullet) << i;
    // The inner loop indexes both run lists by the same number, so a different count has to stop
    // the test first.
    ASSERT_EQ(back.paragraphs[i].runs.size(), doc.paragraphs[i].runs.size()) << i;
    for (std::size_t r = 0; r < doc.paragraphs[i].runs.size(); ++r) {
      // Every field of the format, the ones Runs() does not show too.
      CharFormat want = doc.paragraphs[i].runs[r].format;
      CharFormat got = back.paragraphs[i].runs[r].format;
      EXPECT_EQ(want.link >= 0, got.link >= 0) << i << "/" << r;
      // The index itself may differ after reading, so it is evened out before the comparison.
      // Which target a run points to is already covered by Runs(), which shows the link's text.
      want.link = got.link = 0;
      EXPECT_TRUE(want == got) << i << "/" << r;
    }
  }
  EXPECT_EQ(back.fonts, doc.fonts);
  EXPECT_EQ(back.defaultFont, doc.defaultFont);
  EXPECT_EQ(back.links, doc.links);
  // And again: writing what was read gives the same bytes.
  EXPECT_EQ(WriteRtf(back), rtf);
}

// The literals depend on RichDocument(): the order in which it registers fonts and first uses
// colours is the order of the tables.
TEST(RtfWriter, WritesTheHeaderAndOnlyAscii) {
  const std::string rtf = WriteRtf(RichDocument());
  // rfind() with position 0 matches only at the very start, so this is a prefix check.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u);
  for (char c : rtf) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << rtf;
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Liberation Sans;}{\\f1\\froman\\fcharset204 Liberation Serif;}"
                     "{\\f2\\fnil\\fcharset128 Mincho;}}"),
            std::string::npos)
      << rtf;
  // The empty first entry is the automatic colour, which makes red number 1 and yellow number 2.
  EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"), std::string::npos) << rtf;
}

TEST(RtfWriter, CharactersByNumberWithCodePageFallbacks) {
  struct Case {
    const char* text;
    int charset;  // of the run's font
    const char* written;
  };
  // A character outside ASCII is written by number, followed by one fallback: its byte in the
  // font's code page, or '?' where there is no single byte. U+0416 is 1046 and has C6 only with
  // charset 204. U+3042 gets '?' even with the Japanese font, as it takes two bytes there. Numbers
  // above 32767 turn negative: 65533 - 65536 = -3. Control characters are dropped, so \par follows
  // the font word directly.
  const Case cases[] = {
      {"caf\u00E9", 0, "caf\\u233\\'e9"},
      {"\u20AC", 0, "\\u8364\\'80"},
      {"\u0416", 0, "\\u1046?"},
      {"\u0416", 204, "\\u1046\\'c6"},
      {"\u3042", 128, "\\u12354?"},
      {"\uFFFD", 0, "\\u-3?"},
      {"\U0001F600", 0, "\\u-10179?\\u-8704?"},
      {"a{b}c\\d", 0, "a\\{b\\}c\\\\d"},
      {"t\tl\nx", 0, "t\\tab l\\line x"},
      {"\x01\x1f\x7f", 0, "\\f0 \\par"},
  };
  for (const Case& c : cases) {
    Document doc;
    doc.FontIndex("F", c.charset);
    CharFormat f;
    f.font = 0;
    doc.Append(c.text, f);
    const std::string rtf = WriteRtf(doc);
    EXPECT_NE(rtf.find(c.written), std::string::npos) << c.text << "\n" << rtf;
    // Text with dropped control characters can't read back the same, so that case checks only what
    // is written.
    if (std::string(c.text).find_first_of("\x01\x1f\x7f") == std::string::npos) {
      EXPECT_EQ(ReadRtf(rtf).PlainText(), c.text);
    }
  }
}

TEST(RtfWriter, LinksAreHyperlinkFields) {
  Document doc;
  CharFormat f;
  // Each quote is escaped twice: the field argument needs \" and RTF doubles the backslash, which
  // gives \\" in the file.
  f.link = doc.LinkIndex("http://a.test/\"q\"");
  doc.Append("go", f);
  const std::string rtf = WriteRtf(doc);
  EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{HYPERLINK \"http://a.test/\\\\\"q\\\\\"\"}}{\\fldrslt{go}}}"),
            std::string::npos)
      << rtf;
}

TEST(RtfWriter, EmptyDocumentWritesAValidOne) {
  const std::string rtf = WriteRtf(Document{});
  const Document back = ReadRtf(rtf);
  // No paragraph may appear from the header or from the line end after the closing brace.
  EXPECT_TRUE(back.paragraphs.empty());
  EXPECT_EQ(rtf.back(), '\n');
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(LVX_TEST_DATA_DIR) + "/rtf/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A word processor's document read, written by us and read again keeps text and looks; and
// the word processor read our RTF of RichDocument() (ours.rtf, its own writing of it) with the
// same text and looks.
TEST(RtfWriter, WordProcessorDocumentsSurviveOurWriter) {
  for (const char* name : {"styles.rtf", "lists.rtf"}) {
    const Document doc = ReadRtf(ReadFixture(name));
    // With nothing read, the comparisons below would match two empty documents and pass.
    ASSERT_FALSE(doc.paragraphs.empty()) << name;
    const Document back = ReadRtf(WriteRtf(doc));
    EXPECT_EQ(back.PlainText(), doc.PlainText()) << name;
    // Runs() and not JoinedRuns(): our writer has to keep even the splits that the word processor
    // made.
    EXPECT_EQ(Runs(back), Runs(doc)) << name;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
      EXPECT_EQ(back.paragraphs[i].format, doc.paragraphs[i].format) << name << " " << i;
      EXPECT_EQ(back.paragraphs[i].bullet, doc.paragraphs[i].bullet) << name << " " << i;
    }
  }
}

}  // namespace

namespace {
// Here the word processor's copy is compared with the document built in code, so both sides need
// RichDocument(false), the one without the exotic formats.
TEST(RtfWriter, WordProcessorReadOurDocument) {
  const Document ours = RichDocument(false);
  const Document theirs = ReadRtf(ReadFixture("ours-by-word-processor.rtf"));
  EXPECT_EQ(theirs.PlainText(), ours.PlainText());
  // The effective font is shown on both sides, so a run that names the default font equals one
  // that leaves it out. Joining removes the word processor's extra splits.
  EXPECT_EQ(lvx::test::JoinedRuns(theirs, true), lvx::test::JoinedRuns(ours, true));
  ASSERT_EQ(theirs.paragraphs.size(), ours.paragraphs.size());
  for (std::size_t i = 0; i < ours.paragraphs.size(); ++i) {
    EXPECT_EQ(theirs.paragraphs[i].format, ours.paragraphs[i].format) << i;
    EXPECT_EQ(theirs.paragraphs[i].bullet, ours.paragraphs[i].bullet) << i;
  }
}
}  // namespace
