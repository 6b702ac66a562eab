/*
 * Reads and writes registry values as text, converting between that text and the typed bytes kept
 * in the shared default RegistryStore. SetValue and GetValue are the two directions of the
 * conversion, and HexTextToBytes and ExpandEnvironmentStrings serve them for binary and expandable
 * values. No state is held in the object, so separate instances work on the same data.
 */
#include "classlib/services/KTRegistry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/registry_store.h"

namespace {

lvx::sys::RegistryStore& Store() { return lvx::sys::RegistryStore::Default(); }

// Only the ends are trimmed: "\A\B\" becomes "A\B", and a key of nothing but backslashes becomes
// empty.
std::string TrimSeparators(const std::string& key) {
  std::size_t a = key.find_first_not_of('\\');
  if (a == std::string::npos) return std::string();
  std::size_t b = key.find_last_not_of('\\');
  return key.substr(a, b - a + 1);
}

}  // namespace

std::string CKTRegistry::GetRootKeyName(int root) {
  switch (root) {
    case 0: return "ClassesRoot";
    case 1: return "CurrentConfig";
    case 3: return "LocalMachine";
    case 4: return "Users";
    // Code 2 and unknown codes alike are named as the current user's root.
    default: return "CurrentUser";
  }
}

bool CKTRegistry::DoesKeyExist(int root, const std::string& key) { return Store().KeyExists(root, key); }

bool CKTRegistry::GetAccess(int root, const std::string& key, std::uint32_t accessMask) {
  // The store is the user's own: every existing key opens with any access.
  return Store().KeyExists(root, TrimSeparators(key));
}

bool CKTRegistry::CreateKey(int root, const std::string& key) { return Store().CreateKey(root, key); }

bool CKTRegistry::DeleteKey(int root, const std::string& key) {
  // An empty key would stand for the root itself, so it is refused before it reaches the store.
  if (key.empty()) return false;
  return Store().DeleteKey(root, key);
}

bool CKTRegistry::DeleteValue(int root, const std::string& key, const std::string& valueName) {
  return Store().DeleteValue(root, key, valueName);
}

// The result tells whether the key exists, not the value: a missing value under an existing key
// returns true with type 0.
bool CKTRegistry::GetValueType(int root, const std::string& key, const std::string& valueName, int* type) {
  if (type) *type = 0;
  std::string k = TrimSeparators(key);
  if (!Store().KeyExists(root, k)) return false;
  if (auto v = Store().GetValue(root, k, valueName); v && type) *type = static_cast<int>(v->type);
  return true;
}

// Each token is one byte: "1F 0a" gives 31 and 10, while "100" is 256 and fails. After a failure
// the list still holds the bytes read before the bad token.
bool CKTRegistry::HexTextToBytes(const std::string& text, std::vector<std::uint8_t>* bytes) {
  if (!bytes) return false;
  bytes->clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    // Only trailing blanks were left, so there is no further token.
    if (end == pos) break;
    std::string token = text.substr(pos, end - pos);
    char* stop = nullptr;
    long v = std::strtol(token.c_str(), &stop, 16);
    if (*stop != 0 || v < 0 || v > 0xFF) return false;
    bytes->push_back(static_cast<std::uint8_t>(v));
    pos = end;
  }
  return true;
}

// Replaces references from left to right and does not expand the inserted values again. With A
// unset and B set to "x", "%A%B%" gives "%Ax", because the second "%" may open the next reference.
std::string CKTRegistry::ExpandEnvironmentStrings(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t a = text.find('%', pos);
    std::size_t b = a == std::string::npos ? std::string::npos : text.find('%', a + 1);
    if (b == std::string::npos) {
      out += text.substr(pos);
      break;
    }
    out += text.substr(pos, a - pos);
    std::string name = text.substr(a + 1, b - a - 1);
    const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
    if (v) {
      out += v;
      pos = b + 1;
    } else {
      out += text.substr(a, b - a);  // keep "%NAME" and look again from the second "%"
      pos = b;
    }
  }
  return out;
}

// Builds the typed value first and touches the store only when the conversion succeeded, so a bad
// binary token or an unsupported type leaves the stored value unchanged.
bool CKTRegistry::SetValue(int root, const std::string& key, const std::string& valueName, const std::string& data,
                           int type) {
  lvx::sys::RegistryValue v;
  switch (type) {
    case 1:
    case 2: v = lvx::sys::MakeStringValue(data, static_cast<std::uint32_t>(type)); break;
    case 3:
      v.type = lvx::sys::kRegBinary;
      if (!HexTextToBytes(data, &v.data)) return false;
      break;
    // Read as decimal up to the first character that does not fit: "12ab" stores 12, and text that
    // does not begin with a number stores 0.
    case 4: v = lvx::sys::MakeDwordValue(static_cast<std::uint32_t>(std::strtoul(data.c_str(), nullptr, 10))); break;
    case 7: {
      v.type = lvx::sys::kRegMultiSz;
      std::size_t pos = 0;
      while (pos <= data.size()) {
        std::size_t end = data.find('|', pos);
        if (end == std::string::npos) end = data.size();
        // Empty pieces are dropped, because an empty text marks the end of the list when it is
        // read back. "a||b" is stored as a, 0, b, 0 and the closing 0.
        if (end > pos) {
          v.data.insert(v.data.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                        data.begin() + static_cast<std::ptrdiff_t>(end));
          v.data.push_back(0);
        }
        pos = end + 1;
      }
      v.data.push_back(0);
      break;
    }
    default: return false;
  }
  return Store().SetValue(root, key, valueName, v);
}

bool CKTRegistry::SetBinaryValue(int root, const std::string& key, const std::string& valueName,
                                 const std::vector<std::uint8_t>& bytes) {
  lvx::sys::RegistryValue v;
  v.type = lvx::sys::kRegBinary;
  v.data = bytes;
  return Store().SetValue(root, key, valueName, v);
}

// The default goes into out first and stays there on every failure: a missing key, a missing value
// or a type without a text form. The result therefore separates a stored text from an equal
// default.
bool CKTRegistry::GetValue(int root, const std::string& key, const std::string& valueName, const std::string& def,
                           std::string* out, bool expand) {
  if (out) *out = def;
  std::string k = TrimSeparators(key);
  if (!Store().KeyExists(root, k)) return false;
  auto v = Store().GetValue(root, k, valueName);
  if (!v) return false;
  std::string text;
  switch (v->type) {
    case lvx::sys::kRegSz: text = lvx::sys::StringFromValue(*v); break;
    case lvx::sys::kRegExpandSz:
      text = lvx::sys::StringFromValue(*v);
      if (expand) text = ExpandEnvironmentStrings(text);
      break;
    case lvx::sys::kRegBinary:
      for (std::uint8_t b : v->data) {
        // Two digits, a blank and the terminating zero fill the four bytes exactly. Bytes 1 and
        // 255 read as "01 FF", a form HexTextToBytes accepts.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X ", b);
        text += buf;
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      break;
    case lvx::sys::kRegDword: text = std::to_string(lvx::sys::DwordFromValue(*v)); break;
    case lvx::sys::kRegMultiSz: {
      std::string cur;
      bool first = true;
      for (std::uint8_t b : v->data) {
        // Bytes gather in cur until a zero completes the text, so a, 0, b, 0, 0 reads as "a|b".
        if (b != 0) {
          cur.push_back(static_cast<char>(b));
          continue;
        }
        if (cur.empty()) break;  // the closing empty text
        text += (first ? "" : "|") + cur;
        first = false;
        cur.clear();
      }
      break;
    }
    default: return false;
  }
  if (out) *out = text;
  return true;
}

// Names are appended, so whatever the list already holds stays in front of them.
bool CKTRegistry::GetKeyNames(int root, const std::string& key, std::vector<std::string>* list) {
  if (!list) return false;
  for (auto& n : Store().GetSubKeyNames(root, key)) list->push_back(std::move(n));
  return true;
}

// Appends like GetKeyNames. The unnamed value is listed as "(Default)", but GetValue reaches it
// with an empty name.
bool CKTRegistry::GetValueNames(int root, const std::string& key, std::vector<std::string>* list) {
  if (!list) return false;
  for (auto& n : Store().GetValueNames(root, key)) list->push_back(n.empty() ? std::string("(Default)") : std::move(n));
  return true;
}
