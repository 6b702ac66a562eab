// The 32-bit picture: its own pixels and pixels taken over from a library (released once, by
// whichever picture holds them last; copies own copies).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/image/bitmap.h"

namespace lvx::image {
namespace {

// Outlives the picture under test, so the number of releases can be read after the picture is
// gone. A count of 0 would be a leak and 2 a double free.
struct Released {
  int count = 0;
  std::uint32_t* pixels = nullptr;
};

// Pixels as a library hands them out: its own allocation, freed by its own call.
Bitmap AdoptCounted(int width, int height, Released& released) {
  // There is room for six pixels whatever size is passed, so callers use sizes with at most six.
  // Each pixel carries its index in the low bits, which lets a test tell where it came from.
  auto* pixels = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * 6));
  for (int i = 0; i < 6; ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
  released.pixels = pixels;
  struct Context {
    Released* released;
    std::uint32_t* pixels;
  };
  // Allocated on the heap because the release call may come long after this function returns; the
  // callback deletes it.
  auto* context = new Context{&released, pixels};
  return Bitmap::Adopt(
      width, height, pixels,
      [](void* p) {
        auto* c = static_cast<Context*>(p);
        ++c->released->count;
        // The pixel pointer is read from the context, so the context has to be deleted last.
        std::free(c->pixels);
        delete c;
      },
      context);
}

TEST(Bitmap, AdoptedPixelsAreUsedInPlaceAndReleasedOnce) {
  Released released;
  {
    Bitmap b = AdoptCounted(3, 2, released);
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Data(), released.pixels);
    // Rows follow one another without gaps: 1 * 3 + 2 is index 5. In the same way the pixel set
    // below at (0, 1) is index 3 of the library's buffer.
    EXPECT_EQ(b.Pixel(2, 1), 0xFF000005u);
    b.SetPixel(0, 1, 0x80123456u);
    EXPECT_EQ(released.pixels[3], 0x80123456u);
    EXPECT_TRUE(b.HasAlpha());
    Bitmap moved = std::move(b);
    EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from picture is empty
    EXPECT_EQ(moved.Data(), released.pixels);
    EXPECT_EQ(released.count, 0);
  }
  // Both pictures have been destroyed by now, and the emptied one must not have released the
  // pixels again.
  EXPECT_EQ(released.count, 1);
}

TEST(Bitmap, ACopyOfAnAdoptedPictureOwnsItsPixels) {
  Released released;
  Bitmap copy;
  {
    const Bitmap b = AdoptCounted(3, 2, released);
    copy = b;
    EXPECT_NE(copy.Data(), b.Data());
  }
  // Released with b while the copy is still alive, so the reads below would touch freed memory if
  // the copy shared its pixels.
  EXPECT_EQ(released.count, 1);
  ASSERT_EQ(copy.Width(), 3);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(copy.Pixel(i % 3, i / 3), 0xFF000000u | static_cast<std::uint32_t>(i));
  copy.SetPixel(1, 1, 0);
  EXPECT_EQ(copy.Pixel(1, 1), 0u);
}

TEST(Bitmap, ResetAndAssignmentReleaseAdoptedPixels) {
  Released first, second;
  Bitmap b = AdoptCounted(3, 2, first);
  b.Reset(4, 4, 0xFFFFFFFFu);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(b.Pixel(3, 3), 0xFFFFFFFFu);
  EXPECT_FALSE(b.HasAlpha());
  // The same six pixels as 2 x 3: pixel (1, 2) is 2 * 2 + 1, again index 5.
  b = AdoptCounted(2, 3, second);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Pixel(1, 2), 0xFF000005u);
  Bitmap own(5, 1, 7);
  b = std::move(own);
  // Assigning over a picture releases what it held before, at once and not at the end of its
  // scope.
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(b.Pixel(4, 0), 7u);
}

TEST(Bitmap, RefusedSizesReleaseTheOfferedPixels) {
  Released released;
  // Adopt takes charge of the pixels even when it refuses the size, so its caller must not free
  // them after a refusal.
  const Bitmap b = AdoptCounted(0, 2, released);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(released.count, 1);
}

TEST(Bitmap, OwnPicturesCopyAndMoveWithTheirPixels) {
  Bitmap a(2, 2, 0xFF112233u);
  const std::uint32_t* data = a.Data();
  Bitmap moved(std::move(a));
  // The same address shows that a move hands the buffer over instead of copying it.
  EXPECT_EQ(moved.Data(), data);
  EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move)
  Bitmap copy(moved);
  EXPECT_NE(copy.Data(), moved.Data());
  EXPECT_EQ(copy.Pixel(1, 1), 0xFF112233u);
  const Bitmap& same = copy;
  // An assignment that dropped the old pixels before copying would lose them here, as source and
  // target are one object.
  copy = same;  // assigning a picture to itself keeps it
  EXPECT_EQ(copy.Pixel(0, 0), 0xFF112233u);
  EXPECT_TRUE(Bitmap().IsEmpty());
  EXPECT_TRUE(Bitmap(0, 3).IsEmpty());
}

}  // namespace
}  // namespace lvx::image
