// The rich-edit control offscreen: RTF in and out, the content kept by an owner stays RTF after
// the user's edits, selection, formats, links, the context menu's rules, keys, find and lines.

#include <QAbstractTextDocumentLayout>
#include <QTextEdit>

#include <algorithm>
#include <functional>

#include "platform/ui/shell/clipboard.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/controls/rich_edit_control.h"
#include "platform/ui/richtext/qt_layout_bound.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/app/synthetic_input.h"
#include "platform/ui/qt/internal.h"
#include "tests/platform/ui/rtf_test_util.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using lvx::test::Runs;
using ui::Rect;
using ui::RichEditControl;

// Records what the control tells, in order; drops Escape as an owner may.
class Box : public RichEditControl {
 public:
  std::vector<std::string> events;
  std::vector<ui::UINT> keys;
  ui::RichTextContent content{"", false};
  bool copyBack = false;

 protected:
  void OnChange() override {
    events.push_back("change");
    if (copyBack) StoreContent(content);
  }
  void OnSelChange(int start, int end) override {
    events.push_back("sel " + std::to_string(start) + " " + std::to_string(end));
  }
  void OnLink(int start, int end, const std::string& text) override {
    events.push_back("link " + std::to_string(start) + " " + std::to_string(end) + " " + text);
  }
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override {
    keys.push_back(vk);
    if (vk != static_cast<ui::UINT>(VK_ESCAPE)) RichEditControl::OnKeyDown(vk, repeat, flags);
  }
  void OnChar(char32_t ch, ui::UINT repeat) override {
    if (ch != 0x1B) RichEditControl::OnChar(ch, repeat);
  }
};

const std::string kDoc =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}{\\f1\\froman Liberation Serif;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\pard\\qc\\li720\\tx1440 Hello \\b bold\\b0  \\i it\\i0\\par"
    "\\pard\\f1\\fs40\\cf1 red big\\line next\\par"
    "\\pard{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}item\\par"
    "\\pard go {\\field{\\*\\fldinst HYPERLINK \"http://a.test/\"}{\\fldrslt{\\ul there}}} now\\par}";

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(m_page.CreateFrame("page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 400, 300}));
  }
  void TearDown() override { m_page.DestroyWindow(); }
  std::unique_ptr<Box> Make(bool readOnly = false, Rect rect = Rect{0, 0, 380, 280}) {
    auto b = std::make_unique<Box>();
    ui::RichEditStyle style;
    style.readOnly = readOnly;
    EXPECT_TRUE(b->Create(&m_page, rect, 4800, style));
    return b;
  }
  ui::Window m_page;
};

TEST_F(RichEditTest, RtfInAndOutKeepsTextAndLooks) {
  auto box = Make();
  box->SetRTF(kDoc);
  const ui::rtf::Document want = ui::rtf::ReadRtf(kDoc);
  EXPECT_EQ(box->GetText(), "Hello bold it\nred big\nnext\nitem\ngo there now");
  EXPECT_EQ(box->GetTextLength(), static_cast<int>(std::u16string(u"Hello bold it\nred big\nnext\nitem\ngo there now").size()));
  const ui::rtf::Document shown = box->GetDocument();
  EXPECT_EQ(Runs(shown), Runs(want));
  const ui::rtf::Document back = ui::rtf::ReadRtf(box->GetRTF());
  EXPECT_EQ(Runs(back), Runs(want));
  ASSERT_EQ(back.paragraphs.size(), want.paragraphs.size());
  for (std::size_t i = 0; i < want.paragraphs.size(); ++i) {
    EXPECT_EQ(back.paragraphs[i].format, want.paragraphs[i].format) << i;
    EXPECT_EQ(back.paragraphs[i].bullet, want.paragraphs[i].bullet) << i;
  }
  // Loading told nothing.
  EXPECT_TRUE(box->events.empty());
}

// Qt's layout never finishes a document taller than its fixed-point positions reach (2^25
// pixels). A document that could reach past half of that is refused and the content stays,
// however small its text: many lines, huge fonts, fixed line spacing or spaces; in a box without
// wrapping, one long line. Documents short of it load.
TEST_F(RichEditTest, DocumentsQtCouldNotLayOutAreRefused) {
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const struct {
    const char* what;
    std::string rtf;
    bool taken;
  } cases[] = {
      {"a few lines", "{\\rtf1 one\\par two\\par three}", true},
      {"20000 lines at 12 points", "{\\rtf1 " + repeat("line\\par ", 20000) + "}", true},
      {"20000 lines at 1500 points", "{\\rtf1\\fs3000 " + repeat("x\\par ", 20000) + "}", false},
      {"1.2 million empty lines", std::string(1200000, '\n'), false},
      {"fixed line spacing of 22 inches", "{\\rtf1\\sl-31680 " + repeat("x\\par ", 10000) + "}", false},
      {"22 inches before every paragraph", "{\\rtf1\\sb31680 " + repeat("x\\par ", 10000) + "}", false},
      {"the largest indent the reader keeps", "{\\rtf1\\li31680 x\\par}", true},
      {"a character wider than the box on every line", "{\\rtf1\\fs3276 " + std::string(20000, 'W') + "}", false},
  };
  auto box = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(box->SetText("kept"));
    EXPECT_EQ(box->SetRTF(c.rtf), c.taken);
    if (!c.taken) EXPECT_EQ(box->GetText(), "kept");
  }
  // Without wrapping only the width of a line counts: many lines of a long word fit, one line
  // too wide for Qt does not.
  auto wide = std::make_unique<Box>();
  ui::RichEditStyle style;
  style.hscroll = true;
  ASSERT_TRUE(wide->Create(&m_page, Rect{0, 0, 380, 280}, 4801, style));
  EXPECT_TRUE(wide->SetRTF("{\\rtf1\\fs200 " + repeat(std::string(2000, 'W') + "\\par ", 10)));
  EXPECT_FALSE(wide->SetRTF("{\\rtf1\\fs2000 " + std::string(200000, 'W') + "}"));
}

// Lines of 92 characters (words of two to eleven letters) and a line feed.
std::string Prose(int lines) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing"};
  std::string text;
  std::size_t word = 0;
  for (int line = 0; line < lines; ++line) {
    std::string row;
    while (row.size() < 92) row += std::string(row.empty() ? "" : " ") + kWords[word++ % 7];
    row.resize(92);
    text += row + "\n";
  }
  return text;
}

// The bound counts what the characters really advance: plain text of 5 MB (54,000 lines of 92
// characters) fits the default box, which had refused it.
TEST_F(RichEditTest, TheBoundTakesWhatTheDefaultBoxCanLayOut) {
  const double defaultWrap = 350 - 4 - 16;  // the default box less its border and scroll bar
  const ui::rtf::qt::LayoutProfile prose(ui::rtf::DocumentFromPlainText(Prose(54000)));
  EXPECT_TRUE(prose.Fits(defaultWrap));
  // Narrower than the narrowest width it reports, a document does not fit.
  const double narrowest = prose.NarrowestWidth();
  EXPECT_GT(narrowest, 1);
  EXPECT_TRUE(prose.Fits(narrowest));
  EXPECT_FALSE(prose.Fits(narrowest - 1));
}

// Paragraphs of `text` after the paragraph format `head`.
std::string Paragraphs(const std::string& head, const std::string& text, int count) {
  std::string rtf = "{\\rtf1" + head;
  for (int i = 0; i < count; ++i) rtf += text + "\\par ";
  return rtf + "}";
}

// Runs the loop until Qt's layout, which goes on in slices after a change, has reached the end.
void LayOutInTheBackground(RichEditControl& box) {
  ASSERT_TRUE(uitest::RunUntil([&] { return box.IsLayoutComplete(); })) << "the layout never ended";
}

// A box made narrower than its document allows (here 400-pixel lines of prose, which fit the box
// but would pass the bound 60 pixels wide) keeps wrapping at the narrowest width that fits, so
// Qt's layout, in the background as the box does it, ends within the bound, and scrolls
// sideways; wide again, its lines follow the box.
TEST_F(RichEditTest, NarrowingABoxKeepsItsDocumentWithinTheBound) {
  std::string rtf = "{\\rtf1\\sl-6000 ";
  for (char c : Prose(3000)) rtf += c == '\n' ? std::string("\\par ") : std::string(1, c);
  rtf += "}";
  auto box = Make();
  ASSERT_TRUE(box->SetRTF(rtf));
  EXPECT_FALSE(box->IsWrapHeldByBound());
  ASSERT_FALSE(ui::rtf::qt::FitsLayout(ui::rtf::ReadRtf(rtf), 60 - 4 - 16));
  LayOutInTheBackground(*box);
  box->MoveWindow(Rect{0, 0, 60, 280}, false);
  EXPECT_TRUE(box->IsWrapHeldByBound());
  LayOutInTheBackground(*box);
  EXPECT_LE(box->GetLineCount() * 400.0, ui::rtf::qt::kMaxLayoutHeight);
  box->MoveWindow(Rect{0, 0, 380, 280}, false);
  EXPECT_FALSE(box->IsWrapHeldByBound());
}

// 4 MB of text in the default box, narrowed to 60 pixels: Qt's layout in slices had passed 2^23
// pixels and never ended. It ends now, once: one pass of the layout over the document (the
// height Qt reports as it goes never falls back to the start), the lines wrapped at the width
// the bound holds them at, the height within the bound.
TEST_F(RichEditTest, ALoadedBoxNarrowedLaysOutOnceWithinTheBound) {
  auto box = Make(true, Rect{0, 0, 350, 175});
  ASSERT_TRUE(box->SetText(Prose(43011)));
  LayOutInTheBackground(*box);
  QTextEdit* edit = ui::detail::WidgetOf(box.get())->findChild<QTextEdit*>();
  ASSERT_NE(edit, nullptr);
  QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
  double reported = -1;
  int passes = 0;
  QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, [&](const QSizeF& size) {
    if (size.height() < reported || reported < 0) ++passes;
    reported = size.height();
  });
  box->MoveWindow(Rect{0, 0, 60, 175}, false);
  ASSERT_TRUE(box->IsWrapHeldByBound());
  LayOutInTheBackground(*box);
  EXPECT_EQ(passes, 1);
  const double height = layout->documentSize().height();
  EXPECT_LE(height, ui::rtf::qt::kMaxLayoutHeight);
  EXPECT_EQ(reported, height);
  // Every line of the 43,011 was laid out at the held width, several times the box's.
  EXPECT_GT(box->GetLineCount(), 43011 * 2);
  EXPECT_GT(edit->lineWrapColumnOrWidth(), 60);
}

// A new width makes Qt lay the document out again; scrolled down, the box would have it laid out
// at once as far as it was scrolled (all of it when the box is wider and its document shorter).
// It is laid out in the background from the top instead, and the view comes back to the line it
// showed once the layout has reached it.
TEST_F(RichEditTest, ANewWidthLaysOutInTheBackgroundAndKeepsTheView) {
  auto box = Make();
  ASSERT_TRUE(box->SetText(Prose(3000)));
  box->MoveWindow(Rect{0, 0, 120, 280}, false);
  LayOutInTheBackground(*box);
  box->ScrollToLine(box->GetLineCount() / 2);
  const int shown = box->LineIndex(box->GetFirstVisibleLine());
  box->MoveWindow(Rect{0, 0, 380, 280}, false);
  EXPECT_FALSE(box->IsLayoutComplete());
  LayOutInTheBackground(*box);
  ASSERT_TRUE(uitest::RunUntil([&] { return box->GetFirstVisibleLine() > 0; })) << "the view stayed at the top";
  EXPECT_EQ(box->GetFirstVisibleLine(), box->LineFromChar(shown));
}

// A box whose document is most of what its layout may hold (3,000 paragraphs of 22-inch lines),
// or one of many small lines: an insertion or a format change that would pass the bound is not
// made and leaves the document as it was; a smaller one is made.
TEST_F(RichEditTest, ChangesThatWouldPassTheBoundAreNotMade) {
  const std::string tall = Paragraphs("\\sl-31680 ", "x", 3000);  // 6.3 million pixels
  const std::string many = Paragraphs("", "x", 10000);            // 190,000 pixels
  auto source = Make(false, Rect{0, 0, 380, 280});
  auto copyTall = [&](int paragraphs) {
    ASSERT_TRUE(source->SetRTF(Paragraphs("\\sl-31680 ", "y", paragraphs)));
    source->SelectAll();
    source->Copy();
  };
  auto paste = [](RichEditControl& box) {
    const int before = box.GetTextLength();
    box.Paste();
    return box.GetTextLength() != before;
  };
  auto size = [](int halfPoints) {
    ui::CharFormatInfo f;
    f.mask = ui::kCfmSize;
    f.format.size = halfPoints;
    return f;
  };
  auto lines = [](int spacing, int before) {
    ui::ParaFormatInfo f;
    f.mask = ui::kPfmLineSpacing | ui::kPfmSpaceBefore;
    f.format.lineSpacing = spacing;
    f.format.spaceBefore = before;
    return f;
  };
  const struct {
    const char* what;
    const std::string& base;
    std::function<bool(RichEditControl&)> change;  // true when the document changed
    bool made;
  } cases[] = {
      {"600 line feeds put in", tall, [](RichEditControl& b) { return b.ReplaceSel(std::string(600, '\n')); }, false},
      {"100 line feeds put in", tall, [](RichEditControl& b) { return b.ReplaceSel(std::string(100, '\n')); }, true},
      {"600 lines pasted as text", tall,
       [&](RichEditControl& b) {
         ui::clipboard::SetText(std::string(600, '\n'));
         return paste(b);
       },
       false},
      {"100 lines pasted as text", tall,
       [&](RichEditControl& b) {
         ui::clipboard::SetText(std::string(100, '\n'));
         return paste(b);
       },
       true},
      {"600 tall paragraphs pasted as RTF", tall,
       [&](RichEditControl& b) {
         copyTall(600);
         return paste(b);
       },
       false},
      {"100 tall paragraphs pasted as RTF", tall,
       [&](RichEditControl& b) {
         copyTall(100);
         return paste(b);
       },
       true},
      {"1638-point characters", many, [&](RichEditControl& b) { return b.SetSelectionCharFormat(size(3276)); }, false},
      {"24-point characters", many, [&](RichEditControl& b) { return b.SetSelectionCharFormat(size(48)); }, true},
      {"22-inch lines", many, [&](RichEditControl& b) { return b.SetParagraphFormat(lines(-31680, 0)); }, false},
      {"22 inches before each paragraph", many,
       [&](RichEditControl& b) { return b.SetParagraphFormat(lines(0, 31680)); }, false},
      {"20-pixel lines", many, [&](RichEditControl& b) { return b.SetParagraphFormat(lines(-300, 0)); }, true},
  };
  auto box = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(box->SetRTF(c.base));
    box->SelectAll();
    if (&c.base == &tall) box->SetSel(1, 1);
    const std::string before = box->GetRTF();
    EXPECT_EQ(c.change(*box), c.made);
    if (!c.made) EXPECT_TRUE(box->GetRTF() == before);
    EXPECT_FALSE(box->IsWrapHeldByBound());
    LayOutInTheBackground(*box);
  }
}

// Typing is held to the bound as an insertion is: in a box filled up to it with line feeds,
// Enter does nothing.
TEST_F(RichEditTest, TypingStopsAtTheBound) {
  auto box = Make();
  ASSERT_TRUE(box->SetRTF(Paragraphs("\\sl-31680 ", "x", 3400)));
  box->SetFocus();
  int added = 0;
  while (added < 200 && box->ReplaceSel("\n")) ++added;
  ASSERT_LT(added, 200);
  const std::string full = box->GetText();
  ui::input::Key(box.get(), WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(box->GetText(), full);
  LayOutInTheBackground(*box);
}

// An edit that no check precedes, a deletion that joins two paragraphs, may make the document
// too tall: joined to a paragraph with a wide right indent, a long one needs lines wider than
// the box, which the bound then holds them at; joined to one of 22-inch lines, 4,000 short lines
// could pass the bound at any width, and the deletion is undone.
TEST_F(RichEditTest, JoiningParagraphsKeepsTheBound) {
  std::string words;
  for (int i = 0; i < 1000; ++i) words += "lorem ipsum dolor sit amet consectetur ";
  auto box = Make();
  ASSERT_TRUE(box->SetRTF("{\\rtf1\\sl-9000\\ri4800 a\\par\\pard\\sl-9000 " + words + "\\par}"));
  EXPECT_FALSE(box->IsWrapHeldByBound());
  box->SetSel(1, 1);
  box->PressDelete();
  EXPECT_EQ(box->GetText().substr(0, 7), "alorem ");
  EXPECT_TRUE(box->IsWrapHeldByBound());
  LayOutInTheBackground(*box);
  EXPECT_LE(box->GetLineCount() * 600.0, ui::rtf::qt::kMaxLayoutHeight);

  std::string breaks;
  for (int i = 0; i < 4000; ++i) breaks += "b\\line ";
  ASSERT_TRUE(box->SetRTF("{\\rtf1\\sl-31680 a\\par\\pard " + breaks + "\\par}"));
  const std::string before = box->GetText();
  box->SetSel(1, 1);
  box->PressDelete();
  ASSERT_TRUE(uitest::RunUntil([&] { return box->GetText() == before; })) << "the deletion stayed";
  LayOutInTheBackground(*box);
  EXPECT_FALSE(box->IsWrapHeldByBound());
}

// The owner's content after the user typed into a box that was given plain text: RTF, marked
// as RTF, so a window made again from it shows the text and no RTF codes.
TEST_F(RichEditTest, EditedPlainTextComesBackAsMarkedRtf) {
  auto box = Make();
  box->copyBack = true;
  box->content = {"plain {text} \\here", false};
  box->LoadContent(box->content);
  EXPECT_EQ(box->GetText(), "plain {text} \\here");
  box->SetFocus();
  box->SetSel(0, 0);
  ASSERT_TRUE(ui::input::Type(box.get(), "x"));
  ASSERT_TRUE(box->content.isRtf);
  EXPECT_TRUE(ui::rtf::LooksLikeRtf(box->content.text));
  box->DestroyWindow();
  auto again = Make();
  again->LoadContent(box->content);
  EXPECT_EQ(again->GetText(), "xplain {text} \\here");
}

TEST_F(RichEditTest, SelectionIsZeroBasedAndNotifiedInOrder) {
  auto box = Make();
  box->SetText("abcdef\nghi");
  box->SetSel(1, 4);
  int s = 0, e = 0;
  box->GetSel(s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 4);
  EXPECT_EQ(box->GetSelText(), "bcd");
  box->SetSel(2, -1);
  EXPECT_EQ(box->GetSelText(), "cdef\nghi");
  box->SetSel(-1, 0);  // removes the selection, the caret stays
  box->GetSel(s, e);
  EXPECT_EQ(s, e);
  box->SetSel(0, 99);
  box->GetSel(s, e);
  EXPECT_EQ(e, 10);
  EXPECT_EQ(box->events, (std::vector<std::string>{"sel 1 4", "sel 2 10", "sel 10 10", "sel 0 10"}));
}

TEST_F(RichEditTest, CharacterFormatsOfTheSelection) {
  auto box = Make();
  box->SetRTF("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\b ab\\b0 cd \\cf1 ef\\cf2 gh}");
  struct Case {
    int start, end;
    std::uint32_t uniform, mixed;
  };
  const Case cases[] = {
      {0, 2, ui::kCfmBold | ui::kCfmColour, 0},   // bold, one colour
      {1, 3, ui::kCfmColour, ui::kCfmBold},        // half bold
      {6, 8, ui::kCfmBold, ui::kCfmColour},        // two colours
      {7, 9, ui::kCfmBold | ui::kCfmColour, 0},
  };
  for (const Case& c : cases) {
    box->SetSel(c.start, c.end);
    const ui::CharFormatInfo f = box->GetSelectionCharFormat();
    EXPECT_EQ(f.mask & c.uniform, c.uniform) << c.start;
    EXPECT_EQ(f.mask & c.mixed, 0u) << c.start;
  }
  box->SetSel(5, 7);
  EXPECT_FALSE(box->GetSelectionCharFormat().format.autoColour);
  EXPECT_EQ(box->GetSelectionCharFormat().format.colour, 0x0000FFu);

  // Setting: only the masked attributes change.
  box->SetSel(1, 3);
  ui::CharFormatInfo change;
  change.mask = ui::kCfmBold | ui::kCfmSuperSub | ui::kCfmSize | ui::kCfmFace;
  change.format.Set(ui::rtf::kBold, true);
  change.format.Set(ui::rtf::kSuperscript, true);
  change.format.size = 30;
  change.face = "Liberation Mono";
  ASSERT_TRUE(box->SetSelectionCharFormat(change));
  const ui::CharFormatInfo now = box->GetSelectionCharFormat();
  EXPECT_TRUE(now.mask & ui::kCfmBold);
  EXPECT_TRUE(now.format.Has(ui::rtf::kBold));
  EXPECT_TRUE(now.format.Has(ui::rtf::kSuperscript));
  EXPECT_FALSE(now.format.Has(ui::rtf::kSubscript));
  EXPECT_EQ(now.format.size, 30);
  EXPECT_EQ(now.face, "Liberation Mono");
  // The change is an edit: it is told and it reaches the RTF.
  EXPECT_EQ(std::count(box->events.begin(), box->events.end(), "change"), 1);
  EXPECT_EQ(Runs(ui::rtf::ReadRtf(box->GetRTF())),
            (lvx::test::RunList{{"a", "b"}, {"bc", "b sup fs=30 f=Liberation Mono"}, {"d ", ""},
                                {"ef", "cf=ff0000"}, {"gh", "cf=0000ff"}}));
  // Whole words: the word the caret is in.
  box->SetSel(8, 8);
  change = {};
  change.mask = ui::kCfmItalic;
  change.format.Set(ui::rtf::kItalic, true);
  box->SetSelectionCharFormat(change, true);
  box->SetSel(7, 9);
  EXPECT_TRUE(box->GetSelectionCharFormat().format.Has(ui::rtf::kItalic));
}

TEST_F(RichEditTest, ParagraphFormatsOfTheSelection) {
  auto box = Make();
  box->SetRTF("{\\rtf1\\pard\\qc one\\par\\pard two\\par\\pard three\\par}");
  box->SetSel(0, 5);  // the first two paragraphs
  ui::ParaFormatInfo f = box->GetParagraphFormat();
  EXPECT_FALSE(f.mask & ui::kPfmAlign);
  EXPECT_TRUE(f.mask & ui::kPfmLeftIndent);
  ui::ParaFormatInfo change;
  change.mask = ui::kPfmAlign | ui::kPfmTabs | ui::kPfmLeftIndent | ui::kPfmNumbering;
  change.format.align = ui::rtf::Align::Right;
  change.format.leftIndent = 360;
  change.format.AddTab(720);
  change.format.AddTab(1440);
  change.format.numbering = ui::rtf::Numbering::Bullet;
  ASSERT_TRUE(box->SetParagraphFormat(change));
  f = box->GetParagraphFormat();
  EXPECT_EQ(f.mask & change.mask, change.mask);
  EXPECT_EQ(f.format.align, ui::rtf::Align::Right);
  const ui::rtf::Document back = ui::rtf::ReadRtf(box->GetRTF());
  ASSERT_EQ(back.paragraphs.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.paragraphs[static_cast<std::size_t>(i)].format.align, ui::rtf::Align::Right);
    EXPECT_EQ(back.paragraphs[static_cast<std::size_t>(i)].format.leftIndent, 360);
    EXPECT_EQ(back.paragraphs[static_cast<std::size_t>(i)].format.tabCount, 2);
    EXPECT_EQ(back.paragraphs[static_cast<std::size_t>(i)].format.numbering, ui::rtf::Numbering::Bullet);
  }
  EXPECT_EQ(back.paragraphs[2].format, ui::rtf::ParagraphFormat{});
}

TEST_F(RichEditTest, LeftPressOnALinkSelectsItAndTellsIt) {
  auto box = Make(true);
  box->SetRTF("{\\rtf1 go {\\field{\\*\\fldinst HYPERLINK \"http://a.test/\"}{\\fldrslt{\\ul there}}} now "
              "www.b.test/p?q=1. end}");
  box->ShowWindow(ui::Show::Show);
  uitest::RunPast(0);
  // Outside a link: nothing but the caret.
  ASSERT_TRUE(ui::input::Mouse(box.get(), WM_LBUTTONDOWN, box->PositionToPoint(1), MK_LBUTTON));
  ui::input::Mouse(box.get(), WM_LBUTTONUP, box->PositionToPoint(1));
  EXPECT_EQ(std::count_if(box->events.begin(), box->events.end(), [](auto& e) { return e.rfind("link", 0) == 0; }), 0);
  box->events.clear();
  ASSERT_TRUE(ui::input::Mouse(box.get(), WM_LBUTTONDOWN, box->PositionToPoint(5), MK_LBUTTON));
  ui::input::Mouse(box.get(), WM_LBUTTONUP, box->PositionToPoint(5));
  EXPECT_EQ(box->events, (std::vector<std::string>{"sel 3 8", "link 3 8 there"}));
  // Addresses are links only while detection is on.
  box->events.clear();
  const int address = 13;
  ui::input::Mouse(box.get(), WM_LBUTTONDOWN, box->PositionToPoint(address + 2), MK_LBUTTON);
  ui::input::Mouse(box.get(), WM_LBUTTONUP, box->PositionToPoint(address + 2));
  EXPECT_EQ(std::count_if(box->events.begin(), box->events.end(), [](auto& e) { return e.rfind("link", 0) == 0; }), 0);
  box->SetAutoUrlDetect(true);
  box->events.clear();
  ui::input::Mouse(box.get(), WM_LBUTTONDOWN, box->PositionToPoint(address + 2), MK_LBUTTON);
  ui::input::Mouse(box.get(), WM_LBUTTONUP, box->PositionToPoint(address + 2));
  ASSERT_FALSE(box->events.empty());
  EXPECT_EQ(box->events.back(), "link 13 29 www.b.test/p?q=1");
  // Detected addresses are not written out as links.
  EXPECT_EQ(ui::rtf::ReadRtf(box->GetRTF()).links, (std::vector<std::string>{"http://a.test/"}));
}

TEST_F(RichEditTest, ContextMenuItemsFollowTheRules) {
  struct Case {
    const char* name;
    bool readOnly;
    int start, end;
    bool clipboardText;
    ui::RichEditMenuState state;  // undo, cut, copy, paste, delete, select all
  };
  const Case cases[] = {
      {"read_only_no_selection", true, 1, 1, true, {false, false, false, false, false, true}},
      {"read_only_selection", true, 1, 3, true, {false, false, true, false, false, true}},
      {"editable_no_selection", false, 1, 1, true, {false, false, false, true, false, true}},
      {"editable_selection", false, 1, 3, true, {false, true, true, true, true, true}},
      {"editable_empty_clipboard", false, 1, 3, false, {false, true, true, false, true, true}},
      {"everything_selected", false, 0, -1, true, {false, true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    if (c.clipboardText) ui::clipboard::SetText("clip");
    else ui::clipboard::Clear();
    auto box = Make(c.readOnly);
    box->SetText("abcdef");
    box->SetSel(c.start, c.end);
    EXPECT_EQ(box->GetMenuState(), c.state) << c.name;
    // The menu shown holds the same: six items and two separators in their order.
    std::vector<std::pair<int, bool>> shown;
    auto previous = ui::Menu::SetPopupChooser([&](ui::Menu& m, ui::Point) -> ui::UINT {
      for (int i = 0; i < m.GetItemCount(); ++i)
        shown.emplace_back(m.GetMenuItemID(i), (m.GetMenuState(i) & (ui::MF_GRAYED | ui::MF_SEPARATOR)) == 0);
      return 0;
    });
    ui::input::Mouse(box.get(), WM_RBUTTONDOWN, {5, 5}, MK_RBUTTON);
    ui::input::Mouse(box.get(), WM_RBUTTONUP, {5, 5});
    uitest::RunUntil([&] { return !shown.empty(); });
    ui::Menu::SetPopupChooser(previous);
    const std::vector<std::pair<int, bool>> want = {
        {ui::ID_RICHEDIT_UNDO, c.state.undo}, {0, false}, {ui::ID_RICHEDIT_CUT, c.state.cut},
        {ui::ID_RICHEDIT_COPY, c.state.copy}, {ui::ID_RICHEDIT_PASTE, c.state.paste},
        {ui::ID_RICHEDIT_DELETE, c.state.del}, {0, false}, {ui::ID_RICHEDIT_SELECTALL, c.state.selectAll}};
    EXPECT_EQ(shown, want) << c.name;
  }
}

TEST_F(RichEditTest, MenuCommandsEditTheDocument) {
  ui::clipboard::SetText("XY");
  auto box = Make();
  box->SetText("abcdef");
  box->SetSel(1, 3);
  box->DoCommand(ui::ID_RICHEDIT_CUT);
  EXPECT_EQ(box->GetText(), "adef");
  EXPECT_EQ(ui::clipboard::GetText(), "bc");
  box->DoCommand(ui::ID_RICHEDIT_PASTE);
  EXPECT_EQ(box->GetText(), "abcdef");
  box->SetSel(0, 1);
  box->DoCommand(ui::ID_RICHEDIT_DELETE);
  EXPECT_EQ(box->GetText(), "bcdef");
  box->DoCommand(ui::ID_RICHEDIT_UNDO);
  EXPECT_EQ(box->GetText(), "abcdef");
  box->DoCommand(ui::ID_RICHEDIT_SELECTALL);
  EXPECT_EQ(box->GetSelText(), "abcdef");
  // Read-only: cut, paste and delete change nothing.
  box->SetReadOnly(true);
  for (ui::UINT id : {ui::ID_RICHEDIT_CUT, ui::ID_RICHEDIT_PASTE, ui::ID_RICHEDIT_DELETE}) box->DoCommand(id);
  EXPECT_EQ(box->GetText(), "abcdef");
}

TEST_F(RichEditTest, CopiedFormatsPasteThroughRtf) {
  auto from = Make();
  from->SetRTF("{\\rtf1 a\\b bold\\b0 z}");
  from->SetSel(1, 5);
  from->Copy();
  EXPECT_EQ(ui::clipboard::GetText(), "bold");
  ASSERT_TRUE(ui::clipboard::HasFormat("text/rtf"));
  auto to = Make();
  to->SetText("[]");
  to->SetSel(1, 1);
  to->Paste();
  EXPECT_EQ(Runs(ui::rtf::ReadRtf(to->GetRTF())), (lvx::test::RunList{{"[", ""}, {"bold", "b"}, {"]", ""}}));
}

TEST_F(RichEditTest, KeysReachTheHandlersFirst) {
  auto box = Make();
  box->SetFocus();
  ASSERT_TRUE(ui::input::Type(box.get(), "ab"));
  ui::input::Key(box.get(), WM_KEYDOWN, VK_ESCAPE);  // dropped by the handler, still seen
  ui::input::Key(box.get(), WM_KEYDOWN, VK_TAB);     // an editable box takes the tab itself
  EXPECT_EQ(box->GetText(), "ab\t");
  EXPECT_NE(std::find(box->keys.begin(), box->keys.end(), static_cast<ui::UINT>(VK_ESCAPE)), box->keys.end());
  EXPECT_EQ(ui::Window::GetFocus(), box.get());
  box->SetSel(0, 0);
  box->PressDelete();
  EXPECT_EQ(box->GetText(), "b\t");
  box->SetReadOnly(true);
  ui::input::Type(box.get(), "z");
  box->PressDelete();
  EXPECT_EQ(box->GetText(), "b\t");
}

TEST_F(RichEditTest, FindForwardBackwardCaseAndWords) {
  auto box = Make();
  box->SetText("Word word sword\nWORD end");
  struct Case {
    const char* text;
    int min, max;
    bool matchCase, wholeWord, backward;
    int start;
  };
  const Case cases[] = {
      {"word", 0, -1, false, false, false, 0},  {"word", 0, -1, true, false, false, 5},
      {"word", 0, -1, false, false, true, 16},  {"word", 0, -1, true, false, true, 11},
      {"word", 6, -1, false, true, false, 16},  {"word", 6, 15, false, false, false, 11},
      {"word", 6, 14, false, false, false, -1}, {"nothing", 0, -1, false, false, false, -1},
      {"", 0, -1, false, false, false, -1},     {"end", 0, 99, false, false, true, 21},
  };
  for (const Case& c : cases) {
    const auto r = box->FindText(c.text, c.min, c.max, c.matchCase, c.wholeWord, c.backward);
    EXPECT_EQ(r.start, c.start) << c.text << " " << c.min << " " << c.backward;
    EXPECT_EQ(r.end, c.start >= 0 ? c.start + static_cast<int>(std::string(c.text).size()) : -1);
  }
}

TEST_F(RichEditTest, LinesAsLaidOut) {
  auto box = Make(false, Rect{0, 0, 380, 280});
  box->SetRTF("{\\rtf1 a\\par bb\\line cc\\par\\par ddd}");
  ASSERT_EQ(box->GetLineCount(), 5);
  const std::vector<std::string> lines = {"a", "bb", "cc", "", "ddd"};
  const std::vector<int> starts = {0, 2, 5, 8, 9};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(box->GetLine(i), lines[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(box->LineIndex(i), starts[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(box->LineLength(i), static_cast<int>(lines[static_cast<std::size_t>(i)].size())) << i;
    EXPECT_EQ(box->LineFromChar(starts[static_cast<std::size_t>(i)]), i) << i;
  }
  EXPECT_EQ(box->LineIndex(5), -1);
  EXPECT_EQ(box->LineLength(5), -1);
  // A narrow box wraps a long paragraph: wrapped lines count, and scrolling goes by them.
  auto narrow = Make(false, Rect{0, 0, 80, 60});
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  narrow->SetText(words);
  EXPECT_GT(narrow->GetLineCount(), 5);
  EXPECT_EQ(narrow->GetFirstVisibleLine(), 0);
  narrow->LineScroll(3);
  EXPECT_EQ(narrow->GetFirstVisibleLine(), 3);
  narrow->ScrollToLine(1);
  EXPECT_EQ(narrow->GetFirstVisibleLine(), 1);
}

// A bullet written the usual way: a left indent, a negative first-line indent, the bullet, a tab
// and the text. The text after the tab starts at the left indent, where the paragraph's wrapped
// lines start; a stop of the document's own before the indent still comes first, stops count
// from the paragraph's left edge, and the stop the layout adds is not read back as the document's.
TEST_F(RichEditTest, HangingFirstLineTabsToTheLeftIndent) {
  const struct {
    const char* format;  // of the bullet's paragraph
    int textAt;          // twips from the paragraph's left edge where the text after the tab starts
    std::vector<int> tabsReadBack;
  } cases[] = {
      {"\\li720\\fi-360", 720, {}},
      {"\\li720\\fi-360\\tx2880", 720, {2880}},  // a later stop of its own: the indent comes first
      {"\\li720\\fi-360\\tx720", 720, {720}},    // its own stop at the indent stays its own
      {"\\li1440\\fi-1440\\tx360", 360, {360}},  // its own stop before the indent comes first
      {"\\li600\\fi-300\\qj", 600, {}},          // justified the same
      {"\\li720\\tx1440", 1440, {1440}},         // no hanging line: its own stop, from the left edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    auto box = Make(true, Rect{0, 0, 220, 280});
    // Paragraph 0 ("x") marks the left edge; the bullet paragraph wraps onto a second line.
    box->SetRTF(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\f0\\fs20 x\\par\\pard") +
                c.format + " \\'b7\\tab alpha beta gamma delta epsilon zeta eta theta iota kappa lambda\\par}");
    ASSERT_GE(box->GetLineCount(), 3);
    const ui::rtf::ParagraphFormat read = box->GetDocument().paragraphs.at(1).format;
    const int edge = box->PositionToPoint(0).x;
    const int afterTab = box->PositionToPoint(4).x;  // "x", the paragraph mark, the bullet, the tab
    const int wrapped = box->PositionToPoint(box->LineIndex(2)).x;
    EXPECT_NEAR(afterTab - edge, c.textAt / 15, 1);
    EXPECT_NEAR(wrapped - edge, read.leftIndent / 15, 1);
    EXPECT_NEAR(box->PositionToPoint(2).x - edge, (read.leftIndent + read.firstIndent) / 15, 1);
    EXPECT_EQ(std::vector<int>(read.tabs.begin(), read.tabs.begin() + read.tabCount), c.tabsReadBack);
    EXPECT_EQ(box->GetRTF().find("\\tx" + std::to_string(read.leftIndent)) != std::string::npos,
              std::find(c.tabsReadBack.begin(), c.tabsReadBack.end(), read.leftIndent) != c.tabsReadBack.end());
  }

  // A first line that no longer hangs loses the stop: its tab goes on past the indent.
  auto box = Make(false, Rect{0, 0, 220, 280});
  box->SetRTF("{\\rtf1\\ansi x\\par\\pard\\li720\\fi-360 \\'b7\\tab alpha\\par}");
  const int edge = box->PositionToPoint(0).x;
  ASSERT_NEAR(box->PositionToPoint(4).x - edge, 48, 1);
  box->SetSel(3, 3);
  ui::ParaFormatInfo change;
  change.mask = ui::kPfmFirstIndent;
  change.format.firstIndent = 0;
  ASSERT_TRUE(box->SetParagraphFormat(change));
  EXPECT_GT(box->PositionToPoint(4).x - edge, 48 + 2);
  EXPECT_EQ(box->GetParagraphFormat().format.tabCount, 0);
  change.format.firstIndent = -360;
  ASSERT_TRUE(box->SetParagraphFormat(change));
  EXPECT_NEAR(box->PositionToPoint(4).x - edge, 48, 1);
  EXPECT_EQ(box->GetParagraphFormat().format.tabCount, 0);
}

TEST_F(RichEditTest, TransparentBoxShowsThePageBeneath) {
  m_page.SetBackgroundColor(RGB(255, 0, 0));
  auto box = std::make_unique<Box>();
  ui::RichEditStyle style;
  style.border = 0;
  style.background = RGB(0, 128, 0);
  ASSERT_TRUE(box->Create(&m_page, Rect{0, 0, 380, 280}, 4800, style));
  box->SetText("x");
  auto colourAt = [&](ui::Point p) {
    ui::DC dc(400, 300);
    m_page.PrintWindow(dc);
    return dc.GetPixel(p);
  };
  EXPECT_EQ(colourAt({390, 290}), RGB(255, 0, 0));
  EXPECT_EQ(colourAt({200, 200}), RGB(255, 0, 0));
  box->SetTransparent(false);
  EXPECT_EQ(colourAt({200, 200}), RGB(0, 128, 0));
  box->SetBackgroundColour(RGB(0, 0, 255));
  EXPECT_EQ(colourAt({200, 200}), RGB(0, 0, 255));
}

}  // namespace
