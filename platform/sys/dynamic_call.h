#pragma once
// Calls one exported function of a shared library by name with integer and text arguments,
// through libffi (in the "ffi" module, loaded at the first call). The library is loaded for the
// call and unloaded after it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lvx::sys {

// One argument: a 32-bit integer, or the address of a text that lives until the call returns.
struct DynamicArgument {
  const char* text = nullptr;  // set: the argument is this text's address
  std::int32_t number = 0;
};

enum class DynamicReturn {
  kInt32,  // a 32-bit signed integer, answered in decimal
  kText,   // the address of a zero-terminated text, copied before the library goes
  kNone,   // nothing is answered
};

enum class DynamicCallResult { kCalled, kNotLoaded, kNoEntry, kUnavailable };

// The most arguments a call takes.
inline constexpr std::size_t kMaxDynamicArguments = 20;

// Loads `path` (as given; a name ending in ".dll" is also tried as ".so" and "lib<name>.so", and
// a name without a folder is looked up by the system's search order) and finds `function`; then
// `arguments` fills the argument list (false refuses the call) and the function is called.
// `result` receives the return value as text (empty for kNone and for a null text).
// kUnavailable: the call was refused, had more than kMaxDynamicArguments arguments, or the call
// machinery is missing.
using DynamicArgumentBuilder = std::function<bool(std::vector<DynamicArgument>& arguments)>;
DynamicCallResult CallExportedFunction(const std::string& path, const std::string& function,
                                       const DynamicArgumentBuilder& arguments, DynamicReturn returns,
                                       std::string* result);

}  // namespace lvx::sys
