// The lumivex executable started through a link named after a project: it finds that project's
// data file beside the link, reports the settings it read and exits 0; without a data file it
// reports the failure and exits non-zero.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/ProjectWriter.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;
};

RunResult RunCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  // Qt notes a missing XDG_RUNTIME_DIR on machines without a login session; that line is the
  // environment's, not the runtime's.
  const std::string qtNote = "QStandardPaths: ";
  for (std::size_t pos; (pos = result.output.find(qtNote)) != std::string::npos;) {
    std::size_t end = result.output.find('\n', pos);
    result.output.erase(pos, end == std::string::npos ? std::string::npos : end - pos + 1);
  }
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

const std::string kExecutable = std::string(LVX_BINARY_DIR) + "/app/lumivex";

TEST(LumivexStart, LinkNamedAfterTheProjectOpensItsDataFile) {
  ASSERT_TRUE(std::filesystem::exists(kExecutable));
  lvx::test::TempDir dir;
  std::filesystem::create_symlink(kExecutable, dir.Path() + "/Demo");
  lvx::test::ProjectWriter writer;
  writer.m_info.m_title = "Demo Project";
  writer.m_info.SetPageWidth(640);
  writer.m_info.SetPageHeight(480);
  writer.m_info.m_windowStyle = 2;
  writer.m_info.m_firstPageName = "Home";
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Demo.cdd"), &error)) << error;

  const RunResult run = RunCommand(dir.Path() + "/Demo /x:10");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("title: Demo Project\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("page size: 640 x 480\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("window style: 2 (none)\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("first page: Home\n"), std::string::npos) << run.output;
}

TEST(LumivexStart, MissingOrDamagedDataFileEndsWithItsMessage) {
  lvx::test::TempDir dir;
  std::filesystem::create_symlink(kExecutable, dir.Path() + "/Nothing");
  RunResult run = RunCommand(dir.Path() + "/Nothing");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.output, "Nothing: Error: Could not find data file.\n");

  std::filesystem::create_symlink(kExecutable, dir.Path() + "/Broken");
  lvx::test::ProjectWriter writer;
  writer.m_projectStreamOverride = {1, 0, 0, 0, 0xFF};  // version, then a cut string
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Broken.cdd"), &error)) << error;
  run = RunCommand(dir.Path() + "/Broken");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.output.rfind("Broken: Failed to read project file. unexpected end of archive", 0), 0u)
      << run.output;
}

}  // namespace
