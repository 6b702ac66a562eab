// The project's skin: with its file beside the program, the colour scheme chosen in the settings
// is the look of the main frame, its menu bar and every window made after it while the run lasts;
// a project without the file, or without a skin, keeps the look it had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>

#include <fstream>
#include <memory>
#include <string>

#include "core/app/RuntimeRoleSet.h"
#include "core/frame/FrameSkin.h"
#include "platform/base/path.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/shell/menu.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

QColor Colour(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

class FrameSkin : public RuntimeWindowsTest {
 public:
  void SetUp() override {
    RuntimeWindowsTest::SetUp();
    // The program's folder, with the skin file where the project names it.
    std::ofstream(m_dir.Make("Skins/office.skn")) << "a skin file of another toolkit";
    lvx::base::SetExecutablePath(m_dir.Path() + "/runner");
    m_before = QApplication::palette().color(QPalette::Window);
  }
  void TearDown() override {
    Close();
    lvx::base::SetExecutablePath("");
  }
  // Opens a project of one page with the skin settings given, the run's own roles, and a menu bar
  // on the frame; `scheme` is the stored number.
  void OpenSkinned(int useSkin, const char* file, int scheme) {
    Roles() = MakeRuntimeRoles({});
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 300, 200);
    project->m_pages.push_back(MakePage("Page1"));
    project->m_info.m_useSkin = static_cast<std::uint8_t>(useSkin);
    project->m_info.m_skinFile = file;
    project->m_info.SetSkinScheme(scheme);
    Open(std::move(project));
    m_bar = std::make_unique<ui::Menu>(ui::Menu::Type::Bar);
    m_bar->AppendItem(1000, "File", 0);
    ui::SetWindowMenu(*frame, m_bar.get());
    ASSERT_TRUE(PumpUntil([&] { return ui::detail::WidgetOf(frame.get())->isVisible(); }));
  }
  // Ends the run: the frame, the document and its roles go.
  void Close() {
    if (frame && frame->IsWindow()) ui::SetWindowMenu(*frame, nullptr);
    RuntimeWindowsTest::TearDown();
    m_bar.reset();
  }
  // A pixel of the menu bar's empty part, as the window system shows it.
  QColor MenuBarGround() {
    QMenuBar* bar = ui::detail::WidgetOf(frame.get())->findChild<QMenuBar*>();
    if (bar == nullptr) return {};
    const QImage image = bar->grab().toImage();
    return image.pixelColor(image.width() - 4, image.height() / 2);
  }

  std::unique_ptr<ui::Menu> m_bar;
  QColor m_before;
};

TEST_F(FrameSkin, TheSchemeColoursTheFrameItsMenuBarAndLaterWindows) {
  struct Case {
    int scheme;
    const char* name;
  } cases[] = {{0, "aqua"}, {1, "black"}, {2, "blue"}, {3, "scenic"}, {4, "silver"}, {9, "white"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSkinned(1, "Skins\\office.skn", c.scheme);
    const ui::ColourScheme& scheme = FindSkinScheme(c.name);
    const QColor window = Colour(scheme.window);
    EXPECT_NE(window, m_before);
    EXPECT_EQ(ui::detail::WidgetOf(frame.get())->palette().color(QPalette::Window), window);
    EXPECT_EQ(MenuBarGround(), window);
    // A window made after the skin (a dialog, a message box) takes the scheme as well.
    ui::Window later;
    ASSERT_TRUE(later.CreateFrame("Later", ui::WS_Caption | ui::WS_Dialog, {0, 0, 80, 60}));
    EXPECT_EQ(ui::detail::WidgetOf(&later)->palette().color(QPalette::Base), Colour(scheme.base));
    EXPECT_EQ(ui::detail::WidgetOf(&later)->palette().color(QPalette::Highlight), Colour(scheme.highlight));
    later.DestroyWindow();
    Close();
    // The look comes back when the run's roles go.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), m_before);
  }
}

TEST_F(FrameSkin, WithoutTheFileOrWithoutASkinTheLookStays) {
  struct Case {
    const char* what;
    int useSkin;
    const char* file;
  } cases[] = {
      {"no skin file beside the program", 1, "Skins\\other.skn"},
      {"an empty file name", 1, ""},
      {"the skin switched off", 0, "Skins\\office.skn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenSkinned(c.useSkin, c.file, 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), m_before);
    EXPECT_EQ(MenuBarGround(), m_before);
    Close();
  }
}

}  // namespace
}  // namespace lvx::test
