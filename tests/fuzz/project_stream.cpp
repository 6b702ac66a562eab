// The project-stream reader on arbitrary bytes: items 1-11 of "_proj.dat" and a list of
// class-tagged events. Every input must end in success or a clean archive error.

#include <cstddef>
#include <cstdint>

#include "tests/support/ProjectWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  lvx::test::ReadProjectHeadAndEvents(data, size, &error);
  return 0;
}
