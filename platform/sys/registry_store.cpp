/*
 * Keeps a registry tree in one SQLite file, with a table of keys and a table of values. Public
 * methods normalise the root and key, fold names for comparison and run statements on the
 * connection in Impl, which IsOpen opens at first use. Each write calls Begin and, if that
 * succeeds, must end in exactly one Commit or Rollback, because Begin leaves the lock held for
 * them to release. Listing and reading values asks ReadsNothing first, so that a query does not
 * create a missing file. The default store is shared by the process and chosen by path.
 */
#include "platform/sys/registry_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/registry_module.h"

namespace lvx::sys {

namespace {

// A number outside the range is treated as kCurrentUser, not refused.
int NormalRoot(int root) { return (root >= kClassesRoot && root <= kUsers) ? root : kCurrentUser; }

// "\A\\b/c\" -> "A\b\c"
std::string NormalKey(std::string_view key) {
  std::string out;
  std::size_t pos = 0;
  while (pos < key.size()) {
    std::size_t end = key.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = key.size();
    // Empty parts are skipped, which removes leading, trailing and doubled separators. A key of
    // separators alone becomes empty and means the root.
    if (end > pos) {
      if (!out.empty()) out.push_back('\\');
      out.append(key.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return out;
}

// The form in which names are compared, and stored in the folded columns and in vals.key. Rows
// written under a different folding would no longer be found.
std::string Fold(std::string_view s) { return base::ToLower(s); }

void MakeFolders(const std::string& folder) {
  if (folder.empty() || folder == "/") return;
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return;
  // Parents come first: for "/a/b/c" with only "/a" present, "/a/b" is made and then "/a/b/c".
  MakeFolders(std::string(base::FolderPart(folder)));
  ::mkdir(folder.c_str(), 0700);
}

// SQLite, in its module; null when the module is missing (every store then fails to open).
const SqliteCalls* Sql() {
  // Looked up once; a missing module stays null for the life of the process.
  static const SqliteCalls* const calls = [] {
    const auto get = reinterpret_cast<SqliteCallsFn>(base::ModuleSymbol(kRegistryModule, kRegistryEntry));
    return get ? get() : nullptr;
  }();
  return calls;
}

std::mutex g_defaultLock;
std::string g_defaultPath;  // the setting
std::unique_ptr<RegistryStore> g_default;

// A prepared statement that finalizes itself.
class Stmt {
 public:
  // When preparing fails, m_stmt stays null: binding then has no effect and Step answers
  // SQLITE_ERROR, so callers need to check only the result of the step. Use it after IsOpen or
  // Begin has succeeded, since Bind relies on the loaded module.
  Stmt(sqlite3* db, const char* sql) {
    if (db) Sql()->prepare_v2(db, sql, -1, &m_stmt, nullptr);
  }
  ~Stmt() {
    if (m_stmt) Sql()->finalize(m_stmt);
  }
  explicit operator bool() const { return m_stmt != nullptr; }
  Stmt& Bind(int i, int v) {
    Sql()->bind_int(m_stmt, i, v);
    return *this;
  }
  Stmt& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries such as
    // Fold(key), which are gone before Step runs.
    Sql()->bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& BindBlob(int i, const std::vector<std::uint8_t>& v) {
    // A zero-length blob must still be a blob, not NULL.
    Sql()->bind_blob(m_stmt, i, v.empty() ? "" : static_cast<const void*>(v.data()),
                      static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return m_stmt ? Sql()->step(m_stmt) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }
  std::string Text(int col) {
    auto p = reinterpret_cast<const char*>(Sql()->column_text(m_stmt, col));
    // The length is asked for after the text, since fetching the text may convert the column.
    // Using it keeps zero bytes inside the text.
    return p ? std::string(p, static_cast<std::size_t>(Sql()->column_bytes(m_stmt, col))) : std::string();
  }
  int Int(int col) { return Sql()->column_int(m_stmt, col); }
  std::vector<std::uint8_t> Blob(int col) {
    auto p = static_cast<const std::uint8_t*>(Sql()->column_blob(m_stmt, col));
    int n = Sql()->column_bytes(m_stmt, col);
    // SQLite answers a null pointer for a zero-length blob, which becomes an empty vector.
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

struct RegistryStore::Impl {
  sqlite3* db = nullptr;
  // Set by the first attempt to open, even a failed one, so a store that could not be opened is
  // not tried again.
  bool tried = false;
  int depth = 0;  // transaction nesting
  // Recursive, because a thread between Begin and Commit already holds it when the methods it
  // calls lock again.
  std::recursive_mutex lock;

  ~Impl() {
    if (db) Sql()->close(db);
  }

  // A store whose file does not exist yet has nothing to read; its file is made (and SQLite
  // loaded) at the first write.
  bool Missing(const std::string& path) const {
    struct stat st;
    // Only a file known to be absent counts; other stat errors go on to the open, which reports
    // them. Once an open was tried, the connection decides.
    return !tried && ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
  }

  bool Exec(const char* sql) { return db && Sql()->exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool EnsureKey(int root, const std::string& key) {
    std::string prefix;
    std::size_t pos = 0;
    // Adds the key and its ancestors: "A\B\C" inserts "A", "A\B" and "A\B\C". Keys already there
    // are ignored and keep their first spelling. An empty key is the root and inserts nothing.
    while (pos <= key.size() && !key.empty()) {
      std::size_t end = key.find('\\', pos);
      if (end == std::string::npos) end = key.size();
      prefix = key.substr(0, end);
      Stmt s(db, "INSERT OR IGNORE INTO keys(root, path, folded) VALUES(?, ?, ?)");
      if (!s.Bind(1, root).Bind(2, prefix).Bind(3, Fold(prefix)).Run()) return false;
      pos = end + 1;
    }
    return true;
  }

  bool Exists(int root, const std::string& key) {
    // Roots have no row of their own, so they exist by definition.
    if (key.empty()) return true;
    Stmt s(db, "SELECT 1 FROM keys WHERE root = ? AND folded = ?");
    return s.Bind(1, root).Bind(2, Fold(key)).Step() == SQLITE_ROW;
  }
};

RegistryStore::RegistryStore(std::string path) : m_path(std::move(path)), m_impl(std::make_unique<Impl>()) {}
RegistryStore::~RegistryStore() = default;

bool RegistryStore::IsOpen() {
  std::lock_guard g(m_impl->lock);
  if (m_impl->tried) return m_impl->db != nullptr;
  m_impl->tried = true;
  if (!Sql()) return false;
  MakeFolders(std::string(base::FolderPart(m_path)));
  if (Sql()->open_v2(m_path.c_str(), &m_impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still hands back a connection, which has to be closed.
    Sql()->close(m_impl->db);
    m_impl->db = nullptr;
    return false;
  }
  ::chmod(m_path.c_str(), 0600);
  // Lets a statement wait up to five seconds for a lock held by another connection before it
  // fails.
  Sql()->busy_timeout(m_impl->db, 5000);
  m_impl->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  // keys.path and vals.name keep the spelling first written, while the folded columns carry
  // uniqueness. vals.key holds the folded key, not its spelling.
  bool ok = m_impl->Exec(
      "CREATE TABLE IF NOT EXISTS keys(root INTEGER NOT NULL, path TEXT NOT NULL, folded TEXT NOT NULL,"
      " PRIMARY KEY(root, folded));"
      "CREATE TABLE IF NOT EXISTS vals(id INTEGER PRIMARY KEY AUTOINCREMENT, root INTEGER NOT NULL,"
      " key TEXT NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL,"
      " data BLOB NOT NULL, UNIQUE(root, key, folded));");
  if (!ok) {
    Sql()->close(m_impl->db);
    m_impl->db = nullptr;
  }
  return ok;
}

bool RegistryStore::ReadsNothing() {
  std::lock_guard g(m_impl->lock);
  return m_impl->Missing(m_path);
}

bool RegistryStore::KeyExists(int root, std::string_view key) {
  // The shortcut is for named keys only; for a root the store is opened and Exists answers true.
  if (!NormalKey(key).empty() && ReadsNothing()) return false;
  if (!IsOpen()) return false;
  std::lock_guard g(m_impl->lock);
  return m_impl->Exists(NormalRoot(root), NormalKey(key));
}

bool RegistryStore::CreateKey(int root, std::string_view key) {
  if (!Begin()) return false;
  bool ok = m_impl->EnsureKey(NormalRoot(root), NormalKey(key));
  if (!ok) {
    Rollback();
    return false;
  }
  return Commit();
}

bool RegistryStore::DeleteKey(int root, std::string_view key) {
  std::string k = NormalKey(key);
  if (k.empty()) return false;  // the root itself is never deleted
  if (!Begin()) return false;
  root = NormalRoot(root);
  std::string f = Fold(k);
  // The trailing separator protects siblings: deleting "A\B" takes "A\B\C" along but leaves
  // "A\BC".
  std::string prefix = f + "\\";
  bool ok = m_impl->Exists(root, k);
  if (ok) {
    // The prefix is compared through substr and not LIKE, so "%" and "_" in key names stand for
    // themselves.
    Stmt a(m_impl->db,
           "DELETE FROM keys WHERE root = ? AND (folded = ? OR substr(folded, 1, length(?)) = ?)");
    Stmt b(m_impl->db, "DELETE FROM vals WHERE root = ? AND (key = ? OR substr(key, 1, length(?)) = ?)");
    ok = a.Bind(1, root).Bind(2, f).Bind(3, prefix).Bind(4, prefix).Run() &&
         b.Bind(1, root).Bind(2, f).Bind(3, prefix).Bind(4, prefix).Run();
  }
  if (!ok) {
    Rollback();
    return false;
  }
  return Commit();
}

std::vector<std::string> RegistryStore::GetSubKeyNames(int root, std::string_view key) {
  std::vector<std::string> names;
  if (ReadsNothing() || !IsOpen()) return names;
  std::lock_guard g(m_impl->lock);
  std::string k = NormalKey(key);
  std::string prefix = k.empty() ? std::string() : Fold(k) + "\\";
  // For key "A" the prefix is "a\". The row "a\b" is listed; "a\b\c" leaves "b\c" after the
  // prefix, which still has a separator, and is dropped. For a root the prefix is empty, so the
  // top-level keys remain.
  Stmt s(m_impl->db,
         "SELECT path FROM keys WHERE root = ? AND substr(folded, 1, length(?)) = ? AND folded <> ?"
         " AND instr(substr(folded, length(?) + 1), '\\') = 0 ORDER BY folded");
  s.Bind(1, NormalRoot(root)).Bind(2, prefix).Bind(3, prefix).Bind(4, prefix).Bind(5, prefix);
  while (s.Step() == SQLITE_ROW) names.emplace_back(base::NamePart(s.Text(0)));
  return names;
}

std::vector<std::string> RegistryStore::GetValueNames(int root, std::string_view key) {
  std::vector<std::string> names;
  if (ReadsNothing() || !IsOpen()) return names;
  std::lock_guard g(m_impl->lock);
  // Ids grow with each new value, so names come in order of creation; overwriting a value keeps
  // its place.
  Stmt s(m_impl->db, "SELECT name FROM vals WHERE root = ? AND key = ? ORDER BY id");
  s.Bind(1, NormalRoot(root)).Bind(2, Fold(NormalKey(key)));
  while (s.Step() == SQLITE_ROW) names.push_back(s.Text(0));
  return names;
}

std::optional<RegistryValue> RegistryStore::GetValue(int root, std::string_view key, std::string_view name) {
  if (ReadsNothing() || !IsOpen()) return std::nullopt;
  std::lock_guard g(m_impl->lock);
  Stmt s(m_impl->db, "SELECT type, data FROM vals WHERE root = ? AND key = ? AND folded = ?");
  s.Bind(1, NormalRoot(root)).Bind(2, Fold(NormalKey(key))).Bind(3, Fold(name));
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return RegistryValue{static_cast<std::uint32_t>(s.Int(0)), s.Blob(1)};
}

bool RegistryStore::SetValue(int root, std::string_view key, std::string_view name, const RegistryValue& value) {
  if (!Begin()) return false;
  root = NormalRoot(root);
  std::string k = NormalKey(key);
  Stmt s(m_impl->db,
         "INSERT INTO vals(root, key, name, folded, type, data) VALUES(?, ?, ?, ?, ?, ?)"
         " ON CONFLICT(root, key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
  // The missing keys and the value are written in one transaction, so at the outermost level a
  // failure leaves neither. An existing value gets the new type and data but keeps its id and
  // spelling.
  bool ok = m_impl->EnsureKey(root, k) && s.Bind(1, root)
                                              .Bind(2, Fold(k))
                                              .Bind(3, std::string(name))
                                              .Bind(4, Fold(name))
                                              .Bind(5, static_cast<int>(value.type))
                                              .BindBlob(6, value.data)
                                              .Run();
  if (!ok) {
    Rollback();
    return false;
  }
  return Commit();
}

bool RegistryStore::DeleteValue(int root, std::string_view key, std::string_view name) {
  if (!Begin()) return false;
  Stmt s(m_impl->db, "DELETE FROM vals WHERE root = ? AND key = ? AND folded = ?");
  // Deleting no row is a success for SQLite, so the change count tells a missing value apart and
  // makes the answer false.
  bool ok = s.Bind(1, NormalRoot(root)).Bind(2, Fold(NormalKey(key))).Bind(3, Fold(name)).Run() &&
            Sql()->changes(m_impl->db) > 0;
  if (!ok) {
    Rollback();
    return false;
  }
  return Commit();
}

bool RegistryStore::Begin() {
  if (!IsOpen()) return false;
  // Held past the return on purpose: Commit or Rollback unlocks it, on the same thread.
  m_impl->lock.lock();
  // Only the outermost call starts a transaction; nested ones just count. IMMEDIATE takes the
  // write lock now, so a conflict with another writer shows here and not halfway through.
  if (m_impl->depth++ == 0 && !m_impl->Exec("BEGIN IMMEDIATE")) {
    --m_impl->depth;
    m_impl->lock.unlock();
    return false;
  }
  return true;
}

bool RegistryStore::Commit() {
  bool ok = true;
  // An inner Commit only lowers the count and answers true; nothing is final until the outermost
  // one. When COMMIT fails, the rollback keeps the connection from staying inside a transaction.
  if (--m_impl->depth == 0) ok = m_impl->Exec("COMMIT") || (m_impl->Exec("ROLLBACK"), false);
  m_impl->lock.unlock();
  return ok;
}

void RegistryStore::Rollback() {
  if (--m_impl->depth == 0) m_impl->Exec("ROLLBACK");
  m_impl->lock.unlock();
}

std::string GetRuntimeDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if it were not set.
  if (xdg && *xdg == '/') return base::JoinPath(xdg, "lumivex");
  const char* home = std::getenv("HOME");
  return base::JoinPath(home && *home ? home : "/tmp", ".local/share/lumivex");
}

void SetDefaultRegistryPath(std::string path) {
  std::lock_guard g(g_defaultLock);
  g_defaultPath = std::move(path);
}

// The path set in the program wins, then a non-empty LUMIVEX_REGISTRY, then the file in the data
// folder.
std::string GetDefaultRegistryPath() {
  {
    std::lock_guard g(g_defaultLock);
    if (!g_defaultPath.empty()) return g_defaultPath;
  }
  if (const char* env = std::getenv("LUMIVEX_REGISTRY"); env && *env) return env;
  return GetRuntimeDataFolder() + "/registry.sqlite";
}

RegistryStore& RegistryStore::Default() {
  // Fetched before locking, because GetDefaultRegistryPath takes the same mutex, which is not
  // recursive; the other order would deadlock.
  std::string path = GetDefaultRegistryPath();
  std::lock_guard g(g_defaultLock);
  if (!g_default || g_default->Path() != path) {
    // A store handed out before stays valid: callers may still hold it.
    static std::vector<std::unique_ptr<RegistryStore>> retired;
    if (g_default) retired.push_back(std::move(g_default));
    g_default = std::make_unique<RegistryStore>(path);
  }
  return *g_default;
}

RegistryValue MakeStringValue(std::string_view text, std::uint32_t type) {
  RegistryValue v{type, {}};
  v.data.assign(text.begin(), text.end());
  // The stored text ends in a zero byte, so "ab" takes three bytes.
  v.data.push_back(0);
  return v;
}

RegistryValue MakeDwordValue(std::uint32_t value) {
  RegistryValue v{kRegDword, std::vector<std::uint8_t>(4)};
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) v.data[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return v;
}

std::string StringFromValue(const RegistryValue& value) {
  std::string s(value.data.begin(), value.data.end());
  // Cuts at the first zero, which removes the terminator added by MakeStringValue; data without
  // one is taken whole.
  std::size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return s;
}

std::uint32_t DwordFromValue(const RegistryValue& value) {
  std::uint32_t v = 0;
  // Short data reads as if padded with zeros, so the bytes 34 12 give 0x1234; bytes after the
  // fourth are ignored.
  for (std::size_t i = 0; i < 4 && i < value.data.size(); ++i) v |= static_cast<std::uint32_t>(value.data[i]) << (8 * i);
  return v;
}

}  // namespace lvx::sys
