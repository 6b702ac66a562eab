// Fuzzes the markup caption parser: any caption must give runs whose hyperlink indexes name
// existing hyperlinks, each hyperlink's text equal to its runs' texts joined, and a caption
// that is not well formed shown as one run of its own text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/controls/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string caption(reinterpret_cast<const char*>(data), size);
  const ui::markup::Document doc = ui::markup::Parse(caption);
  if (!doc.wellFormed) {
    if (doc.runs.size() != 1 || doc.runs[0].text != caption || !doc.hyperlinks.empty()) __builtin_trap();
    return 0;
  }
  std::vector<std::string> joined(doc.hyperlinks.size());
  for (const auto& run : doc.runs) {
    if (run.hyperlink < -1 || run.hyperlink >= static_cast<int>(doc.hyperlinks.size())) __builtin_trap();
    if (run.lineBreak && !run.text.empty()) __builtin_trap();
    if (run.hyperlink >= 0) joined[static_cast<std::size_t>(run.hyperlink)] += run.text;
  }
  if (joined != doc.hyperlinks) __builtin_trap();
  return 0;
}
