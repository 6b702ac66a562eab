// How long laying out plain text of many lines takes, at the default rich-text box's width and at
// a narrow one: Qt's own layout of the whole document in a plain QTextDocument (the work the control's
// background layout does in slices), setting the text into the control, and narrowing a control
// that holds it. The layout bound (ui::rtf::qt::FitsLayout) is reported beside each case as "fits"
// (1 taken, 0 refused), and the laid-out height in pixels as "height": the sizes the bound takes
// must lay out within the time the documentation states.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <string>

#include "platform/ui/app/application.h"
#include "platform/ui/controls/rich_edit_control.h"
#include "platform/ui/richtext/qt_layout_bound.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/windows/window.h"

namespace {

// Lines of 92 characters and a line feed: words of two to eleven letters, as prose has them.
std::string MakeText(int lines) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit",    "amet",       "consectetur", "adipiscing",
                                       "elit",  "sed",   "do",    "tempor", "incididunt", "labore",      "magna"};
  std::string text;
  std::size_t word = 0;
  for (int line = 0; line < lines; ++line) {
    std::string row;
    while (row.size() < 92) {
      if (!row.empty()) row += ' ';
      row += kWords[word++ % (sizeof kWords / sizeof kWords[0])];
    }
    row.resize(92);
    text += row;
    text += '\n';
  }
  return text;
}

// The default box (350 x 175, a border, a vertical scroll bar) or one as narrow as a script made
// it.
struct Box {
  explicit Box(int width) {
    ui::Application::Ensure();
    page.CreateFrame("bench", ui::WS_Popup, {0, 0, 400, 300});
    control.Create(&page, {0, 0, width, 175}, 4800, ui::RichEditStyle{});
  }
  ~Box() {
    control.DestroyWindow();
    page.DestroyWindow();
  }
  ui::Window page;
  ui::RichEditControl control;
};

void Report(benchmark::State& state, const std::string& text, int width) {
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
  // The control's wrapping width: the box less its border and scroll bar.
  state.counters["fits"] = ui::rtf::qt::FitsLayout(ui::rtf::DocumentFromPlainText(text), width - 4 - 16) ? 1 : 0;
}

// Setting the text: reading it into the control's document; the control lays out the start.
void BM_SetText(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1));
  Box box(width);
  for (auto _ : state) {
    box.control.SetText("");
    benchmark::DoNotOptimize(box.control.SetText(text));
  }
  Report(state, text, width);
}

// Qt's whole layout of the text in a plain QTextDocument at the box's width (no bound).
void BM_QtWholeLayout(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1));
  ui::Application::Ensure();
  double height = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTextDocument doc;
    doc.setPlainText(QString::fromStdString(text));
    // The box's wrapping width: less its border and scroll bar.
    doc.setTextWidth(width - 4 - 16);
    state.ResumeTiming();
    height = doc.documentLayout()->documentSize().height();
  }
  Report(state, text, width);
  state.counters["height"] = height;
}

// A box of the default width holding the text is narrowed to 60 pixels and laid out again.
void BM_NarrowThenLayout(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  Box box(350);
  for (auto _ : state) {
    state.PauseTiming();
    box.control.MoveWindow({0, 0, 350, 175}, false);
    box.control.SetText("");
    box.control.SetText(text);
    box.control.GetLineCount();
    state.ResumeTiming();
    box.control.MoveWindow({0, 0, 60, 175}, false);
    benchmark::DoNotOptimize(box.control.GetLineCount());
  }
  Report(state, text, 60);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {1000, 10000, 43011, 54000, 150000})
    for (int width : {350, 60}) b->Args({lines, width});
}

BENCHMARK(BM_SetText)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_QtWholeLayout)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_NarrowThenLayout)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(43011)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
