#pragma once
// Folders of the checkout and of the build that tests read. They are functions rather than
// command-line definitions so that the test sources compile alike in any checkout (the compiler
// cache then serves every work tree).
namespace lvx::test {
const char* TestDataDir();    // <source>/tests/data
const char* BinaryDir();      // the build folder
const char* TestPluginDir();  // the build folder's test_plugins
}  // namespace lvx::test

#define LVX_TEST_DATA_DIR (::lvx::test::TestDataDir())
#define LVX_BINARY_DIR (::lvx::test::BinaryDir())
#define LVX_TEST_PLUGIN_DIR (::lvx::test::TestPluginDir())
