// The font records against bytes assembled from their layouts, and the face-name rules of the
// project fonts.

#include <gtest/gtest.h>

#include "classlib/foundation/fonts/FontManager.h"
#include "classlib/foundation/fonts/KTFont.h"
#include "classlib/foundation/fonts/KTTTFInfo.h"
#include "tests/support/ByteBuilder.h"

namespace {

using lvx::test::ByteBuilder;

// Checks how font records are read and written by building the expected bytes by hand and
// comparing them with what the classes consume and produce. Store and LoadInto wrap an object's
// Serialize in an archive over memory, and several tests use them for a round trip. Lists name the
// class of their elements, so RegisterFontClasses has to run before any list is read. The
// remaining tests cover height conversion and the renaming of duplicate faces.
void RegisterFontClasses() {
  for (const CRuntimeClass* c : {RUNTIME_CLASS(CKTFont), RUNTIME_CLASS(CKTTTFInfo), RUNTIME_CLASS(CFontManager),
                                 RUNTIME_CLASS(CFontManagerInfo)})
    CRuntimeClass::Register(c);
}

template <typename T>
std::vector<std::uint8_t> Store(T& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
  }
  return file.Detach();
}

template <typename T>
void LoadInto(T& object, const std::vector<std::uint8_t>& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
  // Bytes left over mean that the reader and the layout disagree, even if every field looks right.
  // An exception from Serialize leaves before this check and reaches the caller.
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

TEST(FontRecords, KTFontRecordLayout) {
  // The order is a leading 1, height, weight, italic, underline, strikeout, charset, face and
  // antialias. Italic and strikeout are 1 with underline 0 between them, so reading underline in
  // the place of either neighbour shows up.
  const auto bytes = ByteBuilder()
                         .I32(1)
                         .I32(-21)
                         .I32(700)
                         .U8(1)
                         .U8(0)
                         .U8(1)
                         .U8(2)
                         .Str("Times New Roman")
                         .I32(0)
                         .Bytes();
  CKTFont font;
  // Set before loading, to show that reading a record doesn't reset it.
  font.m_escapement = 450;
  LoadInto(font, bytes);
  EXPECT_EQ(font.m_height, -21);
  EXPECT_EQ(font.m_weight, 700);
  EXPECT_EQ(font.m_italic, 1);
  EXPECT_EQ(font.m_underline, 0);
  EXPECT_EQ(font.m_strikeout, 1);
  EXPECT_EQ(font.m_charset, 2);
  EXPECT_EQ(font.m_face, "Times New Roman");
  EXPECT_EQ(font.m_antialias, 0);
  EXPECT_EQ(font.m_escapement, 450);  // not stored: the owner's value stays
  EXPECT_EQ(Store(font), bytes);

  CKTFont defaults;
  EXPECT_EQ(Store(defaults),
            ByteBuilder().I32(1).I32(-16).I32(400).U8(0).U8(0).U8(0).U8(0).Str("Arial").I32(1).Bytes());
  CKTFont copy(font);
  // Assigned to itself, through a second name so that the compiler does not take it for a slip.
  const CKTFont& same = copy;
  copy = same;
  // Copying carries the escapement along although the stored record leaves it out, so comparing
  // bytes alone would miss its loss.
  EXPECT_EQ(copy.m_escapement, 450);
  EXPECT_EQ(Store(copy), bytes);

  // A record cut short ends the read with the archive's exception.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
  // Three bytes are missing, so the read runs out inside the last 4-byte integer.
  CKTFont broken;
  EXPECT_THROW(LoadInto(broken, cut), CArchiveException);
}

TEST(FontRecords, HeightPointConversionsAt96Dpi) {
  struct {
    int points, height;
  } cases[] = {{12, -16}, {9, -12}, {10, -13}, {8, -11}, {72, -96}, {0, 0}, {-12, 16}};
  // The height is points x 96 / 72, rounded, with the sign turned: 10 points give 13.33 and so
  // -13, and 8 give 10.67 and so -11.
  for (const auto& c : cases) EXPECT_EQ(PointsToFontHeight(c.points), c.height) << c.points;
  EXPECT_EQ(FontHeightToPoints(-16), 12);
  EXPECT_EQ(FontHeightToPoints(-13), 10);  // 9.75 rounds to 10
  EXPECT_EQ(FontHeightToPoints(16), -12);
}

TEST(FontRecords, ProjectFontListFromFontsDat) {
  RegisterFontClasses();
  const std::vector<std::uint8_t> font1 = {0x00, 0x01, 0x00, 0x00, 0xAB};
  const auto bytes = ByteBuilder()
                         .U16(2)  // list count
                         .NewClass("CKTTTFInfo")
                         .I32(7)
                         .U8(9)
                         .U8(0)
                         .Str("Foo Sans")
                         .U16(5)
                         .Raw(font1)
                         .U16(0x8001)  // the class met before
                         .I32(0)
                         .U8(0)
                         .U8(238)
                         .Str("Bar")
                         .U16(0)
                         .Bytes();
  CKTTTFManager manager;
  manager.LoadFontBytes(bytes);
  ASSERT_EQ(manager.GetFonts().size(), 2u);
  const CKTTTFInfo& a = *manager.GetFonts()[0];
  EXPECT_EQ(a.m_reserved1, 7);
  EXPECT_EQ(a.m_reserved2, 9);
  EXPECT_EQ(a.m_face, "Foo Sans");
  EXPECT_EQ(a.m_bytes, font1);
  // Loading alone installs nothing; -1 marks a font without an installed id.
  EXPECT_EQ(a.m_installedId, -1);
  EXPECT_EQ(manager.GetFonts()[1]->m_charset, 238);
  EXPECT_TRUE(manager.GetFonts()[1]->m_bytes.empty());

  // A byte count beyond the data, and a list of the wrong class, end the read.
  auto overlong = ByteBuilder().U16(1).NewClass("CKTTTFInfo").I32(0).U8(0).U8(0).Str("X").U16(500).U8(1).Bytes();
  // The count promises 500 bytes and only one follows.
  EXPECT_THROW(manager.LoadFontBytes(overlong), CArchiveException);
  auto wrongClass = ByteBuilder().U16(1).NewClass("CFontManagerInfo").Str("a").Str("b").Str("c").Bytes();
  // CFontManagerInfo is registered, so the name is known and the read must fail because the class
  // is wrong for this list.
  EXPECT_THROW(manager.LoadFontBytes(wrongClass), CArchiveException);
}

TEST(FontRecords, LegacyFontManagerReads) {
  RegisterFontClasses();
  const auto bytes = ByteBuilder()
                         .U16(2)
                         .NewClass("CFontManagerInfo")
                         .Str("Arial")
                         .Str("arial.ttf")
                         .Str("x")
                         .U16(0x8001)
                         .Str("")
                         .Str("b")
                         .Str("c")
                         .Bytes();
  CFontManager manager;
  LoadInto(manager, bytes);
  ASSERT_EQ(manager.m_fonts.size(), 2u);
  EXPECT_EQ(manager.m_fonts[0]->m_value2, "arial.ttf");
  EXPECT_EQ(manager.m_fonts[1]->m_value3, "c");
  // Equal bytes also show that the second element is written with the short class reference and
  // not with the full name again.
  EXPECT_EQ(Store(manager), bytes);
}

TEST(FontRecords, FaceNamesAreMadeUniqueWithoutRegardToCase) {
  CKTTTFManager manager;
  auto one = [](const char* face) {
    return ByteBuilder().I32(0).U8(0).U8(0).Str(face).U16(0).Bytes();
  };
  ByteBuilder list;
  list.U16(5).NewClass("CKTTTFInfo").Raw(one("Foo"));
  // Only the first element spells out the class name; the others refer back to it.
  for (const char* face : {"FOO", "foo", "Bar", "foo_1"}) list.U16(0x8001).Raw(one(face));
  RegisterFontClasses();
  manager.LoadFontBytes(list.Bytes());
  manager.MakeFaceNamesUnique();
  std::vector<std::string> faces;
  for (const auto& f : manager.GetFonts()) faces.push_back(f->m_face);
  // Earlier names win and case is ignored. FOO clashes with Foo and becomes FOO_1. Then foo finds
  // _1 taken and gets _2, and the stored foo_1 clashes with FOO_1 and becomes foo_1_1.
  EXPECT_EQ(faces, (std::vector<std::string>{"Foo", "FOO_1", "foo_2", "Bar", "foo_1_1"}));
  // Ignoring case has to work beyond ASCII as well: Ä and ä match.
  EXPECT_TRUE(CKTTTFManager::StringListContainsNoCase({"a", "ÄBC"}, "äbc"));
  EXPECT_FALSE(CKTTTFManager::StringListContainsNoCase({"a"}, "b"));
}

}  // namespace
