// The text window: a hidden window keeps its text and the places of its parts, and answers as
// the shown window does once its parts are made.

#include <string>
#include <vector>

#include "platform/ui/windows/text_window.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using uitest::App;

constexpr ui::Rect kClient{10, 10, 310, 210};
constexpr ui::Rect kText{5, 5, 295, 160};
constexpr ui::Rect kButton{200, 170, 290, 195};

struct Step {
  bool append;  // else SetText
  std::string text;
};

TEST(TextWindow, AHiddenWindowAnswersAsTheShownOne) {
  App();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"plain", {{false, "abc"}}, "abc"},
      {"CR LF and LF", {{false, "a\r\nb\nc"}}, "a\r\nb\r\nc"},
      {"a lone CR breaks the line", {{false, "a\rb"}}, "a\r\nb"},
      {"appends", {{false, "one"}, {true, "two\r\n"}, {true, "3"}}, "onetwo\r\n3"},
      {"CR and LF in two appends", {{true, "a\r"}, {true, "\nb"}}, "a\r\n\r\nb"},
      {"set replaces", {{true, "old"}, {false, "new"}}, "new"},
      {"emptied", {{false, "x\r\n"}, {false, ""}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TextWindow hidden;
    ASSERT_TRUE(hidden.CreateTextWindow("Text", "Close", kClient, kText, kButton));
    ui::TextWindow shown;
    ASSERT_TRUE(shown.CreateTextWindow("Text", "Close", kClient, kText, kButton));
    shown.ShowWindow(ui::Show::Show);
    for (const Step& s : c.steps) {
      for (ui::TextWindow* w : {&hidden, &shown}) {
        if (s.append)
          w->AppendText(s.text);
        else
          w->SetText(s.text);
        w->ScrollToEnd();
      }
    }
    EXPECT_TRUE(hidden.IsWindow());
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_EQ(shown.GetText(), c.expected);
    EXPECT_EQ(hidden.GetText(), c.expected);
    EXPECT_EQ(hidden.GetTextRect(), kText);
    EXPECT_EQ(hidden.GetButtonRect(), kButton);
    // Shown at last: the parts come with what the hidden window held.
    hidden.ShowWindow(ui::Show::Show);
    EXPECT_EQ(hidden.GetText(), c.expected);
    EXPECT_EQ(hidden.GetTextRect(), kText);
    EXPECT_EQ(hidden.GetButtonRect(), kButton);
    hidden.ClickButton();
    EXPECT_FALSE(hidden.IsWindowVisible());
  }
  // Placed and clicked before it was ever shown: the places hold, and the click hides.
  ui::TextWindow w;
  ASSERT_TRUE(w.CreateTextWindow("Text", "Close", kClient, kText, kButton));
  const ui::Rect moved{5, 5, 100, 100};
  w.PlaceParts(moved, kButton);
  EXPECT_EQ(w.GetTextRect(), moved);
  w.ClickButton();
  EXPECT_FALSE(w.IsWindowVisible());
  w.ShowWindow(ui::Show::Show);
  EXPECT_EQ(w.GetTextRect(), moved);
}

TEST(WindowIcon, AMissingFileIsNoIcon) {
  App();
  ui::Window w;
  ASSERT_TRUE(w.CreateFrame("icon", ui::WS_Popup, ui::Rect{0, 0, 10, 10}));
  EXPECT_FALSE(w.SetIconFromFile(std::string(LVX_TEST_DATA_DIR) + "/no-such-icon.ico"));
  EXPECT_FALSE(w.SetIconFromFile(LVX_TEST_DATA_DIR));  // a folder is no icon either
}

}  // namespace
