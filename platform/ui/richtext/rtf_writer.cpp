/*
 * Turns a Document into one RTF string, appending everything to a single buffer. The font and
 * colour tables come first, because runs refer to their entries by number and the colour numbers
 * are handed out while the colour table is built. Each run is then compared with the format the
 * output currently stands in, and format words are written only where the two differ. Text goes
 * through one escaping routine that turns UTF-8 into ASCII RTF, with fallback bytes looked up in
 * the code page of the run's font.
 */
#include "platform/ui/richtext/rtf_writer.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/richtext/rtf_codepage.h"

namespace ui::rtf {

namespace {

using detail::CodePageTables;
using detail::IsMultiByteCodePage;
using detail::NormalizeCodePage;

class Writer {
 public:
  explicit Writer(const Document& doc) : m_doc(doc) {}

  // Good for one call per Writer: the buffer is moved out at the end, and the colour numbers stay
  // behind from that run.
  std::string Write() {
    m_out.reserve(256 + m_doc.PlainText().size() * 2);
    // A default font outside the table becomes 0, an entry that exists even for a document without
    // fonts, since FontTable then writes one of its own.
    const int deff = m_doc.defaultFont >= 0 && static_cast<std::size_t>(m_doc.defaultFont) < m_doc.fonts.size()
                         ? m_doc.defaultFont
                         : 0;
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff";
    Number(deff);
    m_out += "\\uc1";
    FontTable();
    ColourTable();
    m_out += "\r\n";
    for (const Paragraph& p : m_doc.paragraphs) WriteParagraph(p);
    m_out += "}\r\n";
    return std::move(m_out);
  }

 private:
  void Number(long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", v);
    m_out += buf;
  }
  // Adds no delimiter, so the caller must follow the word with a space, a backslash or a brace
  // before any text.
  void Word(const char* word) { m_out += word; }
  void Word(const char* word, long long v) {
    m_out += word;
    Number(v);
  }

  // ---- tables ----

  void FontTable() {
    m_out += "{\\fonttbl";
    if (m_doc.fonts.empty()) {
      m_out += "{\\f0\\fnil\\fcharset0 Arial;}";
    }
    static const char* kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"};
    for (std::size_t i = 0; i < m_doc.fonts.size(); ++i) {
      const FontEntry& f = m_doc.fonts[i];
      m_out += "{";
      Word("\\f", static_cast<long long>(i));
      m_out += '\\';
      // The mask keeps the index inside the eight names whatever value the family holds.
      m_out += kFamilies[static_cast<int>(f.family) & 7];
      Word("\\fcharset", f.charset);
      // The code page is written only when it says something the charset does not already imply.
      if (f.codePage > 0 && f.codePage != CodePageOfCharset(f.charset)) Word("\\cpg", f.codePage);
      m_out += ' ';
      // A name is written in its own code page, or by Unicode number.
      std::string name = f.name;
      // A semicolon ends the entry in the font table, so one inside the name would cut it short.
      name.erase(std::remove(name.begin(), name.end(), ';'), name.end());
      Text(name, FontCodePage(static_cast<int>(i)), true);
      m_out += ";}";
    }
    m_out += "}";
  }

  // Numbers colours from 1 in order of first use; a repeated colour keeps its first number because
  // emplace fails for it.
  void UseColour(Colour c) {
    if (m_colourIndex.emplace(c, static_cast<int>(m_colours.size()) + 1).second) m_colours.push_back(c);
  }

  // A colour that was never collected gives 0, the automatic entry. Lookups must mask to 24 bits
  // just as ColourTable does, or they would miss.
  int ColourIndex(Colour c) const {
    const auto it = m_colourIndex.find(c);
    return it != m_colourIndex.end() ? it->second : 0;
  }

  void ColourTable() {
    for (const Paragraph& p : m_doc.paragraphs)
      for (const Run& r : p.runs) {
        if (!r.format.autoColour) UseColour(r.format.colour & 0xFFFFFF);
        if (!r.format.autoBackground) UseColour(r.format.background & 0xFFFFFF);
      }
    if (m_colours.empty()) return;
    // The lone semicolon is entry 0, the automatic colour, which is why real colours count from 1.
    m_out += "{\\colortbl ;";
    for (Colour c : m_colours) {
      // Red sits in the low byte: 0x0080FF gives red 255, green 128, blue 0.
      Word("\\red", c & 0xFF);
      Word("\\green", (c >> 8) & 0xFF);
      Word("\\blue", (c >> 16) & 0xFF);
      m_out += ';';
    }
    m_out += "}";
  }

  // The code page the reader will assume for the font: its own if set, else its charset's, else
  // 1252, also for a font number outside the table.
  int FontCodePage(int font) const {
    if (font >= 0 && static_cast<std::size_t>(font) < m_doc.fonts.size()) {
      const FontEntry& f = m_doc.fonts[static_cast<std::size_t>(font)];
      const int cp = f.codePage > 0 ? f.codePage : CodePageOfCharset(f.charset);
      if (cp > 0) return NormalizeCodePage(cp);
    }
    return 1252;
  }

  // ---- paragraphs ----

  void WriteParagraph(const Paragraph& p) {
    const ParagraphFormat& f = p.format;
    // Clears what the previous paragraph set, so only values that differ from the defaults need
    // writing below.
    m_out += "\\pard";
    switch (f.align) {
      case Align::Left: break;
      case Align::Center: m_out += "\\qc"; break;
      case Align::Right: m_out += "\\qr"; break;
      case Align::Justify: m_out += "\\qj"; break;
    }
    if (f.leftIndent != 0) Word("\\li", f.leftIndent);
    if (f.rightIndent != 0) Word("\\ri", f.rightIndent);
    if (f.firstIndent != 0) Word("\\fi", f.firstIndent);
    if (f.spaceBefore != 0) Word("\\sb", f.spaceBefore);
    if (f.spaceAfter != 0) Word("\\sa", f.spaceAfter);
    if (f.lineSpacing != 0 || f.lineMultiple) {
      Word("\\sl", f.lineSpacing);
      Word("\\slmult", f.lineMultiple ? 1 : 0);
    }
    for (int i = 0; i < f.tabCount; ++i) Word("\\tx", f.tabs[static_cast<std::size_t>(i)]);
    if (f.numbering != Numbering::None) {
      if (!p.bullet.empty()) {
        // The bullet as literal text, for readers that do not build numbering themselves. It
        // stands in its own group after \plain, hence the default font's code page, and leaves the
        // formats outside untouched.
        m_out += "{\\pntext\\plain ";
        Text(p.bullet, FontCodePage(m_doc.defaultFont), false);
        m_out += "\\tab}";
      }
      if (f.numbering == Numbering::Bullet) m_out += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\u8226\\'95}}";
      else m_out += "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}";
    }
    // Must go together with the \plain below: m_current describes the state the reader is in, and
    // both now stand at the defaults.
    m_current = CharFormat{};
    m_out += "\\plain ";
    std::size_t i = 0;
    while (i < p.runs.size()) {
      const int link = p.runs[i].format.link;
      // A link number outside the table is ignored, and its runs are written as ordinary text.
      if (link >= 0 && static_cast<std::size_t>(link) < m_doc.links.size()) {
        // Consecutive runs of one link make one field.
        std::size_t j = i;
        while (j < p.runs.size() && p.runs[j].format.link == link) ++j;
        m_out += "{\\field{\\*\\fldinst{HYPERLINK \"";
        std::string target;
        for (char c : m_doc.links[static_cast<std::size_t>(link)]) {
          // Quotes and backslashes are escaped once for the field instruction, and Text escapes
          // backslashes again for RTF: a\b becomes a\\b here and a\\\\b in the output.
          if (c == '"' || c == '\\') target += '\\';
          target += c;
        }
        // Code page 0 means no byte table, so characters outside ASCII get "?" as fallback; table
        // mode drops tabs and line breaks from the address.
        Text(target, 0, true);
        m_out += "\"}}{\\fldrslt{";
        // Closing the field's groups puts the reader back to the formats from before the field, so
        // m_current has to go back too. Without that, the next run could wrongly be taken as
        // already in the right format.
        const CharFormat saved = m_current;
        for (; i < j; ++i) WriteRun(p.runs[i]);
        m_out += "}}}";
        m_current = saved;
        continue;
      }
      WriteRun(p.runs[i]);
      ++i;
    }
    m_out += "\\par\r\n";
  }

  // The link is cleared before comparing, since the field carries it and it must not cause format
  // words by itself.
  void WriteRun(const Run& r) {
    CharFormat want = r.format;
    want.link = -1;
    if (!(want == m_current)) {
      WriteFormat(want);
      m_current = want;
    }
    Text(r.text, FontCodePage(want.font >= 0 ? want.font : m_doc.defaultFont), false);
  }

  // Starts from \plain instead of undoing single attributes, so anything left out here falls back
  // to its default: a negative font means the default font, and 24 half-points is the default
  // size.
  void WriteFormat(const CharFormat& f) {
    m_out += "\\plain";
    if (f.font >= 0) Word("\\f", f.font);
    if (f.size != 24) Word("\\fs", f.size);
    if (f.Has(kBold)) m_out += "\\b";
    if (f.Has(kItalic)) m_out += "\\i";
    switch (f.underline) {
      case kUnderlineNone: break;
      case kUnderlineWords: m_out += "\\ulw"; break;
      case kUnderlineDouble: m_out += "\\uldb"; break;
      case kUnderlineDotted: m_out += "\\uld"; break;
      case kUnderlineDash: m_out += "\\uldash"; break;
      case kUnderlineWave: m_out += "\\ulwave"; break;
      case kUnderlineThick: m_out += "\\ulth"; break;
      // A style without its own case is written as a simple underline.
      default: m_out += "\\ul"; break;
    }
    if (f.Has(kStrike)) m_out += "\\strike";
    if (f.Has(kSuperscript)) m_out += "\\super";
    if (f.Has(kSubscript)) m_out += "\\sub";
    if (f.Has(kAllCaps)) m_out += "\\caps";
    if (f.Has(kSmallCaps)) m_out += "\\scaps";
    if (f.Has(kHidden)) m_out += "\\v";
    if (f.Has(kOutline)) m_out += "\\outl";
    if (f.Has(kShadow)) m_out += "\\shad";
    if (f.Has(kEmboss)) m_out += "\\embo";
    if (f.Has(kImprint)) m_out += "\\impr";
    if (f.Has(kProtected)) m_out += "\\protect";
    // Revision marks are not written: without a revision table and its authors a word processor
    // refuses the whole document.
    if (!f.autoColour) Word("\\cf", ColourIndex(f.colour & 0xFFFFFF));
    if (!f.autoBackground) Word("\\highlight", ColourIndex(f.background & 0xFFFFFF));
    if (f.offset > 0) Word("\\up", f.offset);
    // \dn takes a positive distance; widening before the negation avoids overflow at the lowest
    // int.
    if (f.offset < 0) Word("\\dn", -static_cast<long long>(f.offset));
    if (f.spacing != 0) Word("\\expndtw", f.spacing);
    if (f.kerning != 0) Word("\\kerning", f.kerning);
    if (f.language != 0) Word("\\lang", f.language);
    // Ends the last control word. Without the space, \fs20 followed by the text "5" would read as
    // \fs205.
    m_out += ' ';
  }

  // ---- text ----

  void Hex(unsigned char b) {
    static const char kDigits[] = "0123456789abcdef";
    m_out += "\\'";
    m_out += kDigits[b >> 4];
    m_out += kDigits[b & 15];
  }

  // One character by number, with one fallback byte (-1: "?").
  void Unicode(char32_t cp, int fallback) {
    if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      Unicode(0xD800 + (v >> 10), -1);
      Unicode(0xDC00 + (v & 0x3FF), -1);
      return;
    }
    // The number is a signed 16-bit value, so units above 0x7FFF turn negative: U+FFFD is 65533
    // and is written as -3.
    Word("\\u", cp > 0x7FFF ? static_cast<long long>(cp) - 65536 : static_cast<long long>(cp));
    if (fallback >= 0) Hex(static_cast<unsigned char>(fallback));
    else m_out += '?';
  }

  // UTF-8 text: ASCII as it is (with the three escapes); every other character by Unicode
  // number, followed for readers without Unicode by its byte in the font's code page ("\'hh")
  // when a single-byte code page has it, else by "?". Readers that know "\u" never depend on
  // the code page. Tabs and line breaks become control words (in a table entry they are dropped).
  void Text(const std::string& text, int codePage, bool inTable) {
    const bool singleByte = codePage > 0 && !IsMultiByteCodePage(codePage);
    const detail::ByteTable* table = singleByte ? &m_tables.Get(codePage) : nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[pos]);
      if (c < 0x80) {
        ++pos;
        if (c == '\\' || c == '{' || c == '}') {
          m_out += '\\';
          m_out += static_cast<char>(c);
        } else if (c == '\t') {
          if (!inTable) m_out += "\\tab ";
        } else if (c == '\n') {
          if (!inTable) m_out += "\\line ";
        } else if (c >= 0x20 && c != 0x7F) {
          m_out += static_cast<char>(c);
        }
        continue;
      }
      char32_t cp = 0;
      // Malformed UTF-8 becomes the replacement character. The loop ends only because decoding
      // moves pos forward, so a decoder used here must advance on failure as well.
      if (!lvx::base::DecodeUtf8(text, pos, cp)) cp = 0xFFFD;
      // The no-break space has its own control symbol, which takes no fallback character.
      if (cp == 0xA0) {
        m_out += "\\~";
        continue;
      }
      int fallback = -1;
      // The table's reverse map goes from character to byte; a miss leaves -1, which Unicode()
      // writes as "?".
      if (table != nullptr && cp <= 0xFFFF) {
        auto it = table->back.find(cp);
        if (it != table->back.end()) fallback = it->second;
      }
      Unicode(cp, fallback);
    }
  }

  const Document& m_doc;
  std::string m_out;
  std::vector<Colour> m_colours;
  std::unordered_map<Colour, int> m_colourIndex;  // colour -> its number in the table
  CharFormat m_current;
  CodePageTables m_tables;
};

}  // namespace

std::string WriteRtf(const Document& doc) { return Writer(doc).Write(); }

}  // namespace ui::rtf
