/*
 * Computes the text value of one infix expression whose operands are whole numbers, decimals,
 * version numbers or plain strings. Evaluate clears the previous run, then passes the text through
 * Tokenize, CheckSyntax and Run in that order, because Run relies on the token order that
 * CheckSyntax has accepted. Run keeps a stack of operators and one of operand texts, and Operate
 * replaces the top operands with their result. Operands stay text between steps, so Operate
 * classifies them afresh to choose whole, decimal, version or string rules. Failures go through
 * Fail, which fills the error members and returns false up the chain.
 */
#include "classlib/foundation/text/ExpressionEvaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/base/text.h"

namespace {

// Longest text a repetition may build; beyond it the expression fails instead of exhausting memory.
constexpr size_t kMaxResultLength = 1u << 20;

// Indexed by TokenType, so the order must follow the enum; CheckSyntax uses it to name a doubled
// operator in its message.
const char* const kNames[] = {"",  "",  "(", ")", "=", "<",   "<=",  ">",  ">=", "<>",
                              "+", "-", "*", "/", "MOD", "AND", "OR", "!", "-",  "+"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

using lvx::base::CompareNoCase;
bool EqualsNoCase(const std::string& a, const char* b) { return lvx::base::EqualsNoCase(a, b); }

// Accepts an optional sign, digits and at most one point: ".5" and "-.5" pass, "5." fails on its
// last character, and "1.2.3" is left to IsVersion.
bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  if (!IsDigit(s[0]) && s[0] != '+' && s[0] != '-' && s[0] != '.') return false;
  int dots = s[0] == '.';
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '.') ++dots;
    else if (!IsDigit(s[i])) return false;
  }
  return dots <= 1 && s.back() != '.';
}
bool IsDecimal(const std::string& s) { return IsNumber(s) && s.find('.') != std::string::npos; }

// Needs a V prefix or at least two dots, which keeps it disjoint from IsNumber: "V2" and "1.2.3"
// are versions, "1.2" is a decimal. An empty middle part, as in "1..2", passes and later counts as
// 0.
bool IsVersion(const std::string& s) {
  if (s.size() < 2 || s.back() == '.') return false;
  const bool prefixed = s[0] == 'V' || s[0] == 'v';
  if (prefixed) {
    if (s[1] == '.') return false;
  } else if (!IsDigit(s[0])) {
    return false;
  }
  int dots = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '.') ++dots;
    else if (!IsDigit(s[i])) return false;
  }
  return dots < 199 && (prefixed || dots >= 2);
}

// Reads a leading signed whole number like the C library does, saturating at the 64-bit range.
int64_t ToInt64(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t v = 0;
  bool overflow = false;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    const unsigned d = static_cast<unsigned>(s[i] - '0');
    // Tests before multiplying, so v cannot pass 2^63. For v = 922337203685477580 the digit 8
    // still fits, while the digit 9 sets the flag, which stays set for the remaining digits.
    if (v > (uint64_t(std::numeric_limits<int64_t>::max()) + 1 - d) / 10) overflow = true;
    else v = v * 10 + d;
  }
  // 2^63 itself is valid only with a minus sign, so "9223372036854775808" becomes
  // 9223372036854775807 while its negative keeps its value.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  if (overflow || v > limit) v = limit;
  return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

double ToDouble(const std::string& s) {
  // from_chars ignores the locale; it does not take a leading "+".
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (first != last && *first == '+') ++first;
  if (first == last || (last - first == 1 && *first == '-')) return 0;
  double v = 0;
  // Leaves v at 0 when the text is no number or its value is out of range.
  std::from_chars(first, last, v);
  return v;
}

int Decimals(const std::string& s) {
  const auto dot = s.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
}

// Rounds to the given number of decimals. The largest double takes 309 digits before the point; a
// result that does not fit the buffer yields "0".
std::string FormatDouble(double v, int decimals) {
  char buffer[400];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buffer, r.ptr);
}

std::string Bool(bool b) { return b ? "1" : "0"; }

// Signed results from wrapping unsigned arithmetic: overflow wraps instead of being undefined.
int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

// Serves the unary operators too, with b passed as 0. Division truncates toward zero, and a zero
// divisor gives "0" rather than an error.
std::string WholeOperation(int op, int64_t a, int64_t b) {
  const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  switch (op) {
    case CExpressionEvaluator::kEqual: return Bool(a == b);
    case CExpressionEvaluator::kLess: return Bool(a < b);
    case CExpressionEvaluator::kLessEqual: return Bool(a <= b);
    case CExpressionEvaluator::kGreater: return Bool(a > b);
    case CExpressionEvaluator::kGreaterEqual: return Bool(a >= b);
    case CExpressionEvaluator::kNotEqual: return Bool(a != b);
    case CExpressionEvaluator::kAdd: return std::to_string(Wrap(ua + ub));
    case CExpressionEvaluator::kSubtract: return std::to_string(Wrap(ua - ub));
    case CExpressionEvaluator::kMultiply: return std::to_string(Wrap(ua * ub));
    case CExpressionEvaluator::kDivide:
      if (b == 0) return "0";
      if (b == -1) return std::to_string(Wrap(0 - ua));  // INT64_MIN / -1 would trap
      return std::to_string(a / b);
    case CExpressionEvaluator::kMod:
      if (b == 0 || b == -1) return "0";
      return std::to_string(a % b);
    case CExpressionEvaluator::kAnd: return Bool(a != 0 && b != 0);
    case CExpressionEvaluator::kOr: return Bool(a != 0 || b != 0);
    case CExpressionEvaluator::kNot: return Bool(a == 0);
    case CExpressionEvaluator::kNegate: return std::to_string(Wrap(0 - ua));
    default: return std::to_string(a);
  }
}

std::string DecimalOperation(int op, const std::string& left, const std::string& right, bool unary) {
  const double a = ToDouble(left);
  const double b = unary ? 0 : ToDouble(right);
  // The result keeps the larger number of decimals of the two operands, also for products and
  // quotients: 1.5 * 1.25 is 1.875 and comes out as "1.88", 1.0 / 3 as "0.3".
  const int decimals = std::max(Decimals(left), unary ? 0 : Decimals(right));
  switch (op) {
    case CExpressionEvaluator::kEqual: return Bool(a == b);
    case CExpressionEvaluator::kLess: return Bool(a < b);
    case CExpressionEvaluator::kLessEqual: return Bool(a <= b);
    case CExpressionEvaluator::kGreater: return Bool(a > b);
    case CExpressionEvaluator::kGreaterEqual: return Bool(a >= b);
    case CExpressionEvaluator::kNotEqual: return Bool(a != b);
    case CExpressionEvaluator::kAdd: return FormatDouble(a + b, decimals);
    case CExpressionEvaluator::kSubtract: return FormatDouble(a - b, decimals);
    case CExpressionEvaluator::kMultiply: return FormatDouble(a * b, decimals);
    case CExpressionEvaluator::kDivide: return b == 0 ? "0" : FormatDouble(a / b, decimals);
    case CExpressionEvaluator::kMod: return b == 0 ? "0" : FormatDouble(std::fmod(a, b), decimals);
    case CExpressionEvaluator::kAnd: return Bool(a != 0 && b != 0);
    case CExpressionEvaluator::kOr: return Bool(a != 0 || b != 0);
    case CExpressionEvaluator::kNot: return Bool(a == 0);
    case CExpressionEvaluator::kNegate: return FormatDouble(-a, decimals);
    default: return FormatDouble(a, decimals);
  }
}

// Splits at the dots after an optional V, so "V1.10" gives 1 and 10. Plain numbers come here as
// well; a part that is not purely digits, such as the "-1" of "-1.5", counts as 0.
std::vector<int64_t> VersionParts(const std::string& s) {
  std::vector<int64_t> parts;
  size_t i = (!s.empty() && (s[0] == 'V' || s[0] == 'v')) ? 1 : 0;
  for (;;) {
    const size_t dot = s.find('.', i);
    const std::string part = s.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
    bool numeric = !part.empty() && std::all_of(part.begin(), part.end(), IsDigit);
    parts.push_back(numeric ? ToInt64(part) : 0);
    if (dot == std::string::npos || parts.size() == 200) break;
    i = dot + 1;
  }
  return parts;
}

std::string VersionOperation(int op, const std::string& left, const std::string& right) {
  const auto a = VersionParts(left), b = VersionParts(right);
  const size_t n = std::max(a.size(), b.size());
  int cmp = 0;
  // Compares part by part as numbers and takes absent parts as 0, so "1.10.0" is above "1.9" and
  // "V1.2" equals "1.2.0".
  for (size_t i = 0; i < n && cmp == 0; ++i) {
    const int64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    cmp = x < y ? -1 : (x > y ? 1 : 0);
  }
  // Works part by part without carrying or borrowing and drops a V prefix: "1.5.2" - "1.2.4" gives
  // "0.3.0", as a part stops at 0.
  const auto join = [&](bool add) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      const int64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
      int64_t v;
      // No part is negative, so max - y cannot overflow; a sum that would is clamped to the
      // maximum.
      if (add) v = (x > std::numeric_limits<int64_t>::max() - y) ? std::numeric_limits<int64_t>::max() : x + y;
      else v = x > y ? x - y : 0;
      if (i) s += '.';
      s += std::to_string(v);
    }
    return s;
  };
  const auto asWhole = [](const std::string& s) { return IsVersion(s) ? 0 : ToInt64(s); };
  switch (op) {
    case CExpressionEvaluator::kEqual: return Bool(cmp == 0);
    case CExpressionEvaluator::kLess: return Bool(cmp < 0);
    case CExpressionEvaluator::kLessEqual: return Bool(cmp <= 0);
    case CExpressionEvaluator::kGreater: return Bool(cmp > 0);
    case CExpressionEvaluator::kGreaterEqual: return Bool(cmp >= 0);
    case CExpressionEvaluator::kNotEqual: return Bool(cmp != 0);
    case CExpressionEvaluator::kAdd: return join(true);
    case CExpressionEvaluator::kSubtract: return join(false);
    case CExpressionEvaluator::kAnd: return "0";
    case CExpressionEvaluator::kOr: return Bool(asWhole(left) != 0 || asWhole(right) != 0);
    // Multiplication, division, MOD and the unary operators hand the left text back as it was
    // written.
    default: return left;
  }
}

}  // namespace

// Fills the table that drives CheckSyntax and Run. A higher precedence binds tighter, from OR (2)
// up to the unary operators (8), so 1 + 2 * 3 gives 7 and not 9.
CExpressionEvaluator::CExpressionEvaluator() {
  for (auto& o : m_operators) o = {0, 1};
  // Must stay below the precedence of the binary operators, so that the unwinding loop in Run
  // stops at an open parenthesis.
  m_operators[kOpen] = {0, 0};
  m_operators[kClose] = {0, 9};
  for (int t : {kEqual, kNotEqual}) m_operators[t] = {2, 4};
  for (int t : {kLess, kLessEqual, kGreater, kGreaterEqual}) m_operators[t] = {2, 5};
  for (int t : {kAdd, kSubtract}) m_operators[t] = {2, 6};
  for (int t : {kMultiply, kDivide, kMod}) m_operators[t] = {2, 7};
  m_operators[kAnd] = {2, 3};
  m_operators[kOr] = {2, 2};
  for (int t : {kNot, kNegate, kPlus}) m_operators[t] = {5, 8};
}

// Returns false so that callers can pass it straight on. Both offsets are inclusive: a
// one-character token has start equal to end.
bool CExpressionEvaluator::Fail(int kind, int start, int end, const std::string& message) {
  m_error = 1;
  m_errorKind = kind;
  m_errorStart = start;
  m_errorEnd = end;
  m_errorMessage = message;
  return false;
}

// The format must contain exactly one %d; it receives the 1-based position, whereas the stored
// offsets are 0-based.
bool CExpressionEvaluator::FailAt(int kind, const Token& t, const char* format) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, t.start + 1);
  return Fail(kind, t.start, t.start + t.length - 1, buffer);
}

// Removes the backslash before a quote or another backslash. The escaped character is copied
// without being examined again, so two backslashes give one.
std::string CExpressionEvaluator::ValueText(const Token& t) const {
  std::string s;
  s.reserve(static_cast<size_t>(t.valueLength));
  for (int i = t.valueStart; i < t.valueStart + t.valueLength; ++i) {
    if (m_text[i] == '\\' && i + 1 < t.valueStart + t.valueLength &&
        (m_text[i + 1] == '"' || m_text[i + 1] == '\\'))
      ++i;
    s += m_text[i];
  }
  return s;
}

std::string CExpressionEvaluator::Evaluate(const char* expression) {
  m_text = expression ? expression : "";
  m_operatorStack.clear();
  m_operandStack.clear();
  m_tokens.clear();
  m_truthValue = 0;
  m_error = 0;
  m_errorKind = 0;
  m_errorStart = m_errorEnd = 0;
  m_errorMessage.clear();

  std::string result;
  // An empty token list ends here without setting an error. It must be tested before CheckSyntax,
  // which reads the last token.
  if (!Tokenize() || m_tokens.empty() || !CheckSyntax() || !Run(result)) {
    m_truthValue = 0;
    return "0";
  }
  // Decimals lose their fraction here: a result of "1.5" gives 1 and "0.5" gives 0. A version
  // result is no number and gives 0.
  if (IsNumber(result)) m_truthValue = ToInt64(result);
  else m_truthValue = EqualsNoCase(result, "true") ? 1 : 0;
  return result;
}

bool CExpressionEvaluator::Tokenize() {
  const int n = static_cast<int>(m_text.size());
  const auto at = [&](int i) { return i < n ? m_text[i] : '\0'; };
  // Escapes are checked over the whole text first, inside and outside quotes. A valid pair is
  // skipped together, so its second backslash does not start a new one.
  for (int i = 0; i < n; ++i) {
    if (m_text[i] != '\\') continue;
    if (at(i + 1) == '\\' || at(i + 1) == '"') {
      ++i;
      continue;
    }
    char buffer[300];
    std::snprintf(buffer, sizeof buffer,
                  "Invalid escape sequence.\n\nThe backslash (\\) at position %d must be followed by another "
                  "backslash (\\) or a quote (\") to form a valid escape sequence.",
                  i + 1);
    return Fail(kErrorEscape, i, i, buffer);
  }

  int previous = kNone;
  int i = 0;
  while (i < n) {
    const char c = m_text[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    Token t{kNone, i, 1, 0, 0};
    const char c1 = Upper(at(i + 1)), c2 = Upper(at(i + 2));
    switch (c) {
      case '!':
        if (at(i + 1) == '=') t = {kNotEqual, i, 2, 0, 0};
        else t.type = kNot;
        break;
      case '(':
        if (previous == kValue)
          return FailAt(kErrorMissingOperator, t,
                        "Missing operator before open parenthesis.\n\nThere is an operator missing before the "
                        "open parenthesis at position %d.");
        t.type = kOpen;
        break;
      case ')': t.type = kClose; break;
      case '*': t.type = kMultiply; break;
      case '/': t.type = kDivide; break;
      case '=': t.type = kEqual; break;
      case '+':
      case '-': {
        const bool plus = c == '+';
        const char next = at(i + 1);
        // Binary if a value or closed parenthesis came before, or if a space or another sign
        // follows. So 3 -2 subtracts, 2 * -3 negates, and a leading "- 5" becomes a subtraction
        // that CheckSyntax refuses for its missing left value.
        if (next == ' ' || next == '+' || next == '-' || previous == kValue || previous == kClose) {
          t.type = plus ? kAdd : kSubtract;
        } else {
          t.type = plus ? kPlus : kNegate;
          // Two minuses or two pluses get here when a tab or line break parts them; a space or
          // sign right after the first would have made it binary.
          if (previous == t.type)
            return FailAt(kErrorValueExpected, t, "Missing value.\n\nA value was expected at position %d.");
        }
        break;
      }
      case '<':
        if (at(i + 1) == '=') t = {kLessEqual, i, 2, 0, 0};
        else if (at(i + 1) == '>') t = {kNotEqual, i, 2, 0, 0};
        else t.type = kLess;
        break;
      case '>':
        if (at(i + 1) == '=') t = {kGreaterEqual, i, 2, 0, 0};
        else t.type = kGreater;
        break;
      default:
        // Keywords match in either letter case but only where a token starts: 5 mod 2 is three
        // tokens, while 5mod2 is read to its end as one value.
        if (Upper(c) == 'A' && c1 == 'N' && c2 == 'D') t = {kAnd, i, 3, 0, 0};
        else if (Upper(c) == 'M' && c1 == 'O' && c2 == 'D') t = {kMod, i, 3, 0, 0};
        else if (Upper(c) == 'O' && c1 == 'R') t = {kOr, i, 2, 0, 0};
        break;
    }
    if (t.type == kNone) {
      t.type = kValue;
      if (c == '"') {
        int j = i + 1;
        while (j < n && m_text[j] != '"') j += (m_text[j] == '\\' && j + 1 < n) ? 2 : 1;
        if (j >= n)
          return FailAt(kErrorOther, t,
                        "Matching quotation mark not found.\n\nThe quotation mark at position %d is missing a "
                        "match.");
        // The token spans the quotes but the value does not: "a b" at offset 0 has length 5, value
        // start 1 and value length 3.
        t = {kValue, i, j - i + 1, i + 1, j - i - 1};
      } else {
        // Since c is neither blank nor an operator character, the token is at least one character
        // long and the outer loop advances.
        int j = i;
        while (j < n && !IsBlank(m_text[j]) && !std::char_traits<char>::find("!()*+-/<=>", 10, m_text[j])) ++j;
        t = {kValue, i, j - i, i, j - i};
      }
    }
    m_tokens.push_back(t);
    previous = t.type;
    i += t.length;
  }
  return true;
}

// The first check that fails decides the reported message, so reordering the steps changes which
// error a malformed expression gets.
bool CExpressionEvaluator::CheckSyntax() {
  const int count = static_cast<int>(m_tokens.size());
  // Relies on the enum listing every operator from kEqual upward.
  const auto isOperator = [](int type) { return type >= kEqual; };
  const auto isUnary = [this](int type) { return m_operators[type].flags == 5; };
  const auto isBinary = [this](int type) { return m_operators[type].flags == 2; };

  // 1. Parentheses balance.
  std::vector<int> open;
  for (int i = 0; i < count; ++i) {
    if (m_tokens[i].type == kOpen) open.push_back(i);
    if (m_tokens[i].type == kClose) {
      if (open.empty())
        return FailAt(kErrorOther, m_tokens[i],
                      "Closed parenthesis found with no matching open parenthesis.\n\nThe closed parenthesis at "
                      "position %d does not have a matching open parenthesis.");
      open.pop_back();
    }
  }
  if (!open.empty())
    return FailAt(kErrorOther, m_tokens[open.front()],
                  "Open parenthesis found with no matching closed parenthesis.\n\nThe open parenthesis at "
                  "position %d does not have a matching closed parenthesis.");

  const char* const kNeedsLeft = "Missing value.\n\nThe operator at position %d needs a value to the left of it.";
  // Skips leading open parentheses and unary operators, then demands a value: (-2) passes, * 3 is
  // refused.
  const auto firstValueCheck = [&]() {
    for (const Token& t : m_tokens) {
      if (t.type == kOpen || isUnary(t.type)) continue;
      if (t.type != kValue) return FailAt(kErrorOther, t, kNeedsLeft);
      break;
    }
    return true;
  };
  // 2.
  if (!firstValueCheck()) return false;
  // 3-5.
  for (int i = 1; i < count; ++i)
    if (m_tokens[i].type == kClose && m_tokens[i - 1].type == kOpen)
      return FailAt(kErrorOther, m_tokens[i],
                    "Missing value or sub-expression.\n\nThe closed parenthesis at position %d needs something "
                    "else to the left of it.");
  for (int i = 1; i < count; ++i)
    if (m_tokens[i].type == kOpen && m_tokens[i - 1].type == kClose)
      return FailAt(kErrorOther, m_tokens[i],
                    "An open parenthesis can't follow a closed parenthesis.\n\nThe open parenthesis at position "
                    "%d needs something else to the left of it.");
  for (int i = 0; i < count; ++i)
    if (m_tokens[i].type == kClose && (i == 0 || isOperator(m_tokens[i - 1].type)))
      return FailAt(kErrorOther, m_tokens[i],
                    "Missing value.\n\nThe closed parenthesis at position %d needs something else to the left of "
                    "it.");
  // 6.
  if (!firstValueCheck()) return false;
  // 7-9.
  for (int i = 1; i < count; ++i)
    if (m_tokens[i].type == kValue && m_tokens[i - 1].type == kValue)
      return Fail(kErrorOther, m_tokens[i - 1].start, m_tokens[i].start + m_tokens[i].length - 1,
                  "Values must be separated by operators.\n\nThere can't be two values in a row.");
  for (int i = 1; i < count; ++i)
    if (m_tokens[i].type == kOpen && m_tokens[i - 1].type == kValue)
      return FailAt(kErrorOther, m_tokens[i],
                    "An open parenthesis can't follow a value.\n\nThe open parenthesis at position %d needs "
                    "something else to the left of it.");
  for (int i = 1; i < count; ++i)
    if (m_tokens[i].type == kValue && m_tokens[i - 1].type == kClose)
      return FailAt(kErrorOther, m_tokens[i],
                    "A value can't follow a closed parenthesis.\n\nThe value at position %d needs something else "
                    "to the left of it.");
  // 10.
  for (int i = 0; i < count; ++i) {
    const int type = m_tokens[i].type;
    if (!isUnary(type)) continue;
    // kNone stands for the end of the expression, so a trailing unary operator fails the test
    // below.
    const int next = i + 1 < count ? m_tokens[i + 1].type : kNone;
    // NOT may precede another unary operator, as in !!1 or !-5, but a sign needs a value or an
    // open parenthesis right after it, so -!5 is refused.
    const bool ok = type == kNot ? (next == kValue || next == kOpen || isUnary(next))
                                 : (next == kValue || next == kOpen);
    if (!ok)
      return FailAt(kErrorOther, m_tokens[i],
                    "Missing value.\n\nThe operator at position %d needs a value to the right of it.");
  }
  // 11.
  for (int i = 1; i < count; ++i) {
    const int type = m_tokens[i].type;
    // NOT is exempt because it may be doubled. Other repeats fail: 1 == 2 is tokenized as two =
    // operators in a row.
    if (isOperator(type) && type != kNot && type == m_tokens[i - 1].type) {
      char buffer[200];
      std::snprintf(buffer, sizeof buffer,
                    "Operators must be separated by values.\n\nThere can't be two %s operators in a row.",
                    kNames[type]);
      return Fail(kErrorOther, m_tokens[i - 1].start, m_tokens[i].start + m_tokens[i].length - 1, buffer);
    }
  }
  // 12.
  for (int i = 1; i < count; ++i) {
    const int type = m_tokens[i].type, before = m_tokens[i - 1].type;
    // Refuses a binary operator without a left value, as in 1 + (* 2) or 1 < = 2; repeats of the
    // same operator were caught in the step before.
    if (isBinary(type) && (before == kOpen || (isBinary(before) && before != type)))
      return FailAt(kErrorOther, m_tokens[i], kNeedsLeft);
  }
  // 13.
  const int last = m_tokens.back().type;
  if (last != kValue && last != kClose) {
    const Token& t = m_tokens.back();
    return Fail(kErrorOther, t.start, t.start + t.length - 1, "Illegal last token.");
  }
  return true;
}

// Evaluates with operator precedence in one pass. For 1 + 2 * 3 the * is pushed above the weaker
// +, so the final unwinding computes 6 first and then 7.
bool CExpressionEvaluator::Run(std::string& result) {
  for (const Token& t : m_tokens) {
    if (t.type == kValue) {
      m_operandStack.push_back(ValueText(t));
      // A unary operator on top stands directly before this value and is applied at once. In !-5
      // only the minus runs here; the NOT waits until a binary operator, a closed parenthesis or
      // the end unwinds it.
      if (!m_operatorStack.empty() && m_operators[m_operatorStack.back()].flags == 5) {
        const int op = m_operatorStack.back();
        m_operatorStack.pop_back();
        if (!Operate(op)) return false;
      }
    } else if (t.type == kOpen) {
      m_operatorStack.push_back(t.type);
    } else if (t.type == kClose) {
      // Finishes the operators inside the parentheses and drops the open one. A unary operator
      // before the group stays on the stack and applies to its result later.
      while (!m_operatorStack.empty()) {
        const int op = m_operatorStack.back();
        m_operatorStack.pop_back();
        if (op == kOpen) break;
        if (!Operate(op)) return false;
      }
    } else if (m_operators[t.type].flags == 5) {
      m_operatorStack.push_back(t.type);
    } else {
      // The >= groups equal precedence from the left: in 10 - 4 - 3 the second minus first reduces
      // 10 - 4 to 6, so the result is 3 and not 9.
      while (!m_operatorStack.empty() &&
             m_operators[m_operatorStack.back()].precedence >= m_operators[t.type].precedence) {
        const int op = m_operatorStack.back();
        m_operatorStack.pop_back();
        if (!Operate(op)) return false;
      }
      m_operatorStack.push_back(t.type);
    }
  }
  while (!m_operatorStack.empty()) {
    const int op = m_operatorStack.back();
    m_operatorStack.pop_back();
    if (op != kOpen && !Operate(op)) return false;
  }
  if (m_operandStack.empty())
    return Fail(kErrorOther, 0, 0, "Malformed expression.\n\nError evaluating stack - operand stack is empty.");
  result = m_operandStack.back();
  return true;
}

bool CExpressionEvaluator::Operate(int op) {
  const bool unary = m_operators[op].flags == 5;
  if (unary && m_operandStack.empty())
    return Fail(kErrorOther, 0, 0, "Error in operate(): no value on the operand stack");
  if (!unary && m_operandStack.size() < 2)
    return Fail(kErrorOther, 0, 0, "Error in operate(): not enough values on the operand stack");

  std::string right, left;
  if (unary) {
    left = std::move(m_operandStack.back());
    m_operandStack.pop_back();
  } else {
    // The right operand was pushed last and so comes off first; the order matters for subtraction,
    // division and comparisons.
    right = std::move(m_operandStack.back());
    m_operandStack.pop_back();
    left = std::move(m_operandStack.back());
    m_operandStack.pop_back();
  }

  std::string out;
  if (unary) {
    // Decimals are tested first because IsNumber accepts them as well, and ToInt64 would cut off
    // their fraction.
    if (IsDecimal(left)) out = DecimalOperation(op, left, right, true);
    else if (IsNumber(left)) out = WholeOperation(op, ToInt64(left), 0);
    else if (IsVersion(left)) out = VersionOperation(op, left, left);
    else out = op == kNot ? Bool(!EqualsNoCase(left, "true")) : left;
    m_operandStack.push_back(std::move(out));
    return true;
  }

  const bool ln = IsNumber(left), rn = IsNumber(right);
  const bool lv = IsVersion(left), rv = IsVersion(right);
  // Two parts make a decimal, three a version: 1.2 >= 1.10 compares 1.2 with 1.1 and gives "1",
  // while 1.2.3 >= 1.10 goes to VersionOperation, where 2 < 10 gives "0".
  if (ln && rn) {
    if (!IsDecimal(left) && !IsDecimal(right)) out = WholeOperation(op, ToInt64(left), ToInt64(right));
    else out = DecimalOperation(op, left, right, false);
  } else if ((lv && (rv || rn)) || (!lv && rv && ln)) {
    out = VersionOperation(op, left, right);
  } else {
    const auto truthText = [](const std::string& s) -> std::string {
      if (EqualsNoCase(s, "true")) return "1";
      if (EqualsNoCase(s, "false")) return "0";
      return s;
    };
    // Text counts by its leading whole number in AND and OR, so "3 pcs" is 3 and a word other than
    // "true" is 0.
    const auto wholeOf = [](const std::string& s) -> int64_t {
      if (IsVersion(s)) return 0;
      if (EqualsNoCase(s, "true")) return 1;
      return ToInt64(s);
    };
    switch (op) {
      case kEqual:
      case kNotEqual: {
        const std::string a = truthText(left), b = truthText(right);
        bool equal;
        // Two plain numbers were handled above, so at least one side was "true" or "false" here.
        // The sides then match if both are zero or both nonzero: true = 5 gives "1".
        if (IsNumber(a) && IsNumber(b)) equal = (ToDouble(a) != 0) == (ToDouble(b) != 0);
        else equal = CompareNoCase(left, right) == 0;
        out = Bool(op == kEqual ? equal : !equal);
        break;
      }
      case kLess: out = Bool(CompareNoCase(left, right) < 0); break;
      case kLessEqual: out = Bool(CompareNoCase(left, right) <= 0); break;
      case kGreater: out = Bool(CompareNoCase(left, right) > 0); break;
      case kGreaterEqual: out = Bool(CompareNoCase(left, right) >= 0); break;
      case kAdd:
        if (left.size() + right.size() > kMaxResultLength)
          return Fail(kErrorOther, 0, 0, "Malformed expression.\n\nThe result is too long.");
        out = left + right;
        break;
      case kSubtract:
        // An empty search text would be found again and again at the same place, and the loop
        // below would not end.
        if (right.empty()) {
          out = left;
        } else {
          // One pass: copy what lies between the occurrences.
          size_t from = 0;
          // "banana" - "an" gives "ba". A match that arises only from joining the remaining pieces
          // is not removed.
          for (size_t p; (p = left.find(right, from)) != std::string::npos; from = p + right.size())
            out.append(left, from, p - from);
          out.append(left, from, std::string::npos);
        }
        break;
      case kMultiply: {
        const std::string* text = nullptr;
        int64_t times = 0;
        // The numeric operand is the count, the other the text: 3 * "ab" gives "ababab". A decimal
        // count loses its fraction; a count below 1, or two operands that are not numbers, gives
        // an empty result.
        if (ln) text = &right, times = ToInt64(left);
        else if (rn) text = &left, times = ToInt64(right);
        if (text && times > 0 && !text->empty()) {
          // Dividing the limit avoids the overflow that count times size could have; the test for
          // empty text above keeps the divisor from being zero.
          if (static_cast<uint64_t>(times) > kMaxResultLength / text->size())
            return Fail(kErrorOther, 0, 0, "Malformed expression.\n\nThe result is too long.");
          out.reserve(text->size() * static_cast<size_t>(times));
          for (int64_t k = 0; k < times; ++k) out += *text;
        }
        break;
      }
      case kAnd:
        out = (lv || rv) ? "0" : Bool(wholeOf(left) != 0 && wholeOf(right) != 0);
        break;
      case kOr: out = Bool(wholeOf(left) != 0 || wholeOf(right) != 0); break;
      // Division and MOD leave the left operand as the result when the operands are text.
      default: out = left; break;
    }
  }
  m_operandStack.push_back(std::move(out));
  return true;
}
