// The prompt dialogs: what a test's prompt service answers reaches the caller with the request
// it saw; without a display each dialog answers as its default button; the layout and search
// rules the dialogs share.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/shell/prompt_dialogs.h"

namespace {

// Answers every prompt from fields the test sets, and keeps what it was asked.
class AnsweringService : public ui::PromptService {
 public:
  int MessageBox(const ui::PromptRequest&) override { return IDOK; }
  ui::InputBoxAnswer InputBox(const ui::InputBoxRequest& r) override {
    // The mode is logged as its number, so kPassword appears as 1 in the expected log.
    asked.push_back("input:" + r.caption + ":" + r.prompt + ":" + std::to_string(static_cast<int>(r.mode)));
    return input;
  }
  ui::ComboBoxAnswer ComboBox(const ui::ComboBoxRequest& r) override {
    asked.push_back("combo:" + r.title + ":" + std::to_string(r.items.size()));
    return combo;
  }
  ui::FolderAnswer BrowseFolder(const ui::FolderRequest& r) override {
    asked.push_back("folder:" + r.prompt);
    return folder;
  }
  ui::PageSearchAnswer PageSearch(const ui::PageSearchRequest& r) override {
    asked.push_back("search:" + r.caption);
    return {"Chosen"};
  }
  void TimedMessage(const ui::TimedMessageRequest& r) override {
    asked.push_back("timed:" + r.caption + ":" + std::to_string(r.milliseconds));
  }
  // Holds one entry per logged prompt in call order, each led by its kind, so one vector
  // comparison checks both the requests and their sequence. Message boxes leave no entry.
  std::vector<std::string> asked;
  ui::InputBoxAnswer input;
  ui::ComboBoxAnswer combo;
  ui::FolderAnswer folder;
};

// Installs a service for one test and restores the one before.
struct ScopedService {
  // The exchange happens in the initializer: SetPromptService installs the new service and hands
  // back the one it replaces, which previous owns until the destructor reinstalls it.
  explicit ScopedService(std::unique_ptr<ui::PromptService> service) : previous(ui::SetPromptService(std::move(service))) {}
  ~ScopedService() { ui::SetPromptService(std::move(previous)); }
  std::unique_ptr<ui::PromptService> previous;
};

TEST(PromptDialogs, AnswersComeThroughTheInstalledService) {
  auto owned = std::make_unique<AnsweringService>();
  // The raw pointer is taken before ownership moves away, since owned is empty after the move
  // below. It stays usable while scope keeps the service installed, which lets the test read asked
  // at the end.
  AnsweringService* service = owned.get();
  service->input = {true, "typed", "", ""};
  service->combo = {true, "Beta"};
  service->folder = {IDOK, "/tmp/chosen"};
  ScopedService scope(std::move(owned));

  ui::InputBoxRequest input;
  input.caption = "Name";
  input.prompt = "Your name?";
  input.mode = ui::InputMode::kPassword;
  EXPECT_EQ(ui::ShowInputBox(input).result, "typed");
  ui::ComboBoxRequest combo;
  combo.title = "Pick";
  combo.items = {"Alpha", "Beta"};
  EXPECT_EQ(ui::ShowComboBox(combo).selection, "Beta");
  ui::FolderRequest folder;
  folder.prompt = "Where?";
  const ui::FolderAnswer chosen = ui::BrowseForFolder(folder);
  EXPECT_EQ(chosen.result, IDOK);
  EXPECT_EQ(chosen.path, "/tmp/chosen");
  EXPECT_EQ(ui::ShowPageSearch(ui::PageSearchRequest{}).page, "Chosen");
  ui::TimedMessageRequest timed;
  timed.caption = "Wait";
  timed.milliseconds = 1500;
  ui::ShowTimedMessage(timed);
  EXPECT_EQ(service->asked, (std::vector<std::string>{"input:Name:Your name?:1", "combo:Pick:2", "folder:Where?",
                                                       "search:Search", "timed:Wait:1500"}));
}

TEST(PromptDialogs, WithoutADisplayEachAnswersAsItsDefaultButton) {
  ScopedService scope(nullptr);  // the default service; the tests run without a display
  // Capture starts before the first prompt because the dialogs write their text to stderr. Nothing
  // up to GetCapturedStderr uses ASSERT, whose early return would leave the capture running.
  testing::internal::CaptureStderr();
  ui::InputBoxRequest input;
  input.caption = "Question";
  input.prompt = "Your name?";
  input.defaultText = "Anne";
  const ui::InputBoxAnswer typed = ui::ShowInputBox(input);
  EXPECT_TRUE(typed.ok);
  EXPECT_EQ(typed.result, "Anne");

  ui::ComboBoxRequest combo;
  combo.title = "Pick";
  combo.prompt = "Which?";
  combo.items = {"pear", "Apple", "apricot"};
  combo.sorted = true;
  combo.defaultSelection = "AP";
  EXPECT_EQ(ui::ShowComboBox(combo).selection, "Apple");  // sorted first, then the first by prefix
  combo.defaultSelection = "zz";
  EXPECT_EQ(ui::ShowComboBox(combo).selection, "");

  const std::string folderPath = testing::TempDir();
  struct FolderCase {
    std::string initial;
    int result;
  };
  // A starting folder must exist to be accepted. The 300-character name exceeds the 255-byte limit
  // of common Linux file systems, so the lookup fails with an error instead of a plain not found,
  // and that has to end as a cancel too.
  const FolderCase folders[] = {
      {folderPath, IDOK},
      {folderPath + "/not-there", IDCANCEL},
      {"", IDCANCEL},
      {folderPath + "/" + std::string(300, 'x'), IDCANCEL},
  };
  for (const FolderCase& c : folders) {
    ui::FolderRequest request;
    request.initialFolder = c.initial;
    EXPECT_EQ(ui::BrowseForFolder(request).result, c.result) << c.initial;
  }
  EXPECT_EQ(ui::ShowPageSearch(ui::PageSearchRequest{}).page, "");
  ui::TimedMessageRequest timed;
  timed.caption = "Please Wait...";
  timed.message = "one\r\ntwo";
  timed.milliseconds = 60000;  // returns at once: nobody would see it
  ui::ShowTimedMessage(timed);
  const std::string lines = testing::internal::GetCapturedStderr();
  EXPECT_NE(lines.find("Question: Your name?\n"), std::string::npos) << lines;
  // CR and LF each turn into a space, hence the two spaces between one and two; the message stays
  // on one line of output.
  EXPECT_NE(lines.find("Please Wait...: one  two\n"), std::string::npos) << lines;
}

TEST(PromptDialogs, PrefixSelectionLineSplittingAndPromptLines) {
  const std::vector<std::string> items = {"Banana", "apple", "Apricot"};
  // Case is ignored, so AP fits both apple and Apricot, and the lower index wins. Further down,
  // bananas is longer than Banana and so is no prefix of it.
  EXPECT_EQ(ui::FindItemByPrefix(items, "AP"), 1);
  EXPECT_EQ(ui::FindItemByPrefix(items, "apr"), 2);
  EXPECT_EQ(ui::FindItemByPrefix(items, "bananas"), -1);
  EXPECT_EQ(ui::FindItemByPrefix(items, "c"), -1);

  struct LinesCase {
    const char* text;
    const char* longest;
    int count;
  };
  // A CR LF at the end still opens a last, empty line, which is why the fourth case counts 2. The
  // last case has three characters in six bytes, so the four of abcd win.
  const LinesCase lines[] = {
      {"one", "one", 1},
      {"a\r\nlongest\r\nmid", "longest", 3},
      {"same\r\nsize", "same", 2},  // the first of equally long lines
      {"x\ny\r\n", "x\ny", 2},       // only CR LF ends a line
      {"\xC3\xA9\xC3\xA9\xC3\xA9\r\nabcd", "abcd", 2},  // characters count, not bytes
  };
  for (const LinesCase& c : lines) {
    const ui::TextLines split = ui::SplitTextLines(c.text);
    EXPECT_EQ(split.longest, c.longest) << c.text;
    EXPECT_EQ(split.count, c.count) << c.text;
  }

  struct FitCase {
    int text, label, lines;
  };
  // The count is text divided by label, rounded up and at least 1: 400 over 200 gives 2, 401 gives
  // 3. A label of 0 gives 1 instead of a division by zero.
  const FitCase fits[] = {{100, 200, 1}, {400, 200, 2}, {401, 200, 3}, {0, 200, 1}, {50, 0, 1}};
  for (const FitCase& c : fits) EXPECT_EQ(ui::PromptLineCount(c.text, c.label), c.lines) << c.text << "/" << c.label;
}

TEST(PromptDialogs, PageSearchListsMatchesByDescriptionOrName) {
  ui::PageSearchRequest request;
  request.pages = {{"Intro", "The beginning"}, {"Help", ""}, {"Index", "All words"}, {"End", ""}};
  std::vector<std::string> seen;
  // Records the text and flags of each call and refuses index 2, so Index drops out of the results
  // although it was asked about like the other pages.
  request.matches = [&](std::size_t index, const std::string& text, bool partial, bool caseSensitive) {
    seen.push_back(text + (partial ? "+p" : "") + (caseSensitive ? "+c" : ""));
    return index != 2;
  };
  // The two result lists run in parallel: a row in entries belongs to the page at the same index
  // in names. Help and End have no description and are listed by name.
  const ui::PageSearchResults results = ui::SearchPages(request, "word", true, false);
  EXPECT_EQ(results.entries, (std::vector<std::string>{"The beginning", "Help", "End"}));
  EXPECT_EQ(results.names, (std::vector<std::string>{"Intro", "Help", "End"}));
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "word+p");
}

TEST(PromptDialogs, FileFiltersAndChosenPaths) {
  struct FilterCase {
    const char* text;
    const char* parsed;  // description=patterns, ... joined with ";"
  };
  // Descriptions and patterns alternate between the bars. The pattern *.* comes back as *, which
  // also fits names without a dot, and the blank before *.log is trimmed. A pair without patterns
  // is skipped and parsing goes on, while an empty description stops it.
  const FilterCase filters[] = {
      {"All Files (*.*)|*.*|", "All Files (*.*)=*"},
      {"Text|*.txt; *.log|Pictures|*.png;*.jpg|", "Text=*.txt,*.log;Pictures=*.png,*.jpg"},
      {"Text|*.txt", "Text=*.txt"},             // the last bar may be missing
      {"Lone|", ""},                             // a description without patterns
      {"|*.txt|Text|*.txt|", ""},                // an empty description ends the list
      {"Empty|;|Text|*.txt|", "Text=*.txt"},     // no pattern at all: dropped
      {"", ""},
  };
  for (const FilterCase& c : filters) {
    std::string parsed;
    for (const ui::FileFilter& f : ui::ParseFileFilters(c.text)) {
      if (!parsed.empty()) parsed += ";";
      parsed += f.description + "=";
      for (std::size_t i = 0; i < f.patterns.size(); ++i) parsed += (i ? "," : "") + f.patterns[i];
    }
    EXPECT_EQ(parsed, c.parsed) << c.text;
  }

  struct PathCase {
    const char* folder;
    const char* name;
    const char* extension;
    const char* path;
  };
  // One slash joins folder and name however many the folder ends with, and one dot joins the
  // extension whether or not it brings its own. The root folder gives /a, not //a.
  const PathCase paths[] = {
      {"/home/u/docs", "notes", "txt", "/home/u/docs/notes.txt"},
      {"/home/u/docs/", "notes.md", "txt", "/home/u/docs/notes.md"},  // a name with an extension keeps it
      {"/home/u/docs//", "notes", ".txt", "/home/u/docs/notes.txt"},
      {"/home/u/docs", "/tmp/x", "", "/tmp/x"},                        // an absolute name stands
      {"/", "a", "", "/a"},
      {"/home/u/v1.2", "notes", "txt", "/home/u/v1.2/notes.txt"},     // only the name's own dot counts
  };
  for (const PathCase& c : paths)
    EXPECT_EQ(ui::ChosenFilePath(c.folder, c.name, c.extension), c.path) << c.folder << " " << c.name;
}

TEST(PromptDialogs, MaskedAnswerGoesThroughTheMask) {
  struct Case {
    const char* mask;
    const char* promptChar;
    const char* data;
    bool dataAsResult;
    const char* displayed;
    const char* raw;
  };
  // Raw data holds the places alone, the display adds the mask's literals, and open places show
  // the prompt character in both. Of the prompt text *x just the first character counts. In ##-##
  // the data 1a2 puts 1 in the first place, loses a at the second and puts 2 in the third; the
  // fourth stays open, giving 1*-2* and 1*2*.
  const Case cases[] = {
      {"(###) ###-####", " ", "5551234567", false, "(555) 123-4567", "5551234567"},
      {"(###) ###-####", "_", "555", false, "(555) ___-____", "555_______"},
      // A refused character leaves its place open; the next goes to the next place.
      {"##-##", "*x", "1a2", true, "1*-2*", "1*2*"},
      {"", " ", "plain", false, "plain", "plain"},    // no mask: the text as it is
      {">><", " ", "abC", false, "ABc", "ABc"},  // upper- and lower-case places
  };
  for (const Case& c : cases) {
    ui::InputBoxRequest request;
    request.mode = ui::InputMode::kMasked;
    request.mask = c.mask;
    request.promptChar = c.promptChar;
    request.dataAsResult = c.dataAsResult;
    const ui::InputBoxAnswer answer = ui::MaskedAnswer(request, c.data);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.displayed, c.displayed) << c.mask << " " << c.data;
    EXPECT_EQ(answer.rawData, c.raw) << c.mask << " " << c.data;
    // dataAsResult picks which of the two forms becomes the result. The answer is ok even with
    // places left open, as with 555.
    EXPECT_EQ(answer.result, c.dataAsResult ? c.raw : c.displayed) << c.mask;
  }
}

}  // namespace
