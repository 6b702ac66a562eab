#pragma once
// The grid text file: one line per grid row, the cells of a row separated by one separator byte,
// every line ended by CR LF; no header record, no quoting, no escaping. Reading turns CR LF into
// a line break and takes a lone LF as one too (a lone CR is text); the first line gives the
// columns (each field a new column, the field its heading in row 0), every further line appends
// a row (its first field in column 0, field k in column k, fields beyond the last column
// dropped). Lines of any length are read whole. A field ends at the separator, the line break or
// the end of the file; the empty rest after a last separator at the end of the file (no line
// break) is no field.
//
// Errors are reported to the caller with a message for the user; nothing here shows a box.

#include <string>
#include <string_view>

#include "platform/ui/grid/grid_model.h"

namespace ui::grid {

struct FileResult {
  bool ok = false;
  int error = 0;        // errno of the failure, 0 when none
  std::string message;  // the text to show the user when it failed
};

// Replaces the model's rows and columns by the file's: on success the grid has no fixed rows or
// columns. The new columns get `format`; with autoSize every shown column is sized to its widest
// text, else columns and rows get the default sizes. A file that cannot be opened leaves the grid
// as it was; a read error (or a grid that would outgrow kMaxCells) keeps what was read so far.
// Every heading and field written is reported to the model's listener as a text change.
FileResult LoadTextFile(Model& model, const std::string& path, unsigned format, char separator,
                        bool autoSize);
// The same from bytes in memory.
FileResult LoadText(Model& model, std::string_view bytes, unsigned format, char separator, bool autoSize);

// Writes every row and column (fixed ones too) in order; a grid without columns gives an empty
// file. The file is written under a temporary name and replaces the old one only when complete,
// so a failed save keeps the old file.
FileResult SaveTextFile(const Model& model, const std::string& path, char separator);
// The bytes SaveTextFile writes.
std::string SaveText(const Model& model, char separator);

// The user's message for a file that could not be opened (errno value, the file's path).
std::string FileErrorMessage(int error, const std::string& path);

// The messages of failures on the way.
inline constexpr const char* kLoadFailedMessage = "Unable to load grid data";
inline constexpr const char* kSaveFailedMessage = "Unable to save grid list";

}  // namespace ui::grid
