/*
 * Makes one call into a shared library with arguments written as text. CallFunction gives
 * lvx::sys::CallExportedFunction a callback that splits m_arguments with ParseArguments and turns
 * each part into a text or a 32-bit integer. The caller fills the public fields first and reads
 * GetResult afterwards.
 */
#include "classlib/services/DynamicDLLCaller.h"

#include <climits>
#include <cstdint>

#include "platform/sys/dynamic_call.h"

bool CDynamicDLLCaller::ParseArguments(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  // An empty part between commas still counts as an argument: "1,,2" splits into three parts, and
  // the middle one later reads as 0.
  std::string::size_type end = text.size();
  while (end > 0 && text[end - 1] == ',') --end;
  bool quoted = false;
  std::string current;
  for (std::string::size_type i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (quoted) return false;
  out.push_back(std::move(current));  // the last part ends where the text does
  return true;
}

bool CDynamicDLLCaller::IsTextArgument(const std::string& part) {
  // The size test stops a lone quote from counting as both ends and keeps size() - 2 in
  // CallFunction from wrapping.
  return part.size() >= 2 && part.front() == '"' && part.back() == '"';
}

int CDynamicDLLCaller::IntegerArgument(const std::string& part) {
  std::size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || part[i] == '\t' || part[i] == '\n' || part[i] == '\r' ||
                             part[i] == '\v' || part[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  std::int64_t value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    value = value * 10 + (part[i] - '0');
    // Stopping here keeps the 64-bit value from overflowing on long digit runs. The limit is
    // INT_MAX + 1 so that "-2147483648" passes exactly; "99999999999" stops at 9999999999 and is
    // held to INT_MAX.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int CDynamicDLLCaller::CallFunction() {
  m_result.clear();
  // The texts without their quotes live here until the call has returned.
  std::vector<std::string> texts;
  const auto build = [this, &texts](std::vector<lvx::sys::DynamicArgument>& arguments) {
    std::vector<std::string> parts;
    // ParseArguments would turn an empty text into one empty part, and the function would receive
    // a 0 nobody wrote.
    if (m_arguments.empty()) return true;  // no arguments at all
    if (!ParseArguments(m_arguments, parts) || parts.size() > kMaxArguments) return false;
    // Sized before any c_str() is taken: growing the vector later could move the strings and leave
    // the pointers dangling.
    texts.resize(parts.size());
    arguments.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (IsTextArgument(parts[i])) {
        texts[i] = parts[i].substr(1, parts[i].size() - 2);
        arguments[i].text = texts[i].c_str();
      } else {
        arguments[i].number = IntegerArgument(parts[i]);
      }
    }
    return true;
  };
  const lvx::sys::DynamicReturn returns = m_returnType == kReturnInteger || m_returnType == kReturnInteger2
                                              ? lvx::sys::DynamicReturn::kInt32
                                          : m_returnType == kReturnText ? lvx::sys::DynamicReturn::kText
                                                                        : lvx::sys::DynamicReturn::kNone;
  switch (lvx::sys::CallExportedFunction(m_dllPath, m_functionName, build, returns, &m_result)) {
    case lvx::sys::DynamicCallResult::kCalled:
      return kCalled;
    case lvx::sys::DynamicCallResult::kNotLoaded:
      return kLibraryNotLoaded;
    case lvx::sys::DynamicCallResult::kNoEntry:
      return kFunctionNotFound;
    case lvx::sys::DynamicCallResult::kUnavailable:
      break;
  }
  return kCallRefused;
}
