#pragma once
// Evaluates one infix expression over untyped texts: whole numbers, decimals, version numbers
// ("1.2.3") and strings. Used by the missing-components check ("%s >= %s").

#include <cstdint>
#include <string>
#include <vector>

class CExpressionEvaluator {
 public:
  enum TokenType {
    kNone = 0,
    kValue = 1,
    kOpen = 2,
    kClose = 3,
    kEqual = 4,
    kLess = 5,
    kLessEqual = 6,
    kGreater = 7,
    kGreaterEqual = 8,
    kNotEqual = 9,
    kAdd = 10,
    kSubtract = 11,
    kMultiply = 12,
    kDivide = 13,
    kMod = 14,
    kAnd = 15,
    kOr = 16,
    kNot = 17,
    kNegate = 18,
    kPlus = 19,
    kTypeCount = 20,
  };
  enum ErrorKind { kErrorOther = 0, kErrorValueExpected = 1, kErrorMissingOperator = 2, kErrorEscape = 3 };

  CExpressionEvaluator();

  // Returns the result text, "0" after an error (the error members then describe it) and for an
  // expression without tokens. NULL counts as empty.
  std::string Evaluate(const char* expression);

  // Whole-number value of a numeric result, else 1 for "true" (any case), else 0; 0 after an error.
  int64_t m_truthValue = 0;
  int m_error = 0;
  int m_errorKind = 0;
  int m_errorStart = 0;  // 0-based offsets of the offending token(s)
  int m_errorEnd = 0;
  std::string m_errorMessage;

 private:
  struct Token {
    int type;
    int start;
    int length;
    int valueStart;
    int valueLength;
  };
  struct OperatorInfo {
    int flags;  // 2 binary, 5 unary prefix, 0 none
    int precedence;
  };

  bool Tokenize();
  bool CheckSyntax();
  bool Run(std::string& result);
  bool Operate(int type);
  bool Fail(int kind, int start, int end, const std::string& message);
  bool FailAt(int kind, const Token& t, const char* format);
  std::string ValueText(const Token& t) const;

  OperatorInfo m_operators[kTypeCount];
  std::string m_text;
  std::vector<int> m_operatorStack;
  std::vector<std::string> m_operandStack;
  std::vector<Token> m_tokens;
};
