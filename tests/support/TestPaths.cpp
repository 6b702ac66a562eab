/*
 * Expands the build's path macros here and hands them out as strings.
 */
#include "tests/support/TestPaths.h"

namespace lvx::test {
const char* TestDataDir() { return LVX_TEST_DATA_DIR_VALUE; }
const char* BinaryDir() { return LVX_BINARY_DIR_VALUE; }
const char* TestPluginDir() { return LVX_TEST_PLUGIN_DIR_VALUE; }
}  // namespace lvx::test
