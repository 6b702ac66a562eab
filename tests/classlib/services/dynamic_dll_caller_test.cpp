// Dynamic calls: the argument text's parts, their values, and calls into a test library with
// integers, texts and each return type.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/services/DynamicDLLCaller.h"

namespace {

struct SplitCase {
  const char* text;
  bool balanced;
  std::vector<std::string> parts;
};

// The expected parts are compared only when the text is balanced, so the vector's contents after
// an open quote are not pinned down. Separating commas are the only characters lost: quotes and
// blanks stay in the parts, because the later text-or-integer choice depends on them.
TEST(DynamicDLLCaller, ParseArgumentsSplitsOutsideQuotesAndKeepsEverythingElse) {
  const SplitCase cases[] = {
      {"10,\"abc\",-3", true, {"10", "\"abc\"", "-3"}},
      {"1,2,,", true, {"1", "2"}},                      // trailing commas dropped
      {"1,,2", true, {"1", "", "2"}},                   // an empty part inside stays
      {"\"a,b\",c", true, {"\"a,b\"", "c"}},            // a comma inside quotes
      {"5, \"word\"", true, {"5", " \"word\""}},        // blanks are kept
      {"x\"y\"z", true, {"x\"y\"z"}},                   // quotes inside a part stay
      {",", true, {""}},                                // only commas: one empty part
      {"\"open,2", false, {}},                          // an open quote
      {"1,\"a\"\"", false, {"1"}},                      // an odd number of quotes
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> parts;
    EXPECT_EQ(CDynamicDLLCaller::ParseArguments(c.text, parts), c.balanced) << c.text;
    if (c.balanced) {
      EXPECT_EQ(parts, c.parts) << c.text;
    }
  }
}

// A part is a text only if its first and last characters are two separate quotes; a lone quote or
// a leading blank makes it an integer. Integers are read from the front as far as digits go, so "
// -17xyz" gives -17 and "abc" gives 0.
TEST(DynamicDLLCaller, PartsBecomeTextsOrLeadingIntegers) {
  struct Case {
    const char* part;
    bool text;
    int number;
  };
  // Values beyond the int range stop at its ends. The lowest one is written as -2147483647 - 1
  // because the literal 2147483648 does not fit an int.
  const Case cases[] = {
      {"\"abc\"", true, 0},  {"\"\"", true, 0},         {"\"", false, 0},      {" \"abc\"", false, 0},
      {"42", false, 42},     {"  -17xyz", false, -17},  {"+8", false, 8},      {"", false, 0},
      {"abc", false, 0},     {"2147483647", false, 2147483647},
      {"99999999999", false, 2147483647},               {"-99999999999", false, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDynamicDLLCaller::IsTextArgument(c.part), c.text) << c.part;
    if (!c.text) {
      EXPECT_EQ(CDynamicDLLCaller::IntegerArgument(c.part), c.number) << c.part;
    }
  }
}

const std::string kLibrary = std::string(LVX_TEST_PLUGIN_DIR) + "/dll_functions.so";

// The members are plain pointers, so strings built at run time, such as the lists of twenty and
// twenty-one numbers, must outlive the table.
struct CallCase {
  const char* function;
  const char* arguments;
  int returnType;
  int result;
  const char* text;
};

TEST(DynamicDLLCaller, CallsFunctionsWithIntegersTextsAndEachReturnType) {
  // Twenty arguments are the most a call accepts here. The expected 2870 is 1*1 + 2*2 + ... +
  // 20*20, where a plain sum would be 210; one argument more is refused before any result text
  // appears.
  const std::string twenty = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
  const std::string twentyOne = twenty + ",21";
  // Types 0 and 1 give a number as text and type 2 the returned text. Type 7 still counts as
  // called but leaves the result empty, so an empty result alone does not mean failure.
  const CallCase cases[] = {
      {"AddThree", "1,2,3", 0, CDynamicDLLCaller::kCalled, "6"},
      {"Negate", "5", 1, CDynamicDLLCaller::kCalled, "-5"},
      {"Answer", "", 0, CDynamicDLLCaller::kCalled, "42"},
      {"TextLength", "\"hello, world\"", 0, CDynamicDLLCaller::kCalled, "12"},
      {"Describe", "10,\"abc\",-3", 2, CDynamicDLLCaller::kCalled, "10[abc]-3"},
      {"AddThree", "7, \"abc\",1", 0, CDynamicDLLCaller::kCalled, "8"},  // a blank first: integer 0
      {"Describe", "1,\"\",2,,", 2, CDynamicDLLCaller::kCalled, "1[]2"},
      {"NoText", "", 2, CDynamicDLLCaller::kCalled, ""},
      {"Answer", "", 7, CDynamicDLLCaller::kCalled, ""},  // no result text for other types
      {"SumTwenty", twenty.c_str(), 0, CDynamicDLLCaller::kCalled, "2870"},
      {"SumTwenty", twentyOne.c_str(), 0, CDynamicDLLCaller::kCallRefused, ""},
      {"Describe", "1,\"abc,2", 2, CDynamicDLLCaller::kCallRefused, ""},
      {"NotThere", "", 0, CDynamicDLLCaller::kFunctionNotFound, ""},
  };
  for (const CallCase& c : cases) {
    // A new caller for each row keeps an earlier result from passing as the answer of a refused
    // call.
    CDynamicDLLCaller caller;
    caller.m_dllPath = kLibrary;
    caller.m_functionName = c.function;
    caller.m_arguments = c.arguments;
    caller.m_returnType = c.returnType;
    EXPECT_EQ(caller.CallFunction(), c.result) << c.function << "(" << c.arguments << ")";
    EXPECT_EQ(caller.GetResult(), c.text) << c.function << "(" << c.arguments << ")";
  }
}

TEST(DynamicDLLCaller, LibraryNamesAreTriedAsSharedObjects) {
  struct Case {
    std::string path;
    int result;
  };
  const std::string folder = LVX_TEST_PLUGIN_DIR;
  // The .DLL row finds the .so file, so the ending is exchanged whatever its letter case.
  const Case cases[] = {
      {folder + "/dll_functions.so", CDynamicDLLCaller::kCalled},
      {folder + "/dll_functions.DLL", CDynamicDLLCaller::kCalled},
      {folder + "/missing.dll", CDynamicDLLCaller::kLibraryNotLoaded},
      {"", CDynamicDLLCaller::kLibraryNotLoaded},
      // A library that fails to load is reported before its arguments are looked at.
      {folder + "/missing.so", CDynamicDLLCaller::kLibraryNotLoaded},
  };
  for (const Case& c : cases) {
    CDynamicDLLCaller caller;
    caller.m_dllPath = c.path;
    caller.m_functionName = "Answer";
    // The open quote would by itself give kCallRefused, so kLibraryNotLoaded can only come from
    // loading being tried first.
    caller.m_arguments = c.path.ends_with("missing.so") ? "\"open" : "";
    EXPECT_EQ(caller.CallFunction(), c.result) << c.path;
  }
}

}  // namespace
