// The notification-area icon: what reaches the notification area (a fake host records it), the
// notifications handed to the owner, a script or the tray menu, hiding and restoring the window,
// and "Application.SetSysTrayIcon" / "SetSysTrayTooltip" with their codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/foundation/system/KTSysTrayIcon.h"
#include "core/frame/TrayIconRole.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/shell/tray.h"
#include "tests/script/frame_run.h"
#include "tests/support/ProjectWriter.h"

namespace {

using Notice = ui::TrayHost::Notice;

// Records every call as "Name(argument)"; Add fails when told to.
struct FakeTray : ui::TrayHost {
  // The log is borrowed, not owned, so the vector must outlive the tray that owns this fake. The
  // tests declare it first for that reason.
  explicit FakeTray(std::vector<std::string>* log, bool addFails = false) : log(log), addFails(addFails) {}
  bool LoadIcon(const std::string& file, int index) override {
    // Logged before the result is known, so a failed load still shows up in the expected calls.
    log->push_back("LoadIcon(" + file + "," + std::to_string(index) + ")");
    // The name alone decides: no file is opened, and any path containing "missing" fails to load.
    return file.find("missing") == std::string::npos;
  }
  bool Add(const std::string& tooltip) override {
    log->push_back("Add(" + tooltip + ")");
    return !addFails;
  }
  bool ModifyIcon() override {
    log->push_back("ModifyIcon");
    return true;
  }
  bool ModifyTooltip(const std::string& tooltip) override {
    log->push_back("ModifyTooltip(" + tooltip + ")");
    return true;
  }
  bool SetFocus() override {
    log->push_back("SetFocus");
    return true;
  }
  bool Delete() override {
    log->push_back("Delete");
    return true;
  }
  // Keeps the callback so that a test can raise a notification itself by calling `handler`.
  void SetHandler(std::function<void(Notice, lvx::base::Point)> h) override { handler = std::move(h); }
  std::vector<std::string>* log;
  bool addFails;
  std::function<void(Notice, lvx::base::Point)> handler;
};

// Every entry gets a trailing semicolon, the last one too: {"Add(Title)", "Delete"} gives
// "Add(Title);Delete;", and an empty list gives "".
std::string Join(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& e : list) s += e + ";";
  return s;
}

// A frame that records the messages it gets; answers WM_KT_TRAYNOTIFY with `handles`.
class Owner : public ui::Window {
 public:
  std::vector<std::string> messages;
  // The answer to the notification: 0 leaves it to the icon's own handling, 1 claims it and
  // nothing more follows.
  ui::LRESULT handles = 0;

 protected:
  // Only notifications and commands are recorded; other messages return 0 unrecorded, so window
  // traffic does not disturb the comparisons.
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM) override {
    if (message == WM_KT_TRAYNOTIFY) {
      messages.push_back("notify");
      return handles;
    }
    if (message == WM_COMMAND) messages.push_back("command " + std::to_string(wParam));
    return 0;
  }
};

struct TrayFixture : ::testing::Test {
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(owner.CreateFrame("Owner", ui::WS_Caption, {10, 10, 110, 110}));
  }
  void TearDown() override {
    // The chooser is static and its lambda refers to a test's local variables, so it must not
    // outlast the test.
    ui::Menu::SetPopupChooser({});
    owner.DestroyWindow();
  }
  void Pump() {
    // Several rounds, so that messages queued while others are being handled get their turn too.
    for (int i = 0; i < 10; ++i) ui::Application::Get()->PumpMessages();
  }
  std::vector<std::string> log;
  Owner owner;
};

TEST_F(TrayFixture, WhatReachesTheNotificationArea) {
  const std::string longTip(200, 'x');
  // Multi-byte characters are never cut in the middle: 64 of two bytes keep 63.
  std::string wide;
  // 64 characters of two bytes make 128, one more than the 127 that fit. A cut at 127 would split
  // the last character, so 126 bytes remain.
  for (int i = 0; i < 64; ++i) wide += "\xC3\xA9";
  // `act` runs on an icon that is already in the area, so each expected text starts with the two
  // calls made by Create.
  struct Case {
    std::function<void(CKTSysTrayIcon&)> act;
    std::string calls;
  } cases[] = {
      {[](CKTSysTrayIcon&) {}, "LoadIcon(app.ico,0);Add(Title);"},
      {[&](CKTSysTrayIcon& t) { EXPECT_TRUE(t.SetTooltipText(longTip, false)); },
       "LoadIcon(app.ico,0);Add(Title);ModifyTooltip(" + std::string(127, 'x') + ");"},
      {[&](CKTSysTrayIcon& t) { EXPECT_TRUE(t.SetTooltipText(wide, true)); },
       "LoadIcon(app.ico,0);Add(Title);ModifyTooltip(" + wide.substr(0, 126) + ");SetFocus;"},
      // The same icon twice sends nothing the second time.
      {[](CKTSysTrayIcon& t) {
         EXPECT_TRUE(t.SetIcon("other.png", 0));
         // Still true although nothing is sent: an unchanged icon counts as success.
         EXPECT_TRUE(t.SetIcon("other.png", 0));
       },
       "LoadIcon(app.ico,0);Add(Title);LoadIcon(other.png,0);ModifyIcon;"},
      {[](CKTSysTrayIcon& t) { EXPECT_FALSE(t.SetIcon("missing.ico", 0)); },
       "LoadIcon(app.ico,0);Add(Title);LoadIcon(missing.ico,0);"},
      // Removed once; hidden icons take changes without telling the area.
      {[](CKTSysTrayIcon& t) {
         EXPECT_TRUE(t.RemoveIcon());
         // Succeeds again, but the log holds a single Delete.
         EXPECT_TRUE(t.RemoveIcon());
         EXPECT_TRUE(t.SetTooltipText("later", false));
         // The file is still loaded while the icon is out of the area; only ModifyIcon is left
         // out.
         EXPECT_TRUE(t.SetIcon("b.ico", 0));
         EXPECT_TRUE(t.IsHidden());
         // Removing on purpose also ends the wish for the icon, unlike a failed Add, after which
         // it stays wanted.
         EXPECT_FALSE(t.IsWanted());
       },
       "LoadIcon(app.ico,0);Add(Title);Delete;LoadIcon(b.ico,0);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    log.clear();
    std::vector<std::string> calls;
    {
      // The inner scope destroys the tray before the log is compared, while `calls` lives on to
      // take the destructor's entries.
      CKTSysTrayIcon tray(std::make_unique<FakeTray>(&calls));
      ASSERT_TRUE(tray.Create("Title", &owner, "app.ico", CKTSysTrayIcon::kRestore));
      EXPECT_FALSE(tray.IsHidden());
      c.act(tray);
      // Marks where the case ended. What the destructor adds comes after it, as in
      // "Add(Title);--;Delete;", and is cut off below.
      calls.push_back("--");
    }
    // The icon leaves the area with the object, unless it left before.
    const std::string all = Join(calls);
    EXPECT_EQ(all.substr(0, all.find("--;")), c.calls);
  }
}

TEST_F(TrayFixture, WithoutANotificationAreaTheIconStaysWanted) {
  CKTSysTrayIcon tray(std::make_unique<FakeTray>(&log, true));
  // The fake refuses Add, so Create fails. The empty icon file also means that no LoadIcon is
  // logged.
  EXPECT_FALSE(tray.Create("Title", &owner, "", CKTSysTrayIcon::kRestore));
  EXPECT_TRUE(tray.IsHidden());
  EXPECT_TRUE(tray.IsWanted());
  EXPECT_EQ(Join(log), "Add(Title);");
}

TEST_F(TrayFixture, NotificationsGoToOwnerScriptOrMenu) {
  // The owner is asked first. If it answers 0, a double click becomes a command, while the context
  // menu and select notices go to the script menu when there is one. Without one, the context menu
  // notice opens the tray menu, whose choice reaches the owner as a command.
  struct Case {
    Notice notice;
    ui::LRESULT ownerHandles;
    bool script;             // a script menu exists
    unsigned menuChoice;     // the tray menu's answer
    const char* owner;       // messages the owner got
    const char* shownMenu;   // the tray menu's items when it showed
    bool scriptCalled;
  } cases[] = {
      {Notice::DoubleClick, 0, false, 0, "notify;command 32775;", "", false},
      {Notice::ContextMenu, 0, true, 0, "notify;", "", true},
      {Notice::Select, 0, true, 0, "notify;", "", true},
      {Notice::ContextMenu, 0, false, CKTSysTrayIcon::kExit, "notify;command 32777;", "Restore;Minimize;Exit;", false},
      // The owner handled it: nothing more.
      {Notice::ContextMenu, 1, true, 0, "notify;", "", false},
      {Notice::DoubleClick, 1, false, 0, "notify;", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.notice) << " " << c.owner);
    owner.messages.clear();
    owner.handles = c.ownerHandles;
    std::string shown;
    // Stands in for the popup: it collects the item texts and answers with the case's choice.
    // `shown` stays empty if no menu opens.
    ui::Menu::SetPopupChooser([&](ui::Menu& menu, lvx::base::Point) {
      for (int i = 0; i < menu.GetItemCount(); ++i) shown += menu.GetMenuString(i) + ";";
      return c.menuChoice;
    });
    auto host = std::make_unique<FakeTray>(&log);
    // Taken before the move, which empties `host`; the tray owns the fake from then on.
    FakeTray* fake = host.get();
    CKTSysTrayIcon tray(std::move(host));
    ASSERT_TRUE(tray.Create("Title", &owner, "", CKTSysTrayIcon::kRestore));
    // A position the notification never carries, so it stays recognisable when the script is not
    // called.
    lvx::base::Point scriptAt{-1, -1};
    if (c.script)
      tray.SetScriptMenu([&](lvx::base::Point at) {
        scriptAt = at;
        return true;
      });
    // The area's notification arrives through the host's handler.
    fake->handler(c.notice, {12, 34});
    // Lets commands queued for the owner arrive before its messages are compared.
    Pump();
    EXPECT_EQ(Join(owner.messages), c.owner);
    EXPECT_EQ(shown, c.shownMenu);
    EXPECT_EQ(scriptAt.x == 12 && scriptAt.y == 34, c.scriptCalled);
  }
}

TEST_F(TrayFixture, HiddenWindowComesBackAsItWas) {
  for (bool maximized : {false, true}) {
    SCOPED_TRACE(maximized);
    // Create is not called: hiding and restoring work on the window passed in, without an icon in
    // the area.
    CKTSysTrayIcon tray(std::make_unique<FakeTray>(&log));
    owner.ShowWindow(maximized ? ui::Show::Maximize : ui::Show::Show);
    Pump();
    tray.MinimizeToTray(owner);
    EXPECT_FALSE(owner.IsWindowVisible());
    tray.RestoreFromTray(owner);
    Pump();
    EXPECT_TRUE(owner.IsWindowVisible());
    // Being visible is not enough: a maximized window must not come back at its normal size.
    EXPECT_EQ(ui::IsWindowMaximized(owner), maximized);
    // Takes the owner out of the maximized state, so that no pass leaves it behind.
    owner.ShowWindow(ui::Show::Restore);
    Pump();
  }
}

TEST(TrayActions, IconAndTooltipCodes) {
  lvx::test::TempDir dir;
  const std::string icon = dir.Make("tray.png");
  {
    // An empty file will do, since the fake host never reads it; it only has to exist.
    std::FILE* f = std::fopen(icon.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  struct Case {
    int trayMode;
    bool host;  // a notification area exists
    std::string call;
    // The action's return value and the last error code, joined by a space.
    const char* result;
  } cases[] = {
      {1, true, "Application.SetSysTrayTooltip('Hello', true)", "true 0"},
      {1, true, "Application.SetSysTrayIcon('" + icon + "')", "true 0"},
      {1, true, "Application.SetSysTrayIcon('" + icon + "', 3)", "true 0"},
      {1, true, "Application.SetSysTrayIcon('" + dir.Path() + "/none.ico')", "false 2804"},
      {1, true, "Application.SetSysTrayIcon('')", "true 0"},
      {0, true, "Application.SetSysTrayTooltip('Hello')", "false 2806"},
      {0, true, "Application.SetSysTrayIcon('" + icon + "')", "false 2806"},
      // A missing file is reported before the tray mode.
      {0, true, "Application.SetSysTrayIcon('" + dir.Path() + "/none.ico')", "false 2804"},
      // Tray mode 1 on a desktop without a notification area runs as mode 0.
      {1, false, "Application.SetSysTrayTooltip('Hello')", "false 2806"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Declared before the run, because the fake host created inside it writes here.
    std::vector<std::string> calls;
    lvx::test::FrameRun run([&](CProjectData& project) { project.m_info.m_trayMode = c.trayMode; },
                            [&](CRuntimeRoles& roles) {
                              // A factory that returns null plays the desktop without a
                              // notification area.
                              roles.tray = MakeTrayIconRole([&]() -> std::unique_ptr<ui::TrayHost> {
                                if (!c.host) return nullptr;
                                return std::make_unique<FakeTray>(&calls);
                              });
                            });
    // The error code is read in the same chunk, straight after the call, so it belongs to that
    // call.
    const lvx::test::LuaResult r =
        run.lua.Eval("local ok = " + c.call + "\nreturn tostring(ok) .. ' ' .. Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], c.result);
    // The tooltip reached the area, with the focus asked for.
    if (c.call.find("Tooltip('Hello', true)") != std::string::npos) {
      // Searched for as a part of the log, because creating the icon has already written entries
      // before it.
      EXPECT_NE(Join(calls).find("ModifyTooltip(Hello);SetFocus;"), std::string::npos) << Join(calls);
    }
  }
}

}  // namespace
