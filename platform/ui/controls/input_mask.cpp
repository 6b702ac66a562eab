/*
 * Keeps a fixed row of literals and input slots and edits what is typed into the slots, without
 * any display of its own. SetMask lays out m_positions; the editing methods then change only the
 * typed character of a position, where 0 means empty and is shown as the prompt. Typing and
 * deleting never shift positions, so a caret is an index into the row, with the length as its end.
 * The editing methods return the new caret, or -1 when they refuse.
 */
#include "platform/ui/controls/input_mask.h"

#include <clocale>

#include "platform/base/text.h"

namespace ui {
namespace {

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters of ASCII and Latin-1; beyond Latin-1 every character counts as a letter (scripts
// without case have no digits of their own here).
bool IsLetter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The multiplication and division signs sit among the Latin-1 letters and are left out.
  if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
  return c > 0xFF && c != 0xFEFF;
}

char32_t ToUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // Upper and lower case lie 32 apart here too: 0xE9 becomes 0xC9. 0xFF has its capital outside
  // Latin-1 and stays as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

// Falls back when the text is missing, empty or longer than one code point, since a mask position
// holds exactly one.
char32_t FirstCodePoint(const char* s, char32_t fallback) {
  if (s == nullptr || *s == 0) return fallback;
  const std::u32string cps = lvx::base::Utf8ToCodePoints(s);
  return cps.size() == 1 ? cps[0] : fallback;
}

}  // namespace

// Reads the C locale in force at the call. It has no time or date separator, so those keep the
// defaults of Separators.
InputMask::Separators InputMask::LocaleSeparators() {
  Separators s;
  if (const std::lconv* lc = std::localeconv()) {
    s.decimal = FirstCodePoint(lc->decimal_point, U'.');
    s.thousands = FirstCodePoint(lc->thousands_sep, U',');
  }
  return s;
}

// Replaces the layout and drops everything typed. A quoted character takes two in the mask but one
// position: "\#-#" gives the literals # and - and one digit slot.
void InputMask::SetMask(std::string_view mask, const Separators& separators) {
  m_positions.clear();
  const std::u32string cps = lvx::base::Utf8ToCodePoints(mask);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    Position p;
    switch (cps[i]) {
      case U'#': p.slot = Slot::Digit; break;
      case U'A': p.slot = Slot::Alnum; break;
      case U'?': p.slot = Slot::Letter; break;
      case U'>': p.slot = Slot::Upper; break;
      case U'<': p.slot = Slot::Lower; break;
      case U'&': p.slot = Slot::Any; break;
      case U'.': p.literal = separators.decimal; break;
      case U',': p.literal = separators.thousands; break;
      case U':': p.literal = separators.time; break;
      case U'/': p.literal = separators.date; break;
      case U'\\':
        // A backslash at the very end has nothing to quote: it stands for itself.
        p.literal = i + 1 < cps.size() ? cps[++i] : U'\\';
        break;
      default: p.literal = cps[i]; break;
    }
    m_positions.push_back(p);
  }
}

std::size_t InputMask::InputPositionCount() const {
  std::size_t n = 0;
  for (const Position& p : m_positions) n += p.slot != Slot::Literal ? 1 : 0;
  return n;
}

bool InputMask::SetPromptChar(char32_t c) {
  // 0 already marks an empty position, and line breaks or the delete character could not stand for
  // one on screen. The old prompt stays in force.
  if (c == 0 || c == 10 || c == 13 || c == 127) return false;
  m_prompt = c;
  return true;
}

bool InputMask::Accepts(Slot slot, char32_t c) {
  switch (slot) {
    case Slot::Digit: return IsAsciiDigit(c);
    case Slot::Alnum: return IsAsciiDigit(c) || IsLetter(c);
    // Both cases are accepted for the upper and lower slots, because Transform converts the letter
    // afterwards.
    case Slot::Letter:
    case Slot::Upper:
    case Slot::Lower: return IsLetter(c);
    case Slot::Any: return (c >= 32 && c <= 126) || (c >= 128 && c <= 255);
    case Slot::Literal: return false;
  }
  return false;
}

char32_t InputMask::Transform(Slot slot, char32_t c) {
  if (slot == Slot::Upper) return ToUpper(c);
  if (slot == Slot::Lower) return ToLower(c);
  return c;
}

std::u32string InputMask::DisplayText() const {
  std::u32string s;
  s.reserve(m_positions.size());
  for (const Position& p : m_positions)
    s.push_back(p.slot == Slot::Literal ? p.literal : (p.typed != 0 ? p.typed : m_prompt));
  return s;
}

// Empty positions appear as the prompt, which keeps the later characters aligned: "##/##" with
// only the first digit 1 and prompt _ gives "1___". SetInputData reads the prompt back as empty.
std::u32string InputMask::InputData() const {
  std::u32string s;
  for (const Position& p : m_positions)
    if (p.slot != Slot::Literal) s.push_back(p.typed != 0 ? p.typed : m_prompt);
  return s;
}

namespace {
std::string ToUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) lvx::base::AppendUtf8(out, c);
  return out;
}
}  // namespace

std::string InputMask::DisplayTextUtf8() const { return ToUtf8(DisplayText()); }
std::string InputMask::InputDataUtf8() const { return ToUtf8(InputData()); }

// start counts input positions and skips literals; those before it keep their content, those
// beyond the data are emptied. A refused character still uses up its position: "1x34" in "##/##"
// leaves the second digit empty.
void InputMask::SetInputData(std::u32string_view data, std::size_t start) {
  std::size_t input = 0, k = 0;
  for (Position& p : m_positions) {
    if (p.slot == Slot::Literal) continue;
    if (input++ < start) continue;
    p.typed = 0;
    if (k >= data.size()) continue;
    const char32_t c = data[k++];
    if (c != m_prompt && Accepts(p.slot, c)) p.typed = Transform(p.slot, c);
  }
}

void InputMask::SetInputDataUtf8(std::string_view data, std::size_t start) {
  SetInputData(lvx::base::Utf8ToCodePoints(data), start);
}

// Returns the position itself if it takes input, else the next one that does, or the length when
// none is left.
int InputMask::NextInputPosition(int caret) const {
  const int n = static_cast<int>(m_positions.size());
  for (int i = caret < 0 ? 0 : caret; i < n; ++i)
    if (m_positions[static_cast<std::size_t>(i)].slot != Slot::Literal) return i;
  return n;
}

// In "(##)" at caret 0, typing ( only moves to 1, while typing 5 skips the literal, fills position
// 1 and returns 2. After the last slot the caret goes to the length, here 4.
int InputMask::TypeChar(int caret, char32_t c) {
  const int n = static_cast<int>(m_positions.size());
  if (caret < 0) caret = 0;
  // Typing the literal under the caret steps over it.
  if (caret < n && m_positions[static_cast<std::size_t>(caret)].slot == Slot::Literal &&
      m_positions[static_cast<std::size_t>(caret)].literal == c)
    return NextInputPosition(caret + 1) < n ? NextInputPosition(caret + 1) : caret + 1;
  const int at = NextInputPosition(caret);
  if (at >= n) return -1;
  Position& p = m_positions[static_cast<std::size_t>(at)];
  if (!Accepts(p.slot, c)) return -1;
  p.typed = Transform(p.slot, c);
  const int next = NextInputPosition(at + 1);
  return next < n ? next : n;
}

int InputMask::Backspace(int caret) {
  const int n = static_cast<int>(m_positions.size());
  // Literals are stepped over: in "##/##" with the caret at 3, position 1 is emptied and becomes
  // the caret.
  for (int i = (caret > n ? n : caret) - 1; i >= 0; --i) {
    Position& p = m_positions[static_cast<std::size_t>(i)];
    if (p.slot == Slot::Literal) continue;
    p.typed = 0;
    return i;
  }
  return -1;
}

int InputMask::Delete(int from, int to) {
  const int n = static_cast<int>(m_positions.size());
  if (from < 0) from = 0;
  if (from > n) return -1;
  // An empty range acts as the Delete key: the next input position is emptied and the caret stays.
  // In "##/##" from 2, position 3 is emptied and 2 returned.
  if (to <= from) {
    const int at = NextInputPosition(from);
    if (at >= n) return -1;
    m_positions[static_cast<std::size_t>(at)].typed = 0;
    return from;
  }
  // Resetting literals in the range changes nothing, since their typed value is never shown.
  for (int i = from; i < to && i < n; ++i) m_positions[static_cast<std::size_t>(i)].typed = 0;
  return from;
}

}  // namespace ui
