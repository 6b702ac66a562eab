/*
 * Turns RTF bytes, or plain text when the RTF signature is absent, into a Document in one forward
 * pass. ReadRtf picks the path; Reader::Run walks the bytes and keeps a stack of States, copied
 * when a group opens and dropped when it closes, whose top says how text looks and where it goes.
 * Text passes through Emit to that destination, and document text waits in m_text until FlushText
 * hands it over with the current format. So a change of format, destination or group has to flush
 * first. Fonts and colours are looked up when a word refers to them, so their tables must come
 * earlier in the input.
 */
#include "platform/ui/richtext/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/richtext/rtf_codepage.h"

namespace ui::rtf {

namespace {

using detail::CodePageTables;
using detail::IsMultiByteCodePage;
using detail::NormalizeCodePage;

// Where the text of a group goes.
enum class Dest : std::uint8_t {
  Text,         // the document
  Skip,         // nowhere (ignorable and unknown destinations, pictures, ...)
  FontTable,    // font names
  ColourTable,  // ';' ends an entry
  FieldInst,    // a field's instruction
  BulletText,   // the bullet shown before the paragraph (\pntext, \listtext)
  Numbering,    // a \pn group: its control words describe the paragraph's numbering
};

// The control words the reader acts on.
enum class Word : std::uint8_t {
  None,
  // destinations
  SkipDest, FontTable, ColourTable, Field, FldInst, FldRslt, PnText, Pn, PnTxt,
  // document
  Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
  // font table
  F, FCharset, Cpg, FNil, FRoman, FSwiss, FModern, FScript, FDecor, FTech, FBidi,
  // colour table
  Red, Green, Blue,
  // characters
  Plain, Fs, B, I, Ul, UlNone, UlW, UlDb, UlD, UlDash, UlWave, UlTh, Strike, StrikeD, Super, Sub, NoSuperSub,
  Up, Dn, Caps, SCaps, V, Outl, Shad, Embo, Impr, Protect, Revised, Cf, Highlight, Cb, ExpndTw, Expnd,
  Kerning, Lang,
  // paragraphs
  Par, Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tb, Line, Tab, Cell, Row, Sect,
  // numbering inside \pn
  PnLvlBlt, PnLvlBody, PnLvlCont, PnDec,
  // characters by name
  Emdash, Endash, Emspace, Enspace, Qmspace, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, Zwj, Zwnj,
  LtrMark, RtlMark,
};

// Built on the first call and shared by all readers afterwards. The keys are views of string
// literals, so they stay valid for the whole run. Lookup is case-sensitive, and several spellings
// may share one Word, as "li" and "lin" do.
const std::unordered_map<std::string_view, Word>& Words() {
  static const std::unordered_map<std::string_view, Word> words = [] {
    std::unordered_map<std::string_view, Word> w = {
        {"fonttbl", Word::FontTable}, {"colortbl", Word::ColourTable}, {"field", Word::Field},
        {"fldinst", Word::FldInst}, {"fldrslt", Word::FldRslt}, {"pntext", Word::PnText},
        {"listtext", Word::PnText}, {"pn", Word::Pn}, {"pntxtb", Word::PnTxt}, {"pntxta", Word::PnTxt},
        {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
        {"ansicpg", Word::AnsiCpg}, {"deff", Word::Deff}, {"uc", Word::Uc}, {"u", Word::U}, {"bin", Word::Bin},
        {"f", Word::F}, {"fcharset", Word::FCharset}, {"cpg", Word::Cpg}, {"fnil", Word::FNil},
        {"froman", Word::FRoman}, {"fswiss", Word::FSwiss}, {"fmodern", Word::FModern},
        {"fscript", Word::FScript}, {"fdecor", Word::FDecor}, {"ftech", Word::FTech}, {"fbidi", Word::FBidi},
        {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue},
        {"plain", Word::Plain}, {"fs", Word::Fs}, {"b", Word::B}, {"i", Word::I}, {"ul", Word::Ul},
        {"ulnone", Word::UlNone}, {"ulw", Word::UlW}, {"uldb", Word::UlDb}, {"uld", Word::UlD},
        {"uldash", Word::UlDash}, {"uldashd", Word::UlDash}, {"uldashdd", Word::UlDash},
        {"ulwave", Word::UlWave}, {"ulhwave", Word::UlWave}, {"ululdbwave", Word::UlWave},
        {"ulth", Word::UlTh}, {"ulthd", Word::UlTh}, {"ulthdash", Word::UlTh}, {"strike", Word::Strike},
        {"striked", Word::StrikeD}, {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::NoSuperSub},
        {"up", Word::Up}, {"dn", Word::Dn}, {"caps", Word::Caps}, {"scaps", Word::SCaps}, {"v", Word::V},
        {"outl", Word::Outl}, {"shad", Word::Shad}, {"embo", Word::Embo}, {"impr", Word::Impr},
        {"protect", Word::Protect}, {"revised", Word::Revised}, {"cf", Word::Cf}, {"highlight", Word::Highlight},
        {"cb", Word::Cb}, {"chcbpat", Word::Cb}, {"expndtw", Word::ExpndTw}, {"expnd", Word::Expnd},
        {"kerning", Word::Kerning}, {"lang", Word::Lang},
        {"par", Word::Par}, {"pard", Word::Pard}, {"ql", Word::Ql}, {"qc", Word::Qc}, {"qr", Word::Qr},
        {"qj", Word::Qj}, {"li", Word::Li}, {"lin", Word::Li}, {"ri", Word::Ri}, {"rin", Word::Ri},
        {"fi", Word::Fi}, {"sb", Word::Sb}, {"sa", Word::Sa}, {"sl", Word::Sl}, {"slmult", Word::SlMult},
        {"tx", Word::Tx}, {"tb", Word::Tb}, {"line", Word::Line}, {"tab", Word::Tab}, {"cell", Word::Cell},
        {"nestcell", Word::Cell}, {"row", Word::Row}, {"nestrow", Word::Row}, {"sect", Word::Sect},
        {"pnlvlblt", Word::PnLvlBlt}, {"pnlvlbody", Word::PnLvlBody}, {"pnlvlcont", Word::PnLvlCont},
        {"pndec", Word::PnDec}, {"pnucrm", Word::PnDec}, {"pnlcrm", Word::PnDec}, {"pnucltr", Word::PnDec},
        {"pnlcltr", Word::PnDec},
        {"emdash", Word::Emdash}, {"endash", Word::Endash}, {"emspace", Word::Emspace},
        {"enspace", Word::Enspace}, {"qmspace", Word::Qmspace}, {"bullet", Word::Bullet},
        {"lquote", Word::LQuote}, {"rquote", Word::RQuote}, {"ldblquote", Word::LDblQuote},
        {"rdblquote", Word::RDblQuote}, {"zwj", Word::Zwj}, {"zwnj", Word::Zwnj}, {"ltrmark", Word::LtrMark},
        {"rtlmark", Word::RtlMark},
    };
    // Destinations whose content is not text of the document.
    for (std::string_view d :
         {"author", "buptim", "comment", "company", "creatim", "doccomm", "docvar", "footer", "footerf",
          "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf", "headerl",
          "headerr", "info", "keywords", "manager", "nonshppict", "object", "operator", "pict", "printim",
          "private", "revtim", "rxe", "shp", "shpinst", "shppict", "shprslt", "stylesheet", "subject", "tc",
          "template", "title", "txe", "xe", "filetbl", "revtbl", "listtable", "listoverridetable",
          "rsidtbl", "generator", "themedata", "colorschememapping", "datastore", "latentstyles",
          "xmlnstbl", "mmathPr", "userprops", "pgdsctbl", "objdata", "result", "atnid", "atnauthor",
          "annotation", "background", "fldtype", "datafield", "sp", "sn", "sv", "do"})
      w.emplace(d, Word::SkipDest);
    return w;
  }();
  return words;
}

// What a group inherits and gives back: '{' copies the top State and '}' drops the copy, so a
// change made inside a group ends with it. Only the numbering of a \pn group is carried outwards,
// by Pop.
struct State {
  CharFormat chr;
  ParagraphFormat para;
  int uc = 1;
  int field = -1;  // the field whose instruction or result this group is in
  // Kept apart from chr so that \plain, which resets chr, does not end a link in the middle of a
  // field's result.
  int link = -1;   // index into Document::links
  Dest dest = Dest::Text;
  Numbering pn = Numbering::None;  // what a \pn group said
  bool pnSet = false;
};

// One \field group. It lives in m_fields and not in State, because the instruction and the result
// are sibling groups: what the first collects has to outlast its own State for the second to use
// it.
struct Field {
  std::string instruction;
  bool full = false;  // the instruction reached its cap
  bool resultSeen = false;
  int link = -1;
};

// Limits in UTF-8 bytes on text that is collected outside the document, so that a long name,
// instruction or bullet cannot grow without end.
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxInstructionBytes = 4096;
constexpr std::size_t kMaxBulletBytes = 64;
// A field beyond this count has its instruction skipped, while its result still arrives as
// ordinary text without a link.
constexpr int kMaxFieldCount = 1 << 16;

bool IsHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a character that IsHex accepts. Setting bit 0x20 turns capitals into small letters, so 'A'
// and 'a' both give 10.
int HexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The target of a HYPERLINK field instruction; "" when the field is something else.
std::string HyperlinkTarget(std::string_view instr) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < instr.size() && (instr[i] == ' ' || instr[i] == '\t' || instr[i] == '\r' || instr[i] == '\n')) ++i;
  };
  // One argument: quoted (with \" and \\ inside) or up to the next space.
  auto argument = [&] {
    std::string arg;
    skipSpace();
    if (i < instr.size() && instr[i] == '"') {
      ++i;
      while (i < instr.size() && instr[i] != '"') {
        // Steps over the backslash only, so the escaped character is then added as it is and an
        // escaped quote does not end the argument.
        if (instr[i] == '\\' && i + 1 < instr.size() && (instr[i + 1] == '"' || instr[i + 1] == '\\')) ++i;
        arg += instr[i++];
      }
      if (i < instr.size()) ++i;
    } else {
      while (i < instr.size() && instr[i] != ' ' && instr[i] != '\t') arg += instr[i++];
    }
    return arg;
  };
  skipSpace();
  const std::string_view keyword = "HYPERLINK";
  // i is at most the size here, so the subtraction cannot wrap, and the length test keeps substr
  // from comparing a shortened piece.
  if (instr.size() - i < keyword.size() || !lvx::base::EqualsNoCase(instr.substr(i, keyword.size()), keyword))
    return {};
  i += keyword.size();
  // The keyword must end here; a longer word that merely starts with it belongs to another kind of
  // field.
  if (i < instr.size() && instr[i] != ' ' && instr[i] != '\t' && instr[i] != '"') return {};
  std::string target, anchor;
  while (true) {
    skipSpace();
    if (i >= instr.size()) break;
    if (instr[i] == '\\' && i + 1 < instr.size()) {
      const char sw = instr[i + 1];
      i += 2;
      // \l names a place inside the target. \o and \t take an argument that is read and dropped;
      // left unread, it would be taken for the target when that comes later. Other switches are
      // passed over as if they had no argument.
      if (sw == 'l') anchor = argument();
      else if (sw == 'o' || sw == 't') argument();
      continue;
    }
    std::string arg = argument();
    // The first argument that is not empty is the target; later ones are read only to move on.
    if (target.empty()) target = std::move(arg);
  }
  // HYPERLINK "a.htm" \l "top" gives a.htm#top, and with \l "top" alone the result is #top, a
  // place in the same document.
  if (!anchor.empty()) target += "#" + anchor;
  return target;
}

// Appends the characters of `utf8` while they fit in `cap` bytes; after the first that does
// not, nothing more (so the result is the longest prefix that fits, however the text came in).
void AppendCapped(std::string& dst, bool& full, std::string_view utf8, std::size_t cap) {
  std::size_t i = 0;
  while (!full && i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // With a cap of 64 and 62 bytes held, a three-byte character does not fit. `full` is then set
    // and stays set between calls, so a one-byte character that follows is not added either,
    // though there would be room for it.
    if (dst.size() + len > cap || i + len > utf8.size()) {
      full = true;
      break;
    }
    dst.append(utf8.substr(i, len));
    i += len;
  }
}

// Works byte by byte and still leaves UTF-8 whole, since the bytes of a multi-byte character are
// all 0x80 or above. Tabs and line ends go too.
std::string WithoutControls(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), s.end());
  return s;
}

// Reads one input once: Run moves the finished document out, so a second call on the same Reader
// has nothing sound to start from. The input is only viewed and has to stay alive until Run
// returns.
class Reader {
 public:
  explicit Reader(std::string_view in) : m_in(in) {}

  Document Run() {
    std::size_t p = 0;
    while (p < m_in.size() && m_in[p] != '{') ++p;
    m_stack.reserve(64);
    // This bottom entry is never popped, so Top() is valid even when closing braces outnumber the
    // opening ones.
    m_stack.push_back(State{});  // outside every group
    const std::size_t n = m_in.size();
    const char* s = m_in.data();
    while (p < n && !m_done) {
      const unsigned char c = static_cast<unsigned char>(s[p]);
      if (c == '{') {
        ++p;
        m_skip = 0;
        Push();
      } else if (c == '}') {
        ++p;
        m_skip = 0;
        Pop();
      } else if (c == '\\') {
        p = ControlAt(p + 1);
      } else if (c < 0x20 || c == 0x7F) {
        ++p;  // line ends are not text; other control characters are dropped
      } else if (m_skip > 0) {
        --m_skip;
        ++p;
      } else if (Top().dest == Dest::Skip) {
        while (p < n && s[p] != '\\' && s[p] != '{' && s[p] != '}') ++p;
      } else if (c < 0x80 && !m_multiByte) {
        // A run of plain ASCII text.
        std::size_t q = p;
        // The first character has passed the same tests, so q moves at least one step and the
        // outer loop cannot stall. In a multi-byte page this shortcut is not taken, because a byte
        // below 0x80 may be the second half of a character.
        while (q < n) {
          const unsigned char d = static_cast<unsigned char>(s[q]);
          if (d == '\\' || d == '{' || d == '}' || d < 0x20 || d >= 0x7F) break;
          ++q;
        }
        EmitAscii(s + p, q - p);
        p = q;
      } else {
        Byte(c);
        ++p;
      }
    }
    // For input that ends with groups still open: the text so far becomes the last paragraph. When
    // the outermost group was closed, Pop has done this already and both calls find nothing to do.
    FlushText();
    FinishOpenParagraph(Top().para);
    return std::move(m_doc);
  }

 private:
  State& Top() { return m_stack.back(); }

  void Push() {
    FlushText();
    // The bottom entry counts in the size, so kMaxDepth groups get a State of their own. Deeper
    // ones are only counted and share the State of the deepest stored group; Pop takes them off
    // the count first, which keeps the braces paired.
    if (m_stack.size() > static_cast<std::size_t>(kMaxDepth)) {
      ++m_overflow;
      return;
    }
    m_stack.push_back(m_stack.back());
    m_ignorable = false;
  }

  // The order matters: text is flushed while the group's format is still on top, FinishDestination
  // then looks at the group and its parent, and only after that is the State dropped. `closed` is
  // a copy because its paragraph format and numbering are needed after the pop.
  void Pop() {
    FlushText();
    if (m_overflow > 0) {
      --m_overflow;
      return;
    }
    if (m_stack.size() <= 1) return;
    State closed = m_stack.back();
    FinishDestination(closed);
    m_stack.pop_back();
    if (m_stack.size() == 1) {
      // The outermost group ended: the document ends here.
      FinishOpenParagraph(closed.para);
      m_done = true;
      return;
    }
    // A \pn group describes the paragraph around it, so {\pn\pnlvlblt} leaves Bullet in the
    // parent's paragraph format. pnSet tells a group that said "no numbering" with \pnlvlcont,
    // which is passed on too, from one that said nothing.
    if (closed.dest == Dest::Numbering && closed.pnSet && Top().dest != Dest::Numbering) {
      Top().para.numbering = closed.pn;
    }
    // The parent may use another font or destination, and with it another code page for the bytes
    // that follow.
    UpdateCodePage();
  }

  // What a group of a table or a bullet leaves behind when it ends.
  void FinishDestination(const State& closed) {
    // Groups nested in a table or bullet inherit its destination. Comparing with the parent finds
    // the outermost of them, the only one whose end finishes the whole table or bullet.
    const Dest parent = m_stack.size() >= 2 ? m_stack[m_stack.size() - 2].dest : Dest::Text;
    // The end of any group in the table closes an open font, so {\f0 Arial} without its ';' is
    // still entered.
    if (closed.dest == Dest::FontTable && m_fontOpen) {
      CommitFont();
    }
    if (closed.dest == Dest::FontTable && parent != Dest::FontTable) {
      ResolveDefaultFont();
    }
    if (closed.dest == Dest::BulletText && parent != Dest::BulletText) {
      // Keep the bullet without its tab and spaces.
      std::string& b = m_bullet;
      while (!b.empty() && (b.back() == '\t' || b.back() == ' ')) b.pop_back();
      std::size_t start = 0;
      while (start < b.size() && (b[start] == ' ' || b[start] == '\t')) ++start;
      // Held until the paragraph ends, since the bullet comes before the paragraph's text: "1."
      // followed by a tab waits here as "1." until TakeBullet uses it.
      m_pendingBullet = b.substr(start);
      m_bullet.clear();
      m_bulletFull = false;
    }
  }

  // \deff usually comes before the font table, when its number is not known yet. So this runs at
  // \deff and again when the table ends; a number no font has leaves -1.
  void ResolveDefaultFont() {
    auto it = m_fontNumbers.find(m_deff);
    m_doc.defaultFont = it != m_fontNumbers.end() ? it->second : -1;
  }

  // ---- text ----

  // A font's \cpg, else the code page of its character set; the ANSI set (0) and the sets
  // without a code page of their own use the document's.
  int CodePageOfEntry(const FontEntry& f) const {
    if (f.codePage > 0) return f.codePage;
    // Charset 128 gives 932, while 0, and a set such as 2 that CodePageOfCharset answers with 0,
    // fall through to the document's page.
    const int cp = f.charset != 0 ? CodePageOfCharset(f.charset) : 0;
    return cp > 0 ? NormalizeCodePage(cp) : m_docCodePage;
  }

  int CodePageOfFont(int font) const {
    if (font >= 0 && static_cast<std::size_t>(font) < m_doc.fonts.size())
      return CodePageOfEntry(m_doc.fonts[static_cast<std::size_t>(font)]);
    return m_docCodePage;
  }

  // The code page of the text bytes that come now.
  void UpdateCodePage() {
    // Must run after anything that decides the code page has changed: the font, the destination,
    // the group, the default font, or the document's page. Inside the font table the open font's
    // own page counts, elsewhere that of the run's font or the default font.
    const State& t = Top();
    int cp = m_docCodePage;
    if (t.dest == Dest::FontTable) {
      if (m_fontOpen) cp = CodePageOfEntry(m_font);
    } else {
      cp = CodePageOfFont(t.chr.font >= 0 ? t.chr.font : m_doc.defaultFont);
    }
    if (cp != m_codePage) {
      // The bytes collected so far belong to the old page and have to be converted before
      // m_codePage changes.
      FlushBytes();
      m_codePage = cp;
      m_multiByte = IsMultiByteCodePage(cp);
      m_table = m_multiByte ? nullptr : &m_tables.Get(cp);
    }
  }

  void EmitAscii(const char* text, std::size_t len) {
    FlushBytes();
    Emit(std::string_view(text, len));
  }

  // One byte of text in the current code page (from the text or from \'hh).
  void Byte(unsigned char b) {
    if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F) return;  // control characters are not text
    // Halves of a character may arrive as separate \'hh bytes, so bytes of a multi-byte page are
    // gathered and converted together by FlushBytes. A single-byte page needs only a table lookup.
    if (m_multiByte) {
      if (m_bytes.size() < (1u << 16)) m_bytes += static_cast<char>(b);
      else {
        FlushBytes();
        m_bytes += static_cast<char>(b);
      }
      return;
    }
    // Happens for the starting page 1252, because UpdateCodePage sets the table only when the page
    // changes.
    if (m_table == nullptr) m_table = &m_tables.Get(m_codePage);
    Emit(m_table->utf8[b]);
  }

  void FlushBytes() {
    if (m_bytes.empty()) return;
    const std::string utf8 = lvx::base::AnsiToUtf8(m_bytes, m_codePage);
    // Cleared before Emit, because a ';' in a font name makes Emit call CommitFont, which calls
    // FlushBytes again; with the bytes still there this would never end.
    m_bytes.clear();
    Emit(utf8);
  }

  // For characters given by number or by name. Waiting bytes come earlier in the text, so they go
  // out first.
  void Character(char32_t cp) {
    FlushBytes();
    if ((cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0x7F) return;
    std::string utf8;
    lvx::base::AppendUtf8(utf8, cp);
    Emit(utf8);
  }

  // Text for the destination of the current group.
  void Emit(std::string_view utf8) {
    // m_highSurrogate is reset before the inner call, which therefore gets past this test and
    // recurses only once.
    if (m_highSurrogate != 0) {
      // A first half of a pair that no second half followed.
      m_highSurrogate = 0;
      Emit("\xEF\xBF\xBD");
    }
    switch (Top().dest) {
      case Dest::Text: m_text.append(utf8); break;
      case Dest::FontTable:
        // Text between two fonts, after one's ';' and before the next \f, belongs to no name.
        if (!m_fontOpen) break;
        // The name may come in several pieces. "Arial;" in one piece adds "Arial" and commits the
        // font; what follows the ';' in the same piece is dropped.
        if (const std::size_t semi = utf8.find(';'); semi != std::string_view::npos) {
          AppendCapped(m_fontName, m_fontNameFull, utf8.substr(0, semi), kMaxNameBytes);
          CommitFont();
        } else {
          AppendCapped(m_fontName, m_fontNameFull, utf8, kMaxNameBytes);
        }
        break;
      case Dest::ColourTable:
        // Only the ';' counts as text here; the colour values come from \red, \green and \blue
        // through SetComponent.
        for (char c : utf8)
          if (c == ';') CommitColour();
        break;
      case Dest::FieldInst: {
        const int f = Top().field;
        if (f >= 0) {
          Field& field = m_fields[static_cast<std::size_t>(f)];
          AppendCapped(field.instruction, field.full, utf8, kMaxInstructionBytes);
        }
        break;
      }
      case Dest::BulletText:
        AppendCapped(m_bullet, m_bulletFull, utf8, kMaxBulletBytes);
        break;
      case Dest::Skip:
      case Dest::Numbering: break;
    }
  }

  // Moves the collected text into the document with the current format.
  void FlushText() {
    FlushBytes();
    if (m_text.empty()) return;
    // Append adds to the last paragraph, so without a new one here the text would join the
    // paragraph that the last \par finished.
    if (!m_paraOpen) {
      m_doc.paragraphs.emplace_back();
      m_paraOpen = true;
    }
    // The format is read now, not when the text was collected. That is right only because
    // ControlWord flushes before it acts on a word, and Push and Pop before they touch the stack.
    CharFormat f = Top().chr;
    f.link = Top().link;
    m_doc.Append(m_text, f);
    m_text.clear();
  }

  void EndParagraph() {
    FlushText();
    // A \par without text before it makes an empty paragraph, so two in a row keep their blank
    // line.
    if (!m_paraOpen) m_doc.paragraphs.emplace_back();
    Paragraph& para = m_doc.paragraphs.back();
    // The paragraph takes the format in force at its \par, whatever was in force when its text
    // began.
    para.format = Top().para;
    TakeBullet(para);
    m_paraOpen = false;
  }

  void TakeBullet(Paragraph& para) {
    if (!m_pendingBullet.empty()) {
      para.bullet = m_pendingBullet;
      if (para.format.numbering == Numbering::None) {
        // Only a guess for documents that show a bullet text but give no \pn: "1." contains a
        // digit and becomes Decimal, while a text without digits becomes Bullet.
        const bool digit = std::any_of(para.bullet.begin(), para.bullet.end(), [](char c) { return IsDigit(c); });
        para.format.numbering = digit ? Numbering::Decimal : Numbering::Bullet;
      }
    }
    // Cleared in every case, so that a bullet marks one paragraph only.
    m_pendingBullet.clear();
  }

  // The text after the last \par, when there is any, is a last paragraph.
  void FinishOpenParagraph(const ParagraphFormat& format) {
    FlushText();
    // Unlike EndParagraph this adds no empty paragraph, so a text that ends in \par does not gain
    // a blank one. The format is passed in because Pop has already dropped the group's State.
    if (!m_paraOpen) return;
    Paragraph& para = m_doc.paragraphs.back();
    para.format = format;
    TakeBullet(para);
    m_paraOpen = false;
  }

  // ---- tables ----

  void StartFont(int number) {
    // A font that the next \f interrupts before its ';' is entered as it stands.
    if (m_fontOpen) CommitFont();
    m_fontOpen = true;
    m_fontNumber = number;
    m_font = FontEntry{};
    m_fontName.clear();
    m_fontNameFull = false;
  }

  void CommitFont() {
    FlushBytes();
    if (!m_fontOpen) return;
    m_fontOpen = false;
    // The name's bytes were decoded in the font's own code page as they came.
    std::string name = WithoutControls(lvx::base::SanitizeUtf8(m_fontName));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::size_t start = 0;
    while (start < name.size() && name[start] == ' ') ++start;
    m_font.name = name.substr(start);
    m_doc.fonts.push_back(m_font);
    // Font numbers in the input are arbitrary, so runs store the index instead. If a number is
    // defined twice, later uses find the second font, while runs that already hold the first index
    // keep it.
    m_fontNumbers[m_fontNumber] = static_cast<int>(m_doc.fonts.size() - 1);
    m_fontName.clear();
    // With no font open, the table's bytes are read in the document's code page again.
    UpdateCodePage();
  }

  void CommitColour() {
    // An entry without any component is the automatic colour and is stored as empty. A table
    // ";\red255\green0\blue0;" thus has an empty entry 0 and 0x0000FF as entry 1, so \cf0 means
    // the window's colour and \cf1 red.
    m_colours.push_back(m_colourSet ? std::optional<Colour>(m_colour) : std::nullopt);
    m_colour = 0;
    m_colourSet = false;
  }

  // An index outside the table and an automatic entry give the same empty result, so callers need
  // only one test.
  std::optional<Colour> ColourAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_colours.size()) return std::nullopt;
    return m_colours[static_cast<std::size_t>(index)];
  }

  // Replaces one byte of the colour, red lowest: \red255\green128\blue0 with shifts 0, 8 and 16
  // gives 0x0080FF. A component that is not given stays 0.
  void SetComponent(int shift, int value) {
    const Colour v = static_cast<Colour>(std::clamp(value, 0, 255));
    m_colour = (m_colour & ~(0xFFu << shift)) | (v << shift);
    m_colourSet = true;
  }

  // ---- control words ----

  // Reads the control word or symbol after a backslash at p; returns the position after it.
  std::size_t ControlAt(std::size_t p) {
    const std::size_t n = m_in.size();
    const char* s = m_in.data();
    if (p >= n) return p;
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (IsAlpha(c)) {
      const std::size_t nameStart = p;
      while (p < n && IsAlpha(static_cast<unsigned char>(s[p]))) ++p;
      // Cutting the name at 32 letters cannot produce a false match, since every word in the table
      // is shorter than that.
      std::string_view name(s + nameStart, std::min<std::size_t>(p - nameStart, 32));
      bool hasParam = false;
      long long param = 0;
      bool negative = false;
      // A '-' belongs to the word only when a digit follows; otherwise it is left in place as
      // text.
      if (p < n && s[p] == '-' && p + 1 < n && IsDigit(static_cast<unsigned char>(s[p + 1]))) {
        negative = true;
        ++p;
      }
      int digits = 0;
      while (p < n && IsDigit(static_cast<unsigned char>(s[p]))) {
        hasParam = true;
        // Ten digits fit easily in a long long; further ones are passed over without being
        // counted. Eleven nines therefore become 9999999999, which the clamp below turns into
        // INT_MAX.
        if (digits < 10) param = param * 10 + (s[p] - '0');
        ++digits;
        ++p;
      }
      if (negative) param = -param;
      param = std::clamp<long long>(param, INT_MIN, INT_MAX);
      // One space after a control word belongs to the word; a second one is text.
      if (p < n && s[p] == ' ') ++p;
      return ControlWord(name, hasParam, static_cast<int>(param), p);
    }
    ++p;
    if (c == '\'') {
      // \'e9 gives 14 * 16 + 9 = 233, a byte in the current code page. Without two hex digits only
      // the \' itself is dropped and the rest is read as text.
      if (p + 1 < n && IsHex(static_cast<unsigned char>(s[p])) &&
          IsHex(static_cast<unsigned char>(s[p + 1]))) {
        const unsigned char b = static_cast<unsigned char>(HexValue(static_cast<unsigned char>(s[p])) * 16 +
                                                           HexValue(static_cast<unsigned char>(s[p + 1])));
        p += 2;
        // The whole \'hh counts as one skipped character, not as four.
        if (m_skip > 0) {
          --m_skip;
          return p;
        }
        if (Top().dest != Dest::Skip) Byte(b);
      }
      return p;
    }
    if (c == '*') {
      m_ignorable = true;
      return p;
    }
    if (m_skip > 0) {
      --m_skip;
      return p;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}': {
        const char ch = static_cast<char>(c);
        // Bytes waiting for conversion stand before this character, so they have to leave first to
        // keep the order of the text.
        FlushBytes();
        Emit(std::string_view(&ch, 1));
        break;
      }
      case '~': Character(0xA0); break;
      case '_': Character(0x2011); break;
      // A backslash at the end of a line means the same as \par, whereas a bare line end is
      // ignored by Run.
      case '\r':
      case '\n': ParagraphMark(); break;
      default: break;  // \- optional hyphen, \: and \| and the rest
    }
    return p;
  }

  void ParagraphMark() {
    if (Top().dest == Dest::Text) EndParagraph();
  }

  void SetDest(Dest d) {
    // Emit chooses the receiver by the top State, so text and bytes collected so far have to leave
    // before the destination changes.
    FlushText();
    Top().dest = d;
    UpdateCodePage();
  }

  std::size_t ControlWord(std::string_view name, bool hasParam, int param, std::size_t p) {
    // \* holds for the next control word only, so it is taken and reset before any return below.
    const bool ignorable = m_ignorable;
    m_ignorable = false;
    const auto& words = Words();
    const auto it = words.find(name);
    const Word w = it == words.end() ? Word::None : it->second;
    // Handled before the tests for skipped text and skipped groups, because the data may contain
    // braces and backslashes. If it were not jumped over, those bytes would be read as RTF and
    // upset the group stack.
    if (w == Word::Bin) {
      // Binary data: never more than what is left.
      const std::size_t left = m_in.size() - p;
      const std::size_t count = hasParam && param > 0 ? std::min<std::size_t>(static_cast<std::size_t>(param), left) : 0;
      if (m_skip > 0) --m_skip;
      return p + count;
    }
    if (m_skip > 0) {
      --m_skip;
      return p;
    }
    if (w == Word::None) {
      // An unknown word marked with \* starts a destination the reader cannot use, so the rest of
      // the group is dropped. Without the mark only the word is ignored and the group's text
      // stays.
      if (ignorable) SetDest(Dest::Skip);
      return p;
    }
    State& t = Top();
    const Dest dest = t.dest;
    // Nothing inside a skipped group turns it back into text; only its end does, when Pop uncovers
    // the parent's State.
    if (dest == Dest::Skip) return p;
    // The words below change the top State, so the text read before them is stored now with the
    // format it was written in.
    FlushText();
    // For switches: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    switch (w) {
      // destinations
      case Word::SkipDest: SetDest(Dest::Skip); break;
      case Word::FontTable: SetDest(Dest::FontTable); break;
      case Word::ColourTable:
        SetDest(Dest::ColourTable);
        // A second table replaces the first. Runs already read keep their colours, since they hold
        // values and not indexes.
        m_colours.clear();
        break;
      case Word::Field:
        if (static_cast<int>(m_fields.size()) < kMaxFieldCount) {
          m_fields.emplace_back();
          // Set in the State of the \field group, so both the instruction group and the result
          // group inherit the index.
          t.field = static_cast<int>(m_fields.size() - 1);
        } else {
          t.field = -1;
        }
        break;
      case Word::FldInst: SetDest(t.field >= 0 && dest == Dest::Text ? Dest::FieldInst : Dest::Skip); break;
      case Word::FldRslt:
        // Without a field this does nothing, and the text keeps the destination it inherited.
        if (t.field >= 0 && (dest == Dest::Text || dest == Dest::FieldInst)) {
          Field& f = m_fields[static_cast<std::size_t>(t.field)];
          // The target is worked out once, at the first result, from the instruction collected
          // until then; an instruction that comes after the result has no effect on the link.
          if (!f.resultSeen) {
            f.resultSeen = true;
            const std::string target = HyperlinkTarget(f.instruction);
            const std::string clean = WithoutControls(lvx::base::SanitizeUtf8(target));
            if (!clean.empty()) {
              // By a map: a document may hold many thousand links.
              const auto [it, added] = m_linkIndex.emplace(clean, static_cast<int>(m_doc.links.size()));
              if (added) m_doc.links.push_back(clean);
              f.link = it->second;
            }
          }
          // Written to the group's State, so the text of the result and of groups nested in it
          // carries the link until the group ends.
          if (f.link >= 0) t.link = f.link;
          SetDest(Dest::Text);
        }
        break;
      case Word::PnText:
        // A bullet only counts in document text. Starting it clears m_bullet, so leftovers of an
        // earlier one cannot mix in.
        if (dest == Dest::Text) {
          m_bullet.clear();
          m_bulletFull = false;
          SetDest(Dest::BulletText);
        } else {
          SetDest(Dest::Skip);
        }
        break;
      case Word::Pn: SetDest(dest == Dest::Text ? Dest::Numbering : Dest::Skip); break;
      case Word::PnTxt: SetDest(Dest::Skip); break;
      case Word::PnLvlBlt:
        if (dest == Dest::Numbering) {
          t.pn = Numbering::Bullet;
          t.pnSet = true;
        }
        break;
      case Word::PnLvlBody:
      case Word::PnDec:
        // A bullet that was announced first wins: number words that follow \pnlvlblt in the same
        // group leave it a bullet.
        if (dest == Dest::Numbering && t.pn != Numbering::Bullet) {
          t.pn = Numbering::Decimal;
          t.pnSet = true;
        }
        break;
      case Word::PnLvlCont:
        if (dest == Dest::Numbering) {
          t.pn = Numbering::None;
          t.pnSet = true;
        }
        break;
      // document
      case Word::Ansi: SetDocCodePage(1252); break;
      case Word::Mac: SetDocCodePage(10000); break;
      case Word::Pc: SetDocCodePage(437); break;
      case Word::Pca: SetDocCodePage(850); break;
      case Word::AnsiCpg:
        if (hasParam && param > 0) SetDocCodePage(NormalizeCodePage(param));
        break;
      case Word::Deff:
        if (hasParam) {
          m_deff = param;
          // Needed when \deff comes after the font table; before it, no font is found yet and the
          // end of the table settles it.
          ResolveDefaultFont();
          UpdateCodePage();
        }
        break;
      case Word::Uc:
        if (hasParam && param >= 0) t.uc = std::min(param, 1000);
        break;
      case Word::U: {
        if (!hasParam) break;
        // A signed 16-bit number; anything else is not a character.
        if (param < -32768 || param > 65535) {
          Character(0xFFFD);
        } else {
          // The number is written as signed 16 bits, so units from 0x8000 on appear negative:
          // -10179 + 65536 = 55357, which is 0xD83D.
          UnicodeUnit(static_cast<char32_t>(param < 0 ? param + 65536 : param));
        }
        m_skip = t.uc;
        break;
      }
      // font table
      case Word::F:
        if (!hasParam) break;
        if (dest == Dest::FontTable) {
          StartFont(param);
        } else {
          auto found = m_fontNumbers.find(param);
          // A number the font table does not have falls back to the default font.
          t.chr.font = found != m_fontNumbers.end() ? found->second : -1;
          UpdateCodePage();
        }
        break;
      case Word::FCharset:
        if (dest == Dest::FontTable && m_fontOpen && hasParam) {
          m_font.charset = param;
          // The charset usually stands before the name, so the bytes of the name are already
          // decoded in the font's own page.
          UpdateCodePage();
        }
        break;
      case Word::Cpg:
        if (dest == Dest::FontTable && m_fontOpen && hasParam && param > 0) {
          m_font.codePage = NormalizeCodePage(param);
          UpdateCodePage();
        }
        break;
      case Word::FNil: SetFamily(FontFamily::Nil); break;
      case Word::FRoman: SetFamily(FontFamily::Roman); break;
      case Word::FSwiss: SetFamily(FontFamily::Swiss); break;
      case Word::FModern: SetFamily(FontFamily::Modern); break;
      case Word::FScript: SetFamily(FontFamily::Script); break;
      case Word::FDecor: SetFamily(FontFamily::Decor); break;
      case Word::FTech: SetFamily(FontFamily::Tech); break;
      case Word::FBidi: SetFamily(FontFamily::Bidi); break;
      // colour table
      case Word::Red:
        if (dest == Dest::ColourTable) SetComponent(0, param);
        break;
      case Word::Green:
        if (dest == Dest::ColourTable) SetComponent(8, param);
        break;
      case Word::Blue:
        if (dest == Dest::ColourTable) SetComponent(16, param);
        break;
      // characters
      case Word::Plain: {
        t.chr = CharFormat{};
        // The reset also takes the run back to the default font, which may have another code page.
        UpdateCodePage();
        break;
      }
      // A missing, zero or negative size gives the default of 24 half points, 12 points.
      case Word::Fs: t.chr.size = hasParam && param > 0 ? std::min(param, 3276) : 24; break;
      case Word::B: t.chr.Set(kBold, on); break;
      case Word::I: t.chr.Set(kItalic, on); break;
      case Word::Ul: t.chr.underline = on ? kUnderlineSingle : kUnderlineNone; break;
      case Word::UlNone: t.chr.underline = kUnderlineNone; break;
      case Word::UlW: t.chr.underline = on ? kUnderlineWords : kUnderlineNone; break;
      case Word::UlDb: t.chr.underline = on ? kUnderlineDouble : kUnderlineNone; break;
      case Word::UlD: t.chr.underline = on ? kUnderlineDotted : kUnderlineNone; break;
      case Word::UlDash: t.chr.underline = on ? kUnderlineDash : kUnderlineNone; break;
      case Word::UlWave: t.chr.underline = on ? kUnderlineWave : kUnderlineNone; break;
      case Word::UlTh: t.chr.underline = on ? kUnderlineThick : kUnderlineNone; break;
      case Word::Strike:
      case Word::StrikeD: t.chr.Set(kStrike, on); break;
      case Word::Super:
        t.chr.Set(kSuperscript, on);
        // Superscript and subscript exclude each other, so the later word wins; turning one off
        // leaves the other alone.
        if (on) t.chr.Set(kSubscript, false);
        break;
      case Word::Sub:
        t.chr.Set(kSubscript, on);
        if (on) t.chr.Set(kSuperscript, false);
        break;
      case Word::NoSuperSub:
        t.chr.Set(kSuperscript, false);
        t.chr.Set(kSubscript, false);
        break;
      case Word::Up: t.chr.offset = hasParam ? std::clamp(param, -32768, 32767) : 6; break;
      // Lowered text is a negative offset, and without a number \dn means 6 half points, 3 points
      // down. The lower limit is -32767 so that the negated value stays within 16 bits.
      case Word::Dn: t.chr.offset = -(hasParam ? std::clamp(param, -32767, 32767) : 6); break;
      case Word::Caps: t.chr.Set(kAllCaps, on); break;
      case Word::SCaps: t.chr.Set(kSmallCaps, on); break;
      case Word::V: t.chr.Set(kHidden, on); break;
      case Word::Outl: t.chr.Set(kOutline, on); break;
      case Word::Shad: t.chr.Set(kShadow, on); break;
      case Word::Embo: t.chr.Set(kEmboss, on); break;
      case Word::Impr: t.chr.Set(kImprint, on); break;
      case Word::Protect: t.chr.Set(kProtected, on); break;
      case Word::Revised: t.chr.Set(kRevised, on); break;
      case Word::Cf: {
        const auto colour = ColourAt(hasParam ? param : 0);
        t.chr.autoColour = !colour.has_value();
        t.chr.colour = colour.value_or(0);
        break;
      }
      case Word::Highlight:
      case Word::Cb: {
        // Entry 0 means no highlight here, whatever the colour table holds for it.
        const auto colour = hasParam && param > 0 ? ColourAt(param) : std::nullopt;
        t.chr.autoBackground = !colour.has_value();
        t.chr.background = colour.value_or(0xFFFFFF);
        break;
      }
      case Word::ExpndTw: t.chr.spacing = std::clamp(param, -32768, 32767); break;
      // A quarter point is 5 twips, so \expnd4 gives 20 twips, one point. The limit of 6553 keeps
      // the product at 32765, within the range \expndtw allows.
      case Word::Expnd: t.chr.spacing = std::clamp(param, -6553, 6553) * 5; break;  // quarter points
      case Word::Kerning: t.chr.kerning = std::clamp(param, 0, 32767); break;
      case Word::Lang: t.chr.language = std::clamp(param, 0, 0xFFFF); break;
      // paragraphs
      case Word::Par:
      // Tables are flattened: a cell ends in a tab and a row ends the paragraph, so a row of three
      // cells becomes one paragraph with three tabs.
      case Word::Row:
      case Word::Sect: ParagraphMark(); break;
      // Drops tab stops and numbering along with alignment and indents; the character format is
      // not touched.
      case Word::Pard: t.para = ParagraphFormat{}; break;
      case Word::Ql: t.para.align = Align::Left; break;
      case Word::Qc: t.para.align = Align::Center; break;
      case Word::Qr: t.para.align = Align::Right; break;
      case Word::Qj: t.para.align = Align::Justify; break;
      case Word::Li: t.para.leftIndent = Twips(param); break;
      case Word::Ri: t.para.rightIndent = Twips(param); break;
      case Word::Fi: t.para.firstIndent = Twips(param); break;
      case Word::Sb: t.para.spaceBefore = Twips(param); break;
      case Word::Sa: t.para.spaceAfter = Twips(param); break;
      case Word::Sl: t.para.lineSpacing = Twips(param); break;
      case Word::SlMult: t.para.lineMultiple = on; break;
      case Word::Tx:
      case Word::Tb:
        // AddTab refuses stops beyond kMaxTabs, and those are ignored.
        if (hasParam) t.para.AddTab(Twips(param));
        break;
      case Word::Line: Character('\n'); break;
      case Word::Tab:
      case Word::Cell: Character('\t'); break;
      case Word::Emdash: Character(0x2014); break;
      case Word::Endash: Character(0x2013); break;
      case Word::Emspace: Character(0x2003); break;
      case Word::Enspace: Character(0x2002); break;
      case Word::Qmspace: Character(0x2005); break;
      case Word::Bullet: Character(0x2022); break;
      case Word::LQuote: Character(0x2018); break;
      case Word::RQuote: Character(0x2019); break;
      case Word::LDblQuote: Character(0x201C); break;
      case Word::RDblQuote: Character(0x201D); break;
      case Word::Zwj: Character(0x200D); break;
      case Word::Zwnj: Character(0x200C); break;
      case Word::LtrMark: Character(0x200E); break;
      case Word::RtlMark: Character(0x200F); break;
      default: break;
    }
    return p;
  }

  static int Twips(int v) { return std::clamp(v, -31680, 31680); }  // 22 inches either way

  void SetFamily(FontFamily family) {
    if (Top().dest == Dest::FontTable && m_fontOpen) m_font.family = family;
  }

  void SetDocCodePage(int cp) {
    m_docCodePage = NormalizeCodePage(cp);
    // Fonts without a page of their own follow the document's, so the current page may change with
    // it.
    UpdateCodePage();
  }

  // One UTF-16 unit from \u: surrogate halves are paired, a lone half is U+FFFD.
  void UnicodeUnit(char32_t unit) {
    const char32_t high = m_highSurrogate;
    // Reset before any call to Character; otherwise Emit would take the half as abandoned and add
    // a U+FFFD of its own.
    m_highSurrogate = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (high != 0) Character(0xFFFD);
      m_highSurrogate = unit;
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // For 0xD83D and 0xDE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      Character(high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
      return;
    }
    if (high != 0) Character(0xFFFD);
    Character(unit);
  }

  std::string_view m_in;
  Document m_doc;
  std::vector<State> m_stack;
  int m_overflow = 0;  // groups opened beyond kMaxDepth and not closed yet
  bool m_done = false;
  bool m_ignorable = false;  // a \* came before the next control word
  int m_skip = 0;            // characters still to skip after \u
  char32_t m_highSurrogate = 0;

  // text
  std::string m_text;   // UTF-8 text of the current format not yet in the document
  std::string m_bytes;  // bytes of a double-byte code page not yet converted
  // The page for fonts that name none. m_codePage is the one in use for the current bytes and is
  // changed only by UpdateCodePage.
  int m_docCodePage = 1252;
  int m_codePage = 1252;
  bool m_multiByte = false;
  CodePageTables m_tables;
  // The table of m_codePage inside m_tables; null for a multi-byte page and until the first
  // lookup. It has to be set again whenever m_tables gains a page, as UpdateCodePage does.
  const detail::ByteTable* m_table = nullptr;
  // True while the last paragraph of m_doc still takes text; false after its \par, when the next
  // text starts a new one.
  bool m_paraOpen = false;
  std::string m_bullet;         // the bullet text being read
  bool m_bulletFull = false;
  std::string m_pendingBullet;  // the bullet of the paragraph being read

  // tables
  std::unordered_map<int, int> m_fontNumbers;  // font number -> index into m_doc.fonts
  // The number \deff gave, not an index; ResolveDefaultFont translates it.
  int m_deff = 0;
  bool m_fontOpen = false;
  int m_fontNumber = 0;
  // The entry being read, valid while m_fontOpen is set; its name is collected separately in
  // m_fontName because it may arrive in pieces.
  FontEntry m_font;
  std::string m_fontName;
  bool m_fontNameFull = false;
  std::vector<std::optional<Colour>> m_colours;
  Colour m_colour = 0;
  bool m_colourSet = false;
  std::vector<Field> m_fields;
  std::unordered_map<std::string, int> m_linkIndex;  // link target -> index into m_doc.links
};

}  // namespace

bool LooksLikeRtf(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  // i never exceeds the size, so substr cannot throw, and input that is empty or too short simply
  // compares unequal. The version number after the signature is not looked at.
  return bytes.substr(i, 5) == "{\\rtf";
}

// "a", an empty line and "b" give three paragraphs, the middle one without runs. A line end at the
// very end adds no further paragraph, and empty input gives a document with none.
Document DocumentFromPlainText(std::string_view utf8) {
  Document doc;
  const std::string text = lvx::base::SanitizeUtf8(utf8);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    // Added here because Append does nothing for an empty line, which would otherwise vanish.
    doc.paragraphs.emplace_back();
    std::string line = text.substr(start, end - start);
    // Control characters other than the tab are not text, as in RTF.
    line.erase(std::remove_if(line.begin(), line.end(),
                              [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }),
               line.end());
    doc.Append(line, CharFormat{});
    // Treats "\r\n" as one line end; without this each such pair would add an empty paragraph.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return doc;
}

Document ReadRtf(std::string_view bytes) {
  if (!LooksLikeRtf(bytes)) {
    // Bytes that are not valid UTF-8 are taken as Windows-1252. UTF-8 is tested first because its
    // strict byte patterns make a chance match unlikely, while 1252 would accept nearly anything.
    if (lvx::base::IsValidUtf8(bytes)) return DocumentFromPlainText(bytes);
    return DocumentFromPlainText(lvx::base::AnsiToUtf8(bytes, 1252));
  }
  return Reader(bytes).Run();
}

}  // namespace ui::rtf
