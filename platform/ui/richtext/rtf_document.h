#pragma once
// A small rich-text document: paragraphs of runs of UTF-8 text, each run with one character
// format, each paragraph with one paragraph format. It is what the RTF reader makes and the RTF
// writer writes, and what the rich-edit control is built from and read back into. No widget and
// no Qt here, so reading and writing are tested and fuzzed without a display.
//
// Text conventions inside runs: '\t' is a tab, '\n' a line break inside the paragraph (RTF
// \line); paragraphs end between entries of `paragraphs` (RTF \par). Sizes are in the units RTF
// counts in: font sizes in half points, indents, spacings and tab stops in twips (1/1440 inch).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ui::rtf {

using Colour = std::uint32_t;  // 0x00BBGGRR, as the system's colour values

// Character effects (bits of CharFormat::effects).
enum Effect : std::uint32_t {
  kBold = 1u << 0,
  kItalic = 1u << 1,
  kStrike = 1u << 2,
  kSuperscript = 1u << 3,
  kSubscript = 1u << 4,
  kAllCaps = 1u << 5,
  kSmallCaps = 1u << 6,
  kHidden = 1u << 7,
  kOutline = 1u << 8,
  kShadow = 1u << 9,
  kEmboss = 1u << 10,
  kImprint = 1u << 11,
  kProtected = 1u << 12,
  kRevised = 1u << 13,
};

// Underline kinds (CharFormat::underline); 0 is none.
enum Underline : std::uint8_t {
  kUnderlineNone = 0,
  kUnderlineSingle = 1,
  kUnderlineWords = 2,
  kUnderlineDouble = 3,
  kUnderlineDotted = 4,
  kUnderlineDash = 5,
  kUnderlineWave = 8,
  kUnderlineThick = 9,
};

struct CharFormat {
  int font = -1;            // index into Document::fonts; -1 the default font
  int size = 24;            // half points
  std::uint32_t effects = 0;
  std::uint8_t underline = kUnderlineNone;
  bool autoColour = true;   // the text colour of the window
  Colour colour = 0;
  bool autoBackground = true;  // no highlight
  Colour background = 0xFFFFFF;
  int offset = 0;           // raised (positive) or lowered text, half points (\up, \dn)
  int spacing = 0;          // extra space between characters, twips (\expndtw)
  int kerning = 0;          // kerning from this size on, half points; 0 none
  int language = 0;         // language id; 0 none given
  int link = -1;            // index into Document::links; -1 not a link

  bool Has(Effect e) const { return (effects & e) != 0; }
  void Set(Effect e, bool on) { effects = on ? (effects | e) : (effects & ~static_cast<std::uint32_t>(e)); }
  bool operator==(const CharFormat&) const = default;
};

enum class Align : std::uint8_t { Left, Right, Center, Justify };
enum class Numbering : std::uint8_t { None, Bullet, Decimal };

struct ParagraphFormat {
  static constexpr int kMaxTabs = 32;

  Align align = Align::Left;
  int leftIndent = 0;   // twips (\li)
  int rightIndent = 0;  // twips (\ri)
  int firstIndent = 0;  // first line relative to the left indent, twips (\fi)
  int spaceBefore = 0;  // twips (\sb)
  int spaceAfter = 0;   // twips (\sa)
  int lineSpacing = 0;  // twips (\sl); 0 single; negative "exactly"
  bool lineMultiple = false;  // \slmult1: lineSpacing is in 240ths of a line
  Numbering numbering = Numbering::None;
  int tabCount = 0;
  std::array<int, kMaxTabs> tabs{};  // tab stops in twips, ascending as given

  bool operator==(const ParagraphFormat& o) const {
    if (align != o.align || leftIndent != o.leftIndent || rightIndent != o.rightIndent ||
        firstIndent != o.firstIndent || spaceBefore != o.spaceBefore || spaceAfter != o.spaceAfter ||
        lineSpacing != o.lineSpacing || lineMultiple != o.lineMultiple || numbering != o.numbering ||
        tabCount != o.tabCount)
      return false;
    for (int i = 0; i < tabCount; ++i)
      if (tabs[static_cast<std::size_t>(i)] != o.tabs[static_cast<std::size_t>(i)]) return false;
    return true;
  }
  bool AddTab(int twips) {
    if (tabCount >= kMaxTabs) return false;
    tabs[static_cast<std::size_t>(tabCount++)] = twips;
    return true;
  }
};

struct Run {
  std::string text;
  CharFormat format;
};

struct Paragraph {
  ParagraphFormat format;
  std::string bullet;  // the text shown before a numbered or bulleted paragraph, when the document gave one
  std::vector<Run> runs;

  std::string PlainText() const;
};

// Font families of the font table (\fnil, \froman, ...).
enum class FontFamily : std::uint8_t { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

struct FontEntry {
  std::string name;   // UTF-8
  int charset = 0;    // \fcharset
  int codePage = 0;   // \cpg; 0 when the charset says (the ANSI set 0 and sets without one: the document's)
  FontFamily family = FontFamily::Nil;
  bool operator==(const FontEntry&) const = default;
};

struct Document {
  std::vector<FontEntry> fonts;
  int defaultFont = -1;        // index into fonts
  std::vector<std::string> links;  // link targets (URLs) referred to by CharFormat::link
  std::vector<Paragraph> paragraphs;

  // Paragraphs joined by '\n'; line breaks are '\n' and tabs '\t' as well.
  std::string PlainText() const;
  // Appends text to the last paragraph (a new one when there is none), merging with the last run
  // when the format is the same.
  void Append(const std::string& text, const CharFormat& format);
  // The index of a font of that name and charset, added when missing.
  int FontIndex(const std::string& name, int charset = 0);
  // The index of a link target, added when missing.
  int LinkIndex(const std::string& target);
  // The face name of a run's font ("" when it has none).
  const std::string& FaceOf(const CharFormat& format) const;
};

// The code page of an RTF character set (\fcharset), 0 when it has none of its own.
int CodePageOfCharset(int charset);
// The character set that goes with a code page (the inverse, for writing); 0 for unknown ones.
int CharsetOfCodePage(int codePage);

}  // namespace ui::rtf
