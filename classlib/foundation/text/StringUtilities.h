#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/base/types.h"

// Small free-standing pieces shared by several parts of the runtime.

// "*" any run, "?" one character, "[...]" a set with ranges ("[A-Z]"); letters compared
// without regard to case. The text character is compared in upper case with the set's
// characters as written, so letters in a set must be written in upper case ("[a-z]" matches no
// letter). Works on characters, not bytes.
bool WildcardMatch(const std::string& text, const std::string& pattern);

// Dotted versions ("V2.1", "1.2.0.4"): up to 200 parts, a part that is no decimal number counts
// as 0, missing parts count as 0.
constexpr int kMaxVersionParts = 200;
int SplitVersionString(std::string_view text, std::array<int, kMaxVersionParts>& parts);
// 1 when a is higher, -1 when lower, 0 when equal.
int CompareVersionStrings(std::string_view a, std::string_view b);
// A first character of digit, "+", "-" or "."; then digits and at most one "." in all; not
// ending in ".".
bool IsDecimalNumberText(std::string_view text);

// Nearest integer, halves away from zero (saturating at the int limits; NaN gives 0).
int RoundHalfAwayFromZero(double x);
// floor(x * 10^places + 0.5) / 10^places; negative places round to tens, hundreds, ...
double RoundToDecimals(double x, int places);

class CRandomValueMaker {
 public:
  virtual ~CRandomValueMaker() = default;
  // low + rand() % (high - low + 1); low when high is not above low.
  int GetRandomValue(int low, int high);
};

// The factor that fits a source into a target keeping the aspect: the smaller of the width and
// height ratios; a ratio whose source side is 0 counts as 1.
double FitScale(const lvx::base::Rect& source, const lvx::base::Rect& target);
double FitScaleFromSizes(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight);

// A long path shortened for display by replacing folders with "...": "D:\alpha\...\file.txt"
// or "/home/.../file.txt". Lengths count characters. The root (drive, "\\server" or the first
// folder of a relative path) and the file name are kept.
std::string AbbreviatePath(std::string_view path, int maxLength);
// The same as parts of the path, for a caller that writes the result itself: the root, the
// first folders of the remainder (the first `keptBytes` bytes, each separator written as the
// path's own kind), the gap and the name. Not shortened: the path stays as it is.
struct PathAbbreviation {
  bool shortened = false;
  std::string_view root, remainder, last;
  size_t keptBytes = 0;
  char separator = '\\';
  size_t Size() const;          // bytes of the result
  void Write(char* out) const;  // the result, Size() bytes
};
PathAbbreviation PlanPathAbbreviation(std::string_view path, int maxLength);
