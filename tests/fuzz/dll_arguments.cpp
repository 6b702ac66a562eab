// Fuzzes the dynamic-call argument parser: any text splits into parts that put back together
// give the text without its trailing commas, or is refused for an open quote; every part reads
// as a text or an integer without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/services/DynamicDLLCaller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  const bool balanced = CDynamicDLLCaller::ParseArguments(text, parts);
  std::size_t quotes = 0;
  for (char c : text) quotes += c == '"';
  if (balanced != (quotes % 2 == 0)) __builtin_trap();
  if (!balanced) return 0;
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += ',';
    joined += parts[i];
    if (CDynamicDLLCaller::IsTextArgument(parts[i])) {
      if (parts[i].size() < 2) __builtin_trap();
    } else {
      (void)CDynamicDLLCaller::IntegerArgument(parts[i]);
    }
  }
  std::string expected = text;
  while (!expected.empty() && expected.back() == ',') expected.pop_back();
  if (joined != expected) __builtin_trap();
  return 0;
}
