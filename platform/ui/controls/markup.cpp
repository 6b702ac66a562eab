/*
 * Turns a caption into a flat list of styled runs and gathers the text of each hyperlink. Parse
 * tries the markup reading only when the first character that is not white space is '<';
 * otherwise, or when the parser reports failure, the whole caption becomes one plain run. The
 * parser is recursive descent over one shared position: an element reads its attributes, then
 * alternates text and child elements until its closing tag. Formatting travels down by value,
 * while runs and hyperlink texts go straight into the document, so a failed attempt leaves partial
 * results that must be discarded.
 */
#include "platform/ui/controls/markup.h"

#include <cctype>
#include <cstdlib>

#include "platform/base/text.h"

namespace ui::markup {
namespace {

// Nesting beyond this is refused as malformed: a hostile caption cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// The formatting in force inside an element. Each element works on its own copy, so a change ends
// with that element and the siblings after it keep the parent's values.
struct Style {
  bool bold = false, italic = false, underline = false;
  std::optional<std::uint32_t> color;
  // Index into the document's hyperlinks, -1 outside a link.
  int hyperlink = -1;
};

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  // Both strings must end together, so a mere prefix does not match.
  return i == a.size() && b[i] == 0;
}

// A character reference as UTF-8; a zero reference becomes the replacement character too.
void AppendCodePoint(std::string& out, std::uint32_t cp) { lvx::base::AppendUtf8(out, cp == 0 ? 0xFFFD : cp); }

// "#RRGGBB", "#AARRGGBB" or a few names.
std::optional<std::uint32_t> ParseColor(const std::string& v) {
  // Red goes into the lowest byte: "#FF8000" gives r=255, g=128, b=0 and so 0x0080FF.
  auto rgb = [](unsigned r, unsigned g, unsigned b) { return static_cast<std::uint32_t>(r | (g << 8) | (b << 16)); };
  if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
    for (std::size_t i = 1; i < v.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return std::nullopt;
    // Reading the last six digits serves both lengths; the AA pair is checked as hex but otherwise
    // ignored.
    const unsigned long x = std::strtoul(v.c_str() + v.size() - 6, nullptr, 16);
    return rgb((x >> 16) & 0xFF, (x >> 8) & 0xFF, x & 0xFF);
  }
  struct Named {
    const char* name;
    std::uint32_t color;
  } names[] = {{"Black", rgb(0, 0, 0)},     {"White", rgb(255, 255, 255)}, {"Red", rgb(255, 0, 0)},
               {"Green", rgb(0, 128, 0)},   {"Blue", rgb(0, 0, 255)},      {"Gray", rgb(128, 128, 128)},
               {"Yellow", rgb(255, 255, 0)}, {"Navy", rgb(0, 0, 128)}};
  for (const Named& n : names)
    if (EqualsNoCase(v, n.name)) return n.color;
  return std::nullopt;
}

class Parser {
 public:
  // Keeps a reference, so the string must outlive the parser.
  explicit Parser(const std::string& s) : m_s(s) {}

  // Accepts exactly one root element, of any name, with nothing but white space around it.
  bool ParseAll(Document& doc) {
    m_doc = &doc;
    SkipSpace();
    if (!Element(Style{}, 0)) return false;
    SkipSpace();
    return m_pos == m_s.size();
  }

 private:
  bool AtEnd() const { return m_pos >= m_s.size(); }
  void SkipSpace() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(m_s[m_pos]))) ++m_pos;
  }
  bool Name(std::string& out) {
    const std::size_t start = m_pos;
    while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == '_' ||
                        m_s[m_pos] == ':' || m_s[m_pos] == '.' || m_s[m_pos] == '-'))
      ++m_pos;
    out = m_s.substr(start, m_pos - start);
    return !out.empty();
  }
  // Text up to `stop`, entities decoded; false on a bad entity.
  bool Text(char stop, std::string& out) {
    // Appends to out and stops on the delimiter without consuming it. Running out of input also
    // returns true, so callers check AtEnd themselves.
    while (!AtEnd() && m_s[m_pos] != stop && !(stop == '<' && m_s[m_pos] == '<')) {
      if (m_s[m_pos] == '&') {
        if (!Entity(out)) return false;
      } else {
        out += m_s[m_pos++];
      }
    }
    return true;
  }
  bool Entity(std::string& out) {
    const std::size_t semi = m_s.find(';', m_pos);
    // Bounds the reference to 11 characters between '&' and ';', so a stray '&' far from a
    // semicolon fails.
    if (semi == std::string::npos || semi - m_pos > 12) return false;
    const std::string name = m_s.substr(m_pos + 1, semi - m_pos - 1);
    m_pos = semi + 1;
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      for (char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
          return false;
      AppendCodePoint(out, static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
    } else {
      return false;
    }
    return true;
  }
  void AddText(const std::string& text, const Style& st) {
    if (text.empty()) return;
    Run r;
    r.text = text;
    r.bold = st.bold;
    r.italic = st.italic;
    r.underline = st.underline;
    r.color = st.color;
    r.hyperlink = st.hyperlink;
    m_doc->runs.push_back(r);
    // A link's text accumulates across its runs: "a<Bold>b</Bold>" inside one link gives two runs
    // but the link text "ab".
    if (st.hyperlink >= 0) m_doc->hyperlinks[static_cast<std::size_t>(st.hyperlink)] += text;
  }
  // At '<': one element with its content.
  bool Element(Style st, int depth) {
    // The root has depth 0, so 65 nested elements pass and the next one fails the whole parse.
    if (depth > kMaxDepth || AtEnd() || m_s[m_pos] != '<') return false;
    ++m_pos;
    std::string name;
    if (!Name(name)) return false;
    std::string runText;
    bool hasRunText = false;
    for (;;) {
      SkipSpace();
      if (AtEnd()) return false;
      if (m_s[m_pos] == '/' || m_s[m_pos] == '>') break;
      std::string attr, value;
      if (!Name(attr)) return false;
      SkipSpace();
      if (AtEnd() || m_s[m_pos] != '=') return false;
      ++m_pos;
      SkipSpace();
      if (AtEnd() || (m_s[m_pos] != '"' && m_s[m_pos] != '\'')) return false;
      const char quote = m_s[m_pos++];
      if (!Text(quote, value) || AtEnd()) return false;
      ++m_pos;
      // An unrecognised colour yields no value, which also drops the colour inherited from the
      // parent.
      if (EqualsNoCase(attr, "Foreground")) st.color = ParseColor(value);
      else if (EqualsNoCase(attr, "FontWeight")) st.bold = EqualsNoCase(value, "Bold");
      else if (EqualsNoCase(attr, "FontStyle")) st.italic = EqualsNoCase(value, "Italic");
      else if (EqualsNoCase(attr, "TextDecorations")) st.underline = EqualsNoCase(value, "Underline");
      else if (EqualsNoCase(attr, "Text")) runText = value, hasRunText = true;
    }
    // Applied after the attributes, so the element name wins: a Bold element with
    // FontWeight="Normal" is still bold. Unknown names are accepted and just carry their
    // attributes.
    if (EqualsNoCase(name, "Bold")) st.bold = true;
    else if (EqualsNoCase(name, "Italic")) st.italic = true;
    else if (EqualsNoCase(name, "Underline")) st.underline = true;
    else if (EqualsNoCase(name, "Hyperlink")) {
      // The index is taken before the entry is added, so it names the new entry. A link nested in
      // another takes over the text inside it.
      st.hyperlink = static_cast<int>(m_doc->hyperlinks.size());
      st.underline = true;
      m_doc->hyperlinks.emplace_back();
    }
    const bool isRun = EqualsNoCase(name, "Run");
    if (isRun && hasRunText) AddText(runText, st);
    if (EqualsNoCase(name, "LineBreak")) {
      Run br;
      br.lineBreak = true;
      m_doc->runs.push_back(br);
    }
    // The attribute loop ends only on '/' or '>', so this character exists.
    if (m_s[m_pos] == '/') {
      ++m_pos;
      if (AtEnd() || m_s[m_pos] != '>') return false;
      ++m_pos;
      return true;
    }
    ++m_pos;  // '>'
    for (;;) {
      std::string text;
      // White space between tags is kept as text, since nothing is skipped here.
      if (!Text('<', text)) return false;
      AddText(text, st);
      if (AtEnd()) return false;
      if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '/') {
        m_pos += 2;
        std::string closing;
        // Unlike the name tests above, this comparison is case-sensitive: "<Bold>x</bold>" is
        // malformed.
        if (!Name(closing) || closing != name) return false;
        SkipSpace();
        if (AtEnd() || m_s[m_pos] != '>') return false;
        ++m_pos;
        return true;
      }
      if (!Element(st, depth + 1)) return false;
    }
  }

  const std::string& m_s;
  std::size_t m_pos = 0;
  Document* m_doc = nullptr;
};

}  // namespace

Document Parse(const std::string& caption) {
  Document doc;
  if (!caption.empty() && caption.find_first_not_of(" \t\r\n") != std::string::npos &&
      caption[caption.find_first_not_of(" \t\r\n")] == '<') {
    Parser parser(caption);
    if (parser.ParseAll(doc)) {
      doc.wellFormed = true;
      return doc;
    }
  }
  // Drops the runs and links collected before a failure. The plain run then holds the caption
  // untouched, with references such as "&amp;" left undecoded.
  doc = Document{};
  Run plain;
  plain.text = caption;
  doc.runs.push_back(plain);
  return doc;
}

}  // namespace ui::markup
