// The web view over a site of its own on loopback (a server in this test: pages by path, and one
// path that takes the request and never answers), local files and HTML text: the navigation
// events in order, history, errors, refused addresses, silent mode, a certificate the engine
// finds wrong, and printing. Qt WebEngine is heavy: the cases share one view per test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPdfDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/web_view.h"
#include "platform/ui/shell/print.h"
#include "platform/ui/shell/prompt.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/script/net_servers.h"
#include "tests/web/loopback_site.h"

namespace {

using lvx::media::WebView;
using lvx::test::Site;
using lvx::test::PumpUntil;

// A view that writes down what it is told.
class RecordingView : public WebView {
 public:
  std::vector<std::string> events;
  int printed = -1;

  bool Has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  // Where an event stands in the record (-1 when it is not there).
  int IndexOf(const std::string& event) const {
    const auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }
  // Waits for an event and answers the events up to it.
  bool WaitFor(const std::string& event) {
    return PumpUntil([&] { return Has(event); });
  }

 protected:
  void OnBeforeNavigate(const std::string& url) override { events.push_back("navigate " + url); }
  void OnNavigateComplete(const std::string& url) override { events.push_back("address " + url); }
  void OnDocumentComplete(const std::string& url) override { events.push_back("loaded " + url); }
  void OnNavigateError(const std::string& url, int code, const std::string&) override {
    events.push_back("error " + std::to_string(code) + " " + url);
  }
  void OnTitleChange(const std::string& title) override { events.push_back("title " + title); }
  void OnCommandStateChange(int command, bool enabled) override {
    events.push_back("command " + std::to_string(command) + (enabled ? " on" : " off"));
  }
  void OnPrintDone(bool ok) override { printed = ok ? 1 : 0; }
};

const char* kOne =
    "<html><head><title>One</title></head><body style='background:#f00'>one "
    "<a href='/two.html'>two</a></body></html>";
const char* kTwo = "<html><head><title>Two</title></head><body>two</body></html>";

class WebFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(m_frame.CreateFrame("web", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 400, 300}));
    ASSERT_TRUE(m_view.Create(&m_frame, ui::Rect{0, 0, 400, 300}, 3200, lvx::media::WebViewStyle{}));
  }
  Site m_site{{{"/one.html", kOne},
               {"/two.html", kTwo},
               {"/scheme.html",
                "<html><head><title>S</title></head><body>"
                "<script>location.href = 'lumivex:Application.Exit()';</script></body></html>"},
               {"/tall.html",
                "<html><head><title>T</title></head><body style='margin:0;background:#f00'>"
                "<div style='height:3000px'></div></body></html>"},
               {"/alert.html",
                "<html><head><title>A</title></head><body>"
                "<script>alert('hello'); document.title = confirm('sure?') ? 'yes' : 'no';"
                "</script></body></html>"}}};
  ui::Window m_frame;
  RecordingView m_view;
};

// The settings made before the window layer's application object, as start-up makes them for a
// project that holds web pages: in a process of its own, where no application object exists yet.
TEST(WebEngineSettings, MadeBeforeTheApplicationObjectTheEngineShowsAPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool before = ui::Application::Get() == nullptr;
        lvx::media::PrepareWebEngine();
        uitest::App();
        ui::Window frame;
        RecordingView view;
        const bool shown =
            frame.CreateFrame("web", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 200, 100}) &&
            view.Create(&frame, ui::Rect{0, 0, 200, 100}, 3201, lvx::media::WebViewStyle{}) &&
            view.Navigate("data:text/html,<title>Early</title>") && view.WaitFor("title Early");
        std::_Exit(before && lvx::media::IsWebEnginePreparedEarly() && shown ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WebFixture, LoopbackPagesReportTheirEventsInOrder) {
  const std::string one = m_site.Url("/one.html"), two = m_site.Url("/two.html");
  ASSERT_TRUE(m_view.Navigate(one));
  ASSERT_TRUE(m_view.WaitFor("loaded " + one));
  // Before the navigation, then the new address and the title, and last the loaded document.
  EXPECT_EQ(m_view.IndexOf("navigate " + one), 0);
  EXPECT_LT(m_view.IndexOf("navigate " + one), m_view.IndexOf("address " + one));
  EXPECT_LT(m_view.IndexOf("address " + one), m_view.IndexOf("title One"));
  EXPECT_LT(m_view.IndexOf("title One"), m_view.IndexOf("loaded " + one));
  EXPECT_EQ(m_view.GetLocationURL(), one);
  EXPECT_EQ(m_view.GetTitle(), "One");
  EXPECT_TRUE(m_view.HasDocument());
  // The page shows: its red background fills the view (drawn a little after the load).
  ASSERT_TRUE(PumpUntil([&] {
    ui::DC grab(400, 300);
    return m_frame.PrintWindow(grab) && grab.GetPixel({200, 150}) == RGB(255, 0, 0);
  }));
  EXPECT_FALSE(m_view.CanGoBack());
  EXPECT_FALSE(m_view.GoBack());  // nothing to go back to yet

  m_view.events.clear();
  ASSERT_TRUE(m_view.Navigate(two));
  ASSERT_TRUE(m_view.WaitFor("loaded " + two));
  EXPECT_EQ(m_view.IndexOf("navigate " + two), 0);
  // Going back became possible with the second page.
  EXPECT_LT(m_view.IndexOf("loaded " + two), m_view.IndexOf("command 2 on"));
  EXPECT_TRUE(m_view.CanGoBack());

  m_view.events.clear();
  ASSERT_TRUE(m_view.GoBack());
  ASSERT_TRUE(m_view.WaitFor("loaded " + one));
  EXPECT_EQ(m_view.IndexOf("navigate " + one), 0);
  EXPECT_TRUE(m_view.Has("command 1 on"));
  EXPECT_TRUE(m_view.Has("command 2 off"));
  ASSERT_TRUE(m_view.GoForward());
  ASSERT_TRUE(m_view.WaitFor("loaded " + two));

  // Text put in replaces the document at its address: no navigation is told, only the load.
  m_view.events.clear();
  ASSERT_TRUE(
      m_view.LoadHTML("<html><head><title>Mine</title></head><body><img src='/one.html'></body></html>"));
  ASSERT_TRUE(m_view.WaitFor("title Mine"));
  ASSERT_TRUE(
      PumpUntil([&] { return m_view.IndexOf("loaded " + two) >= 0 || m_view.Has("loaded about:blank"); }));
  EXPECT_FALSE(m_view.Has("navigate " + two));
  EXPECT_EQ(m_view.GetLocationURL(), two);
  EXPECT_TRUE(m_view.SetBodyScrollAuto());

  // A local file by its path.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("lvx_web_" + std::to_string(::getpid()) + ".html")).string();
  std::ofstream(file) << kTwo;
  m_view.events.clear();
  ASSERT_TRUE(m_view.Navigate(file));
  ASSERT_TRUE(m_view.WaitFor("loaded file://" + file));
  EXPECT_EQ(m_view.IndexOf("navigate file://" + file), 0);
  std::remove(file.c_str());
}

TEST_F(WebFixture, BorderAndScrollBars) {
  const std::string tall = m_site.Url("/tall.html");
  ASSERT_TRUE(m_view.Navigate(tall));
  ASSERT_TRUE(m_view.WaitFor("loaded " + tall));
  const auto pixel = [&](int x, int y) {
    ui::DC grab(400, 300);
    EXPECT_TRUE(m_frame.PrintWindow(grab));
    return grab.GetPixel({x, y});
  };
  constexpr COLORREF kRed = RGB(255, 0, 0);
  // The page is red in the middle; its edge and its right-hand scroll bar are not.
  ASSERT_TRUE(PumpUntil([&] { return pixel(200, 150) == kRed; }));
  EXPECT_NE(pixel(0, 150), kRed);
  EXPECT_TRUE(PumpUntil([&] { return pixel(392, 150) != kRed; }));
  struct Case {
    bool border, scrollbars;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.border) + " " + std::to_string(c.scrollbars));
    m_view.SetShowBorder(c.border);
    m_view.SetShowScrollbars(c.scrollbars);
    ASSERT_TRUE(m_view.Refresh());
    ASSERT_TRUE(PumpUntil([&] {
      return (pixel(0, 150) == kRed) == !c.border && (pixel(392, 150) == kRed) == !c.scrollbars;
    })) << "left edge "
        << pixel(0, 150) << ", right edge " << pixel(392, 150);
  }
}

TEST_F(WebFixture, AServerThatNeverAnswersEndsInAnError) {
  const std::string hang = m_site.Url("/hang");
  // Stopped by the program while it waits.
  ASSERT_TRUE(m_view.Navigate(hang));
  ASSERT_TRUE(PumpUntil([&] { return m_site.HangingRequests() >= 1 && m_view.IsLoading(); }));
  ASSERT_TRUE(m_view.Stop());
  ASSERT_TRUE(m_view.WaitFor("error " + std::to_string(lvx::media::kWebErrorAborted) + " " + hang));
  EXPECT_FALSE(m_view.IsLoading());

  // Stopped by the load time-out.
  m_view.events.clear();
  m_view.SetLoadTimeout(200);
  ASSERT_TRUE(m_view.Navigate(hang));
  ASSERT_TRUE(m_view.WaitFor("error " + std::to_string(lvx::media::kWebErrorTimedOut) + " " + hang));
  EXPECT_EQ(m_view.IndexOf("navigate " + hang), 0);
  EXPECT_FALSE(m_view.Has("loaded " + hang));

  // The view goes on working.
  m_view.SetLoadTimeout(0);
  const std::string one = m_site.Url("/one.html");
  ASSERT_TRUE(m_view.Navigate(one));
  ASSERT_TRUE(m_view.WaitFor("loaded " + one));
}

TEST_F(WebFixture, AddressesOfOtherSchemesAreRefused) {
  for (const char* address :
       {"lumivex:Application.Exit()", "javascript:alert(1)", "mailto:someone@example.test"}) {
    SCOPED_TRACE(address);
    m_view.events.clear();
    EXPECT_FALSE(m_view.Navigate(address));
    ASSERT_TRUE(
        m_view.WaitFor("error " + std::to_string(lvx::media::kWebErrorRefusedScheme) + " " + address));
    EXPECT_FALSE(m_view.Has(std::string("navigate ") + address));
  }
  // A page that sends itself to such an address stays where it is: the engine refuses it (with
  // an error of its own) and nothing reaches the desktop's handlers.
  const std::string page = m_site.Url("/scheme.html");
  m_view.events.clear();
  ASSERT_TRUE(m_view.Navigate(page));
  ASSERT_TRUE(PumpUntil([&] {
    return std::any_of(m_view.events.begin(), m_view.events.end(), [](const std::string& e) {
      return e.rfind("error ", 0) == 0 && e.find(" lumivex:Application.Exit()") != std::string::npos;
    });
  })) << ::testing::PrintToString(m_view.events);
  EXPECT_FALSE(m_view.Has("navigate lumivex:Application.Exit()"));
  EXPECT_FALSE(m_view.Has("address lumivex:Application.Exit()"));
  EXPECT_EQ(m_view.GetLocationURL(), page);
  EXPECT_EQ(m_view.GetTitle(), "S");
}

TEST_F(WebFixture, SilentModeKeepsThePageDialogsAway) {
  std::vector<std::string> shown;
  // The page's alert and confirm reach the message boxes; OK answers both.
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  const std::string page = m_site.Url("/alert.html");
  ASSERT_TRUE(m_view.Navigate(page));
  ASSERT_TRUE(m_view.WaitFor("loaded " + page));
  ASSERT_TRUE(m_view.WaitFor("title yes"));
  EXPECT_EQ(shown, (std::vector<std::string>{"hello", "sure?"}));

  shown.clear();
  m_view.SetSilent(true);
  EXPECT_TRUE(m_view.IsSilent());
  m_view.events.clear();
  ASSERT_TRUE(m_view.Refresh());
  ASSERT_TRUE(m_view.WaitFor("title no"));  // confirm answers as cancelled
  EXPECT_TRUE(shown.empty());
}

TEST_F(WebFixture, ACertificateTheEngineFindsWrongIsRefusedEvenWhenSilent) {
  char folder[] = "/tmp/lvx_web_cert_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string cert = std::string(folder) + "/cert.pem", key = std::string(folder) + "/key.pem";
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl is needed to make a certificate";
  lvx::nettest::ServerProcess tls({lvx::nettest::Python(), lvx::nettest::ServerScript("loopback_server.py"),
                                   "--cert", cert, "--key", key});
  ASSERT_NE(tls.Port(), 0);
  m_view.SetSilent(true);
  const std::string url = "https://" + tls.Base() + "/file/10";
  ASSERT_TRUE(m_view.Navigate(url));
  ASSERT_TRUE(PumpUntil([&] {
    return std::any_of(m_view.events.begin(), m_view.events.end(), [&](const std::string& e) {
      return e.rfind("error ", 0) == 0 && e.find(url) != std::string::npos;
    });
  }));
  EXPECT_FALSE(m_view.Has("loaded " + url));
  std::filesystem::remove_all(folder);
}

TEST_F(WebFixture, PrintsThroughThePrintJob) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("lvx_web_print_" + std::to_string(::getpid()) + ".pdf"))
          .string();
  const std::string previous = ui::SetPrintToFile(out);
  EXPECT_FALSE(m_view.Print(false));  // no document yet
  const std::string one = m_site.Url("/one.html");
  ASSERT_TRUE(m_view.Navigate(one));
  ASSERT_TRUE(m_view.WaitFor("loaded " + one));
  ASSERT_TRUE(m_view.Print(false));
  ASSERT_TRUE(PumpUntil([&] { return m_view.printed >= 0; }));
  EXPECT_EQ(m_view.printed, 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(out)), QPdfDocument::Error::None);
  EXPECT_GE(doc.pageCount(), 1);
  ui::SetPrintToFile(previous);
  std::remove(out.c_str());
}

}  // namespace
