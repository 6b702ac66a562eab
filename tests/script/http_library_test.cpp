// The "HTTP" and "FTPWI" libraries against loopback servers started by the tests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/net/transfer.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/net_servers.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::nettest::ServerProcess;
using lvx::test::ScriptCase;

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i % (1 << 20)) % 251);
  return s;
}

class NetLibraries : public lvx::servicetest::ServicesTest {
 protected:
  static void SetUpTestSuite() {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                          "ftp_proxy", "no_proxy", "NO_PROXY"})
      ::unsetenv(v);
    s_certDir = new lvx::servicetest::TempTree;
    const std::string cert = *s_certDir / "cert.pem", key = *s_certDir / "key.pem";
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                            "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    s_haveCert = std::system(cmd.c_str()) == 0;
    s_plain = new ServerProcess({lvx::nettest::Python(), lvx::nettest::ServerScript("loopback_server.py")});
    if (s_haveCert)
      s_tls = new ServerProcess({lvx::nettest::Python(), lvx::nettest::ServerScript("loopback_server.py"), "--cert",
                                 cert, "--key", key, "--plain-port", std::to_string(s_plain->Port())});
  }
  static void TearDownTestSuite() {
    delete s_tls;
    delete s_plain;
    delete s_certDir;
    s_tls = s_plain = nullptr;
  }
  void SetUp() override {
    ServicesTest::SetUp();
    ASSERT_GT(s_plain->Port(), 0);
    lua.Engine().SetGlobalString("dir", m_tree.Root());
    lua.Engine().SetGlobalString("web", "http://" + s_plain->Base());
    lua.Engine().SetGlobalString("port", std::to_string(s_plain->Port()));
    if (s_tls) lua.Engine().SetGlobalString("tls", "https://" + s_tls->Base());
    if (s_tls) lua.Engine().SetGlobalString("tlsPlain", "http://" + s_tls->Base());
  }
  lvx::test::LuaResult Eval(const std::string& code) {
    auto r = lua.Eval(code);
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }
  static lvx::servicetest::TempTree* s_certDir;
  static ServerProcess* s_plain;
  static ServerProcess* s_tls;
  static bool s_haveCert;
  lvx::test::LuaTestEngine lua;
};
lvx::servicetest::TempTree* NetLibraries::s_certDir = nullptr;
ServerProcess* NetLibraries::s_plain = nullptr;
ServerProcess* NetLibraries::s_tls = nullptr;
bool NetLibraries::s_haveCert = false;

TEST_F(NetLibraries, DownloadsStatusesAndCredentials) {
  m_tree.Write("old.bin", "old content");
  const ScriptCase cases[] = {
      {R"(HTTP.Download(web.."/file/300000", dir.."\\sub\\new\\a.bin"))", "nil", 0},
      {"HTTP.GetHTTPErrorInfo().Status", "200", 0},
      {"HTTP.GetHTTPErrorInfo().Number", "0", 0},
      // The address's own port is used when no port argument is given; the argument wins.
      {R"(HTTP.Download("http://127.0.0.1/file/10", dir.."/b.bin", 0, 5, tonumber(port)))", "nil", 0},
      {R"(HTTP.Download(web.."/redirect", dir.."/r.bin"))", "nil", 0},
      {R"(HTTP.Download(web.."/nolength/5000", dir.."/n.bin"))", "nil", 0},
      // Failures leave an existing destination as it was.
      {R"(HTTP.Download(web.."/status/404", dir.."/old.bin"))", "nil", 2515},
      {"HTTP.GetHTTPErrorInfo().Status", "404", 0},
      {R"(HTTP.Download(web.."/status/400", dir.."/old.bin"))", "nil", 2513},
      {R"(HTTP.Download(web.."/status/403", dir.."/old.bin"))", "nil", 2514},
      {R"(HTTP.Download(web.."/status/500", dir.."/old.bin"))", "nil", 2516},
      {R"(HTTP.Download(web.."/status/503", dir.."/old.bin"))", "nil", 2517},
      {R"(HTTP.Download(web.."/status/418", dir.."/old.bin"))", "nil", 2505},
      {R"(HTTP.Download(web.."/auth", dir.."/old.bin"))", "nil", 2505},
      {"HTTP.GetHTTPErrorInfo().Status", "401", 0},
      {R"(HTTP.Download("http://127.0.0.1:1/file/1", dir.."/old.bin", 0, 2))", "nil", 2501},
      {"HTTP.GetHTTPErrorInfo().Number", "12029", 0},
      {R"(HTTP.Download(web.."/auth", dir.."/auth.bin", 0, 5, nil, {UserName = "user", Password = "secret"}))", "nil",
       0},
      {R"(HTTP.GetHTTPErrorInfo().Message:find("secret"))", "nil", 0},
      // A proxy from the script: 407 without its credentials, through with them.
      {R"(HTTP.Submit("http://lvx.invalid/x", {}, 1, 5, nil, nil, {PServerAddress = "127.0.0.1:"..port}))", "", 2505},
      {"HTTP.GetHTTPErrorInfo().Status", "407", 0},
      {R"(HTTP.Submit("http://lvx.invalid/x", {}, 1, 5, nil, nil,
                      {PServerAddress = "127.0.0.1:"..port, PUserName = "puser", PPassword = "ppass"}))",
       "proxied http://lvx.invalid/x", 0},
      // Credentials are not sent on to another host after a redirect.
      {R"(HTTP.Submit(web.."/auth-redirect", {}, 1, 5, nil, {UserName = "user", Password = "secret"}))", "auth=False",
       0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(m_tree.Read("sub/new/a.bin"), Pattern(300000));
  EXPECT_EQ(m_tree.Read("b.bin"), Pattern(10));
  EXPECT_EQ(m_tree.Read("r.bin"), Pattern(100));
  EXPECT_EQ(m_tree.Read("n.bin"), Pattern(5000));
  EXPECT_EQ(m_tree.Read("auth.bin"), "welcome");
  EXPECT_EQ(m_tree.Read("old.bin"), "old content");
  for (const auto& name : m_tree.List()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(NetLibraries, SubmitSizeTestAndState) {
  const ScriptCase cases[] = {
      {R"(HTTP.Submit(web.."/echo", {q = "a b&c"}, 1))", "GET /echo?q=a%20b%26c\n", 0},
      {R"(HTTP.Submit(web.."/echo", {q = "a b&c"}, 0))", "POST /echo\nq=a%20b%26c", 0},
      {R"(HTTP.Submit(web.."/echo", {q = "a b&c"}))", "GET /echo?q=a%20b%26c\n", 0},
      // Values travel as pairs: ";;" inside a value stays in that value.
      {R"(HTTP.Submit(web.."/echo", {q = "x;;y=z"}, 0))", "POST /echo\nq=x%3b%3by%3dz", 0},
      // A ";" in the address is part of it, and a query already there is extended.
      {R"(HTTP.Submit(web.."/echo;v=1?a=1", {b = "2"}, 1))", "GET /echo;v=1?a=1&b=2\n", 0},
      {R"(HTTP.Submit(web.."/status/500", {}, 1))", "", 2516},
      {R"(HTTP.GetFileSize(web.."/file/12345"))", "12345", 0},
      {R"(HTTP.GetFileSize(web.."/nolength/10"))", "-1", 0},
      {R"(HTTP.GetFileSize(web.."/status/404"))", "-1", 2515},
      {R"(HTTP.TestConnection(web.."/file/1"))", "true", 0},
      {R"(HTTP.TestConnection(web.."/file/1", nil, tonumber(port)))", "true", 0},
      {R"(HTTP.TestConnection(web.."/status/404"))", "false", 0},
      {R"(HTTP.TestConnection("http://127.0.0.1:1/"))", "false", 0},
      {"type(HTTP.GetConnectionState().Connected)", "boolean", 0},
      {"HTTP.GetConnectionState().ConnectionOffline == not HTTP.GetConnectionState().Connected", "true", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_FALSE(lua.Eval("HTTP.Submit(web)").ok);
  EXPECT_FALSE(lua.Eval("HTTP.Submit(web, 'q=1')").ok);
  EXPECT_FALSE(lua.Eval("HTTP.Download(web, dir..'/x', 0, 5, 80, 'user')").ok);
}

TEST_F(NetLibraries, ProgressTimeoutsAndCancel) {
  m_tree.Write("keep.bin", "kept");
  // No length: total 0, seconds left -1 in the first report.
  auto r = Eval(R"(local first
    HTTP.Download(web.."/nolength/5000", dir.."/n.bin", 0, 5, nil, nil, nil,
      function(done, total, rate, left, text, status)
        if not first and status == "" then first = {done, total, left, text} end end)
    return Application.GetLastError(), first[1], first[2], first[3], first[4])");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "0.0");
  EXPECT_EQ(r[2], "0.0");
  EXPECT_EQ(r[3], "0");  // before the first read nothing is left to wait for, known total or not
  EXPECT_EQ(r[4], "00:00");
  // A server that keeps sending slowly for longer than the time-out is not cut off: it pauses
  // 0.1 s after each byte, so the whole 25 bytes cannot arrive before 2.4 s have passed.
  r = Eval(R"(HTTP.Download(web.."/trickle/2.5", dir.."/t.bin", 0, 1) return Application.GetLastError())");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(m_tree.Read("t.bin"), std::string(25, 'x'));
  // One that stops sending is, after the time-out given, and the destination stays. The server
  // stays silent for 15 s (less than the default time-out of 20 s) unless the client gives up
  // first, and would then end the reply short: only the time-out given answers 12002.
  r = Eval(R"(HTTP.Download(web.."/stall/15", dir.."/keep.bin", 0, 1) return Application.GetLastError(),
              HTTP.GetHTTPErrorInfo().Number)");
  EXPECT_EQ(r[0], "2506");
  EXPECT_EQ(r[1], "12002");
  EXPECT_EQ(m_tree.Read("keep.bin"), "kept");
  // A callback that says stop: 1027, nothing at the destination, no temporary file left.
  r = Eval(R"(HTTP.Download(web.."/file/50000000", dir.."/big.bin", 0, 5, nil, nil, nil, function() return false end)
              return Application.GetLastError())");
  EXPECT_EQ(r[0], "1027");
  EXPECT_FALSE(m_tree.Exists("big.bin"));
  r = Eval(R"(HTTP.Download(web.."/file/50000", dir.."/keep.bin", 0, 5, nil, nil, nil, function() error("boom") end)
              return Application.GetLastError())");
  EXPECT_EQ(r[0], "1028");
  EXPECT_EQ(m_tree.Read("keep.bin"), "kept");
  // The status window stops it too.
  r = Eval(R"(StatusDlg = StatusDlg or {}; local saved = StatusDlg.IsCancelled
              StatusDlg.IsCancelled = function() return true end
              HTTP.Download(web.."/file/50000", dir.."/keep.bin")
              StatusDlg.IsCancelled = saved
              return Application.GetLastError())");
  EXPECT_EQ(r[0], "1027");
  EXPECT_EQ(m_tree.Read("keep.bin"), "kept");
  for (const auto& name : m_tree.List()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  r = Eval(R"(local statuses = {}
              HTTP.GetFileSize(web.."/file/10", 0, 5, nil, nil, nil, function(s) statuses[#statuses + 1] = s end)
              return statuses[1], Application.GetLastError())");
  EXPECT_EQ(r[0], "Connecting to server.");
  EXPECT_EQ(r[1], "0");
}

// The data reports of a download: the first before the first read, one a second while data
// comes, the last when everything is there.
TEST_F(NetLibraries, DataReportsBeforeDuringAndAfterTheData) {
  const std::string collect = R"(
    local reports = {}
    local function report(done, total, rate, left, text, status)
      if status == "" then reports[#reports + 1] = {done, total, rate, left, text} end
    end
    local function download(path, file)
      reports = {}
      HTTP.Download(web .. path, dir .. file, 0, 5, nil, nil, nil, report)
      return Application.GetLastError()
    end
    local function show(r) return table.concat({r[1], r[2], r[3], r[4], "'" .. r[5] .. "'"}, " ") end)";
  struct Case {
    const char* name;
    const char* path;
    const char* first;  // done, total, rate, seconds left, text
    const char* middle;  // total, seconds left and text of the reports between
    const char* last;   // done, total, seconds left, text
  };
  const Case cases[] = {
      {"a length", "/trickle/2.5", "0.0 25.0 0.0 0 '00:00'", "25.0 known", "25.0 25.0 0 '00:00'"},
      {"no length", "/trickle/2.5/nolength", "0.0 0.0 0.0 0 '00:00'", "0.0 -1 ''", "0.0 0.0 0 '00:00'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Eval(collect + R"(
      local code = download(")" + c.path + R"(", "/t.bin")
      local middle, rates = {}, {}
      for i = 2, #reports - 1 do
        local m = reports[i]
        local left = m[2] > 0 and (m[4] >= 0 and m[5]:match("^%d%d:%d%d$") and "known" or "wrong") or (m[4] .. " '" .. m[5] .. "'")
        middle[#middle + 1] = m[2] .. " " .. left
        rates[#rates + 1] = m[3]
      end
      local last = reports[#reports]
      return code, #reports >= 3, show(reports[1]), table.concat(middle, "|"),
             (last[1] .. " " .. last[2] .. " " .. last[4] .. " '" .. last[5] .. "'"),
             rates[#rates] > 0 and last[3] == rates[#rates])");
    EXPECT_EQ(r[0], "0");
    ASSERT_EQ(r[1], "true") << "no report while the data came";
    EXPECT_EQ(r[2], c.first);
    // Every report between has the same form.
    for (std::size_t from = 0; from < r[3].size();) {
      const std::size_t bar = std::min(r[3].find('|', from), r[3].size());
      EXPECT_EQ(r[3].substr(from, bar - from), c.middle);
      from = bar + 1;
    }
    EXPECT_EQ(r[4], c.last);
    EXPECT_EQ(r[5], "true") << "the last report carries the last rate";
  }
  EXPECT_EQ(m_tree.Read("t.bin"), std::string(25, 'x'));
}

// The time-out applies to each receive: a server that sends its reply's head and a few bytes
// and then goes quiet ends the download before the server would go on, however many bytes
// came before; a quiet spell shorter than the time-out is waited out.
TEST_F(NetLibraries, ATimeOutAppliesToEachReceive) {
  m_tree.Write("keep.bin", "kept");
  auto r = Eval(R"(HTTP.Download(web.."/pause/64/6", dir.."/keep.bin", 0, 1)
                   return Application.GetLastError(), HTTP.GetHTTPErrorInfo().Number)");
  EXPECT_EQ(r[0], "2506");
  EXPECT_EQ(r[1], "12002");
  EXPECT_EQ(m_tree.Read("keep.bin"), "kept");
  r = Eval(R"(HTTP.Download(web.."/pause/64/1", dir.."/p.bin", 0, 5) return Application.GetLastError())");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(m_tree.Read("p.bin"), Pattern(114));
}

TEST_F(NetLibraries, SecureRequests) {
  if (!s_tls || s_tls->Port() == 0) GTEST_SKIP() << "no certificate tool";
  const ScriptCase cases[] = {
      // A self-signed certificate fails verification, whichever action sends the address.
      {R"(HTTP.DownloadSecure(tls.."/file/10", dir.."/s.bin"))", "nil", 2503},
      {"HTTP.GetHTTPErrorInfo().Number", "12045", 0},
      {R"(HTTP.Download(tls.."/file/10", dir.."/s.bin"))", "nil", 2503},
      {R"(HTTP.GetFileSizeSecure(tls.."/file/10"))", "-1", 2503},
      {R"(HTTP.SubmitSecure(tls.."/echo", {a = "1"}, 0))", "", 2503},
      // The script's switch accepts it for that request.
      {R"((function() _IgnoreInvalidCertificate = true
            HTTP.DownloadSecure(tls.."/file/10", dir.."/s.bin")
            _IgnoreInvalidCertificate = false end)())", "nil", 0},
      // A secure action never sends in clear: a plain address is upgraded.
      {R"((function() _IgnoreInvalidCertificate = true
            local v = HTTP.SubmitSecure(tlsPlain.."/echo", {a = "1"}, 0)
            _IgnoreInvalidCertificate = false return v end)())", "POST /echo\na=1", 0},
      // No redirect from a secure address to a plain one.
      {R"((function() _IgnoreInvalidCertificate = true
            HTTP.DownloadSecure(tls.."/to-plain", dir.."/p.bin")
            _IgnoreInvalidCertificate = false end)())", "nil", 2503},
      {"HTTP.GetHTTPErrorInfo().Number", "12040", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(m_tree.Read("s.bin"), Pattern(10));
  EXPECT_FALSE(m_tree.Exists("p.bin"));
  auto seen = Eval(R"(return HTTP.Submit(web.."/seen", {}, 1))");
  EXPECT_EQ(seen[0].find("/file/11 "), std::string::npos) << seen[0];
}

class FtpLibrary : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    m_tree.Write("served/pub/data.bin", Pattern(100000));
    m_server = std::make_unique<ServerProcess>(std::vector<std::string>{
        lvx::nettest::Python(), lvx::nettest::ServerScript("ftp_server.py"), m_tree / "served", "qzvwk@"});
    ASSERT_GT(m_server->Port(), 0) << "pyftpdlib missing?";
    lua.Engine().SetGlobalString("dir", m_tree.Root());
    lua.Engine().SetGlobalString("ftp", "ftp://" + m_server->Base());
    lua.Engine().SetGlobalString("port", std::to_string(m_server->Port()));
  }
  std::unique_ptr<ServerProcess> m_server;
  lvx::test::LuaTestEngine lua;
};

TEST_F(FtpLibrary, DownloadSizeAndErrors) {
  m_tree.Write("keep.bin", "kept");
  const ScriptCase cases[] = {
      // Anonymous with the default password.
      {R"(FTPWI.Download(ftp.."/pub/data.bin", dir.."\\got\\a.bin"))", "nil", 0},
      {"FTPWI.GetErrorInfo().Number", "0", 0},
      {R"(FTPWI.Download(ftp.."/pub/data.bin", dir.."/b.bin", "u", "pw", 0, 5, nil, false))", "nil", 0},
      {R"(FTPWI.Download("ftp://127.0.0.1/pub/data.bin", dir.."/c.bin", nil, nil, 1, 5, tonumber(port)))", "nil", 0},
      {R"(FTPWI.Download(ftp.."/pub/data.bin", dir.."/keep.bin", "anonymous", "wrong"))", "nil", 2501},
      {R"(FTPWI.Download(ftp.."/pub/none.bin", dir.."/keep.bin"))", "nil", 2509},
      {"FTPWI.GetErrorInfo().Number", "12003", 0},
      {R"(FTPWI.GetErrorInfo().Message ~= "")", "true", 0},
      // Reading never creates folders on the server, even for a user who may.
      {R"(FTPWI.Download(ftp.."/newdir/sub/f.txt", dir.."/keep.bin", "u", "pw"))", "nil", 2509},
      {R"(FTPWI.GetFileSize(ftp.."/newdir2/f.txt", "u", "pw"))", "-1.0", 0},
      {R"(FTPWI.GetFileSize(ftp.."/pub/data.bin"))", "100000.0", 0},
      {R"(FTPWI.GetFileSize(ftp.."/pub/none.bin"))", "-1.0", 0},
      {R"(FTPWI.Download(ftp.."/pub/data.bin", dir.."/stop.bin", nil, nil, 0, 5, nil, true, function() return false end))",
       "nil", 1027},
      {R"(FTPWI.Download("ftp://127.0.0.1:1/x", dir.."/keep.bin", nil, nil, 0, 2))", "nil", 2501},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(m_tree.Read("got/a.bin"), Pattern(100000));
  EXPECT_EQ(m_tree.Read("b.bin"), Pattern(100000));
  EXPECT_EQ(m_tree.Read("keep.bin"), "kept");
  EXPECT_FALSE(m_tree.Exists("stop.bin"));
  EXPECT_FALSE(m_tree.Exists("served/newdir"));
  EXPECT_FALSE(m_tree.Exists("served/newdir2"));
  EXPECT_FALSE(lua.Eval("FTPWI.Download(ftp)").ok);
  EXPECT_FALSE(lua.Eval("FTPWI.Download(ftp..'/pub/data.bin', dir..'/x', nil, nil, 0, 5, 21, 'yes')").ok);
}

TEST(NetForms, AddressesProxiesAndForms) {
  struct {
    const char* url;
    bool ok;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  } urls[] = {
      {"http://h/x", true, "http", "h", 0, "/x"},
      {"HTTPS://u:p@h:8443/a;b?c=d", true, "https", "h", 8443, "/a;b?c=d"},
      {"h.example/x", true, "", "h.example", 0, "/x"},
      {"ftp://[::1]:21", true, "ftp", "[::1]", 21, "/"},
      {"http://h:0/", false, "", "", 0, ""},
      {"http://h:99999/", false, "", "", 0, ""},
      {"http://:80/", false, "", "", 0, ""},
      {"http://h:8a/", false, "", "", 0, ""},
  };
  for (const auto& u : urls) {
    lvx::net::UrlParts p;
    ASSERT_EQ(lvx::net::CrackUrl(u.url, &p), u.ok) << u.url;
    if (!u.ok) continue;
    EXPECT_EQ(p.scheme, u.scheme) << u.url;
    EXPECT_EQ(p.host, u.host) << u.url;
    EXPECT_EQ(p.port, u.port) << u.url;
    EXPECT_EQ(p.path, u.path) << u.url;
  }
  lvx::net::Request r;
  r.url = "h/x;y";
  EXPECT_EQ(*lvx::net::EffectiveUrl(r), "http://h/x;y");
  r.secure = true;
  EXPECT_EQ(*lvx::net::EffectiveUrl(r), "https://h/x;y");
  r.url = "http://h:8080/x";
  EXPECT_EQ(*lvx::net::EffectiveUrl(r), "https://h:8080/x");  // never in clear
  r.port = 443;
  EXPECT_EQ(*lvx::net::EffectiveUrl(r), "https://h/x");
  EXPECT_EQ(lvx::net::SelectProxy("p:1", "https"), "p:1");
  EXPECT_EQ(lvx::net::SelectProxy("http=a:1;https=b:2", "https"), "b:2");
  EXPECT_EQ(lvx::net::SelectProxy("http=a:1 ftp=c:3", "https"), "");
  EXPECT_EQ(lvx::net::SelectProxy("", "http"), "");
  EXPECT_EQ(lvx::net::EncodeFormValues({{"a b", "1;;2"}, {"c", ""}}), "a%20b=1%3b%3b2&c=");
}

}  // namespace
