// Markup captions: the subset's elements and attributes, entities, hyperlink texts joined from
// their runs, and captions that are not well formed shown as written.

#include <gtest/gtest.h>

#include "platform/ui/controls/markup.h"

namespace {

// Writes a parsed caption as one line, so a test can compare a whole run list with a single
// string. A text run becomes its flags in brackets, in the fixed order b, i, u, c, h, followed by
// its text; a line break becomes a bar without brackets. A bold italic run x gives [bi]x and a
// plain one []x.
std::string Describe(const ui::markup::Document& d) {
  std::string s;
  for (const auto& r : d.runs) {
    if (r.lineBreak) {
      s += "|";
      continue;
    }
    s += "[";
    if (r.bold) s += "b";
    if (r.italic) s += "i";
    if (r.underline) s += "u";
    if (r.color) s += "c" + std::to_string(*r.color);
    if (r.hyperlink >= 0) s += "h" + std::to_string(r.hyperlink);
    s += "]" + r.text;
  }
  return s;
}

// A caption that fails to parse must still give one run holding its source text, tags and entities
// included; even the empty caption gives one empty run, shown as []. An unknown element is no
// failure: its tags vanish and its text stays.
TEST(MarkupCaption, ParsesTheSubset) {
  struct Case {
    const char* caption;
    bool wellFormed;
    const char* runs;
  } cases[] = {
      {"plain <b>", false, "[]plain <b>"},
      {"<TextBlock>Hello</TextBlock>", true, "[]Hello"},
      {"<TextBlock><Bold>B</Bold><Italic>I</Italic><Underline>U</Underline></TextBlock>", true, "[b]B[i]I[u]U"},
      {"<Span FontWeight='Bold' FontStyle=\"Italic\" TextDecorations='Underline'>x</Span>", true, "[biu]x"},
      {"<Span Foreground='#0000FF'>blue</Span>", true, "[c16711680]blue"},  // COLORREF: blue in the high byte
      {"<Span Foreground='Red'>r</Span>", true, "[c255]r"},
      {"<TextBlock>a<LineBreak/>b</TextBlock>", true, "[]a|[]b"},
      {"<Run Text='t &amp; &lt;x&gt;'/>", true, "[]t & <x>"},
      {"<TextBlock>&#65;&#x42;&quot;&apos;</TextBlock>", true, "[]AB\"'"},
      {"<Unknown>kept</Unknown>", true, "[]kept"},
      {"<TextBlock>open", false, "[]<TextBlock>open"},
      {"<A></B>", false, "[]<A></B>"},
      {"<A>&bogus;</A>", false, "[]<A>&bogus;</A>"},
      {"<A x=1>y</A>", false, "[]<A x=1>y</A>"},
      {"<A>x</A><B>y</B>", false, "[]<A>x</A><B>y</B>"},  // one root element
      {"", false, "[]"},
  };
  for (const Case& c : cases) {
    const ui::markup::Document d = ui::markup::Parse(c.caption);
    EXPECT_EQ(d.wellFormed, c.wellFormed) << c.caption;
    EXPECT_EQ(Describe(d), c.runs) << c.caption;
  }
}

TEST(MarkupCaption, HyperlinkTextJoinsItsRunsInOrder) {
  const ui::markup::Document d = ui::markup::Parse(
      "<TextBlock>See <Hyperlink>first<Bold> second</Bold></Hyperlink> and <Hyperlink><Run Text='x\"y'/></Hyperlink>"
      "</TextBlock>");
  ASSERT_TRUE(d.wellFormed);
  EXPECT_EQ(d.hyperlinks, (std::vector<std::string>{"first second", "x\"y"}));
  // Both runs of the first link carry index 0, its place in hyperlinks. They show u although the
  // caption has no Underline element, because link runs are underlined.
  EXPECT_EQ(Describe(d), "[]See [uh0]first[buh0] second[] and [uh1]x\"y");
}

TEST(MarkupCaption, DeepNestingIsRefusedNotRecursedWithoutEnd) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<S>";
  const ui::markup::Document d = ui::markup::Parse(deep);
  EXPECT_FALSE(d.wellFormed);
  // The input is 100,000 opening tags of three characters, so the one fallback run must hold
  // 300,000 characters.
  ASSERT_EQ(d.runs.size(), 1u);
  EXPECT_EQ(d.runs[0].text.size(), deep.size());
}

}  // namespace
