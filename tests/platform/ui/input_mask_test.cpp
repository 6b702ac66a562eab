// The input-mask language alone: what each mask character accepts, literals and separators, the
// prompt character, the input data and keystrokes.

#include <gtest/gtest.h>

#include "platform/ui/controls/input_mask.h"

namespace {

using Slot = ui::InputMask::Slot;
// Gives the characters shown for ".", ",", ":" and "/" in a mask, in that order. Here each one
// stands for itself.
const ui::InputMask::Separators kSeparators{U'.', U',', U':', U'/'};

// Upper and Lower accept either case and convert it, so 0xE9 is stored as 0xC9 in an Upper
// position. Any takes 32 to 255 except 127, and the cases test both ends.
TEST(InputMaskTest, EachMaskCharacterAcceptsItsClass) {
  struct Case {
    Slot slot;
    char32_t c;
    bool accepted;
    char32_t stored;
  };
  const Case cases[] = {
      {Slot::Digit, U'7', true, U'7'},    {Slot::Digit, U'a', false, 0},     {Slot::Digit, U' ', false, 0},
      {Slot::Alnum, U'7', true, U'7'},    {Slot::Alnum, U'q', true, U'q'},   {Slot::Alnum, U'-', false, 0},
      {Slot::Letter, U'Q', true, U'Q'},   {Slot::Letter, U'5', false, 0},    {Slot::Letter, 0xE9, true, 0xE9},
      {Slot::Upper, U'q', true, U'Q'},    {Slot::Upper, 0xE9, true, 0xC9},   {Slot::Upper, U'1', false, 0},
      {Slot::Lower, U'Q', true, U'q'},    {Slot::Lower, 0xC9, true, 0xE9},   {Slot::Lower, U'_', false, 0},
      {Slot::Any, U' ', true, U' '},      {Slot::Any, U'~', true, U'~'},     {Slot::Any, 127, false, 0},
      {Slot::Any, 31, false, 0},          {Slot::Any, 128, true, 128},       {Slot::Any, 255, true, 255},
      {Slot::Any, 256, false, 0},         {Slot::Letter, 0xD7, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.slot) << " " << static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(ui::InputMask::Accepts(c.slot, c.c), c.accepted);
    // A refused character has no stored form, so the 0 in those cases is only a filler.
    if (c.accepted) {
      EXPECT_EQ(ui::InputMask::Transform(c.slot, c.c), c.stored);
    }
  }
}

TEST(InputMaskTest, MasksReadIntoPositionsLiteralsAndSeparators) {
  struct Case {
    const char* mask;
    ui::InputMask::Separators separators;
    const char* display;  // with prompt '_'
    std::size_t inputs;
  };
  // The separators {',', '.', 'h', '-'} turn "#.#,#:#" into "_,_._h_". A backslash makes the next
  // mask character a literal, and one at the very end stands for itself.
  const Case cases[] = {
      {"##/##/####", kSeparators, "__/__/____", 8},
      {"##/##", {U',', U'.', U'h', U'-'}, "__-__", 4},
      {"#.#,#:#", {U',', U'.', U'h', U'-'}, "_,_._h_", 4},
      {"(###) ###-####", kSeparators, "(___) ___-____", 10},
      {"\\#\\A#", kSeparators, "#A_", 1},
      {"A\\", kSeparators, "_\\", 1},
      {"x?>", kSeparators, "x__", 2},
      {"", kSeparators, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    ui::InputMask m;
    m.SetMask(c.mask, c.separators);
    ASSERT_TRUE(m.SetPromptChar(U'_'));
    EXPECT_EQ(m.DisplayTextUtf8(), c.display);
    EXPECT_EQ(m.InputPositionCount(), c.inputs);
    // Unfilled positions count too, since each gives one prompt character.
    EXPECT_EQ(m.InputData().size(), c.inputs);
  }
}

TEST(InputMaskTest, RefusedPromptCharactersKeepThePreviousOne) {
  ui::InputMask m;
  m.SetMask("##", kSeparators);
  ASSERT_TRUE(m.SetPromptChar(U'*'));
  for (char32_t refused : {char32_t{0}, char32_t{10}, char32_t{13}, char32_t{127}}) {
    EXPECT_FALSE(m.SetPromptChar(refused));
    EXPECT_EQ(m.GetPromptChar(), U'*');
  }
  EXPECT_EQ(m.DisplayTextUtf8(), "**");
}

// The data holds one character per input position and none for the literal "-". Filling goes on
// past a character that does not fit.
TEST(InputMaskTest, InputDataSkipsLiteralsAndKeepsPromptsForUnfilledPositions) {
  ui::InputMask m;
  m.SetMask("##->>", kSeparators);
  m.SetPromptChar(U'_');
  // A prompt in the data leaves its position unfilled; a refused character too.
  m.SetInputDataUtf8("1_ab");
  EXPECT_EQ(m.DisplayTextUtf8(), "1_-AB");
  EXPECT_EQ(m.InputDataUtf8(), "1_AB");
  // The refused "x" uses up the first position, so "9" lands in the second. The positions after
  // the data are emptied.
  m.SetInputDataUtf8("x9");
  EXPECT_EQ(m.InputDataUtf8(), "_9__");
  // From a later input position only.
  m.SetInputDataUtf8("zz", 2);
  EXPECT_EQ(m.InputDataUtf8(), "_9ZZ");
}

// Carets count displayed characters, the literal included: digits are at 0, 1, 3 and 4, the "/" is
// at 2, and -1 means refused.
TEST(InputMaskTest, KeystrokesFillStepAndRefuse) {
  ui::InputMask m;
  m.SetMask("##/##", kSeparators);
  m.SetPromptChar(U'_');
  int caret = 0;
  caret = m.TypeChar(caret, U'1');
  EXPECT_EQ(caret, 1);
  caret = m.TypeChar(caret, U'2');
  EXPECT_EQ(caret, 3) << "the literal is stepped over";
  EXPECT_EQ(m.TypeChar(caret, U'x'), -1) << "a letter in a digit position is refused";
  caret = m.TypeChar(caret, U'3');
  caret = m.TypeChar(caret, U'4');
  EXPECT_EQ(caret, 5);
  EXPECT_EQ(m.TypeChar(caret, U'5'), -1) << "no position left";
  EXPECT_EQ(m.DisplayTextUtf8(), "12/34");
  EXPECT_EQ(m.Backspace(4), 3) << "the position before the caret empties, the one after stays";
  // The "/" at 2 cannot be emptied, so the digit at 1 goes and the caret ends there.
  EXPECT_EQ(m.Backspace(3), 1) << "backspace skips the literal";
  EXPECT_EQ(m.DisplayTextUtf8(), "1_/_4");
  EXPECT_EQ(m.TypeChar(2, U'/'), 3) << "typing the literal steps over it";
  m.SetInputDataUtf8("9876");
  // The end is not included: 1 and 3 are emptied, the literal stays and the digit at 4 is kept.
  EXPECT_EQ(m.Delete(1, 4), 1);
  EXPECT_EQ(m.DisplayTextUtf8(), "9_/_6");
  // An end before the start empties just the position at the caret.
  EXPECT_EQ(m.Delete(4, 0), 4);
  EXPECT_EQ(m.DisplayTextUtf8(), "9_/__");
}

}  // namespace
