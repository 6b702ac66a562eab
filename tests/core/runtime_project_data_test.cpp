/*
 * Checks ReadProjectData on complete streams: a settings head made by the serializer itself,
 * followed by a hand-built body of pages, dialogs and a reserved int. Read joins the two parts,
 * and through HeadBytes it also registers the classes the body's tags need. The tests cover a good
 * project, page counts out of range or without enough data, an unknown class, and lack of memory.
 */
#include <gtest/gtest.h>

#include "core/project/ProjectData.h"
#include "core/project/SerialClasses.h"
#include "tests/support/ByteBuilder.h"

using lvx::test::ByteBuilder;

namespace {

// Items 1-11 as the settings records store them (their layout has tests of its own).
std::vector<std::uint8_t> HeadBytes() {
  RegisterSerialClasses();
  CProjectStreamHeader header;
  // Set to a value that can be recognised, so a test can see that the head was really read before
  // the body.
  header.m_startupScript = "x = 1";
  CLumivexProjectInfo info;
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  SerializeProjectHead(ar, header, info);
  return file.GetData();
}

// A page record with no events and no objects.
void EmptyPage(ByteBuilder& b, std::string_view name) {
  // The last two 16-bit zeros, on the next line, are the event count and the object count.
  b.I32(1).Str(name).I32(0).I32(0).Str("").U32(0xFF0000).U32(0xFFFFFF).U8(0);
  b.Str("").Str("").Str("").Str("").U16(0).U16(0);
}

void DialogTail(ByteBuilder& b) {
  b.I32(1).I32(300).I32(200).Str("T").I32(1).I32(1).I32(0).Str("").I32(0).I32(0).I32(300).I32(200).Str("").I32(1);
}

bool Read(const ByteBuilder& body, CProjectData& project, std::string* error) {
  ByteBuilder all;
  all.Raw(HeadBytes()).Raw(body.Bytes());
  return ReadProjectData(all.Bytes().data(), all.Size(), project, error);
}

TEST(ProjectData, ReadsPagesDialogsAndTheReservedInt) {
  ByteBuilder b;
  b.I32(2);
  EmptyPage(b, "Page1");
  EmptyPage(b, "Page2");
  b.U16(1).NewClass("CLumivexMenuDialog");
  EmptyPage(b, "Dlg2");
  DialogTail(b);
  // The reserved int is kept, not skipped, so a value other than zero must come back in
  // m_reserved.
  b.I32(77);
  CProjectData project;
  std::string error;
  ASSERT_TRUE(Read(b, project, &error)) << "error: " << error;
  EXPECT_EQ(project.m_header.m_startupScript, "x = 1");
  ASSERT_EQ(project.m_pages.size(), 2u);
  EXPECT_EQ(project.m_pages[1]->m_name, "Page2");
  ASSERT_EQ(project.m_dialogs.size(), 1u);
  EXPECT_EQ(project.m_dialogs[0]->m_name, "Dlg2");
  EXPECT_EQ(project.m_dialogs[0]->GetStyle(), 1);
  EXPECT_EQ(project.m_reserved, 77);
}

TEST(ProjectData, PageCountLimitsAndDamage) {
  struct Case {
    std::int32_t count;
    bool ok;
    // Three pages are within the range, but just one follows, so that read fails for want of data
    // and not because of the limit.
    const char* errorPart;
  } cases[] = {{0, true, ""}, {-1, false, "page count"}, {2501, false, "page count"}, {3, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ByteBuilder b;
    b.I32(c.count);
    if (c.count == 3) EmptyPage(b, "only one of three");
    b.U16(0).I32(0);
    CProjectData project;
    std::string error;
    EXPECT_EQ(Read(b, project, &error), c.ok);
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    if (!c.ok) {
      EXPECT_TRUE(project.m_pages.empty());
    }
  }
}

TEST(ProjectData, UnknownObjectClassNamesTheClass) {
  ByteBuilder b;
  b.I32(1);
  b.I32(1).Str("P").I32(0).I32(0).Str("").U32(0).U32(0).U8(0).Str("").Str("").Str("").Str("");
  b.U16(0).U16(1).NewClass("CLumivexHologramObject").I32(1);
  CProjectData project;
  std::string error;
  EXPECT_FALSE(Read(b, project, &error));
  EXPECT_NE(error.find("CLumivexHologramObject"), std::string::npos) << error;
}

}  // namespace

// Running out of memory anywhere in the read is a failed read, never an abort; a page count the
// bytes left cannot hold is refused before any page is made.
TEST(ProjectData, OutOfMemoryAndLyingCountsFailTheRead) {
  std::string error;
  EXPECT_FALSE(ReadArchiveBytes(
      nullptr, 0, [](CArchive&) { throw std::bad_alloc(); }, &error));
  EXPECT_EQ(error, "Not enough memory.");
  // Cleared so that the second check cannot pass on the text left by the first.
  error.clear();
  // This reserve exceeds the vector's maximum size and throws std::length_error, not
  // std::bad_alloc, yet it must give the same message.
  EXPECT_FALSE(ReadArchiveBytes(
      nullptr, 0, [](CArchive&) { std::vector<int>().reserve(std::size_t(-1)); }, &error));
  EXPECT_EQ(error, "Not enough memory.");

  ByteBuilder b;
  // 2500 is the largest count within the range, but six bytes follow it, so the refusal comes from
  // comparing the count with the bytes left.
  b.I32(2500).U16(0).I32(0);
  CProjectData project;
  EXPECT_FALSE(Read(b, project, &error));
  EXPECT_NE(error.find("larger than the archive can hold"), std::string::npos) << error;
}
