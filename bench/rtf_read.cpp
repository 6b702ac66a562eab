// Reading a 10 MB RTF document (made here: many paragraphs with mixed character formats, fonts
// of two code pages, "\'hh" and "\uN" characters, links, bullets, an ignorable group and a
// small picture now and then) to its document model, against `unrtf --text` on the same file
// in the same run. Target: the reader takes at most unrtf's time. Writing the model back and
// building the control's Qt document from it are timed alongside for reference.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/app/application.h"
#include "platform/ui/controls/rich_edit_control.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/richtext/rtf_writer.h"
#include "platform/ui/windows/window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string MakeDocument(std::size_t bytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset204 Times New Roman Cyr;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
      "{\\*\\generator bench}\\viewkind4\\uc1\r\n";
  for (int i = 0; rtf.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    if (i % 10 == 0) rtf += "\\pard{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}\\fi-360\\li720 ";
    else rtf += "\\pard\\qj\\sb120\\sa60 ";
    rtf += "\\f0\\fs20 Paragraph " + n + " has \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone  and \\strike struck\\strike0"
           " words; \\cf1 red\\cf0 , \\cf2 green\\cf0  and \\highlight3 marked\\highlight0  text. Caf\\'e9 cr\\'e8me "
           "br\\'fbl\\'e9e, na\\'efve \\'93quotes\\'94 \\endash  \\u8364? \\u8482? \\u945?\\u946?\\u947? "
           "\\f1\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'ec\\'e8\\'f0\\f0  \\fs28 bigger\\fs20  \\f2 mono()\\f0\\tab tab\\line "
           "second line {\\field{\\*\\fldinst HYPERLINK \"http://example.test/p" + n +
           "\"}{\\fldrslt{\\ul\\cf3 link " + n + "}}} end.";
    if (i % 50 == 0) rtf += "{\\*\\bkmkstart b" + n + "}{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a0000000d49484452}";
    rtf += "\\par\r\n";
  }
  rtf += "}\r\n";
  return rtf;
}

struct Files {
  Files() {
    root = fs::temp_directory_path() / ("lvx-bench-rtf-" + std::to_string(::getpid()));
    fs::create_directories(root);
    text = MakeDocument(10u << 20);
    std::ofstream(Path(), std::ios::binary) << text;
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Path() const { return (root / "doc.rtf").string(); }
  fs::path root;
  std::string text;
};

Files& GetFiles() {
  static Files files;
  return files;
}

void BM_ReadRtf(benchmark::State& state) {
  const std::string& text = GetFiles().text;
  std::size_t paragraphs = 0;
  for (auto _ : state) {
    const ui::rtf::Document doc = ui::rtf::ReadRtf(text);
    paragraphs = doc.paragraphs.size();
    benchmark::DoNotOptimize(paragraphs);
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->UseRealTime();

// unrtf's text output of the same file, its output thrown away.
void BM_UnrtfText(benchmark::State& state) {
  const std::string path = GetFiles().Path();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // unrtf writes the document's pictures into its working folder: the temporary one.
  posix_spawn_file_actions_addchdir_np(&actions, GetFiles().root.c_str());
  for (auto _ : state) {
    std::vector<char*> argv = {const_cast<char*>("unrtf"), const_cast<char*>("--text"),
                               const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "unrtf", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("unrtf is not installed (scripts/install-deps.sh)");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("unrtf failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * GetFiles().text.size()));
}
BENCHMARK(BM_UnrtfText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteRtf(benchmark::State& state) {
  const ui::rtf::Document doc = ui::rtf::ReadRtf(GetFiles().text);
  for (auto _ : state) benchmark::DoNotOptimize(ui::rtf::WriteRtf(doc));
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

// The whole document into the control's Qt document (what showing it costs before layout).
void BM_ControlSetRtf(benchmark::State& state) {
  ui::Application::Ensure();
  ui::Window page;
  page.CreateFrame("bench", ui::WS_Popup, {0, 0, 400, 300});
  ui::RichEditControl box;
  box.Create(&page, {0, 0, 400, 300}, 4800, ui::RichEditStyle{});
  for (auto _ : state) box.SetRTF(GetFiles().text);
  box.DestroyWindow();
  page.DestroyWindow();
}
BENCHMARK(BM_ControlSetRtf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
