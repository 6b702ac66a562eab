// Button files (".btn" zips with "_manifest.xml" and six state pictures), written by the tests
// with the zip layer: settings, shared and scaled pictures, Targa entries, and every broken form
// with its error text.

#include <gtest/gtest.h>

#include <fstream>

#include "objects/windowless/KTButton.h"
#include "platform/zip/zip_write.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"

namespace lvx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A state element; an empty image leaves out the "Image" child.
std::string State(const char* name, const std::string& image, const std::string& extra = "") {
  // The extra markup goes after the image, inside the same state element, and is inserted as
  // given.
  std::string s = std::string("<") + name + ">";
  if (!image.empty()) s += "<Image>" + image + "</Image>";
  return s + extra + "</" + name + ">";
}
// An empty argument leaves that state out. The parts are joined in argument order without a look
// at their names, so a test can also pass them in another order.
std::string Group(const char* name, const std::string& normal, const std::string& highlight,
                  const std::string& disabled) {
  return std::string("<") + name + ">" + normal + highlight + disabled + "</" + name + ">";
}
std::string AllStates(const char* name, const std::string& image) {
  return Group(name, State("Normal", image), State("Highlight", image), State("Disabled", image));
}

// Each test gets its own fixture and with it its own temporary directory, so files of the same
// name in different tests do not meet.
class ButtonFile : public ::testing::Test {
 protected:
  // Writes a button file of the given entries and returns its path.
  std::string Write(const std::vector<lvx::zip::NewEntry>& entries, const char* name = "b.btn") {
    const std::string path = dir.Make(name);
    std::string error;
    // A non-fatal check is required here, because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(lvx::zip::WriteArchive(path, entries, "", &error)) << error;
    return path;
  }
  std::string WriteManifest(const std::string& manifest, const std::vector<lvx::zip::NewEntry>& pictures = {}) {
    std::vector<lvx::zip::NewEntry> entries = {{"_manifest.xml", Text(manifest), false}};
    for (const auto& p : pictures) entries.push_back(p);
    return Write(entries);
  }
  Bytes Png(int w, int h, std::uint32_t argb) {
    // Every pixel has the same colour. The width is widened before the multiplication, so the
    // pixel count is computed as std::size_t.
    return lvx::image::testing::MakePngArgb(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
  }
  TempDir dir;
};

TEST_F(ButtonFile, ReadsTheSettingsInAnyOrder) {
  // Down comes before Up in the manifest, and Up lists its states backwards. States must therefore
  // be matched by element name: indexes 0 to 2 are Up normal, highlight and disabled, and 3 to 5
  // are the same for Down.
  const std::string down = Group("Down", State("Normal", "d.png", "<DeltaY>2</DeltaY>"),
                                 State("Highlight", "d.png", "<DeltaY>-3</DeltaY>"), State("Disabled", "d.png"));
  const std::string up =
      Group("Up", State("Disabled", "u.png"), State("Highlight", "u.png", "<FontColor>00FF80</FontColor>"),
            State("Normal", "u.png", "<FontColor>FF0000</FontColor><DeltaX>7</DeltaX>"));
  const std::string manifest = "<?xml version=\"1.0\"?><KT_Button><Version>3</Version>" + down + up +
                               "<Caption><CenterY>40</CenterY><Font><Size>9</Size><Face>Tahoma</Face></Font>"
                               "<Text>Go</Text></Caption><HitThreshold>-1</HitThreshold><Type>2abc</Type>"
                               "<Info><Author>Me</Author><Name>Blue</Name></Info></KT_Button>";
  const std::string path =
      WriteManifest(manifest, {{"u.png", Png(4, 2, 0xFF102030), false}, {"d.png", Png(4, 2, 0xFF405060), false}});
  CKTButton b;
  ASSERT_TRUE(b.LoadFile(path)) << b.GetError();
  EXPECT_EQ(b.GetError(), "");
  // The manifest says "2abc"; reading stops at the first character that is not a digit.
  EXPECT_EQ(b.m_type, 2);
  EXPECT_EQ(b.m_infoName, "Blue");
  EXPECT_EQ(b.m_infoAuthor, "Me");
  EXPECT_EQ(b.m_hitThreshold, -1);
  EXPECT_EQ(b.m_captionText, "Go");
  EXPECT_EQ(b.m_fontFace, "Tahoma");
  EXPECT_EQ(b.m_fontSize, 9);
  // The caption has no CenterX, so 50 is the default.
  EXPECT_EQ(b.m_centerX, 50);
  EXPECT_EQ(b.m_centerY, 40);
  // FF0000 (red) is kept with red in the low byte.
  EXPECT_EQ(b.m_states[0].m_fontColor, 0x0000FFu);
  // The text 00FF80 has green FF and blue 80; with red in the low byte, that becomes 0x80FF00.
  EXPECT_EQ(b.m_states[1].m_fontColor, 0x80FF00u);
  // The disabled state names no colour and falls back to white.
  EXPECT_EQ(b.m_states[2].m_fontColor, 0xFFFFFFu);
  EXPECT_EQ(b.m_states[0].m_deltaX, 7);
  EXPECT_EQ(b.m_states[3].m_deltaY, 2);
  EXPECT_EQ(b.m_states[4].m_deltaY, -3);
  // Six states name only two files, and a file is kept once however many states use it.
  EXPECT_EQ(b.GetImageCount(), 2u);
  ASSERT_NE(b.GetStateImage(0, -1, -1), nullptr);
  EXPECT_EQ(b.GetStateImage(0, -1, -1), b.GetStateImage(2, -1, -1));
  EXPECT_NE(b.GetStateImage(0, -1, -1), b.GetStateImage(3, -1, -1));
}

TEST_F(ButtonFile, SixStatesOfOnePictureShareIt) {
  // The manifest spells the name in two ways and the archive in a third, so pictures are looked up
  // and shared without regard to letter case.
  const std::string manifest = "<KT_Button>" + AllStates("Up", "all.png") + AllStates("Down", "ALL.PNG") + "</KT_Button>";
  CKTButton b;
  ASSERT_TRUE(b.LoadFile(WriteManifest(manifest, {{"All.png", Png(3, 3, 0xFFFFFFFF), false}})));
  EXPECT_EQ(b.GetImageCount(), 1u);
  for (int s = 1; s < 6; ++s) EXPECT_EQ(b.GetStateImage(s, -1, -1), b.GetStateImage(0, -1, -1));
  // No HitThreshold is given, which leaves the default of 200.
  EXPECT_EQ(b.m_hitThreshold, 200);
}

TEST_F(ButtonFile, ScaledCopiesAreMadeOncePerSize) {
  const std::string manifest = "<KT_Button>" + AllStates("Up", "a.png") + AllStates("Down", "a.png") + "</KT_Button>";
  CKTButton b;
  ASSERT_TRUE(b.LoadFile(WriteManifest(manifest, {{"a.png", Png(4, 2, 0x80FF0000), false}})));
  CISImageEx* stored = b.GetStateImage(1, -1, -1);
  EXPECT_EQ(b.GetStateImage(1, 4, 2), stored);  // already that size
  // The requested size is taken literally: a 4 x 2 picture becomes 8 x 6, although that changes
  // its proportions.
  CISImageEx* scaled = b.GetStateImage(1, 8, 6);
  ASSERT_NE(scaled, nullptr);
  EXPECT_NE(scaled, stored);
  EXPECT_EQ(scaled->GetWidth(), 8);
  EXPECT_EQ(scaled->GetHeight(), 6);
  // The picture object could be the same and still have been filled again. Comparing the pixel
  // buffer as well shows that the second request did no new scaling.
  const std::uint8_t* firstBits = scaled->GetBits();
  EXPECT_EQ(b.GetStateImage(1, 8, 6), scaled);
  EXPECT_EQ(scaled->GetBits(), firstBits);  // not rebuilt
  // -1 for either size gives the stored picture even with a scaled copy there.
  EXPECT_EQ(b.GetStateImage(1, -1, 6), stored);
  EXPECT_EQ(b.GetStateImage(1, 8, -1), stored);
  // Valid states run from 0 to 5, so 6 is the first index out of range and gives null.
  EXPECT_EQ(b.GetStateImage(6, 8, 6), nullptr);
}

TEST_F(ButtonFile, TargaByExtensionAndOtherPicturesByContent) {
  // Targa data does not begin with a signature, so the extension has to decide, in either letter
  // case. The other two pictures carry misleading extensions on purpose: the .png holds a BMP and
  // the .bmp holds a PNG.
  const std::string manifest = "<KT_Button>" +
                               Group("Up", State("Normal", "n.TGA"), State("Highlight", "h.png"),
                                     State("Disabled", "d.bmp")) +
                               AllStates("Down", "h.png") + "</KT_Button>";
  const std::string path = WriteManifest(manifest, {{"n.TGA", lvx::image::testing::MakeTga(3, 2, 2, false), false},
                                                    // a picture named .png that holds a BMP is detected
                                                    {"h.png", lvx::image::testing::MakeBmp(2, 2, 24), false},
                                                    {"d.bmp", Png(2, 2, 0xFF000000), false}});
  CKTButton b;
  ASSERT_TRUE(b.LoadFile(path));
  for (int s = 0; s < 6; ++s) EXPECT_NE(b.GetStateImage(s, -1, -1), nullptr) << s;
  // Only the Targa picture is 3 wide, so this also proves that state 0 did not get one of its
  // neighbours.
  EXPECT_EQ(b.GetStateImage(0, -1, -1)->GetWidth(), 3);
  EXPECT_EQ(b.GetError(), "");
}

TEST_F(ButtonFile, MissingPicturesStillLoad) {
  const std::string manifest = "<KT_Button>" + AllStates("Up", "a.png") +
                               Group("Down", State("Normal", "a.png"), State("Highlight", "gone1.png"),
                                     State("Disabled", "gone2.png")) +
                               "</KT_Button>";
  CKTButton b;
  // A picture that is absent from the archive does not fail the load, so a true result can come
  // with an error text. The message for gone1.png is overwritten by the one for gone2.png.
  EXPECT_TRUE(b.LoadFile(WriteManifest(manifest, {{"a.png", Png(2, 2, 0xFFFFFFFF), false}})));
  // Only the last message remains.
  EXPECT_EQ(b.GetError(), "Could not load Down > Disabled image: \"gone2.png\".");
  EXPECT_EQ(b.GetStateImage(4, -1, -1), nullptr);
  // Asking for a scaled copy of a missing picture gives null as well, so callers have to check the
  // result at every size.
  EXPECT_EQ(b.GetStateImage(5, 10, 10), nullptr);
  EXPECT_NE(b.GetStateImage(3, -1, -1), nullptr);
}

// Each row breaks one part of the manifest and expects the load to fail. Some rows name a picture
// "a" that the archive does not contain; the missing tag is still what gets reported.
TEST_F(ButtonFile, EachBrokenFormFailsWithItsText) {
  const std::string goodUp = AllStates("Up", "a.png");
  const std::string goodDown = AllStates("Down", "a.png");
  struct Case {
    const char* what;
    std::string manifest;
    std::string error;
  } cases[] = {
      {"not XML", "<KT_Button><Up></KT_Button", "Could not set XML data."},
      {"empty manifest", "", "Could not set XML data."},
      {"other root", "<Button>" + goodUp + goodDown + "</Button>", "Failed to find \"KT_Button\" XML tag."},
      {"no Up", "<KT_Button>" + goodDown + "</KT_Button>", "Failed to find \"Up\" XML tag."},
      {"no Up\\Normal", "<KT_Button>" + Group("Up", "", State("Highlight", "a"), State("Disabled", "a")) + goodDown + "</KT_Button>",
       "Failed to find \"Up\\Normal\" XML tag."},
      // Down is not looked at once Up had a miss.
      {"no Up\\Highlight", "<KT_Button>" + Group("Up", State("Normal", "a"), "", State("Disabled", "a")) + "</KT_Button>",
       "Failed to find \"Up\\Highlight\" XML tag."},
      {"no Up\\Disabled", "<KT_Button>" + Group("Up", State("Normal", "a"), State("Highlight", "a"), "") + "</KT_Button>",
       "Failed to find \"Up\\Disabled\" XML tag."},
      {"no Up\\Normal\\Image",
       "<KT_Button>" + Group("Up", State("Normal", ""), State("Highlight", "a"), State("Disabled", "a")) + goodDown + "</KT_Button>",
       "Failed to find \"Up\\Normal\\Image\" XML tag."},
      {"no Up\\Highlight\\Image",
       "<KT_Button>" + Group("Up", State("Normal", "a"), State("Highlight", ""), State("Disabled", "a")) + "</KT_Button>",
       "Failed to find \"Up\\Highlight\\Image\" XML tag."},
      // Every miss overwrites the text: the last one stays.
      {"two misses in Up",
       "<KT_Button>" + Group("Up", "", State("Highlight", "a"), State("Disabled", "")) + "</KT_Button>",
       "Failed to find \"Up\\Disabled\\Image\" XML tag."},
      {"no Down", "<KT_Button>" + goodUp + "</KT_Button>", "Failed to find \"Down\" XML tag."},
      {"no Down\\Normal", "<KT_Button>" + goodUp + Group("Down", "", State("Highlight", "a"), State("Disabled", "a")) + "</KT_Button>",
       "Failed to find \"Down\\Normal\" XML tag."},
      {"no Down\\Highlight", "<KT_Button>" + goodUp + Group("Down", State("Normal", "a"), "", State("Disabled", "a")) + "</KT_Button>",
       "Failed to find \"Down\\Highlight\" XML tag."},
      {"no Down\\Disabled", "<KT_Button>" + goodUp + Group("Down", State("Normal", "a"), State("Highlight", "a"), "") + "</KT_Button>",
       "Failed to find \"Down\\Disabled\" XML tag."},
      {"no Down\\Normal\\Image",
       "<KT_Button>" + goodUp + Group("Down", State("Normal", ""), State("Highlight", "a"), State("Disabled", "a")) + "</KT_Button>",
       "Failed to find \"Down\\Normal\\Image\" XML tag."},
      {"no Down\\Highlight\\Image",
       "<KT_Button>" + goodUp + Group("Down", State("Normal", "a"), State("Highlight", ""), State("Disabled", "a")) + "</KT_Button>",
       "Failed to find \"Down\\Highlight\\Image\" XML tag."},
      {"no Down\\Disabled\\Image",
       "<KT_Button>" + goodUp + Group("Down", State("Normal", "a"), State("Highlight", "a"), State("Disabled", "")) + "</KT_Button>",
       "Failed to find \"Down\\Disabled\\Image\" XML tag."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new button per row, so neither pictures nor error text can come from the row before.
    CKTButton b;
    EXPECT_FALSE(b.LoadFile(WriteManifest(c.manifest, {{"a.png", Png(2, 2, 0xFFFFFFFF), false}})));
    EXPECT_EQ(b.GetError(), c.error);
    // A failed load leaves no picture behind, even in the rows where Up is complete and only Down
    // is broken.
    EXPECT_EQ(b.GetStateImage(0, -1, -1), nullptr);
  }
}

TEST_F(ButtonFile, FilesThatAreNotButtonFiles) {
  // One button goes through all the failures, which also shows that each load replaces the
  // previous error text.
  CKTButton b;
  const std::string missing = dir.Path() + "/none.btn";
  EXPECT_FALSE(b.LoadFile(missing));
  EXPECT_EQ(b.GetError(), "The file \"" + missing + "\" does not exist.");
  EXPECT_FALSE(b.LoadFile(""));
  EXPECT_EQ(b.GetError(), "The file \"\" does not exist.");
  // No manifest entry: the empty text does not parse.
  EXPECT_FALSE(b.LoadFile(Write({{"a.png", Png(2, 2, 0xFFFFFFFF), false}})));
  EXPECT_EQ(b.GetError(), "Could not set XML data.");
  // Not a zip at all: false without a message.
  const std::string junk = dir.Make("junk.btn");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // LoadFile opens the file.
  std::ofstream(junk) << "this is no archive";
  EXPECT_FALSE(b.LoadFile(junk));
  // The previous load left an XML message, so the empty text here means that it was cleared.
  EXPECT_EQ(b.GetError(), "");
  // A manifest cut at its first zero byte.
  std::string manifest = "<KT_Button>" + AllStates("Up", "a.png") + AllStates("Down", "a.png") + "</KT_Button>";
  // The zero byte is built with a count, because appending the literal "\0" would add nothing. The
  // broken tag after it would spoil the XML if it were read.
  manifest += std::string(1, '\0') + "<garbage";
  EXPECT_TRUE(b.LoadFile(WriteManifest(manifest, {{"a.png", Png(2, 2, 0xFFFFFFFF), false}})));
}

TEST(ButtonManifestNumbers, LeadingDigitsAndColours) {
  const std::pair<const char*, int> ints[] = {{"200", 200}, {"-1", -1}, {" 12px", 12}, {"abc", 0}, {"", 0},
                                              {"+7", 7},    {"99999999999", 2147483647}};
  // Leading blanks and a sign are accepted and reading stops at the first other character: " 12px"
  // gives 12. Text without digits gives 0, and a number too large for an int stops at 2147483647.
  for (const auto& [text, value] : ints) EXPECT_EQ(ReadManifestInt(text), value) << text;
  EXPECT_EQ(ReadManifestColor("FF0000"), 0x0000FFu);
  EXPECT_EQ(ReadManifestColor("00ff00"), 0x00FF00u);
  EXPECT_EQ(ReadManifestColor("0000FF"), 0xFF0000u);
  // Text without hex digits gives 0, which is black, and not the white used when the colour
  // element is absent.
  EXPECT_EQ(ReadManifestColor("zz"), 0u);
}

}  // namespace
}  // namespace lvx::test
