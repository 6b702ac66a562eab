// The RTF reader against documents written here from the rules of RTF, and against RTF that a
// word processor wrote (tests/data/rtf, see the README there).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/text.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/richtext/rtf_writer.h"
#include "tests/platform/ui/rtf_test_util.h"
#include "tests/support/TestPaths.h"

namespace {

using lvx::test::JoinedRuns;
using lvx::test::RunList;
using lvx::test::Runs;
using ui::rtf::Align;
using ui::rtf::Document;
using ui::rtf::Numbering;
using ui::rtf::ReadRtf;

// Five fonts whose \f number equals their place in the table, so \f3 is also index 3. They differ
// in how the code page is given: \f1 and \f2 through \fcharset (204 is Cyrillic, 128 is Japanese),
// \f3 through \cpg1253, while \f4 has the symbol charset 2. Changing a name, number or charset
// here changes the text expected from the \'hh cases and the f=Name looks below.
const std::string kFonts =
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset204 Times Cyr;}"
    "{\\f2\\fnil\\fcharset128 MS Mincho;}{\\f3\\fnil\\cpg1253 Greek Face;}{\\f4\\fnil\\fcharset2 Symbol;}}";

// Wraps a body in a complete document with code page 1252 and font 0 as the default. Text before
// any \f word has no font of its own, so its look stays empty. Cases that need another code page
// or a colour table spell out their own header instead.
std::string Doc(const std::string& body) { return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + kFonts + body + "}"; }

// `name` becomes part of the test's name, so it must be unique in its table and hold only letters,
// digits and underscores, or GoogleTest refuses it.
struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;
};

class RtfPlainText : public ::testing::TestWithParam<TextCase> {};

// PlainText() puts one '\n' between paragraphs, the same '\n' for \line, and nothing after a
// closing \par. These cases therefore can't tell a paragraph end from a line break; the tests that
// count doc.paragraphs can.
TEST_P(RtfPlainText, ReadsToTheText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text) << c.rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RtfPlainText,
    ::testing::Values(
        // Control words end at a space (taken) or any other non-letter, digit or minus.
        TextCase{"delimiters", Doc("\\b one\\b0  two\\i0;three"), "one two;three"},
        TextCase{"escapes", Doc("a\\\\b\\{c\\}d"), "a\\b{c}d"},
        TextCase{"line_ends_are_not_text", Doc("a\r\nb\nc\rd"), "abcd"},
        TextCase{"paragraphs_lines_tabs", Doc("a\\par b\\line c\\tab d\\par"), "a\nb\nc\td"},
        TextCase{"backslash_newline_is_par", Doc("a\\\nb"), "a\nb"},
        TextCase{"empty_paragraphs_kept", Doc("\\par\\par x"), "\n\nx"},
        TextCase{"named_characters",
                 Doc("\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\_"),
                 "\u2014\u2013\u2018\u2019\u201C\u201D\u2022\u00A0\u2011"},
        TextCase{"optional_hyphen_dropped", Doc("co\\-op"), "coop"},
        // \'hh in the document's code page and in the code pages of the fonts.
        TextCase{"hex_cp1252", Doc("caf\\'e9 \\'80\\'85"), "caf\u00E9 \u20AC\u2026"},
        TextCase{"hex_upper_case_digits", Doc("\\'C9"), "\u00C9"},
        TextCase{"hex_ansicpg", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "\u041F\u0440\u0438"},
        TextCase{"hex_fcharset_font", Doc("\\f1\\'c0\\f0\\'c0"), "\u0410\u00C0"},
        TextCase{"hex_cpg_font", Doc("\\f3\\'e1\\'e2"), "\u03B1\u03B2"},
        TextCase{"hex_double_byte_font", Doc("\\f2\\'82\\'a0\\'82\\'a2"), "\u3042\u3044"},
        TextCase{"raw_high_bytes_in_font_code_page", Doc("\\f1 \xcf\xf0"), "\u041F\u0440"},
        TextCase{"font_code_page_ends_with_group", Doc("{\\f1\\'c0}\\'c0"), "\u0410\u00C0"},
        TextCase{"unknown_code_page_is_1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9}", "\u00E9"},
        // \uN with the \ucN fallback characters skipped.
        TextCase{"unicode_default_skip_one", Doc("\\u233?x"), "\u00E9x"},
        TextCase{"unicode_negative", Doc("\\u-3913?"), "\uF0B7"},
        TextCase{"unicode_surrogate_pair", Doc("\\u-10179?\\u-8704?"), "\U0001F600"},
        TextCase{"unicode_lone_surrogate", Doc("\\u-10179?x"), "\uFFFDx"},
        TextCase{"unicode_uc0", Doc("\\uc0\\u233 x"), "\u00E9x"},
        TextCase{"unicode_uc2", Doc("\\uc2\\u8364 xyz"), "\u20ACz"},
        TextCase{"unicode_hex_fallback_counts_one", Doc("\\u233\\'e9x"), "\u00E9x"},
        TextCase{"unicode_control_word_fallback", Doc("\\uc1\\u233\\tab x"), "\u00E9x"},
        TextCase{"unicode_uc_per_group", Doc("{\\uc2\\u233 ab}\\u233 cd"), "\u00E9\u00E9d"},
        TextCase{"unicode_skip_ends_at_group", Doc("\\uc3\\u233{x}y"), "\u00E9xy"},
        // Groups, ignorable and skipped destinations, unknown words.
        TextCase{"nested_groups", Doc("a{b{c{d}e}f}g"), "abcdefg"},
        TextCase{"unknown_word_ignored", Doc("a\\foo12 b\\bar c"), "abc"},
        TextCase{"unknown_group_kept", Doc("a{\\foo b}c"), "abc"},
        TextCase{"ignorable_unknown_group", Doc("a{\\*\\foo hidden{\\b deeper}}b"), "ab"},
        TextCase{"ignorable_known_formats_skipped", Doc("a{\\*\\bkmkstart x}{\\*\\bkmkend x}b"), "ab"},
        TextCase{"info_stylesheet_header",
                 Doc("{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}x"), "x"},
        TextCase{"picture_hex", Doc("a{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}b"), "ab"},
        TextCase{"picture_in_shape", Doc("a{\\*\\shppict{\\pict\\wmetafile8 0100}}{\\nonshppict{\\pict 00}}b"), "ab"},
        TextCase{"picture_binary_with_braces", Doc("a{\\pict\\bin5 {}}\\x}b"), "ab"},
        TextCase{"object_skipped", Doc("a{\\object\\objemb{\\*\\objdata 0102}{\\result{\\pict 00}}}b"), "ab"},
        TextCase{"binary_in_text_skipped", Doc("a\\bin3 xyzb"), "ab"},
        // Fields: the result is text, the instruction is not.
        TextCase{"field_result_only", Doc("{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}"), "7"},
        TextCase{"field_hyperlink_text",
                 Doc("go {\\field{\\*\\fldinst{HYPERLINK \"http://a.test/\"}}{\\fldrslt{\\ul here}}} now"),
                 "go here now"},
        // Bullets are kept apart from the text.
        TextCase{"bullet_text_not_in_body", Doc("\\pard{\\pntext\\f4\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}x\\par"),
                 "x"},
        // What is not RTF is plain text.
        TextCase{"plain_utf8", "caf\u00E9\r\nline2\nline3", "caf\u00E9\nline2\nline3"},
        TextCase{"plain_cp1252", "caf\xe9", "caf\u00E9"},
        TextCase{"leading_space_before_rtf", "  \r\n{\\rtf1 x}", "x"},
        TextCase{"text_after_document_ignored", "{\\rtf1 x}tail{y}", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected runs are pairs of text and look, written in the notation of Look().
struct LookCase {
  const char* name;
  std::string rtf;
  RunList runs;
};

class RtfLooks : public ::testing::TestWithParam<LookCase> {};

// Runs() joins nothing, so a case also fixes where the reader splits. Text whose look does not
// change has to arrive as one run: in the colours case \cf0 and the missing \cf9 both mean the
// automatic colour, and "an" is a single run.
TEST_P(RtfLooks, ReadsTheRuns) {
  const LookCase& c = GetParam();
  EXPECT_EQ(Runs(ReadRtf(c.rtf)), c.runs) << c.rtf;
}

// The lone ';' at the start is entry 0, the automatic colour. That makes \cf1 red, \cf2 blue and
// \highlight3 yellow.
const std::string kColours = "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}";

INSTANTIATE_TEST_SUITE_P(
    Rules, RtfLooks,
    ::testing::Values(
        LookCase{"bold_italic_underline_strike",
                 Doc("\\b b\\b0 \\i i\\i0 \\ul u\\ulnone \\strike s\\strike0 \\ul x\\ul0 y"),
                 {{"b", "b"}, {"i", "i"}, {"u", "u"}, {"s", "s"}, {"x", "u"}, {"y", ""}}},
        LookCase{"underline_kinds", Doc("\\uldb d\\uld o\\ulwave w\\ulw x\\ulnone n"),
                 {{"d", "ul=3"}, {"o", "ul=4"}, {"w", "ul=8"}, {"x", "ul=2"}, {"n", ""}}},
        LookCase{"groups_restore", Doc("a{\\b b{\\i c}d}e"),
                 {{"a", ""}, {"b", "b"}, {"c", "b i"}, {"d", "b"}, {"e", ""}}},
        LookCase{"plain_resets", Doc("\\b\\i\\fs40\\f1 x\\plain y"), {{"x", "b i fs=40 f=Times Cyr"}, {"y", ""}}},
        LookCase{"sizes", Doc("\\fs20 a\\fs0 b\\fs7 c"), {{"a", "fs=20"}, {"b", ""}, {"c", "fs=7"}}},
        LookCase{"fonts_by_number", Doc("\\f0 a\\f3 b\\f9 c"), {{"a", "f=Arial"}, {"b", "f=Greek Face"}, {"c", ""}}},
        LookCase{"colours", "{\\rtf1" + kColours + "\\cf1 r\\cf2 b\\cf0 a\\cf9 n\\highlight3 h\\highlight0 x\\cb1 c}",
                 {{"r", "cf=ff0000"}, {"b", "cf=0000ff"}, {"an", ""}, {"h", "bg=ffff00"}, {"x", ""},
                  {"c", "bg=ff0000"}}},
        LookCase{"super_sub", Doc("\\super a\\sub b\\nosupersub c"), {{"a", "sup"}, {"b", "sub"}, {"c", ""}}},
        LookCase{"caps_hidden", Doc("\\caps a\\caps0\\scaps b\\scaps0\\v c\\v0 d"),
                 {{"a", "caps"}, {"b", "scaps"}, {"c", "v"}, {"d", ""}}},
        LookCase{"hyperlink_field",
                 Doc("{\\field{\\*\\fldinst{HYPERLINK \"http://a.test/x?y=1\"}}{\\fldrslt{\\ul go}}}!"),
                 {{"go", "u link=http://a.test/x?y=1"}, {"!", ""}}},
        LookCase{"hyperlink_unquoted_and_anchor",
                 Doc("{\\field{\\*\\fldinst HYPERLINK http://a.test/}{\\fldrslt a}}"
                     "{\\field{\\*\\fldinst HYPERLINK \"doc.htm\" \\\\l \"part\" \\\\o \"tip\"}{\\fldrslt b}}"),
                 {{"a", "link=http://a.test/"}, {"b", "link=doc.htm#part"}}},
        LookCase{"hyperlink_escaped_quote",
                 Doc("{\\field{\\*\\fldinst HYPERLINK \"http://a.test/\\\\\"q\\\\\\\\\"}{\\fldrslt a}}"),
                 {{"a", "link=http://a.test/\"q\\"}}},
        LookCase{"field_other_kind_no_link", Doc("{\\field{\\*\\fldinst DATE}{\\fldrslt d}}"), {{"d", ""}}},
        LookCase{"link_ends_with_field", Doc("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt a}}b"),
                 {{"a", "link=u"}, {"b", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A paragraph takes the format in force when it ends, and that format carries over to the next one
// until \pard resets it.
TEST(RtfReader, ParagraphFormatsTakeTheLastValueBeforePar) {
  const Document doc = ReadRtf(
      Doc("\\pard\\qc c\\par \\qr r\\par\\pard\\qj\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1 j\\par"
          "\\pard\\tx720\\tx1440 t\\par\\pard l"));
  // Four \par words and the unfinished "l" make five paragraphs. The later checks index up to 4,
  // so a wrong count has to stop the test here.
  ASSERT_EQ(doc.paragraphs.size(), 5u);
  EXPECT_EQ(doc.paragraphs[0].format.align, Align::Center);
  EXPECT_EQ(doc.paragraphs[1].format.align, Align::Right);  // no \pard: the centre was replaced
  const auto& j = doc.paragraphs[2].format;
  EXPECT_EQ(j.align, Align::Justify);
  EXPECT_EQ(j.leftIndent, 720);
  EXPECT_EQ(j.rightIndent, 360);
  EXPECT_EQ(j.firstIndent, -360);
  EXPECT_EQ(j.spaceBefore, 120);
  EXPECT_EQ(j.spaceAfter, 240);
  EXPECT_EQ(j.lineSpacing, 360);
  // With \slmult1 the value counts in 240ths of a single line, so 360 is one and a half lines.
  // Without the flag the same 360 would be a distance in twips.
  EXPECT_TRUE(j.lineMultiple);
  const auto& t = doc.paragraphs[3].format;
  ASSERT_EQ(t.tabCount, 2);
  EXPECT_EQ(t.tabs[0], 720);
  EXPECT_EQ(t.tabs[1], 1440);
  // Justified text and indents came just before this paragraph; its \pard has to clear them.
  EXPECT_EQ(t.align, Align::Left);
  // The last paragraph has no \par and keeps what \pard gave it.
  EXPECT_EQ(doc.paragraphs[4].PlainText(), "l");
  // Compares the whole format with a default one, so a value left over from the tab paragraph,
  // including its tab stops, would show.
  EXPECT_EQ(doc.paragraphs[4].format, ui::rtf::ParagraphFormat{});
}

// The stops kept are the first ones. Of 40 stops at 100, 200 and so on, the last to fit is number
// 32, at index 31 and position 3200; the other eight are dropped and the text after them still
// reads as usual.
TEST(RtfReader, TabStopsStopAtTheirLimit) {
  std::string tabs;
  for (int i = 1; i <= 40; ++i) tabs += "\\tx" + std::to_string(i * 100);
  const Document doc = ReadRtf(Doc(tabs + " x\\par"));
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.paragraphs[0].format.tabCount, 32);
  EXPECT_EQ(doc.paragraphs[0].format.tabs[31], 3200);
}

// Two sources feed a list paragraph: the group with the ready-made label (\pntext or \listtext)
// gives `bullet`, and \pn gives the kind. Where there is no \pn, the kind is worked out from the
// label, so "2." means Decimal.
TEST(RtfReader, BulletsAndNumbersAreKeptWithTheirParagraph) {
  struct Case {
    std::string rtf;
    Numbering numbering;
    std::string bullet;
  };
  const Case cases[] = {
      // The system's rich edit control writes \pntext and \pn.
      {"\\pard{\\pntext\\f4\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf4\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360 item\\par",
       Numbering::Bullet, "\u00B7"},
      {"\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}item\\par", Numbering::Decimal, "1."},
      // \pn alone.
      {"\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}item\\par", Numbering::Bullet, ""},
      // Word processors with list tables write \listtext; the kind comes from its text.
      {"\\pard{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\ls1 item\\par", Numbering::Bullet, "\u2022"},
      {"\\pard{\\listtext\\pard\\plain  2.\\tab}\\ls2 item\\par", Numbering::Decimal, "2."},
  };
  for (const Case& c : cases) {
    // Each case ends in \par, so the added "after" is always the second paragraph, and \pard is
    // the only thing that separates it from the list.
    const Document doc = ReadRtf(Doc(c.rtf + "\\pard after\\par"));
    ASSERT_EQ(doc.paragraphs.size(), 2u) << c.rtf;
    EXPECT_EQ(doc.paragraphs[0].PlainText(), "item") << c.rtf;
    EXPECT_EQ(doc.paragraphs[0].format.numbering, c.numbering) << c.rtf;
    EXPECT_EQ(doc.paragraphs[0].bullet, c.bullet) << c.rtf;
    // \pard ends the list.
    EXPECT_EQ(doc.paragraphs[1].format.numbering, Numbering::None) << c.rtf;
    EXPECT_EQ(doc.paragraphs[1].bullet, "") << c.rtf;
  }
}

// The table mixes entry styles: \f0 and \f5 have groups of their own, \f1 stands directly in the
// table. Nested \falt and \panose groups must not leak into the name, and spaces around a name are
// trimmed. \deff1 comes before the table, so it can only be matched to a font once the entries are
// read.
TEST(RtfReader, FontTableGivesNamesCharsetsAndTheDefault) {
  const Document doc = ReadRtf(
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman\\fcharset0 Times{\\*\\falt Other};}"
      "\\f1\\fswiss\\fcharset204 Caf\\'e9 Sans;{\\f5\\fnil\\fcharset161{\\*\\panose 020b}  Spaced  ;}}"
      "x\\f5 y}");
  ASSERT_EQ(doc.fonts.size(), 3u);
  EXPECT_EQ(doc.fonts[0].name, "Times");
  EXPECT_EQ(doc.fonts[0].family, ui::rtf::FontFamily::Roman);
  // A font name is in its own code page.
  EXPECT_EQ(doc.fonts[1].name, "Caf\u0439 Sans");
  // Charset 204 is also why byte E9 in the name is U+0439 here, where code page 1252 would give
  // U+00E9.
  EXPECT_EQ(doc.fonts[1].charset, 204);
  EXPECT_EQ(doc.fonts[2].name, "Spaced");
  EXPECT_EQ(doc.fonts[2].charset, 161);
  EXPECT_EQ(doc.defaultFont, 1);
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const auto& runs = doc.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].format.font, -1);  // the default font
  EXPECT_EQ(doc.FaceOf(runs[0].format), "Caf\u0439 Sans");
  // Runs hold the place in doc.fonts, not the number in the file: \f5 is the third entry, so it
  // becomes index 2.
  EXPECT_EQ(runs[1].format.font, 2);
}

// Input built to hurt: every case must end, give sane text and read nothing past the end
// (the sanitizer build checks the reads).
TEST(RtfReader, HostileInputEndsWithWhatWasReadable) {
  struct Case {
    const char* name;
    std::string rtf;
    std::string text;
  };
  // Has 100000 nested groups, each turning bold on, with as many closing braces after the "x". The
  // "c" is then back in the outermost group, so losing count of the depth would drop it or end the
  // document early. A reader that used stack space per group would risk running out of it.
  std::string deep = "{\\rtf1 a";
  for (int i = 0; i < 100000; ++i) deep += "{\\b";
  deep += " x";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += "c}";
  // The same depth with no closing brace at all: the end of input has to finish the open groups
  // and keep the "z".
  std::string unclosed = "{\\rtf1 a";
  for (int i = 0; i < 100000; ++i) unclosed += "{";
  unclosed += "z";
  const Case cases[] = {
      {"deep_nesting", deep, "axc"},
      {"unclosed_groups", unclosed, "az"},
      {"too_many_closes", "{\\rtf1 a}}}}b", "a"},
      {"truncated_hex", "{\\rtf1 a\\'4", "a4"},
      {"truncated_hex_bad_digit", "{\\rtf1 a\\'4g b}", "a4g b"},
      {"truncated_backslash", "{\\rtf1 a\\", "a"},
      {"truncated_unicode", "{\\rtf1 a\\u", "a"},
      {"huge_bin", "{\\rtf1 a\\bin99999999999 xyz", "a"},
      {"negative_bin", "{\\rtf1 a\\bin-5 xyz}", "axyz"},
      {"huge_numbers", "{\\rtf1\\u99999999999 a\\fs-999999999999 b\\li99999999999 c}", "\uFFFDbc"},
      {"huge_skip_count", "{\\rtf1\\uc99999999999\\u233 abc}", "\u00E9"},
      {"long_word", "{\\rtf1 a\\" + std::string(5000, 'x') + "123 b}", "ab"},
      {"nul_bytes", std::string("{\\rtf1 a\0b}", 11), "ab"},
      {"field_without_result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}}y}", "y"},
      {"result_without_field", "{\\rtf1{\\fldrslt a}b}", "ab"},
      {"font_table_without_entries", "{\\rtf1{\\fonttbl Arial;}\\f0 a}", "a"},
      {"colour_index_out_of_range", "{\\rtf1{\\colortbl;}\\cf5\\highlight-1 a}", "a"},
      {"dbcs_lead_byte_at_end", "{\\rtf1\\ansicpg932 a\\'82}", "a\uFFFD"},
  };
  // Failures print the case's name and not its input, as the nested ones are hundreds of kilobytes
  // long.
  for (const Case& c : cases) {
    const Document doc = ReadRtf(c.rtf);
    EXPECT_EQ(doc.PlainText(), c.text) << c.name;
  }
}

// Font names, bullets and field instructions are kept to a length, in whole characters: the
// longest start that fits, however the characters came (by byte, by number or as text).
TEST(RtfReader, CappedTextsKeepWholeCharacters) {
  // Both strings spell 300 times U+00E9, once as bytes of the code page and once by number. Each
  // takes two bytes in UTF-8, so 600 bytes are offered, more than the limits allow.
  std::string hex, numbers;
  for (int i = 0; i < 300; ++i) {
    hex += "\\'e9";
    numbers += "\\u233?";
  }
  // The leading "x" shifts every two-byte character to an odd offset, so a cut at an even limit
  // would fall inside one.
  for (const std::string& name : {hex, numbers, "x" + hex}) {
    const Document doc = ReadRtf("{\\rtf1{\\fonttbl{\\f0 " + name + ";}}{\\pntext " + name + "\\tab}"
                                 "{\\field{\\*\\fldinst HYPERLINK \"" + name + "\"}{\\fldrslt a}}\\par}");
    ASSERT_EQ(doc.fonts.size(), 1u);
    const std::string& font = doc.fonts[0].name;
    EXPECT_TRUE(lvx::base::IsValidUtf8(font));
    // 128 characters fill exactly 256 bytes. With the "x" in front, 127 characters make 255 and
    // the next would not fit, so 255 is the shortest correct result.
    EXPECT_GE(font.size(), 255u);
    EXPECT_LE(font.size(), 256u);
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_TRUE(lvx::base::IsValidUtf8(doc.paragraphs[0].bullet));
    // The same sum for the shorter bullet limit: 1 + 31 * 2 = 63.
    EXPECT_GE(doc.paragraphs[0].bullet.size(), 63u);
    ASSERT_EQ(doc.links.size(), 1u);
    EXPECT_TRUE(lvx::base::IsValidUtf8(doc.links[0]));
    // What was kept reads back the same.
    const Document back = ReadRtf(ui::rtf::WriteRtf(doc));
    // A text that was cut once has to fit its limit when read again, or each round of saving would
    // shorten it further.
    EXPECT_EQ(back.fonts[0].name, font);
    EXPECT_EQ(back.paragraphs[0].bullet, doc.paragraphs[0].bullet);
    EXPECT_EQ(back.links, doc.links);
  }
}

TEST(RtfReader, ManyFieldsAndFontsStayLinear) {
  // A document of many font entries, colours and links: each one costs the same, however many
  // came before (no rescans); the sanitizer build would time out otherwise.
  std::string rtf = "{\\rtf1{\\fonttbl";
  // Number and place agree here, as every entry counts up from 0.
  for (int i = 0; i < 20000; ++i) rtf += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
  rtf += "}";
  rtf += "{\\colortbl ;";
  // Red runs from 0 to 255 and green counts the rounds, so all 20000 colours differ: i = 300 gives
  // red 44, green 1. Repeated colours would let the writer get by with a short table.
  for (int i = 0; i < 20000; ++i) rtf += "\\red" + std::to_string(i % 256) + "\\green" + std::to_string(i / 256) + ";";
  rtf += "}";
  // Colour i is entry i + 1, after the automatic entry 0. Every target is different too, so no
  // link can share an earlier one's index.
  for (int i = 0; i < 20000; ++i)
    rtf += "{\\field{\\*\\fldinst HYPERLINK \"u" + std::to_string(i) + "\"}{\\fldrslt\\cf" + std::to_string(i + 1) + " x}}";
  rtf += "}";
  const Document doc = ReadRtf(rtf);
  EXPECT_EQ(doc.fonts.size(), 20000u);
  EXPECT_EQ(doc.links.size(), 20000u);
  // The space before each "x" ends the \cf word and is not text.
  EXPECT_EQ(doc.PlainText(), std::string(20000, 'x'));
  // The writer's colour table and fields, for as many colours and links.
  const Document back = ReadRtf(ui::rtf::WriteRtf(doc));
  EXPECT_EQ(back.links, doc.links);
  // Every run has its own colour and link, so an index that is off by one anywhere in the written
  // table shows up here.
  EXPECT_EQ(Runs(back), Runs(doc));
}

// ---- RTF written by a word processor ----

std::string ReadFixture(const std::string& name) {
  // Binary mode keeps the bytes as they are, since line ends and \bin lengths count in bytes. A
  // file that can't be opened gives an empty string, not an error, so callers have to notice that
  // themselves.
  std::ifstream in(std::string(LVX_TEST_DATA_DIR) + "/rtf/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RtfReader, WordProcessorStylesDocument) {
  const std::string rtf = ReadFixture("styles.rtf");
  // Reports a missing fixture as such, ahead of the confusing text differences it would cause.
  ASSERT_FALSE(rtf.empty());
  const Document doc = ReadRtf(rtf);
  EXPECT_EQ(doc.PlainText(),
            "Plain bold italic under strike red marked big mono\nCentred caf\u00E9 \u20AC \U0001F600\nRight\n"
            "A link here end");
  // The first paragraph with its closing "\n" pair. Each run names its font because the file sets
  // one explicitly, even where it equals the default.
  const RunList first = {{"Plain ", "f=Liberation Serif"},
                         {"bold", "b f=Liberation Serif"},
                         {" ", "f=Liberation Serif"},
                         {"italic", "i f=Liberation Serif"},
                         {" ", "f=Liberation Serif"},
                         {"under", "u f=Liberation Serif"},
                         {" ", "f=Liberation Serif"},
                         {"strike", "s f=Liberation Serif"},
                         {" ", "f=Liberation Serif"},
                         {"red", "f=Liberation Serif cf=ff0000"},
                         {" ", "f=Liberation Serif"},
                         {"marked", "f=Liberation Serif bg=ffff00"},
                         {" ", "f=Liberation Serif"},
                         {"big", "fs=40 f=Liberation Serif"},
                         {" ", "f=Liberation Serif"},
                         {"mono", "f=Liberation Mono"},
                         {"\n", ""}};
  // Joined, because the word processor may split a run where nothing visible changes.
  const RunList runs = JoinedRuns(doc);
  // The next line builds a range of first.size() elements from `runs`, which must not reach past
  // its end.
  ASSERT_GE(runs.size(), first.size());
  EXPECT_EQ(RunList(runs.begin(), runs.begin() + static_cast<long>(first.size())), first);
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_EQ(doc.paragraphs[1].format.align, Align::Center);
  EXPECT_EQ(doc.paragraphs[2].format.align, Align::Right);
  EXPECT_EQ(doc.paragraphs[0].format.align, Align::Left);
  const auto& last = doc.paragraphs[3].runs;
  // These are the unjoined runs of "A link here end": the text before the link, the link and the
  // text after it.
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[1].text, "link here");
  // Underline and colour are the file's own formatting of the link; only link= comes from the
  // field.
  EXPECT_EQ(lvx::test::Look(doc, last[1].format), "u cf=000080 link=http://example.test/a?b=1");
  EXPECT_EQ(doc.FaceOf(last[0].format), "Liberation Serif");  // the default font (\deff3)
}

TEST(RtfReader, WordProcessorListsDocument) {
  const Document doc = ReadRtf(ReadFixture("lists.rtf"));
  EXPECT_EQ(doc.PlainText(),
            "Before\nFirst bullet\nSecond bullet\nOne\nTwo\nIndented\n\u041F\u0440\u0438\u0432\u0435\u0442 "
            "\u043C\u0438\u0440");
  // Guards the loop below, which indexes seven paragraphs and seven expected entries.
  ASSERT_EQ(doc.paragraphs.size(), 7u);
  // One entry per paragraph in document order. The numbered items carry their own labels, "1." and
  // "2.", as the label is read from the file for each paragraph.
  const struct {
    Numbering numbering;
    const char* bullet;
  } expected[] = {{Numbering::None, ""},      {Numbering::Bullet, "\u2022"}, {Numbering::Bullet, "\u2022"},
                  {Numbering::Decimal, "1."}, {Numbering::Decimal, "2."},   {Numbering::None, ""},
                  {Numbering::None, ""}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(doc.paragraphs[i].format.numbering, expected[i].numbering) << i;
    EXPECT_EQ(doc.paragraphs[i].bullet, expected[i].bullet) << i;
  }
  EXPECT_EQ(doc.paragraphs[1].format.leftIndent, 709);
  // Negative, so the label hangs: the first line starts at 709 - 283 = 426, the following ones at
  // 709.
  EXPECT_EQ(doc.paragraphs[1].format.firstIndent, -283);
  // An indent alone does not make a list item; this paragraph's numbering is None above.
  EXPECT_EQ(doc.paragraphs[5].format.leftIndent, 1440);
}

}  // namespace
