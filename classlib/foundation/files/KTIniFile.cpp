/*
 * Each operation loads the whole file into a list of lines, scans it for the section and key, and
 * either answers from the lines or edits them and writes them all back. No parsed text is kept
 * between calls: the object holds the path and whether the last load failed. Lines an edit does
 * not touch, comments included, keep their text. SetFileName has to come first, because with an
 * empty path the getters answer as for a missing entry and the changes return false.
 */
#include "classlib/foundation/files/KTIniFile.h"

#include "classlib/foundation/files/KTTextFile.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/files.h"
#include "platform/sys/special_folders.h"

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  // A string of blanks alone must leave here: substr throws when its start is npos.
  if (a == std::string::npos) return std::string();
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The file as lines, and the line end it uses (CRLF unless it has only LF).
struct IniText {
  std::vector<std::string> lines;
  std::string eol = "\r\n";
  bool exists = false;

  // A missing file counts as loaded with no lines, which lets SetValue create it. False means the
  // file is there but could not be read, and then the caller must not save.
  bool Load(const std::string& path) {
    std::string text;
    exists = lvx::sys::PathExists(path);
    if (!exists) return true;
    if (!lvx::sys::ReadWholeFile(path, text, CKTIniFile::kMaxFileBytes)) return false;
    // A single CRLF anywhere selects CRLF for the whole file, so mixed line ends come out of Save
    // uniform.
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos) eol = "\n";
    std::size_t pos = 0;
    // A final newline adds no empty last line: "a\nb\n" gives "a" and "b", and Save puts the
    // newline back.
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      if (end == std::string::npos) break;
      pos = end + 1;
    }
    return true;
  }

  bool Save(const std::string& path) const {
    std::string text;
    for (const auto& l : lines) text += l + eol;
    return CKTTextFile::WriteTextToFile(path, text) == CKTTextFile::kWritten;
  }

  static bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    // Text after the first "]" is ignored: in "[ Main ] x" the bracket is at 7, so six characters
    // are taken and trimmed to "Main".
    std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    if (name) *name = Trim(t.substr(1, close - 1));
    return true;
  }

  // [first line after the header, end) of the section; false when missing.
  bool FindSection(const std::string& section, std::size_t& header, std::size_t& begin, std::size_t& end) const {
    // The first section of that name wins, so a later duplicate is not reached. The outputs are
    // set only when the section is found.
    std::string want = Trim(section);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string name;
      if (!IsSection(lines[i], &name) || !lvx::base::EqualsNoCase(name, want)) continue;
      header = i;
      begin = i + 1;
      end = begin;
      while (end < lines.size() && !IsSection(lines[end], nullptr)) ++end;
      return true;
    }
    return false;
  }

  static bool IsComment(const std::string& line) {
    std::string t = Trim(line);
    return t.empty() || t[0] == ';';
  }

  // Returns an index into the whole list, not one relative to begin, or npos. The first of
  // duplicate keys wins, and a line such as ";a=1" is skipped before its key is compared.
  std::size_t FindKey(std::size_t begin, std::size_t end, const std::string& key) const {
    std::string want = Trim(key);
    for (std::size_t i = begin; i < end; ++i) {
      if (IsComment(lines[i])) continue;
      std::size_t eq = lines[i].find('=');
      if (eq != std::string::npos && lvx::base::EqualsNoCase(Trim(lines[i].substr(0, eq)), want)) return i;
    }
    return std::string::npos;
  }
};

}  // namespace

std::string CKTIniFile::ProfilePath(const std::string& path) {
  // A bare "app.ini" goes to the Windows folder; a slash, a backslash or a drive letter keeps the
  // path as given.
  if (path.find_first_of("/\\") == std::string::npos && lvx::base::DriveLetterOf(path) == 0)
    return lvx::base::NativePath(lvx::base::JoinPath(lvx::sys::GetWindowsFolder(), path));
  return lvx::base::NativePath(path);
}

int CKTIniFile::SetFileName(const std::string& path, bool mustExist) {
  if (mustExist && !lvx::sys::PathExists(lvx::base::NativePath(path))) {
    m_path.clear();
    return 1;
  }
  // The name is stored as given; each later access resolves it through ProfilePath.
  m_path = path;
  return 0;
}

// Splits at the first "=", so "a=b=c" gives "a" and "b=c". Blanks are left on both parts;
// GetValueNames trims the key itself.
void CKTIniFile::SplitKeyValue(const std::string& line, std::string& key, std::string& value) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) {
    key.clear();
    value.clear();
    return;
  }
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
}

std::string CKTIniFile::GetValue(const std::string& section, const std::string& key, const std::string& def) {
  IniText ini;
  // With an empty path nothing is loaded and the flag becomes false, so ReadFailed speaks only of
  // a real attempt to read.
  m_readFailed = !m_path.empty() && !ini.Load(ProfilePath(m_path));
  if (m_path.empty() || m_readFailed) return def;
  std::size_t header, begin, end;
  if (!ini.FindSection(section, header, begin, end)) return def;
  std::size_t at = ini.FindKey(begin, end, key);
  if (at == std::string::npos) return def;
  // FindKey returns only lines that contain "=", so the find here cannot fail.
  std::string value = Trim(ini.lines[at].substr(ini.lines[at].find('=') + 1));
  // One pair of quotes is removed after trimming, so blanks inside them survive. The size check
  // keeps a lone quote from matching itself as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // Longer values are cut to 8191 bytes.
  if (value.size() > 8191) value.resize(8191);
  return value;
}

// The value is written as given, without added quotes. Blanks around it are lost when GetValue
// reads it back, unless the caller quotes it.
bool CKTIniFile::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  if (m_path.empty() || Trim(section).empty()) return false;
  std::string path = ProfilePath(m_path);
  IniText ini;
  m_readFailed = !ini.Load(path);
  // Saving after a failed load would replace the unread contents with just this one entry.
  if (m_readFailed) return false;
  std::string line = Trim(key) + "=" + value;
  std::size_t header, begin, end;
  if (!ini.FindSection(section, header, begin, end)) {
    ini.lines.push_back("[" + Trim(section) + "]");
    ini.lines.push_back(line);
  } else if (std::size_t at = ini.FindKey(begin, end, key); at != std::string::npos) {
    // The whole line is replaced, including any spacing and quotes it had.
    ini.lines[at] = line;
  } else {
    // After the section's last non-empty line.
    std::size_t insert = end;
    while (insert > begin && Trim(ini.lines[insert - 1]).empty()) --insert;
    // Blank lines before the next header stay below the new key: for "[A]", "x=1", "", "[B]" the
    // section ends at 3, insert steps back to 2, and the key lands right after "x=1".
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
  }
  return ini.Save(path);
}

// A missing file, section or key counts as success, and the file is then not rewritten.
bool CKTIniFile::DeleteValue(const std::string& section, const std::string& key) {
  if (m_path.empty()) return false;
  std::string path = ProfilePath(m_path);
  IniText ini;
  m_readFailed = !ini.Load(path);
  if (m_readFailed) return false;
  std::size_t header, begin, end;
  if (!ini.FindSection(section, header, begin, end)) return true;  // nothing to delete
  std::size_t at = ini.FindKey(begin, end, key);
  if (at == std::string::npos) return true;
  ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(at));
  return ini.Save(path);
}

bool CKTIniFile::DeleteSection(const std::string& section) {
  if (m_path.empty()) return false;
  std::string path = ProfilePath(m_path);
  IniText ini;
  m_readFailed = !ini.Load(path);
  if (m_readFailed) return false;
  std::size_t header, begin, end;
  if (!ini.FindSection(section, header, begin, end)) return true;
  // The range runs from the header up to the next header or the end of the file, so comments and
  // blank lines in between go too.
  ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(header),
                  ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
  return ini.Save(path);
}

// Names come in file order, with duplicates repeated. Only a null list gives false; after an
// unreadable file the list is empty and ReadFailed tells the difference.
bool CKTIniFile::GetSectionNames(std::vector<std::string>* list) {
  if (!list) return false;
  list->clear();
  IniText ini;
  m_readFailed = !m_path.empty() && !ini.Load(ProfilePath(m_path));
  if (m_path.empty() || m_readFailed) return true;
  for (const auto& l : ini.lines) {
    std::string name;
    if (IniText::IsSection(l, &name)) list->push_back(name);
  }
  return true;
}

bool CKTIniFile::GetValueNames(const std::string& section, std::vector<std::string>* list) {
  if (!list) return false;
  IniText ini;
  m_readFailed = !m_path.empty() && !ini.Load(ProfilePath(m_path));
  if (m_path.empty() || m_readFailed) return true;
  std::size_t header, begin, end;
  if (!ini.FindSection(section, header, begin, end)) return true;
  for (std::size_t i = begin; i < end; ++i) {
    if (IniText::IsComment(ini.lines[i])) continue;
    std::string key, value;
    // Only the key is used here; the value is split off and dropped.
    SplitKeyValue(Trim(ini.lines[i]), key, value);
    list->push_back(Trim(key));
  }
  return true;
}
