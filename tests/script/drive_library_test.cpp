// The "Drive" library through the script engine, over drive letters set in the drive table.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/base/path.h"
#include "platform/sys/drives.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// Maps drive D to a folder of the test's own tree, so the expected figures can be worked out from
// that folder's file system and compared with what the script functions answer.
class DriveLibrary : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Writing this file also creates the folder d, which becomes the root of drive D on the next
    // line.
    m_tree.Write("d/sub/file.txt", "x");
    lvx::base::SetDriveRoot('D', m_tree / "d");
  }
  void TearDown() override {
    // The drive table is not a member of the fixture, so the D entry would outlive the test and
    // point into its tree.
    lvx::base::ResetDriveTable();
    ServicesTest::TearDown();
  }
  // The megabyte figure of a byte count: whole megabytes, a point, the truncated tenth.
  static std::string Megabytes(unsigned long long bytes) {
    char buf[64];
    // The low 20 bits are the part below one megabyte; times ten and shifted again they give the
    // tenth, cut off and not rounded. For 1572864 bytes: 1572864 >> 20 is 1, the rest 524288 * 10
    // >> 20 is 5, so "1.5".
    std::snprintf(buf, sizeof buf, "%llu.%llu", bytes >> 20, ((bytes & 0xFFFFF) * 10) >> 20);
    return buf;
  }
  lvx::test::LuaTestEngine lua;
};

TEST_F(DriveLibrary, ActionsThroughCases) {
  struct statvfs vs {};
  ASSERT_EQ(::statvfs((m_tree / "d").c_str(), &vs), 0);
  // statvfs counts f_blocks in units of f_frsize, not f_bsize. The cast widens the product before
  // it is formed.
  const unsigned long long total = static_cast<unsigned long long>(vs.f_blocks) * vs.f_frsize;
  auto mount = lvx::sys::FindMount(m_tree / "d");
  ASSERT_TRUE(mount);
  std::string type = std::to_string(lvx::sys::DriveTypeOfMount(*mount));
  std::string fs;
  // toupper is undefined for negative char values, hence the step through unsigned char.
  for (char c : mount->fsType) fs.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  // The expression is stored in v first, so it has finished before the error code is read. Result
  // 0 is the value as text, result 1 the code.
  auto eval = [&](const std::string& e) {
    auto r = lua.Eval("local v = " + e + "\nreturn tostring(v), Application.GetLastError()");
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  };
  // Every form of the drive names the same root.
  std::string size = eval(R"(Drive.GetSize("D"))")[0];
  // Compared as numbers, so a different spelling of the same figure does not matter. The text
  // itself then serves as the expected answer for the other forms of the drive.
  EXPECT_DOUBLE_EQ(std::stod(size), std::stod(Megabytes(total)));
  const std::string rootType = std::to_string(lvx::sys::GetDriveTypeOfPath("/"));
  // A drive that is not there gives -1.0 with a separate code for each function: 2102 for size,
  // 2101 for free and 2103 for used space. GetType is the exception, answering 1 with code 0.
  // Enumerate must list exactly C and D, so another entry in the drive table would break the last
  // rows.
  const ScriptCase cases[] = {
      {R"(Drive.GetSize("D:"))", size.c_str(), 0},
      {R"(Drive.GetSize("D:\\"))", size.c_str(), 0},
      {R"(Drive.GetSize("d:\\sub\\file.txt"))", size.c_str(), 0},
      {R"(Drive.GetSize("Q"))", "-1.0", 2102},
      {R"(Drive.GetSize("\\\\nosuchserver\\share\\x"))", "-1.0", 2102},
      {R"(Drive.GetFreeSpace(""))", "-1.0", 2101},
      {R"(Drive.GetFreeSpace("Q:"))", "-1.0", 2101},
      {R"(Drive.GetFreeSpace("D") >= 0)", "true", 0},
      {R"(Drive.GetUsedSpace(""))", "-1.0", 2103},
      {R"(Drive.GetUsedSpace("q"))", "-1.0", 2103},
      {R"(Drive.GetUsedSpace("d") >= 0)", "true", 0},  // lower case answers
      {R"(Drive.GetUsedSpace("d") <= Drive.GetSize("D"))", "true", 0},
      {R"(Drive.GetType("D:\\sub"))", type.c_str(), 0},
      {R"(Drive.GetType("Q"))", "1", 0},
      {R"(Drive.GetType("C"))", rootType.c_str(), 0},
      {R"(Drive.GetInformation("Q:\\"))", "nil", 2104},
      {R"(Drive.GetInformation(""))", "nil", 2104},
      {R"(Drive.GetInformation("D:\\").FileSystem)", fs.c_str(), 0},
      {R"(Drive.GetInformation("d").DisplayName:sub(-4))", "(D:)", 0},
      {R"(math.type(Drive.GetInformation("D:").SerialNumber))", "float", 0},
      {R"(Drive.Eject("D"))", "nil", 2100},  // not a CD drive
      {R"(Drive.Eject("Q"))", "nil", 2100},
      {R"(Drive.Enumerate()[1])", "C:\\", 0},
      {R"(Drive.Enumerate()[2])", "D:\\", 0},
      {R"(Drive.Enumerate()[3])", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_FALSE(lua.Eval("Drive.GetSize()").ok);
}

TEST(DrivePlatform, MountFieldsAndKinds) {
  // Octal \040 and hexadecimal \x20 both become a blank. An escape cut short, as in "a\0", stays
  // as it is.
  EXPECT_EQ(lvx::sys::DecodeMountField("/media/my\\040disk"), "/media/my disk");
  EXPECT_EQ(lvx::sys::DecodeMountField("My\\x20Label"), "My Label");
  EXPECT_EQ(lvx::sys::DecodeMountField("a\\0"), "a\\0");
  struct {
    const char* device;
    const char* fs;
    int type;
  } cases[] = {{"//srv/share", "cifs", 4}, {"srv:/x", "nfs4", 4}, {"/dev/sr0", "iso9660", 5},
               {"tmpfs", "tmpfs", 6},      {"overlay", "overlay", 3}};
  // Only the device and the file system differ between rows; the mount point is "/m" throughout,
  // so it cannot be what decides the type.
  for (const auto& c : cases) EXPECT_EQ(lvx::sys::DriveTypeOfMount({"/m", c.device, c.fs}), c.type) << c.fs;
  EXPECT_FALSE(lvx::sys::FindMount("/no/such/path"));
  EXPECT_EQ(lvx::sys::FindMount("/")->mountPoint, "/");
}

}  // namespace
