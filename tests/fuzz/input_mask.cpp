// Fuzzes the input-mask language: any mask, data and keystrokes must keep the displayed text one
// character per mask position and the input data one per input position, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/controls/input_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: where the mask ends; then the mask, then data typed as keystrokes.
  const std::size_t split = 1 + data[0] % (size - 1);
  const std::string mask(reinterpret_cast<const char*>(data + 1), split - 1);
  const std::string rest(reinterpret_cast<const char*>(data + split), size - split);
  ui::InputMask m;
  m.SetMask(mask);
  m.SetPromptChar(rest.empty() ? U'_' : static_cast<unsigned char>(rest[0]));
  m.SetInputDataUtf8(rest);
  const int n = static_cast<int>(m.Positions().size());
  int caret = 0;
  for (unsigned char c : rest) {
    int next = -1;
    switch (c % 8) {
      case 0: next = m.Backspace(caret); break;
      case 1: next = m.Delete(caret, caret + c % 5); break;
      default: next = m.TypeChar(caret, c); break;
    }
    if (next > n) __builtin_trap();
    if (next >= 0) caret = next;
    else caret = (caret + 1) % (n + 1);
  }
  if (m.DisplayText().size() != m.Positions().size()) __builtin_trap();
  if (m.InputData().size() != m.InputPositionCount()) __builtin_trap();
  return 0;
}
