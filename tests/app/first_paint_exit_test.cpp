// The start-up timing switch of the executable: with LUMIVEX_EXIT_AFTER_FIRST_PAINT set the
// run ends with code 0 once the first page is painted, before that page's "On Show" (which
// here would end the run with 7); without it the project runs as usual.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/pages/LumivexMenuPage.h"
#include "tests/support/ProjectWriter.h"

namespace {

TEST(RuntimeExecutableTiming, ExitAfterFirstPaintEndsBeforeTheFirstPageIsShown) {
  lvx::test::TempDir dir;
  lvx::test::ProjectWriter writer;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "First";
  auto trace = [](const std::string& what) {
    return "local f = io.open(_SourceFolder .. '/trace.txt', 'a'); f:write('" + what + ";'); f:close()";
  };
  page->FindEvent("On Preload")->SetScript(trace("Preload"));
  page->FindEvent("On Show")->SetScript(trace("Show") + "; Application.Exit(7)");
  writer.m_pages.push_back(std::move(page));
  std::string error;
  ASSERT_TRUE(writer.Write(dir.Make("Lumivex/Timed.cdd"), &error)) << error;
  const std::string exe = dir.Path() + "/Timed";
  std::filesystem::create_symlink(std::string(LVX_BINARY_DIR) + "/app/lumivex", exe);

  struct Case {
    const char* env;
    int exitCode;
    const char* trace;
  } cases[] = {
      {"LUMIVEX_EXIT_AFTER_FIRST_PAINT=1", 0, "Preload;"},
      {"LUMIVEX_EXIT_AFTER_FIRST_PAINT=", 7, "Preload;Show;"},  // empty: off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    std::filesystem::remove(dir.Path() + "/trace.txt");
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ") + c.env +
                                " timeout 150 '" + exe + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    std::ifstream in(dir.Path() + "/trace.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), c.trace);
  }
}

}  // namespace
