// Paths that lead to what is no regular file, through every action of every library on a shown
// page: a pipe nobody writes (an open for reading waits for a writer for ever), a device that
// never ends (the zero device: a read never meets an end), and regular files larger than what
// an action reads whole. An action that reads a file whole takes a regular file within its cap;
// a pipe, socket or device is refused at once with the action's own code; a copy, checksum or
// stream reads regular files of any size; nothing writes into or renames over a special file.
//
// The census below lists each action that opens, reads, writes, copies, loads or plays what a
// path names, with its answers. The argument round then calls every action of every library
// with those paths in each place (as the argument fuzzer does with numbers) and watches the
// folder: an action that opens or writes a file there and is not in the census fails the test,
// so a new path-taking action is noticed. A watchdog turns a call that does not come back into
// a failure naming it (a pipe's waiting reader or writer is let go, a runaway read ends the
// program), never into a test that hangs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "objects/base/ObjectKinds.h"
#include "platform/sys/registry_store.h"
#include "script/ScriptLibraries.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/image_fixtures.h"

namespace lvx::test {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// A file larger than every buffer of a streaming action and than the text files' cap: read
// through, never whole.
constexpr std::uint64_t kStreamed = 12 * kMiB;

// Turns a call that does not return into a failure that names it. A call still running after
// the grace time has its pipe's waiting reader or writer let go (the pipe opened from the other
// side and closed again: the reader meets the end, the writer a broken pipe) and is reported; a
// call that still runs after a second grace time (a read without end) ends the program with its
// name. The grace time only bounds a hang: every call here returns in a small part of it.
class Watchdog {
 public:
  static constexpr auto kGrace = std::chrono::seconds(60);

  Watchdog() : m_thread([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  // The call about to run, and the pipe it was given (empty: none).
  void Arm(const std::string& label, const std::string& pipe = std::string()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_label = label;
    m_pipe = pipe;
    ++m_generation;
    m_changed.notify_all();
  }
  void Disarm() { Arm(std::string()); }
  std::vector<std::string> Hung() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hung;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
      const std::uint64_t seen = m_generation;
      if (m_changed.wait_for(lock, kGrace, [&] { return m_stop || m_generation != seen; })) continue;
      if (m_label.empty()) continue;
      m_hung.push_back(m_label);
      ReleasePipes();
      if (m_changed.wait_for(lock, kGrace, [&] { return m_stop || m_generation != seen; })) continue;
      std::fprintf(stderr, "special_files_test: %s never returned\n", m_label.c_str());
      std::_Exit(1);
    }
  }
  void ReleasePipes() const {
    if (m_pipe.empty()) return;
    for (int flags : {O_WRONLY, O_RDONLY}) {
      const int fd = ::open(m_pipe.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
  }

  std::string m_pipe;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_label;
  std::uint64_t m_generation = 0;
  bool m_stop = false;
  std::vector<std::string> m_hung;
  std::thread m_thread;
};

// What an action answers: the value it returns (tostring) and the last error.
struct Answer {
  const char* fifo;
  const char* device;
  const char* large;  // nullptr: no large-file case for this call
};

// One call of the census. `call` is a Lua expression with P for the path under test; SRC is a
// small regular file, OUT a path in an empty folder, ZIP an archive holding SRC, HANDLE the main
// window, NAME an object name not yet used. A `destination` call writes to P (its device is the test's own device
// node).
struct PathCase {
  const char* action;
  const char* call;
  Answer answer;
  std::uint64_t largeBytes = kStreamed;
  bool destination = false;
};

const PathCase kCensus[] = {
    // File: copies and checksums stream regular files of any size and refuse special ones.
    {"File.Copy", "File.Copy(P, OUT)", {"nil 1023", "nil 1023", "nil 0"}},
    {"File.Copy", "File.Copy(SRC, P)", {"nil 1023", "nil 1023", "nil 0"}, kStreamed, true},
    {"File.Move", "File.Move(P, OUT)", {"nil 1023", "nil 1023", "nil 0"}},
    {"File.Move", "File.Move(SRC, P)", {"nil 1023", "nil 1023", "nil 0"}, kStreamed, true},
    {"File.Install", "File.Install(P, OUT)", {"false 1023", "false 1023", "true 0"}},
    {"File.Install", "File.Install(SRC, P, 2)", {"false 1023", "false 1023", "true 0"}, kStreamed, true},
    {"File.GetCRC", "File.GetCRC(P) == LARGE_CRC or File.GetCRC(P)", {"4294967295 1004", "4294967295 1004", "true 0"}},
    {"File.GetVersionInfo", "File.GetVersionInfo(P)", {"nil 1030", "nil 1030", "nil 1030"}},
    {"File.SetAttributes", "File.SetAttributes(P, {Compressed = false})", {"nil 1038", "nil 1038", nullptr}},
    // TextFile reads whole files of at most 10 MB.
    {"TextFile.ReadToString", "TextFile.ReadToString(P)", {" 1900", " 1900", " 1901"}, 10 * kMiB + 1},
    {"TextFile.ReadToTable", "TextFile.ReadToTable(P)", {"nil 1900", "nil 1900", "nil 1901"}, 10 * kMiB + 1},
    {"TextFile.WriteFromString",
     "TextFile.WriteFromString(P, 'x', true)",
     {"nil 1900", "nil 1900", "nil 1901"},
     10 * kMiB + 1,
     true},
    {"TextFile.WriteFromTable",
     "TextFile.WriteFromTable(P, {'x'})",
     {"nil 1900", "nil 1900", "nil 1901"},
     10 * kMiB + 1,
     true},
    // INIFile: a file that cannot be read answers as a missing one; nothing is written over it.
    {"INIFile.GetValue", "INIFile.GetValue(P, 'a', 'b')", {" 1000", " 1000", " 1000"}, 16 * kMiB + 1},
    {"INIFile.GetSectionNames", "INIFile.GetSectionNames(P)", {"nil 1000", "nil 1000", "nil 1000"}, 16 * kMiB + 1},
    {"INIFile.GetValueNames", "INIFile.GetValueNames(P, 'a')", {"nil 1000", "nil 1000", "nil 1000"}, 16 * kMiB + 1},
    {"INIFile.SetValue",
     "INIFile.SetValue(P, 'a', 'b', 'c')",
     {"nil 1502", "nil 1502", "nil 1502"},
     16 * kMiB + 1,
     true},
    {"INIFile.DeleteValue",
     "INIFile.DeleteValue(P, 'a', 'b')",
     {"nil 1501", "nil 1501", "nil 1501"},
     16 * kMiB + 1,
     true},
    {"INIFile.DeleteSection",
     "INIFile.DeleteSection(P, 'a')",
     {"nil 1500", "nil 1500", "nil 1500"},
     16 * kMiB + 1,
     true},
    // XML reads documents of at most 256 MiB.
    {"XML.Load", "XML.Load(P)", {"nil 37000", "nil 37000", "nil 37000"}, 256 * kMiB + 1},
    {"XML.Save", "XML.SetXML('<a/>') or XML.Save(P)", {"nil 37001", "nil 37001", "nil 0"}, kStreamed, true},
    // Crypto: digests and file codecs stream; a special source or destination is access denied;
    // the one text made of a whole file takes at most 256 MiB.
    {"Crypto.MD5DigestFromFile", "#Crypto.MD5DigestFromFile(P)", {"0 1004", "0 1004", "32 0"}},
    {"Crypto.Base64EncodeToFile", "Crypto.Base64EncodeToFile(P, OUT)", {"nil 1004", "nil 1004", "nil 0"}},
    {"Crypto.Base64EncodeToFile",
     "Crypto.Base64EncodeToFile(SRC, P)",
     {"nil 1004", "nil 1004", "nil 0"},
     kStreamed,
     true},
    {"Crypto.Base64EncodeToString", "#Crypto.Base64EncodeToString(P)", {"0 1004", "0 1004", "0 1012"}, 256 * kMiB + 1},
    {"Crypto.Base64DecodeFromFile", "Crypto.Base64DecodeFromFile(P, OUT)", {"nil 1004", "nil 1004", nullptr}},
    {"Crypto.Base64DecodeFromFile",
     "Crypto.Base64DecodeFromFile(SRC, P)",
     {"nil 1004", "nil 1004", nullptr},
     kStreamed,
     true},
    {"Crypto.Base64DecodeFromString",
     "Crypto.Base64DecodeFromString('QUJD', P)",
     {"nil 1004", "nil 1004", "nil 0"},
     kStreamed,
     true},
    {"Crypto.BlowfishEncrypt", "Crypto.BlowfishEncrypt(P, OUT, 'key')", {"nil 1004", "nil 1004", "nil 0"}},
    {"Crypto.BlowfishEncrypt",
     "Crypto.BlowfishEncrypt(SRC, P, 'key')",
     {"nil 1004", "nil 1004", "nil 0"},
     kStreamed,
     true},
    {"Crypto.BlowfishDecrypt", "Crypto.BlowfishDecrypt(P, OUT, 'key')", {"nil 1004", "nil 1004", "nil 34003"}},
    {"Crypto.BlowfishDecrypt",
     "Crypto.BlowfishDecrypt(SRC, P, 'key')",
     {"nil 1004", "nil 1004", nullptr},
     kStreamed,
     true},
    // Zip: an archive or a file to add must be a regular file; added files stream.
    {"Zip.Add", "Zip.Add(P, {SRC})", {"nil 2614", "nil 2614", nullptr}, kStreamed, true},
    {"Zip.Add", "Zip.Add(OUT, {P})", {"nil 2617", "nil 2617", "nil 0"}},
    {"Zip.GetContents", "Zip.GetContents(P)", {"nil 2629", "nil 2629", nullptr}},
    {"Zip.Extract", "Zip.Extract(P, {'*.*'}, OUT)", {"nil 2629", "nil 2629", nullptr}},
    {"Zip.Extract", "Zip.Extract(ZIP, {'*.*'}, P)", {"nil 2641", "nil 2641", nullptr}, kStreamed, true},
    // Scripts, plug-ins and libraries: Lua's loader and the dynamic loader never see them.
    {"Application.LoadScript", "Application.LoadScript(P)", {"nil 2901", "nil 2901", "nil 2901"}, 256 * kMiB + 1},
    {"Application.RunScriptFile", "Application.RunScriptFile(P)", {"nil 2901", "nil 2901", "nil 2901"}, 256 * kMiB + 1},
    {"Application.LoadActionPlugin", "Application.LoadActionPlugin(P)", {"nil 1100", "nil 1100", "nil 1100"}},
    {"DLL.CallFunction", "DLL.CallFunction(P, 'f')", {" 2400", " 2400", " 2400"}},
    {"System.RegisterActiveX", "System.RegisterActiveX(P)", {"nil 1802", "nil 1802", "nil 1802"}},
    {"System.UnregisterActiveX", "System.UnregisterActiveX(P)", {"nil 1802", "nil 1802", "nil 1802"}},
    {"System.RegisterFont",
     "System.RegisterFont(P, 'Font', false)",
     {"nil 1809", "nil 1809", "nil 1809"},
     256 * kMiB + 1},
    // Sound, pictures, masks and splashes.
    {"Audio.Load", "Audio.Load(1, P, false)", {"nil 1001", "nil 1001", "nil 1001"}},
    {"Image.Load", "Image.Load('Image', P)", {"nil 1108", "nil 1108", "nil 1108"}, 1024 * kMiB + 1},
    {"Image.GetFileInfo", "Image.GetFileInfo(P).Width", {"0 1108", "0 1108", "0 1108"}, 1024 * kMiB + 1},
    {"xButton.SetImage", "xButton.SetImage('xButton', P)", {"nil 0", "nil 0", "nil 0"}, 64 * kMiB + 1},
    {"Window.SetMask", "Window.SetMask(HANDLE, P)", {"nil 2006", "nil 2006", "nil 2006"}, 1024 * kMiB + 1},
    {"Dialog.SplashImage", "Dialog.SplashImage(P, 0)", {"nil 0", "nil 0", "nil 0"}, 1024 * kMiB + 1},
    {"Dialog.SplashFlash", "Dialog.SplashFlash(P)", {"nil 1110", "nil 1110", "nil 1110"}},
    {"Dialog.SplashVideo", "Dialog.SplashVideo(P)", {"nil 1110", "nil 1110", "nil 1110"}},
    {"Application.SetSysTrayIcon", "Application.SetSysTrayIcon(P)", {"false 2806", "false 2806", "false 2806"}},
    {"Debug.SendToFile", "Debug.SendToFile(P)", {"5 0", "5 0", "0 0"}, kStreamed, true},
    // Property tables that name files: each kind reads its file as the loading action does.
    {"Page.CreateObject", "Page.CreateObject(3, NAME, {ImageFile = P})", {"nil 0", "nil 0", "nil 0"}, 1024 * kMiB + 1},
    {"Image.SetProperties",
     "Image.SetProperties('Image', {ImageFile = P})",
     {"nil 0", "nil 0", "nil 0"},
     1024 * kMiB + 1},
    {"Image.SetOpacity",
     "Image.SetProperties('Image', {ImageFile = P}) or Image.SetOpacity('Image', 50)",
     {"50 0", "50 0", "50 0"},
     1024 * kMiB + 1},
    {"Button.SetProperties", "Button.SetProperties('Button', {ButtonFile = P})", {"nil 0", "nil 0", "nil 0"}},
    {"xButton.SetProperties",
     "xButton.SetProperties('xButton', {ImageFile = P})",
     {"nil 0", "nil 0", "nil 0"},
     64 * kMiB + 1},
    {"Paragraph.SetProperties",
     "Paragraph.SetProperties('Paragraph', {ScrollStyle = 1, SkinFile = P})",
     {"nil 0", "nil 0", "nil 0"},
     1024 * kMiB + 1},
    {"SlideShow.SetProperties",
     "SlideShow.SetProperties('SlideShow', {ImageFiles = {P}})",
     {"nil 0", "nil 0", "nil 0"},
     1024 * kMiB + 1},
    {"Video.SetProperties", "Video.SetProperties('Video', {VideoFile = P})", {"nil 1001", "nil 1001", "nil 1001"}},
    {"PDF.SetProperties", "PDF.SetProperties('PDF', {File = P})", {"nil 1115", "nil 1115", "nil 1115"}},
    // Object files: rich text (16 MiB), grid text, media (refused before any player sees them).
    {"RichText.LoadFromFile",
     "RichText.LoadFromFile('RichText', P)",
     {"nil 4302", "nil 4302", "nil 4302"},
     16 * kMiB + 1},
    {"RichText.SaveToFile", "RichText.SaveToFile('RichText', P)", {"nil 4303", "nil 4303", "nil 0"}, kStreamed, true},
    {"Grid.LoadFromFile", "Grid.LoadFromFile('Grid', P)", {"false 0", "false 0", nullptr}},
    {"Grid.SaveToFile", "Grid.SaveToFile('Grid', P)", {"false 0", "false 0", "true 0"}, kStreamed, true},
    {"Video.Load", "Video.Load('Video', P)", {"nil 1001", "nil 1001", "nil 1001"}},
    // A movie that does not load answers false with 7000 or 7001 (the movie objects' own codes).
    {"QuickTime.LoadFile",
     "QuickTime.LoadFile('QuickTime', P) == false and Application.GetLastError() // 10 == 700 and "
     "Application.ResetLastError() == nil and 'refused'",
     {"refused 0", "refused 0", "refused 0"}},
    {"PDF.LoadFile", "PDF.LoadFile('PDF', P)", {"nil 1115", "nil 1115", "nil 1115"}},
    // Transfers write their destination only when it can be made: before any connection.
    {"HTTP.Download", "HTTP.Download('http://127.0.0.1:9/x', P)", {"nil 2504", "nil 2504", nullptr}, kStreamed, true},
    {"HTTP.DownloadSecure",
     "HTTP.DownloadSecure('https://127.0.0.1:9/x', P)",
     {"nil 2504", "nil 2504", nullptr},
     kStreamed,
     true},
    {"FTPWI.Download", "FTPWI.Download('ftp://127.0.0.1:9/x', P)", {"nil 2504", "nil 2504", nullptr}, kStreamed, true},
};

// Each object library's object, named after its library.
const struct {
  int kind;
  const char* library;
  const char* table;
} kObjects[] = {
    {kKindButton, "Button", "{Text = 'Go', X = 10, Y = 10, Width = 80, Height = 30}"},
    {kKindLabel, "Label", "{Text = 'A label', X = 100, Y = 10}"},
    {kKindParagraph, "Paragraph", "{Text = 'Words', X = 200, Y = 10, Width = 120, Height = 60}"},
    {kKindImage, "Image", "{X = 330, Y = 10, Width = 40, Height = 40}"},
    {kKindHotspot, "Hotspot", "{X = 380, Y = 10, Width = 40, Height = 40}"},
    {kKindInput, "Input", "{Text = 'one', X = 10, Y = 80, Width = 100, Height = 50}"},
    {kKindListBox, "ListBox", "{X = 120, Y = 80, Width = 100, Height = 60}"},
    {kKindComboBox, "ComboBox", "{X = 230, Y = 80, Width = 100}"},
    {kKindProgress, "Progress", "{X = 340, Y = 80, Width = 100, Height = 20}"},
    {kKindTree, "Tree", "{X = 10, Y = 150, Width = 100, Height = 80}"},
    {kKindRadioButton, "RadioButton", "{Text = 'Radio', X = 120, Y = 150, Width = 100, Height = 20}"},
    {kKindRichText, "RichText", "{Text = 'first', X = 230, Y = 150, Width = 120, Height = 60}"},
    {kKindCheckBox, "CheckBox", "{Text = 'Check', X = 360, Y = 150, Width = 100, Height = 20}"},
    {kKindSlideShow, "SlideShow", "{X = 10, Y = 240, Width = 80, Height = 60}"},
    {kKindGrid, "Grid", "{Rows = 3, Columns = 3, X = 100, Y = 240, Width = 150, Height = 80}"},
    {kKindPDF, "PDF", "{X = 260, Y = 240, Width = 80, Height = 60}"},
    {kKindQuickTime, "QuickTime", "{X = 350, Y = 240, Width = 80, Height = 60}"},
    {kKindVideo, "Video", "{VideoFile = '', X = 440, Y = 240, Width = 80, Height = 60}"},
    {kKindXButton, "xButton", "{Text = 'x', X = 440, Y = 10, Width = 60, Height = 30}"},
};

// Actions the round does not call: they wait for the user or for time as asked (prompts,
// modal dialogs, sleeps, page changes), act on processes or windows named by number (the round's
// numbers would name the test's own), hand things to other programs (the shell, the system's
// services, other users, printers) or reach the network; and the web browser, whose engine
// runs in its own test program. The census calls those among them that take paths.
const char* const kNotCalled[] = {
    "Application.Exit",
    "Application.Sleep",
    "Application.ShowPopupMenu",
    "Dialog.*",
    "DialogEx.Show",
    "Page.Jump",
    "Page.Navigate",
    "Page.Print",
    "DialogEx.Print",
    "File.Open",
    "File.Print",
    "File.OpenURL",
    "File.OpenEmail",
    "File.ExploreFolder",
    "File.RunAs",
    "File.Run",
    "Shell.Execute",
    "Service.*",
    "HTTP.*",
    "FTPWI.*",
    "System.Reboot",
    "System.Shutdown",
    "System.LogOff",
    "System.LockWorkstation",
    "System.Restart",
    "System.TerminateProcess",
    "System.SetRestorePoint",
    "System.RemoveRestorePoint",
    "MSI.RunMsiexec",
    "Window.*",
    "Application.Minimize",
    "Web.*",
    "*.Print",
    "*.PrintWithDialog",
    "*.SetFullScreen",
    "Drive.Eject",
    "StatusDlg.Show",
};

// The round: each action of the libraries named, with each path in every place it could take
// one, beside a second path (Q) and inside tables (file lists, property tables). `touched()`
// tells whether the watched folder saw a file opened or written since it was last asked.
constexpr const char* kPathRound = R"lua(
local function skipped(lib, name)
  return NOT_CALLED[lib .. '.' .. name] or NOT_CALLED[lib .. '.*'] or NOT_CALLED['*.' .. name]
end

local function propertyTable(lib, object, p)
  local t = {}
  local get = _G[lib].GetProperties
  if get then
    local ok, props = pcall(get, object)
    if ok and type(props) == 'table' then for k in pairs(props) do t[k] = p end end
  end
  for _, k in ipairs(FILE_KEYS) do t[k] = p end
  t.ImageFiles = {p}
  return t
end

function pathRound(libraries, paths)
  for _, libName in ipairs(libraries) do
    local lib = _G[libName]
    local names = {}
    if type(lib) == 'table' then
      for name, f in pairs(lib) do
        if type(f) == 'function' and not skipped(libName, name) then names[#names + 1] = name end
      end
    end
    table.sort(names)
    for _, name in ipairs(names) do
      local f = lib[name]
      local action = libName .. '.' .. name
      for _, p in ipairs(paths) do
        local shapes
        local object = OBJECTS[libName]
        if object then
          shapes = {{object, p}, {object, p, Q}, {object, 1, p}, {object, propertyTable(libName, object, p)}}
        else
          shapes = {{p}, {p, Q}, {Q, p}, {p, Q, Q, Q}, {Q, Q, p}, {1, p}, {p, {p}, Q}, {Q, {p}, Q}}
          if name == 'CreateObject' then
            for _, kind in ipairs(KINDS) do shapes[#shapes + 1] = {kind, 'Made', propertyTable(KIND_LIBRARY[kind], KIND_LIBRARY[kind], p)} end
          end
        end
        for _, args in ipairs(shapes) do
          restoreFiles()
          touched()
          watchCall(action)
          pcall(f, table.unpack(args))
          watchCall(nil)
          roundCalls = roundCalls + 1
          if touched() then TOUCHED[action] = true end
          if name == 'CreateObject' then pcall(Page.DeleteObject, 'Made') end
        end
      end
    end
  end
end
)lua";

class SpecialFiles : public RuntimeWindowsTest {
 public:
  void SetUp() override {
    RuntimeWindowsTest::SetUp();
    m_oldPipe = std::signal(SIGPIPE, SIG_IGN);
    lvx::sys::SetDefaultRegistryPath(m_dir / "registry.sqlite");
    SaveEnv("XDG_DATA_HOME", m_dir.Make("home/data"));
    SaveEnv("XDG_CONFIG_HOME", m_dir.Make("home/config"));
    m_dir.Make("watched/doc.txt");
    m_watched = m_dir / "watched";
    m_pipe = m_watched + "/pipe";
    m_doc = m_watched + "/doc.txt";
    m_node = m_watched + "/zero";
    // The device the round and the destinations use is a node of the test's own for the zero
    // device, so that no fault could ever write over, rename over or remove the system's.
    m_ownDevice = ::mknod(m_node.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;
    m_watchdog = std::make_unique<Watchdog>();

    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 600, 400);
    project->m_pages.push_back(MakePage("Page1"));
    Open(std::move(project));
    Start();
    for (const auto& o : kObjects) {
      ASSERT_EQ(doc->RunScript(std::string("Page.CreateObject(") + std::to_string(o.kind) + ", '" + o.library + "', " +
                                   o.table + ") code = Application.GetLastError()",
                               "Test"),
                0);
      ASSERT_EQ(Global("code"), "0") << o.library;
    }
    PaintAndPump();
    Restore();
    const std::string src = m_dir.Write("src.txt", "small source\r\n");
    SetString("SRC_MASTER", src);
    SetString("Q", m_dir.Make("out/q.txt"));
    ASSERT_EQ(
        doc->RunScript("Zip.Add(SRC_MASTER .. '.zip', {SRC_MASTER}) zipCode = Application.GetLastError()", "Test"), 0);
    ASSERT_EQ(Global("zipCode"), "0");
    SetString("ZIP", src + ".zip");
  }
  void TearDown() override {
    m_watchdog.reset();
    RuntimeWindowsTest::TearDown();
    for (auto& [name, value] : m_env) {
      if (value.has_value()) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    lvx::sys::SetDefaultRegistryPath("");
    std::signal(SIGPIPE, m_oldPipe);
  }

 public:  // the round's Lua functions reach them through the fixture
  void SaveEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    m_env.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void SetString(const char* name, const std::string& value) {
    lua_State* L = doc->GetLuaState();
    lua_pushlstring(L, value.data(), value.size());
    lua_setglobal(L, name);
  }
  void PaintAndPump() {
    frame->GetView()->RedrawNow();
    for (int i = 0; i < 3; ++i) ui::Application::Get()->PumpMessages();
  }
  // The pipe, the regular file and the device node as the round expects them.
  void Restore() {
    struct stat st {};
    if (::lstat(m_pipe.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
      std::filesystem::remove_all(m_pipe);
      ::mkfifo(m_pipe.c_str(), 0600);
    }
    if (::lstat(m_doc.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 10) {
      std::filesystem::remove_all(m_doc);
      m_dir.Write("watched/doc.txt", "[a]\r\nb=c\r\n");
    }
    if (m_ownDevice && (::lstat(m_node.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))) {
      std::filesystem::remove_all(m_node);
      ::mknod(m_node.c_str(), S_IFCHR | 0600, ::makedev(1, 5));
    }
  }
  // tostring of the expression's value and the last error, the call watched.
  std::string Eval(const std::string& expression, const std::string& label, const std::string& pipe) {
    m_watchdog->Arm(label, pipe);
    const int status = doc->RunScript(
        "Application.ResetLastError() __v = tostring((" + expression + ")) .. ' ' .. Application.GetLastError()",
        "Test");
    m_watchdog->Disarm();
    return status == 0 ? Global("__v") : "error";
  }
  // A fresh sparse regular file of `bytes` bytes.
  std::string LargeFile(std::uint64_t bytes) {
    const std::string path = m_dir.Make("large/" + std::to_string(++m_made));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fclose(f);
    std::filesystem::resize_file(path, bytes);
    return path;
  }

  std::string m_watched, m_pipe, m_doc, m_node;
  bool m_ownDevice = false;
  std::unique_ptr<Watchdog> m_watchdog;
  int m_made = 0;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_env;
  void (*m_oldPipe)(int) = SIG_DFL;
};

// The CRC-32 of zip files over `bytes` zero bytes, bit by bit from the polynomial.
std::uint32_t CrcOfZeros(std::uint64_t bytes) {
  std::uint32_t table[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint64_t i = 0; i < bytes; ++i) crc = table[crc & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

TEST_F(SpecialFiles, EveryPathTakingActionRefusesPipesAndDevicesAndKeepsToItsCap) {
  lua_State* L = doc->GetLuaState();
  lua_pushinteger(L, CrcOfZeros(kStreamed));
  lua_setglobal(L, "LARGE_CRC");
  ASSERT_EQ(doc->RunScript("HANDLE = Application.GetWndHandle()", "Test"), 0);
  int cell = 0;
  for (const PathCase& c : kCensus) {
    SCOPED_TRACE(c.call);
    struct Column {
      const char* name;
      const char* expected;
    };
    for (const Column& column :
         {Column{"pipe", c.answer.fifo}, Column{"device", c.answer.device}, Column{"large file", c.answer.large}}) {
      if (column.expected == nullptr) continue;
      const std::string what = column.name;
      std::string path;
      if (what == "pipe") {
        path = m_dir.Make("pipes/" + std::to_string(++cell));
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      } else if (what == "device") {
        if (c.destination && !m_ownDevice) continue;  // never aim a write at the system's device
        path = m_ownDevice ? m_node : "/dev/zero";
      } else {
        path = LargeFile(c.largeBytes);
      }
      Restore();
      SetString("P", path);
      SetString("SRC", m_dir.Write("src/" + std::to_string(++cell), "small source\r\n"));
      SetString("OUT", m_dir.Make("outputs/" + std::to_string(++cell) + "/out"));
      SetString("NAME", "Made" + std::to_string(cell));
      const std::string got = Eval(c.call, std::string(c.call) + " on a " + what, what == "pipe" ? path : "");
      EXPECT_EQ(got, column.expected) << c.call << " on a " << what;
      PaintAndPump();
      struct stat st {};
      if (what == "pipe") EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << c.call;
      if (what == "device" && m_ownDevice)
        EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << c.call;
    }
  }
  EXPECT_EQ(m_watchdog->Hung(), std::vector<std::string>{});
}

TEST_F(SpecialFiles, TheArgumentRoundFindsNoHangAndNoPathTakingActionOutsideTheCensus) {
  lua_State* L = doc->GetLuaState();
  static SpecialFiles* self = nullptr;
  self = this;
  lua_register(L, "restoreFiles", [](lua_State*) -> int {
    self->Restore();
    return 0;
  });
  lua_register(L, "watchCall", [](lua_State* S) -> int {
    if (lua_isstring(S, 1)) self->m_watchdog->Arm(lua_tostring(S, 1), self->m_pipe);
    else self->m_watchdog->Disarm();
    return 0;
  });
  const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify, 0);
  ASSERT_GE(::inotify_add_watch(inotify, m_watched.c_str(), IN_OPEN | IN_CREATE | IN_MODIFY | IN_MOVED_TO), 0);
  static int watchFd = -1;
  watchFd = inotify;
  lua_register(L, "touched", [](lua_State* S) -> int {
    bool any = false;
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    while ((n = ::read(watchFd, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (!(e->mask & IN_ISDIR)) any = true;
        p += sizeof(inotify_event) + e->len;
      }
    }
    lua_pushboolean(S, any);
    return 1;
  });

  std::string setup =
      "NOT_CALLED = {} TOUCHED = {} roundCalls = 0 OBJECTS = {} KINDS = {} KIND_LIBRARY = {} "
      "FILE_KEYS = {'ImageFile', 'File', 'VideoFile', 'MovieFile', 'ButtonFile', 'SkinFile', "
      "'Filename', 'IconFile', 'ImageList', 'Image'} ";
  for (const char* name : kNotCalled) setup += std::string("NOT_CALLED['") + name + "'] = true ";
  for (const auto& o : kObjects) {
    setup += std::string("OBJECTS['") + o.library + "'] = '" + o.library + "' ";
    setup += "KINDS[#KINDS + 1] = " + std::to_string(o.kind) + " KIND_LIBRARY[" + std::to_string(o.kind) + "] = '" +
             o.library + "' ";
  }
  setup += "LIBRARIES = {";
  for (const auto& library : kScriptLibraries) setup += std::string("'") + library.name + "', ";
  setup += "}";
  ASSERT_EQ(doc->RunScript(setup, "Test"), 0);
  ASSERT_EQ(doc->RunScript(kPathRound, "Test"), 0);
  SetString("P_DOC", m_doc);
  SetString("P_PIPE", m_pipe);
  SetString("P_DEVICE", m_ownDevice ? m_node : std::string("/dev/zero"));
  const std::string folder = std::filesystem::current_path().string();
  ASSERT_EQ(doc->RunScript("pathRound(LIBRARIES, {P_DOC, P_PIPE, P_DEVICE})", "Test"), 0);
  std::filesystem::current_path(folder);  // "Folder.SetCurrent" was among the calls
  ::close(inotify);
  PaintAndPump();

  EXPECT_EQ(m_watchdog->Hung(), std::vector<std::string>{});
  std::set<std::string> census;
  for (const PathCase& c : kCensus) census.insert(c.action);
  lua_getglobal(L, "TOUCHED");
  std::set<std::string> outside;
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    const std::string action = lua_tostring(L, -2);
    if (!census.count(action)) outside.insert(action);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  EXPECT_EQ(outside, std::set<std::string>{}) << "actions that open files but are not in the census";
  EXPECT_GT(std::stoi(Global("roundCalls")), 10000);
  self = nullptr;
}

}  // namespace
}  // namespace lvx::test
