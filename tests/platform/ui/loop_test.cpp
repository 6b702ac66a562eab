// Messages, timers, modal loops and pumping: order, re-entrancy and lifetime.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using uitest::App;

std::vector<std::string> g_log;

// A frame that writes what reaches it into the log and runs a hook per message.
class Recorder : public ui::Window {
 public:
  explicit Recorder(std::string name) : m_name(std::move(name)) {}
  std::function<void(ui::UINT, ui::WPARAM)> onMessage;
  std::function<void(ui::UINT)> onTimer;
  std::function<void(ui::UINT)> onScriptTimer;
  int timerTicks = 0;
  int scriptTicks = 0;

  bool Create() { return CreateFrame(m_name, ui::WS_Caption | ui::WS_Visible, ui::Rect{50, 50, 250, 200}); }

 protected:
  ui::LRESULT OnMessage(ui::UINT msg, ui::WPARAM wp, ui::LPARAM lp) override {
    g_log.push_back(m_name + ":" + std::to_string(msg - WM_USER) + ":" + std::to_string(wp));
    if (onMessage) onMessage(msg, wp);
    return static_cast<ui::LRESULT>(wp * 2 + lp);
  }
  void OnTimer(ui::UINT id) override {
    ++timerTicks;
    if (onTimer) onTimer(id);
  }
  void OnScriptTimer(ui::UINT id) override {
    ++scriptTicks;
    if (onScriptTimer) onScriptTimer(id);
  }
  void OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) override { g_log.push_back(m_name + ":key:" + std::to_string(vk)); }
  void OnMouseMove(ui::UINT, ui::Point) override { g_log.push_back(m_name + ":move"); }
  void OnLButtonDown(ui::UINT, ui::Point) override { g_log.push_back(m_name + ":ldown"); }
  void OnLButtonUp(ui::UINT, ui::Point) override { g_log.push_back(m_name + ":lup"); }
  void OnRButtonDown(ui::UINT, ui::Point) override { g_log.push_back(m_name + ":rdown"); }
  void OnDestroy() override { g_log.push_back(m_name + ":destroy"); }

 private:
  std::string m_name;
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input an earlier test left queued (the offscreen platform turns a cursor move into a mouse
    // event of its own) is handled before this test's windows exist.
    App().PumpMessages();
    g_log.clear();
  }
};

TEST_F(LoopTest, PostedMessagesKeepOrderAndSendAnswersAtOnce) {
  Recorder a("a"), b("b");
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  a.PostMessage(WM_KT_PAGESHOWN, 1);
  b.PostMessage(WM_KT_AUDIOEVENT, 2);
  a.PostMessage(WM_KT_PAGEJUMP, 3);
  // A send is handled now, ahead of the posted ones, and returns the handler's answer.
  EXPECT_EQ(a.SendMessage(WM_KT_SCROLLQUERY, 20, 1), 41);
  EXPECT_EQ(ui::SendMessage(b.GetHandle(), WM_KT_SCROLLQUERY, 5, 0), 10);
  EXPECT_TRUE(App().PumpMessages());
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:29:20", "b:29:5", "a:8:1", "b:9:2", "a:67:3"}));
}

TEST_F(LoopTest, MessageToAWindowThatIsGoneIsDropped) {
  auto a = std::make_unique<Recorder>("a");
  Recorder b("b");
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b.Create());
  ui::WindowHandle ha = a->GetHandle();
  a->PostMessage(WM_KT_PAGESHOWN, 1);
  b.PostMessage(WM_KT_PAGESHOWN, 2);
  a->DestroyWindow();  // the queued message outlives its window
  EXPECT_FALSE(ui::PostMessage(ha, WM_KT_PAGESHOWN, 3));
  EXPECT_EQ(ui::SendMessage(ha, WM_KT_SCROLLQUERY, 1), 0);
  App().PumpMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:destroy", "b:8:2"}));

  // A window whose object is deleted with a message pending: the handle is never reused.
  auto c = std::make_unique<Recorder>("c");
  ASSERT_TRUE(c->Create());
  ui::WindowHandle hc = c->GetHandle();
  c->PostMessage(WM_KT_PAGESHOWN, 4);
  c.reset();
  Recorder d("d");
  ASSERT_TRUE(d.Create());
  EXPECT_NE(d.GetHandle(), hc);
  EXPECT_EQ(ui::Window::FromHandle(hc), nullptr);
  g_log.clear();
  App().PumpMessages();
  EXPECT_TRUE(g_log.empty());
}

TEST_F(LoopTest, WorkerThreadsPostAndSend) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  ui::WindowHandle h = a.GetHandle();
  std::atomic<ui::LRESULT> sent{0};
  std::thread worker([h, &sent] {
    for (int i = 0; i < 50; ++i) ui::PostMessage(h, WM_KT_SLIDESHOWEVENT, static_cast<ui::WPARAM>(i));
    sent = ui::SendMessage(h, WM_KT_SCROLLQUERY, 100, 1);
  });
  EXPECT_TRUE(uitest::RunUntil([&] { return sent.load() != 0; }));
  worker.join();
  EXPECT_EQ(sent.load(), 201);
  ASSERT_EQ(g_log.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(g_log[static_cast<size_t>(i)], "a:89:" + std::to_string(i));
}

TEST_F(LoopTest, PumpInsideAHandlerRunsWaitingMessagesInOrder) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  a.onMessage = [&](ui::UINT msg, ui::WPARAM wp) {
    if (wp == 1) {
      a.PostMessage(WM_KT_PAGEJUMP, 3);
      App().PumpMessages();  // 2 is waiting already, 3 is posted behind it
      g_log.push_back("end of 1");
    }
  };
  a.PostMessage(WM_KT_PAGEJUMP, 1);
  a.PostMessage(WM_KT_PAGEJUMP, 2);
  App().PumpMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:67:1", "a:67:2", "a:67:3", "end of 1"}));
}

TEST_F(LoopTest, QuitInsideAPumpReachesTheOuterLoop) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  bool pumpResult = true;
  a.onMessage = [&](ui::UINT, ui::WPARAM wp) {
    if (wp == 1) {
      a.PostMessage(WM_KT_PAGEJUMP, 2);
      pumpResult = App().PumpMessages();
      g_log.push_back("handler goes on");
    } else if (wp == 2) {
      App().Quit(3);
    }
  };
  a.PostMessage(WM_KT_PAGEJUMP, 1);
  EXPECT_EQ(App().Run(), 3);
  EXPECT_FALSE(pumpResult);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:67:1", "a:67:2", "handler goes on"}));
  EXPECT_FALSE(App().IsQuitRequested());  // the outer loop consumed it
  EXPECT_TRUE(App().PumpMessages());
}

TEST_F(LoopTest, NestedModalLoopsReturnTheirResults) {
  Recorder outer("outer"), inner("inner");
  ASSERT_TRUE(outer.Create());
  ASSERT_TRUE(inner.Create());
  inner.ShowWindow(ui::Show::Hide);
  int innerResult = 0;
  outer.onMessage = [&](ui::UINT, ui::WPARAM wp) {
    if (wp == 1) {
      inner.PostMessage(WM_KT_PAGEJUMP, 7);
      innerResult = inner.DoModal();  // nested inside the outer loop
      outer.EndModalLoop(innerResult + 100);
    }
  };
  inner.onMessage = [&](ui::UINT, ui::WPARAM wp) {
    EXPECT_TRUE(inner.IsInModalLoop());
    inner.EndModalLoop(static_cast<int>(wp));
  };
  outer.PostMessage(WM_KT_PAGEJUMP, 1);
  EXPECT_EQ(outer.RunModalLoop(), 107);
  EXPECT_EQ(innerResult, 7);
  EXPECT_FALSE(inner.IsWindowVisible());
  EXPECT_FALSE(outer.IsInModalLoop());
}

TEST_F(LoopTest, ModalLoopEndsWhenItsWindowGoesOrTheProgramQuits) {
  auto dlg = std::make_unique<Recorder>("dlg");
  Recorder killer("killer");
  ASSERT_TRUE(dlg->Create());
  ASSERT_TRUE(killer.Create());
  killer.onMessage = [&](ui::UINT, ui::WPARAM) { dlg.reset(); };
  killer.PostMessage(WM_KT_PAGEJUMP, 1);
  EXPECT_EQ(dlg->RunModalLoop(), -1);
  EXPECT_EQ(dlg, nullptr);

  Recorder q("q");
  ASSERT_TRUE(q.Create());
  q.onMessage = [&](ui::UINT, ui::WPARAM) { App().Quit(5); };
  q.PostMessage(WM_KT_PAGEJUMP, 1);
  EXPECT_EQ(q.RunModalLoop(), -1);
  EXPECT_TRUE(App().IsQuitRequested());  // kept for the outer loop
  EXPECT_EQ(q.RunModalLoop(), -1);       // a new loop ends at once
  EXPECT_EQ(App().Run(), 5);
}

TEST_F(LoopTest, DestroyingTheMainWindowEndsTheLoopWithTheExitCode) {
  Recorder main("main");
  ASSERT_TRUE(main.Create());
  App().SetMainWindow(&main);
  App().SetExitCode(4);
  main.PostClose();  // the default close destroys the window
  EXPECT_EQ(App().Run(), 4);
  EXPECT_FALSE(main.IsWindow());
  App().SetMainWindow(nullptr);
  App().SetExitCode(0);
}

TEST_F(LoopTest, PumpWithoutInputDropsUserInputButNotMessages) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  a.SetFocus();
  App().PumpMessages();
  g_log.clear();
  namespace in = ui::input;
  in::Key(&a, WM_KEYDOWN, 'A', 0, false, true);
  in::Mouse(&a, WM_MOUSEMOVE, {5, 5}, 0, true);
  in::Mouse(&a, WM_LBUTTONDOWN, {5, 5}, 0, true);
  a.PostMessage(WM_KT_AUDIOEVENT, 1);
  in::Mouse(&a, WM_RBUTTONDOWN, {5, 5}, 0, true);
  in::Mouse(&a, WM_LBUTTONUP, {5, 5}, 0, true);
  EXPECT_TRUE(App().PumpMessagesNoInput());
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:9:1", "a:rdown"}));

  // While the window holds the mouse, the release that ends a drag is kept.
  g_log.clear();
  a.SetCapture();
  in::Mouse(&a, WM_LBUTTONUP, {5, 5}, 0, true);
  App().PumpMessagesNoInput();
  ui::Window::ReleaseCapture();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:lup"}));

  // An ordinary pump delivers everything.
  g_log.clear();
  in::Key(&a, WM_KEYDOWN, 'B', 0, false, true);
  in::Mouse(&a, WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON, true);
  App().PumpMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:key:66", "a:ldown"}));
}

// Only the pump without input drops input. A handler it runs may run a loop of its own (a page
// timer's script that opens a dialog, a test waiting for a click): that loop takes the user's
// input, and once it returns the pump drops input again.
TEST_F(LoopTest, LoopsNestedInAPumpWithoutInputTakeInput) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  App().PumpMessages();
  namespace in = ui::input;
  a.onMessage = [&](ui::UINT msg, ui::WPARAM) {
    switch (msg - WM_USER) {
      case 1:  // a pump that takes input
        in::Mouse(&a, WM_LBUTTONDOWN, {5, 5}, 0, true);
        App().PumpMessages();
        in::Mouse(&a, WM_RBUTTONDOWN, {5, 5}, 0, true);  // not droppable: marks the order
        in::Mouse(&a, WM_LBUTTONDOWN, {5, 5}, 0, true);  // the outer pump's again: dropped
        break;
      case 2:  // a modal loop
        in::Key(&a, WM_KEYDOWN, 'M', 0, false, true);
        a.PostMessage(WM_USER + 3);
        EXPECT_EQ(a.RunModalLoop(), 7);
        break;
      case 3:
        a.EndModalLoop(7);
        break;
      case 4:  // a pump without input inside a loop that takes it drops input in its turn
        in::Key(&a, WM_KEYDOWN, 'N', 0, false, true);
        App().PumpMessagesNoInput();
        a.PostMessage(WM_USER + 6);
        break;
      case 6:
        a.EndModalLoop(0);
        break;
    }
  };
  g_log.clear();
  a.PostMessage(WM_USER + 1);
  EXPECT_TRUE(App().PumpMessagesNoInput());
  a.PostMessage(WM_USER + 2);
  EXPECT_TRUE(App().PumpMessagesNoInput());
  a.PostMessage(WM_USER + 4);
  EXPECT_EQ(a.RunModalLoop(), 0);
  // Input the program sends at once, from a handler the pump runs, is not waiting input.
  a.onMessage = [&](ui::UINT msg, ui::WPARAM) {
    if (msg == WM_USER + 7) in::Mouse(&a, WM_LBUTTONDOWN, {5, 5});
  };
  a.PostMessage(WM_USER + 7);
  App().PumpMessagesNoInput();
  // (The offscreen platform reports the synthetic input's cursor moves as moves of its own.)
  std::erase(g_log, "a:move");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:1:0", "a:ldown", "a:rdown", "a:2:0", "a:key:77", "a:3:0", "a:4:0",
                                             "a:6:0", "a:7:0", "a:ldown"}));
}

TEST_F(LoopTest, ATimerSetAgainByIdFiresOnce) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  a.onTimer = [&](ui::UINT id) { a.KillTimer(id); };
  EXPECT_TRUE(a.SetTimer(7, 10));
  EXPECT_TRUE(a.SetTimer(7, 10));  // replaces the first
  uitest::RunPast(120);
  EXPECT_EQ(a.timerTicks, 1);
  EXPECT_FALSE(a.HasTimer(7));
  EXPECT_FALSE(a.KillTimer(7));  // no such timer any more
}

// The wait of "Application.Sleep": it sleeps until a message comes, runs it, and returns long
// before its time is up; input waiting meanwhile is dropped.
TEST_F(LoopTest, WaitingForMessagesSleepsUntilOneComesAndDropsInput) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  lvx::test::Settle();
  std::vector<ui::UINT> ticked;
  a.onTimer = [&](ui::UINT id) {
    ticked.push_back(id);
    a.KillTimer(id);
  };
  ASSERT_TRUE(a.SetTimer(1, 20));
  ASSERT_TRUE(a.SetTimer(2, 30000));  // ticks first should a wait outlast its message
  g_log.clear();
  ui::input::Key(&a, WM_KEYDOWN, 'K', 0, false, true);
  int waits = 0;
  while (ticked.empty() && waits < 1000) {
    ++waits;
    ASSERT_TRUE(App().WaitMessagesNoInput(60000));
  }
  EXPECT_EQ(ticked, std::vector<ui::UINT>{1});
  EXPECT_LT(waits, 50);  // each wait slept until something came, instead of returning at once
  EXPECT_EQ(g_log, std::vector<std::string>{});
  a.KillTimer(2);
}

TEST_F(LoopTest, ScriptTimersAndInternalTimersNeverShareIds) {
  Recorder a("a");
  ASSERT_TRUE(a.Create());
  std::vector<ui::UINT> internalIds, scriptIds;
  a.onTimer = [&](ui::UINT id) { internalIds.push_back(id); };
  a.onScriptTimer = [&](ui::UINT id) { scriptIds.push_back(id); };
  ASSERT_TRUE(a.SetScriptTimer(2, 10));
  ASSERT_TRUE(a.SetTimer(2, 10));  // an internal timer with the same number
  ASSERT_TRUE(uitest::RunUntil([&] { return internalIds.size() >= 2 && scriptIds.size() >= 2; }));
  EXPECT_TRUE(a.KillTimer(2));
  EXPECT_TRUE(a.HasScriptTimer(2));  // killing the internal one left the script one running
  size_t before = scriptIds.size();
  size_t internalBefore = internalIds.size();
  ASSERT_TRUE(uitest::RunUntil([&] { return scriptIds.size() > before + 1; }));
  EXPECT_EQ(internalIds.size(), internalBefore);
  for (ui::UINT id : internalIds) EXPECT_EQ(id, 2u);
  EXPECT_TRUE(a.KillScriptTimer(2));
}

TEST_F(LoopTest, TimersStopWithTheirWindowAndAPostedTimerMessageTicks) {
  auto a = std::make_unique<Recorder>("a");
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(a->SetTimer(1, 5));
  int ticks = 0;
  a->onTimer = [&](ui::UINT) { ++ticks; };
  a->DestroyWindow();
  EXPECT_FALSE(a->SetTimer(1, 5));
  uitest::RunPast(40);
  EXPECT_EQ(ticks, 0);

  // Controls post themselves timer messages that are not real timers.
  Recorder b("b");
  ASSERT_TRUE(b.Create());
  std::vector<ui::UINT> ids;
  b.onTimer = [&](ui::UINT id) { ids.push_back(id); };
  b.PostMessage(WM_TIMER, 123);
  App().PumpMessages();
  EXPECT_EQ(ids, (std::vector<ui::UINT>{123}));
}

// A test's own application replaces the one the tests share. After it went, the next Ensure
// gives a working application again (never a reference to none): posted messages arrive, and
// input is pre-translated once, not once per application ever made.
TEST(ApplicationObject, EnsureAfterATestsOwnApplicationWent) {
  App();
  {
    int argc = 1;
    char name[] = "own";
    char* argv[] = {name, nullptr};
    ui::Application own(argc, argv);
    EXPECT_EQ(ui::Application::Get(), &own);
  }
  EXPECT_EQ(ui::Application::Get(), nullptr);
  ui::Application& app = ui::Application::Ensure();
  EXPECT_EQ(ui::Application::Get(), &app);

  struct Counter : Recorder {
    using Recorder::Recorder;
    int keys = 0;
    bool PreTranslateMessage(const ui::Message& m) override {
      keys += m.message == WM_KEYDOWN;
      return false;
    }
  };
  g_log.clear();
  Counter w("w");
  ASSERT_TRUE(w.Create());
  w.PostMessage(WM_USER + 5, 7);
  app.PumpMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"w:5:7"}));
  w.SetFocus();
  app.PumpMessages();
  ui::input::Key(&w, WM_KEYDOWN, 'A');
  EXPECT_EQ(w.keys, 1);
  w.DestroyWindow();
}

}  // namespace

// Worker threads that post and send while the application goes away: every call returns (a
// send whose message was dropped answers 0), and none reads the dispatcher of an application
// that is gone (the sanitizers watch the reads).
TEST(WorkerThreads, PostAndSendWhileTheApplicationGoesAway) {
  int argc = 1;
  char name[] = "lumivex";
  char* argv[] = {name, nullptr};
  auto app = std::make_unique<ui::Application>(argc, argv);
  auto a = std::make_unique<Recorder>("a");
  ASSERT_TRUE(a->Create());
  const ui::WindowHandle h = a->GetHandle();
  std::atomic<bool> stop{false};
  std::atomic<int> sends{0}, answered{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t)
    workers.emplace_back([&, t] {
      while (!stop) {
        ui::PostMessage(h, WM_KT_SLIDESHOWEVENT, static_cast<ui::WPARAM>(t));
        if (ui::SendMessage(h, WM_KT_SCROLLQUERY, 1, 1) != 0) ++answered;
        ++sends;
      }
    });
  EXPECT_TRUE(uitest::RunUntil([&] { return answered.load() > 20; }));
  a->DestroyWindow();
  a.reset();
  app.reset();  // sends still waiting are dropped with the dispatcher
  const int before = sends.load();
  while (sends.load() < before + 30) std::this_thread::yield();  // calls without an application return
  stop = true;
  for (std::thread& w : workers) w.join();
  EXPECT_GT(answered.load(), 20);
}
