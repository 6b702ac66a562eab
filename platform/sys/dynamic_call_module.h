#pragma once
// The interface between the platform layer and its "ffi" module, which carries libffi.

#include <cstdint>

namespace lvx::sys {

// Calls `function` with `count` arguments (each a 32-bit integer, or a pointer where `texts[i]`
// is set) using the C calling convention. `returnsPointer`: the result is a pointer, stored in
// *result; else a 32-bit signed integer, sign-extended into *result. Answers false when the
// call could not be prepared.
using DynamicCallFn = bool (*)(void (*function)(), int count, const std::int32_t* numbers,
                               const char* const* texts, bool returnsPointer, std::intptr_t* result);
inline constexpr const char* kDynamicCallModule = "ffi";
inline constexpr const char* kDynamicCallEntry = "lvx_dynamic_call";

}  // namespace lvx::sys
