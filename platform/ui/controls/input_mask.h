#pragma once
// The input-mask language of the masked edit control, without any window: a mask read character
// by character into input positions and literals, the prompt character shown in unfilled
// positions, the displayed text, the input data (the characters at the input positions only) and
// the editing of one keystroke. The edit control (edit_control.h) drives it; tests and the fuzz
// target use it alone.
//
//   #  a digit              A  a letter or digit      ?  a letter
//   >  a letter, upper case <  a letter, lower case   &  any character 32-126 or 128-255
//   . , : /  the locale's decimal, thousands, time and date separators (literals)
//   \x the character x as a literal; any other character is itself as a literal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class InputMask {
 public:
  enum class Slot : char { Literal, Digit, Alnum, Letter, Upper, Lower, Any };
  struct Position {
    Slot slot = Slot::Literal;
    char32_t literal = 0;  // the literal shown (Literal positions)
    char32_t typed = 0;    // the character typed there, 0 while unfilled
  };

  // The separators the locale gives for ".", ",", ":" and "/".
  struct Separators {
    char32_t decimal = U'.', thousands = U',', time = U':', date = U'/';
  };
  static Separators LocaleSeparators();

  // Reads the mask (UTF-8). Clears what was typed. An empty mask means no mask.
  void SetMask(std::string_view mask, const Separators& separators = LocaleSeparators());
  bool HasMask() const { return !m_positions.empty(); }
  const std::vector<Position>& Positions() const { return m_positions; }
  std::size_t InputPositionCount() const;

  // Codes 0, 10, 13 and 127 are refused (the previous prompt stays); false then.
  bool SetPromptChar(char32_t c);
  char32_t GetPromptChar() const { return m_prompt; }

  // Whether a position of that kind takes c, and the character it stores then.
  static bool Accepts(Slot slot, char32_t c);
  static char32_t Transform(Slot slot, char32_t c);

  // The text as shown: literals, typed characters, the prompt in unfilled input positions.
  std::u32string DisplayText() const;
  std::string DisplayTextUtf8() const;
  // One character per input position (the prompt where nothing was typed), no literals.
  std::u32string InputData() const;
  std::string InputDataUtf8() const;
  // Fills the input positions from `start` (an input-position index) in order; a prompt
  // character leaves its position unfilled, a character the position refuses too.
  void SetInputData(std::u32string_view data, std::size_t start = 0);
  void SetInputDataUtf8(std::string_view data, std::size_t start = 0);

  // Editing at a caret position (a display index, 0..size). Each answers the new caret, or -1
  // when the keystroke is refused (the caller beeps).
  int TypeChar(int caret, char32_t c);
  int Backspace(int caret);
  // Clears the input positions of [from, to), or the first one at or after `from` when
  // to <= from; the caret goes to `from`. Literals stay.
  int Delete(int from, int to);
  // The first input position at or after the caret (size when none).
  int NextInputPosition(int caret) const;

 private:
  std::vector<Position> m_positions;
  char32_t m_prompt = U' ';
};

}  // namespace ui
