// The document's status window service on a real (offscreen) window.
#include <gtest/gtest.h>

#include "core/frame/KTLUAStatusDlg.h"
#include "core/document/RuntimeDoc.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using Part = CKTLUAStatusDlg::Part;

class StatusWindow : public ::testing::Test {
 protected:
  void SetUp() override { ui::Application::Ensure(); }

  CKTLUAStatusDlg& Dlg() { return *m_doc.GetStatusDlg(); }
  int ClientHeight() { return Dlg().GetClientRect().Height(); }
  int ClientWidth() { return Dlg().GetClientRect().Width(); }
  int LineHeight() { return Dlg().MeasureText("|", {}, 0).Height(); }
  void PressEscape() { ui::input::Key(&Dlg(), WM_KEYDOWN, VK_ESCAPE); }

  CRuntimeDoc m_doc{lvx::test::TestServices()};
};

TEST_F(StatusWindow, SettersCreateItHiddenAndTextsSetWhileHiddenShowWithTheWindow) {
  EXPECT_EQ(m_doc.GetStatusDlg(), nullptr);
  EXPECT_TRUE(m_doc.GetStatusDlgAutoSize());  // no window: true
  EXPECT_TRUE(m_doc.HideStatusDlg());         // no window: nothing to do
  EXPECT_FALSE(m_doc.IsStatusDlgShowing());

  EXPECT_TRUE(m_doc.SetStatusDlgMessage("Copying"));
  ASSERT_NE(m_doc.GetStatusDlg(), nullptr);
  EXPECT_EQ(Dlg().m_iconStyle, 0);
  EXPECT_FALSE(Dlg().IsWindowVisible());
  EXPECT_FALSE(m_doc.IsStatusDlgShowing());
  EXPECT_FALSE(m_doc.GetStatusDlgAutoSize());
  EXPECT_EQ(Dlg().m_messageText, "Copying");
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "");  // the control got the texts at creation
  EXPECT_TRUE(m_doc.SetStatusDlgStatusText("Preparing"));
  EXPECT_TRUE(m_doc.SetStatusDlgTitle("Please wait"));
  EXPECT_EQ(Dlg().GetPartText(Part::kStatusText), "");

  // The usual order (texts first, then Show) shows the texts set while hidden.
  ASSERT_TRUE(m_doc.ShowStatusDlg(0, false));
  EXPECT_TRUE(Dlg().IsWindowVisible());
  EXPECT_TRUE(m_doc.IsStatusDlgShowing());
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "Copying");
  EXPECT_EQ(Dlg().GetPartText(Part::kStatusText), "Preparing");
  EXPECT_EQ(Dlg().GetWindowText(), "Please wait");
  const int redraws = Dlg().GetImmediateRedrawCount();
  EXPECT_TRUE(m_doc.SetStatusDlgMessage("Copying"));  // unchanged: nothing redrawn
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "Copying");
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws);
  EXPECT_TRUE(m_doc.SetStatusDlgMessage("Copying a.txt"));
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "Copying a.txt");
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws + 1);
  EXPECT_TRUE(m_doc.SetStatusDlgStatusText("To: /tmp"));
  EXPECT_EQ(Dlg().GetPartText(Part::kStatusText), "To: /tmp");
  EXPECT_TRUE(m_doc.SetStatusDlgTitle("Copying files"));
  EXPECT_EQ(Dlg().GetWindowText(), "Copying files");

  // Hide deletes the window; the next one starts from the defaults.
  EXPECT_TRUE(m_doc.HideStatusDlg());
  EXPECT_EQ(m_doc.GetStatusDlg(), nullptr);
  EXPECT_FALSE(m_doc.IsStatusDlgShowing());
  m_doc.SetStatusDlgAutoSize(true);
  EXPECT_EQ(Dlg().m_messageText, "");
  EXPECT_FALSE(Dlg().m_cancelButton);
  EXPECT_TRUE(Dlg().m_meterShown);
}

TEST_F(StatusWindow, BusyTestHidesAWindowThatNoScriptShowed) {
  ASSERT_TRUE(m_doc.ShowStatusDlg(0, false));
  EXPECT_TRUE(m_doc.IsStatusDlgShowing());
  EXPECT_TRUE(m_doc.HideStatusDlg());
  m_doc.SetStatusDlgCancelled(false);  // a new window, hidden, not shown by a script
  Dlg().ShowWindow(ui::Show::Show);
  EXPECT_FALSE(m_doc.IsStatusDlgShowing());
  EXPECT_FALSE(Dlg().IsWindowVisible());
}

TEST_F(StatusWindow, IconsAndTheMessageColumn) {
  struct Case {
    int style, stored;
    bool iconShown;
  } cases[] = {{10, 16, true}, {32, 32, true},    {48, 48, true},
               {64, 64, true}, {100, 100, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(m_doc.ShowStatusDlg(c.style, false));
    EXPECT_EQ(Dlg().m_iconStyle, c.stored);
    EXPECT_EQ(Dlg().IsPartShown(Part::kIcon), c.iconShown);
    const int iconLeft = Dlg().GetPartRect(Part::kIcon).left;
    const int messageLeft = Dlg().GetPartRect(Part::kMessage).left;
    if (c.iconShown)
      EXPECT_EQ(messageLeft, Dlg().GetPartRect(Part::kIcon).right + 4);
    else
      EXPECT_EQ(messageLeft, iconLeft);  // the message takes the icon's column
    // ... and keeps its place when the window is laid out again.
    m_doc.SetStatusDlgAutoSize(true);
    m_doc.SetStatusDlgMessage("again");
    m_doc.SetStatusDlgMessage("and again");
    EXPECT_EQ(Dlg().GetPartRect(Part::kMessage).left, messageLeft);
    m_doc.HideStatusDlg();
  }
}

TEST_F(StatusWindow, Meter) {
  ASSERT_TRUE(m_doc.ShowStatusDlg(0, false));
  EXPECT_EQ(Dlg().GetMeterLow(), 0);
  EXPECT_EQ(Dlg().GetMeterHigh(), 100);
  int redraws = Dlg().GetImmediateRedrawCount();
  EXPECT_TRUE(m_doc.SetStatusDlgMeterPos(40));
  EXPECT_EQ(Dlg().GetMeterPos(), 40);
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws);
  EXPECT_TRUE(m_doc.SetStatusDlgMeterPos(0));  // back at the start: repainted at once
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws + 1);
  EXPECT_TRUE(m_doc.SetStatusDlgMeterRange(0, 100000));  // each bound keeps its low 16 bits
  EXPECT_EQ(Dlg().GetMeterHigh(), 34464);
  EXPECT_TRUE(m_doc.SetStatusDlgMeterPos(50000));
  EXPECT_EQ(Dlg().GetMeterPos(), 34464);

  // The meter's row goes and comes once, however often it is asked.
  const int height = ClientHeight();
  const int meterHeight = Dlg().GetPartRect(Part::kMeter).Height();
  m_doc.ShowStatusDlgProgressMeter(false);
  m_doc.ShowStatusDlgProgressMeter(false);
  EXPECT_EQ(ClientHeight(), height - meterHeight);
  EXPECT_FALSE(Dlg().IsPartShown(Part::kMeter));
  m_doc.ShowStatusDlgProgressMeter(true);
  m_doc.ShowStatusDlgProgressMeter(true);
  EXPECT_EQ(ClientHeight(), height);
  EXPECT_TRUE(Dlg().IsPartShown(Part::kMeter));
}

TEST_F(StatusWindow, CancelButtonEscapeAndClick) {
  ASSERT_TRUE(m_doc.ShowStatusDlg(0, false));
  const int height = ClientHeight();
  PressEscape();  // no button: swallowed, nothing cancelled
  EXPECT_FALSE(Dlg().m_cancelled);

  const std::string longText(80, 'W');
  m_doc.ShowStatusDlgCancelButton(true, longText);
  const lvx::base::Rect button = Dlg().GetPartRect(Part::kCancel);
  EXPECT_TRUE(Dlg().IsPartShown(Part::kCancel));
  EXPECT_EQ(Dlg().GetPartText(Part::kCancel), longText);
  EXPECT_EQ(ClientHeight(), height + button.Height());
  EXPECT_EQ(button.Width(), ClientWidth() - 10);  // as wide as the text allows, no wider
  m_doc.ShowStatusDlgCancelButton(true, "Stop");  // already on: the window does not grow again
  EXPECT_EQ(ClientHeight(), height + button.Height());

  PressEscape();
  EXPECT_TRUE(Dlg().m_cancelled);
  EXPECT_TRUE(Dlg().IsWindowVisible());  // the window stays

  m_doc.SetStatusDlgCancelled(false);
  const lvx::base::Point centre = Dlg().GetPartRect(Part::kCancel).CenterPoint();
  ui::input::Mouse(&Dlg(), WM_LBUTTONDOWN, centre, MK_LBUTTON);
  ui::input::Mouse(&Dlg(), WM_LBUTTONUP, centre);
  EXPECT_TRUE(Dlg().m_cancelled);

  m_doc.ShowStatusDlgCancelButton(false, "");
  EXPECT_EQ(ClientHeight(), height);
  m_doc.SetStatusDlgCancelled(false);
  PressEscape();
  EXPECT_FALSE(Dlg().m_cancelled);

  // "Show" sets the cancelled switch from its argument.
  EXPECT_TRUE(m_doc.ShowStatusDlg(0, true));
  EXPECT_TRUE(Dlg().m_cancelled);
}

TEST_F(StatusWindow, AutoSizeFollowsTheMessage) {
  ASSERT_TRUE(m_doc.ShowStatusDlg(0, false));
  m_doc.SetStatusDlgAutoSize(true);
  m_doc.SetStatusDlgMessage("one line");
  const int height = ClientHeight();
  const int width = ClientWidth();
  const lvx::base::Rect status = Dlg().GetPartRect(Part::kStatusText);
  const lvx::base::Rect meter = Dlg().GetPartRect(Part::kMeter);

  m_doc.SetStatusDlgMessage("one\r\ntwo\nthree");
  const int grown = 2 * LineHeight();
  EXPECT_EQ(ClientHeight(), height + grown);
  EXPECT_EQ(Dlg().GetPartRect(Part::kStatusText).top, status.top + grown);
  EXPECT_EQ(Dlg().GetPartRect(Part::kMeter).top, meter.top + grown);

  m_doc.SetStatusDlgMessage("short");
  EXPECT_EQ(ClientHeight(), height);
  EXPECT_GE(ClientWidth(), Dlg().m_meterRect0.Width());
  EXPECT_LE(ClientWidth(), width + 1);

  // A long status text widens the window to the text.
  const std::string wide(120, 'M');
  m_doc.SetStatusDlgStatusText(wide);
  EXPECT_GE(Dlg().GetPartRect(Part::kStatusText).Width(), Dlg().MeasureText(wide, {}, 0).Width());
  EXPECT_GT(ClientWidth(), width);
}

}  // namespace
