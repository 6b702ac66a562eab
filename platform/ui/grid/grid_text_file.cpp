// Reading and writing the grid text file over the grid's model (no window needed).

#include "platform/ui/grid/grid_text_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/regular_file.h"
#include "platform/sys/files.h"

namespace ui::grid {

namespace {

constexpr size_t kChunk = size_t{1} << 20;
constexpr size_t kMaxLineBytes = size_t{64} << 20;

// Takes the file's bytes in pieces of any size and fills the grid line by line.
class Loader {
 public:
  Loader(Model& model, unsigned format, char separator)
      : m_model(model), m_format(format), m_sep(separator) {}

  // False once the grid cannot take more (the rest is not read).
  bool Feed(const char* data, size_t size) {
    while (size > 0 && !m_full) {
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', size));
      if (lf == nullptr) {
        // A line longer than any grid shows is no grid text.
        if (m_pending.size() + size > kMaxLineBytes) return !(m_full = true);
        m_pending.append(data, size);
        return true;
      }
      const size_t n = static_cast<size_t>(lf - data);
      if (m_pending.empty()) {
        Line(std::string_view(data, n), true);
      } else {
        m_pending.append(data, n);
        Line(m_pending, true);
        m_pending.clear();
      }
      data += n + 1;
      size -= n + 1;
    }
    return !m_full;
  }
  // The text after the last line break, when there is any, is the last line.
  bool Finish() {
    if (!m_pending.empty() && !m_full) Line(m_pending, false);
    m_pending.clear();
    return !m_full;
  }
  // A read error: what came after the last whole line is dropped.
  void Abandon() { m_pending.clear(); }

 private:
  void Line(std::string_view line, bool broken) {
    // CR LF is one line break; any other CR is text.
    if (broken && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    m_fields.clear();
    size_t start = 0;
    for (;;) {
      const size_t sep = line.find(m_sep, start);
      if (sep == std::string_view::npos) {
        // Ended by the line break: kept even when empty. Ended by the end of the file: only
        // when it holds something.
        if (broken || start < line.size()) m_fields.push_back(line.substr(start));
        break;
      }
      m_fields.push_back(line.substr(start, sep - start));
      start = sep + 1;
    }
    if (m_fields.empty()) return;
    if (m_lines == 0) {
      for (std::string_view f : m_fields)
        if (m_model.InsertColumn(std::string(f), m_format, -1) < 0) {
          m_full = true;
          return;
        }
    } else {
      if (m_model.InsertRow(std::string(m_fields[0]), -1) < 0) {
        m_full = true;
        return;
      }
      const int row = m_lines;
      const int cols = m_model.GetColumnCount();
      m_model.ReserveCells(row,
                           static_cast<int>(std::min<size_t>(m_fields.size(), static_cast<size_t>(cols))));
      for (size_t k = 1; k < m_fields.size() && static_cast<int>(k) < m_model.GetColumnCount(); ++k)
        m_model.SetItemText(row, static_cast<int>(k), std::string(m_fields[k]));
    }
    ++m_lines;
  }

  Model& m_model;
  const unsigned m_format;
  const char m_sep;
  std::string m_pending;  // a line not yet ended
  std::vector<std::string_view> m_fields;
  int m_lines = 0;
  bool m_full = false;
};

void SizeAfterLoad(Model& model, bool autoSize) {
  for (int c = 0; c < model.GetColumnCount(); ++c) {
    if (!autoSize)
      model.SetColumnWidth(c, model.defaultColumnWidth);
    else if (model.GetColumnWidth(c) > 0)
      model.AutoSizeColumn(c, kSizeDefault);
  }
  if (!autoSize)
    for (int r = 0; r < model.GetRowCount(); ++r) model.SetRowHeight(r, model.defaultRowHeight);
}

FileResult Failure(int error, std::string message) { return {false, error, std::move(message)}; }

// Appends a cell's text as the text mode writes it: every LF goes out as CR LF.
void AppendText(std::string& out, const std::string& text) {
  size_t start = 0;
  for (;;) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      out.append(text, start, std::string::npos);
      return;
    }
    out.append(text, start, lf - start);
    out += "\r\n";
    start = lf + 1;
  }
}

// Writes the rows in order, handing the bytes to `sink` a piece at a time; false when the sink
// refused a piece.
template <typename Sink>
bool WriteRows(const Model& model, char separator, Sink&& sink) {
  const int cols = model.GetColumnCount();
  if (cols == 0) return true;
  std::string out;
  for (int r = 0; r < model.GetRowCount(); ++r) {
    for (int c = 0; c < cols; ++c) {
      AppendText(out, model.GetItemText(r, c));
      if (c + 1 < cols)
        out += separator;
      else
        out += "\r\n";
    }
    if (out.size() >= kChunk) {
      if (!sink(out)) return false;
      out.clear();
    }
  }
  return out.empty() || sink(out);
}

}  // namespace

std::string FileErrorMessage(int error, const std::string& path) {
  const char* form = "An unexpected error occurred while accessing %1.";
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      form = "%1 was not found.";
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      form = "Access to %1 was denied.";
      break;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      form = "%1 contains an invalid path.";
      break;
    case EMFILE:
    case ENFILE:
      form = "%1 could not be opened because there are too many open files.";
      break;
    case ENOSPC:
    case EDQUOT:
      form = "Disk full while accessing %1.";
      break;
    case EIO:
      form = "A hardware I/O error was reported while accessing %1.";
      break;
    default:
      break;
  }
  std::string text = form;
  text.replace(text.find("%1"), 2, path);
  return text;
}

FileResult LoadText(Model& model, std::string_view bytes, unsigned format, char separator, bool autoSize) {
  model.DeleteAllItems();
  Loader loader(model, format, separator);
  const bool whole = loader.Feed(bytes.data(), bytes.size()) && loader.Finish();
  SizeAfterLoad(model, autoSize);
  if (!whole) return Failure(EFBIG, kLoadFailedMessage);
  return {true, 0, {}};
}

FileResult LoadTextFile(Model& model, const std::string& path, unsigned format, char separator,
                        bool autoSize) {
  // A pipe would hold the open for ever and a device would never end: only a regular file (or
  // a folder, which the open refuses as such) is opened.
  if (lvx::base::IsSpecialFile(path)) return Failure(EACCES, FileErrorMessage(EACCES, path));
  lvx::sys::InputFile file;
  if (!file.Open(path)) {
    const int error = errno;
    return Failure(error, FileErrorMessage(error, path));
  }
  model.DeleteAllItems();
  Loader loader(model, format, separator);
  std::vector<char> buffer(kChunk);
  FileResult result{true, 0, {}};
  for (;;) {
    const long long n = file.Read(buffer.data(), buffer.size());
    if (n < 0) {
      result = Failure(errno, kLoadFailedMessage);
      loader.Abandon();
      break;
    }
    if (n == 0) {
      if (!loader.Finish()) result = Failure(EFBIG, kLoadFailedMessage);
      break;
    }
    if (!loader.Feed(buffer.data(), static_cast<size_t>(n))) {
      result = Failure(EFBIG, kLoadFailedMessage);
      break;
    }
  }
  SizeAfterLoad(model, autoSize);
  return result;
}

std::string SaveText(const Model& model, char separator) {
  std::string all;
  WriteRows(model, separator, [&](const std::string& piece) {
    all += piece;
    return true;
  });
  return all;
}

FileResult SaveTextFile(const Model& model, const std::string& path, char separator) {
  lvx::sys::AtomicFileWriter file;
  if (!file.Open(path, lvx::sys::AtomicFileWriter::kKeepMode, true)) {
    const int error = errno;
    return Failure(error, FileErrorMessage(error, path));
  }
  const bool written = WriteRows(
      model, separator, [&](const std::string& piece) { return file.Write(piece.data(), piece.size()); });
  if (!written || !file.Commit()) {
    const int error = errno;
    file.Discard();
    return Failure(error, kSaveFailedMessage);
  }
  return {true, 0, {}};
}

}  // namespace ui::grid
