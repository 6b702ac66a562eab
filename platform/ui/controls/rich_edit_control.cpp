// The rich-edit control on a QTextEdit whose document is built from the RTF model and read back
// into it (platform/ui/richtext/qt_document.h). Addresses found by the control's own detection
// are drawn as links by a highlighter (they are not part of the document and are not written
// out); links of the document are anchors of its character formats.

#include "platform/ui/controls/rich_edit_control.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/richtext/qt_document.h"
#include "platform/ui/richtext/qt_layout_bound.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/richtext/rtf_writer.h"
#include "platform/ui/richtext/url_detect.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

namespace {

const char* const kRtfMimeTypes[] = {"text/rtf", "application/rtf"};

// Draws the addresses found in each paragraph as links.
class UrlHighlighter : public QSyntaxHighlighter {
 public:
  explicit UrlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

 protected:
  void highlightBlock(const QString& text) override {
    QTextCharFormat look;
    look.setForeground(detail::ToQColor(rtf::qt::kLinkColour));
    look.setFontUnderline(true);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    for (const rtf::UrlRange& r : rtf::FindUrls(units)) setFormat(r.start, r.end - r.start, look);
  }
};

bool IsWordUnit(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The characters a key gives when Qt's text is empty (the system makes these too).
std::u32string CharsOf(const QKeyEvent* ke) {
  std::u32string chars;
  for (char32_t c : ke->text().toUcs4()) chars.push_back(c);
  if (!chars.empty()) return chars;
  switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return U"\r";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return U"\t";
    case Qt::Key_Backspace: return U"\b";
    case Qt::Key_Escape: return U"\x1b";
    default: break;
  }
  if ((ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z)
    chars.push_back(static_cast<char32_t>(ke->key() - Qt::Key_A + 1));
  return chars;
}

// The layout bound's view of Qt's own blocks: a profile gathered from paragraphs made of the text
// of blocks, in the formats they have or a change would give them.
class BlockProfiler {
 public:
  // A character format a change gives to the text from `pos` on, `length` units long.
  struct Piece {
    int pos, length;
    QTextCharFormat format;
  };

  // Fonts are completed by the default font of the document the text goes into.
  explicit BlockProfiler(const QTextDocument& into) : m_builder(into.defaultFont()) {}

  // A paragraph in `format` whose mark (the height of an empty one) is that of `markOf`.
  void Begin(const QTextBlock& markOf, const rtf::ParagraphFormat& format) {
    m_builder.BeginParagraph(format, FontOf(markOf.document(), markOf.charFormatIndex(), markOf.charFormat()));
  }
  // The text of a block, the pieces (in order, within the block or not) in their new formats.
  void Text(const QTextBlock& b, const std::vector<Piece>* pieces = nullptr) {
    const QTextDocument* doc = b.document();
    // The paragraph's mark may set the height of its last line.
    m_builder.AddText(FontOf(doc, b.charFormatIndex(), b.charFormat()), QStringView());
    auto piece = pieces ? pieces->begin() : std::vector<Piece>::const_iterator();
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const QString text = frag.text();
      int at = frag.position();
      const int end = at + frag.length();
      while (at < end) {
        if (pieces) {
          while (piece != pieces->end() && piece->pos + piece->length <= at) ++piece;
        }
        const bool inPiece = pieces && piece != pieces->end() && piece->pos <= at;
        // Up to where the piece, or the fragment's own format, ends.
        const int stop = inPiece                            ? std::min(end, piece->pos + piece->length)
                         : pieces && piece != pieces->end() ? std::min(end, piece->pos)
                                                            : end;
        const int font = inPiece ? FontOf(piece->format) : FontOf(doc, frag.charFormatIndex(), frag.charFormat());
        m_builder.AddText(font, QStringView(text).mid(at - frag.position(), stop - at));
        at = stop;
      }
    }
  }
  void End() { m_builder.EndParagraph(); }
  // A block as it is.
  void Block(const QTextBlock& b) {
    Begin(b, rtf::qt::FromQt(b.blockFormat()));
    Text(b);
    End();
  }
  rtf::qt::LayoutProfile Take() { return m_builder.Take(); }

 private:
  int FontOf(const QTextCharFormat& q) { return m_builder.Font(q.font()); }
  int FontOf(const QTextDocument* doc, int index, const QTextCharFormat& q) {
    const auto [it, added] = m_fonts.try_emplace({doc, index}, 0);
    if (added) it->second = FontOf(q);
    return it->second;
  }

  rtf::qt::LayoutProfileBuilder m_builder;
  std::map<std::pair<const QTextDocument*, int>, int> m_fonts;  // by document and format index
};

// The blocks of a document from number `first` to `last` (inclusive) as they are, into p.
void ProfileBlocks(BlockProfiler& p, const QTextDocument& doc, int first, int last) {
  for (QTextBlock b = doc.findBlockByNumber(std::max(0, first)); b.isValid() && b.blockNumber() <= last; b = b.next())
    p.Block(b);
}

}  // namespace

// What the handlers of one key press decided.
struct RichEditControl::KeyRoad {
  bool keyPassed = false;
  bool charPassed = false;
};

struct RichEditControl::ControlImpl : QTextEdit {
  ControlImpl(RichEditControl* owner, QWidget* parent) : QTextEdit(parent), m_owner(owner) {
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    // An edit is seen twice: before Qt lays it out, against the bound, and when it is through,
    // to be mended when the bound did not take it, then told.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
      if (m_loading == 0) CheckChange(from, from + added);
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
      if (m_loading > 0) return;
      MendChange();
      if (m_owner && document()->revision() != m_revision) {
        m_revision = document()->revision();
        m_owner->OnChange();
      }
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { SelectionMoved(); });
    // As Qt's background layout goes on, the view returns to where it was before a new width.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { FollowAnchor(); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_anchor = -1; });
    connect(this, &QTextEdit::selectionChanged, this, [this] { SelectionMoved(); });
  }

  void SelectionMoved() {
    if (m_loading > 0 || !m_owner) return;
    const QTextCursor c = textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    if (start == m_lastStart && end == m_lastEnd) return;
    m_lastStart = start;
    m_lastEnd = end;
    m_owner->OnSelChange(start, end);
  }

  // Loading replaces the content without notifying; the selection seen is the new one.
  struct Loading {
    explicit Loading(ControlImpl* c) : c(c) { ++c->m_loading; }
    ~Loading() {
      if (--c->m_loading == 0) {
        const QTextCursor cur = c->textCursor();
        c->m_lastStart = cur.selectionStart();
        c->m_lastEnd = cur.selectionEnd();
        c->m_revision = c->document()->revision();
      }
    }
    ControlImpl* c;
  };

  // One key press through the owner's handlers; the editor sees it only when they passed it on.
  void KeyPress(QKeyEvent* ke) {
    if (!m_owner) return;
    RichEditControl* owner = m_owner;
    KeyRoad road;
    KeyRoad* outer = owner->m_road;
    owner->m_road = &road;
    QPointer<ControlImpl> self(this);
    const detail::KeyInfo k = detail::KeyInfoFromEvent(ke);
    if (k.system) owner->OnSysKeyDown(k.vk, 1, k.flags);
    else owner->OnKeyDown(k.vk, 1, k.flags);
    const std::u32string chars = k.system ? std::u32string() : CharsOf(ke);
    for (char32_t ch : chars) {
      if (!self || m_owner != owner) return;
      owner->OnChar(ch, 1);
    }
    if (!self || m_owner != owner) return;
    owner->m_road = outer;
    bool passed = road.keyPassed && (chars.empty() || road.charPassed);
    // A key that types is held to the layout bound as a paste is.
    if (passed && !isReadOnly() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      QString typed;
      if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) typed = QStringLiteral("\n");
      else if (ke->key() == Qt::Key_Tab) typed = QStringLiteral("\t");
      else typed = ke->text();
      if (!typed.isEmpty()) {
        QTextDocument part;
        PlainPart(part, typed);
        passed = InsertionFits(part);
      }
    }
    if (passed && ke->key() == Qt::Key_Tab && ke->text().isEmpty()) {
      // A tab made by the program carries no text; the editor inserts only what it carries.
      QKeyEvent withText(ke->type(), ke->key(), ke->modifiers(), QStringLiteral("\t"));
      QTextEdit::keyPressEvent(&withText);
    } else if (passed) {
      QTextEdit::keyPressEvent(ke);
    }
    // Tab never moves Qt's focus by itself.
    ke->accept();
  }

  void keyPressEvent(QKeyEvent* e) override { KeyPress(e); }
  void keyReleaseEvent(QKeyEvent* e) override {
    QTextEdit::keyReleaseEvent(e);
    if (!m_owner) return;
    const detail::KeyInfo k = detail::KeyInfoFromEvent(e);
    if (k.system) m_owner->OnSysKeyUp(k.vk, 1, k.flags);
    else m_owner->OnKeyUp(k.vk, 1, k.flags);
  }
  bool event(QEvent* e) override {
    // Tab and Backtab come to keyPressEvent, never to the focus chain.
    if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
      keyPressEvent(static_cast<QKeyEvent*>(e));
      return true;
    }
    return QTextEdit::event(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QTextEdit::focusInEvent(e);
    if (m_owner) m_owner->OnSetFocus();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QTextEdit::focusOutEvent(e);
    if (m_owner) m_owner->OnKillFocus();
  }

  // The character under a viewport point, or -1 when the point is not over text.
  int CharAt(QPoint viewportPoint) const {
    const QPoint docPoint = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (document()->documentLayout()->hitTest(docPoint, Qt::ExactHit) < 0) return -1;
    const QTextCursor c = cursorForPosition(viewportPoint);
    int pos = c.position();
    if (viewportPoint.x() < cursorRect(c).x()) --pos;
    return pos;
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && m_owner) {
      const int pos = CharAt(e->position().toPoint());
      const LinkInfo link = pos >= 0 ? m_owner->LinkAt(pos) : LinkInfo{};
      if (link.start >= 0) {
        RichEditControl* owner = m_owner;
        QPointer<ControlImpl> self(this);
        owner->SetSel(link.start, link.end);
        if (!self || m_owner != owner) return;
        owner->OnLink(link.start, link.end, owner->GetSelText());
        e->accept();
        return;
      }
    }
    QTextEdit::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QTextEdit::mouseMoveEvent(e);
    if (!m_owner) return;
    const int pos = CharAt(e->position().toPoint());
    viewport()->setCursor(pos >= 0 && m_owner->LinkAt(pos).start >= 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (m_owner) m_owner->OnContextMenu(FromQ(e->globalPos()));
    e->accept();
  }

  // RTF on the clipboard both ways, through our own reader and writer.
  QMimeData* createMimeDataFromSelection() const override {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    QTextDocument part;
    QTextCursor(&part).insertFragment(textCursor().selection());
    const std::string rtf = rtf::WriteRtf(rtf::qt::Read(part));
    data->setData(kRtfMimeTypes[0], QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    return data;
  }
  bool canInsertFromMimeData(const QMimeData* source) const override {
    for (const char* type : kRtfMimeTypes)
      if (source->hasFormat(type)) return true;
    return QTextEdit::canInsertFromMimeData(source);
  }
  // A paste or a drop takes RTF, else plain text, as the system's control does: Qt's HTML could
  // bring what the document model and the layout bound do not know (pictures of any size,
  // tables). What the bound cannot take is not inserted.
  void insertFromMimeData(const QMimeData* source) override {
    QTextDocument part;
    bool rtf = false;
    for (const char* type : kRtfMimeTypes) {
      if (!source->hasFormat(type)) continue;
      const QByteArray bytes = source->data(type);
      rtf::qt::Fill(part, rtf::ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
      rtf = true;
      break;
    }
    QString text;
    if (!rtf) {
      text = source->hasText()   ? source->text()
             : source->hasHtml() ? QTextDocumentFragment::fromHtml(source->html()).toPlainText()
                                 : QString();
      if (text.isEmpty()) return;
      PlainPart(part, text);
    }
    if (!InsertionFits(part)) return;
    if (rtf) textCursor().insertFragment(QTextDocumentFragment(&part));
    else textCursor().insertText(text);
    ensureCursorVisible();
  }

  // ---- the layout bound ----
  // The width the lines wrap at now: the box's, or the one the bound holds them at; 0 when they
  // are not wrapped.
  double CurrentWrapWidth() const {
    if (m_owner == nullptr || m_owner->m_style.hscroll) return 0;
    if (lineWrapMode() == QTextEdit::FixedPixelWidth) return lineWrapColumnOrWidth();
    return m_owner->WrapWidthFor(maximumViewportSize().width());
  }
  void SetProfile(rtf::qt::LayoutProfile profile, bool exact) {
    m_profile = std::move(profile);
    m_profileExact = exact;
    m_narrowest = -1;
  }
  // The profile of the document as it is now, in place of the sum of what edits touched.
  void ExactProfile() {
    if (m_profileExact) return;
    BlockProfiler p(*document());
    ProfileBlocks(p, *document(), 0, document()->blockCount() - 1);
    SetProfile(p.Take(), true);
  }
  double Narrowest() {
    if (m_narrowest < 0) m_narrowest = m_profile.NarrowestWidth();
    return m_narrowest;
  }
  // Whether the document, its blocks from number `first` to `last` replaced by the paragraphs
  // `add` gathers, could be laid out at the current width. The profile kept covers the whole
  // document at least, so adding to it is enough when that fits; else the blocks that stay are
  // gathered again.
  bool ChangeFits(int first, int last, const std::function<void(BlockProfiler&)>& add) {
    const double width = CurrentWrapWidth();
    BlockProfiler change(*document());
    add(change);
    const rtf::qt::LayoutProfile added = change.Take();
    rtf::qt::LayoutProfile sum = m_profile;
    sum.Add(added);
    if (sum.Fits(width)) return true;
    BlockProfiler rest(*document());
    ProfileBlocks(rest, *document(), 0, first - 1);
    ProfileBlocks(rest, *document(), last + 1, document()->blockCount() - 1);
    rtf::qt::LayoutProfile result = rest.Take();
    result.Add(added);
    return result.Fits(width);
  }
  // Whether `part` may replace the selection. Its first paragraph joins the one the selection
  // starts in, its last the one the selection ends in (one paragraph may join both); Qt gives an
  // inserted paragraph its own format over that of the paragraph it goes into. Each is counted
  // in every format it may end up with.
  bool InsertionFits(const QTextDocument& part) {
    const QTextCursor c = textCursor();
    const QTextBlock head = document()->findBlock(c.selectionStart());
    const QTextBlock tail = document()->findBlock(c.selectionEnd());
    const QTextBlock first = part.begin(), last = part.lastBlock();
    return ChangeFits(head.blockNumber(), tail.blockNumber(), [&](BlockProfiler& p) {
      for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextBlockFormat merged = head.blockFormat();
        merged.merge(b.blockFormat());
        std::vector<QTextBlockFormat> formats{b.blockFormat(), merged};
        std::vector<QTextBlock> texts{b};
        if (b == first) {
          formats.push_back(head.blockFormat());
          texts.insert(texts.begin(), head);
        }
        if (b == last) {
          formats.push_back(tail.blockFormat());
          if (tail != head || b != first) texts.push_back(tail);
        }
        for (const QTextBlockFormat& f : formats) {
          p.Begin(b, rtf::qt::FromQt(f));
          for (const QTextBlock& t : texts) p.Text(t);
          p.End();
        }
        if (b == last) break;
      }
    });
  }
  // The plain text `text` as it goes in at the caret: in the format there, its paragraphs in the
  // format of the one it goes into.
  void PlainPart(QTextDocument& part, const QString& text) const {
    QTextCursor at(&part);
    at.setBlockFormat(textCursor().blockFormat());
    at.insertText(text, currentCharFormat());
  }
  // An edit, before Qt lays it out: the profile takes in what it touched. When the document no
  // longer fits at the current width, Qt is kept from laying it out (a document with no page
  // size is not laid out) until the edit is through: then the lines keep a wider width that fits,
  // or, when none does (no check could precede the edit: a deletion that joins paragraphs, an
  // undo), the edit is undone.
  void CheckChange(int from, int end) {
    if (m_owner == nullptr) return;
    const QTextDocument* doc = document();
    const int first = doc->findBlock(from).blockNumber();
    const QTextBlock last = doc->findBlock(end);
    BlockProfiler p(*doc);
    ProfileBlocks(p, *doc, first, last.isValid() ? last.blockNumber() : doc->blockCount() - 1);
    m_profile.Add(p.Take());
    m_profileExact = false;
    m_narrowest = -1;
    if (m_profile.Fits(CurrentWrapWidth())) return;
    ExactProfile();
    if (m_profile.Fits(CurrentWrapWidth())) return;
    m_mend = Narrowest() > 0 || m_undoing ? Mend::kWiden : Mend::kUndo;
    document()->setPageSize(QSizeF(0, 0));
  }
  void MendChange() {
    const Mend mend = std::exchange(m_mend, Mend::kNone);
    if (mend == Mend::kNone || m_owner == nullptr) return;
    if (mend == Mend::kUndo) {
      m_undoing = true;
      undo();
      m_undoing = false;
    }
    RelayoutKeepingView([this] {
      m_owner->KeepWrapWithinBound(maximumViewportSize().width());
      // Laid out again at the width kept (which Qt does also when the width stays).
      setLineWrapColumnOrWidth(lineWrapColumnOrWidth());
    });
  }

  // Runs a change that makes Qt lay the document out anew (a width) without laying it out first
  // as far as the view is scrolled, which Qt does at once, however far that is: the view starts at
  // the top, Qt lays out in the background, and the view returns to the character that was first
  // in it once the layout has reached it.
  void RelayoutKeepingView(const std::function<void()>& change) {
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() > 0) {
      if (m_anchor < 0) m_anchor = FirstShownPosition();
      bar->setValue(0);
    }
    change();
    FollowAnchor();
  }
  // The first character of the first line the view shows (the one whose bottom is below its top).
  int FirstShownPosition() const {
    const int top = verticalScrollBar()->value();
    const QTextBlock b = document()->findBlock(cursorForPosition(QPoint(0, 0)).position());
    const QTextLayout* layout = b.layout();
    if (layout == nullptr || layout->lineCount() == 0) return b.position();
    const double blockTop = document()->documentLayout()->blockBoundingRect(b).top();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      if (blockTop + line.rect().bottom() > top + 0.5) return b.position() + line.textStart();
    }
    const QTextBlock next = b.next();
    return next.isValid() ? next.position() : b.position();
  }
  void FollowAnchor() {
    if (m_anchor < 0) return;
    const QTextBlock b = document()->findBlock(m_anchor);
    const QTextLayout* layout = b.isValid() ? b.layout() : nullptr;
    if (layout == nullptr || layout->lineCount() == 0) return;  // not laid out yet
    const QTextLine line = layout->lineForTextPosition(m_anchor - b.position());
    const QRectF box = document()->documentLayout()->blockBoundingRect(b);
    const int y = static_cast<int>(std::ceil(box.top() + (line.isValid() ? line.y() : 0)));
    QScrollBar* bar = verticalScrollBar();
    // Qt may not have made the range that far yet; at the end, the view ends with the document.
    const QTextBlock end = document()->lastBlock();
    if (y > bar->maximum() && end.layout() != nullptr && end.layout()->lineCount() == 0) return;
    bar->setValue(std::min(y, bar->maximum()));
    m_anchor = -1;
  }

  RichEditControl* m_owner;  // cleared when the window goes
  // The layout bound's view of the document: at least what the document needs (each edit adds
  // what it touched), and the narrowest width its lines may wrap at (-1: not known yet).
  rtf::qt::LayoutProfile m_profile;
  bool m_profileExact = true;
  double m_narrowest = 0;
  enum class Mend { kNone, kWiden, kUndo };
  Mend m_mend = Mend::kNone;  // what the edit being made needs once it is through
  bool m_undoing = false;
  int m_anchor = -1;  // the character the view returns to, once laid out; -1 none
  int m_loading = 0;
  int m_lastStart = 0, m_lastEnd = 0;
  int m_revision = 0;
  UrlHighlighter* m_urls = nullptr;  // owned by the document
};

namespace {
using ControlImpl = RichEditControl::ControlImpl;

// The layout of every block up to the one holding `pos` (the text edit lays out lazily).
void EnsureLayout(const QTextDocument* doc, const QTextBlock& upTo) {
  if (upTo.isValid()) doc->documentLayout()->blockBoundingRect(upTo);
}

// Each laid-out line: its block and its index in the block. Qt lays out only as far as the lines
// asked for (a caller that stops early leaves the rest to the background layout).
template <typename F>
void ForEachLine(const QTextDocument* doc, F&& f) {
  int line = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (b.layout() == nullptr || b.layout()->lineCount() == 0) EnsureLayout(doc, b);
    const QTextLayout* layout = b.layout();
    const int count = layout ? std::max(1, layout->lineCount()) : 1;
    for (int i = 0; i < count; ++i, ++line)
      if (!f(line, b, i)) return;
  }
}
}  // namespace

RichEditControl::RichEditControl() = default;

RichEditControl::~RichEditControl() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
  }
}

Rect RichEditControl::InnerRect(int cx, int cy) const {
  const int inset = m_style.border != 0 ? 2 : 0;
  return Rect{inset, inset, std::max(inset, cx - inset), std::max(inset, cy - inset)};
}

bool RichEditControl::Create(Window* parent, const Rect& rect, int controlId, const RichEditStyle& style) {
  m_style = style;
  if (!CreateChild(parent, rect, controlId, WS_Visible)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, host);
  ControlImpl& c = *m_control;
  c.setVerticalScrollBarPolicy(style.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  c.setHorizontalScrollBarPolicy(style.hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  c.setLineWrapMode(style.hscroll ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  c.setReadOnly(style.readOnly);
  // A read-only box still selects with mouse and keys.
  if (style.readOnly) c.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  c.setGeometry(ToQ(InnerRect(rect.Width(), rect.Height())));
  host->setFocusProxy(&c);
  c.show();
  SetBackgroundColour(style.background);
  SetAutoUrlDetect(style.autoUrlDetect);
  if (style.disabled) EnableWindow(false);
  return true;
}

void RichEditControl::OnDestroy() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
    m_control = nullptr;
  }
}

void RichEditControl::OnSize(UINT, int cx, int cy) {
  if (!m_control) return;
  const Rect inner = InnerRect(cx, cy);
  m_control->RelayoutKeepingView([&] {
    // Before Qt lays the document out at the new width.
    KeepWrapWithinBound(inner.Width());
    m_control->setGeometry(ToQ(inner));
  });
}

double RichEditControl::WrapWidthFor(int viewportWidth) const {
  if (m_style.hscroll) return 0;
  // A vertical scroll bar may take its part of the width.
  return std::max(1, viewportWidth - m_control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_control));
}

bool RichEditControl::WouldTake(const RichTextContent& content, const Rect& rect, const RichEditStyle& style) {
  // Without the window system no window is made: nothing to measure with, nothing to refuse.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
  const rtf::Document doc = content.isRtf ? rtf::ReadRtf(content.text) : rtf::DocumentFromPlainText(content.text);
  const int inset = style.border != 0 ? 2 : 0;
  const int viewport = std::max(0, rect.Width() - 2 * inset);
  const double width =
      style.hscroll ? 0 : std::max(1, viewport - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  return rtf::qt::LayoutProfile(doc, QApplication::font()).Fits(width);
}

void RichEditControl::KeepWrapWithinBound(int viewportWidth) {
  if (m_style.hscroll) return;  // lines are not wrapped
  ControlImpl& c = *m_control;
  // The profile edits added to may ask for more than the document needs: asked again first.
  if (WrapWidthFor(viewportWidth) < c.Narrowest()) c.ExactProfile();
  const int narrowest = static_cast<int>(std::ceil(c.Narrowest()));
  if (narrowest > 0 && WrapWidthFor(viewportWidth) < narrowest) {
    // Narrower, Qt's layout could pass its limit and never end: the lines keep the narrowest
    // width the bound allows and the box scrolls sideways.
    if (m_control->lineWrapMode() != QTextEdit::FixedPixelWidth || m_control->lineWrapColumnOrWidth() != narrowest) {
      m_control->setLineWrapColumnOrWidth(narrowest);
      m_control->setLineWrapMode(QTextEdit::FixedPixelWidth);
      m_control->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
  } else if (m_control->lineWrapMode() != QTextEdit::WidgetWidth) {
    m_control->setLineWrapMode(QTextEdit::WidgetWidth);
    m_control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
}

bool RichEditControl::IsWrapHeldByBound() const {
  return m_control && !m_style.hscroll && m_control->lineWrapMode() == QTextEdit::FixedPixelWidth;
}

bool RichEditControl::IsLayoutComplete() const {
  if (!m_control) return true;
  // Qt lays the blocks out in order: the last one laid out, the layout is through.
  const QTextBlock last = m_control->document()->lastBlock();
  return !last.isVisible() || (last.layout() != nullptr && last.layout()->lineCount() > 0);
}

void RichEditControl::OnPaint(DC& dc) {
  Rect r = GetClientRect();
  if (m_style.border != 0) dc.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
}

bool RichEditControl::OnEraseBkgnd(DC& dc) {
  if (m_style.transparent) return true;
  return Window::OnEraseBkgnd(dc);
}

// ---- settings ----

void RichEditControl::SetReadOnly(bool readOnly) {
  m_style.readOnly = readOnly;
  if (!m_control) return;
  m_control->setReadOnly(readOnly);
  m_control->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                              : Qt::TextEditorInteraction);
}

void RichEditControl::SetBackgroundColour(COLORREF colour) {
  m_style.background = colour;
  SetBackgroundColor(colour);
  if (!m_control) return;
  QPalette p = m_control->palette();
  const QColor base = m_style.transparent ? QColor(Qt::transparent) : detail::ToQColor(colour);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::Window, base);
  }
  m_control->setPalette(p);
  m_control->viewport()->setPalette(p);
  // Transparent: no background at all (a transparent fill would copy its alpha into a grab).
  for (QWidget* w : {static_cast<QWidget*>(m_control), m_control->viewport()}) {
    w->setAutoFillBackground(!m_style.transparent);
    w->setAttribute(Qt::WA_NoSystemBackground, m_style.transparent);
  }
  // The window's own widget paints opaquely unless told otherwise; then the page paints beneath.
  SetSeeThrough(m_style.transparent);
  m_control->viewport()->update();
  Invalidate();
}

void RichEditControl::SetTransparent(bool transparent) {
  m_style.transparent = transparent;
  SetBackgroundColour(m_style.background);
}

void RichEditControl::SetAutoUrlDetect(bool on) {
  m_style.autoUrlDetect = on;
  if (!m_control) return;
  if (on && m_control->m_urls == nullptr) {
    m_control->m_urls = new UrlHighlighter(m_control->document());
  } else if (!on && m_control->m_urls != nullptr) {
    delete m_control->m_urls;
    m_control->m_urls = nullptr;
  }
}

// ---- content ----

bool RichEditControl::SetDocument(const rtf::Document& doc) {
  if (!m_control) return false;
  const int viewportWidth = m_control->maximumViewportSize().width();
  rtf::qt::LayoutProfile profile(doc, m_control->document()->defaultFont());
  if (!profile.Fits(WrapWidthFor(viewportWidth))) return false;
  m_control->SetProfile(std::move(profile), true);
  // The new document starts at its top; the old one is not laid out as far as it was scrolled.
  m_control->m_anchor = -1;
  m_control->verticalScrollBar()->setValue(0);
  KeepWrapWithinBound(viewportWidth);
  ControlImpl::Loading loading(m_control);
  rtf::qt::Fill(*m_control->document(), doc);
  m_control->document()->clearUndoRedoStacks();
  m_control->moveCursor(QTextCursor::Start);
  if (m_control->m_urls) m_control->m_urls->rehighlight();
  return true;
}

rtf::Document RichEditControl::GetDocument() const {
  return m_control ? rtf::qt::Read(*m_control->document()) : rtf::Document{};
}

bool RichEditControl::SetRTF(std::string_view rtf) { return SetDocument(rtf::ReadRtf(rtf)); }

std::string RichEditControl::GetRTF() const { return rtf::WriteRtf(GetDocument()); }

bool RichEditControl::SetText(const std::string& plain) { return SetDocument(rtf::DocumentFromPlainText(plain)); }

std::string RichEditControl::GetText() const {
  if (!m_control) return {};
  QString raw = m_control->document()->toRawText();
  raw.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
  raw.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
  return raw.toStdString();
}

int RichEditControl::GetTextLength() const {
  return m_control ? std::max(0, m_control->document()->characterCount() - 1) : 0;
}

bool RichEditControl::LoadContent(const RichTextContent& content) {
  return content.isRtf ? SetRTF(content.text) : SetText(content.text);
}

void RichEditControl::StoreContent(RichTextContent& content) const {
  content.text = GetRTF();
  content.isRtf = true;
}

// ---- selection ----

void RichEditControl::SetSel(int start, int end) {
  if (!m_control) return;
  const int length = GetTextLength();
  QTextCursor c = m_control->textCursor();
  if (start < 0) {
    c.clearSelection();
  } else {
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
  }
  m_control->setTextCursor(c);
}

void RichEditControl::GetSel(int& start, int& end) const {
  start = end = 0;
  if (!m_control) return;
  const QTextCursor c = m_control->textCursor();
  start = c.selectionStart();
  end = c.selectionEnd();
}

std::string RichEditControl::GetSelText() const {
  if (!m_control) return {};
  QString s = m_control->textCursor().selectedText();
  s.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
  s.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
  return s.toStdString();
}

bool RichEditControl::ReplaceSel(const std::string& text) {
  if (!m_control) return false;
  const QString q = ToQ(text);
  QTextDocument part;
  m_control->PlainPart(part, q);
  if (!m_control->InsertionFits(part)) return false;
  m_control->textCursor().insertText(q);
  return true;
}

// ---- formats ----

namespace {

// Which attributes of two formats differ.
std::uint32_t Differences(const rtf::Document& da, const rtf::CharFormat& a, const rtf::Document& db,
                          const rtf::CharFormat& b) {
  using namespace rtf;
  std::uint32_t d = 0;
  auto effect = [&](Effect e, std::uint32_t bit) {
    if (a.Has(e) != b.Has(e)) d |= bit;
  };
  effect(kBold, kCfmBold);
  effect(kItalic, kCfmItalic);
  effect(kStrike, kCfmStrike);
  effect(kAllCaps, kCfmAllCaps);
  effect(kSmallCaps, kCfmSmallCaps);
  effect(kHidden, kCfmHidden);
  effect(kProtected, kCfmProtected);
  effect(kOutline, kCfmOutline);
  effect(kShadow, kCfmShadow);
  effect(kEmboss, kCfmEmboss);
  effect(kImprint, kCfmImprint);
  effect(kRevised, kCfmRevised);
  if (a.Has(kSuperscript) != b.Has(kSuperscript) || a.Has(kSubscript) != b.Has(kSubscript)) d |= kCfmSuperSub;
  if ((a.underline != 0) != (b.underline != 0)) d |= kCfmUnderline;
  if (a.underline != b.underline) d |= kCfmUnderlineType;
  if (a.size != b.size) d |= kCfmSize;
  if (da.FaceOf(a) != db.FaceOf(b)) d |= kCfmFace;
  auto charset = [](const Document& doc, const CharFormat& f) {
    return f.font >= 0 && static_cast<std::size_t>(f.font) < doc.fonts.size() ? doc.fonts[static_cast<std::size_t>(f.font)].charset : 0;
  };
  if (charset(da, a) != charset(db, b)) d |= kCfmCharset;
  if (a.autoColour != b.autoColour || (!a.autoColour && a.colour != b.colour)) d |= kCfmColour;
  if (a.autoBackground != b.autoBackground || (!a.autoBackground && a.background != b.background)) d |= kCfmBackColour;
  if (a.offset != b.offset) d |= kCfmOffset;
  if (a.spacing != b.spacing) d |= kCfmSpacing;
  if (a.kerning != b.kerning) d |= kCfmKerning;
  if (a.language != b.language) d |= kCfmLanguage;
  auto link = [](const Document& doc, const CharFormat& f) {
    return f.link >= 0 && static_cast<std::size_t>(f.link) < doc.links.size() ? doc.links[static_cast<std::size_t>(f.link)] : std::string();
  };
  if (link(da, a) != link(db, b)) d |= kCfmLink;
  return d;
}

// `f` with the masked attributes of `change`; `doc` receives the font and the link.
rtf::CharFormat Applied(rtf::CharFormat f, const CharFormatInfo& change, rtf::Document& doc) {
  using namespace rtf;
  const std::uint32_t m = change.mask;
  const CharFormat& c = change.format;
  auto effect = [&](Effect e, std::uint32_t bit) {
    if (m & bit) f.Set(e, c.Has(e));
  };
  effect(kBold, kCfmBold);
  effect(kItalic, kCfmItalic);
  effect(kStrike, kCfmStrike);
  effect(kAllCaps, kCfmAllCaps);
  effect(kSmallCaps, kCfmSmallCaps);
  effect(kHidden, kCfmHidden);
  effect(kProtected, kCfmProtected);
  effect(kOutline, kCfmOutline);
  effect(kShadow, kCfmShadow);
  effect(kEmboss, kCfmEmboss);
  effect(kImprint, kCfmImprint);
  effect(kRevised, kCfmRevised);
  if (m & kCfmSuperSub) {
    f.Set(kSuperscript, c.Has(kSuperscript));
    f.Set(kSubscript, c.Has(kSubscript) && !c.Has(kSuperscript));
  }
  if (m & kCfmUnderlineType) f.underline = c.underline;
  else if (m & kCfmUnderline)
    f.underline = c.underline == 0 ? std::uint8_t{kUnderlineNone} : f.underline != 0 ? f.underline : std::uint8_t{kUnderlineSingle};
  if (m & kCfmSize) f.size = std::clamp(c.size, 1, 3276);
  if (m & (kCfmFace | kCfmCharset)) {
    const std::string face = (m & kCfmFace) ? change.face : doc.FaceOf(f);
    const int charset = (m & kCfmCharset) ? change.charset
                        : (f.font >= 0 && static_cast<std::size_t>(f.font) < doc.fonts.size()) ? doc.fonts[static_cast<std::size_t>(f.font)].charset
                                                                                               : 0;
    f.font = face.empty() ? -1 : doc.FontIndex(face, charset);
  }
  if (m & kCfmColour) {
    f.autoColour = c.autoColour;
    f.colour = c.colour & 0xFFFFFF;
  }
  if (m & kCfmBackColour) {
    f.autoBackground = c.autoBackground;
    f.background = c.background & 0xFFFFFF;
  }
  if (m & kCfmOffset) f.offset = c.offset;
  if (m & kCfmSpacing) f.spacing = c.spacing;
  if (m & kCfmKerning) f.kerning = c.kerning;
  if (m & kCfmLanguage) f.language = c.language;
  if (m & kCfmLink) f.link = change.link.empty() ? -1 : doc.LinkIndex(change.link);
  return f;
}

CharFormatInfo InfoOf(const rtf::Document& doc, const rtf::CharFormat& f, const QTextDocument& qdoc) {
  CharFormatInfo info;
  info.format = f;
  info.face = doc.FaceOf(f);
  if (info.face.empty()) info.face = qdoc.defaultFont().family().toStdString();
  if (f.font >= 0 && static_cast<std::size_t>(f.font) < doc.fonts.size())
    info.charset = doc.fonts[static_cast<std::size_t>(f.font)].charset;
  if (f.link >= 0 && static_cast<std::size_t>(f.link) < doc.links.size())
    info.link = doc.links[static_cast<std::size_t>(f.link)];
  info.format.font = -1;
  info.format.link = -1;
  return info;
}

// Calls f(position, length, format) for each piece of a fragment inside [start, end).
template <typename F>
void ForEachPiece(const QTextDocument* doc, int start, int end, F&& f) {
  for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int from = std::max(start, frag.position());
      const int to = std::min(end, frag.position() + frag.length());
      if (from < to) f(from, to - from, frag.charFormat());
    }
  }
}

}  // namespace

CharFormatInfo RichEditControl::GetSelectionCharFormat() const {
  if (!m_control) return {};
  const QTextDocument* qdoc = m_control->document();
  const QTextCursor c = m_control->textCursor();
  rtf::Document first, other;
  if (!c.hasSelection()) {
    CharFormatInfo info = InfoOf(first, rtf::qt::FromQt(c.charFormat(), first), *qdoc);
    info.mask = kCfmAll;
    return info;
  }
  bool have = false;
  rtf::CharFormat head;
  std::uint32_t differ = 0;
  rtf::qt::Interning interning;
  ForEachPiece(qdoc, c.selectionStart(), c.selectionEnd(), [&](int, int, const QTextCharFormat& q) {
    if (!have) {
      head = rtf::qt::FromQt(q, first);
      have = true;
      return;
    }
    const rtf::CharFormat f = rtf::qt::FromQt(q, other, interning);
    differ |= Differences(first, head, other, f);
  });
  CharFormatInfo info = InfoOf(first, head, *qdoc);
  info.mask = kCfmAll & ~differ;
  return info;
}

bool RichEditControl::SetSelectionCharFormat(const CharFormatInfo& change, bool wholeWords) {
  if (!m_control) return false;
  QTextCursor c = m_control->textCursor();
  if (wholeWords) {
    if (!c.hasSelection()) {
      c.select(QTextCursor::WordUnderCursor);
    } else {
      const int s = c.selectionStart(), e = c.selectionEnd();
      const QTextDocument* doc = m_control->document();
      QTextCursor a(m_control->document());
      a.setPosition(s);
      if (s > 0 && IsWordUnit(doc->characterAt(s - 1)) && IsWordUnit(doc->characterAt(s)))
        a.movePosition(QTextCursor::StartOfWord);
      QTextCursor b(m_control->document());
      b.setPosition(e);
      if (e > 0 && IsWordUnit(doc->characterAt(e - 1)) && IsWordUnit(doc->characterAt(e)))
        b.movePosition(QTextCursor::EndOfWord);
      c.setPosition(a.position());
      c.setPosition(b.position(), QTextCursor::KeepAnchor);
    }
  }
  rtf::Document scratch;
  if (!c.hasSelection()) {
    // The format for what is typed next.
    const rtf::CharFormat f = Applied(rtf::qt::FromQt(c.charFormat(), scratch), change, scratch);
    m_control->setCurrentCharFormat(rtf::qt::ToQt(scratch, f));
    return true;
  }
  std::vector<BlockProfiler::Piece> pieces;
  rtf::qt::Interning interning;
  QTextDocument* doc = m_control->document();
  ForEachPiece(doc, c.selectionStart(), c.selectionEnd(), [&](int pos, int len, const QTextCharFormat& q) {
    const rtf::CharFormat f = Applied(rtf::qt::FromQt(q, scratch, interning), change, scratch);
    pieces.push_back({pos, len, rtf::qt::ToQt(scratch, f)});
  });
  // Larger or other fonts may make the document too tall for its layout: then nothing changes.
  const QTextBlock first = doc->findBlock(c.selectionStart()), last = doc->findBlock(c.selectionEnd());
  if (!m_control->ChangeFits(first.blockNumber(), last.blockNumber(), [&](BlockProfiler& p) {
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
          p.Begin(b, rtf::qt::FromQt(b.blockFormat()));
          p.Text(b, &pieces);
          p.End();
        }
      }))
    return false;
  QTextCursor edit(doc);
  edit.beginEditBlock();
  for (const BlockProfiler::Piece& p : pieces) {
    edit.setPosition(p.pos);
    edit.setPosition(p.pos + p.length, QTextCursor::KeepAnchor);
    edit.setCharFormat(p.format);
  }
  edit.endEditBlock();
  return true;
}

namespace {

rtf::ParagraphFormat BlockFormatOf(const QTextBlock& b) {
  rtf::ParagraphFormat f = rtf::qt::FromQt(b.blockFormat());
  if (const QTextList* list = b.textList())
    f.numbering = list->format().style() == QTextListFormat::ListDisc ||
                          list->format().style() == QTextListFormat::ListCircle ||
                          list->format().style() == QTextListFormat::ListSquare
                      ? rtf::Numbering::Bullet
                      : rtf::Numbering::Decimal;
  return f;
}

std::uint32_t ParaDifferences(const rtf::ParagraphFormat& a, const rtf::ParagraphFormat& b) {
  std::uint32_t d = 0;
  if (a.align != b.align) d |= kPfmAlign;
  if (a.leftIndent != b.leftIndent) d |= kPfmLeftIndent;
  if (a.rightIndent != b.rightIndent) d |= kPfmRightIndent;
  if (a.firstIndent != b.firstIndent) d |= kPfmFirstIndent;
  if (a.spaceBefore != b.spaceBefore) d |= kPfmSpaceBefore;
  if (a.spaceAfter != b.spaceAfter) d |= kPfmSpaceAfter;
  if (a.lineSpacing != b.lineSpacing || a.lineMultiple != b.lineMultiple) d |= kPfmLineSpacing;
  if (a.numbering != b.numbering) d |= kPfmNumbering;
  bool tabs = a.tabCount != b.tabCount;
  for (int i = 0; !tabs && i < a.tabCount; ++i) tabs = a.tabs[static_cast<std::size_t>(i)] != b.tabs[static_cast<std::size_t>(i)];
  if (tabs) d |= kPfmTabs;
  return d;
}

}  // namespace

ParaFormatInfo RichEditControl::GetParagraphFormat() const {
  if (!m_control) return {};
  const QTextDocument* doc = m_control->document();
  const QTextCursor c = m_control->textCursor();
  const QTextBlock last = doc->findBlock(c.selectionEnd());
  ParaFormatInfo info;
  bool have = false;
  std::uint32_t differ = 0;
  for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
    const rtf::ParagraphFormat f = BlockFormatOf(b);
    if (!have) {
      info.format = f;
      have = true;
    } else {
      differ |= ParaDifferences(info.format, f);
    }
    if (b == last) break;
  }
  info.mask = kPfmAll & ~differ;
  return info;
}

bool RichEditControl::SetParagraphFormat(const ParaFormatInfo& change) {
  if (!m_control) return false;
  QTextDocument* doc = m_control->document();
  const QTextCursor sel = m_control->textCursor();
  const QTextBlock last = doc->findBlock(sel.selectionEnd());
  const QTextBlock first = doc->findBlock(sel.selectionStart());
  const std::uint32_t m = change.mask;
  const rtf::ParagraphFormat& c = change.format;
  auto changed = [&](const QTextBlock& b) {
    rtf::ParagraphFormat f = BlockFormatOf(b);
    if (m & kPfmAlign) f.align = c.align;
    if (m & kPfmLeftIndent) f.leftIndent = c.leftIndent;
    if (m & kPfmRightIndent) f.rightIndent = c.rightIndent;
    if (m & kPfmFirstIndent) f.firstIndent = c.firstIndent;
    if (m & kPfmSpaceBefore) f.spaceBefore = c.spaceBefore;
    if (m & kPfmSpaceAfter) f.spaceAfter = c.spaceAfter;
    if (m & kPfmLineSpacing) {
      f.lineSpacing = c.lineSpacing;
      f.lineMultiple = c.lineMultiple;
    }
    if (m & kPfmTabs) {
      f.tabCount = std::clamp(c.tabCount, 0, rtf::ParagraphFormat::kMaxTabs);
      f.tabs = c.tabs;
    }
    return f;
  };
  // Indents, spacing and line heights may make the document too tall for its layout: then
  // nothing changes.
  if (!m_control->ChangeFits(first.blockNumber(), last.blockNumber(), [&](BlockProfiler& p) {
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
          p.Begin(b, changed(b));
          p.Text(b);
          p.End();
        }
      }))
    return false;
  QTextCursor edit(doc);
  edit.beginEditBlock();
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    const rtf::ParagraphFormat f = changed(b);
    edit.setPosition(b.position());
    QTextBlockFormat q = rtf::qt::ToQt(f);
    // Keep what the block carries besides (its bullet text).
    const QMap<int, QVariant> old = b.blockFormat().properties();
    for (auto it = old.cbegin(); it != old.cend(); ++it)
      if (it.key() >= QTextFormat::UserProperty && !q.hasProperty(it.key())) q.setProperty(it.key(), it.value());
    edit.setBlockFormat(q);
    if (m & kPfmNumbering) {
      QTextList* list = b.textList();
      const rtf::Numbering now = BlockFormatOf(b).numbering;
      if (now != c.numbering) {
        if (list) list->remove(b);
        if (c.numbering != rtf::Numbering::None) {
          // Join the list of the paragraph before when it is of the same kind.
          QTextBlock prev = b.previous();
          QTextList* prevList = prev.isValid() ? prev.textList() : nullptr;
          if (prevList && BlockFormatOf(prev).numbering == c.numbering) {
            prevList->add(b);
          } else {
            QTextListFormat lf;
            lf.setStyle(c.numbering == rtf::Numbering::Decimal ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            lf.setIndent(0);
            edit.createList(lf);
          }
        }
        // The old bullet text is no longer the paragraph's.
        QTextBlockFormat plain = b.blockFormat();
        plain.clearProperty(rtf::qt::kBulletProperty);
        edit.setBlockFormat(plain);
      }
    }
    if (b == last) break;
  }
  edit.endEditBlock();
  return true;
}

// ---- edit commands ----

bool RichEditControl::CanUndo() const { return m_control && m_control->document()->isUndoAvailable(); }

void RichEditControl::Undo() {
  if (m_control) m_control->undo();
}

void RichEditControl::EmptyUndoBuffer() {
  if (m_control) m_control->document()->clearUndoRedoStacks();
}

bool RichEditControl::CanPaste() const {
  if (!m_control) return false;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && m_control->canInsertFromMimeData(data) &&
         (data->hasText() || data->hasHtml() || data->hasFormat(kRtfMimeTypes[0]) || data->hasFormat(kRtfMimeTypes[1]));
}

void RichEditControl::Cut() {
  if (m_control && !m_style.readOnly && m_control->textCursor().hasSelection()) m_control->cut();
}

void RichEditControl::Copy() {
  if (m_control && m_control->textCursor().hasSelection()) m_control->copy();
}

void RichEditControl::Paste() {
  if (m_control && !m_style.readOnly) m_control->paste();
}

void RichEditControl::Clear() {
  if (m_control && !m_style.readOnly) m_control->textCursor().removeSelectedText();
}

void RichEditControl::SelectAll() { SetSel(0, -1); }

void RichEditControl::PressDelete() {
  if (!m_control) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  m_control->KeyPress(&press);
}

RichEditMenuState RichEditControl::GetMenuState() const {
  RichEditMenuState s;
  if (!m_control) return s;
  int start = 0, end = 0;
  GetSel(start, end);
  const bool selection = start != end;
  const bool editable = !m_style.readOnly;
  s.undo = CanUndo();
  s.cut = selection && editable;
  s.copy = selection;
  s.paste = CanPaste() && editable;
  s.del = selection && editable;
  s.selectAll = !(start == 0 && end == GetTextLength());
  return s;
}

void RichEditControl::DoCommand(UINT id) {
  if (!m_control) return;
  const bool selection = m_control->textCursor().hasSelection();
  switch (id) {
    case ID_RICHEDIT_UNDO:
      if (CanUndo()) Undo();
      break;
    case ID_RICHEDIT_CUT:
      if (selection) Cut();
      break;
    case ID_RICHEDIT_COPY:
      if (selection) Copy();
      break;
    case ID_RICHEDIT_DELETE:
      if (selection) Clear();
      break;
    case ID_RICHEDIT_PASTE:
      if (CanPaste()) Paste();
      break;
    case ID_RICHEDIT_SELECTALL: SelectAll(); break;
    default: break;
  }
}

void RichEditControl::OnContextMenu(Point screenPoint) {
  if (!m_style.showContextMenu || !m_control) return;
  const RichEditMenuState s = GetMenuState();
  Menu menu(Menu::Type::Popup);
  auto item = [&](UINT id, const char* text, bool enabled) { menu.AppendItem(id, text, enabled ? 0 : MF_GRAYED); };
  item(ID_RICHEDIT_UNDO, "Undo", s.undo);
  menu.AppendItem(0, "", MF_SEPARATOR);
  item(ID_RICHEDIT_CUT, "Cut", s.cut);
  item(ID_RICHEDIT_COPY, "Copy", s.copy);
  item(ID_RICHEDIT_PASTE, "Paste", s.paste);
  item(ID_RICHEDIT_DELETE, "Delete", s.del);
  menu.AppendItem(0, "", MF_SEPARATOR);
  item(ID_RICHEDIT_SELECTALL, "Select All", s.selectAll);
  QPointer<ControlImpl> control(m_control);
  const UINT id = menu.TrackPopupMenu(TPM_RETURNCMD, screenPoint, this);
  // The menu ran its own loop: the window may be gone.
  if (id != 0 && control && control->m_owner == this) DoCommand(id);
}

void RichEditControl::OnKeyDown(UINT, UINT, UINT) {
  if (m_road) m_road->keyPassed = true;
}

void RichEditControl::OnSysKeyDown(UINT, UINT, UINT) {
  if (m_road) m_road->keyPassed = true;
}

void RichEditControl::OnChar(char32_t, UINT) {
  if (m_road) m_road->charPassed = true;
}

// ---- find ----

RichEditControl::FindResult RichEditControl::FindText(const std::string& text, int min, int max, bool matchCase,
                                                      bool wholeWord, bool backward) const {
  FindResult none;
  if (!m_control || text.empty()) return none;
  const QString raw = m_control->document()->toRawText();
  const QString needle = ToQ(text);
  const int length = static_cast<int>(raw.size());
  const int n = static_cast<int>(needle.size());
  min = std::clamp(min, 0, length);
  max = max < 0 || max > length ? length : max;
  if (max - min < n) return none;
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  auto whole = [&](int at) {
    if (!wholeWord) return true;
    const bool before = at > 0 && IsWordUnit(raw[at - 1]);
    const bool after = at + n < length && IsWordUnit(raw[at + n]);
    return !before && !after;
  };
  if (!backward) {
    for (qsizetype at = raw.indexOf(needle, min, cs); at >= 0 && at + n <= max; at = raw.indexOf(needle, at + 1, cs))
      if (whole(static_cast<int>(at))) return {static_cast<int>(at), static_cast<int>(at) + n};
  } else {
    for (qsizetype at = raw.lastIndexOf(needle, max - n, cs); at >= min; at = at > 0 ? raw.lastIndexOf(needle, at - 1, cs) : -1)
      if (whole(static_cast<int>(at))) return {static_cast<int>(at), static_cast<int>(at) + n};
  }
  return none;
}

// ---- lines ----

int RichEditControl::GetLineCount() const {
  if (!m_control) return 0;
  int count = 0;
  ForEachLine(m_control->document(), [&](int, const QTextBlock&, int) {
    ++count;
    return true;
  });
  return count;
}

namespace {
// First position and length (without the break) of a line in its block.
std::pair<int, int> LineSpan(const QTextBlock& b, int lineInBlock) {
  const QTextLayout* layout = b.layout();
  if (!layout || layout->lineCount() == 0) return {b.position(), b.length() - 1};
  const QTextLine line = layout->lineAt(lineInBlock);
  int length = line.textLength();
  // A wrapped line keeps the spaces it ends with; a line break ends it without counting.
  const QString text = b.text();
  const int end = line.textStart() + length;
  if (end > line.textStart() && end <= text.size() && text[end - 1] == QChar(QChar::LineSeparator)) --length;
  return {b.position() + line.textStart(), length};
}
}  // namespace

int RichEditControl::LineIndex(int line) const {
  if (!m_control || line < 0) return -1;
  int result = -1;
  ForEachLine(m_control->document(), [&](int n, const QTextBlock& b, int i) {
    if (n != line) return true;
    result = LineSpan(b, i).first;
    return false;
  });
  return result;
}

int RichEditControl::LineLength(int line) const {
  if (!m_control || line < 0) return -1;
  int result = -1;
  ForEachLine(m_control->document(), [&](int n, const QTextBlock& b, int i) {
    if (n != line) return true;
    result = LineSpan(b, i).second;
    return false;
  });
  return result;
}

std::string RichEditControl::GetLine(int line) const {
  const int start = LineIndex(line);
  const int length = LineLength(line);
  if (start < 0 || length <= 0) return {};
  QString raw = m_control->document()->toRawText().mid(start, length);
  raw.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
  return raw.toStdString();
}

int RichEditControl::LineFromChar(int pos) const {
  if (!m_control) return 0;
  pos = std::clamp(pos, 0, GetTextLength());
  int result = 0;
  ForEachLine(m_control->document(), [&](int n, const QTextBlock& b, int i) {
    if (b.position() + b.length() <= pos) return true;
    const QTextLayout* layout = b.layout();
    result = n;
    if (!layout || layout->lineCount() == 0) return false;
    const QTextLine line = layout->lineAt(i);
    // Past this line and the block has another: go on.
    return i + 1 < layout->lineCount() && pos >= b.position() + line.textStart() + line.textLength();
  });
  return result;
}

int RichEditControl::GetFirstVisibleLine() const {
  if (!m_control) return 0;
  const QTextDocument* doc = m_control->document();
  const int top = m_control->verticalScrollBar()->value();
  int result = 0;
  ForEachLine(doc, [&](int n, const QTextBlock& b, int i) {
    const QRectF box = doc->documentLayout()->blockBoundingRect(b);
    const QTextLayout* layout = b.layout();
    const double bottom = layout && layout->lineCount() > 0 ? box.top() + layout->lineAt(i).rect().bottom() : box.bottom();
    result = n;
    return bottom <= top + 0.5;
  });
  return result;
}

void RichEditControl::ScrollToLine(int target) {
  if (!m_control) return;
  m_control->m_anchor = -1;
  const QTextDocument* doc = m_control->document();
  double y = 0;
  bool found = false;
  ForEachLine(doc, [&](int n, const QTextBlock& b, int i) {
    if (n < std::max(0, target)) return true;
    const QRectF box = doc->documentLayout()->blockBoundingRect(b);
    const QTextLayout* layout = b.layout();
    y = layout && layout->lineCount() > 0 ? box.top() + layout->lineAt(i).rect().top() : box.top();
    found = true;
    return false;
  });
  QScrollBar* bar = m_control->verticalScrollBar();
  bar->setValue(found ? static_cast<int>(y) : bar->maximum());
}

void RichEditControl::LineScroll(int lines) {
  ScrollToLine(std::max(0, lvx::base::SaturatingAdd(GetFirstVisibleLine(), lines)));
}

// ---- links ----

RichEditControl::LinkInfo RichEditControl::LinkAt(int pos) const {
  LinkInfo info;
  if (!m_control || pos < 0 || pos >= GetTextLength()) return info;
  const QTextDocument* doc = m_control->document();
  const QTextBlock b = doc->findBlock(pos);
  if (!b.isValid()) return info;
  // A link of the document: the fragments of the block with the same target around pos.
  QString href;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (pos >= f.position() && pos < f.position() + f.length()) {
      if (f.charFormat().isAnchor()) href = f.charFormat().anchorHref();
      break;
    }
  }
  if (!href.isEmpty()) {
    int start = -1, end = -1;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const bool same = f.charFormat().isAnchor() && f.charFormat().anchorHref() == href;
      if (same && start < 0) start = f.position();
      if (same) end = f.position() + f.length();
      if (!same && start >= 0) {
        if (end > pos) break;
        start = end = -1;
      }
    }
    if (start >= 0 && start <= pos && pos < end) return {start, end, href.toStdString()};
  }
  if (m_control->m_urls) {
    const QString text = b.text();
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    const int at = pos - b.position();
    for (const rtf::UrlRange& r : rtf::FindUrls(units))
      if (at >= r.start && at < r.end) return {b.position() + r.start, b.position() + r.end, text.mid(r.start, r.end - r.start).toStdString()};
  }
  return info;
}

Point RichEditControl::PositionToPoint(int pos) const {
  if (!m_control) return {-1, -1};
  QTextCursor c(m_control->document());
  c.setPosition(std::clamp(pos, 0, GetTextLength()));
  const QRect r = m_control->cursorRect(c);
  const QPoint p = m_control->viewport()->mapTo(detail::WidgetOf(this), QPoint(r.x() + 2, r.center().y()));
  return FromQ(p);
}

}  // namespace ui
