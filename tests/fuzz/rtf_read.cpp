// Fuzzes the RTF reader and, through it, the writer: any input must read to a document whose
// text is valid UTF-8, and that document written and read again must keep its text, its runs
// with their looks and its paragraph formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/richtext/rtf_writer.h"
#include "tests/platform/ui/rtf_test_util.h"

namespace {

// Revision marks are read but not written (see the writer).
ui::rtf::Document WithoutRevisions(ui::rtf::Document doc) {
  for (auto& p : doc.paragraphs)
    for (auto& r : p.runs) r.format.Set(ui::rtf::kRevised, false);
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const ui::rtf::Document doc = WithoutRevisions(ui::rtf::ReadRtf(input));
  const std::string text = doc.PlainText();
  if (!lvx::base::IsValidUtf8(text)) __builtin_trap();
  const std::string rtf = ui::rtf::WriteRtf(doc);
  for (char c : rtf)
    if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
  const ui::rtf::Document back = ui::rtf::ReadRtf(rtf);
  if (back.PlainText() != text) __builtin_trap();
  if (lvx::test::Runs(back) != lvx::test::Runs(doc)) __builtin_trap();
  if (back.paragraphs.size() != doc.paragraphs.size()) __builtin_trap();
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (!(back.paragraphs[i].format == doc.paragraphs[i].format)) __builtin_trap();
    if (back.paragraphs[i].bullet != doc.paragraphs[i].bullet) __builtin_trap();
  }
  return 0;
}
