#include "classlib/foundation/text/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "classlib/foundation/text/NumericConversion.h"
#include "platform/base/text.h"

namespace {

// Does the set starting after "[" at pattern[p] accept c? `end` receives the index after the
// closing "]". A malformed set accepts nothing.
bool SetAccepts(const std::u32string& pattern, size_t p, char32_t c, size_t& end) {
  char32_t upper = lvx::base::ToUpperChar(c);
  bool hit = false;
  while (true) {
    if (p >= pattern.size()) return false;  // no closing "]"
    char32_t first = pattern[p];
    if (first == U']') {
      if (!hit) return false;
      end = p + 1;
      return true;
    }
    if (hit) {
      ++p;  // skip the rest of the set up to "]"
      continue;
    }
    if (p + 1 < pattern.size() && pattern[p + 1] == U'-') {
      if (p + 2 >= pattern.size() || pattern[p + 2] == U']') return false;
      char32_t last = pattern[p + 2];
      hit = upper >= first && upper <= last;
      p += 3;
    } else {
      hit = upper == first;
      p += 1;
    }
  }
}

// One pattern element (not "*") at pattern[p] against c; next receives the following index.
bool ElementAccepts(const std::u32string& pattern, size_t p, char32_t c, size_t& next) {
  char32_t e = pattern[p];
  if (e == U'?') {
    next = p + 1;
    return true;
  }
  if (e == U'[') return SetAccepts(pattern, p + 1, c, next);
  next = p + 1;
  return lvx::base::ToUpperChar(e) == lvx::base::ToUpperChar(c);
}

int ParseDecimal(std::string_view s) {
  // atoi without its undefined overflow: saturate at the int limits.
  long long value = 0;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(value);
}

}  // namespace

bool WildcardMatch(const std::string& textUtf8, const std::string& patternUtf8) {
  const std::u32string text = lvx::base::Utf8ToCodePoints(textUtf8);
  const std::u32string pattern = lvx::base::Utf8ToCodePoints(patternUtf8);
  // Iterative matching with one resume point for the latest "*": the same answers as trying
  // every suffix, without exponential time on patterns with many stars.
  size_t t = 0, p = 0;
  size_t starP = std::u32string::npos, starT = 0;
  while (true) {
    if (p < pattern.size() && pattern[p] == U'*') {
      while (p < pattern.size() && pattern[p] == U'*') ++p;
      starP = p;
      starT = t;
      continue;
    }
    if (p == pattern.size()) {
      if (t == text.size()) return true;
    } else if (t < text.size()) {
      size_t next = 0;
      if (ElementAccepts(pattern, p, text[t], next)) {
        p = next;
        ++t;
        continue;
      }
    }
    if (starP == std::u32string::npos || starT >= text.size()) return false;
    p = starP;
    t = ++starT;
  }
}

bool IsDecimalNumberText(std::string_view text) {
  if (text.empty()) return false;
  char first = text[0];
  if (!((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.')) return false;
  int dots = first == '.' ? 1 : 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (++dots > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return text.back() != '.';
}

int SplitVersionString(std::string_view text, std::array<int, kMaxVersionParts>& parts) {
  size_t pos = (!text.empty() && (text[0] == 'V' || text[0] == 'v')) ? 1 : 0;
  int count = 0;
  while (count < kMaxVersionParts) {
    size_t dot = text.find('.', pos);
    const std::string_view part = text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
    if (IsDecimalNumberText(part)) parts[static_cast<size_t>(count)] = ParseDecimal(part);
    ++count;
    if (dot == std::string_view::npos) break;
    pos = dot + 1;
  }
  return count;
}

int CompareVersionStrings(std::string_view a, std::string_view b) {
  std::array<int, kMaxVersionParts> pa{}, pb{};
  int na = SplitVersionString(a, pa);
  int nb = SplitVersionString(b, pb);
  int n = na > nb ? na : nb;
  for (int i = 0; i < n; ++i) {
    if (pa[static_cast<size_t>(i)] > pb[static_cast<size_t>(i)]) return 1;
    if (pa[static_cast<size_t>(i)] < pb[static_cast<size_t>(i)]) return -1;
  }
  return 0;
}

int RoundHalfAwayFromZero(double x) {
  if (std::isnan(x)) return 0;
  double t = std::trunc(x);
  double r = t;
  if (x > 0) {
    if (x - t >= 0.5) r = t + 1;
  } else if (t - x >= 0.5) {
    r = t - 1;
  }
  return TruncateToInteger<int>(r);
}

double RoundToDecimals(double x, int places) {
  // 10^|places| by repeated squaring.
  double factor = 1.0, base = 10.0;
  unsigned long long e = places < 0 ? -static_cast<long long>(places) : places;
  while (e) {
    if (e & 1) factor *= base;
    base *= base;
    e >>= 1;
  }
  if (places < 0) factor = 1.0 / factor;
  double scaled = x * factor;
  // Beyond the range of doubles the rounding changes nothing; do not turn x into NaN.
  if (!std::isfinite(scaled) || factor == 0.0 || !std::isfinite(factor)) return x;
  return std::floor(scaled + 0.5) / factor;
}

int CRandomValueMaker::GetRandomValue(int low, int high) {
  if (high <= low) return low;
  long long span = static_cast<long long>(high) - low + 1;
  return static_cast<int>(low + std::rand() % span);
}

double FitScaleFromSizes(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight) {
  double sx = sourceWidth == 0 ? 1.0 : targetWidth / sourceWidth;
  double sy = sourceHeight == 0 ? 1.0 : targetHeight / sourceHeight;
  return sx < sy ? sx : sy;
}

double FitScale(const lvx::base::Rect& source, const lvx::base::Rect& target) {
  return FitScaleFromSizes(source.Width(), source.Height(), target.Width(), target.Height());
}

PathAbbreviation PlanPathAbbreviation(std::string_view path, int maxLength) {
  // Parts are joined at separators or dots, which end any sequence: lengths add up.
  auto length = [](std::string_view s) { return static_cast<long long>(lvx::base::Utf8Length(s)); };
  PathAbbreviation plan;
  if (length(path) <= maxLength) return plan;
  plan.separator = path.find('\\') != std::string_view::npos ? '\\' : '/';
  auto isSep = [](char c) { return c == '\\' || c == '/'; };

  std::string_view root, remainder;
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    // "\\server\share\...": the root is "\\" and the server name.
    size_t next = path.find_first_of("\\/", 2);
    if (next == std::string_view::npos) return plan;
    root = path.substr(0, next);
    remainder = path.substr(next + 1);
  } else if (path.size() >= 2 && path[1] == ':') {
    root = path.substr(0, 2);
    remainder = path.size() > 3 ? path.substr(3) : std::string_view();
  } else if (!path.empty() && isSep(path[0])) {
    // A rooted native path: the root is empty and the separator follows it.
    remainder = path.substr(1);
  } else {
    size_t next = path.find_first_of("\\/");
    if (next == std::string_view::npos) return plan;
    root = path.substr(0, next);
    remainder = path.substr(next + 1);
  }
  const size_t lastSep = remainder.find_last_of("\\/");
  if (lastSep == std::string_view::npos) return plan;
  plan.shortened = true;
  plan.root = root;
  plan.remainder = remainder;
  plan.last = remainder.substr(lastSep + 1);
  // The folders are the parts of the remainder up to its last separator. The longest run of
  // leading folders, short of all of them, that fits before the gap and the name is kept.
  const long long fixed = length(plan.last) + length(root) + 5;
  if (fixed < maxLength) {
    long long total = fixed;
    for (size_t pos = 0;;) {
      const size_t end = remainder.find_first_of("\\/", pos);
      if (end >= lastSep) break;  // the last folder is never kept
      total += 1 + length(remainder.substr(pos, end - pos));
      if (total > maxLength) break;
      plan.keptBytes = end + 1;
      pos = end + 1;
    }
  }
  return plan;
}

size_t PathAbbreviation::Size() const { return root.size() + keptBytes + 5 + last.size(); }

void PathAbbreviation::Write(char* out) const {
  out = std::copy(root.begin(), root.end(), out);
  // Each kept folder after the separator of this path's own kind.
  if (keptBytes > 0) {
    *out++ = separator;
    for (char c : remainder.substr(0, keptBytes - 1)) *out++ = (c == '\\' || c == '/') ? separator : c;
  }
  const char gap[] = {separator, '.', '.', '.', separator};
  out = std::copy(std::begin(gap), std::end(gap), out);
  std::copy(last.begin(), last.end(), out);
}

std::string AbbreviatePath(std::string_view path, int maxLength) {
  const PathAbbreviation plan = PlanPathAbbreviation(path, maxLength);
  if (!plan.shortened) return std::string(path);
  std::string out(plan.Size(), '\0');
  plan.Write(out.data());
  return out;
}
