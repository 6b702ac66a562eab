// The Web object and "Web" on a shown page (offscreen) over a site of the test's own on loopback:
// the object loads its address when drawn and reports "On Navigate" and "On Loaded" in order,
// every action through tables of Lua cases with its codes, a border change that brings the
// browser back at the page reached, a server that never answers, pages that reach for the
// runtime through addresses or hostile text, printing, and objects made by "CreateObject".

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/document/ProjectData.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "objects/media/WebObject.h"
#include "platform/media/pdf_view.h"
#include "platform/ui/shell/print.h"
#include "tests/core/hostile_calls.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/script/net_servers.h"
#include "tests/web/loopback_site.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

const char* kEventLog[] = {"On Navigate", "log = log .. 'nav ' .. e_URL .. ';'", "On Loaded",
                           "log = log .. 'loaded ' .. e_URL .. ';'"};

class WebObjectTest : public RuntimeWindowsTest {
 protected:
  void OpenPage() {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_pages.push_back(MakePage("Page1"));
    auto shown = std::make_unique<CLumivexWebObject>();
    shown->SetName("Web");
    shown->SetRect(Rect{0, 0, 300, 200});
    shown->SetURL(m_site.Url("/one.html"));
    auto hidden = std::make_unique<CLumivexWebObject>();
    hidden->SetName("Off");
    hidden->SetVisible(false);
    for (CLumivexWebObject* o : {shown.get(), hidden.get()}) {
      o->FindEvent(kEventLog[0])->SetScript(kEventLog[1]);
      o->FindEvent(kEventLog[2])->SetScript(kEventLog[3]);
    }
    project->m_pages[0]->AddObject(std::move(shown));
    project->m_pages[0]->AddObject(std::move(hidden));
    Open(std::move(project));
    Run("log = ''");
    lua_State* L = doc->GetLuaState();
    const std::pair<const char*, const char*> addresses[] = {{"ONE", "/one.html"},
                                                             {"TWO", "/two.html"},
                                                             {"HANG", "/hang"},
                                                             {"SCHEME", "/scheme.html"},
                                                             {"QUOTE", "/quote.html"}};
    for (const auto& [global, path] : addresses) {
      lua_pushstring(L, m_site.Url(path).c_str());
      lua_setglobal(L, global);
    }
    Start();
    ASSERT_TRUE(WaitLog("loaded " + m_site.Url("/one.html") + ";"));
  }

  CLumivexWebObject* Object(const char* name) {
    return dynamic_cast<CLumivexWebObject*>(doc->GetCurrentPage()->FindObject(name, kKindWeb));
  }
  bool WaitLog(const std::string& entry) {
    return PumpUntil([&] { return Log().find(entry) != std::string::npos; });
  }
  std::string Eval(const std::string& expression) {
    Run("__v = tostring((" + expression + ")) __c = Application.GetLastError()");
    return Global("__v") + " " + Global("__c");
  }
  std::string Raised(const std::string& call) {
    Run("local ok, e = pcall(function() " + call + " end) __e = ok and 'no error' or tostring(e)");
    return Global("__e");
  }
  int WebIdsInUse() { return doc->GetControlIdPools().ForKind(kKindWeb)->GetUsedCount(); }

  struct Case {
    const char* expression;
    const char* result;
    int code;
  };
  void RunCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.expression);
      EXPECT_EQ(Eval(c.expression), std::string(c.result) + " " + std::to_string(c.code));
    }
  }

  Site m_site{{{"/one.html", "<html><head><title>One</title></head><body>one</body></html>"},
               {"/two.html", "<html><head><title>Two</title></head><body>two</body></html>"},
               {"/scheme.html",
                "<html><head><title>S</title></head><body>"
                "<script>location.href = 'lumivex:hacked = true';</script></body></html>"},
               {"/quote.html",
                "<html><head><title>Q</title></head><body>"
                "<script>location.href = '/one.html?a=\"];hacked=true--\\n#\\'\"';</script></body></html>"}}};
};

TEST_F(WebObjectTest, LoadsItsAddressAndReportsItsEventsInOrder) {
  OpenPage();
  const std::string one = m_site.Url("/one.html"), two = m_site.Url("/two.html");
  EXPECT_EQ(Log().find("nav " + one + ";"), 0u);
  EXPECT_LT(Log().find("nav " + one + ";"), Log().find("loaded " + one + ";"));
  EXPECT_EQ(Object("Web")->GetURL(), one);
  EXPECT_EQ(Object("Off")->GetBrowser(), nullptr);
  EXPECT_EQ(WebIdsInUse(), 1);
  RunCases({
      {"Web.GetURL('Web') == ONE", "true", 0},
      {"Web.GetProperties('Web').URL == ONE", "true", 0},
      {"Web.GetProperties('Off').URL", "nil", 0},  // no browser, no address
      {"Web.GetURL('Off')", "", 0},
      {"Web.GetProperties('Web').ShowBorder", "true", 0},
      {"Web.GetProperties('Web').WindowHandle ~= 0", "true", 0},
      // The browser has not said that going back is possible.
      {"Web.Back('Web')", "nil", 0},
      {"Web.Forward('Web')", "nil", 0},
      {"Web.Back('Off')", "nil", 0},
      {"Web.Refresh('Off')", "nil", 0},
      {"Web.Stop('Off')", "nil", 0},
      {"Web.Print('Off')", "nil", 0},
      {"Web.LoadHTML('Off', '<p>x</p>')", "false", 2000},
      {"Web.IsSilent('Web')", "false", 0},
      {"Web.SetSilent('Web')", "nil", 0},
      {"Web.IsSilent('Web')", "true", 0},
      {"Web.SetSilent('Web', false)", "nil", 0},
      {"Web.IsSilent('Web')", "false", 0},
      {"Web.SetSilent('Off', nil)", "nil", 0},
      {"Web.IsSilent('Off')", "true", 0},
  });
  for (const char* call : {"Web.Back('Nope')", "Web.Forward('Nope')", "Web.LoadURL('Nope', ONE)",
                           "Web.Refresh('Nope')", "Web.Stop('Nope')", "Web.Print('Nope')",
                           "Web.SetSilent('Nope', true)", "Web.SetProperties('Nope', {})"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(Eval(call), "nil 1100");
  }
  RunCases({{"Web.GetURL('Nope')", "", 1100},
            {"Web.LoadHTML('Nope', 'x')", "false", 1100},
            {"Web.IsSilent('Nope')", "false", 1100},
            {"Web.GetProperties('Nope')", "nil", 1100}});
  const struct {
    const char* call;
    const char* error;
  } wrong[] = {
      {"Web.LoadURL('Web')", "2 arguments required."},
      {"Web.LoadURL('Web', {})", "Argument 2 must be of type string."},
      {"Web.SetSilent('Web', 1)", "Argument 2 must be of type boolean."},
      {"Web.Print('Web', nil)", "Argument 2 must be of type boolean."},
      {"Web.SetProperties('Web', 'x')", "Argument 2 must be of type table."},
      {"Web.GetURL()", "1 arguments required."},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.call);
    EXPECT_NE(Raised(w.call).find(w.error), std::string::npos) << Raised(w.call);
  }

  // A second page, then back and forward once the browser allows them.
  Run("log = ''");
  EXPECT_EQ(Eval("Web.LoadURL('Web', TWO)"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + two + ";"));
  EXPECT_EQ(Log().find("nav " + two + ";"), 0u);
  ASSERT_TRUE(PumpUntil([&] { return Object("Web")->CanGoBack(); }));
  Run("log = ''");
  EXPECT_EQ(Eval("Web.Back('Web')"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + one + ";"));
  ASSERT_TRUE(PumpUntil([&] { return Object("Web")->CanGoForward(); }));
  EXPECT_EQ(Eval("Web.Forward('Web')"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + two + ";"));
  EXPECT_EQ(Object("Web")->GetURL(), two);

  // HTML text goes into the document at its address.
  EXPECT_EQ(Eval("Web.LoadHTML('Web', '<html><head><title>Mine</title></head><body>mine</body></html>')"),
            "true 0");
  ASSERT_TRUE(PumpUntil([&] { return Object("Web")->GetBrowser()->GetTitle() == "Mine"; }));
  EXPECT_EQ(Eval("Web.GetURL('Web') == TWO"), "true 0");

  // A disabled object is left alone.
  Run("Web.SetEnabled('Web', false)");
  RunCases({{"Web.LoadURL('Web', ONE)", "nil", 1118}, {"Web.IsEnabled('Web')", "false", 0}});
  EXPECT_EQ(Object("Web")->GetURL(), two);
  Run("Web.SetEnabled('Web', true)");
  // An undrawn object keeps the address for its first draw.
  EXPECT_EQ(Eval("Web.LoadURL('Off', 'pages/none.html')"), "nil 0");
  EXPECT_EQ(Object("Off")->GetURL(), "pages/none.html");

  // Refreshing loads the page again.
  Run("log = ''");
  EXPECT_EQ(Eval("Web.Refresh('Web')"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + two + ";"));
}

TEST_F(WebObjectTest, ABorderChangeBringsTheBrowserBackAtThePageReached) {
  OpenPage();
  const std::string two = m_site.Url("/two.html");
  EXPECT_EQ(Eval("Web.LoadURL('Web', TWO)"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + two + ";"));
  const std::string handle = Eval("Web.GetProperties('Web').WindowHandle");
  Run("log = ''");
  RunCases(
      {{"Web.SetProperties('Web', {ShowBorder = false, ShowScrollbars = false, Height = 150})", "nil", 0},
       {"Web.GetProperties('Web').ShowBorder", "false", 0},
       {"Web.GetProperties('Web').ShowScrollbars", "false", 0},
       {"Web.GetProperties('Web').Height", "150", 0}});
  // Made anew (with a new window), at the page the user had reached.
  ASSERT_TRUE(WaitLog("loaded " + two + ";"));
  EXPECT_NE(Eval("Web.GetProperties('Web').WindowHandle"), handle);
  EXPECT_EQ(Object("Web")->GetBrowser()->GetRectInParent(), (Rect{0, 0, 300, 150}));
  EXPECT_EQ(WebIdsInUse(), 1);  // the old browser's id went back
  // "URL" navigates the browser that is there.
  Run("log = ''");
  EXPECT_EQ(Eval("Web.SetProperties('Web', {URL = ONE, Visible = true})"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + m_site.Url("/one.html") + ";"));
  // The common actions move, size and hide the browser.
  RunCases({{"Web.SetPos('Web', 5, 6)", "nil", 0},
            {"Web.SetSize('Web', 200, 100)", "nil", 0},
            {"Web.GetPos('Web').X", "5", 0},
            {"Web.SetVisible('Web', false)", "nil", 0},
            {"Web.IsVisible('Web')", "false", 0}});
  ASSERT_TRUE(PumpUntil([&] {
    return Object("Web")->GetBrowser()->GetRectInParent() == Rect{5, 6, 205, 106};
  }));
  EXPECT_FALSE(Object("Web")->GetBrowser()->IsWindowVisible());
  // Leaving the page gives the id back.
  Object("Web")->ReleaseResources();
  EXPECT_EQ(WebIdsInUse(), 0);
}

TEST_F(WebObjectTest, AServerThatNeverAnswersHoldsNothingUp) {
  OpenPage();
  const std::string hang = m_site.Url("/hang"), one = m_site.Url("/one.html");
  Run("log = ''");
  EXPECT_EQ(Eval("Web.LoadURL('Web', HANG)"), "nil 0");
  ASSERT_TRUE(
      PumpUntil([&] { return m_site.HangingRequests() >= 1 && Object("Web")->GetBrowser()->IsLoading(); }));
  EXPECT_EQ(Log(), "nav " + hang + ";");
  // The runtime goes on while the page waits: scripts run, the document answers.
  RunCases({{"Web.IsSilent('Web')", "false", 0}, {"Web.Stop('Web')", "nil", 0}});
  ASSERT_TRUE(PumpUntil([&] { return !Object("Web")->GetBrowser()->IsLoading(); }));
  EXPECT_EQ(Log().find("loaded " + hang), std::string::npos);
  EXPECT_EQ(Eval("Web.LoadURL('Web', ONE)"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + one + ";"));
}

TEST_F(WebObjectTest, PagesAndAddressesNeverReachTheScripts) {
  OpenPage();
  RunCases({
      {"Web.LoadURL('Web', 'lumivex:hacked = true')", "nil", 1115},
      {"Web.LoadURL('Web', 'javascript:hacked = true')", "nil", 1115},
  });
  // A page that sends itself to the runtime's scheme stays where it is.
  const std::string scheme = m_site.Url("/scheme.html");
  Run("log = ''");
  EXPECT_EQ(Eval("Web.LoadURL('Web', SCHEME)"), "nil 0");
  ASSERT_TRUE(WaitLog("nav " + scheme + ";"));
  ASSERT_TRUE(PumpUntil([&] { return Object("Web")->GetBrowser()->GetTitle() == "S"; }));
  EXPECT_EQ(Eval("Web.GetURL('Web') == SCHEME"), "true 0");
  // A page whose address holds quotes, a closing bracket and code: the script sees it as text.
  Run("log = ''");
  EXPECT_EQ(Eval("Web.LoadURL('Web', QUOTE)"), "nil 0");
  ASSERT_TRUE(WaitLog("nav " + m_site.Url("/one.html?a=")));
  // What the script saw is the address the object stored, to the last byte.
  const std::string stored = Object("Web")->GetURL();
  EXPECT_NE(stored.find("];hacked=true--"), std::string::npos) << stored;
  EXPECT_NE(Log().find("nav " + stored + ";"), std::string::npos) << Log();
  EXPECT_EQ(Global("hacked"), "nil");
  EXPECT_EQ(Log().find("nav lumivex:"), std::string::npos) << Log();
}

// Silent mode keeps the page's dialogs away, never the engine's verdict on a certificate.
TEST_F(WebObjectTest, SilentObjectsStillRefuseABadCertificate) {
  char folder[] = "/tmp/lvx_webobj_cert_XXXXXX";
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
  OpenPage();
  const std::string url = "https://" + tls.Base() + "/file/10", one = m_site.Url("/one.html");
  lua_pushstring(doc->GetLuaState(), url.c_str());
  lua_setglobal(doc->GetLuaState(), "SECURE");
  Run("log = ''");
  RunCases({{"Web.SetSilent('Web', true)", "nil", 0}, {"Web.LoadURL('Web', SECURE)", "nil", 0}});
  ASSERT_TRUE(WaitLog("nav " + url + ";"));
  ASSERT_TRUE(PumpUntil([&] { return !Object("Web")->GetBrowser()->IsLoading(); }));
  // The next page's events come after anything the refused one would have told.
  EXPECT_EQ(Eval("Web.LoadURL('Web', ONE)"), "nil 0");
  ASSERT_TRUE(WaitLog("loaded " + one + ";"));
  EXPECT_EQ(Log().find("loaded " + url), std::string::npos) << Log();
  EXPECT_TRUE(Object("Web")->IsSilent());
  std::filesystem::remove_all(folder);
}

TEST_F(WebObjectTest, PrintsThePage) {
  OpenPage();
  const std::string out =
      (std::filesystem::temp_directory_path() / ("lvx_webobj_print_" + std::to_string(::getpid()) + ".pdf"))
          .string();
  const std::string previous = ui::SetPrintToFile(out);
  // Without asking, and with the prompt (which a run without a display leaves to the default
  // printer).
  for (const char* call : {"Web.Print('Web')", "Web.Print('Web', false)"}) {
    SCOPED_TRACE(call);
    std::remove(out.c_str());
    EXPECT_EQ(Eval(call), "nil 0");
    lvx::media::PdfDocument printed;
    ASSERT_TRUE(PumpUntil([&] { return printed.Open(out) && printed.GetPageCount() >= 1; }));
  }
  std::remove(out.c_str());
  ui::SetPrintToFile(previous);
}

TEST_F(WebObjectTest, CreateObjectMakesABrowserFromTheTable) {
  OpenPage();
  const std::string two = m_site.Url("/two.html");
  Run("log = ''");
  RunCases({
      {"Page.CreateObject(6, 'Made', {URL = TWO, ShowBorder = false, ShowScrollbars = false, X = 20, Y = 30, "
       "Width = 200, Height = 100, Enabled = true, Visible = true, ResizeLeft = true, TooltipText = 'none', "
       "Cursor = 3})",
       "nil", 0},
      {"Web.GetProperties('Made').ShowBorder", "false", 0},
      {"Web.GetProperties('Made').ResizeLeft", "true", 0},
      {"Web.GetProperties('Made').TooltipText", "nil", 0},  // no such key for web objects
      {"Web.GetProperties('Made').X", "20", 0},
      {"Page.CreateObject(6, 'Wrong', {URL = true, ShowBorder = 1, Width = -4})", "nil", 0},
      {"Web.GetProperties('Wrong').ShowBorder", "true", 0},
      {"Web.GetProperties('Wrong').Width", "400", 0},
  });
  ASSERT_TRUE(PumpUntil([&] {
    CLumivexWebObject* made = Object("Made");
    return made != nullptr && made->GetBrowser() != nullptr && made->GetBrowser()->GetLocationURL() == two;
  }));
  EXPECT_EQ(Object("Made")->GetBrowser()->GetRectInParent(), (Rect{20, 30, 220, 130}));
  EXPECT_EQ(Object("Wrong")->GetURL(), kDefaultWebAddress);
  EXPECT_EQ(Eval("Web.GetProperties('Made').URL == TWO"), "true 0");
  EXPECT_EQ(Eval("Page.DeleteObject('Made') or Application.GetLastError()"), "0 0");
}

// Sizes far beyond any screen never reach the browser's window, whose backing images would be
// sized from them; the getters report the sizes as given. Then every action of the library takes
// the argument fuzzer's values.
CMainFrame* g_webFrame = nullptr;

TEST_F(WebObjectTest, HostileNumbersNeverReachTheBrowser) {
  OpenPage();
  for (const char* size : {"1e308, math.maxinteger", "200, math.maxinteger", "2^31, math.huge", "-1e308, 0/0"}) {
    SCOPED_TRACE(size);
    Run(std::string("Web.SetSize('Web', ") + size + ") Page.Redraw()");
    PumpPast(0);
    ui::Window* browser = Object("Web")->GetBrowser();
    ASSERT_NE(browser, nullptr);
    const Rect r = browser->GetRectInParent();
    EXPECT_LE(r.Width(), ui::kMaxWindowExtent);
    EXPECT_LE(r.Height(), ui::kMaxWindowExtent);
    EXPECT_LE(std::int64_t{r.Width()} * r.Height(), ui::kMaxWindowArea);
  }
  RunCases({{"Web.SetSize('Web', 1e308, math.maxinteger) or Web.GetSize('Web').Width", "2147483647", 0}});
  g_webFrame = frame.get();
  lua_register(doc->GetLuaState(), "paintNow", [](lua_State*) -> int {
    g_webFrame->GetView()->RedrawNow();
    return 0;
  });
  Run(kHostileCalls);
  Run("hostileRound('Web', 'Web', paintNow, HOSTILE_FEW) errors = table.concat(hostileErrors, '\\n')");
  g_webFrame = nullptr;
  EXPECT_EQ(Global("errors"), "");
  EXPECT_GT(std::stoi(Global("hostileCalls")), 700);
  // The browser still answers.
  RunCases({{"Web.LoadHTML('Web', '<p>after</p>')", "true", 0}});
}

}  // namespace
}  // namespace lvx::test
