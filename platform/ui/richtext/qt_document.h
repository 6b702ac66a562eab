#pragma once
// Between the rich-text document model and Qt's text document (Qt side of the window layer
// only). Sizes: twips and half points in the model, pixels at 96 per inch and points in Qt;
// what Qt has no place for (hidden text, print effects, raised text, language, character set,
// the bullet text) rides along as user properties of the formats, so a document survives the
// trip both ways.

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include <string>
#include <unordered_map>

#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf::qt {

// The link colour given to a link whose run has the window's text colour.
inline constexpr Colour kLinkColour = 0xFF0000;  // blue

// The block property that holds a paragraph's bullet text.
inline constexpr int kBulletProperty = QTextFormat::UserProperty + 8;

// Replaces the whole content of `target` by the document.
void Fill(QTextDocument& target, const Document& doc);
// The content of `source` as a document.
Document Read(const QTextDocument& source);

// One format each way; `doc` gives and receives the fonts and links.
QTextCharFormat ToQt(const Document& doc, const CharFormat& format);
CharFormat FromQt(const QTextCharFormat& format, Document& doc);
// The same for many formats into one document: fonts and links found by maps.
struct Interning {
  std::unordered_map<std::string, int> fonts;  // name and character set -> font index
  std::unordered_map<std::string, int> links;  // target -> link index
};
CharFormat FromQt(const QTextCharFormat& format, Document& doc, Interning& interning);
QTextBlockFormat ToQt(const ParagraphFormat& format);
ParagraphFormat FromQt(const QTextBlockFormat& format);

}  // namespace ui::rtf::qt
