// The whole project stream on arbitrary bytes: head, pages with their events and objects, dialog
// definitions. Objects of a class the reader does not know end the read with a message; every
// input must end in success or a clean archive error.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/project/ProjectData.h"
#include "tests/support/PlainTestObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lvx::test::RegisterPlainTestObject();
  CProjectData project;
  std::string error;
  ReadProjectData(data, size, project, &error);
  return 0;
}
