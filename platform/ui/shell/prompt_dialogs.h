#pragma once
// The prompt dialogs of the "Dialog" library: text, password and masked input, a choice from a
// list, the file and folder choosers, the keyword search over the pages and the timed message.
// Each goes through the prompt service (platform/ui/shell/prompt.h): the default service shows the
// dialog, and in a run without a display writes "caption: text" as one line to standard error
// and answers as the dialog's default button would (OK with the default text or item; the file
// chooser with its default file name, cancelled without one; a search that finds no page; the
// timed message returns at once). Tests install a service of their own.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/shell/prompt.h"

namespace ui {

// Icon styles: 16 error, 32 question, 48 warning, 64 information; any other value, no icon.
enum PromptIcon : int { kPromptIconError = 16, kPromptIconQuestion = 32, kPromptIconWarning = 48, kPromptIconInfo = 64 };
bool IsPromptIcon(int style);

enum class InputMode { kPlain = 0, kPassword = 1, kMasked = 2 };

struct InputBoxRequest {
  Window* owner = nullptr;
  std::string caption;
  std::string prompt;
  std::string defaultText;
  int iconStyle = 0;
  InputMode mode = InputMode::kPlain;
  std::string mask;               // masked mode: the input mask
  std::string promptChar = " ";   // masked mode: its first character marks the open places
  bool dataAsResult = false;      // masked mode: answer the typed characters, not the text shown
};
struct InputBoxAnswer {
  bool ok = false;        // false: cancelled
  std::string result;     // the text (masked mode: the shown text or the typed characters)
  std::string displayed;  // masked mode: the field's text as shown
  std::string rawData;    // masked mode: the characters typed into the mask's places
};

struct ComboBoxRequest {
  Window* owner = nullptr;
  std::string title;
  std::string prompt;
  std::vector<std::string> items;
  std::string defaultSelection;  // selects the first item that begins with it, in any case
  bool sorted = false;
  bool editable = false;
  int iconStyle = 0;
};
struct ComboBoxAnswer {
  bool ok = false;
  std::string selection;  // the chosen item's text, or the typed text of an editable box
};

// The file chooser: an open or a save dialog. Filters are pairs of description and patterns,
// each ended by "|" ("Text (*.txt)|*.txt;*.log|"); patterns within a pair are separated by ";".
struct FileRequest {
  Window* owner = nullptr;
  bool open = true;
  std::string title;
  std::string initialFolder;
  std::string filters = "All Files (*.*)|*.*|";
  std::string defaultName;       // pre-filled file name (at most kMaxFileNameBuffer bytes of it)
  std::string defaultExtension;  // appended to a typed name without one
  bool multiple = false;         // open dialog: several files may be chosen
};
struct FileAnswer {
  bool ok = false;                 // false: cancelled
  std::vector<std::string> paths;  // full paths, in the order the dialog reports them
};
inline constexpr std::size_t kMaxFileNameBuffer = 29999;
// One filter of the chooser: its description and its patterns ("*.*" matches every file).
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilters(const std::string& filters);
// The path a chooser answers for a typed name: the name in the folder unless it is absolute,
// the default extension added when the name has none.
std::string ChosenFilePath(const std::string& folder, const std::string& name, const std::string& defaultExtension);

struct FolderRequest {
  Window* owner = nullptr;
  std::string prompt;
  std::string initialFolder;  // at most kMaxFolderPath bytes are used
  unsigned flags = 0;
};
struct FolderAnswer {
  int result = IDCANCEL;  // IDOK with a path, IDCANCEL, or -1 for a choice without a path
  std::string path;
};
inline constexpr std::size_t kMaxFolderPath = 259;

// One page of the project as the search sees it.
struct SearchPage {
  std::string name;
  std::string description;
};
struct PageSearchRequest {
  Window* owner = nullptr;
  std::string caption = "Search";
  std::string searchLabel = "&Search for:";
  std::string partialLabel = "&Allow partial matches";
  std::string caseLabel = "&Case sensitive";
  std::string resultsLabel = "Results  (Double-click to jump to page)";
  std::string searchButton = "S&earch";
  std::string cancelButton = "Cancel";
  bool partial = false;
  bool caseSensitive = false;
  std::vector<SearchPage> pages;  // in project order
  // Whether page `index` has the keyword (text, partial matches, case-sensitive).
  std::function<bool(std::size_t index, const std::string& text, bool partial, bool caseSensitive)> matches;
};
struct PageSearchAnswer {
  std::string page;  // the chosen page's name; empty when none was chosen
};
// The listed results of a search, in project order: each page's description, or its name when
// it has none; `names` holds the page name behind every entry.
struct PageSearchResults {
  std::vector<std::string> entries;
  std::vector<std::string> names;
};
PageSearchResults SearchPages(const PageSearchRequest& request, const std::string& text, bool partial,
                              bool caseSensitive);

struct TimedMessageRequest {
  Window* owner = nullptr;
  std::string caption;
  std::string message;  // lines separated by CR LF
  int iconStyle = 0;
  int milliseconds = 0;
};

// The routes through the installed prompt service.
InputBoxAnswer ShowInputBox(const InputBoxRequest& request);
ComboBoxAnswer ShowComboBox(const ComboBoxRequest& request);
FileAnswer ShowFileDialog(const FileRequest& request);
FolderAnswer BrowseForFolder(const FolderRequest& request);
PageSearchAnswer ShowPageSearch(const PageSearchRequest& request);
void ShowTimedMessage(const TimedMessageRequest& request);

// The answer of a masked input box whose field holds `data` typed into the request's mask with
// its prompt character: the text shown, the characters at the input places, and the result.
InputBoxAnswer MaskedAnswer(const InputBoxRequest& request, const std::string& data);

// The index of the first item that begins with `prefix` without regard to case; -1 for none.
int FindItemByPrefix(const std::vector<std::string>& items, const std::string& prefix);
// The longest line of a text split at CR LF (the first of equally long ones) and the number of
// lines: what the timed message and the status window are sized by.
struct TextLines {
  std::string longest;
  int count = 1;
};
TextLines SplitTextLines(const std::string& text);
// The fitting of the input box's prompt: the lines the prompt takes on a label of that width
// (its width as one line over the label's, rounded up; at least 1) and the extra height.
int PromptLineCount(int textWidth, int labelWidth);

}  // namespace ui
