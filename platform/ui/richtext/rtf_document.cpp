/*
 * Implements the small operations on the document model: joining its text, adding runs, finding or
 * adding fonts and links, and mapping character sets to code pages. Runs refer to fonts and links
 * by index, and new entries go at the end, so indexes handed out earlier stay valid.
 */
#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf {

std::string Paragraph::PlainText() const {
  std::string out;
  for (const Run& r : runs) out += r.text;
  return out;
}

std::string Document::PlainText() const {
  std::string out;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += '\n';
    for (const Run& r : paragraphs[i].runs) out += r.text;
  }
  return out;
}

void Document::Append(const std::string& text, const CharFormat& format) {
  // Empty text adds neither a run nor a paragraph, so a caller that wants an empty paragraph has
  // to add it itself.
  if (text.empty()) return;
  if (paragraphs.empty()) paragraphs.emplace_back();
  std::vector<Run>& runs = paragraphs.back().runs;
  if (!runs.empty() && runs.back().format == format) {
    runs.back().text += text;
    return;
  }
  runs.push_back(Run{text, format});
}

// A linear search by name and charset; code page and family are not compared, and a new entry
// keeps their defaults.
int Document::FontIndex(const std::string& name, int charset) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i].name == name && fonts[i].charset == charset) return static_cast<int>(i);
  FontEntry f;
  f.name = name;
  f.charset = charset;
  fonts.push_back(f);
  return static_cast<int>(fonts.size() - 1);
}

int Document::LinkIndex(const std::string& target) {
  for (std::size_t i = 0; i < links.size(); ++i)
    if (links[i] == target) return static_cast<int>(i);
  links.push_back(target);
  return static_cast<int>(links.size() - 1);
}

const std::string& Document::FaceOf(const CharFormat& format) const {
  // Static, so that the returned reference outlives the call when there is no font to name.
  static const std::string kNone;
  int font = format.font >= 0 ? format.font : defaultFont;
  if (font >= 0 && static_cast<std::size_t>(font) < fonts.size()) return fonts[static_cast<std::size_t>(font)].name;
  return kNone;
}

int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;  // default (1), symbol (2) and the rest: the document's code page
  }
}

// 932 gives 128, which leads back to 932; 1252 has no case and reaches the default, whose 0
// CodePageOfCharset turns into 1252 again.
int CharsetOfCodePage(int codePage) {
  switch (codePage) {
    case 10000: return 77;
    case 932: return 128;
    case 949: return 129;
    case 1361: return 130;
    case 936: return 134;
    case 950: return 136;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    case 437: return 254;
    case 850: return 255;
    default: return 0;
  }
}

}  // namespace ui::rtf
