// Expression evaluator: typed operations, precedence, every message of the error table.
#include <gtest/gtest.h>

#include <string>

#include "classlib/foundation/text/ExpressionEvaluator.h"

namespace {

// Feeds expressions to the evaluator and checks the answer three ways: the returned text, the
// number kept in m_truthValue, and the error fields. Results covers input that must evaluate
// without an error, and Errors covers input that must be refused with an exact message and
// position. Each test sends its whole table through one evaluator object, so a row also fails if
// state from the row before it leaks through. The expression is printed with a failing check,
// since the loops hide which row is running.
struct Case {
  const char* expression;
  // Compared as text, so the spelling counts: 1.50 * 2 must give "3.00", not "3".
  const char* result;
  // The whole part for numbers, so 2.75 gives 2 and -1.5 gives -1. The text TRUE gives 1, while
  // versions and other strings give 0. It is 64 bits wide because one row reaches 17179869184.
  long long truth;
};

}  // namespace

TEST(ExpressionEvaluator, Results) {
  // Some rows fix rules that are easy to break. Versions subtract part by part and stop at 0:
  // 1.2.3 - 2.5 gives 0, 0 and 3. Subtracting strings removes each occurrence, so banana - an
  // leaves "ba". Whole division drops the fraction towards zero, so -7 / 2 is -3. A literal too
  // large for 64 bits becomes the largest value, whereas arithmetic wraps around.
  const Case cases[] = {
      // Versions against versions and numbers.
      {"1.2.10 >= 1.2.9", "1", 1},
      {"V2 > 1.9.9", "1", 1},
      {"1.2 = 1.2.0", "1", 1},
      {"1.2 + 0.0.5", "1.2.5", 0},
      {"1.2.3 - 2.5", "0.0.3", 0},
      {"1.2.3 AND 1", "0", 0},
      {"1.2.3 OR 0", "0", 0},
      {"1.2.3 * 2", "1.2.3", 0},
      {"\"10\" > \"9\"", "1", 1},  // quotes do not make a string
      {"10 > 9", "1", 1},
      {"10 > 9.5", "1", 1},
      // Strings.
      {"abc = ABC", "1", 1},
      {"true = 1", "1", 1},
      {"false <> 0", "0", 0},
      {"true = 5", "1", 1},
      {"abc < abd", "1", 1},
      {"3 * ab", "ababab", 0},
      {"ab * 2", "abab", 0},
      {"banana - an", "ba", 0},
      {"x + y", "xy", 0},
      {"!true", "0", 0},
      {"!xyz", "1", 1},
      {"true AND 1", "1", 1},
      {"xyz OR 0", "0", 0},
      {"xyz / 2", "xyz", 0},
      {"\"a \\\"q\\\" \\\\\"", "a \"q\" \\", 0},
      {"\"TRUE\"", "TRUE", 1},
      // Whole numbers and decimals.
      {"2 + 3 * 4", "14", 14},
      {"(2 + 3) * 4", "20", 20},
      {"8 - 3 - 2", "3", 3},
      {"7 / 2", "3", 3},
      {"-7 / 2", "-3", -3},
      {"-7 MOD 3", "-1", -1},
      {"7 mod 0", "0", 0},
      {"7 / 0", "0", 0},
      {"1.5 + 1.25", "2.75", 2},
      {"1.50 * 2", "3.00", 3},
      {"1.5 / 0", "0", 0},
      {"-1.5", "-1.5", -1},
      {"!0", "1", 1},
      {"!(1 = 2)", "1", 1},
      {"-(2 + 3)", "-5", -5},
      {"2 - -3", "5", 5},
      {"1 < 2 AND 3 < 4", "1", 1},
      {"0 OR 1 AND 0", "0", 0},
      {"4294967296 * 4", "17179869184", 17179869184LL},
      // 64-bit edges wrap instead of trapping.
      {"(-9223372036854775807 - 1) / -1", "-9223372036854775808", INT64_MIN},
      {"(-9223372036854775807 - 1) MOD -1", "0", 0},
      {"9223372036854775807 + 1", "-9223372036854775808", INT64_MIN},
      {"9223372036854775807 * 2", "-2", -2},
      {"-(-9223372036854775807 - 1)", "-9223372036854775808", INT64_MIN},
      {"99999999999999999999 = 9223372036854775807", "1", 1},
      // Nothing to evaluate.
      {"", "0", 0},
      {"   ", "0", 0},
  };
  CExpressionEvaluator ev;
  for (const Case& c : cases) {
    EXPECT_EQ(ev.Evaluate(c.expression), c.result) << c.expression;
    EXPECT_EQ(ev.m_truthValue, c.truth) << c.expression;
    // Division by zero and blank input are in the table too: both answer "0" without raising an
    // error.
    EXPECT_EQ(ev.m_error, 0) << c.expression << ": " << ev.m_errorMessage;
  }
  // A null expression is accepted and answers like an empty one.
  EXPECT_EQ(ev.Evaluate(nullptr), "0");
  EXPECT_TRUE(ev.m_errorMessage.empty());
}

TEST(ExpressionEvaluator, Errors) {
  struct ErrorCase {
    const char* expression;
    // The full text, blank line included. Positions in it count from 1.
    const char* message;
    // 0 for most rows; the bad escape gives 3, the doubled minus 1 and the missing operator before
    // a parenthesis 2.
    int kind;
    // Counts from 0, so it is one less than the position in the message: "1 + 2)" reports position
    // 6 and starts at 5. With two equal operators in a row it points at the first.
    int start;
  };
  // The row with ORDER shows that an operator word is recognised at the start of a longer word: OR
  // is taken as an operator at position 1, with nothing to its left.
  const ErrorCase cases[] = {
      {"1 \\x 2",
       "Invalid escape sequence.\n\nThe backslash (\\) at position 3 must be followed by another backslash (\\) "
       "or a quote (\") to form a valid escape sequence.",
       3, 2},
      {"1 * -\t-2", "Missing value.\n\nA value was expected at position 7.", 1, 6},
      {"5 (3)",
       "Missing operator before open parenthesis.\n\nThere is an operator missing before the open parenthesis at "
       "position 3.",
       2, 2},
      {"\"abc = 1", "Matching quotation mark not found.\n\nThe quotation mark at position 1 is missing a match.", 0,
       0},
      {"1 + 2)",
       "Closed parenthesis found with no matching open parenthesis.\n\nThe closed parenthesis at position 6 does "
       "not have a matching open parenthesis.",
       0, 5},
      {"(1 + 2",
       "Open parenthesis found with no matching closed parenthesis.\n\nThe open parenthesis at position 1 does not "
       "have a matching closed parenthesis.",
       0, 0},
      {"ORDER = 1", "Missing value.\n\nThe operator at position 1 needs a value to the left of it.", 0, 0},
      {"1 + ()",
       "Missing value or sub-expression.\n\nThe closed parenthesis at position 6 needs something else to the left "
       "of it.",
       0, 5},
      {"(1) (2)",
       "An open parenthesis can't follow a closed parenthesis.\n\nThe open parenthesis at position 5 needs "
       "something else to the left of it.",
       0, 4},
      {"(1 +)", "Missing value.\n\nThe closed parenthesis at position 5 needs something else to the left of it.", 0,
       4},
      {"1 2", "Values must be separated by operators.\n\nThere can't be two values in a row.", 0, 0},
      {"(1) 2",
       "A value can't follow a closed parenthesis.\n\nThe value at position 5 needs something else to the left of "
       "it.",
       0, 4},
      {"1 + !", "Missing value.\n\nThe operator at position 5 needs a value to the right of it.", 0, 4},
      {"1 = = 2", "Operators must be separated by values.\n\nThere can't be two = operators in a row.", 0, 2},
      {"1 AND AND 2", "Operators must be separated by values.\n\nThere can't be two AND operators in a row.", 0, 2},
      {"1 * / 2", "Missing value.\n\nThe operator at position 5 needs a value to the left of it.", 0, 4},
      {"(* 2)", "Missing value.\n\nThe operator at position 2 needs a value to the left of it.", 0, 1},
      {"1 +", "Illegal last token.", 0, 2},
  };
  CExpressionEvaluator ev;
  for (const ErrorCase& c : cases) {
    // "0" is also a valid result, so a caller can tell failure from zero only by m_error.
    EXPECT_EQ(ev.Evaluate(c.expression), "0") << c.expression;
    EXPECT_EQ(ev.m_error, 1) << c.expression;
    EXPECT_EQ(ev.m_errorMessage, c.message) << c.expression;
    EXPECT_EQ(ev.m_errorKind, c.kind) << c.expression;
    EXPECT_EQ(ev.m_errorStart, c.start) << c.expression;
    EXPECT_EQ(ev.m_truthValue, 0) << c.expression;
  }
  // A failed evaluation leaves nothing behind for the next one.
  EXPECT_EQ(ev.Evaluate("1 + 1"), "2");
  // The last row of the table left "Illegal last token." behind, so both the flag and the message
  // must have been reset by this evaluation.
  EXPECT_EQ(ev.m_error, 0);
  EXPECT_TRUE(ev.m_errorMessage.empty());
  // Repetition that would exhaust memory fails cleanly.
  EXPECT_EQ(ev.Evaluate("999999999999 * ab"), "0");
  // The result would need 2 x 999999999999 characters, so the evaluator has to report an error
  // instead of building it.
  EXPECT_EQ(ev.m_error, 1);
}
