// The edit control alone, through simulated keys: the control edits only when its handlers let
// it, a mask takes typed characters through the mask language, a password field refuses cut (and
// copy), and a read-only field refuses typing.

#include "platform/ui/controls/edit_control.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using ui::Rect;

// Drops every character while `dropping` is set, as a derived control may.
class Field : public ui::EditControl {
 public:
  bool dropping = false;
  int changes = 0;

 protected:
  void OnChar(char32_t ch, ui::UINT repeat) override {
    if (!dropping) ui::EditControl::OnChar(ch, repeat);
  }
  void OnChange() override { ++changes; }
};

class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(m_page.CreateFrame("page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 300, 200}));
  }
  void TearDown() override { m_page.DestroyWindow(); }
  std::unique_ptr<Field> Make(const ui::EditStyle& style, int top = 0) {
    auto f = std::make_unique<Field>();
    EXPECT_TRUE(f->Create(&m_page, Rect{0, top, 200, top + 23}, 3800, style));
    f->ShowWindow(ui::Show::Show);
    return f;
  }
  ui::Window m_page;
};

TEST_F(EditControlTest, HandlersDecideWhetherTheControlEdits) {
  auto f = Make({});
  f->SetFocus();
  ASSERT_TRUE(ui::input::Type(f.get(), "ab"));
  EXPECT_EQ(f->GetText(), "ab");
  EXPECT_EQ(f->changes, 2);
  f->dropping = true;
  ASSERT_TRUE(ui::input::Type(f.get(), "c"));
  EXPECT_EQ(f->GetText(), "ab");
  // Keys without a character still reach the control.
  ui::input::Key(f.get(), WM_KEYDOWN, VK_HOME);
  f->dropping = false;
  ASSERT_TRUE(ui::input::Type(f.get(), "x"));
  EXPECT_EQ(f->GetText(), "xab");
}

TEST_F(EditControlTest, MaskTakesTypedCharactersThroughTheLanguage) {
  auto f = Make({});
  f->SetPromptChar(U'*');
  f->SetMask(">-##");
  EXPECT_EQ(f->GetText(), "*-**");
  f->SetFocus();
  ASSERT_TRUE(ui::input::Type(f.get(), "q1x2"));
  EXPECT_EQ(f->GetText(), "Q-12");
  EXPECT_EQ(f->GetInputData(), "Q12");
  EXPECT_EQ(f->GetRefusedKeyCount(), 1);
  ui::input::Key(f.get(), WM_KEYDOWN, VK_BACK);
  EXPECT_EQ(f->GetText(), "Q-1*");
  f->SetInputData("z");
  EXPECT_EQ(f->GetText(), "Z-**");
}

TEST_F(EditControlTest, PasswordFieldsRefuseCutAndReadOnlyFieldsRefuseTyping) {
  ui::EditStyle password;
  password.password = true;
  auto plain = Make({}, 0);
  auto secret = Make(password, 30);
  ui::EditStyle readOnly;
  readOnly.readOnly = true;
  auto fixed = Make(readOnly, 60);
  // (The offscreen clipboard keeps nothing, so the check is that the text stays.)
  secret->SetText("hunter2");
  secret->SetSel(0, -1);
  secret->Copy();
  secret->Cut();
  EXPECT_EQ(secret->GetText(), "hunter2");
  plain->SetText("abc");
  plain->SetSel(0, 1);
  plain->Cut();
  EXPECT_EQ(plain->GetText(), "bc");
  fixed->SetText("keep");
  fixed->SetFocus();
  ASSERT_TRUE(ui::input::Type(fixed.get(), "zz"));
  EXPECT_EQ(fixed->GetText(), "keep");
}

}  // namespace
