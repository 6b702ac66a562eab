// The status window service on a real (offscreen) window.
#include <gtest/gtest.h>

#include "core/frame/StatusWindowService.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"

namespace {

using Part = CKTLUAStatusDlg::Part;

class StatusWindow : public ::testing::Test {
 protected:
  void SetUp() override { ui::Application::Ensure(); }

  CKTLUAStatusDlg& Dlg() { return *m_status.GetStatusDlg(); }
  int ClientHeight() { return Dlg().GetClientRect().Height(); }
  int ClientWidth() { return Dlg().GetClientRect().Width(); }
  int LineHeight() { return Dlg().MeasureText("|", {}, 0).Height(); }
  void PressEscape() { ui::input::Key(&Dlg(), WM_KEYDOWN, VK_ESCAPE); }

  // No dialog is open: the window belongs to the main window, if any.
  CStatusWindowService m_status{nullptr};
};

TEST_F(StatusWindow, SettersCreateItHiddenAndTextsSetWhileHiddenShowWithTheWindow) {
  EXPECT_EQ(m_status.GetStatusDlg(), nullptr);
  EXPECT_TRUE(m_status.GetStatusDlgAutoSize());  // no window: true
  EXPECT_TRUE(m_status.HideStatusDlg());         // no window: nothing to do
  EXPECT_FALSE(m_status.IsStatusDlgShowing());

  EXPECT_TRUE(m_status.SetStatusDlgMessage("Copying"));
  ASSERT_NE(m_status.GetStatusDlg(), nullptr);
  EXPECT_EQ(Dlg().m_iconStyle, 0);
  EXPECT_FALSE(Dlg().IsWindowVisible());
  EXPECT_FALSE(m_status.IsStatusDlgShowing());
  EXPECT_FALSE(m_status.GetStatusDlgAutoSize());
  EXPECT_EQ(Dlg().m_messageText, "Copying");
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "");  // the control got the texts at creation
  EXPECT_TRUE(m_status.SetStatusDlgStatusText("Preparing"));
  EXPECT_TRUE(m_status.SetStatusDlgTitle("Please wait"));
  EXPECT_EQ(Dlg().GetPartText(Part::kStatusText), "");

  // The usual order (texts first, then Show) shows the texts set while hidden.
  ASSERT_TRUE(m_status.ShowStatusDlg(0, false));
  EXPECT_TRUE(Dlg().IsWindowVisible());
  EXPECT_TRUE(m_status.IsStatusDlgShowing());
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "Copying");
  EXPECT_EQ(Dlg().GetPartText(Part::kStatusText), "Preparing");
  EXPECT_EQ(Dlg().GetWindowText(), "Please wait");
  const int redraws = Dlg().GetImmediateRedrawCount();
  EXPECT_TRUE(m_status.SetStatusDlgMessage("Copying"));  // unchanged: nothing redrawn
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "Copying");
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws);
  EXPECT_TRUE(m_status.SetStatusDlgMessage("Copying a.txt"));
  EXPECT_EQ(Dlg().GetPartText(Part::kMessage), "Copying a.txt");
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws + 1);
  EXPECT_TRUE(m_status.SetStatusDlgStatusText("To: /tmp"));
  EXPECT_EQ(Dlg().GetPartText(Part::kStatusText), "To: /tmp");
  EXPECT_TRUE(m_status.SetStatusDlgTitle("Copying files"));
  EXPECT_EQ(Dlg().GetWindowText(), "Copying files");

  // Hide deletes the window; the next one starts from the defaults.
  EXPECT_TRUE(m_status.HideStatusDlg());
  EXPECT_EQ(m_status.GetStatusDlg(), nullptr);
  EXPECT_FALSE(m_status.IsStatusDlgShowing());
  m_status.SetStatusDlgAutoSize(true);
  EXPECT_EQ(Dlg().m_messageText, "");
  EXPECT_FALSE(Dlg().m_cancelButton);
  EXPECT_TRUE(Dlg().m_meterShown);
}

TEST_F(StatusWindow, BusyTestHidesAWindowThatNoScriptShowed) {
  ASSERT_TRUE(m_status.ShowStatusDlg(0, false));
  EXPECT_TRUE(m_status.IsStatusDlgShowing());
  EXPECT_TRUE(m_status.HideStatusDlg());
  m_status.SetStatusDlgCancelled(false);  // a new window, hidden, not shown by a script
  Dlg().ShowWindow(ui::Show::Show);
  EXPECT_FALSE(m_status.IsStatusDlgShowing());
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
    ASSERT_TRUE(m_status.ShowStatusDlg(c.style, false));
    EXPECT_EQ(Dlg().m_iconStyle, c.stored);
    EXPECT_EQ(Dlg().IsPartShown(Part::kIcon), c.iconShown);
    const int iconLeft = Dlg().GetPartRect(Part::kIcon).left;
    const int messageLeft = Dlg().GetPartRect(Part::kMessage).left;
    if (c.iconShown)
      EXPECT_EQ(messageLeft, Dlg().GetPartRect(Part::kIcon).right + 4);
    else
      EXPECT_EQ(messageLeft, iconLeft);  // the message takes the icon's column
    // ... and keeps its place when the window is laid out again.
    m_status.SetStatusDlgAutoSize(true);
    m_status.SetStatusDlgMessage("again");
    m_status.SetStatusDlgMessage("and again");
    EXPECT_EQ(Dlg().GetPartRect(Part::kMessage).left, messageLeft);
    m_status.HideStatusDlg();
  }
}

TEST_F(StatusWindow, Meter) {
  ASSERT_TRUE(m_status.ShowStatusDlg(0, false));
  EXPECT_EQ(Dlg().GetMeterLow(), 0);
  EXPECT_EQ(Dlg().GetMeterHigh(), 100);
  int redraws = Dlg().GetImmediateRedrawCount();
  EXPECT_TRUE(m_status.SetStatusDlgMeterPos(40));
  EXPECT_EQ(Dlg().GetMeterPos(), 40);
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws);
  EXPECT_TRUE(m_status.SetStatusDlgMeterPos(0));  // back at the start: repainted at once
  EXPECT_EQ(Dlg().GetImmediateRedrawCount(), redraws + 1);
  EXPECT_TRUE(m_status.SetStatusDlgMeterRange(0, 100000));  // each bound keeps its low 16 bits
  EXPECT_EQ(Dlg().GetMeterHigh(), 34464);
  EXPECT_TRUE(m_status.SetStatusDlgMeterPos(50000));
  EXPECT_EQ(Dlg().GetMeterPos(), 34464);

  // The meter's row goes and comes once, however often it is asked.
  const int height = ClientHeight();
  const int meterHeight = Dlg().GetPartRect(Part::kMeter).Height();
  m_status.ShowStatusDlgProgressMeter(false);
  m_status.ShowStatusDlgProgressMeter(false);
  EXPECT_EQ(ClientHeight(), height - meterHeight);
  EXPECT_FALSE(Dlg().IsPartShown(Part::kMeter));
  m_status.ShowStatusDlgProgressMeter(true);
  m_status.ShowStatusDlgProgressMeter(true);
  EXPECT_EQ(ClientHeight(), height);
  EXPECT_TRUE(Dlg().IsPartShown(Part::kMeter));
}

TEST_F(StatusWindow, CancelButtonEscapeAndClick) {
  ASSERT_TRUE(m_status.ShowStatusDlg(0, false));
  const int height = ClientHeight();
  PressEscape();  // no button: swallowed, nothing cancelled
  EXPECT_FALSE(Dlg().m_cancelled);

  const std::string longText(80, 'W');
  m_status.ShowStatusDlgCancelButton(true, longText);
  const lvx::base::Rect button = Dlg().GetPartRect(Part::kCancel);
  EXPECT_TRUE(Dlg().IsPartShown(Part::kCancel));
  EXPECT_EQ(Dlg().GetPartText(Part::kCancel), longText);
  EXPECT_EQ(ClientHeight(), height + button.Height());
  EXPECT_EQ(button.Width(), ClientWidth() - 10);  // as wide as the text allows, no wider
  m_status.ShowStatusDlgCancelButton(true, "Stop");  // already on: the window does not grow again
  EXPECT_EQ(ClientHeight(), height + button.Height());

  PressEscape();
  EXPECT_TRUE(Dlg().m_cancelled);
  EXPECT_TRUE(Dlg().IsWindowVisible());  // the window stays

  m_status.SetStatusDlgCancelled(false);
  const lvx::base::Point centre = Dlg().GetPartRect(Part::kCancel).CenterPoint();
  ui::input::Mouse(&Dlg(), WM_LBUTTONDOWN, centre, MK_LBUTTON);
  ui::input::Mouse(&Dlg(), WM_LBUTTONUP, centre);
  EXPECT_TRUE(Dlg().m_cancelled);

  m_status.ShowStatusDlgCancelButton(false, "");
  EXPECT_EQ(ClientHeight(), height);
  m_status.SetStatusDlgCancelled(false);
  PressEscape();
  EXPECT_FALSE(Dlg().m_cancelled);

  // "Show" sets the cancelled switch from its argument.
  EXPECT_TRUE(m_status.ShowStatusDlg(0, true));
  EXPECT_TRUE(Dlg().m_cancelled);
}

TEST_F(StatusWindow, AutoSizeFollowsTheMessage) {
  ASSERT_TRUE(m_status.ShowStatusDlg(0, false));
  m_status.SetStatusDlgAutoSize(true);
  m_status.SetStatusDlgMessage("one line");
  const int height = ClientHeight();
  const int width = ClientWidth();
  const lvx::base::Rect status = Dlg().GetPartRect(Part::kStatusText);
  const lvx::base::Rect meter = Dlg().GetPartRect(Part::kMeter);

  m_status.SetStatusDlgMessage("one\r\ntwo\nthree");
  const int grown = 2 * LineHeight();
  EXPECT_EQ(ClientHeight(), height + grown);
  EXPECT_EQ(Dlg().GetPartRect(Part::kStatusText).top, status.top + grown);
  EXPECT_EQ(Dlg().GetPartRect(Part::kMeter).top, meter.top + grown);

  m_status.SetStatusDlgMessage("short");
  EXPECT_EQ(ClientHeight(), height);
  EXPECT_GE(ClientWidth(), Dlg().m_meterRect0.Width());
  EXPECT_LE(ClientWidth(), width + 1);

  // A long status text widens the window to the text.
  const std::string wide(120, 'M');
  m_status.SetStatusDlgStatusText(wide);
  EXPECT_GE(Dlg().GetPartRect(Part::kStatusText).Width(), Dlg().MeasureText(wide, {}, 0).Width());
  EXPECT_GT(ClientWidth(), width);
}

}  // namespace
