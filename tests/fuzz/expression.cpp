// Fuzzes the expression evaluator: any text must evaluate or fail with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/foundation/text/ExpressionEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CExpressionEvaluator evaluator;
  const std::string result = evaluator.Evaluate(text.c_str());
  if (evaluator.m_error && (result != "0" || evaluator.m_errorMessage.empty())) __builtin_trap();
  return 0;
}
