// The "ffi" module: calls a function whose argument list is known only at run time.

#include <ffi.h>

#include "platform/sys/dynamic_call_module.h"

namespace {
// Sizes the four stack arrays of the call below, so a count of 32 still fits and 33 is refused.
constexpr int kMaxArguments = 32;
}

// Slot i is passed as a pointer when texts[i] is set, otherwise as the 32-bit numbers[i]: numbers
// {5, 7} with texts {null, "a"} calls function(5, "a"). On false the function was not called and
// *result is untouched.
extern "C" __attribute__((visibility("default"))) bool lvx_dynamic_call(void (*function)(), int count,
                                                                          const std::int32_t* numbers,
                                                                          const char* const* texts,
                                                                          bool returnsPointer, std::intptr_t* result) {
  if (!function || count < 0 || count > kMaxArguments || !result) return false;
  ffi_type* types[kMaxArguments];
  void* values[kMaxArguments];
  // libffi gets addresses, not values, so these copies must live until ffi_call returns.
  std::int32_t numberCopies[kMaxArguments];
  const char* textCopies[kMaxArguments];
  for (int i = 0; i < count; ++i) {
    if (texts && texts[i]) {
      textCopies[i] = texts[i];
      types[i] = &ffi_type_pointer;
      values[i] = &textCopies[i];
    } else {
      numberCopies[i] = numbers ? numbers[i] : 0;
      types[i] = &ffi_type_sint32;
      values[i] = &numberCopies[i];
    }
  }
  ffi_cif cif;
  ffi_type* returnType = returnsPointer ? &ffi_type_pointer : &ffi_type_sint32;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), returnType, types) != FFI_OK) return false;
  // libffi widens integer results to a full register.
  ffi_arg raw = 0;
  ffi_call(&cif, function, &raw, values);
  if (returnsPointer)
    *result = static_cast<std::intptr_t>(raw);
  else
    *result = static_cast<std::int32_t>(raw);
  return true;
}
