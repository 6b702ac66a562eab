/*
 * Converts a rich text model to a QTextDocument and back. Fill writes the paragraphs into an
 * emptied document through the ToQt functions, and Read walks the blocks and their fragments
 * through the FromQt ones. What Qt cannot show is carried, and what was added for looks alone is
 * marked, in user properties of the formats, so that Read can restore the model's values and leave
 * the additions out; each property set on one side has its reader on the other. While reading,
 * fonts and links go into the result's tables, an Interning map giving the index of known ones.
 */
#include "platform/ui/richtext/qt_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ui::rtf::qt {

namespace {

// User properties of the formats.
enum Property {
  kEffects = QTextFormat::UserProperty + 1,  // the model's effects Qt does not show
  kOffset,
  kKerning,
  kLanguage,
  kCharset,
  kLinkLook,     // the link colour and underline were added for the look only
  kUnderlineKind,
  kBullet,       // block: the bullet text (kBulletProperty)
  kLineMultiple, // block: line spacing in 240ths of a line
  kLineTwips,    // block: the line spacing as given
  kImplicitTab,  // block: the tab stop at the left indent was added for a hanging first line
};

// The two must stay equal, so an entry added above kBullet shifts its id and stops the build here.
static_assert(kBullet == kBulletProperty);
constexpr const char* kDefaultFaceProperty = "lvxDefaultFace";
constexpr double kTwipsPerPixel = 15.0;  // 1440 twips per inch, 96 pixels per inch

QColor ToQColor(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
Colour FromQColor(const QColor& c) {
  return static_cast<Colour>(c.red()) | (static_cast<Colour>(c.green()) << 8) | (static_cast<Colour>(c.blue()) << 16);
}
// Rounding brings back twips that Qt holds as fractions of a pixel: 200 twips become 13.33 pixels
// and return as 200.
int ToTwips(double pixels) { return static_cast<int>(std::lround(pixels * kTwipsPerPixel)); }

constexpr std::uint32_t kShownEffects = kBold | kItalic | kStrike | kSuperscript | kSubscript | kAllCaps | kSmallCaps;

// Kinds without a Qt style of their own show as a single line; kUnderlineKind keeps the exact kind
// for reading back.
QTextCharFormat::UnderlineStyle UnderlineStyleOf(std::uint8_t kind) {
  switch (kind) {
    case kUnderlineNone: return QTextCharFormat::NoUnderline;
    case kUnderlineDotted: return QTextCharFormat::DotLine;
    case kUnderlineDash: return QTextCharFormat::DashUnderline;
    case kUnderlineWave: return QTextCharFormat::WaveUnderline;
    default: return QTextCharFormat::SingleUnderline;
  }
}

QTextListFormat::Style ListStyleOf(Numbering n) {
  return n == Numbering::Decimal ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
}

QString TextOf(const std::string& utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // A plain newline would make insertText start a new block; the separator breaks the line inside
  // the paragraph, and Read turns it back.
  s.replace(QChar(u'\n'), QChar(QChar::LineSeparator));
  return s;
}

}  // namespace

QTextCharFormat ToQt(const Document& doc, const CharFormat& f) {
  QTextCharFormat q;
  const std::string& face = f.font >= 0 ? doc.FaceOf(f) : std::string();
  if (!face.empty()) q.setFontFamilies(QStringList{QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()))});
  if (f.font >= 0 && static_cast<std::size_t>(f.font) < doc.fonts.size())
    q.setProperty(kCharset, doc.fonts[static_cast<std::size_t>(f.font)].charset);
  // The model counts half points: a size of 21 is 10.5 points.
  q.setFontPointSize(f.size / 2.0);
  q.setFontWeight(f.Has(kBold) ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.Has(kItalic));
  q.setFontStrikeOut(f.Has(kStrike));
  q.setUnderlineStyle(UnderlineStyleOf(f.underline));
  if (f.underline != kUnderlineNone) q.setProperty(kUnderlineKind, static_cast<int>(f.underline));
  // Qt holds one vertical alignment and one capitalization, so superscript wins over subscript,
  // and all caps over small caps, when both are set.
  if (f.Has(kSuperscript)) q.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  else if (f.Has(kSubscript)) q.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (f.Has(kAllCaps)) q.setFontCapitalization(QFont::AllUppercase);
  else if (f.Has(kSmallCaps)) q.setFontCapitalization(QFont::SmallCaps);
  if (const std::uint32_t other = f.effects & ~kShownEffects) q.setProperty(kEffects, static_cast<uint>(other));
  if (!f.autoColour) q.setForeground(ToQColor(f.colour));
  if (!f.autoBackground) q.setBackground(ToQColor(f.background));
  if (f.offset != 0) q.setProperty(kOffset, f.offset);
  if (f.spacing != 0) {
    q.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    q.setFontLetterSpacing(f.spacing / kTwipsPerPixel);
  }
  if (f.kerning != 0) q.setProperty(kKerning, f.kerning);
  if (f.language != 0) q.setProperty(kLanguage, f.language);
  if (f.link >= 0 && static_cast<std::size_t>(f.link) < doc.links.size()) {
    const std::string& target = doc.links[static_cast<std::size_t>(f.link)];
    q.setAnchor(true);
    q.setAnchorHref(QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size())));
    // Links look like links unless the document gave them a colour of their own.
    if (f.autoColour) {
      q.setForeground(ToQColor(kLinkColour));
      if (f.underline == kUnderlineNone) q.setUnderlineStyle(QTextCharFormat::SingleUnderline);
      // 2 says that both colour and underline were added, 1 the colour alone, as the document had
      // its own underline; FromQt removes just what was added.
      q.setProperty(kLinkLook, f.underline == kUnderlineNone ? 2 : 1);
    }
  }
  return q;
}

// Builds the lookup tables from the document on each call; a caller with many formats to read
// should keep one Interning, as Read does.
CharFormat FromQt(const QTextCharFormat& q, Document& doc) {
  Interning interning;
  // The key joins name and charset, as one face may stand in the table once for each charset;
  // emplace keeps the first index of duplicates.
  for (std::size_t i = 0; i < doc.fonts.size(); ++i)
    interning.fonts.emplace(doc.fonts[i].name + '\x01' + std::to_string(doc.fonts[i].charset), static_cast<int>(i));
  for (std::size_t i = 0; i < doc.links.size(); ++i) interning.links.emplace(doc.links[i], static_cast<int>(i));
  return FromQt(q, doc, interning);
}

// The interning must match the document's tables: an entry missing from it is appended to the
// document again, even if it is already there.
CharFormat FromQt(const QTextCharFormat& q, Document& doc, Interning& interning) {
  CharFormat f;
  const QStringList families = q.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.front().isEmpty()) {
    const int charset = q.hasProperty(kCharset) ? q.intProperty(kCharset) : 0;
    const std::string name = families.front().toStdString();
    // The size before the append is the new entry's index: with three fonts in the table, an
    // unknown face gets 3 and is then pushed there.
    const auto [it, added] =
        interning.fonts.emplace(name + '\x01' + std::to_string(charset), static_cast<int>(doc.fonts.size()));
    if (added) doc.fonts.push_back(FontEntry{name, charset, 0, FontFamily::Nil});
    f.font = it->second;
  }
  if (q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0)
    f.size = std::max(1, static_cast<int>(std::lround(q.fontPointSize() * 2)));
  f.Set(kBold, q.fontWeight() >= QFont::DemiBold);
  f.Set(kItalic, q.fontItalic());
  f.Set(kStrike, q.fontStrikeOut());
  f.Set(kSuperscript, q.verticalAlignment() == QTextCharFormat::AlignSuperScript);
  f.Set(kSubscript, q.verticalAlignment() == QTextCharFormat::AlignSubScript);
  f.Set(kAllCaps, q.fontCapitalization() == QFont::AllUppercase);
  f.Set(kSmallCaps, q.fontCapitalization() == QFont::SmallCaps);
  f.effects |= q.intProperty(kEffects) & ~kShownEffects;
  const int linkLook = q.isAnchor() ? q.intProperty(kLinkLook) : 0;
  // An underline with no recorded kind reads as single, and one added for a link's look is left
  // out.
  if (q.underlineStyle() != QTextCharFormat::NoUnderline && linkLook != 2)
    f.underline = q.hasProperty(kUnderlineKind) ? static_cast<std::uint8_t>(q.intProperty(kUnderlineKind))
                                                : static_cast<std::uint8_t>(kUnderlineSingle);
  // The colour of a marked link is left out only while it is still kLinkColour; any other was set
  // since and is kept.
  if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush &&
      !(linkLook != 0 && FromQColor(q.foreground().color()) == kLinkColour)) {
    f.autoColour = false;
    f.colour = FromQColor(q.foreground().color());
  }
  if (q.hasProperty(QTextFormat::BackgroundBrush) && q.background().style() != Qt::NoBrush) {
    f.autoBackground = false;
    f.background = FromQColor(q.background().color());
  }
  f.offset = q.intProperty(kOffset);
  if (q.hasProperty(QTextFormat::FontLetterSpacing) && q.fontLetterSpacingType() == QFont::AbsoluteSpacing)
    f.spacing = ToTwips(q.fontLetterSpacing());
  f.kerning = q.intProperty(kKerning);
  f.language = q.intProperty(kLanguage);
  if (q.isAnchor() && !q.anchorHref().isEmpty()) {
    const std::string target = q.anchorHref().toStdString();
    const auto [it, added] = interning.links.emplace(target, static_cast<int>(doc.links.size()));
    if (added) doc.links.push_back(target);
    f.link = it->second;
  }
  return f;
}

QTextBlockFormat ToQt(const ParagraphFormat& p) {
  QTextBlockFormat q;
  switch (p.align) {
    // AlignAbsolute keeps left and right as they are in right-to-left paragraphs, where Qt would
    // swap them.
    case Align::Left: q.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case Align::Right: q.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case Align::Center: q.setAlignment(Qt::AlignHCenter); break;
    case Align::Justify: q.setAlignment(Qt::AlignJustify); break;
  }
  q.setLeftMargin(p.leftIndent / kTwipsPerPixel);
  q.setRightMargin(p.rightIndent / kTwipsPerPixel);
  q.setTextIndent(p.firstIndent / kTwipsPerPixel);
  q.setTopMargin(p.spaceBefore / kTwipsPerPixel);
  q.setBottomMargin(p.spaceAfter / kTwipsPerPixel);
  if (p.lineSpacing != 0 || p.lineMultiple) {
    // FromQt reads the spacing from these two properties, not from the line height, so the given
    // value and its kind return unchanged.
    q.setProperty(kLineTwips, p.lineSpacing);
    q.setProperty(kLineMultiple, p.lineMultiple);
    if (p.lineMultiple && p.lineSpacing > 0) {
      // 240 is one line, so 360 gives 150 percent. Without the multiple the sign decides: -240
      // fixes lines at 16 pixels, and 240 makes 16 the least.
      q.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    } else if (p.lineSpacing < 0) {
      q.setLineHeight(-p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    } else if (p.lineSpacing > 0) {
      q.setLineHeight(p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    }
  }
  // The document's tab stops count from the paragraph's left edge; Qt lays a line out before it
  // places it, so its stops count from where the line starts. They are given from the start of
  // the first line, where tabs are used (bullets, hanging lists); lines after a break inside a
  // paragraph with a first-line indent see them moved by that indent.
  const int lineStart = p.leftIndent + p.firstIndent;
  // With a left indent of 400 and a first indent of -200 the line starts at 200, so a stop at 400
  // lies 200 twips on, at 13.33 pixels.
  auto stopAt = [&](int twips) { return QTextOption::Tab((twips - lineStart) / kTwipsPerPixel, QTextOption::LeftTab); };
  QList<QTextOption::Tab> tabs;
  bool stopAtIndent = false;
  for (int i = 0; i < p.tabCount; ++i) {
    tabs.append(stopAt(p.tabs[static_cast<std::size_t>(i)]));
    stopAtIndent = stopAtIndent || p.tabs[static_cast<std::size_t>(i)] == p.leftIndent;
  }
  // A hanging first line (\li400\fi-200, a bullet, a tab, the text) tabs to the left indent,
  // where the wrapped lines start, as word processors do; Qt would go on to its next default
  // stop. The stop is the layout's only: it is marked so that reading the format back leaves it
  // out, and the mark is always set so that a stale one copied from an older format never holds.
  const bool implicit = p.firstIndent < 0 && !stopAtIndent;
  q.setProperty(kImplicitTab, implicit);
  if (implicit) {
    const QTextOption::Tab stop = stopAt(p.leftIndent);
    // Goes in before the first stop farther on, so stops given in ascending order stay so.
    auto at = std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab& t) { return t.position > stop.position; });
    tabs.insert(at, stop);
  }
  if (!tabs.isEmpty()) q.setTabPositions(tabs);
  return q;
}

ParagraphFormat FromQt(const QTextBlockFormat& q) {
  ParagraphFormat p;
  // The mask lets AlignAbsolute through as well, so single bits are tested rather than the whole
  // value; anything else keeps the model's default.
  const Qt::Alignment a = q.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignRight) p.align = Align::Right;
  else if (a & Qt::AlignHCenter) p.align = Align::Center;
  else if (a & Qt::AlignJustify) p.align = Align::Justify;
  p.leftIndent = ToTwips(q.leftMargin());
  p.rightIndent = ToTwips(q.rightMargin());
  p.firstIndent = ToTwips(q.textIndent());
  p.spaceBefore = ToTwips(q.topMargin());
  p.spaceAfter = ToTwips(q.bottomMargin());
  if (q.hasProperty(kLineTwips)) {
    p.lineSpacing = q.intProperty(kLineTwips);
    p.lineMultiple = q.boolProperty(kLineMultiple);
  }
  // The mark counts only while the first line still hangs, and it accounts for one stop: clearing
  // it below keeps a second stop at the indent.
  bool implicit = q.boolProperty(kImplicitTab) && p.firstIndent < 0;
  for (const QTextOption::Tab& t : q.tabPositions()) {
    const int twips = ToTwips(t.position) + p.leftIndent + p.firstIndent;  // from the line's start back
    if (implicit && twips == p.leftIndent) {
      implicit = false;  // the layout's stop at the hanging indent, not the document's
      continue;
    }
    if (!p.AddTab(twips)) break;
  }
  return p;
}

void Fill(QTextDocument& target, const Document& doc) {
  target.clear();
  // The document's default font, remembered so that reading back names it again (Qt's own
  // default is no font of the document's).
  QString defaultFace;
  if (doc.defaultFont >= 0 && static_cast<std::size_t>(doc.defaultFont) < doc.fonts.size()) {
    defaultFace = QString::fromStdString(doc.fonts[static_cast<std::size_t>(doc.defaultFont)].name);
    if (!defaultFace.isEmpty()) {
      QFont font = target.defaultFont();
      font.setFamilies(QStringList{defaultFace});
      target.setDefaultFont(font);
    }
  }
  // Set even when empty, so that a name left by an earlier Fill does not survive.
  target.setProperty(kDefaultFaceProperty, defaultFace);
  QTextCursor c(&target);
  // Groups the whole fill, so Qt takes it as one edit rather than updating the layout after every
  // insertion.
  c.beginEditBlock();
  QTextList* list = nullptr;
  Numbering listKind = Numbering::None;
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    const Paragraph& p = doc.paragraphs[i];
    QTextBlockFormat block = ToQt(p.format);
    if (!p.bullet.empty()) block.setProperty(kBullet, QString::fromStdString(p.bullet));
    // Also the block's own format: an empty paragraph has no fragment to carry one, and gets the
    // model's default.
    const QTextCharFormat first = p.runs.empty() ? ToQt(doc, CharFormat{}) : ToQt(doc, p.runs.front().format);
    if (i == 0) {
      // A cleared document already has one block; inserting for the first paragraph would leave an
      // empty one above it.
      c.setBlockFormat(block);
      c.setBlockCharFormat(first);
    } else {
      c.insertBlock(block, first);
    }
    if (p.format.numbering == Numbering::None) {
      // Ends the running list, so numbered paragraphs after a plain one start a new list and count
      // from 1.
      list = nullptr;
    } else if (list != nullptr && listKind == p.format.numbering) {
      list->add(c.block());
    } else {
      QTextListFormat lf;
      lf.setStyle(ListStyleOf(p.format.numbering));
      lf.setIndent(0);  // the paragraph's own indents place it
      list = c.createList(lf);
      listKind = p.format.numbering;
    }
    for (const Run& r : p.runs) c.insertText(TextOf(r.text), ToQt(doc, r.format));
  }
  c.endEditBlock();
}

Document Read(const QTextDocument& source) {
  Document doc;
  Interning interning;
  const QString defaultFace = source.property(kDefaultFaceProperty).toString();
  if (!defaultFace.isEmpty()) {
    doc.defaultFont = doc.FontIndex(defaultFace.toStdString());
    // Same key as FromQt builds for charset 0, so runs in the default face reuse its entry. The 0
    // stands apart because "\x010" would be one hex escape.
    interning.fonts.emplace(defaultFace.toStdString() + "\x01" + "0", doc.defaultFont);
  }
  for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
    Paragraph p;
    p.format = FromQt(b.blockFormat());
    if (const QTextList* list = b.textList()) {
      p.format.numbering = list->format().style() == QTextListFormat::ListDecimal ||
                                   list->format().style() == QTextListFormat::ListLowerAlpha ||
                                   list->format().style() == QTextListFormat::ListUpperAlpha ||
                                   list->format().style() == QTextListFormat::ListLowerRoman ||
                                   list->format().style() == QTextListFormat::ListUpperRoman
                               ? Numbering::Decimal
                               : Numbering::Bullet;
      // The stored bullet text wins. Without it a numbered item gets its place in the list:
      // itemNumber 2 gives "3."
      if (b.blockFormat().hasProperty(kBullet)) p.bullet = b.blockFormat().stringProperty(kBullet).toStdString();
      else if (p.format.numbering == Numbering::Decimal) p.bullet = std::to_string(list->itemNumber(b) + 1) + ".";
    }
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      QString text = frag.text();
      text.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
      text.remove(QChar(QChar::ObjectReplacementCharacter));
      text.remove(QChar(QChar::ParagraphSeparator));
      if (text.isEmpty()) continue;
      const CharFormat f = FromQt(frag.charFormat(), doc, interning);
      const std::string utf8 = text.toStdString();
      // Qt may split text whose formats differ only in ways the model does not hold; such
      // neighbours become one run again.
      if (!p.runs.empty() && p.runs.back().format == f) p.runs.back().text += utf8;
      else p.runs.push_back(Run{utf8, f});
    }
    doc.paragraphs.push_back(std::move(p));
  }
  // The block after the last paragraph mark holds nothing: it is no paragraph.
  if (!doc.paragraphs.empty() && doc.paragraphs.back().runs.empty() && doc.paragraphs.back().bullet.empty() &&
      doc.paragraphs.back().format.numbering == Numbering::None)
    doc.paragraphs.pop_back();
  return doc;
}

}  // namespace ui::rtf::qt
