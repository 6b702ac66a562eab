// Metafiles assembled record by record render at their own size with their shapes in place.

#include <gtest/gtest.h>

#include <array>

#include "platform/image/decode.h"
#include "platform/image/metafile.h"
#include "tests/support/ByteBuilder.h"

namespace lvx::image {
namespace {

using lvx::test::ByteBuilder;

// An enhanced metafile of 100 x 50 pixels: a header, a solid red brush, a rectangle
// (10, 10)-(60, 40) and the end record.
std::vector<std::uint8_t> MakeEmf() {
  ByteBuilder records;
  records.U32(39).U32(24).U32(1).U32(0).U32(0x000000FF).U32(0);  // CREATEBRUSHINDIRECT, red
  records.U32(37).U32(12).U32(1);                                 // SELECTOBJECT
  records.U32(43).U32(24).I32(10).I32(10).I32(60).I32(40);        // RECTANGLE
  records.U32(14).U32(20).U32(0).U32(16).U32(20);                 // EOF
  const std::uint32_t headerSize = 88;
  ByteBuilder b;
  b.U32(1).U32(headerSize);
  b.I32(0).I32(0).I32(99).I32(49);        // bounds, device units
  b.I32(0).I32(0).I32(2645).I32(1322);    // frame, 0.01 mm (96 pixels per inch)
  b.U32(0x464D4520).U32(0x10000);         // " EMF", version
  b.U32(headerSize + static_cast<std::uint32_t>(records.Size())).U32(5);  // bytes, records
  b.U16(2).U16(0).U32(0).U32(0).U32(0);   // handles, reserved, description, palette
  b.I32(1920).I32(1080).I32(508).I32(286);  // reference device: pixels and millimetres
  b.Raw(records.Bytes());
  return b.Bytes();
}

// A placeable Windows metafile of 100 x 50 units at 96 per inch: a white background over the
// whole extent (as drawings carry), then the same red rectangle.
std::vector<std::uint8_t> MakeWmf() {
  ByteBuilder records;
  records.U32(5).U16(0x020B).U16(0).U16(0);            // SETWINDOWORG (y, x)
  records.U32(5).U16(0x020C).U16(50).U16(100);         // SETWINDOWEXT (y, x)
  records.U32(7).U16(0x02FC).U16(0).U32(0x00FFFFFF).U16(0);  // CREATEBRUSHINDIRECT, white
  records.U32(4).U16(0x012D).U16(0);                   // SELECTOBJECT
  records.U32(7).U16(0x041B).U16(50).U16(100).U16(0).U16(0);  // RECTANGLE, the whole extent
  records.U32(4).U16(0x01F0).U16(0);                   // DELETEOBJECT
  records.U32(7).U16(0x02FC).U16(0).U32(0x000000FF).U16(0);  // CREATEBRUSHINDIRECT, red
  records.U32(4).U16(0x012D).U16(0);                   // SELECTOBJECT
  records.U32(7).U16(0x041B).U16(40).U16(60).U16(10).U16(10);  // RECTANGLE (bottom, right, top, left)
  records.U32(3).U16(0);                               // EOF
  const std::uint32_t words = 9 + static_cast<std::uint32_t>(records.Size() / 2);
  ByteBuilder placeable;
  placeable.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(100).U16(50).U16(96).U32(0);
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2)
    checksum ^= static_cast<std::uint16_t>(placeable.Bytes()[i] | (placeable.Bytes()[i + 1] << 8));
  placeable.U16(checksum);
  placeable.U16(1).U16(9).U16(0x0300).U32(words).U16(1).U32(7).U16(0);
  placeable.Raw(records.Bytes());
  return placeable.Bytes();
}

std::array<int, 3> At(const Picture& p, int x, int y) {
  const std::uint8_t* px = p.Row(y) + 3 * x;
  return {px[0], px[1], px[2]};
}

TEST(Metafile, BothKindsRenderTheirShapes) {
  struct {
    const char* name;
    int type;
    std::vector<std::uint8_t> bytes;
  } cases[] = {{"emf", kTypeEmf, MakeEmf()}, {"wmf", kTypeWmf, MakeWmf()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuessType(c.bytes.data(), c.bytes.size()), c.type);
    Picture p;
    ASSERT_EQ(RenderMetafile(c.type, c.bytes.data(), c.bytes.size(), p), kKitOk);
    EXPECT_NEAR(p.width, 100, 2);
    EXPECT_NEAR(p.height, 50, 2);
    EXPECT_EQ(p.bpp, 24);
    EXPECT_EQ(At(p, 35, 25), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(At(p, 80, 45), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(At(p, 5, 5), (std::array<int, 3>{255, 255, 255}));
  }
}

TEST(Metafile, DamagedMetafilesFail) {
  auto emf = MakeEmf();
  Picture p;
  for (std::size_t keep : {std::size_t{10}, std::size_t{60}}) {
    EXPECT_NE(RenderMetafile(kTypeEmf, emf.data(), keep, p), kKitOk) << keep;
    EXPECT_TRUE(p.Empty());
  }
  auto wmf = MakeWmf();
  EXPECT_NE(RenderMetafile(kTypeWmf, wmf.data(), 12, p), kKitOk);
  EXPECT_NE(RenderMetafile(kTypePng, wmf.data(), wmf.size(), p), kKitOk);
}

}  // namespace
}  // namespace lvx::image
