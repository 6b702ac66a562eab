#pragma once
// Measures the peak of heap bytes allocated while it is active, through the sanitizers' allocator
// hooks. Without a sanitizer it is unavailable and the tests that need it skip.

#include <cstddef>

namespace lvx::test {

class AllocationProbe {
 public:
  static bool Available();
  // Counts from zero: allocations made before Start and freed afterwards are ignored.
  void Start();
  void Stop();
  // The largest number of bytes live at once between Start and Stop (or now).
  std::size_t Peak() const;
  // The largest single allocation between Start and Stop.
  std::size_t LargestBlock() const;
};

}  // namespace lvx::test
