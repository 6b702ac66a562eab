// The prompt actions of "Dialog" run by the runtime: what each asks the prompt service (texts,
// defaults, icon styles, modes, folders), what it returns for an answer, a cancel or an empty
// choice, its argument errors, and the default service's answers without a display. The page
// search jumps to the chosen page, whatever characters its name holds. "DialogEx.CreateObject"
// on an open dialog.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/PageDialogWndStack.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/shell/prompt_dialogs.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/script/frame_run.h"
#include "tests/script/script_cases.h"
#include "tests/support/PlainTestObject.h"
#include "script/objects/ObjectKinds.h"

namespace {

using lvx::test::ScriptCase;

// Answers every prompt with what the test set and keeps the last request of each kind.
class ScriptedPrompts : public ui::PromptService {
 public:
  // Message boxes are answered without counting or recording, so a zero in calls says nothing
  // about them.
  int MessageBox(const ui::PromptRequest&) override { return IDOK; }
  ui::InputBoxAnswer InputBox(const ui::InputBoxRequest& r) override {
    ++calls;
    input = r;
    return inputAnswer;
  }
  ui::ComboBoxAnswer ComboBox(const ui::ComboBoxRequest& r) override {
    ++calls;
    combo = r;
    return comboAnswer;
  }
  ui::FileAnswer BrowseFile(const ui::FileRequest& r) override {
    ++calls;
    file = r;
    return fileAnswer;
  }
  ui::FolderAnswer BrowseFolder(const ui::FolderRequest& r) override {
    ++calls;
    folder = r;
    return folderAnswer;
  }
  // The search itself is the real ui::SearchPages, run on the pages in the request with the text
  // and check states the test set. What the user would see goes to listed, while the answer
  // carries the page name at the same index, so the listed text and the jump target can differ.
  ui::PageSearchAnswer PageSearch(const ui::PageSearchRequest& r) override {
    ++calls;
    search = r;
    // Searches as the dialog would for the text the test typed, and picks one result.
    const ui::PageSearchResults results = ui::SearchPages(r, searchText, searchPartial, searchCase);
    listed = results.entries;
    // The default pick of -1 and an index past the results both give a default-constructed answer,
    // which chooses no page. A test may therefore set pick to 0 for a search that finds nothing.
    if (pick < 0 || static_cast<std::size_t>(pick) >= results.names.size()) return {};
    return {results.names[static_cast<std::size_t>(pick)]};
  }
  void TimedMessage(const ui::TimedMessageRequest& r) override {
    ++calls;
    timed = r;
  }

  // Shared by all recording prompts and never reset. It starts at zero for each test because the
  // fixture builds a new service each time.
  int calls = 0;
  ui::InputBoxRequest input;
  ui::InputBoxAnswer inputAnswer;
  ui::ComboBoxRequest combo;
  ui::ComboBoxAnswer comboAnswer;
  ui::FileRequest file;
  ui::FileAnswer fileAnswer;
  ui::FolderRequest folder;
  ui::FolderAnswer folderAnswer;
  ui::PageSearchRequest search;
  std::string searchText;
  bool searchPartial = false;
  bool searchCase = false;
  int pick = -1;
  std::vector<std::string> listed;
  ui::TimedMessageRequest timed;
};

// Installs a scripted service for one test; the previous one comes back at its end.
class DialogPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    auto owned = std::make_unique<ScriptedPrompts>();
    // The raw pointer has to be taken before the move, since ownership passes to SetPromptService
    // on the next line. It lets a test set answers and read requests while the service is
    // installed.
    prompts = owned.get();
    m_previous = ui::SetPromptService(std::move(owned));
  }
  // Putting the previous service back hands the scripted one out as a discarded result, which
  // destroys it. From then on prompts must not be used.
  void TearDown() override { ui::SetPromptService(std::move(m_previous)); }
  ScriptedPrompts* prompts = nullptr;

 private:
  std::unique_ptr<ui::PromptService> m_previous;
};

// The comma goes in only once there is text before it. Items b, 3 and two empty ones give "b,3,,",
// so trailing empty items stay visible, while an empty list and a single empty item both give "".
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

// Lua helpers that turn the table results into text.
const char* kResultHelpers =
    "function masked(...) local t = Dialog.MaskedInput(...) "
    "  return t and (t.Displayed .. '|' .. t.Data) or t end "
    "function files(...) local t = Dialog.FileBrowse(...) "
    "  return t and (#t .. ':' .. table.concat(t, ';')) or t end";

// The icon column also checks how styles are reduced: 16, 32, 48 and 64 pass unchanged, other
// values from 1 to 63 become 64 (20 and 5 here), and values above 64 or below 0 become 0 (100 and
// -1). A password box without a style asks for 32, the other two kinds for 0.
TEST_F(DialogPrompts, InputBoxesAskWithTheirModeTextsAndIconsAndAnswerTheTextOrTheCancelMarker) {
  lvx::test::LuaTestEngine lua;
  // The helpers become global functions of this engine, so one evaluation serves all the cases
  // below.
  ASSERT_TRUE(lua.Eval(kResultHelpers).ok);
  struct Case {
    const char* call;
    ui::InputBoxAnswer answer;
    const char* result;
    const char* caption;
    ui::InputMode mode;
    const char* defaultText;
    int icon;
    const char* mask;
    const char* promptChar;
  };
  using M = ui::InputMode;
  const ui::InputBoxAnswer cancelled{};
  const Case cases[] = {
      {"Dialog.Input('Name', 'Who?')", {true, "Ann", "", ""}, "Ann", "Name", M::kPlain, "", 0, "", " "},
      {"Dialog.Input('Name', 'Who?', 'Bob', 20)", {true, "Bob", "", ""}, "Bob", "Name", M::kPlain, "Bob", 64, "", " "},
      {"Dialog.Input('Name', 'Who?', 'Bob', 100)", cancelled, "CANCEL", "Name", M::kPlain, "Bob", 0, "", " "},
      {"Dialog.Input(1, 'Who?', '', 48)", {true, "", "", ""}, "", "1", M::kPlain, "", 48, "", " "},
      {"Dialog.PasswordInput('Key', 'Secret?')", {true, "s3 cr", "", ""}, "s3 cr", "Key", M::kPassword, "", 32, "", " "},
      {"Dialog.PasswordInput('Key', 'Secret?', 16)", cancelled, "CANCEL", "Key", M::kPassword, "", 16, "", " "},
      {"Dialog.PasswordInput('Key', 'Secret?', -1)", cancelled, "CANCEL", "Key", M::kPassword, "", 0, "", " "},
      {"masked('Tel', 'Number?', '(###) ###')",
       {true, "(555) 123", "(555) 123", "555123"}, "(555) 123|555123", "Tel", M::kMasked, "", 0, "(###) ###", " "},
      {"masked('Tel', 'Number?', '##-##', '12', 64, '_x')",
       {true, "12-__", "12-__", "12__"}, "12-__|12__", "Tel", M::kMasked, "12", 64, "##-##", "_x"},
      // A cancelled masked input answers nil, not the marker.
      {"masked('Tel', 'Number?', '##', '', 5)", cancelled, "nil", "Tel", M::kMasked, "", 64, "##", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    prompts->inputAnswer = c.answer;
    // The counter runs on through the loop, so only the difference shows that this call asked
    // exactly once. The assertion below stops the test if it did not, because the request fields
    // would still be those of the case before.
    const int before = prompts->calls;
    const ScriptCase run[] = {{c.call, c.result, 0}};
    lvx::test::RunScriptCases(lua, run);
    ASSERT_EQ(prompts->calls, before + 1);
    const ui::InputBoxRequest& r = prompts->input;
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.defaultText, c.defaultText);
    EXPECT_EQ(r.iconStyle, c.icon);
    EXPECT_EQ(r.mask, c.mask);
    EXPECT_EQ(r.promptChar, c.promptChar);
    // Holds for masked boxes too: the script gets both forms from the answer's own fields, such as
    // "(555) 123" for Displayed and "555123" for Data, without asking for the data as the result.
    EXPECT_FALSE(r.dataAsResult);
    EXPECT_EQ(r.owner, nullptr);  // the input box has no parent window
  }
  // Only the last case's request is left here, the masked "##" one, so this is the single check of
  // the prompt text.
  EXPECT_EQ(prompts->input.prompt, "Number?");
}

// Sorting is only passed on as a flag. The second case asks for a sorted box, yet its items still
// reach the service as "b,3,," in table order. Icon styles follow the same reduction as in the
// input boxes, with 32 when none is given: 63 becomes 64 and 200 becomes 0.
TEST_F(DialogPrompts, ComboBoxTakesItsItemsInTableOrderAsText) {
  lvx::test::LuaTestEngine lua;
  struct Case {
    const char* call;
    ui::ComboBoxAnswer answer;
    const char* result;
    const char* items;
    const char* selection;
    bool sorted, editable;
    int icon;
  };
  const Case cases[] = {
      {"Dialog.ComboBox('Pick', 'Which?', {'pear', 'apple'}, 'ap')", {true, "apple"}, "apple", "pear,apple", "ap",
       false, false, 32},
      // Numbers become their text, other values empty items; nil flags take the defaults.
      {"Dialog.ComboBox('Pick', 'Which?', {'b', 3, true, {}}, '', true, true, 0)", {true, "typed"}, "typed",
       "b,3,,", "", true, true, 0},
      {"Dialog.ComboBox('Pick', 'Which?', {}, 'x', nil, nil, 63)", {false, ""}, "CANCEL", "", "x", false, false, 64},
      // An empty box still opens; OK answers the empty text.
      {"Dialog.ComboBox('Pick', 'Which?', {}, '', false, false, 200)", {true, ""}, "", "", "", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    prompts->comboAnswer = c.answer;
    const ScriptCase run[] = {{c.call, c.result, 0}};
    lvx::test::RunScriptCases(lua, run);
    EXPECT_EQ(prompts->combo.title, "Pick");
    EXPECT_EQ(prompts->combo.prompt, "Which?");
    EXPECT_EQ(Join(prompts->combo.items), c.items);
    EXPECT_EQ(prompts->combo.defaultSelection, c.selection);
    EXPECT_EQ(prompts->combo.sorted, c.sorted);
    EXPECT_EQ(prompts->combo.editable, c.editable);
    EXPECT_EQ(prompts->combo.iconStyle, c.icon);
  }
}

// The files helper puts the number of paths before the joined paths, so "2:/a/1;/a/2" proves a
// table of two entries and "1:CANCEL" a table of one. Folder results are plain strings and need no
// helper.
TEST_F(DialogPrompts, FileAndFolderChoosersAnswerPathsOrTheCancelMarker) {
  lvx::test::LuaTestEngine lua;
  ASSERT_TRUE(lua.Eval(kResultHelpers).ok);
  lvx::test::TempDir dir;
  const std::string folder = dir.Path();
  // Passing the path as a Lua global keeps it out of the script text, where its characters would
  // need escaping.
  lua.Engine().SetGlobalString("dir", folder);
  struct FileCase {
    const char* call;
    ui::FileAnswer answer;
    const char* result;
    bool open;
    const char* title;
    const char* filters;
    const char* name;
    const char* extension;
    bool multiple;
  };
  // The filter expected when the call leaves that argument out.
  const char* all = "All Files (*.*)|*.*|";
  const FileCase fileCases[] = {
      {"files(true, 'Open', dir)", {true, {"/a/1.txt"}}, "1:/a/1.txt", true, "Open", all, "", "", false},
      {"files(false, 'Save', dir, 'Text|*.txt|', 'a.txt', 'txt', false, true)", {true, {"/a/a.txt"}}, "1:/a/a.txt",
       false, "Save", "Text|*.txt|", "a.txt", "txt", false},
      {"files(true, 'Many', dir, '*|*|', '', '', true)", {true, {"/a/1", "/a/2"}}, "2:/a/1;/a/2", true, "Many",
       "*|*|", "", "", true},
      // Cancelled: a table holding the marker, not the marker itself.
      {"files(true, 'Open', dir)", {false, {}}, "1:CANCEL", true, "Open", all, "", "", false},
      // OK without a path: nil.
      {"files(true, 'Open', dir)", {true, {}}, "nil", true, "Open", all, "", "", false},
  };
  for (const FileCase& c : fileCases) {
    SCOPED_TRACE(c.call);
    prompts->fileAnswer = c.answer;
    const ScriptCase run[] = {{c.call, c.result, 0}};
    lvx::test::RunScriptCases(lua, run);
    const ui::FileRequest& r = prompts->file;
    EXPECT_EQ(r.open, c.open);
    EXPECT_EQ(r.title, c.title);
    // A file chooser gets the folder exactly as the script gave it, unlike the folder chooser
    // below, which gets it with a closing slash.
    EXPECT_EQ(r.initialFolder, folder);
    EXPECT_EQ(r.filters, c.filters);
    EXPECT_EQ(r.defaultName, c.name);
    EXPECT_EQ(r.defaultExtension, c.extension);
    EXPECT_EQ(r.multiple, c.multiple);
  }

  struct FolderCase {
    const char* call;
    ui::FolderAnswer answer;
    const char* result;
  };
  // Only IDOK yields the path; IDCANCEL and -1 both end as the marker. In the second case, once
  // C++ and Lua have each undone their escapes, the folder is followed by two slashes and one
  // backslash.
  const FolderCase folderCases[] = {
      {"Dialog.FolderBrowse('Where?', dir)", {IDOK, "/chosen/place"}, "/chosen/place"},
      // Trailing separators of either kind become one.
      {"Dialog.FolderBrowse('Where?', dir .. '//\\\\')", {IDOK, "/x"}, "/x"},
      {"Dialog.FolderBrowse('Where?', dir)", {IDCANCEL, ""}, "CANCEL"},
      // A choice without a path on disk.
      {"Dialog.FolderBrowse('Where?', dir)", {-1, ""}, "CANCEL"},
  };
  for (const FolderCase& c : folderCases) {
    SCOPED_TRACE(c.call);
    prompts->folderAnswer = c.answer;
    const ScriptCase run[] = {{c.call, c.result, 0}};
    lvx::test::RunScriptCases(lua, run);
    EXPECT_EQ(prompts->folder.prompt, "Where?");
    // One slash is expected whether the script gave none, as in the first case, or three
    // separators, as in the second.
    EXPECT_EQ(prompts->folder.initialFolder, folder + "/");
    EXPECT_EQ(prompts->folder.flags, 0x51u);
  }
}

// The number is turned into an int within range before the service sees it: 0.5 becomes 1, -3
// becomes 0, 1e300 is held at INT_MAX, and text that is no number becomes 0 instead of raising an
// error. The scripted service returns at once, so no case really waits.
TEST_F(DialogPrompts, TimedMessageWaitsItsWholeMilliseconds) {
  lvx::test::LuaTestEngine lua;
  struct Case {
    const char* call;
    const char* message;
    int milliseconds;
    int icon;
  };
  const Case cases[] = {
      {"Dialog.TimedMessage('Wait', 'one\\r\\ntwo', 1500)", "one\r\ntwo", 1500, 0},
      {"Dialog.TimedMessage('Wait', 'x', 0.5, 20)", "x", 1, 64},
      {"Dialog.TimedMessage('Wait', 'x', -3, 48)", "x", 0, 48},
      {"Dialog.TimedMessage('Wait', 'x', 'soon')", "x", 0, 0},
      {"Dialog.TimedMessage('Wait', 'x', 1e300, 65)", "x", INT_MAX, 0},
      // Not finite: as no number, never a wait without end.
      {"Dialog.TimedMessage('Wait', 'x', math.huge)", "x", 0, 0},
      {"Dialog.TimedMessage('Wait', 'x', -math.huge)", "x", 0, 0},
      {"Dialog.TimedMessage('Wait', 'x', 0/0)", "x", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const ScriptCase run[] = {{c.call, "nil", 0}};
    lvx::test::RunScriptCases(lua, run);
    EXPECT_EQ(prompts->timed.caption, "Wait");
    EXPECT_EQ(prompts->timed.message, c.message);
    EXPECT_EQ(prompts->timed.milliseconds, c.milliseconds);
    EXPECT_EQ(prompts->timed.iconStyle, c.icon);
  }
}

// An explicit nil is not the same as a missing argument everywhere: the default text of
// Dialog.Input refuses it, while the flags of Dialog.ComboBox accept it in the test above.
TEST_F(DialogPrompts, WrongArgumentsAreScriptErrorsAndShowNothing) {
  lvx::test::LuaTestEngine lua;
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"Dialog.Input('T')", "2 arguments required."},
      {"Dialog.Input('T', {})", "Argument 2 must be of type string."},
      {"Dialog.Input('T', 'P', nil)", "Argument 3 must be of type string."},
      {"Dialog.PasswordInput('T')", "2 arguments required."},
      {"Dialog.MaskedInput('T', 'P')", "3 arguments required."},
      {"Dialog.ComboBox('T', 'P', {})", "4 arguments required."},
      {"Dialog.ComboBox('T', 'P', 'x', '')", "Argument 3 must be of type table."},
      {"Dialog.ComboBox('T', 'P', {}, '', 1)", "Argument 5 must be of type boolean."},
      {"Dialog.FileBrowse(true, 'T')", "3 arguments required."},
      {"Dialog.FileBrowse(1, 'T', '/')", "Argument 1 must be of type boolean."},
      {"Dialog.FileBrowse(true, 'T', '/', '*|*|', '', '', 'yes')", "Argument 7 must be of type boolean."},
      {"Dialog.FileBrowse(true, 'T', '/', '*|*|', '', '', false, 0)", "Argument 8 must be of type boolean."},
      {"Dialog.FolderBrowse('T')", "2 arguments required."},
      {"Dialog.PageSearch('x')", "Argument 1 must be of type table."},
      {"Dialog.TimedMessage('T', 'x')", "3 arguments required."},
  };
  for (const Case& c : cases) EXPECT_TRUE(lvx::test::Raises(lua, c.call, c.error));
  // One check after the loop is enough, as the counter only grows: a single prompt from any case
  // would leave it above zero.
  EXPECT_EQ(prompts->calls, 0);
}

// Without a display the default service answers each prompt as its default button would.
TEST(DialogPromptsUnattended, AnswerAsTheDefaultButtons) {
  ui::Application::Ensure();
  // A null service makes the default one answer. The one installed before is kept here and has to
  // go back at the end, because this test does not use the fixture that would restore it.
  auto previous = ui::SetPromptService(nullptr);
  lvx::test::LuaTestEngine lua;
  ASSERT_TRUE(lua.Eval(kResultHelpers).ok);
  lvx::test::TempDir dir;
  lua.Engine().SetGlobalString("dir", dir.Path());
  // The default name "notes" has no extension, so the answer is expected to gain "txt". Both this
  // and the folder below are named variables so that the pointers from c_str() stay valid while
  // the cases run.
  const std::string saved = "1:" + dir.Path() + "/notes.txt";
  const std::string chosenFolder = dir.Path();
  // Keeps whatever is written to stderr meanwhile out of the test output. The text is fetched and
  // dropped after the run, which also ends the capture; gtest allows only one at a time.
  testing::internal::CaptureStderr();
  const ScriptCase cases[] = {
      {"Dialog.Input('T', 'P', 'def')", "def", 0},
      {"Dialog.PasswordInput('T', 'P')", "", 0},
      // The default text goes through the mask: literals shown, input places only in the data.
      {"masked('T', 'P', '(###) ###', '555123')", "(555) 123|555123", 0},
      {"masked('T', 'P', '##-##', '1', 0, '_')", "1_-__|1___", 0},
      {"masked('T', 'P', '##', 'ab')", "  |  ", 0},
      {"Dialog.ComboBox('T', 'P', {'b', 'Apple', 'a'}, 'A', true)", "a", 0},
      {"files(false, 'Save', dir, 'Text|*.txt|', 'notes', 'txt')", saved.c_str(), 0},
      {"files(true, 'Open', dir)", "1:CANCEL", 0},
      {"Dialog.FolderBrowse('Where?', dir .. '/')", chosenFolder.c_str(), 0},
      {"Dialog.FolderBrowse('Where?', dir .. '/missing')", "CANCEL", 0},
      {"Dialog.TimedMessage('Wait', 'x', 60000)", "nil", 0},
  };
  // In the masked cases, "1" in "##-##" fills one of four places, giving "1_-__" on display and
  // "1___" as data, without the dash. Letters do not fit a "#" place, so "ab" leaves both places
  // as the blank prompt character. The combo box finds "a" for the default "A", so case does not
  // count there.
  lvx::test::RunScriptCases(lua, cases);
  testing::internal::GetCapturedStderr();
  ui::SetPromptService(std::move(previous));
}

// A page whose name a Lua string literal could not hold as it stands.
constexpr const char* kOddName = "Odd \"na\\Pme";

// Prepares the project a FrameRun starts with and relies on it already having a first page, so the
// search sees three. The keywords are chosen to separate the modes: "alpha" is a whole keyword of
// the odd page but only the beginning of "Alphabet", and differs from that in case.
void SearchablePages(CProjectData& project) {
  project.m_pages[0]->m_keywords = "start";
  auto odd = std::make_unique<CLumivexMenuPage>();
  odd->m_name = kOddName;
  odd->m_keywords = "alpha,beta";
  project.m_pages.push_back(std::move(odd));
  auto second = std::make_unique<CLumivexMenuPage>();
  second->m_name = "Second";
  // This page alone is given a description, and the search lists it by that text. The jump must
  // still go to "Second", its name.
  second->m_description = "The second page";
  second->m_keywords = "Alphabet";
  project.m_pages.push_back(std::move(second));
}

// With partial matching and case ignored, "alpha" finds both added pages, and pick 1 leads to the
// second. Adding case sensitivity drops "Alphabet" and leaves the odd page at index 0. "ALPHA"
// with case sensitivity finds nothing, so its pick of 0 chooses no page and the run stays on
// "Home".
TEST_F(DialogPrompts, PageSearchListsTheMatchesAndJumpsToTheChosenPage) {
  struct Case {
    const char* text;
    bool partial, caseSensitive;
    int pick;
    std::string listed;
    const char* page;  // current afterwards
  };
  const std::string odd = kOddName;
  const Case cases[] = {
      {"alpha", false, false, -1, kOddName, "Home"},
      {"alpha", true, false, 1, odd + ",The second page", "Second"},
      {"alpha", true, true, 0, kOddName, kOddName},
      {"ALPHA", false, true, 0, "", "Home"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case needs its own run, because a jump made in one would otherwise be the starting page
    // of the next. The prompt service is shared between them, so all four of its search settings
    // are set again.
    lvx::test::FrameRun run(SearchablePages);
    prompts->searchText = c.text;
    prompts->searchPartial = c.partial;
    prompts->searchCase = c.caseSensitive;
    prompts->pick = c.pick;
    // The statements after the search are in the same chunk on purpose: after and code get their
    // values only if the script carries on past the jump.
    ASSERT_TRUE(run.lua.Eval("Dialog.PageSearch() after = 'went on' code = Application.GetLastError()").ok);
    // The current page is read only after pumping, so a jump that is queued rather than made
    // inside the call has landed by then.
    run.Pump();
    EXPECT_EQ(Join(prompts->listed), c.listed);
    EXPECT_EQ(run.Eval("Application.GetCurrentPage()"), c.page);
    EXPECT_EQ(run.Eval("after"), "went on");  // the jump ends only itself
    EXPECT_EQ(run.Eval("code"), "0");
    EXPECT_TRUE(run.lua.errors().empty());
  }
}

TEST_F(DialogPrompts, PageSearchSettingsSetTheTextsAndChecks) {
  lvx::test::FrameRun run(SearchablePages);
  ASSERT_TRUE(run.lua.Eval("Dialog.PageSearch()").ok);
  // Must be a copy: the second search overwrites prompts->search. The later reference is fine
  // because no further search follows it.
  const ui::PageSearchRequest defaults = prompts->search;
  EXPECT_EQ(defaults.caption, "Search");
  EXPECT_EQ(defaults.searchLabel, "&Search for:");
  EXPECT_EQ(defaults.partialLabel, "&Allow partial matches");
  EXPECT_EQ(defaults.caseLabel, "&Case sensitive");
  EXPECT_EQ(defaults.resultsLabel, "Results  (Double-click to jump to page)");
  EXPECT_EQ(defaults.searchButton, "S&earch");
  EXPECT_EQ(defaults.cancelButton, "Cancel");
  EXPECT_FALSE(defaults.partial);
  EXPECT_FALSE(defaults.caseSensitive);
  // The starting page and the two added by SearchablePages.
  EXPECT_EQ(defaults.pages.size(), 3u);

  ASSERT_TRUE(run.lua
                  .Eval("Dialog.PageSearch({DialogTitle = 'Find', SearchForLabel = 'Look for', AllowPartialMatches = 7,"
                        " CaseSensitive = 'Exact', ResultsGroup = 'Found', SearchButton = 'Go', CancelButton = true,"
                        " dialogtitle = 'ignored', AllowPartialMatchesCheckbox = true, CaseSensitiveCheckbox = 'yes'})")
                  .ok);
  const ui::PageSearchRequest& set = prompts->search;
  // The lower-case dialogtitle key in the same table has no effect, so keys are matched with their
  // exact case.
  EXPECT_EQ(set.caption, "Find");
  EXPECT_EQ(set.searchLabel, "Look for");
  // A number is accepted where a text is expected and arrives as its digits.
  EXPECT_EQ(set.partialLabel, "7");
  EXPECT_EQ(set.caseLabel, "Exact");
  EXPECT_EQ(set.resultsLabel, "Found");
  EXPECT_EQ(set.searchButton, "Go");
  EXPECT_EQ(set.cancelButton, "Cancel");  // a boolean is no text
  EXPECT_TRUE(set.partial);
  EXPECT_FALSE(set.caseSensitive);  // a string is no check state
}

// "DialogEx.CreateObject": the object factory on the innermost open dialog.
class DialogCreateObject : public lvx::test::RuntimeWindowsTest {};

// A kind the factory can make: a plain object placed at "X" plus the offset it is handed.
std::unique_ptr<CLumivexBaseObject> MakePlain() { return std::make_unique<lvx::test::CPlainTestObject>(19, ""); }
// Reads through the Lua stack index it is handed. A missing X reads as nil, which lua_tointeger
// turns into 0, so an empty table is accepted. With X = 30 and no offset the object covers (30, 0)
// to (40, 10).
int ReadPlain(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  lua_getfield(L, table, "X");
  const int x = static_cast<int>(lua_tointeger(L, -1)) + offset.x;
  // Leaves the Lua stack as it was found, so the caller's own indexes still hold.
  lua_pop(L, 1);
  object.SetRect({x, offset.y, x + 10, offset.y + 10});
  return 0;
}

// The expected codes follow the script's table in order. "New" is added (0); "Taken" and then
// "New" are refused as names already in the dialog (1120), the latter although its kind differs;
// kinds 21, 40 and -1 give 1123; "Second" is added (0), so earlier failures do not block a later
// call.
TEST_F(DialogCreateObject, AddsToTheInnermostDialogOnly) {
  lvx::test::RegisterPlainTestObject();
  // A local kind table for the document's state: kind 19 made by the plain reading.
  std::vector<ScriptObjectKind> kinds(ProductObjectKinds().begin(), ProductObjectKinds().end());
  // Changes the copy only, so the product's own table stays as it is for other tests. Kinds other
  // than 19 keep their entries.
  for (ScriptObjectKind& kind : kinds) {
    if (kind.description.code != 19) continue;
    kind.description.create = MakePlain;
    kind.read = ReadPlain;
  }

  auto project = std::make_unique<CProjectData>();
  SetPageSize(project->m_info, 300, 200);
  project->m_pages.push_back(MakePage("Page1"));
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Dlg";
  dialog->SetStyle(1);
  dialog->m_width = 200;
  dialog->m_height = 100;
  // Present before the dialog opens, so that the script has a name to collide with that it did not
  // create itself.
  dialog->AddObject(std::make_unique<lvx::test::CPlainTestObject>(8, "Taken"));
  // One table of cases, run from the dialog's own "On Show".
  dialog->FindEvent("On Show")->SetScript(
      "local cases = {{19, 'New', {X = 5}}, {19, 'Taken', {}}, {8, 'New', {}}, {21, 'Far', {}},"
      " {40, 'Plug', {}}, {-1, 'Neg', {}}, {19, 'Second', {X = 30}}}"
      " codes = '' for _, c in ipairs(cases) do DialogEx.CreateObject(c[1], c[2], c[3])"
      " codes = codes .. Application.GetLastError() .. ';' end"
      " names = table.concat(DialogEx.EnumerateObjects(), ',') kind = DialogEx.GetObjectType('New')"
      " DialogEx.Close(0)");
  project->m_dialogs.push_back(std::move(dialog));
  Open(std::move(project));
  Start();
  // Has to come after the document is opened, as it needs its Lua state, and before Show, whose
  // script is the first to create objects. The vector lives until the end of the test.
  SetStateObjectKinds(doc->GetLuaState(), kinds);
  // By the time Show returns, the dialog has closed itself, so the late call finds none open and
  // stores 5001. The page is asked for "New" to prove that the object did not land there.
  Run("DialogEx.Show('Dlg') pageHasIt = tostring(Page.GetObjectType('New'))"
      " DialogEx.CreateObject(19, 'Late', {}) after = Application.GetLastError()");
  EXPECT_EQ(Global("codes"), "0;1120;1120;1123;1123;1123;0;");
  EXPECT_EQ(Global("names"), "Taken,New,Second");
  EXPECT_EQ(Global("kind"), "19");
  EXPECT_EQ(Global("pageHasIt"), "-1");
  EXPECT_EQ(Global("after"), "5001");
  // Dialogs are not scrolled: no offset is added.
  const CLumivexBaseObject* made = doc->FindDialog("Dlg")->FindObjectAnyKind("Second");
  // Also shows that an object made by the script stays with the document's dialog after it closes.
  // The assertion stops the test before a null pointer could be read.
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRect().left, 30);
  EXPECT_EQ(made->GetRect().top, 0);
}

// No runtime is opened here, so a well-formed call stores 5001 and answers nil. The malformed ones
// raise their argument errors all the same, which shows that arguments are checked before the
// dialog is looked for.
TEST_F(DialogPrompts, CreateObjectArgumentsAndNoDialog) {
  lvx::test::LuaTestEngine lua;
  const ScriptCase cases[] = {{"DialogEx.CreateObject(8, 'x', {})", "nil", 5001}};
  lvx::test::RunScriptCases(lua, cases);
  struct Case {
    const char* call;
    const char* error;
  };
  const Case errors[] = {
      {"DialogEx.CreateObject(8, 'x')", "3 arguments required."},
      {"DialogEx.CreateObject(8, 'x', 'y')", "Argument 3 must be of type table."},
  };
  for (const Case& c : errors) EXPECT_TRUE(lvx::test::Raises(lua, c.call, c.error));
}

}  // namespace
