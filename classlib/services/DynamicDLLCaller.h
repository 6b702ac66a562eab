#pragma once
// One call of an exported function of a shared library, with its arguments written as one line
// of text ("DLL.CallFunction"): integers and quoted texts, separated by commas. The library is
// loaded for the call and unloaded after it.

#include <string>
#include <vector>

class CDynamicDLLCaller {
 public:
  enum Result {
    kCalled = 0,
    kLibraryNotLoaded = 1,
    kFunctionNotFound = 2,
    // The function was found but not called: its argument text cannot be passed as written (a
    // quote left open, more than kMaxArguments arguments: an argument would be lost), or the
    // call machinery is missing.
    kCallRefused = 3,
  };
  enum ReturnType { kReturnInteger = 0, kReturnInteger2 = 1, kReturnText = 2 };
  static constexpr std::size_t kMaxArguments = 20;

  std::string m_dllPath;
  std::string m_functionName;
  std::string m_arguments;
  int m_returnType = kReturnInteger;
  // 1 asks for the callee to remove the arguments; on Linux every call uses the platform's one
  // C convention, so the value changes nothing.
  int m_callingConvention = 0;

  int CallFunction();
  const std::string& GetResult() const { return m_result; }

  // Splits the argument text at the commas outside double quotes; the quotes stay in the parts
  // and nothing is trimmed. Trailing commas are dropped. False (and `out` holding what was split
  // so far) when a quote is left open.
  static bool ParseArguments(const std::string& text, std::vector<std::string>& out);
  // Whether a part is a text argument (it begins and ends with a double quote), and else its
  // integer: blanks skipped, an optional sign and the decimal digits that follow, 0 when none,
  // held to the 32-bit range.
  static bool IsTextArgument(const std::string& part);
  static int IntegerArgument(const std::string& part);

 private:
  std::string m_result;
};
