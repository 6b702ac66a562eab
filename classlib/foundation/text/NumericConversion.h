#pragma once
#include <limits>

// The one conversion from a floating-point number to an integer type: truncation toward zero,
// saturating at the type's limits, NaN as 0. A plain cast of an out-of-range double is
// undefined behaviour.
template <typename Int = int>
constexpr Int TruncateToInteger(double value) {
  static_assert(std::numeric_limits<Int>::is_integer);
  if (value != value) return 0;
  constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
  // max() + 1 is a power of two and exact as a double; max() itself may not be.
  constexpr double pastMax = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
  if (value <= lowest) return std::numeric_limits<Int>::lowest();
  if (value >= pastMax) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}
